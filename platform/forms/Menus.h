#pragma once
// Menus, actions, timers, dialogs, image lists and the data-access stand-ins:
// the non-visual components of script forms.
#include "platform/forms/Graphics.h"

#include <QPointer>

class QAction;
class QMenu;
class QMenuBar;
class QTimer;

namespace forms {

class TAction;

class TMenuItem : public TComponent
{
    FORMS_CLASS_INFO(TMenuItem)

public:
    explicit TMenuItem(TComponent *owner);
    ~TMenuItem() override;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString &caption);
    int ShortCut() const { return FShortCut; }
    void SetShortCut(int shortCut);
    bool Checked() const;
    void SetChecked(bool on);
    bool Enabled() const;
    void SetEnabled(bool on);
    bool Visible() const;
    void SetVisible(bool on);
    int Count() const { return int(FItems.size()); }
    TMenuItem *Items(int i) const { return FItems.at(std::size_t(i)); }
    void Add(TMenuItem *item);
    void Remove(TMenuItem *item);
    TMenuItem *ParentItem() const { return FParentItem; }
    bool InsertChild(TComponent *child) override;
    void Click();
    QAction *Action();
    // The submenu when the item has items.
    QMenu *SubMenu();
    TAction *LinkedAction = nullptr;
    TPicture Bitmap;

private:
    void Rebuild();
    QString FCaption;
    int FShortCut = 0;
    std::vector<TMenuItem *> FItems;
    TMenuItem *FParentItem = nullptr;
    QPointer<QAction> FAction;
    QPointer<QMenu> FSubMenu;
};

class TMenu : public TComponent
{
public:
    explicit TMenu(TComponent *owner);
    ~TMenu() override;
    TMenuItem *Items() { return FItems; }
    bool InsertChild(TComponent *child) override;

protected:
    TMenuItem *FItems; // the root item, owned
};

class TMainMenu : public TMenu
{
    FORMS_CLASS_INFO(TMainMenu)

public:
    explicit TMainMenu(TComponent *owner);
    ~TMainMenu() override;
    QMenuBar *MenuBar();
    void Loaded() override;

private:
    QPointer<QMenuBar> FBar;
};

class TPopupMenu : public TMenu
{
    FORMS_CLASS_INFO(TPopupMenu)

public:
    using TMenu::TMenu;
    void Popup(int x, int y);
};

// An action: caption, enabled, checked, shortcut; OnExecute on Execute and
// OnUpdate each time the event loop is idle.
class TBasicAction : public TComponent
{
    FORMS_CLASS_INFO(TBasicAction)

public:
    explicit TBasicAction(TComponent *owner);
    ~TBasicAction() override;
    bool Execute();
    bool Update();

private:
    int FIdleId = 0;
};

class TAction : public TBasicAction
{
    FORMS_CLASS_INFO(TAction)

public:
    using TBasicAction::TBasicAction;
};

class TActionList : public TComponent
{
    FORMS_CLASS_INFO(TActionList)

public:
    using TComponent::TComponent;
    bool InsertChild(TComponent *child) override { return dynamic_cast<TBasicAction *>(child) != nullptr; }
};

class TTimer : public TComponent
{
    FORMS_CLASS_INFO(TTimer)

public:
    explicit TTimer(TComponent *owner);
    ~TTimer() override;
    bool Enabled() const { return FEnabled; }
    void SetEnabled(bool on);
    int Interval() const { return FInterval; }
    void SetInterval(int ms);
    void Loaded() override;

private:
    void Restart();
    bool FEnabled = true;
    int FInterval = 1000;
    QTimer *FTimer = nullptr;
};

class TImageList : public TComponent
{
    FORMS_CLASS_INFO(TImageList)

public:
    using TComponent::TComponent;
};

// File dialogs: Execute shows the Qt dialog.
class TOpenDialog : public TComponent
{
    FORMS_CLASS_INFO(TOpenDialog)

public:
    using TComponent::TComponent;
    virtual bool Execute();
    QString FileName;
    QString Filter;
    QString InitialDir;
    QString Title;
    QString DefaultExt;
    QStringList Files;

protected:
    bool FSave = false;
};

class TSaveDialog : public TOpenDialog
{
    FORMS_CLASS_INFO(TSaveDialog)

public:
    explicit TSaveDialog(TComponent *owner) : TOpenDialog(owner) { FSave = true; }
};

// The message of every data-access operation on this platform.
extern const char *const DataAccessUnavailable;

// Data-access classes load from form text and keep their properties;
// opening or executing raises EDatabaseError.
class EDatabaseError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

class TDataAccessComponent : public TComponent
{
public:
    TDataAccessComponent(TComponent *owner, const TClassInfo *cls) : TComponent(owner), FClass(cls) {}
    const TClassInfo *ClassInfo() const override { return FClass; }
    bool Active() const { return false; }
    // Throws EDatabaseError.
    [[noreturn]] void Open();
    [[noreturn]] void ExecSQL();
    void Close() {}

private:
    const TClassInfo *FClass;
};

// Registers the data-access classes (TDataSet, TDataSource, TSQL*, TADO*, ...).
void RegisterDataAccessClasses();

} // namespace forms
