/*
 * Provides the top-level windows, the application object and the screen object on top of Qt. A
 * form keeps its outer size, client size and window size in step: PlaceBounds pushes sizes to the
 * window through LayoutWindow, while resizing by the user comes back through TFormWidget into
 * WindowResized. Closing runs from closeEvent into WindowCloseRequested, which asks the event
 * handlers and ends the loop of a running ShowModal. Forms enter TApplication's list when
 * constructed and leave it when destroyed, and TScreen answers from that list. The RegisterClass
 * methods publish the properties and events by name.
 */
#include "platform/forms/Form.h"

#include "platform/forms/Menus.h"
#include "platform/forms/StdCtrls.h"

#include <QAbstractButton>
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPointer>
#include <QScreen>

namespace forms {

// The window of a form: the menu bar on top, the client area below.
class TFormWidget : public QWidget
{
public:
    explicit TFormWidget(TForm *form) : FForm(form)
    {
        // The client area is a child of this window, so Qt deletes both together. OnPaint is
        // handed to PaintTo as a callback, which leaves the moment of drawing to the surface.
        FClient = new TPaintedWidget(
            [form](QPainter &p, const QSize &size) {
                form->FSurface.PaintTo(p, size, [form] { form->FireEvent(QStringLiteral("OnPaint")); });
            },
            this);
    }
    QWidget *FClient;
    QMenuBar *FMenuBar = nullptr;

protected:
    void resizeEvent(QResizeEvent *e) override
    {
        QWidget::resizeEvent(e);
        const int mh = FMenuBar ? FMenuBar->sizeHint().height() : 0;
        if (FMenuBar)
            FMenuBar->setGeometry(0, 0, width(), mh);
        FClient->setGeometry(0, mh, width(), std::max(0, height() - mh));
        // The form gets the client height without the menu bar. It is negative when the window is
        // lower than the bar, and WindowResized turns that into 0.
        FForm->WindowResized(width(), height() - mh);
    }
    // Qt passes a key up to the window when the focused child ignores it, so a memo that uses
    // Enter itself does not trigger the default button.
    void keyPressEvent(QKeyEvent *e) override
    {
        if (FForm->HandleDialogKey(e->key()))
            e->accept();
        else
            QWidget::keyPressEvent(e);
    }
    // Accepting the event makes Qt hide the window. It is not deleted, because CreateWidget turns
    // WA_DeleteOnClose off, so the form can be shown again.
    void closeEvent(QCloseEvent *e) override
    {
        if (FForm->WindowCloseRequested())
            e->accept();
        else
            e->ignore();
    }

private:
    TForm *FForm;
};

namespace {

// Window frame around the client area as a 96-ppi Windows frame: the
// outer Width and Height of form files include it.
QSize FrameSize(TFormBorderStyle style)
{
    switch (style) {
    case bsNone: return QSize(0, 0);
    case bsToolWindow:
    case bsSizeToolWin: return QSize(16, 30);
    default: return QSize(16, 39);
    }
}

// Collects depth first in the order of the children, so the first match in DefaultButton and
// CancelButton is the one met earliest in that walk. Containers are searched at any depth.
template <class T>
void CollectButtons(TWinControl *parent, std::vector<T *> &out)
{
    for (int i = 0; i < parent->ControlCount(); ++i) {
        TControl *c = parent->Controls(i);
        if (auto *b = dynamic_cast<T *>(c))
            out.push_back(b);
        if (auto *w = dynamic_cast<TWinControl *>(c))
            CollectButtons(w, out);
    }
}

// A control counts only if it and its parents below the form are visible and enabled. The walk
// stops at the form without testing the form's own state, so buttons are found even before the
// form is shown.
bool Usable(TControl *c)
{
    for (TControl *p = c; p; p = p->Parent()) {
        if (dynamic_cast<TForm *>(p))
            return c->Enabled();
        if (!p->Visible() || !p->Enabled())
            return false;
    }
    return c->Enabled();
}

} // namespace

TForm::TForm(TComponent *owner) : TWinControl(owner)
{
    // The outer size is the client size plus the frame: with bsSizeable, 320 x 240 inside gives
    // 336 x 279 outside. The four fields must agree from the start, since later code derives one
    // pair from the other.
    FWidth = 320 + FrameSize(FBorderStyle).width();
    FHeight = 240 + FrameSize(FBorderStyle).height();
    FClientWidth = 320;
    FClientHeight = 240;
    // Other controls start visible; a form stays hidden until Show.
    FVisible = false;
    Icon.OnChange = [this] { Widget()->setWindowIcon(QIcon(Icon.Pixmap())); };
    TApplication::Instance()->AddForm(this);
}

TForm::~TForm()
{
    MarkDestroying();
    if (FModalLoop)
        FModalLoop->exit(mrCancel);
    TApplication *app = TApplication::Instance();
    // The form leaves the application's list and gives up the main form role before its components
    // go, so code run by their destructors no longer finds it there.
    app->RemoveForm(this);
    if (app->MainForm() == this)
        app->SetMainForm(nullptr);
    // Components owned by the form go before the window does.
    while (ComponentCount() > 0)
        delete Components(ComponentCount() - 1);
}

// The other methods cast FWidget to TFormWidget without a check, so an override must return that
// type too.
QWidget *TForm::CreateWidget()
{
    auto *w = new TFormWidget(this);
    w->setAttribute(Qt::WA_DeleteOnClose, false);
    FClient = w->FClient;
    return w;
}

QWidget *TForm::ClientWidget()
{
    // FClient is set by CreateWidget, so the window has to exist before it is returned.
    Widget();
    return FClient;
}

// Reads FWidget instead of calling Widget(), so asking for the height does not create the window;
// without a window or a bar it is 0.
int TForm::MenuHeight() const
{
    auto *w = static_cast<TFormWidget *>(FWidget.data());
    return w && w->FMenuBar ? w->FMenuBar->sizeHint().height() : 0;
}

// Sizes the window so that the client area keeps its size and the bar comes on top. With a client
// area of 320 x 240 and a bar 22 high, the window becomes 320 x 262 and the client area starts at
// y = 22.
void TForm::LayoutWindow()
{
    auto *w = static_cast<TFormWidget *>(Widget());
    const int mh = MenuHeight();
    w->resize(FClientWidth, FClientHeight + mh);
    if (w->FMenuBar)
        w->FMenuBar->setGeometry(0, 0, FClientWidth, mh);
    // Placed here as well as in resizeEvent, because Qt holds back the resize event of a hidden
    // window until it is shown.
    w->FClient->setGeometry(0, mh, FClientWidth, FClientHeight);
}

// Takes outer sizes and derives the client size, never below 0: 336 x 279 with bsSizeable gives
// 320 x 240, and 10 x 10 gives 0 x 0. Positions may be negative, as on a screen left of the
// primary one.
void TForm::PlaceBounds(int left, int top, int width, int height)
{
    const QSize frame = FrameSize(FBorderStyle);
    left = std::clamp(left, -MaxCoordinate, MaxCoordinate);
    top = std::clamp(top, -MaxCoordinate, MaxCoordinate);
    width = std::clamp(width, 0, MaxCoordinate);
    height = std::clamp(height, 0, MaxCoordinate);
    const bool resized = width != FWidth || height != FHeight;
    FLeft = left;
    FTop = top;
    FWidth = width;
    FHeight = height;
    FClientWidth = std::max(0, FWidth - frame.width());
    FClientHeight = std::max(0, FHeight - frame.height());
    QWidget *w = Widget();
    w->move(left, top);
    // The client size is stored before this call, so the resize event it causes finds equal
    // numbers in WindowResized and does not fire OnResize.
    LayoutWindow();
    // A mere move leaves the children where they are.
    if (resized)
        AlignControls();
}

// Clamps the client width first and then adds the frame, since SetWidth expects the outer width.
void TForm::SetClientWidth(int cw)
{
    SetWidth(std::clamp(cw, 0, MaxCoordinate) + FrameSize(FBorderStyle).width());
}

void TForm::SetClientHeight(int ch)
{
    SetHeight(std::clamp(ch, 0, MaxCoordinate) + FrameSize(FBorderStyle).height());
}

// Handles sizes that come from the window, such as dragging its edge. Equal sizes are the echo of
// LayoutWindow and are dropped. Otherwise the outer size is worked out again from the client size,
// the reverse of PlaceBounds.
void TForm::WindowResized(int width, int height)
{
    if (width == FClientWidth && height == FClientHeight)
        return;
    const QSize frame = FrameSize(FBorderStyle);
    FClientWidth = width;
    FClientHeight = std::max(0, height);
    FWidth = width + frame.width();
    FHeight = FClientHeight + frame.height();
    // The children are placed before OnResize, so a handler sees their new positions.
    AlignControls();
    FireEvent(QStringLiteral("OnResize"));
}

// Returns true when the window may close. OnCloseQuery can refuse first, then OnClose picks the
// action. Both handlers answer by changing element 0 of the argument list, which is preset to
// closing and hiding. Close calls this directly for a window that is not visible, so the events
// run there too.
bool TForm::WindowCloseRequested()
{
    QVariantList canClose{true};
    FireEvent(QStringLiteral("OnCloseQuery"), &canClose);
    if (!canClose.value(0).toBool())
        return false;
    // caNone keeps the form open, caMinimize minimizes it; caHide and
    // caFree hide it (the form's owner frees it).
    QVariantList action{int(caHide)};
    FireEvent(QStringLiteral("OnClose"), &action);
    const int a = action.value(0).toInt();
    if (a == caNone)
        return false;
    if (a == caMinimize) {
        Widget()->showMinimized();
        return false;
    }
    FFormVisible = false;
    if (FModalLoop) {
        // Closing a modal form without a result counts as cancel; a result that a handler has
        // already set is kept.
        if (FModalResult == mrNone)
            FModalResult = mrCancel;
        FModalLoop->exit(FModalResult);
    }
    return true;
}

// Reports whether the form has been shown, not the stored FVisible, which while loading only
// records the wish.
bool TForm::Visible() const
{
    return FFormVisible;
}

void TForm::SetVisible(bool on)
{
    // During loading only the wish is stored, so no window appears and no OnShow runs while
    // properties are still being read.
    if (Loading()) {
        FVisible = on;
        return;
    }
    if (on)
        Show();
    else
        Hide();
}

void TForm::ApplyWindowFlags()
{
    Qt::WindowFlags f = Qt::Window;
    switch (FBorderStyle) {
    case bsNone: f |= Qt::FramelessWindowHint; break;
    // Assigned rather than added, because Qt::Dialog and Qt::Tool already contain the Qt::Window
    // bit.
    case bsDialog: f = Qt::Dialog | Qt::WindowTitleHint; break;
    case bsToolWindow:
    case bsSizeToolWin: f = Qt::Tool | Qt::WindowTitleHint; break;
    default: f |= Qt::WindowTitleHint; break;
    }
    // The minimize and maximize buttons need biSystemMenu as well and are left out for dialogs. So
    // bsDialog with biSystemMenu and biMaximize gets a title, a system menu and a close button
    // only.
    if (FBorderStyle != bsNone) {
        if (FBorderIcons & biSystemMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        if ((FBorderIcons & biSystemMenu) && (FBorderIcons & biMinimize) && FBorderStyle != bsDialog)
            f |= Qt::WindowMinimizeButtonHint;
        if ((FBorderIcons & biSystemMenu) && (FBorderIcons & biMaximize) && FBorderStyle != bsDialog)
            f |= Qt::WindowMaximizeButtonHint;
        if (FBorderIcons & biHelp)
            f |= Qt::WindowContextHelpButtonHint;
    }
    QWidget *w = Widget();
    // Qt hides a window when its flags change, so its state is noted here and the window is shown
    // again at the end.
    const bool shown = w->isVisible();
    w->setWindowFlags(f);
    const bool fixed = FBorderStyle == bsSingle || FBorderStyle == bsDialog || FBorderStyle == bsToolWindow;
    if (fixed)
        w->setFixedSize(w->size());
    else {
        // Lifts the limits that setFixedSize left from an earlier fixed style; without this the
        // window could not be resized.
        w->setMinimumSize(0, 0);
        w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    if (shown)
        w->show();
}

// Going from bsSizeable to bsToolWindow with a client area of 320 x 240 changes the outer size
// from 336 x 279 to 336 x 270. While loading, the flags wait for Loaded, which sets them once for
// all properties.
void TForm::SetBorderStyle(TFormBorderStyle style)
{
    FBorderStyle = style;
    // The client size stays; the outer size follows the new frame.
    const QSize frame = FrameSize(style);
    FWidth = FClientWidth + frame.width();
    FHeight = FClientHeight + frame.height();
    if (!Loading())
        ApplyWindowFlags();
}

void TForm::SetBorderIcons(int icons)
{
    FBorderIcons = icons;
    if (!Loading())
        ApplyWindowFlags();
}

// Runs its placement once, at the first Show; later calls leave the form where the user or the
// program has put it.
void TForm::ApplyPosition()
{
    if (FPositioned)
        return;
    FPositioned = true;
    QWidget *w = Widget();
    QRect area;
    switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
    case poWorkAreaCenter:
        if (QScreen *s = QGuiApplication::primaryScreen())
            area = FPosition == poWorkAreaCenter ? s->availableGeometry() : s->geometry();
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TForm *other = nullptr;
        if (FPosition == poOwnerFormCenter)
            other = dynamic_cast<TForm *>(Owner());
        if (!other)
            other = TApplication::Instance()->MainForm();
        // The other form is used only if its window exists and it is not this form; otherwise the
        // form is centred on the primary screen.
        if (other && other != this && other->FWidget)
            area = other->FWidget->frameGeometry();
        else if (QScreen *s = QGuiApplication::primaryScreen())
            area = s->geometry();
        break;
    }
    // The remaining positions keep the coordinates already set.
    default:
        return;
    }
    if (area.isValid()) {
        // Centres the outer size: a form of 336 x 279 on a screen of 1920 x 1080 at 0, 0 goes to
        // 792, 400, the half pixel being cut off. A form larger than the area starts before its
        // edge.
        FLeft = area.left() + (area.width() - FWidth) / 2;
        FTop = area.top() + (area.height() - FHeight) / 2;
        w->move(FLeft, FTop);
    }
}

void TForm::Show()
{
    QWidget *w = Widget();
    ApplyPosition();
    // Set before OnShow, because Hide and WindowCloseRequested clear it and the test below relies
    // on that.
    FFormVisible = true;
    FVisible = true;
    FireEvent(QStringLiteral("OnShow"));
    // A handler that closed or hid the form keeps it hidden.
    if (!FFormVisible)
        return;
    w->show();
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        w->raise();
    w->activateWindow();
}

void TForm::Hide()
{
    FFormVisible = false;
    FVisible = false;
    // OnHide fires only when the window is really on screen, so hiding twice or hiding a form that
    // was never shown stays silent.
    if (FWidget && FWidget->isVisible()) {
        FireEvent(QStringLiteral("OnHide"));
        FWidget->hide();
    }
}

void TForm::Close()
{
    if (FWidget && FWidget->isVisible())
        FWidget->close();
    else
        WindowCloseRequested();
}

// Blocks in its own event loop until SetModalResult or a close ends it, then returns the result. A
// nested call on the same form returns mrNone at once and leaves the running loop alone.
int TForm::ShowModal()
{
    if (FModalLoop)
        return mrNone;
    FModalResult = mrNone;
    QWidget *w = Widget();
    w->setWindowModality(Qt::ApplicationModal);
    Show();
    QEventLoop loop;
    FModalLoop = &loop;
    // OnShow runs inside Show, before FModalLoop is set, so a result given there cannot end the
    // loop. It is checked here instead and the loop is skipped.
    if (FModalResult == mrNone)
        loop.exec();
    // The loop is a local object, so the pointer is cleared before Hide can run an OnHide handler
    // that sets a result.
    FModalLoop = nullptr;
    const int result = FModalResult == mrNone ? int(mrCancel) : FModalResult;
    FModalResult = result;
    Hide();
    w->setWindowModality(Qt::NonModal);
    return result;
}

void TForm::SetModalResult(int result)
{
    // Outside ShowModal the value is just stored. Setting mrNone never ends the loop.
    FModalResult = result;
    if (FModalLoop && result != mrNone)
        FModalLoop->exit(result);
}

TButton *TForm::DefaultButton() const
{
    std::vector<TButton *> all;
    CollectButtons(const_cast<TForm *>(this), all);
    for (TButton *b : all)
        if (b->Default() && Usable(b))
            return b;
    return nullptr;
}

TButton *TForm::CancelButton() const
{
    std::vector<TButton *> all;
    CollectButtons(const_cast<TForm *>(this), all);
    for (TButton *b : all)
        if (b->Cancel() && Usable(b))
            return b;
    return nullptr;
}

// Returns true when the key was used up. Enter goes to a focused button of this window first and
// then to the default button, Escape to the cancel button. Without a fitting button the key
// returns to Qt's normal handling.
bool TForm::HandleDialogKey(int key)
{
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // A focused button takes Enter itself.
        if (auto *fb = qobject_cast<QAbstractButton *>(QApplication::focusWidget()))
            if (fb->window() == FWidget) {
                fb->click();
                return true;
            }
        if (TButton *b = DefaultButton()) {
            b->Click();
            return true;
        }
    } else if (key == Qt::Key_Escape) {
        if (TButton *b = CancelButton()) {
            b->Click();
            return true;
        }
    }
    return false;
}

