/*
 * Joins the properties of a tab strip, its layout object and its small buttons into one widget.
 * Setters write to P and, if the value changed, call TabsChanged when tab sizes or positions may
 * differ, or InvalidateTabs when a repaint will do. The layout L works on P and FTabData; queries
 * such as GetTabRect run EnsureLayout first, which passes on the widget size and moves the pages
 * if the child area changed. During loading, placing buttons and pages is put off until EndLoad
 * clears the flag and calls Loaded.
 */
#include "controls/QvTabCtrl.h"

#include "controls/QvGraphUtils.h"
#include "controls/QvTabButtons.h"

#include <QApplication>
#include <QChildEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QShortcut>

// ---- images ---------------------------------------------------------------

void TQvImageList::Add(const QPixmap &pixmap)
{
    // Each picture is stretched to the list's one size, without regard to its proportions, so the
    // layout can count on a single image size.
    FImages.push_back(pixmap.scaled(FSize));
    emit Changed();
}

QPixmap TQvImageList::DisabledImage(int index) const
{
    // The 32 bit format lets the loop below treat a scan line as an array of QRgb.
    QImage grey = Image(index).toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(grey.scanLine(y));
        for (int x = 0; x < grey.width(); ++x) {
            // One part of the pixel's grey is mixed with two parts of light grey 192: black
            // becomes 128 and white 213, which leaves a pale image of low contrast. The alpha
            // value is kept, so transparent areas stay transparent.
            const int g = (qGray(line[x]) + 2 * 192) / 3;
            line[x] = qRgba(g, g, g, qAlpha(line[x]));
        }
    }
    return QPixmap::fromImage(grey);
}

// ---- colour objects ---------------------------------------------------------

namespace {
// Colours do not affect tab sizes, so a repaint is enough and the layout stays as it is.
template <class T> void SetColorValue(TQvCustomTabControl &owner, T &field, TColor value)
{
    if (field == value)
        return;
    field = value;
    owner.InvalidateTabs();
}
} // namespace

// The colour objects hold no values of their own; they read and write the owner's P, so they
// always agree with SetTabColors and SetTextColors.
TColor TQvTabColors::HighlightBar() const { return FOwner.P.TabColors.HighlightBar; }
TColor TQvTabColors::Shadow() const { return FOwner.P.TabColors.Shadow; }
TColor TQvTabColors::Unselected() const { return FOwner.P.TabColors.Unselected; }
void TQvTabColors::SetHighlightBar(TColor v) { SetColorValue(FOwner, FOwner.P.TabColors.HighlightBar, v); }
void TQvTabColors::SetShadow(TColor v) { SetColorValue(FOwner, FOwner.P.TabColors.Shadow, v); }
void TQvTabColors::SetUnselected(TColor v) { SetColorValue(FOwner, FOwner.P.TabColors.Unselected, v); }
TColor TQvTextColors::DisabledHighlight() const { return FOwner.P.TextColors.DisabledHighlight; }
TColor TQvTextColors::DisabledShadow() const { return FOwner.P.TextColors.DisabledShadow; }
TColor TQvTextColors::Selected() const { return FOwner.P.TextColors.Selected; }
TColor TQvTextColors::Unselected() const { return FOwner.P.TextColors.Unselected; }
void TQvTextColors::SetDisabledHighlight(TColor v) { SetColorValue(FOwner, FOwner.P.TextColors.DisabledHighlight, v); }
void TQvTextColors::SetDisabledShadow(TColor v) { SetColorValue(FOwner, FOwner.P.TextColors.DisabledShadow, v); }
void TQvTextColors::SetSelected(TColor v) { SetColorValue(FOwner, FOwner.P.TextColors.Selected, v); }
void TQvTextColors::SetUnselected(TColor v) { SetColorValue(FOwner, FOwner.P.TextColors.Unselected, v); }

// ---- construction -------------------------------------------------------------

