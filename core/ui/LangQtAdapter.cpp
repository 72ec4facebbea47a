/*
 * Lets the language manager translate Qt forms by component and property name. TranslateForm wraps
 * the form in a TQtLangObject, whose FindComponent wraps named children and whose GetObjectProp
 * gives out string lists and column collections. Property writes go to the matching Qt setter or
 * to a Qt property of that name, and a name that fits neither raises ELangPropError. The wrappers
 * hold their objects weakly, so a deleted object is noticed on the next access. CollectFormTexts
 * goes the other way and reads a form's texts into key and value pairs.
 */
#include "core/ui/LangQtAdapter.h"

#include "core/UserPrompts.h"
#include "core/zelLangMan.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTextEdit>
#include <QTreeView>
#include <QTreeWidget>
#include <algorithm>

namespace {

bool Is(const QString &name, const char *what)
{
    return name.compare(QLatin1String(what), Qt::CaseInsensitive) == 0;
}

// The tab widget and index of a page, or null.
QTabWidget *TabOfPage(const QWidget *w, int &index)
{
    // QTabWidget keeps its pages in an inner QStackedWidget, so the tab widget is the page's
    // grandparent. A page of a stack that stands alone ends with index -1 and null.
    auto *stack = qobject_cast<QStackedWidget *>(w->parentWidget());
    auto *tabs = stack ? qobject_cast<QTabWidget *>(stack->parentWidget()) : nullptr;
    index = tabs ? tabs->indexOf(const_cast<QWidget *>(w)) : -1;
    return index >= 0 ? tabs : nullptr;
}

// Tries the specific classes first and the general ones last; QtCaption reads in the same order.
// QMenu has to come before the QWidget branch, because a menu is a window too and would get a
// window title instead of its menu title.
void SetCaption(QObject *o, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(o))
        return a->setText(text);
    if (auto *m = qobject_cast<QMenu *>(o))
        return m->setTitle(text);
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->setText(text);
    if (auto *l = qobject_cast<QLabel *>(o))
        return l->setText(text);
    if (auto *g = qobject_cast<QGroupBox *>(o))
        return g->setTitle(text);
    if (auto *w = qobject_cast<QWidget *>(o)) {
        int index = -1;
        // A tab page has no visible caption of its own, so its text goes to the tab.
        if (QTabWidget *tabs = TabOfPage(w, index))
            return tabs->setTabText(index, text);
        // A docked QDockWidget is not a window, yet its title bar shows the window title, so it is
        // tested separately.
        if (w->isWindow() || qobject_cast<QDockWidget *>(w))
            return w->setWindowTitle(text);
        // Widgets of other classes are served by property: a QLineEdit, for example, takes the
        // caption as its content through "text". The window title is the last resort, so a widget
        // never ends in the exception below.
        if (w->metaObject()->indexOfProperty("text") >= 0) {
            w->setProperty("text", text);
            return;
        }
        if (w->metaObject()->indexOfProperty("title") >= 0) {
            w->setProperty("title", text);
            return;
        }
        return w->setWindowTitle(text);
    }
    throw ELangPropError(QStringLiteral("Property Caption does not exist"));
}

void SetHint(QObject *o, const QString &text)
{
    if (auto *a = qobject_cast<QAction *>(o))
        return a->setToolTip(text);
    if (auto *w = qobject_cast<QWidget *>(o))
        return w->setToolTip(text);
    throw ELangPropError(QStringLiteral("Property Hint does not exist"));
}

// A Qt property by name, case ignored.
QMetaProperty FindProperty(const QObject *o, const QString &name)
{
    // QMetaObject::indexOfProperty is case-sensitive, hence the loop. It covers inherited
    // properties, base classes first, and yields an invalid QMetaProperty when nothing matches.
    const QMetaObject *mo = o->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0)
            return p;
    }
    return {};
}

// Writes any Qt property by name after converting the value to the property's type. A read-only
// property is reported like a missing one: QWidget's width has no setter, so "Width" on a plain
// widget raises the error.
void SetGeneric(QObject *o, const QString &name, const QVariant &value)
{
    QMetaProperty p = FindProperty(o, name);
    if (!p.isValid() || !p.isWritable())
        throw ELangPropError(QStringLiteral("Property %1 does not exist").arg(name));
    // The conversion works on a copy, because a failed convert leaves the variant null and the
    // message still needs the given value.
    QVariant v = value;
    if (!v.convert(p.metaType()))
        throw ELangPropError(QStringLiteral("Invalid property value \"%1\" for %2")
                                 .arg(value.toString(), name));
    if (!p.write(o, v))
        throw ELangPropError(QStringLiteral("Cannot set property %1").arg(name));
}