void TForm::SetMenu(TMainMenu *menu)
{
    FMenu = menu;
    auto *w = static_cast<TFormWidget *>(Widget());
    if (w->FMenuBar) {
        // The old bar is taken out of the window, and the pointer is cleared so that LayoutWindow
        // counts no height for it.
        w->FMenuBar->setParent(nullptr);
        w->FMenuBar = nullptr;
    }
    if (menu) {
        w->FMenuBar = menu->MenuBar();
        w->FMenuBar->setParent(w);
        // Qt hides a widget when its parent changes, so the bar has to be shown explicitly.
        w->FMenuBar->show();
    }
    LayoutWindow();
}

void TForm::CaptionChanged()
{
    Widget()->setWindowTitle(FCaption);
}

void TForm::Loaded()
{
    // Window flags once every property is read.
    ApplyWindowFlags();
    TWinControl::Loaded();
}

void TForm::RegisterClass()
{
    using C = TForm;
    TClassInfo *ci = AddClass<TForm>(QStringLiteral("TForm"), QStringLiteral("TWinControl"));
    AddProp<C>(ci, QStringLiteral("BorderStyle"), TPropType::Enum, [](C *c) { return QVariant(int(c->BorderStyle())); },
               [](C *c, const QVariant &v) { c->SetBorderStyle(TFormBorderStyle(v.toInt())); },
               {QStringLiteral("bsNone"), QStringLiteral("bsSingle"), QStringLiteral("bsSizeable"),
                QStringLiteral("bsDialog"), QStringLiteral("bsToolWindow"), QStringLiteral("bsSizeToolWin")});
    // Position i in this list stands for bit 1 << i, so the order must follow the values of the
    // icon constants: the first and third names together make 1 | 4 = 5. Being static, the list
    // can be used in the lambdas without a capture.
    static const QStringList iconNames = {QStringLiteral("biSystemMenu"), QStringLiteral("biMinimize"),
                                          QStringLiteral("biMaximize"), QStringLiteral("biHelp")};
    AddProp<C>(ci, QStringLiteral("BorderIcons"), TPropType::Set,
               [](C *c) {
                   QStringList l;
                   for (int i = 0; i < 4; ++i)
                       if (c->BorderIcons() & (1 << i))
                           l << iconNames[i];
                   return QVariant(l);
               },
               [](C *c, const QVariant &v) {
                   int icons = 0;
                   // Names not in the list are ignored.
                   for (const QString &s : v.toStringList())
                       if (EnumValue(iconNames, s) >= 0)
                           icons |= 1 << EnumValue(iconNames, s);
                   c->SetBorderIcons(icons);
               },
               iconNames);
    AddProp<C>(ci, QStringLiteral("Position"), TPropType::Enum, [](C *c) { return QVariant(int(c->Position())); },
               [](C *c, const QVariant &v) { c->SetPosition(TPosition(v.toInt())); },
               {QStringLiteral("poDesigned"), QStringLiteral("poDefault"), QStringLiteral("poDefaultPosOnly"),
                QStringLiteral("poDefaultSizeOnly"), QStringLiteral("poScreenCenter"),
                QStringLiteral("poDesktopCenter"), QStringLiteral("poMainFormCenter"),
                QStringLiteral("poOwnerFormCenter"), QStringLiteral("poWorkAreaCenter")});
    AddProp<C>(ci, QStringLiteral("ModalResult"), TPropType::Integer, [](C *c) { return QVariant(c->ModalResult()); },
               [](C *c, const QVariant &v) { c->SetModalResult(v.toInt()); });
    AddProp<C>(ci, QStringLiteral("Menu"), TPropType::Component,
               [](C *c) { return QVariant(c->Menu() ? c->Menu()->Name() : QString()); },
               [](C *c, const QVariant &v) { c->SetMenu(dynamic_cast<TMainMenu *>(FindSibling(c, v.toString()))); });
    AddObjectProp<C>(ci, QStringLiteral("Icon"), [](C *c) -> TPersistent * { return &c->Icon; });
    AddObjectProp<C>(ci, QStringLiteral("Canvas"), [](C *c) -> TPersistent * { return &c->Canvas(); }).ObjectClass =
        QStringLiteral("TCanvas");
    AddObjectProp<C>(ci, QStringLiteral("HorzScrollBar"), [](C *c) -> TPersistent * { return &c->HorzScrollBar; });
    AddObjectProp<C>(ci, QStringLiteral("VertScrollBar"), [](C *c) -> TPersistent * { return &c->VertScrollBar; });
    // These properties are registered with a type and a default but without accessors into the
    // form, so setting them calls none of its methods.
    for (const char *name : {"SessionProperties", "AllowDropFiles",
                             "FormStyle", "WindowState", "DefaultMonitor", "PopupMode", "ShowInTaskBar"})
        AddStoredProp(ci, QLatin1String(name), TPropType::String, QString());
    for (const char *name : {"OldCreateOrder", "KeyPreview", "Scaled", "AutoScroll", "AlphaBlend",
                             "TransparentColor", "SnapBuffer", "GlassFrame"})
        AddStoredProp(ci, QLatin1String(name), TPropType::Boolean, false);
    for (const char *name : {"PixelsPerInch", "TextHeight", "TextWidth", "AlphaBlendValue", "TransparentColorValue"})
        AddStoredProp(ci, QLatin1String(name), TPropType::Integer, 0);
    AddStoredProp(ci, QStringLiteral("ActiveControl"), TPropType::Component, QString());
    AddStoredProp(ci, QStringLiteral("PopupParent"), TPropType::Component, QString());
    for (const char *name : {"OnCreate", "OnDestroy", "OnShow", "OnHide", "OnClose", "OnCloseQuery", "OnActivate",
                             "OnDeactivate", "OnPaint", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnShortCut",
                             "OnHelp", "OnDropFiles", "OnWindowStateChange"})
        ci->Events << QLatin1String(name);
}