TQvCustomTabControl::TQvCustomTabControl(QWidget *parent)
    : QWidget(parent), L(P, FTabData, *this)
{
    resize(300, 100);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    // Without tracking, Qt sends move events only while a button is held, and hovering over a tab
    // would go unnoticed.
    setMouseTracking(true);
    setFocusPolicy(Qt::TabFocus);
    L.CanChangeTo = [this](int i) { return CanChangeTo(i); };
    L.ForceTabIndex = [this](int i) {
        // A negative index means no current tab and is stored directly, past SetTabIndex.
        if (i < 0) {
            L.TabIndex = -1;
            return;
        }
        // The former value is put back instead of false, so a forced selection inside another one
        // does not end the outer one early.
        const bool forced = FForcedSelection;
        FForcedSelection = true;
        SetTabIndex(i);
        FForcedSelection = forced;
    };
    L.Width = width();
    L.Height = height();
    SetRegionCacheCapacity(1);
    SetTabsChanged(true);
    // A control created without a parent has no colour to follow yet; it gets one through the
    // ParentChange event.
    if (parent)
        ParentColorChanged();
}

TQvCustomTabControl::~TQvCustomTabControl()
{
    if (FHotTimer)
        FHotTimer->Stop();
}

void TQvCustomTabControl::EndLoad()
{
    // The flag must fall before Loaded runs, because PlaceButtons and AlignControls return early
    // while it is set.
    FLoading = false;
    Loaded();
}

void TQvCustomTabControl::Loaded()
{
    FSavedHint = toolTip();
    SetTabsChanged(true);
    L.TabIndex = P.TabIndexDefault;
    // SetTextOrientation leaves the font alone during loading, so the check for vertical text is
    // made up for here.
    if (P.VerticalText() && !IsTrueTypeFont(font())) {
        QFont f = font();
        f.setFamily(QStringLiteral("Verdana"));
        setFont(f);
    }
    SetTabIndex(L.TabIndex);
    AlignControls();
}

// ---- measuring -------------------------------------------------------------------

QFont TQvCustomTabControl::DrawingFont(bool bold) const
{
    QFont f = font();
    if (bold)
        f.setBold(true);
    return f;
}

QSize TQvCustomTabControl::TextExtent(const QString &text, bool bold)
{
    // Two sets of metrics are kept, 0 for normal and 1 for bold text. They are built on first use
    // and dropped in changeEvent when the font changes.
    auto &fm = FMetrics[bold ? 1 : 0];
    if (!fm)
        fm = std::make_unique<QFontMetrics>(DrawingFont(bold));
    return QSize(fm->horizontalAdvance(text), fm->height());
}

int TQvCustomTabControl::FontHeight(bool bold)
{
    // This is the font's size in pixels, not the line height that TextExtent returns.
    return QFontInfo(DrawingFont(bold)).pixelSize();
}

// ---- setters -----------------------------------------------------------------------

namespace {
// Stores a changed value; true when it changed.
template <class T> bool Store(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}
} // namespace

void TQvCustomTabControl::SetTabsChanged(bool value)
{
    // Only marks the layout as out of date and asks for a repaint; nothing is computed here.
    // Clearing the flag does not repaint.
    L.TabsChangedFlag = value;
    if (value)
        InvalidateTabs();
}

void TQvCustomTabControl::InvalidateTabs()
{
    FStripOnlyRepaint = false;
    update();
}

// The new colour reaches direct child tab controls only. They take it as their background and keep
// their own Color, so it does not travel further down.
void TQvCustomTabControl::SetColor(TColor value)
{
    if (!Store(P.Color, value))
        return;
    InvalidateTabs();
    // Child tab controls that follow their parent's colour.
    for (QObject *child : children())
        if (auto *tabs = qobject_cast<TQvCustomTabControl *>(child))
            tabs->ParentColorChanged();
}