void SetShortCut(QObject *o, int value)
{
    // The value is Qt's combined form of key and modifiers in one integer: Ctrl+S is 0x04000000 +
    // 0x53 = 67108947. Zero removes the shortcut.
    const QKeySequence seq = value ? QKeySequence(QKeyCombination::fromCombined(value)) : QKeySequence();
    if (auto *a = qobject_cast<QAction *>(o))
        return a->setShortcut(seq);
    if (auto *b = qobject_cast<QAbstractButton *>(o))
        return b->setShortcut(seq);
    throw ELangPropError(QStringLiteral("Property ShortCut does not exist"));
}

// An object without components, object properties or properties of its
// own: the string lists and collections below.
class TQtLeafObject : public ILangObject
{
public:
    // Identity is the wrapper's own address, so two wrappers made for the same list count as
    // different objects.
    const void *Identity() const override { return this; }
    PLangObject FindComponent(const QString &) override { return {}; }
    PLangObject GetObjectProp(const QString &) override { return {}; }
    void SetPropText(const QString &name, const QString &) override
    {
        throw ELangPropError(QStringLiteral("Property %1 does not exist").arg(name));
    }
    // Goes through the virtual SetPropText, so a numeric value fails with the same error as a
    // text.
    void SetPropOrdinal(const QString &name, int) override { SetPropText(name, {}); }
};

// Items of a combo box or list widget, lines of a text edit.
class TQtStrings : public TQtLeafObject
{
public:
    explicit TQtStrings(QObject *o) : FObject(o) {}
    QString ClassName() const override { return QStringLiteral("TStrings"); }
    bool IsStringList() const override { return true; }
    void SetStringListLines(const QStringList &lines) override
    {
        // The selection is kept by position, since the texts themselves change. Filling an empty
        // combo box can select an entry by itself, so the index is set explicitly: 3 with only
        // three new lines becomes -1, and -1 stays -1. If the object has been deleted, none of the
        // casts match and the call does nothing.
        if (auto *c = qobject_cast<QComboBox *>(FObject)) {
            const int index = c->currentIndex();
            c->clear();
            c->addItems(lines);
            c->setCurrentIndex(index < lines.size() ? index : -1);
        } else if (auto *l = qobject_cast<QListWidget *>(FObject)) {
            const int row = l->currentRow();
            l->clear();
            l->addItems(lines);
            // A row beyond the new end is not restored.
            if (row >= 0 && row < lines.size())
                l->setCurrentRow(row);
        } else if (auto *p = qobject_cast<QPlainTextEdit *>(FObject)) {
            p->setPlainText(lines.join(u'\n'));
        } else if (auto *t = qobject_cast<QTextEdit *>(FObject)) {
            t->setPlainText(lines.join(u'\n'));
        }
    }

private:
    QPointer<QObject> FObject;
};