// ---- TApplication

TApplication::TApplication() : TComponent(nullptr)
{
    SetName(QStringLiteral("Application"));
}

TApplication *TApplication::Instance()
{
    // Created on first use and never deleted, so forms destroyed late in the program can still
    // sign off.
    static TApplication *app = new TApplication;
    return app;
}

QString TApplication::Title() const
{
    return QGuiApplication::applicationDisplayName();
}

void TApplication::SetTitle(const QString &title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

// Idle handlers are run here directly, because processEvents returns without waiting and the
// signal that normally starts them comes only before a wait.
void TApplication::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    DoIdle();
}

void TApplication::Terminate()
{
    FTerminated = true;
    // Run's own loop ends too: quit() reaches only the application's exec.
    if (FRunLoop)
        FRunLoop->quit();
    QCoreApplication::quit();
}

void TApplication::Run()
{
    // Does nothing without a main form or after Terminate, since FTerminated is not reset here.
    if (!FMainForm || FTerminated)
        return;
    QEventLoop loop;
    QWidget *w = FMainForm->Widget();
    // Leaving the application also has to end this local loop.
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, &loop, &QEventLoop::quit);
    // The loop ends when the main form's window is hidden or closed.
    struct TWatch : QObject {
        QEventLoop *Loop;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Hide || e->type() == QEvent::Close)
                Loop->quit();
            return false;
        }
    } watch;
    watch.Loop = &loop;
    w->installEventFilter(&watch);
    // Becomes null if the window is destroyed, which the checks after Show and after the loop
    // depend on.
    const QPointer<QWidget> window(w);
    if (!w->isVisible())
        FMainForm->Show();
    // Closed (or freed) while it was being shown: nothing to wait for.
    if (!window || !window->isVisible()) {
        if (window)
            window->removeEventFilter(&watch);
        return;
    }
    FRunLoop = &loop;
    loop.exec();
    FRunLoop = nullptr;
    // A script may have freed the main form while the loop ran.
    if (window)
        window->removeEventFilter(&watch);
}

