/*
 * Implements the non-visual components of script forms: menus, actions, timers, image lists, file
 * dialogs and placeholders for data access. Menu items, main menus and timers wrap Qt objects,
 * which the menu classes create on first use; other classes mostly store properties. Each menu
 * keeps its entries under a hidden root item, and a menu bar or popup shows the same QAction
 * objects the items own. Clicks, timeouts and idle rounds all end in FireEvent, which leads to the
 * script's handlers. Work that must wait for a complete form is held back until Loaded or while
 * Loading() is true.
 */
#include "platform/forms/Menus.h"

#include "platform/forms/Form.h"
#include "util/ShortCutText.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMenuBar>
#include <QTimer>

namespace forms {

const char *const DataAccessUnavailable = "Data access is not available on this platform";

namespace {

// A shortcut number as a Qt key sequence, through its text ("Ctrl+S").
QKeySequence ToKeySequence(int shortCut)
{
    // A number without a text form yields an empty sequence, which removes the shortcut from the
    // action.
    const QString text = menukeys::ShortCutToText(shortCut);
    return text.isEmpty() ? QKeySequence() : QKeySequence(text, QKeySequence::PortableText);
}

} // namespace

// ---- TMenuItem

TMenuItem::TMenuItem(TComponent *owner) : TComponent(owner)
{
    // Setting the icon creates the action if there is none yet, so a glyph can arrive before the
    // caption or any other property.
    Bitmap.OnChange = [this] { Action()->setIcon(QIcon(Bitmap.Pixmap())); };
}

// Unlinks the item in both directions before its Qt objects go. Child items are not deleted here;
// they only lose their parent link, so their own destructors will not call Remove on a dead item.
TMenuItem::~TMenuItem()
{
    if (FParentItem)
        FParentItem->Remove(this);
    for (TMenuItem *i : FItems)
        i->FParentItem = nullptr;
    // Both pointers become null by themselves if Qt destroyed the object earlier, and deleting
    // null does nothing. The children's actions survive the submenu, because a QMenu does not own
    // actions added to it.
    delete FSubMenu.data();
    delete FAction.data();
}

// Creates the action on first use. It has no Qt parent, so the item owns it and deletes it in the
// destructor, which also ends the connection that captures this.
QAction *TMenuItem::Action()
{
    if (!FAction) {
        FAction = new QAction;
        QObject::connect(FAction.data(), &QAction::triggered, [this] { Click(); });
    }
    return FAction;
}

// Creating the submenu turns the entry into one that opens a menu, so call this only for items
// that have or will get children. setMenu does not take ownership, hence the delete in the
// destructor.
QMenu *TMenuItem::SubMenu()
{
    if (!FSubMenu) {
        FSubMenu = new QMenu;
        Action()->setMenu(FSubMenu);
    }
    return FSubMenu;
}

void TMenuItem::SetCaption(const QString &caption)
{
    FCaption = caption;
    // A caption of a single dash makes a separator, and any other caption set later turns it back
    // into a normal entry.
    Action()->setSeparator(caption == QLatin1String("-"));
    Action()->setText(caption);
}

void TMenuItem::SetShortCut(int shortCut)
{
    FShortCut = shortCut;
    Action()->setShortcut(ToKeySequence(shortCut));
}

// The getters for Checked, Enabled and Visible do not create an action. Without one they answer
// with the defaults of a new QAction: unchecked, enabled and visible.
bool TMenuItem::Checked() const
{
    return FAction && FAction->isChecked();
}

void TMenuItem::SetChecked(bool on)
{
    // An item becomes checkable the first time it is checked and stays so, while unchecking a
    // plain item leaves it plain. This has to precede setChecked, since an action that is not
    // checkable cannot show as checked.
    Action()->setCheckable(Action()->isCheckable() || on);
    Action()->setChecked(on);
}

bool TMenuItem::Enabled() const
{
    return !FAction || FAction->isEnabled();
}

void TMenuItem::SetEnabled(bool on)
{
    Action()->setEnabled(on);
}

bool TMenuItem::Visible() const
{
    return !FAction || FAction->isVisible();
}

void TMenuItem::SetVisible(bool on)
{
    Action()->setVisible(on);
}

// Appends the item, which must not be null. It leaves its old parent first, so an item sits in one
// list at a time, and adding it again to the same parent moves it to the end.
void TMenuItem::Add(TMenuItem *item)
{
    if (item->FParentItem)
        item->FParentItem->Remove(item);
    item->FParentItem = this;
    FItems.push_back(item);
    SubMenu()->addAction(item->Action());
}

// Detaches the item without deleting it or its action. It should be a child of this item, because
// its parent link is cleared whether or not it was found in the list.
void TMenuItem::Remove(TMenuItem *item)
{
    FItems.erase(std::remove(FItems.begin(), FItems.end(), item), FItems.end());
    if (FSubMenu && item->FAction)
        FSubMenu->removeAction(item->FAction);
    item->FParentItem = nullptr;
}

bool TMenuItem::InsertChild(TComponent *child)
{
    // Anything but a menu item, null included, is refused with false, so the caller can tell that
    // the child was not placed.
    auto *item = dynamic_cast<TMenuItem *>(child);
    if (!item)
        return false;
    Add(item);
    return true;
}

void TMenuItem::Click()
{
    // The item's own OnClick comes first; the linked action runs only when FireEvent returns
    // false.
    if (!FireEvent(QStringLiteral("OnClick")) && LinkedAction)
        LinkedAction->Execute();
}

void TMenuItem::RegisterClass()
{
    using C = TMenuItem;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TMenuItem"), QStringLiteral("TComponent"));
    AddProp<C>(ci, QStringLiteral("Caption"), TPropType::String, [](C *c) { return QVariant(c->Caption()); },
               [](C *c, const QVariant &v) { c->SetCaption(v.toString()); });
    AddProp<C>(ci, QStringLiteral("ShortCut"), TPropType::ShortCut, [](C *c) { return QVariant(c->ShortCut()); },
               [](C *c, const QVariant &v) { c->SetShortCut(v.toInt()); });
    AddProp<C>(ci, QStringLiteral("Checked"), TPropType::Boolean, [](C *c) { return QVariant(c->Checked()); },
               [](C *c, const QVariant &v) { c->SetChecked(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Enabled"), TPropType::Boolean, [](C *c) { return QVariant(c->Enabled()); },
               [](C *c, const QVariant &v) { c->SetEnabled(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Visible"), TPropType::Boolean, [](C *c) { return QVariant(c->Visible()); },
               [](C *c, const QVariant &v) { c->SetVisible(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Count"), TPropType::Integer, [](C *c) { return QVariant(c->Count()); });
    AddObjectProp<C>(ci, QStringLiteral("Bitmap"), [](C *c) -> TPersistent * { return &c->Bitmap; });
    // Form text names the action, so the setter looks it up among the siblings and the getter
    // gives the name back. If the lookup yields no TAction, the link is cleared.
    AddProp<C>(ci, QStringLiteral("Action"), TPropType::Component,
               [](C *c) { return QVariant(c->LinkedAction ? c->LinkedAction->Name() : QString()); },
               [](C *c, const QVariant &v) { c->LinkedAction = dynamic_cast<TAction *>(FindSibling(c, v.toString())); });
    // These are registered so that form text may set them and scripts may read them back; the
    // values are merely stored.
    for (const char *n : {"Hint", "GroupIndex", "RadioItem", "AutoCheck", "ImageIndex", "Default", "Break",
                          "SubMenuImages", "HelpContext", "AutoHotkeys", "AutoLineReduction"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    ci->Events << QStringLiteral("OnClick") << QStringLiteral("OnDrawItem") << QStringLiteral("OnMeasureItem")
               << QStringLiteral("OnAdvancedDrawItem");
}

// ---- menus

TMenu::TMenu(TComponent *owner) : TComponent(owner), FItems(new TMenuItem(nullptr))
{
}

TMenu::~TMenu()
{
    // The root item was created without an owner, so no other component would free it. The entries
    // below it lose their parent link but are not deleted by this.
    delete FItems;
}

bool TMenu::InsertChild(TComponent *child)
{
    return FItems->InsertChild(child);
}

TMainMenu::TMainMenu(TComponent *owner) : TMenu(owner)
{
}

TMainMenu::~TMainMenu()
{
    // The bar goes before the base class destructor deletes the root item. If a window that had
    // taken the bar was destroyed first, the pointer is already null.
    delete FBar.data();
}

// Builds the bar on first use from the top-level items present at that moment, so the items have
// to be inserted before the first call. The bar shares their actions, and later changes to a
// caption or state show up without further work.
QMenuBar *TMainMenu::MenuBar()
{
    if (!FBar) {
        FBar = new QMenuBar;
        // Keeps the bar inside the form's window on platforms that would otherwise move it to a
        // global menu bar.
        FBar->setNativeMenuBar(false);
        for (int i = 0; i < FItems->Count(); ++i)
            FBar->addAction(FItems->Items(i)->Action());
    }
    return FBar;
}

// A menu the form already has is kept, and an owner that is not a form is left alone.
void TMainMenu::Loaded()
{
    // The owner form shows the menu unless its Menu property names another.
    if (auto *f = dynamic_cast<TForm *>(Owner()))
        if (!f->Menu() && f->StoredValue(QStringLiteral("Menu")).isNull())
            f->SetMenu(this);
}

void TMainMenu::RegisterClass()
{
    TClassInfo *ci = AddClass<TMainMenu>(QStringLiteral("TMainMenu"), QStringLiteral("TComponent"));
    for (const char *n : {"Images", "AutoHotkeys", "AutoLineReduction", "AutoMerge", "BiDiMode", "OwnerDraw",
                          "ParentBiDiMode"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    ci->Events << QStringLiteral("OnChange");
}

void TPopupMenu::Popup(int x, int y)
{
    // Fired before the menu is shown, so the handler can still add, hide or enable items. The
    // coordinates are screen coordinates, and popup() returns without waiting for a choice.
    FireEvent(QStringLiteral("OnPopup"));
    FItems->SubMenu()->popup(QPoint(x, y));
}

void TPopupMenu::RegisterClass()
{
    TClassInfo *ci = AddClass<TPopupMenu>(QStringLiteral("TPopupMenu"), QStringLiteral("TComponent"));
    for (const char *n : {"Images", "AutoHotkeys", "AutoLineReduction", "AutoPopup", "Alignment", "BiDiMode",
                          "OwnerDraw", "ParentBiDiMode", "TrackButton", "MenuAnimation", "HelpContext"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    ci->Events << QStringLiteral("OnPopup") << QStringLiteral("OnChange") << QStringLiteral("OnClose");
}

// ---- actions

TBasicAction::TBasicAction(TComponent *owner) : TComponent(owner)
{
    // Each action asks to be updated when the application is idle, which lets an OnUpdate handler
    // refresh its state. The handler captures this, so the id must be kept and removed in the
    // destructor.
    FIdleId = TApplication::Instance()->AddIdleHandler([this] { Update(); });
}

TBasicAction::~TBasicAction()
{
    TApplication::Instance()->RemoveIdleHandler(FIdleId);
}

// Returns false when the action is disabled, otherwise what FireEvent reports.
bool TBasicAction::Execute()
{
    // Only a stored value that is valid and false blocks the action. Enabled is declared by
    // TAction and not by TBasicAction, so a missing value has to count as enabled.
    if (!StoredValue(QStringLiteral("Enabled")).toBool() && StoredValue(QStringLiteral("Enabled")).isValid())
        return false;
    return FireEvent(QStringLiteral("OnExecute"));
}

bool TBasicAction::Update()
{
    return FireEvent(QStringLiteral("OnUpdate"));
}

void TBasicAction::RegisterClass()
{
    TClassInfo *ci = AddClass<TBasicAction>(QStringLiteral("TBasicAction"), QStringLiteral("TComponent"));
    ci->Events << QStringLiteral("OnExecute") << QStringLiteral("OnUpdate") << QStringLiteral("OnChange");
}

void TAction::RegisterClass()
{
    TClassInfo *ci = AddClass<TAction>(QStringLiteral("TAction"), QStringLiteral("TBasicAction"));
    for (const char *n : {"Caption", "Category", "Hint", "ImageIndex", "GroupIndex", "HelpKeyword", "HelpType",
                          "SecondaryShortCuts"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    // The default has to be true: Execute reads the stored Enabled value, and a default of false
    // would block every action whose form text does not mention it.
    for (const char *n : {"Enabled", "Visible"})
        AddStoredProp(ci, QLatin1String(n), TPropType::Boolean, true);
    for (const char *n : {"Checked", "AutoCheck", "DisableIfNoHandler"})
        AddStoredProp(ci, QLatin1String(n), TPropType::Boolean, false);
    AddStoredProp(ci, QStringLiteral("ShortCut"), TPropType::ShortCut, 0);
    AddStoredProp(ci, QStringLiteral("HelpContext"), TPropType::Integer, 0);
    ci->Events << QStringLiteral("OnHint");
}

void TActionList::RegisterClass()
{
    TClassInfo *ci = AddClass<TActionList>(QStringLiteral("TActionList"), QStringLiteral("TComponent"));
    for (const char *n : {"Images", "State"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    ci->Events << QStringLiteral("OnUpdate") << QStringLiteral("OnExecute") << QStringLiteral("OnChange")
               << QStringLiteral("OnStateChange");
}

// ---- TTimer

TTimer::TTimer(TComponent *owner) : TComponent(owner)
{
    // The QTimer has no Qt parent and is deleted in the destructor, which also ends the connection
    // that captures this.
    FTimer = new QTimer;
    QObject::connect(FTimer, &QTimer::timeout, [this] { FireEvent(QStringLiteral("OnTimer")); });
}

TTimer::~TTimer()
{
    delete FTimer;
}

// The one place that starts the timer. The interval must be positive: with zero, QTimer would fire
// on every turn of the event loop, so zero keeps it stopped here. During loading nothing starts,
// so a handler cannot run on a half-built form.
void TTimer::Restart()
{
    FTimer->stop();
    if (FEnabled && FInterval > 0 && !Loading())
        FTimer->start(FInterval);
}

void TTimer::SetEnabled(bool on)
{
    FEnabled = on;
    Restart();
}

// A running timer starts its wait afresh: changing 1000 to 500 after 400 ms gives the next event
// 500 ms from now.
void TTimer::SetInterval(int ms)
{
    FInterval = ms;
    Restart();
}

void TTimer::Loaded()
{
    // Enabled and Interval set from form text were only remembered until now. Loading() must
    // already be false at this point, or the timer would stay stopped.
    Restart();
}

void TTimer::RegisterClass()
{
    using C = TTimer;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TTimer"), QStringLiteral("TComponent"));
    AddProp<C>(ci, QStringLiteral("Enabled"), TPropType::Boolean, [](C *c) { return QVariant(c->Enabled()); },
               [](C *c, const QVariant &v) { c->SetEnabled(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("Interval"), TPropType::Integer, [](C *c) { return QVariant(c->Interval()); },
               [](C *c, const QVariant &v) { c->SetInterval(v.toInt()); });
    ci->Events << QStringLiteral("OnTimer") << QStringLiteral("OnStartTimer") << QStringLiteral("OnStopTimer");
}

void TImageList::RegisterClass()
{
    TClassInfo *ci = AddClass<TImageList>(QStringLiteral("TImageList"), QStringLiteral("TComponent"));
    for (const char *n : {"Bitmap", "BkColor", "BlendColor", "DrawingStyle", "ImageType", "Masked", "ShareImages",
                          "AllocBy", "ColorDepth", "GrayscaleFactor", "Scaled", "Height", "Width"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    ci->Events << QStringLiteral("OnChange");
}

// ---- dialogs

bool TOpenDialog::Execute()
{
    QString filter = Filter;
    // "Text files|*.txt|All|*" becomes "Text files (*.txt);;All (*)".
    const QStringList parts = Filter.split(QLatin1Char('|'));
    // A filter without a bar is passed to Qt unchanged. Otherwise the parts are taken in pairs and
    // semicolons become spaces, so "Images|*.png;*.bmp" becomes "Images (*.png *.bmp)". A last
    // part without a partner is left out.
    if (parts.size() >= 2) {
        QStringList f;
        for (int i = 0; i + 1 < parts.size(); i += 2)
            f << parts[i] + QLatin1String(" (") + QString(parts[i + 1]).replace(QLatin1Char(';'), QLatin1Char(' '))
                     + QLatin1Char(')');
        filter = f.join(QLatin1String(";;"));
    }
    // The previous file name wins over the initial directory, so a dialog opened again starts at
    // the last choice.
    const QString dir = FileName.isEmpty() ? InitialDir : FileName;
    const QString name = FSave ? QFileDialog::getSaveFileName(nullptr, Title, dir, filter)
                               : QFileDialog::getOpenFileName(nullptr, Title, dir, filter);
    // Cancelling gives an empty name; FileName and Files then keep their earlier values.
    if (name.isEmpty())
        return false;
    FileName = name;
    Files = QStringList{name};
    return true;
}

void TOpenDialog::RegisterClass()
{
    using C = TOpenDialog;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TOpenDialog"), QStringLiteral("TComponent"));
    // Registers a property that reads and writes a string field directly through a member pointer.
    // Nothing needs to be notified, as the fields used by the dialog are read when Execute runs.
    auto text = [ci](const char *name, QString C::*field) {
        AddProp<C>(ci, QLatin1String(name), TPropType::String, [field](C *c) { return QVariant(c->*field); },
                   [field](C *c, const QVariant &v) { c->*field = v.toString(); });
    };
    text("FileName", &C::FileName);
    text("Filter", &C::Filter);
    text("InitialDir", &C::InitialDir);
    text("Title", &C::Title);
    text("DefaultExt", &C::DefaultExt);
    for (const char *n : {"Options", "OptionsEx", "FilterIndex", "HelpContext", "FileEditStyle"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    ci->Events << QStringLiteral("OnShow") << QStringLiteral("OnClose") << QStringLiteral("OnCanClose")
               << QStringLiteral("OnTypeChange") << QStringLiteral("OnSelectionChange")
               << QStringLiteral("OnFolderChange");
}

void TSaveDialog::RegisterClass()
{
    // Inherits the property table through the parent name, so TOpenDialog has to be registered
    // first.
    AddClass<TSaveDialog>(QStringLiteral("TSaveDialog"), QStringLiteral("TOpenDialog"));
}

// ---- data access

void TDataAccessComponent::Open()
{
    throw EDatabaseError(DataAccessUnavailable);
}

void TDataAccessComponent::ExecSQL()
{
    throw EDatabaseError(DataAccessUnavailable);
}

// Lets forms with data-access components load although no database can be reached. All the names
// create the same C++ class, and an attempt to open one raises EDatabaseError.
void RegisterDataAccessClasses()
{
    struct TDef {
        const char *Name;
        const char *Parent;
    };
    // Parents must come before their descendants, as TDataSet does here, because the loop reads
    // ci->Parent right after adding a class.
    static const TDef defs[] = {
        {"TDataSet", "TComponent"}, {"TDataSource", "TComponent"}, {"TSQLConnection", "TComponent"},
        {"TSQLQuery", "TDataSet"}, {"TSQLDataSet", "TDataSet"}, {"TSQLStoredProc", "TDataSet"},
        {"TSQLTable", "TDataSet"}, {"TSqlServerMethod", "TDataSet"}, {"TADOConnection", "TComponent"},
        {"TRDSConnection", "TComponent"}, {"TADOCommand", "TComponent"}, {"TADODataSet", "TDataSet"},
        {"TADOTable", "TDataSet"}, {"TADOQuery", "TDataSet"}, {"TADOStoredProc", "TDataSet"},
    };
    for (const TDef &d : defs) {
        TClassInfo *ci = TClassRegistry::Instance().Add(QLatin1String(d.Name), QLatin1String(d.Parent));
        const TClassInfo *cls = ci;
        // The factory captures its own class entry, so every component knows which of the names it
        // was created under.
        ci->Create = [cls](TComponent *owner) -> TComponent * { return new TDataAccessComponent(owner, cls); };
        // Every property of form text is kept as written: the data-access
        // classes have far more than a table could list, and none acts.
        ci->AcceptsAnyProperty = true;
        if (ci->Parent && ci->Parent->Name != QLatin1String("TComponent"))
            continue; // the data-set descendants share TDataSet's table
        AddProp<TDataAccessComponent>(ci, QStringLiteral("Active"), TPropType::Boolean,
                                      [](TDataAccessComponent *) { return QVariant(false); },
                                      [](TDataAccessComponent *c, const QVariant &v) {
                                          // Form text may say Active = True, and that must not
                                          // stop the form from loading, so the value is ignored
                                          // then. Set later by a script, it throws through Open.
                                          // The getter stays false because no connection ever
                                          // exists.
                                          if (v.toBool() && !c->Loading())
                                              c->Open();
                                      });
        AddProp<TDataAccessComponent>(ci, QStringLiteral("Connected"), TPropType::Boolean,
                                      [](TDataAccessComponent *) { return QVariant(false); },
                                      [](TDataAccessComponent *c, const QVariant &v) {
                                          if (v.toBool() && !c->Loading())
                                              c->Open();
                                      });
    }
}

} // namespace forms
