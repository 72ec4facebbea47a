#pragma once
// The small component model the language manager translates: a tree of
// objects with names, text-settable properties, object-valued properties,
// string lists and collections. The Qt widgets get an adapter in core/ui;
// tests use a tree of plain objects.
#include <QChar>
#include <QString>
#include <QStringList>
#include <memory>
#include <stdexcept>

// A property access that failed; the message is what the log shows.
class ELangPropError : public std::runtime_error
{
public:
    explicit ELangPropError(const QString &message)
        : std::runtime_error(message.toStdString()) {}
    QString Message() const { return QString::fromStdString(what()); }
};

class ILangObject;
using PLangObject = std::shared_ptr<ILangObject>;

class ILangObject
{
public:
    virtual ~ILangObject() = default;

    // The object's class name (the default section name of a form).
    virtual QString ClassName() const = 0;
    // The object behind this view: two views of one object compare equal.
    virtual const void *Identity() const = 0;

    // The component this one owns under Name, compared without regard to
    // case; none when there is no such component.
    virtual PLangObject FindComponent(const QString &name) = 0;
    // The object held by the property Name (case ignored); none when the
    // property does not exist or holds no object.
    virtual PLangObject GetObjectProp(const QString &name) = 0;
    // Sets the property Name (case ignored) from Text, converted to the
    // property's type. Throws ELangPropError when the property does not
    // exist or the text does not convert.
    virtual void SetPropText(const QString &name, const QString &text) = 0;
    // Sets an ordinal property (a shortcut value). Throws ELangPropError.
    virtual void SetPropOrdinal(const QString &name, int value) = 0;

    // String lists: replaced line by line.
    virtual bool IsStringList() const { return false; }
    virtual void SetStringListLines(const QStringList &) {}
    virtual QChar StringListDelimiter() const { return u','; }
    virtual QChar StringListQuoteChar() const { return u'"'; }
    virtual bool StringListStrictDelimiter() const { return false; }

    // Collections: items found by their item ID or by position.
    virtual bool IsCollection() const { return false; }
    virtual int CollectionCount() const { return 0; }
    virtual PLangObject CollectionItemByID(int) { return {}; }
    virtual PLangObject CollectionItem(int) { return {}; }
};

// The value of a shortcut written as text such as "Ctrl+S" (0 when the
// text names no key).
int TextToShortCut(const QString &text);
QString ShortCutToText(int shortCut);