// Returns the number that RemoveIdleHandler takes. The hook into the event dispatcher is made
// once, by the first call that finds a dispatcher; handlers added earlier are stored and join in
// from then on.
int TApplication::AddIdleHandler(std::function<void()> fn)
{
    QAbstractEventDispatcher *d = QAbstractEventDispatcher::instance();
    if (!FIdleTimer && d) {
        // Idle work runs when the event loop is about to wait, once per
        // wake-up, so that it never spins.
        FIdleTimer = new QObject;
        {
            // The flag is shared by both lambdas: waking up sets it, the first wait afterwards
            // clears it and runs the handlers, and further waits without a wake-up do nothing. It
            // starts as true so that the first wait already counts.
            auto awake = std::make_shared<bool>(true);
            QObject::connect(d, &QAbstractEventDispatcher::awake, FIdleTimer, [awake] { *awake = true; });
            QObject::connect(d, &QAbstractEventDispatcher::aboutToBlock, FIdleTimer, [this, awake] {
                if (!*awake)
                    return;
                *awake = false;
                DoIdle();
            });
        }
    }
    const int id = FNextIdle++;
    FIdle[id] = std::move(fn);
    return id;
}

void TApplication::RemoveIdleHandler(int id)
{
    FIdle.erase(id);
}

void TApplication::DoIdle()
{
    // Handlers may remove themselves or others.
    std::vector<int> ids;
    for (const auto &[id, fn] : FIdle)
        ids.push_back(id);
    for (int id : ids) {
        // Each number is looked up again, so a handler removed earlier in this pass is skipped;
        // one added during the pass waits for the next.
        auto it = FIdle.find(id);
        if (it != FIdle.end()) {
            // Called through a copy, because a handler that removes itself would otherwise destroy
            // the function object while it runs.
            auto fn = it->second;
            fn();
        }
    }
}