void TQvCustomTabControl::ParentColorChanged()
{
    if (!P.ParentBackgroundColor || !parentWidget())
        return;
    TColor c;
    // A parent tab control hands on its Color; any other parent gives the palette colour of its
    // background role.
    if (auto *tabs = qobject_cast<TQvCustomTabControl *>(parentWidget()))
        c = tabs->Color();
    else {
        const QColor q = parentWidget()->palette().color(parentWidget()->backgroundRole());
        c = RGB(q.red(), q.green(), q.blue());
    }
    // Following the parent keeps ParentBackgroundColor on.
    if (Store(P.BackgroundColor, c))
        InvalidateTabs();
}

void TQvCustomTabControl::SetAlignTabs(bool value)
{
    // Store comes first so that the value is kept even for a single line strip, where it causes no
    // new layout.
    if (Store(P.AlignTabs, value) && P.MultiLine)
        TabsChanged();
}

void TQvCustomTabControl::SetBackgroundColor(TColor value)
{
    // Setting the colour already in use returns here and leaves the following of the parent
    // switched on.
    if (!Store(P.BackgroundColor, value))
        return;
    // A colour chosen explicitly ends the following, or the next change of the parent would
    // overwrite it.
    P.ParentBackgroundColor = false;
    InvalidateTabs();
}

void TQvCustomTabControl::SetBoldCurrentTab(bool value)
{
    if (Store(P.BoldCurrentTab, value))
        TabsChanged();
}

void TQvCustomTabControl::SetEnlargeCurrentTab(bool value)
{
    if (Store(P.EnlargeCurrentTab, value))
        TabsChanged();
}