// One header section of an item view.
class TQtSection : public ILangObject
{
public:
    TQtSection(QAbstractItemView *view, int section) : FView(view), FSection(section) {}
    QString ClassName() const override { return QStringLiteral("TListColumn"); }
    const void *Identity() const override { return this; }
    PLangObject FindComponent(const QString &) override { return {}; }
    PLangObject GetObjectProp(const QString &) override { return {}; }
    void SetPropText(const QString &name, const QString &text) override
    {
        // Checked on each call, because the view can be deleted or lose its model while this
        // wrapper exists.
        if (!FView || !FView->model())
            throw ELangPropError(QStringLiteral("The column has no view"));
        // Both names write the header text. No role is given, so setHeaderData uses its default,
        // Qt::EditRole, which the tree and table widgets treat as the displayed text.
        if (Is(name, "CAPTION") || Is(name, "TEXT")) {
            FView->model()->setHeaderData(FSection, Qt::Horizontal, text);
        } else if (Is(name, "HINT")) {
            FView->model()->setHeaderData(FSection, Qt::Horizontal, text, Qt::ToolTipRole);
        } else if (Is(name, "WIDTH")) {
            // The text must be a whole number: "120" resizes the section, "120px" raises the
            // error. For a view that is neither tree nor table Header() is null and a valid width
            // has no effect.
            bool ok = false;
            const int w = text.toInt(&ok);
            if (!ok)
                throw ELangPropError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            if (QHeaderView *h = Header())
                h->resizeSection(FSection, w);
        } else {
            throw ELangPropError(QStringLiteral("Property %1 does not exist").arg(name));
        }
    }
    void SetPropOrdinal(const QString &name, int value) override
    {
        // Numbers take the text path, so 120 for WIDTH becomes "120" and is parsed back there.
        SetPropText(name, QString::number(value));
    }

private:
    QHeaderView *Header() const
    {
        // The casts also match QTreeWidget and QTableWidget, which derive from these views.
        if (auto *t = qobject_cast<QTreeView *>(FView))
            return t->header();
        if (auto *t = qobject_cast<QTableView *>(FView))
            return t->horizontalHeader();
        return nullptr;
    }
    QPointer<QAbstractItemView> FView;
    int FSection;
};

// The columns of an item view; a column's ID is its position.
class TQtColumns : public TQtLeafObject
{
public:
    explicit TQtColumns(QAbstractItemView *view) : FView(view) {}
    QString ClassName() const override { return QStringLiteral("TListColumns"); }
    bool IsCollection() const override { return true; }
    int CollectionCount() const override
    {
        // Read from the model on each call, so columns added later are counted; without view or
        // model the count is 0.
        return FView && FView->model() ? FView->model()->columnCount() : 0;
    }
    PLangObject CollectionItemByID(int id) override { return CollectionItem(id); }
    PLangObject CollectionItem(int index) override
    {
        // An ID or position out of range gives null rather than an exception. The position is the
        // model's column, so it stays the same when the user drags columns into another order.
        if (index < 0 || index >= CollectionCount())
            return {};
        return std::make_shared<TQtSection>(FView, index);
    }

private:
    QPointer<QAbstractItemView> FView;
};

// Tells objects that can be addressed by name from the rest. Qt gives its internal children names
// such as qt_scrollarea_viewport, and these are left out. FindComponent and CollectFormTexts share
// this test, so what is collected can also be found.
bool Named(const QObject *o)
{
    const QString n = o->objectName();
    return !n.isEmpty() && !n.startsWith(QLatin1String("qt_"));
}

} // namespace

QString TQtLangObject::ClassName() const
{
    return FObject ? QString::fromLatin1(FObject->metaObject()->className()) : QString();
}

// Looks a name up in an index of all named descendants, not just direct children. The index is
// built on the first call and belongs to this wrapper, so objects added or renamed later are not
// found through it. Keys are in upper case, which makes "okButton" and "OKBUTTON" the same name.
PLangObject TQtLangObject::FindComponent(const QString &name)
{
    if (!FObject)
        return {};
    if (!FNamesBuilt) {
        // Set before the scan, so a form without named children is not searched again on each
        // call.
        FNamesBuilt = true;
        const QList<QObject *> all = FObject->findChildren<QObject *>();
        for (QObject *o : all) {
            if (!Named(o))
                continue;
            // The first object of a name is the one found; later ones
            // of the same name do not replace it.
            const QString key = o->objectName().toUpper();
            if (!FNames.contains(key))
                FNames.insert(key, o);
        }
    }
    const auto it = FNames.constFind(name.toUpper());
    return it == FNames.constEnd() ? PLangObject() : std::make_shared<TQtLangObject>(*it);
}

PLangObject TQtLangObject::GetObjectProp(const QString &name)
{
    QObject *o = FObject;
    if (!o)
        return {};
    // Each name is offered only on the classes TQtStrings can fill; for other combinations the
    // result is null. The object itself is tested first, because a wrapper may outlive it.
    if (Is(name, "ITEMS") && (qobject_cast<QComboBox *>(o) || qobject_cast<QListWidget *>(o)))
        return std::make_shared<TQtStrings>(o);
    if (Is(name, "LINES") && (qobject_cast<QPlainTextEdit *>(o) || qobject_cast<QTextEdit *>(o)))
        return std::make_shared<TQtStrings>(o);
    if (Is(name, "COLUMNS"))
        if (auto *view = qobject_cast<QAbstractItemView *>(o))
            return std::make_shared<TQtColumns>(view);
    return {};
}