// Returns a copy, so a caller can go through the list while forms are created or destroyed.
std::vector<TForm *> TApplication::Forms() const
{
    return FForms;
}

void TApplication::AddForm(TForm *f)
{
    FForms.push_back(f);
}

void TApplication::RemoveForm(TForm *f)
{
    FForms.erase(std::remove(FForms.begin(), FForms.end(), f), FForms.end());
}

void TApplication::RegisterClass()
{
    using C = TApplication;
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TApplication"), QStringLiteral("TComponent"));
    AddProp<C>(ci, QStringLiteral("Title"), TPropType::String, [](C *c) { return QVariant(c->Title()); },
               [](C *c, const QVariant &v) { c->SetTitle(v.toString()); });
    // Registered with a getter only, so Terminated is changed through Terminate.
    AddProp<C>(ci, QStringLiteral("Terminated"), TPropType::Boolean, [](C *c) { return QVariant(c->Terminated()); });
}

// ---- TScreen

TScreen::TScreen() : TComponent(nullptr)
{
    SetName(QStringLiteral("Screen"));
}

TScreen *TScreen::Instance()
{
    static TScreen *screen = new TScreen;
    return screen;
}

// Measures the primary screen, including areas such as the taskbar; 0 when there is no screen.
int TScreen::Width() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    QScreen *s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