void TQvCustomTabControl::SetUseColoredTabs(bool value)
{
    if (Store(P.UseColoredTabs, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetCutCornerSize(int value)
{
    // The range test comes first, so a negative size is never stored.
    if (value < 0 || !Store(P.CutCornerSize, value))
        return;
    // The other styles do not need a new layout; the size is kept for when one of these two is
    // chosen.
    if (P.TabStyle == tsDoubleSlant || P.TabStyle == tsCutCorner)
        TabsChanged();
}

void TQvCustomTabControl::UpdateButtonColors()
{
    // The frame colour lies 64 above the adjustment: 0 lightens by 64, -64 gives the flat colour
    // unchanged and -100 darkens by 36. The buttons are created on demand, so each may still be
    // null.
    const TColor frame = AdjustColor(P.FlatColor, P.FlatColorAdjustment + 64);
    if (FScroller)
        FScroller->SetFrameColor(frame);
    if (FCloseButton)
        FCloseButton->SetFrameColor(frame);
    if (FMenuButton)
        FMenuButton->SetFrameColor(frame);
}

void TQvCustomTabControl::SetFlatColor(TColor value)
{
    if (!Store(P.FlatColor, value))
        return;
    UpdateButtonColors();
    InvalidateTabs();
}

void TQvCustomTabControl::SetFlatColorAdjustment(int value)
{
    if (!Store(P.FlatColorAdjustment, value))
        return;
    UpdateButtonColors();
    InvalidateTabs();
}

void TQvCustomTabControl::SetImageAlignment(TQvHorizontalAlignment value)
{
    if (Store(P.ImageAlignment, value))
        TabsChanged();
}

void TQvCustomTabControl::SetImageMargin(int value)
{
    if (value >= 0 && Store(P.ImageMargin, value))
        TabsChanged();
}

void TQvCustomTabControl::SetImagePosition(TQvImagePosition value)
{
    if (Store(P.ImagePosition, value))
        TabsChanged();
}

void TQvCustomTabControl::SetImageAlignmentVertical(TQvVerticalAlignment value)
{
    if (Store(P.ImageAlignmentVertical, value))
        TabsChanged();
}

void TQvCustomTabControl::StopHotTimerIfIdle()
{
    // Hot tracking and tab hints share the tracking, so it ends only when both are off.
    if (!P.HotTrack && !P.TabHints)
        EndHotTracking();
}

void TQvCustomTabControl::SetHotTrack(bool value)
{
    if (Store(P.HotTrack, value) && !value)
        StopHotTimerIfIdle();
}

void TQvCustomTabControl::SetHotTrackColor(TColor value)
{
    if (Store(P.HotTrackColor, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetHotTrackColorType(TQvHotTrackColorType value)
{
    if (Store(P.HotTrackColorType, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetHotTrackStyle(TQvTabHotTrackStyle value)
{
    if (Store(P.HotTrackStyle, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetImages(TQvImageList *value)
{
    if (FImages == value)
        return;
    // The old list's connections must go first. Otherwise its changes would still repaint this
    // control, and its destruction would clear the pointer to the new list.
    disconnect(FImagesChanged);
    disconnect(FImagesDestroyed);
    FImages = value;
    if (value) {
        FImagesChanged = connect(value, &TQvImageList::Changed, this, [this] { InvalidateTabs(); });
        // The list is not owned and may be destroyed first. Then the pointer is cleared and the
        // image size reset, so the layout stops reserving room for images.
        FImagesDestroyed = connect(value, &QObject::destroyed, this, [this] {
            FImages = nullptr;
            L.ImageSize = QSize();
            TabsChanged();
        });
    }
    L.ImageSize = value ? value->Size() : QSize();
    TabsChanged();
}

void TQvCustomTabControl::SetMargin(int value)
{
    if (value >= 0 && Store(P.Margin, value))
        TabsChanged();
}

void TQvCustomTabControl::SetMarginStart(int value)
{
    // Unlike Margin, negative values are accepted here.
    if (Store(P.MarginStart, value))
        TabsChanged();
}

void TQvCustomTabControl::SetMultiLine(bool value)
{
    if (Store(P.MultiLine, value))
        TabsChanged();
}

void TQvCustomTabControl::SetParentBackgroundColor(bool value)
{
    if (!Store(P.ParentBackgroundColor, value))
        return;
    // Switching on takes the parent's colour at once; switching off keeps the last one.
    if (value)
        ParentColorChanged();
}

void TQvCustomTabControl::SetRowIndent(int value)
{
    if (value >= 0 && Store(P.RowIndent, value))
        TabsChanged();
}

void TQvCustomTabControl::SetRowOverlap(int value)
{
    if (value >= 0 && Store(P.RowOverlap, value))
        TabsChanged();
}

void TQvCustomTabControl::SetShowCard(bool value)
{
    if (!Store(P.ShowCard, value))
        return;
    TabsChanged();
    // Whether a page may show depends on ShowCard, so the page switch is run again for the current
    // tab.
    TabChanged(L.TabIndex);
}

void TQvCustomTabControl::SetShowCardFrame(bool value)
{
    if (Store(P.ShowCardFrame, value))
        TabsChanged();
}

void TQvCustomTabControl::SetShowCloseButton(bool value)
{
    // The button is made on the first request and later only shown or hidden. This stands before
    // the Store test, so a call with true creates a missing button even if the property was
    // already true.
    if (!FCloseButton && value) {
        FCloseButton = new TQvTabCloseButton(this);
        FCloseButton->OnClose = [this] { CloseButtonClick(); };
        UpdateButtonColors();
    }
    if (!Store(P.ShowCloseButton, value))
        return;
    if (FCloseButton)
        FCloseButton->setVisible(value);
    TabsChanged();
    InvalidateTabs();
}

void TQvCustomTabControl::SetShowMenuButton(bool value)
{
    // Created on demand like the close button, but it needs no callback since it works on its
    // owner directly.
    if (!FMenuButton && value) {
        FMenuButton = new TQvTabMenuButton(this);
        UpdateButtonColors();
    }
    if (!Store(P.ShowMenuButton, value))
        return;
    if (FMenuButton)
        FMenuButton->setVisible(value);
    TabsChanged();
    InvalidateTabs();
}

void TQvCustomTabControl::SetShowFocusRect(bool value)
{
    if (Store(P.ShowFocusRect, value))
        update();
}

void TQvCustomTabControl::SetShowFullFrame(bool value)
{
    if (!Store(P.ShowFullFrame, value))
        return;
    // A shadow requires the full frame, so both go together. P is written directly because the
    // TabsChanged below already covers it.
    if (!value)
        P.ShowShadow = false;
    TabsChanged();
}

void TQvCustomTabControl::SetShowShadow(bool value)
{
    if (!Store(P.ShowShadow, value))
        return;
    // The other side of the same rule: asking for a shadow on a control without a full frame
    // switches both on.
    if (value)
        P.ShowFullFrame = true;
    TabsChanged();
    InvalidateTabs();
}

void TQvCustomTabControl::SetShowCaptions(bool value)
{
    if (!Store(P.ShowCaptions, value))
        return;
    TabsChanged();
    TabChanged(L.TabIndex);
}

void TQvCustomTabControl::SetSoftCorners(bool value)
{
    if (Store(P.SoftCorners, value))
        TabsChanged();
}

void TQvCustomTabControl::SetTabOverlap(int value)
{
    if (Store(P.TabOverlap, value))
        TabsChanged();
}

void TQvCustomTabControl::SetTextOrientation(TOrientation value)
{
    if (!Store(P.TextOrientation, value))
        return;
    // While loading, the font may still change, so the check is left to Loaded.
    if (!FLoading && !IsTrueTypeFont(font())) {
        // Rotated text needs an outline font.
        QFont f = font();
        f.setFamily(QStringLiteral("Verdana"));
        setFont(f);
    }
    TabsChanged();
}

void TQvCustomTabControl::SetTabColors(const TQvTabColorValues &value)
{
    if (Store(P.TabColors, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetTextColors(const TQvTextColorValues &value)
{
    if (Store(P.TextColors, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetTabHeight(int value)
{
    if (value >= 0 && Store(P.TabHeight, value))
        TabsChanged();
}

void TQvCustomTabControl::SetTabHints(bool value)
{
    if (Store(P.TabHints, value) && !value)
        StopHotTimerIfIdle();
}

void TQvCustomTabControl::SetTabOrientation(TQvTabOrientation value)
{
    // During loading the value is only stored; Loaded marks the layout as changed for all
    // properties together.
    if (Store(P.TabOrientation, value) && !FLoading)
        TabsChanged();
}

void TQvCustomTabControl::SetRegionCacheCapacity(int value)
{
    // -1 is always passed on, and a positive capacity only when it differs from the current one. 0
    // and values below -1 are ignored.
    if (value == -1 || (value > 0 && value != FRegionCacheCapacity)) {
        FRegionCacheCapacity = value;
        L.RegionCache.SetCapacity(value);
    }
}

void TQvCustomTabControl::SetTabSequence(TQvTabSequence value)
{
    if (Store(P.TabSequence, value))
        TabsChanged();
}

void TQvCustomTabControl::SetTabStyle(TQvTabStyle value)
{
    if (Store(P.TabStyle, value))
        TabsChanged();
}

void TQvCustomTabControl::SetTabWidth(int value)
{
    if (value >= 0 && Store(P.TabWidth, value))
        TabsChanged();
}

void TQvCustomTabControl::SetTextAlignment(TQvHorizontalAlignment value)
{
    if (Store(P.TextAlignment, value))
        TabsChanged();
}

void TQvCustomTabControl::SetTextAlignmentVertical(TQvVerticalAlignment value)
{
    if (Store(P.TextAlignmentVertical, value))
        TabsChanged();
}

void TQvCustomTabControl::SetUseGradients(bool value)
{
    if (Store(P.UseGradients, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetTransparent(bool value)
{
    if (Store(P.Transparent, value))
        InvalidateTabs();
}

void TQvCustomTabControl::SetTabStop(bool value)
{
    FTabStop = value;
    // Focus comes from the Tab key only; under both policies a mouse click does not give focus.
    setFocusPolicy(value ? Qt::TabFocus : Qt::NoFocus);
}

void TQvCustomTabControl::SetHint(const QString &hint)
{
    setToolTip(hint);
    // The hint is kept a second time beside the tool tip, as Loaded does with the tool tip it
    // finds.
    FSavedHint = hint;
}

// ---- events ---------------------------------------------------------------------------

void TQvCustomTabControl::DoChanging(int newIndex, bool &allowChange)
{
    if (OnChanging)
        OnChanging(this, newIndex, allowChange);
}

void TQvCustomTabControl::DoGetTextColor(int tabIndex, TQvTextStyle style, TColor &color, bool &handled)
{
    // The handler may change the colour and set handled through the references; without a handler
    // both stay as the caller set them.
    if (OnGetTextColor)
        OnGetTextColor(this, tabIndex, style, color, handled);
}

// The collection control overrides this to refill FTabData and then calls it, so the tab list is
// current at this point. The layout waits for EnsureLayout, while the shortcuts are rebuilt right
// away.
void TQvCustomTabControl::TabsChanged()
{
    SetTabsChanged(true);
    RebuildShortcuts();
}

void TQvCustomTabControl::DoTabClick()
{
    if (OnTabClick)
        OnTabClick(this);
}

void TQvCustomTabControl::DoPaintBackground(QPainter &canvas, const TRect &rect, bool &handled)
{
    if (OnPaintBackground)
        OnPaintBackground(this, canvas, rect, handled);
}

void TQvCustomTabControl::DoPaintCardBackground(QPainter &canvas, int row, const TRect &rect, bool &handled)
{
    if (OnPaintCardBackground)
        OnPaintCardBackground(this, canvas, row, rect, handled);
}

void TQvCustomTabControl::DoPaintTabBackground(QPainter &canvas, int tabIndex, const TRect &rect, bool &handled)
{
    if (OnPaintTabBackground)
        OnPaintTabBackground(this, canvas, tabIndex, rect, handled);
}

void TQvCustomTabControl::DoChange()
{
    if (OnChange)
        OnChange(this);
}

void TQvCustomTabControl::DoTabOrderChange(int oldIndex, int newIndex)
{
    if (OnTabOrderChange)
        OnTabOrderChange(this, oldIndex, newIndex);
}

void TQvCustomTabControl::DoAfterChange()
{
    if (OnAfterChange)
        OnAfterChange(this);
}

bool TQvCustomTabControl::DoClose(int tabIndex)
{
    // Refusal is the default: without an OnClose handler, or if the handler leaves allow
    // untouched, the result is false.
    bool allow = false;
    if (OnClose)
        OnClose(this, tabIndex, allow);
    return allow;
}

// ---- geometry ---------------------------------------------------------------------------

void TQvCustomTabControl::EnsureLayout()
{
    L.Width = width();
    L.Height = height();
    L.EnsureLayout();
    // AlignControls records the rectangle it used, so a second call with the same child area does
    // not move the pages again.
    if (GetChildAreaRect() != FLastCardRect)
        AlignControls();
}

TRect TQvCustomTabControl::GetTabRect(int index)
{
    EnsureLayout();
    // An index that L does not accept gives a default rectangle instead of reaching into the tab
    // list.
    return L.Valid(index) ? L.GetTabRect(index) : TRect();
}

int TQvCustomTabControl::TabAtPos(int x, int y)
{
    EnsureLayout();
    return L.TabAtPos(x, y);
}

TRect TQvCustomTabControl::GetChildAreaRect()
{
    // This reads L as it stands and must not call EnsureLayout, which calls this method itself and
    // would recurse without end.
    return L.GetChildAreaRect();
}

TRect TQvCustomTabControl::GetStripRect()
{
    return L.GetStripRect();
}

bool TQvCustomTabControl::IsTabShown(int index)
{
    EnsureLayout();
    return L.IsTabShown(index);
}

int TQvCustomTabControl::FullStripExtent()
{
    EnsureLayout();
    const bool horizontal = P.HorizontalStrip();
    const int extent = horizontal ? width() : height();
    // The tab at the far end of the strip is the last visible one, or the first visible one in
    // reverse sequence. With no visible tab the result is 0.
    const int edge = P.Reverse() ? L.FirstVisible() : L.LastVisible();
    if (edge < 0)
        return 0;
    // The scroller shows while the strip's button length (the strip less
    // its margins) is short of the edge tab's end.
    const int stripOverhead = extent - L.GetStripLength();
    const int margins = P.TabStyle == tsButton ? 0 : 2 * P.Margin;
    // With a 300 pixel control, a strip length of 280, a margin of 4 and the edge tab ending at
    // 250, this gives 250 + 8 + 20 = 278. Button style tabs leave out the 8.
    return FTabData[size_t(edge)].Rect.Right + margins + stripOverhead;
}

void TQvCustomTabControl::ScrollTabs(bool forward)
{
    EnsureLayout();
    // Nothing is repainted unless the strip really moved. The scroller is included because its
    // arrows may have become enabled or disabled.
    if (L.ScrollTabs(forward)) {
        InvalidateTabs();
        if (FScroller)
            FScroller->update();
    }
}

void TQvCustomTabControl::PlaceButtons()
{
    if (FLoading)
        return;
    const TQvButtonPlacement b = L.PlaceButtons();
    if (FCloseButton && P.ShowCloseButton) {
        FCloseButton->setGeometry(b.Close.ToQRect());
        // The property says the button is wanted, but the placement may still hide it.
        FCloseButton->setVisible(b.CloseShown);
    }
    if (FMenuButton && P.ShowMenuButton) {
        FMenuButton->setGeometry(b.Menu.ToQRect());
        FMenuButton->setVisible(b.MenuShown);
    }
    // The scroller is created the first time the placement asks for it and is kept from then on.
    if (b.ScrollerShown && !FScroller) {
        FScroller = new TQvTabScroller(this);
        FScroller->OnUpRightClick = [this] { ScrollUpRight(); };
        FScroller->OnDownLeftClick = [this] { ScrollDownLeft(); };
        UpdateButtonColors();
    }
    if (FScroller) {
        FScroller->SetOrientation(P.HorizontalStrip() ? orHorizontal : orVertical);
        if (b.ScrollerShown) {
            FScroller->setGeometry(b.Scroller.ToQRect());
            FScroller->show();
        } else {
            // An unneeded scroller is parked outside the top left corner instead of being hidden:
            // at 25 by 13 it goes to (-26, -14), one pixel clear of the edge.
            FScroller->move(-(FScroller->width() + 1), -(FScroller->height() + 1));
        }
    }
}

void TQvCustomTabControl::AlignControls()
{
    PlaceButtons();
    const TRect area = GetChildAreaRect();
    // Recorded before the loading test, so EnsureLayout compares with the latest area even while
    // the pages wait.
    FLastCardRect = area;
    if (FLoading)
        return;
    // Pages fill the child area; the strip buttons are placed above.
    for (QObject *child : children()) {
        // Children may also be objects other than widgets, or windows of their own such as menus;
        // these and the strip buttons are passed over.
        auto *w = qobject_cast<QWidget *>(child);
        if (!w || w == FScroller || w == FCloseButton || w == FMenuButton || w->isWindow())
            continue;
        // Only widgets marked by SetControl fill the area; other children keep the place they were
        // given.
        if (w->property("qvPage").toBool())
            w->setGeometry(area.ToQRect());
    }
}

void TQvCustomTabControl::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    L.Width = width();
    L.Height = height();
    // The order matters: the layout is marked as changed, computed for the new size and only then
    // used for placing. The last call is needed because EnsureLayout skips the alignment, buttons
    // included, if the child area stayed the same.
    TabsChanged();
    EnsureLayout();
    AlignControls();
}

void TQvCustomTabControl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    switch (event->type()) {
    case QEvent::FontChange:
        // The metrics belong to the old font and must go before any tab is measured again.
        FMetrics[0].reset();
        FMetrics[1].reset();
        TabsChanged();
        break;
    case QEvent::ParentChange:
        // The new parent may have another colour; this does nothing unless the control follows its
        // parent.
        ParentColorChanged();
        break;
    case QEvent::EnabledChange:
        // The enabled state changes only the look, so the layout is kept.
        update();
        break;
    default:
        break;
    }
}

void TQvCustomTabControl::childEvent(QChildEvent *event)
{
    QWidget::childEvent(event);
}