void TQtLangObject::SetPropText(const QString &name, const QString &text)
{
    QObject *o = FObject;
    if (!o)
        throw ELangPropError(QStringLiteral("The object no longer exists"));
    // Caption and Hint have no Qt property of that name in the standard widgets, so they are
    // mapped before the generic path is tried.
    if (Is(name, "CAPTION"))
        return SetCaption(o, text);
    if (Is(name, "HINT"))
        return SetHint(o, text);
    // The two text edits call their property plainText, so the generic lookup would not find
    // "Text". Other classes, QLineEdit among them, fall through to SetGeneric.
    if (Is(name, "TEXT")) {
        if (auto *p = qobject_cast<QPlainTextEdit *>(o))
            return p->setPlainText(text);
        if (auto *t = qobject_cast<QTextEdit *>(o))
            return t->setPlainText(text);
        if (auto *c = qobject_cast<QComboBox *>(o)) {
            // The text of a fixed list follows its selection, so for such a combo box the value is
            // ignored without an error.
            if (c->isEditable())
                c->setEditText(text);
            return;
        }
    }
    if (Is(name, "SHORTCUT")) {
        // Plain assignment: the ordinal value as a number.
        bool ok = false;
        // Surrounding blanks are accepted, but a key name such as "Ctrl+S" is not a number and
        // raises the error.
        const int v = text.trimmed().toInt(&ok);
        if (!ok)
            throw ELangPropError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        return SetShortCut(o, v);
    }
    SetGeneric(o, name, text);
}

void TQtLangObject::SetPropOrdinal(const QString &name, int value)
{
    QObject *o = FObject;
    if (!o)
        throw ELangPropError(QStringLiteral("The object no longer exists"));
    if (Is(name, "SHORTCUT"))
        return SetShortCut(o, value);
    // The integer is converted to the property's type, so 0 for "Enabled" disables a widget.
    SetGeneric(o, name, value);
}

// Counterpart of SetCaption, and the order of the tests has to stay the same in both. Widgets that
// SetCaption serves only through a "text" or "title" property give an empty string here, so the
// content of a QLineEdit is not taken for a caption.
QString QtCaption(const QObject *o)
{
    if (auto *a = qobject_cast<const QAction *>(o))
        return a->text();
    if (auto *m = qobject_cast<const QMenu *>(o))
        return m->title();
    if (auto *b = qobject_cast<const QAbstractButton *>(o))
        return b->text();
    if (auto *l = qobject_cast<const QLabel *>(o))
        return l->text();
    if (auto *g = qobject_cast<const QGroupBox *>(o))
        return g->title();
    if (auto *w = qobject_cast<const QWidget *>(o)) {
        int index = -1;
        if (QTabWidget *tabs = TabOfPage(w, index))
            return tabs->tabText(index);
        if (w->isWindow() || qobject_cast<const QDockWidget *>(w))
            return w->windowTitle();
    }
    return {};
}

// Both wrappers live on the stack and are gone when this returns. Without a target a real null
// pointer is passed on, since a wrapper around a null object would not be the same thing.
bool TranslateForm(QObject *form, const QString &sectionName, QObject *target)
{
    TQtLangObject root(form);
    if (!target)
        return LanguageManager.TranslateComponent(&root, sectionName, nullptr);
    TQtLangObject t(target);
    return LanguageManager.TranslateComponent(&root, sectionName, &t);
}

bool TranslateFormWithMessage(QObject *form)
{
    if (TranslateForm(form))
        return true;
    // For a form MainForm of class TMainForm the text begins like "Deutsch (de): [MainForm
    // (TMainForm)]", followed directly by the manager's last error. The form is dereferenced here,
    // so it must not be null.
    const QString text = LanguageManager.LanguageName() + QStringLiteral(" (")
                         + LanguageManager.LanguageCode() + QStringLiteral("): [")
                         + form->objectName() + QStringLiteral(" (")
                         + QString::fromLatin1(form->metaObject()->className())
                         + QStringLiteral(")]") + LanguageManager.LastError();
    MessageDlgEx({}, text, TMsgDlgType::mtWarning, MsgOptions({TMsgDlgBtn::mbOK}));
    return false;
}

