#pragma once
// The language manager's component model over Qt objects. Property names
// of the language files map onto Qt: Caption -> window title, button or
// label text, menu or group title, tab text; Hint -> tool tip; Text;
// ShortCut -> the action's shortcut; Items (combo boxes, list widgets)
// and Lines (text edits) -> string lists; Columns[n] -> header sections
// with Caption and Width. Other names go to a Qt property of that name
// (case ignored). Components are found by object name, case ignored.
#include "core/LangComponent.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>

class TQtLangObject : public ILangObject
{
public:
    explicit TQtLangObject(QObject *object) : FObject(object) {}

    QString ClassName() const override;
    const void *Identity() const override { return FObject.data(); }
    PLangObject FindComponent(const QString &name) override;
    PLangObject GetObjectProp(const QString &name) override;
    void SetPropText(const QString &name, const QString &text) override;
    void SetPropOrdinal(const QString &name, int value) override;

    QObject *Object() const { return FObject; }

private:
    QPointer<QObject> FObject;
    QHash<QString, QObject *> FNames; // upper-cased object name -> first object
    bool FNamesBuilt = false;
};

// The readable caption of an object (what Caption sets), or empty.
QString QtCaption(const QObject *object);

// Applies the language's section of Form (its class name, or SectionName)
// through the process-wide language manager; Target limits it to one
// object. False with the manager's LastError when a key failed.
bool TranslateForm(QObject *form, const QString &sectionName = {}, QObject *target = nullptr);
// As TranslateForm; a failure is shown as a warning naming the language
// and the form, followed by the error log.
bool TranslateFormWithMessage(QObject *form);

// The translatable texts a live form shows now, as COMPONENT.PROPERTY and
// value pairs (the form's own Self.Caption; Caption, Hint and ShortCut of
// every named object, Items.Text of combo boxes and list widgets,
// Columns[n].Caption of tree and table widgets), in a stable order.
QList<QPair<QString, QString>> CollectFormTexts(const QObject *form);