int TScreen::FormCount() const
{
    return int(TApplication::Instance()->Forms().size());
}

// Gives null for an index out of range.
TForm *TScreen::Forms(int i) const
{
    const auto forms = TApplication::Instance()->Forms();
    return i >= 0 && i < int(forms.size()) ? forms[std::size_t(i)] : nullptr;
}

// Null when the active window belongs to no form, for example a message box, or when no window of
// the application is active. Comparing calls Widget(), which creates the window of a form that has
// none yet.
TForm *TScreen::ActiveForm() const
{
    QWidget *active = QApplication::activeWindow();
    for (TForm *f : TApplication::Instance()->Forms())
        if (f->Widget() == active)
            return f;
    return nullptr;
}

void TScreen::RegisterClass()
{
    using C = TScreen;
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TScreen"), QStringLiteral("TComponent"));
    AddProp<C>(ci, QStringLiteral("Width"), TPropType::Integer, [](C *c) { return QVariant(c->Width()); });
    AddProp<C>(ci, QStringLiteral("Height"), TPropType::Integer, [](C *c) { return QVariant(c->Height()); });
    AddProp<C>(ci, QStringLiteral("FormCount"), TPropType::Integer, [](C *c) { return QVariant(c->FormCount()); });
    AddProp<C>(ci, QStringLiteral("PixelsPerInch"), TPropType::Integer,
               [](C *c) { return QVariant(c->PixelsPerInch()); });
}

} // namespace forms