// Lists the texts as pairs such as "OkButton.Caption" and its value, ordered by object name after
// the form's own caption. Empty captions and hints are left out. The contents of text edits are
// not read, although GetObjectProp can write them as Lines.
QList<QPair<QString, QString>> CollectFormTexts(const QObject *form)
{
    QList<QPair<QString, QString>> out;
    // The form's own caption, so that a language that changes it can be
    // undone by the default file.
    if (auto *w = qobject_cast<const QWidget *>(form); w && !w->windowTitle().isEmpty())
        out.append({QStringLiteral("Self.Caption"), w->windowTitle()});
    QList<QObject *> all = form->findChildren<QObject *>();
    all.erase(std::remove_if(all.begin(), all.end(), [](QObject *o) { return !Named(o); }),
              all.end());
    // The sort must be stable: objects of the same name keep the order of findChildren, so the one
    // kept below is the one FindComponent would find.
    std::stable_sort(all.begin(), all.end(), [](QObject *a, QObject *b) {
        return a->objectName().compare(b->objectName(), Qt::CaseInsensitive) < 0;
    });
    // Comparing with the previous name is enough because the sort ignores case as well and puts
    // equal names side by side. The empty start value matches nothing, since Named has removed the
    // objects without a name.
    QString previous;
    for (const QObject *o : std::as_const(all)) {
        const QString name = o->objectName();
        if (name.compare(previous, Qt::CaseInsensitive) == 0)
            continue; // only the first object of a name can be translated
        previous = name;
        const QString caption = QtCaption(o);
        if (!caption.isEmpty())
            out.append({name + QStringLiteral(".Caption"), caption});
        QString hint;
        if (auto *a = qobject_cast<const QAction *>(o)) {
            // An action without a tool tip of its own reports its text.
            if (a->toolTip() != QString(a->text()).remove(u'&'))
                hint = a->toolTip();
            // Portable text spells the keys the same on every platform and in every language, for
            // example "Ctrl+S".
            if (!a->shortcut().isEmpty())
                out.append({name + QStringLiteral(".ShortCut"),
                            a->shortcut().toString(QKeySequence::PortableText)});
        } else if (auto *w = qobject_cast<const QWidget *>(o)) {
            hint = w->toolTip();
        }
        if (!hint.isEmpty())
            out.append({name + QStringLiteral(".Hint"), hint});
        QStringList items;
        if (auto *c = qobject_cast<const QComboBox *>(o)) {
            for (int i = 0; i < c->count(); ++i)
                items << c->itemText(i);
        } else if (auto *l = qobject_cast<const QListWidget *>(o)) {
            for (int i = 0; i < l->count(); ++i)
                items << l->item(i)->text();
        }
        // All entries go into one value separated by CR LF: "Low" and "High" become "Low\r\nHigh".
        // Empty entries are kept, so the positions stay right when the list is filled again.
        if (!items.isEmpty())
            out.append({name + QStringLiteral(".Items.Text"), items.join(QStringLiteral("\r\n"))});
        // Column captions of the views whose headers are fixed texts (a
        // view over a model of its own has columns made at run time).
        QStringList columns;
        if (auto *t = qobject_cast<const QTreeWidget *>(o)) {
            if (const QTreeWidgetItem *h = t->headerItem())
                for (int i = 0; i < t->columnCount(); ++i)
                    columns << h->text(i);
        } else if (auto *t = qobject_cast<const QTableWidget *>(o)) {
            // A column without a header item adds an empty string, so that the ones after it keep
            // their number.
            for (int i = 0; i < t->columnCount(); ++i)
                columns << (t->horizontalHeaderItem(i) ? t->horizontalHeaderItem(i)->text() : QString());
        }
        // Empty captions are skipped but still counted: "Name", "", "Size" gives Columns[0] and
        // Columns[2], the positions CollectionItemByID expects. The arg call applies to the
        // literal alone, so a percent sign in the object name does no harm.
        for (int i = 0; i < columns.size(); ++i)
            if (!columns[i].isEmpty())
                out.append({name + QStringLiteral(".Columns[%1].Caption").arg(i), columns[i]});
    }
    return out;
}
