/*
 * Puts the form controls over Qt widgets. A control's CreateWidget() makes the widget, setters and
 * change callbacks push the control's fields into it, and Qt signals come back to scripts through
 * FireEvent(). A page control and its tab sheets point at each other, and the order of the tabs
 * follows the page list. Simpler classes share TRangeControl or TGenericControl, which pick the
 * widget by the registered class name. RegisterComCtrlsClasses() enters the classes, their
 * properties and their events in the registry.
 */
#include "platform/forms/ComCtrls.h"

#include "platform/forms/Canvas.h"

#include "platform/forms/Form.h"

#include <QCalendarWidget>
#include <QDateTimeEdit>
#include <QHeaderView>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QProgressBar>
#include <QScrollBar>
#include <QSlider>
#include <QSpinBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <QPushButton>

namespace forms {

namespace {

// Listing a name does not make the event fire; that takes a FireEvent() call. Of the four names of
// TPageControl, for example, the code here fires OnChange alone.
void AddEvents(TClassInfo *ci, std::initializer_list<const char *> names)
{
    for (const char *n : names)
        ci->Events << QLatin1String(n);
}

// Height of the tab row of a page control.
constexpr int TabRowHeight = 24;

} // namespace

// ---- TPageControl

QWidget *TPageControl::CreateWidget()
{
    auto *t = new QTabWidget;
    // Qt also emits currentChanged when the first tab is added or the current one is removed, and
    // when code selects a page, so OnChange is not limited to the user's clicks. The Loading()
    // test keeps scripts quiet while a form is being read.
    QObject::connect(t, &QTabWidget::currentChanged, [this] {
        if (!Loading())
            FireEvent(QStringLiteral("OnChange"));
    });
    return t;
}

QTabWidget *TPageControl::Tabs()
{
    // The cast holds because CreateWidget() makes a QTabWidget; a change of widget there must be
    // followed here and in ActivePageIndex().
    return static_cast<QTabWidget *>(Widget());
}

// The area left for a page, computed from the control's own size rather than asked from Qt. A
// control of 300 by 200 gives 292 by 172 (200 - 24 for the tab row - 4). A control smaller than
// its margins gives 0, not a negative size.
QRect TPageControl::PageRect() const
{
    return QRect(0, 0, std::max(0, FWidth - 8), std::max(0, FHeight - TabRowHeight - 4));
}

// A tab sheet is taken in here without the base method, so its parent and its place in the control
// list are set by hand. Any other child goes the usual way and gets no tab.
bool TPageControl::InsertChild(TComponent *child)
{
    auto *sheet = dynamic_cast<TTabSheet *>(child);
    if (!sheet)
        return TWinControl::InsertChild(child);
    sheet->FPageControl = this;
    sheet->FParent = this;
    FControls.push_back(sheet);
    // The page list grows before addTab(), because the first tab emits currentChanged from inside
    // that call. An OnChange handler that reads ActivePage then finds the sheet at index 0.
    // Appending to both keeps the list index equal to the tab index, which the other page methods
    // rely on.
    FPages.push_back(sheet);
    Tabs()->addTab(sheet->Widget(), sheet->Caption());
    const QRect r = PageRect();
    sheet->PlaceBounds(0, 0, r.width(), r.height());
    return true;
}

// Called from the sheet's destructor. The page leaves the list first, so a handler fired by
// removeTab() can't reach it through Pages(). Removing a page that isn't listed changes nothing,
// and removeTab() does not delete the page's widget.
void TPageControl::RemovePage(TTabSheet *page)
{
    FPages.erase(std::remove(FPages.begin(), FPages.end(), page), FPages.end());
    if (FWidget && page->FWidget)
        Tabs()->removeTab(Tabs()->indexOf(page->FWidget));
}

// Null when there is no current tab. The range check also covers moments when the list and the
// tabs differ in length, as in the middle of RemovePage().
TTabSheet *TPageControl::ActivePage() const
{
    const int i = ActivePageIndex();
    return i >= 0 && i < PageCount() ? FPages[std::size_t(i)] : nullptr;
}

// Null or a sheet of another page control matches no entry, so the current page stays. Callers can
// therefore pass the result of a failed cast.
void TPageControl::SetActivePage(TTabSheet *page)
{
    for (int i = 0; i < PageCount(); ++i)
        if (FPages[std::size_t(i)] == page)
            SetActivePageIndex(i);
}

// Gives -1 both without a widget and for a tab widget that has no pages.
int TPageControl::ActivePageIndex() const
{
    return FWidget ? static_cast<QTabWidget *>(FWidget.data())->currentIndex() : -1;
}

void TPageControl::SetActivePageIndex(int i)
{
    if (i >= 0 && i < PageCount())
        Tabs()->setCurrentIndex(i);
}

// Finishes what had to wait for the whole form: the active page is looked up by its name, and the
// pages get their size again.
void TPageControl::Loaded()
{
    TWinControl::Loaded();
    // A name that finds no tab sheet gives null here, which leaves the current page as it is.
    if (!PendingActivePage.isEmpty())
        SetActivePage(dynamic_cast<TTabSheet *>(FindSibling(this, PendingActivePage)));
    // InsertChild() sized the sheets by the control's size at that time; this uses the size it has
    // once loading is done.
    const QRect r = PageRect();
    for (TTabSheet *s : FPages)
        s->PlaceBounds(0, 0, r.width(), r.height());
}

void TPageControl::RegisterClass()
{
    using C = TPageControl;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TPageControl"), QStringLiteral("TWinControl"));
    AddProp<C>(ci, QStringLiteral("ActivePage"), TPropType::Component,
               [](C *c) { return QVariant(c->ActivePage() ? c->ActivePage()->Name() : QString()); },
               [](C *c, const QVariant &v) {
                   // The name is kept because the sheet it refers to may not exist yet while the
                   // form loads; Loaded() resolves it then. After loading, the sheet is selected
                   // at once.
                   c->PendingActivePage = v.toString();
                   if (!c->Loading())
                       c->SetActivePage(dynamic_cast<TTabSheet *>(FindSibling(c, v.toString())));
               });
    AddProp<C>(ci, QStringLiteral("ActivePageIndex"), TPropType::Integer,
               [](C *c) { return QVariant(c->ActivePageIndex()); },
               [](C *c, const QVariant &v) { c->SetActivePageIndex(v.toInt()); });
    AddProp<C>(ci, QStringLiteral("PageCount"), TPropType::Integer, [](C *c) { return QVariant(c->PageCount()); });
    // These are stored as values and do not reach the QTabWidget from here.
    for (const char *n : {"TabIndex", "TabHeight", "TabWidth", "TabPosition", "Style", "MultiLine", "HotTrack",
                          "Images", "OwnerDraw", "RaggedRight", "ScrollOpposite", "Options"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnChange", "OnChanging", "OnDrawTab", "OnGetImageIndex"});
}

// ---- TTabSheet

TTabSheet::~TTabSheet()
{
    // Without this the page control would keep a dangling pointer in its page list.
    if (FPageControl)
        FPageControl->RemovePage(this);
}

// Inside a page control the client area comes from the page control's size, not from the sheet's
// own FWidth, so children are laid out against the area really shown. ClientHeight() works the
// same way.
int TTabSheet::ClientWidth() const
{
    return FPageControl ? FPageControl->PageRect().width() : FWidth;
}

int TTabSheet::ClientHeight() const
{
    return FPageControl ? FPageControl->PageRect().height() : FHeight;
}

// Found by a search on each call rather than stored, so it stays right when earlier pages are
// removed. A sheet outside a page control gives -1.
int TTabSheet::PageIndex() const
{
    if (!FPageControl)
        return -1;
    for (int i = 0; i < FPageControl->PageCount(); ++i)
        if (FPageControl->Pages(i) == this)
            return i;
    return -1;
}

// The caption is shown on the tab, which belongs to the page control's widget. A caption set
// before the sheet is inserted needs no work here, since InsertChild() passes it to addTab().
void TTabSheet::CaptionChanged()
{
    if (FPageControl && FWidget)
        FPageControl->Tabs()->setTabText(FPageControl->Tabs()->indexOf(FWidget), FCaption);
}

void TTabSheet::RegisterClass()
{
    using C = TTabSheet;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TTabSheet"), QStringLiteral("TWinControl"));
    // The empty setter accepts a written PageIndex and drops it; the index comes from the order of
    // insertion.
    AddProp<C>(ci, QStringLiteral("PageIndex"), TPropType::Integer, [](C *c) { return QVariant(c->PageIndex()); },
               [](C *, const QVariant &) {});
    AddProp<C>(ci, QStringLiteral("TabVisible"), TPropType::Boolean, [](C *c) { return QVariant(c->TabVisible); },
               [](C *c, const QVariant &v) {
                   c->TabVisible = v.toBool();
                   // The page index serves as the tab index, which holds while both lists keep the
                   // same order.
                   if (c->PageControl())
                       c->PageControl()->Tabs()->setTabVisible(c->PageIndex(), c->TabVisible);
               });
    for (const char *n : {"ImageIndex", "Highlighted"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnShow", "OnHide"});
}

// ---- generic controls

TGenericControl::TGenericControl(TComponent *owner, const TClassInfo *cls) : TWinControl(owner), FClass(cls)
{
}

// Picks the widget by the class name given at registration. A class registered without a branch
// here, such as TToolBar or TNotebook, ends up as a plain frame.
QWidget *TGenericControl::CreateWidget()
{
    const QString n = FClass->Name;
    if (n == QLatin1String("TDateTimePicker"))
        return new QDateTimeEdit;
    if (n == QLatin1String("TMonthCalendar"))
        return new QCalendarWidget;
    if (n == QLatin1String("TStringGrid"))
        return new QTableWidget(5, 5);
    if (n == QLatin1String("THotKey"))
        return new QKeySequenceEdit;
    if (n == QLatin1String("TToolButton"))
        return new QToolButton;
    if (n == QLatin1String("TTabControl"))
        return new QTabBar;
    // The fallback. Shapes and splitters get a box outline so that they can be seen on the form.
    auto *f = new QFrame;
    if (n == QLatin1String("TShape") || n == QLatin1String("TSplitter"))
        f->setFrameShape(QFrame::Box);
    return f;
}

void TGenericControl::CaptionChanged()
{
    // Of the widgets made above, only the tool button takes the caption; for the others the cast
    // gives null and nothing happens.
    if (auto *b = qobject_cast<QToolButton *>(Widget()))
        b->setText(FCaption);
}

// ---- TStatusBar

TStatusBar::TStatusBar(TComponent *owner) : TWinControl(owner)
{
    FAlign = alBottom;
    FHeight = 19;
    // A change in the panel collection rebuilds the labels, so code that edits panels need not
    // call Refresh().
    FPanels.OnChange = [this] { Refresh(); };
}

QWidget *TStatusBar::CreateWidget()
{
    auto *bar = new QStatusBar;
    bar->setSizeGripEnabled(false);
    return bar;
}

// Rebuilds the bar from scratch: the old labels go, then either the simple text or one label per
// panel is shown. The setters of SimpleText and SimplePanel call this too.
void TStatusBar::Refresh()
{
    auto *bar = static_cast<QStatusBar *>(Widget());
    // findChildren() returns a list of its own, so deleting labels does not disturb the loop. Only
    // direct children count, which are the labels added below.
    for (QLabel *l : bar->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
        delete l;
    // A bar without panels shows SimpleText even when SimplePanel is false.
    if (SimplePanel || FPanels.Count() == 0) {
        bar->showMessage(SimpleText);
        return;
    }
    // A temporary message hides widgets added with addWidget(), so it has to go before the panels
    // can be seen.
    bar->clearMessage();
    for (int i = 0; i < FPanels.Count(); ++i) {
        auto *l = new QLabel(FPanels.Items(i)->Value(QStringLiteral("Text")).toString());
        // A panel without a width, or with 0, keeps the size Qt gives its label.
        const int w = FPanels.Items(i)->Value(QStringLiteral("Width")).toInt();
        if (w > 0)
            l->setFixedWidth(w);
        // Stretch 1 on the last panel lets it take the space that is left. With three panels the
        // factors are 0, 0 and 1.
        bar->addWidget(l, i + 1 == FPanels.Count() ? 1 : 0);
    }
}

void TStatusBar::RegisterClass()
{
    using C = TStatusBar;
    // Refresh() uses Text and Width alone; the other fields of a panel are kept as values.
    AddItemClass(QStringLiteral("TStatusPanel"), {{QStringLiteral("Text"), TPropType::String},
                                                  {QStringLiteral("Width"), TPropType::Integer},
                                                  {QStringLiteral("Alignment"), TPropType::String},
                                                  {QStringLiteral("Bevel"), TPropType::String},
                                                  {QStringLiteral("Style"), TPropType::String},
                                                  {QStringLiteral("BiDiMode"), TPropType::String}});
    TClassInfo *ci = AddClass<C>(QStringLiteral("TStatusBar"), QStringLiteral("TWinControl"));
    AddObjectProp<C>(ci, QStringLiteral("Panels"), [](C *c) -> TPersistent * { return c->Panels(); });
    AddProp<C>(ci, QStringLiteral("SimpleText"), TPropType::String, [](C *c) { return QVariant(c->SimpleText); },
               [](C *c, const QVariant &v) { c->SimpleText = v.toString(); c->Refresh(); });
    AddProp<C>(ci, QStringLiteral("SimplePanel"), TPropType::Boolean, [](C *c) { return QVariant(c->SimplePanel); },
               [](C *c, const QVariant &v) { c->SimplePanel = v.toBool(); c->Refresh(); });
    // SizeGrip is stored like the others: CreateWidget() turns the grip off whatever its value.
    for (const char *n : {"SizeGrip", "UseSystemFont", "AutoHint"})
        AddStoredProp(ci, QLatin1String(n), TPropType::Boolean, false);
    AddEvents(ci, {"OnDrawPanel", "OnHint", "OnCreatePanelClass"});
}

// ---- range controls

TRangeControl::TRangeControl(TComponent *owner, const TClassInfo *cls) : TWinControl(owner), FClass(cls)
{
    if (cls->Name == QLatin1String("TUpDown") || cls->Name == QLatin1String("TScrollBar")) {
        FMin = 0;
        FMax = cls->Name == QLatin1String("TScrollBar") ? 100 : 100;
    }
    // A track bar starts with the range 0 to 10; the other range classes start with 0 to 100.
    if (cls->Name == QLatin1String("TTrackBar"))
        FMax = 10;
}

// The class name decides the widget: a progress bar, a spin box for TUpDown, a horizontal scroll
// bar, or a slider for what remains, which is TTrackBar.
QWidget *TRangeControl::CreateWidget()
{
    QWidget *w = nullptr;
    const QString n = FClass->Name;
    // Shared by the spin box and the sliders. The progress bar is not connected, so it fires no
    // OnChange.
    auto changed = [this] {
        if (!Loading())
            FireEvent(QStringLiteral("OnChange"));
    };
    if (n == QLatin1String("TProgressBar")) {
        w = new QProgressBar;
    } else if (n == QLatin1String("TUpDown")) {
        auto *s = new QSpinBox;
        QObject::connect(s, &QSpinBox::valueChanged, changed);
        w = s;
    } else {
        auto *s = n == QLatin1String("TScrollBar") ? static_cast<QAbstractSlider *>(new QScrollBar(Qt::Horizontal))
                                                   : new QSlider(Qt::Horizontal);
        QObject::connect(s, &QAbstractSlider::valueChanged, changed);
        w = s;
    }
    return w;
}

// Sends range and position to the widget together. FPosition itself is not clamped, so properties
// may arrive in any order: Position 150 with Max 100 shows 100, and a later Max of 200 brings back
// 150.
void TRangeControl::Apply()
{
    QWidget *w = Widget();
    // qBound() needs its lower limit not to exceed the upper one, which can happen while Min and
    // Max are set one after the other. With Min 50 and Max still 10 the limits become 50 and 50,
    // and the position 50.
    const int pos = qBound(FMin, FPosition, std::max(FMin, FMax));
    if (auto *p = qobject_cast<QProgressBar *>(w)) {
        p->setRange(FMin, FMax);
        p->setValue(pos);
    } else if (auto *s = qobject_cast<QSpinBox *>(w)) {
        // The range goes first because the widget clamps a value to the range it has at that
        // moment. In the other order, a value of 150 would stop at an old maximum of 100.
        s->setRange(FMin, FMax);
        s->setValue(pos);
    } else if (auto *a = qobject_cast<QAbstractSlider *>(w)) {
        a->setRange(FMin, FMax);
        a->setValue(pos);
    }
}

// Reads the widget first, so a position the user has moved to is reported. FPosition is the answer
// only when no widget of a known kind exists, or when a progress bar has no value yet.
int TRangeControl::Position() const
{
    QWidget *w = FWidget;
    // A fresh or reset QProgressBar holds a value one below its minimum, for example -1 for the
    // range 0 to 100. That marks "no value" and must not be reported as a position.
    if (auto *p = qobject_cast<QProgressBar *>(w))
        return p->value() < FMin ? FPosition : p->value();
    if (auto *s = qobject_cast<QSpinBox *>(w))
        return s->value();
    if (auto *a = qobject_cast<QAbstractSlider *>(w))
        return a->value();
    return FPosition;
}

void TRangeControl::SetMin(int v)
{
    FMin = v;
    Apply();
}

void TRangeControl::SetMax(int v)
{
    FMax = v;
    Apply();
}

void TRangeControl::SetPosition(int v)
{
    FPosition = v;
    Apply();
}

// ---- TImage

TImage::TImage(TComponent *owner) : TControl(owner)
{
    FWidth = FHeight = 105;
    // Loading or drawing into the picture ends up in Refresh() through this callback.
    FPicture.OnChange = [this] { Refresh(); };
}

QWidget *TImage::CreateWidget()
{
    auto *l = new QLabel;
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

// Copies the picture and the display flags into the label. An empty picture clears it, so the old
// image does not stay visible.
void TImage::Refresh()
{
    auto *l = static_cast<QLabel *>(Widget());
    l->setAlignment(Center ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignTop);
    if (FPicture.Empty()) {
        l->clear();
        return;
    }
    // Scaling starts from the original picture each time, so repeated refreshes lose no quality. A
    // picture of 210 by 70 in a control of 105 by 105 becomes 105 by 35 with Proportional, and 105
    // by 105 without it.
    if (Stretch)
        l->setPixmap(FPicture.Pixmap().scaled(FWidth, FHeight, Proportional ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                              Qt::SmoothTransformation));
    else
        l->setPixmap(FPicture.Pixmap());
}

void TImage::RegisterClass()
{
    using C = TImage;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TImage"), QStringLiteral("TControl"));
    AddObjectProp<C>(ci, QStringLiteral("Picture"), [](C *c) -> TPersistent * { return c->Picture(); });
    // Drawing on an empty image starts a bitmap of the image's size.
    AddObjectProp<C>(ci, QStringLiteral("Canvas"), [](C *c) -> TPersistent * {
        // Reading this property can change the picture: an empty one gets a bitmap, 105 by 105 for
        // an image of default size. If the width or height is 0, the bitmap stays empty.
        TBitmap &b = c->Picture()->Bitmap();
        if (b.Empty())
            b.SetSize(c->Width(), c->Height());
        return &b.Canvas();
    }).ObjectClass = QStringLiteral("TCanvas");
    // Makes one boolean property from a pointer to a member. The inner lambdas capture it by value
    // because they outlive this function; each write repaints the image.
    auto flag = [ci](const char *name, bool C::*field) {
        AddProp<C>(ci, QLatin1String(name), TPropType::Boolean, [field](C *c) { return QVariant(c->*field); },
                   [field](C *c, const QVariant &v) { c->*field = v.toBool(); c->Refresh(); });
    };
    flag("Stretch", &C::Stretch);
    flag("Center", &C::Center);
    flag("Proportional", &C::Proportional);
    for (const char *n : {"Transparent", "IncrementalDisplay", "KeepOriginXWhenClipped", "KeepOriginYWhenClipped",
                          "AntialiasingMode", "StretchInEnabled", "StretchOutEnabled"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
    AddEvents(ci, {"OnProgress", "OnPaint", "OnPictureChanged"});
}

// ---- TSpeedButton

TSpeedButton::TSpeedButton(TComponent *owner) : TControl(owner)
{
    FWidth = FHeight = 23;
    // The icon is replaced whenever the glyph changes. The cast relies on CreateWidget() returning
    // a QToolButton.
    FGlyph.OnChange = [this] { static_cast<QToolButton *>(Widget())->setIcon(QIcon(FGlyph.Pixmap())); };
}

QWidget *TSpeedButton::CreateWidget()
{
    auto *b = new QToolButton;
    b->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // A click by the user takes the same path as a call of Click() from code, so OnClick is fired
    // in one place.
    QObject::connect(b, &QToolButton::clicked, [this] { Click(); });
    return b;
}

void TSpeedButton::CaptionChanged()
{
    static_cast<QToolButton *>(Widget())->setText(FCaption);
}

bool TSpeedButton::Down() const
{
    return FWidget && static_cast<QToolButton *>(FWidget.data())->isChecked();
}

// Qt ignores setChecked(true) on a button that is not checkable, so pressing it down makes it
// checkable first. Releasing does not take that away, which keeps a button with a GroupIndex able
// to toggle.
void TSpeedButton::SetDown(bool on)
{
    auto *b = static_cast<QToolButton *>(Widget());
    b->setCheckable(b->isCheckable() || on);
    b->setChecked(on);
}

void TSpeedButton::Click()
{
    FireEvent(QStringLiteral("OnClick"));
}

void TSpeedButton::RegisterClass()
{
    using C = TSpeedButton;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TSpeedButton"), QStringLiteral("TControl"));
    AddObjectProp<C>(ci, QStringLiteral("Glyph"), [](C *c) -> TPersistent * { return c->Glyph(); });
    AddProp<C>(ci, QStringLiteral("Down"), TPropType::Boolean, [](C *c) { return QVariant(c->Down()); },
               [](C *c, const QVariant &v) { c->SetDown(v.toBool()); });
    AddProp<C>(ci, QStringLiteral("GroupIndex"), TPropType::Integer,
               [](C *c) { return c->StoredValue(QStringLiteral("GroupIndex")).isValid() ? c->StoredValue(QStringLiteral("GroupIndex")) : QVariant(0); },
               [](C *c, const QVariant &v) {
                   // The number is only stored; its effect here is that a value other than 0 makes
                   // the button stay down when clicked. Buttons with the same number are not
                   // linked by this code.
                   c->SetStoredValue(QStringLiteral("GroupIndex"), v.toInt());
                   static_cast<QToolButton *>(c->Widget())->setCheckable(v.toInt() != 0);
               });
    for (const char *n : {"Flat", "AllowAllUp", "Layout", "Margin", "NumGlyphs", "Spacing", "Transparent",
                          "ImageIndex", "Images", "ShowCaption", "DisabledImageIndex", "HotImageIndex",
                          "PressedImageIndex", "SelectedImageIndex"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
}

// ---- TBitBtn

TBitBtn::TBitBtn(TComponent *owner) : TButton(owner)
{
    FGlyph.OnChange = [this] { static_cast<QPushButton *>(Widget())->setIcon(QIcon(FGlyph.Pixmap())); };
}

// Kind 0 and numbers beyond the table are stored but change neither caption nor result. For
// example, 2 gives the caption "Cancel", the result mrCancel and the cancel role.
void TBitBtn::SetKind(int kind)
{
    Kind = kind;
    // The kinds give the caption and the modal result of the standard buttons.
    struct TKind {
        const char *Caption;
        int Result;
        bool Default, Cancel;
    };
    // The position in this table is the kind's number, so the order must match the names listed
    // for the Kind property in RegisterClass().
    static const TKind kinds[] = {{"", 0, false, false},           {"OK", mrOk, true, false},
                                  {"Cancel", mrCancel, false, true}, {"&Help", 0, false, false},
                                  {"&Yes", mrYes, true, false},      {"&No", mrNo, false, false},
                                  {"&Close", mrClose, false, false}, {"Abort", mrAbort, false, true},
                                  {"&Retry", mrRetry, false, false}, {"&Ignore", mrIgnore, false, false},
                                  {"&All", mrAll, false, false}};
    if (kind <= 0 || kind >= int(std::size(kinds)))
        return;
    const TKind &k = kinds[kind];
    // A caption that is already set wins over the standard one.
    if (FCaption.isEmpty())
        SetCaption(QLatin1String(k.Caption));
    FModalResult = k.Result;
    if (k.Default)
        SetDefault(true);
    if (k.Cancel)
        FCancel = true;
}

void TBitBtn::RegisterClass()
{
    using C = TBitBtn;
    TClassInfo *ci = AddClass<C>(QStringLiteral("TBitBtn"), QStringLiteral("TButton"));
    AddObjectProp<C>(ci, QStringLiteral("Glyph"), [](C *c) -> TPersistent * { return c->Glyph(); });
    // The names stand for 0 to 10 in this order; a new one needs a row at the same place in the
    // table of SetKind().
    AddProp<C>(ci, QStringLiteral("Kind"), TPropType::Enum, [](C *c) { return QVariant(c->Kind); },
               [](C *c, const QVariant &v) { c->SetKind(v.toInt()); },
               {QStringLiteral("bkCustom"), QStringLiteral("bkOK"), QStringLiteral("bkCancel"),
                QStringLiteral("bkHelp"), QStringLiteral("bkYes"), QStringLiteral("bkNo"), QStringLiteral("bkClose"),
                QStringLiteral("bkAbort"), QStringLiteral("bkRetry"), QStringLiteral("bkIgnore"),
                QStringLiteral("bkAll")});
    for (const char *n : {"Layout", "Margin", "NumGlyphs", "Spacing", "Style", "GlyphShowMode"})
        AddStoredProp(ci, QLatin1String(n), TPropType::String, QString());
}

// ---- TTreeView

QWidget *TTreeView::CreateWidget()
{
    auto *t = new QTreeWidget;
    t->setHeaderHidden(true);
    // Fired when the current item changes, whether by the user or by code; unlike the page
    // control, there is no Loading() test here.
    QObject::connect(t, &QTreeWidget::currentItemChanged, [this] { FireEvent(QStringLiteral("OnChange")); });
    return t;
}

void TTreeView::RegisterClass()
{
    TClassInfo *ci = AddClass<TTreeView>(QStringLiteral("TTreeView"), QStringLiteral("TWinControl"));
    // Item data and the many display switches are kept as written.
    ci->AcceptsAnyProperty = true;
    AddEvents(ci, {"OnChange", "OnChanging", "OnExpanded", "OnExpanding", "OnCollapsed", "OnCollapsing",
                   "OnEdited", "OnEditing", "OnCustomDrawItem", "OnGetImageIndex", "OnGetSelectedIndex",
                   "OnDeletion", "OnCompare", "OnSelectionChanged", "OnAdvancedCustomDrawItem"});
}

// ---- TListView

TListView::TListView(TComponent *owner) : TWinControl(owner)
{
    // Editing the column collection updates the header through this callback.
    FColumns.OnChange = [this] { RefreshColumns(); };
}

QWidget *TListView::CreateWidget()
{
    auto *t = new QTreeWidget;
    // Without the root decoration the tree widget looks like a flat list with columns.
    t->setRootIsDecorated(false);
    QObject::connect(t, &QTreeWidget::currentItemChanged, [this] { FireEvent(QStringLiteral("OnChange")); });
    return t;
}

// Carries captions and widths from the collection to the header; the other column fields are kept
// as values.
void TListView::RefreshColumns()
{
    auto *t = static_cast<QTreeWidget *>(Widget());
    QStringList labels;
    for (int i = 0; i < FColumns.Count(); ++i)
        labels << FColumns.Items(i)->Value(QStringLiteral("Caption")).toString();
    // At least one column stays, since a tree widget without columns can't show its items.
    t->setColumnCount(std::max(1, int(labels.size())));
    t->setHeaderLabels(labels);
    for (int i = 0; i < FColumns.Count(); ++i) {
        // A width of 0 or a missing one leaves the column at the width it has.
        const int w = FColumns.Items(i)->Value(QStringLiteral("Width")).toInt();
        if (w > 0)
            t->setColumnWidth(i, w);
    }
}

void TListView::RegisterClass()
{
    using C = TListView;
    AddItemClass(QStringLiteral("TListColumn"), {{QStringLiteral("Caption"), TPropType::String},
                                                 {QStringLiteral("Width"), TPropType::Integer},
                                                 {QStringLiteral("Alignment"), TPropType::String},
                                                 {QStringLiteral("AutoSize"), TPropType::Boolean},
                                                 {QStringLiteral("MinWidth"), TPropType::Integer},
                                                 {QStringLiteral("MaxWidth"), TPropType::Integer},
                                                 {QStringLiteral("ImageIndex"), TPropType::Integer},
                                                 {QStringLiteral("Tag"), TPropType::Integer}});
    TClassInfo *ci = AddClass<C>(QStringLiteral("TListView"), QStringLiteral("TWinControl"));
    AddObjectProp<C>(ci, QStringLiteral("Columns"), [](C *c) -> TPersistent * { return c->Columns(); });
    ci->AcceptsAnyProperty = true;
    AddEvents(ci, {"OnChange", "OnChanging", "OnColumnClick", "OnCompare", "OnData", "OnEdited", "OnEditing",
                   "OnSelectItem", "OnCustomDrawItem", "OnCustomDrawSubItem", "OnDeletion", "OnInsert",
                   "OnItemChecked", "OnAdvancedCustomDrawItem"});
}

// Has to run before forms that use these classes are created, as it gives the registry the means
// to make them.
void RegisterComCtrlsClasses()
{
    TTabSheet::RegisterClass();
    TPageControl::RegisterClass();
    TStatusBar::RegisterClass();
    TImage::RegisterClass();
    TSpeedButton::RegisterClass();
    TBitBtn::RegisterClass();
    TTreeView::RegisterClass();
    TListView::RegisterClass();

    for (const char *name : {"TProgressBar", "TTrackBar", "TScrollBar", "TUpDown"}) {
        TClassInfo *ci = TClassRegistry::Instance().Add(QLatin1String(name), QStringLiteral("TWinControl"));
        // The factory keeps this pointer by value, and each control made by it stores it as its
        // class. The class info must therefore stay in place as long as such controls exist.
        const TClassInfo *cls = ci;
        ci->Create = [cls](TComponent *owner) -> TComponent * { return new TRangeControl(owner, cls); };
        using C = TRangeControl;
        // One set of accessors serves all four classes, because they are all TRangeControl
        // objects.
        AddProp<C>(ci, QStringLiteral("Min"), TPropType::Integer, [](C *c) { return QVariant(c->Min()); },
                   [](C *c, const QVariant &v) { c->SetMin(v.toInt()); });
        AddProp<C>(ci, QStringLiteral("Max"), TPropType::Integer, [](C *c) { return QVariant(c->Max()); },
                   [](C *c, const QVariant &v) { c->SetMax(v.toInt()); });
        AddProp<C>(ci, QStringLiteral("Position"), TPropType::Integer, [](C *c) { return QVariant(c->Position()); },
                   [](C *c, const QVariant &v) { c->SetPosition(v.toInt()); });
        ci->AcceptsAnyProperty = true;
        AddEvents(ci, {"OnChange", "OnScroll", "OnChanging", "OnChangingEx"});
    }
    // Controls without behaviour of their own here: the widget shows them,
    // their properties are kept as written.
    for (const char *name : {"TDateTimePicker", "TMonthCalendar", "TSplitter", "TShape", "TStringGrid",
                             "TToolBar", "TToolButton", "THotKey", "THeaderControl", "TTabControl", "THeader",
                             "TNotebook"}) {
        // To give one of these names a widget of its own, add a branch to
        // TGenericControl::CreateWidget(); otherwise it shows as a frame.
        TClassInfo *ci = TClassRegistry::Instance().Add(QLatin1String(name), QStringLiteral("TWinControl"));
        const TClassInfo *cls = ci;
        ci->Create = [cls](TComponent *owner) -> TComponent * { return new TGenericControl(owner, cls); };
        ci->AcceptsAnyProperty = true;
    }
}

} // namespace forms
