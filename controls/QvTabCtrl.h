/*
 * Declares a tab strip widget whose state sits in three members: the tab list FTabData, the
 * settings P and the layout state L. The inline getters read P, L or a private field and compute
 * nothing, while the geometry queries may have to lay out first and are therefore not const.
 * Colour settings go through two small friend objects that refer back to the control. Callers
 * react through std::function members, and derived classes through virtual methods, several of
 * which have empty bodies here. BeginLoad must be followed by EndLoad, or the control stays in the
 * loading state.
 */
#pragma once
// The owner-drawn tab strip: TQvCustomTabControl lays out its tabs
// (TQvTabLayout), paints everything into one back buffer, handles mouse,
// keyboard, hot tracking, tab dragging and the three strip buttons. The
// collection form that also switches pages is in QvTabCollection.h.
#include "controls/QvTabLayout.h"
#include "controls/QvTimer.h"

#include <QFontMetrics>
#include <QImage>
#include <QMenu>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

// The control holds these three button classes and QShortcut through pointers alone, so a
// declaration is enough here; code that calls into them needs their full definitions.
// TQvCustomTabControl itself is declared early because the colour classes and the event signatures
// name it before its definition.
class QShortcut;
class TQvCustomTabControl;
class TQvTabScroller;
class TQvTabCloseButton;
class TQvTabMenuButton;

// Images of the tabs, all of one size.
class TQvImageList : public QObject
{
    Q_OBJECT
public:
    // FSize is set here and has no setter, so Size() gives the same answer for the life of the
    // list, even while Count() is 0. A parent, when given, deletes the list in the usual QObject
    // way.
    explicit TQvImageList(QSize size, QObject *parent = nullptr) : QObject(parent), FSize(size) {}
    QSize Size() const { return FSize; }
    int Count() const { return int(FImages.size()); }
    void Add(const QPixmap &pixmap);
    // The index is not checked. With Count() at 3 the valid values are 0 to 2, and -1 would turn
    // into the largest size_t and read far outside the vector. The result is a reference into
    // FImages, so don't keep it across a change to the list, which may move the elements; copy the
    // QPixmap instead.
    const QPixmap &Image(int index) const { return FImages[size_t(index)]; }
    // A greyed copy for disabled tabs.
    QPixmap DisabledImage(int index) const;

signals:
    void Changed();

private:
    QSize FSize;
    // Pixmaps are held by value. QPixmap shares its data implicitly, so copying one in or out is
    // cheap until a copy is modified.
    std::vector<QPixmap> FImages;
};

// The TabColors and TextColors property objects: each setter repaints.
class TQvTabColors
{
public:
    // Keeps a reference to the control and no colour of its own, so the object is usable only as
    // long as its control lives.
    explicit TQvTabColors(TQvCustomTabControl &owner) : FOwner(owner) {}
    TColor HighlightBar() const;
    TColor Shadow() const;
    TColor Unselected() const;
    void SetHighlightBar(TColor value);
    void SetShadow(TColor value);
    void SetUnselected(TColor value);

private:
    TQvCustomTabControl &FOwner;
};

// Built like TQvTabColors: the sole member is the owner, and as a friend of the control it can
// reach the protected and private members there.
class TQvTextColors
{
public:
    explicit TQvTextColors(TQvCustomTabControl &owner) : FOwner(owner) {}
    TColor DisabledHighlight() const;
    TColor DisabledShadow() const;
    TColor Selected() const;
    TColor Unselected() const;
    void SetDisabledHighlight(TColor value);
    void SetDisabledShadow(TColor value);
    void SetSelected(TColor value);
    void SetUnselected(TColor value);

private:
    TQvCustomTabControl &FOwner;
};

using TQvNotifyEvent = std::function<void(TQvCustomTabControl *)>;
using TQvTabChangingEvent = std::function<void(TQvCustomTabControl *, int newIndex, bool &allowChange)>;
using TQvTabCloseEvent = std::function<void(TQvCustomTabControl *, int tabIdx, bool &allowClose)>;
using TQvGetTextColorEvent =
    std::function<void(TQvCustomTabControl *, int tabIndex, TQvTextStyle style, TColor &color, bool &handled)>;
using TQvPaintBackgroundEvent =
    std::function<void(TQvCustomTabControl *, QPainter &canvas, const TRect &rect, bool &handled)>;
using TQvPaintIndexedEvent =
    std::function<void(TQvCustomTabControl *, QPainter &canvas, int index, const TRect &rect, bool &handled)>;
using TQvTabOrderChangeEvent = std::function<void(TQvCustomTabControl *, int oldIndex, int newIndex)>;

// IQvTextMeasurer is a private base, so the conversion to it is available to this class and its
// friends but not to outside callers. It lets text be measured through an interface that knows
// nothing of the widget.
class TQvCustomTabControl : public QWidget, private IQvTextMeasurer
{
    Q_OBJECT
    friend class TQvTabColors;
    friend class TQvTextColors;
    friend class TQvTabScroller;
    friend class TQvTabCloseButton;
    friend class TQvTabMenuButton;

public:
    explicit TQvCustomTabControl(QWidget *parent = nullptr);
    // The members are destroyed before the QWidget base, and it is the base destructor that
    // deletes remaining child widgets. A child still alive at that point must not reach back into
    // P, L or FTabData from its own destructor.
    ~TQvCustomTabControl() override;

    // Events.
    TQvNotifyEvent OnChange;
    // allowChange is passed by reference and is the handler's way to answer: it refuses the change
    // by setting it to false. Like the other events this is a std::function, which throws
    // std::bad_function_call when called empty, so test it before raising it.
    TQvTabChangingEvent OnChanging;
    TQvTabCloseEvent OnClose;
    // color and handled are both references, so a handler can replace the colour and report that
    // it did so.
    TQvGetTextColorEvent OnGetTextColor;
    TQvPaintBackgroundEvent OnPaintBackground;
    TQvPaintIndexedEvent OnPaintCardBackground; // index = row
    TQvPaintIndexedEvent OnPaintTabBackground;
    TQvNotifyEvent OnTabClick;
    TQvTabOrderChangeEvent OnTabOrderChange;
    TQvNotifyEvent OnAfterChange; // not published

    // Loading: values set between BeginLoad and EndLoad are only stored;
    // EndLoad applies the rules of a finished load (Loaded).
    void BeginLoad() { FLoading = true; }
    void EndLoad();
    bool Loading() const { return FLoading; }

    // Values (getters) ...
    const TQvTabProps &Props() const { return P; }
    // This getter and the ones below that read P return the stored setting as it is. They neither
    // lay out nor repaint, so they can be called during loading.
    TColor Color() const { return P.Color; }
    bool AlignTabs() const { return P.AlignTabs; }
    bool AllowTabDragging() const { return P.AllowTabDragging; }
    TColor BackgroundColor() const { return P.BackgroundColor; }
    bool BoldCurrentTab() const { return P.BoldCurrentTab; }
    bool EnlargeCurrentTab() const { return P.EnlargeCurrentTab; }
    bool UseColoredTabs() const { return P.UseColoredTabs; }
    int CutCornerSize() const { return P.CutCornerSize; }
    TColor FlatColor() const { return P.FlatColor; }
    int FlatColorAdjustment() const { return P.FlatColorAdjustment; }
    TQvHorizontalAlignment ImageAlignment() const { return P.ImageAlignment; }
    int ImageMargin() const { return P.ImageMargin; }
    TQvImagePosition ImagePosition() const { return P.ImagePosition; }
    TQvVerticalAlignment ImageAlignmentVertical() const { return P.ImageAlignmentVertical; }
    bool HotTrack() const { return P.HotTrack; }
    TColor HotTrackColor() const { return P.HotTrackColor; }
    TQvHotTrackColorType HotTrackColorType() const { return P.HotTrackColorType; }
    TQvTabHotTrackStyle HotTrackStyle() const { return P.HotTrackStyle; }
    // FImages is a QPointer, so this gives null once the list has been destroyed elsewhere, as
    // well as when none was set. Test the result before use.
    TQvImageList *Images() const { return FImages; }
    // The control's own context menu; the menu button pops it up instead
    // of the tab list when it has items.
    QMenu *PopupMenu() const { return FPopupMenu; }
    // Stores a guarded pointer and takes no ownership. Whoever created the menu still has to
    // delete it, after which PopupMenu() returns null.
    void SetPopupMenu(QMenu *menu) { FPopupMenu = menu; }
    int Margin() const { return P.Margin; }
    int MarginStart() const { return P.MarginStart; }
    bool MultiLine() const { return P.MultiLine; }
    bool ParentBackgroundColor() const { return P.ParentBackgroundColor; }
    int RowIndent() const { return P.RowIndent; }
    int RowOverlap() const { return P.RowOverlap; }
    bool ShowCard() const { return P.ShowCard; }
    bool ShowCardFrame() const { return P.ShowCardFrame; }
    bool ShowCloseButton() const { return P.ShowCloseButton; }
    bool ShowMenuButton() const { return P.ShowMenuButton; }
    bool ShowFocusRect() const { return P.ShowFocusRect; }
    bool ShowFullFrame() const { return P.ShowFullFrame; }
    bool ShowShadow() const { return P.ShowShadow; }
    bool ShowCaptions() const { return P.ShowCaptions; }
    bool SoftCorners() const { return P.SoftCorners; }
    int TabOverlap() const { return P.TabOverlap; }
    TOrientation TextOrientation() const { return P.TextOrientation; }
    // Returns the control's own object by non-const reference, so a colour set through it acts on
    // this control. Don't keep the reference longer than the control.
    TQvTabColors &TabColors() { return FTabColors; }
    TQvTextColors &TextColors() { return FTextColors; }
    int TabHeight() const { return P.TabHeight; }
    bool TabHints() const { return P.TabHints; }
    // The selected index lives in L, not in P; P holds just the separate TabIndexDefault. Code
    // that copies Props() therefore doesn't copy the selection.
    int TabIndex() const { return L.TabIndex; }
    int TabIndexDefault() const { return P.TabIndexDefault; }
    TQvTabOrientation TabOrientation() const { return P.TabOrientation; }
    TQvTabSequence TabSequence() const { return P.TabSequence; }
    TQvTabStyle TabStyle() const { return P.TabStyle; }
    int TabWidth() const { return P.TabWidth; }
    TQvHorizontalAlignment TextAlignment() const { return P.TextAlignment; }
    TQvVerticalAlignment TextAlignmentVertical() const { return P.TextAlignmentVertical; }
    bool Transparent() const { return P.Transparent; }
    bool UseGradients() const { return P.UseGradients; }
    bool TabStop() const { return FTabStop; }
    int FixedDimension() const { return L.FixedDimension; }
    // Read straight from L without a call to EnsureLayout. After a change that has not been laid
    // out yet this is still the previous number, so call EnsureLayout first when the current one
    // matters. The same goes for FirstShownTab.
    int RowCount() const { return L.RowCount; }
    int RegionCacheCapacity() const { return FRegionCacheCapacity; }
    int HotTab() const { return L.HotTab; }
    int FirstShownTab() const { return L.FirstShown; }
    bool TabsChangedPending() const { return L.TabsChangedFlag; }
    // There is no hint field behind this getter: it returns the widget's current tooltip, so a
    // direct setToolTip call changes the answer too.
    QString Hint() const { return toolTip(); }

    // ... and setters.
    void SetColor(TColor value);
    void SetAlignTabs(bool value);
    // Nothing is redrawn or laid out here; the new value is simply there for the next code that
    // reads it.
    void SetAllowTabDragging(bool value) { P.AllowTabDragging = value; }
    void SetBackgroundColor(TColor value);
    void SetBoldCurrentTab(bool value);
    void SetEnlargeCurrentTab(bool value);
    void SetUseColoredTabs(bool value);
    void SetCutCornerSize(int value);
    void SetFlatColor(TColor value);
    void SetFlatColorAdjustment(int value);
    void SetImageAlignment(TQvHorizontalAlignment value);
    void SetImageMargin(int value);
    void SetImagePosition(TQvImagePosition value);
    void SetImageAlignmentVertical(TQvVerticalAlignment value);
    void SetHotTrack(bool value);
    void SetHotTrackColor(TColor value);
    void SetHotTrackColorType(TQvHotTrackColorType value);
    void SetHotTrackStyle(TQvTabHotTrackStyle value);
    void SetImages(TQvImageList *value);
    void SetMargin(int value);
    void SetMarginStart(int value);
    void SetMultiLine(bool value);
    void SetParentBackgroundColor(bool value);
    // Writes into the layout state directly, with no range check, layout or repaint. The caller
    // has to keep the number consistent with the rest of L.
    void SetRowCount(int value) { L.RowCount = value; }
    void SetRowIndent(int value);
    void SetRowOverlap(int value);
    void SetShowCard(bool value);
    void SetShowCardFrame(bool value);
    void SetShowCloseButton(bool value);
    void SetShowMenuButton(bool value);
    void SetShowFocusRect(bool value);
    void SetShowFullFrame(bool value);
    void SetShowShadow(bool value);
    void SetShowCaptions(bool value);
    void SetSoftCorners(bool value);
    void SetTabOverlap(int value);
    void SetTextOrientation(TOrientation value);
    void SetTabColors(const TQvTabColorValues &value);
    void SetTabHeight(int value);
    void SetTabHints(bool value);
    void SetTabIndex(int value);
    // Stores the default and leaves the current selection in L.TabIndex as it is.
    void SetTabIndexDefault(int value) { P.TabIndexDefault = value; }
    void SetTabOrientation(TQvTabOrientation value);
    void SetRegionCacheCapacity(int value);
    void SetTabSequence(TQvTabSequence value);
    void SetTabStyle(TQvTabStyle value);
    void SetTabWidth(int value);
    void SetTextColors(const TQvTextColorValues &value);
    void SetTextAlignment(TQvHorizontalAlignment value);
    void SetTextAlignmentVertical(TQvVerticalAlignment value);
    void SetUseGradients(bool value);
    void SetTransparent(bool value);
    void SetTabStop(bool value);
    // Another direct write to L, with no layout or repaint of its own.
    void SetFixedDimension(int value) { L.FixedDimension = value; }
    // Stores the index without rules or events (the collection's delete).
    void SetTabIndexDirect(int value) { L.TabIndex = value; }
    void SetHint(const QString &hint);
    void SetTabsChanged(bool value);

    // Geometry (laid out first when needed).
    TRect GetTabRect(int index);
    int TabAtPos(int x, int y);
    TRect GetChildAreaRect();
    TRect GetStripRect();
    bool IsTabShown(int index);
    // The extent along the strip (the control's width for a strip at the
    // top or bottom, its height for one at a side) at which every visible
    // tab of a single-line strip shows without the scroll buttons.
    int FullStripExtent();
    void ScrollTabs(bool forward);
    void EnsureLayout();
    bool CanChangeTo(int index);
    // This is the size of the whole list, whether or not IsTabShown holds for each entry. Valid
    // indexes run from 0 to TabCount() - 1, so with 5 tabs the last is 4, and with none there is
    // no valid index.
    int TabCount() const { return int(FTabData.size()); }
    const TQvTabDataList &TabData() const { return FTabData; }

    // The back buffer as last painted, and a paint into it without showing.
    const QImage &BackBuffer() const { return FBuffer; }
    // stripOnly: the strip alone, as hot tracking repaints it.
    void PaintToBuffer(bool stripOnly = false);
    // Read this before DropMarkerRect, which returns the stored rectangle without saying whether a
    // marker is on display.
    bool DropMarkerShown() const { return FDropMarkerShown; }
    TRect DropMarkerRect() const { return FDropMarkerRect; }

    TQvTabScroller *Scroller() const { return FScroller; }
    TQvTabCloseButton *CloseButton() const { return FCloseButton; }
    TQvTabMenuButton *MenuButton() const { return FMenuButton; }

    // Overridable operations.
    virtual void DoChanging(int newIndex, bool &allowChange);
    // The reference parameters carry the result back, as in the matching event type: an override
    // can change color and set handled.
    virtual void DoGetTextColor(int tabIndex, TQvTextStyle style, TColor &color, bool &handled);
    virtual void TabsChanged();
    virtual void DoTabClick();
    virtual void InvalidateTabs();
    virtual void DoPaintBackground(QPainter &canvas, const TRect &rect, bool &handled);
    virtual void DoPaintCardBackground(QPainter &canvas, int row, const TRect &rect, bool &handled);
    virtual void DoPaintTabBackground(QPainter &canvas, int tabIndex, const TRect &rect, bool &handled);
    virtual void DrawDropMarker(const TRect &rect);
    // Empty here, as are CloseTab, MoveCurrentTab, HideAllTabs, ShowAllTabs and TabChanged. On a
    // plain control these calls do nothing; a derived class that manages its tabs gives them a
    // meaning by overriding them.
    virtual void CloseCurrentTab() {}
    virtual void CloseTab(int) {}
    virtual void MoveCurrentTab(int) {}
    virtual void DoChange();
    virtual void HideAllTabs() {}
    virtual void ShowAllTabs() {}
    virtual void TabChanged(int) {}
    virtual void DoTabOrderChange(int oldIndex, int newIndex);
    virtual void DoAfterChange();
    virtual bool DoClose(int tabIndex);
    // Virtual, so a derived class can add steps for the end of loading. An override should call
    // the inherited version, or the rules applied here are skipped.
    virtual void Loaded();

    // Drag of a tab inside the control (driven by the mouse; public for
    // the drag machinery and tests).
    void DragOver(QPoint pos);
    void DragLeave();
    void DragDrop(QPoint pos);
    // Reports the FDragging flag, which is separate from FPressedTab: a pressed button alone need
    // not mean that a drag is under way.
    bool Dragging() const { return FDragging; }

    // The close button's click (closes the hot or the current tab).
    void CloseButtonClick();
    void ScrollUpRight();
    void ScrollDownLeft();
    // Selects the tab with this accelerator character; false when none.
    bool DialogChar(QChar c);

protected:
    // These three are built in the order FTabData, P, L and destroyed in reverse, so the list and
    // the settings exist for the whole life of the layout. Keep this order if members are added.
    // They are protected, so derived classes can change them without passing through the setters
    // and must then see to layout and repaint themselves.
    TQvTabDataList FTabData;
    TQvTabProps P;
    TQvTabLayout L;

    // Qt allows painting on the widget itself only from within this handler. FBuffer is a QImage
    // and has no such limit, which is why PaintToBuffer can be offered as an ordinary public call.
    void paintEvent(QPaintEvent *event) override;
    // Qt sends this after the geometry has changed, so width() and height() already give the new
    // size.
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    // Without mouse tracking Qt delivers moves only while a button is held down, so following the
    // pointer over the tabs depends on tracking being switched on for the widget.
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;
    // Qt calls this before the specific handlers, and it is QWidget::event that passes events on
    // to them. What is not dealt with here must go to the base version, or overrides such as
    // keyPressEvent and paintEvent are no longer reached.
    bool event(QEvent *event) override;
    // For an added child Qt may send this while the child's constructor is still running. Treat
    // the child as a plain QObject or QWidget at that moment and don't rely on its derived class.
    void childEvent(QChildEvent *event) override;

    // Places the buttons and the child controls.
    void AlignControls();
    void RebuildShortcuts();

private:
    // Text measuring in the drawing font.
    QSize TextExtent(const QString &text, bool bold) override;
    int FontHeight(bool bold) override;

    // Painting (QvTabPaint.cpp).
    void PaintAll(bool stripOnly);
    void DrawTabs(QPainter &p);
    void DrawCard(QPainter &p, int row);
    void DrawTab(QPainter &p, int index);
    void DrawTabBackground(QPainter &p, int index, const TRect &rect);
    void DrawTabContent(QPainter &p, int index, const TRect &rect);
    TRect GetTabContentRect(const TRect &tab) const;
    void DrawCaption(QPainter &p, int index, const TRect &rect, int offset, TColor color);
    void DrawHighlightBar(QPainter &p, int index, bool current);
    // Const, as is BuildCardFrame: both put their commands into the caller's vector and leave the
    // control unchanged. Drawing is a separate step, done by ExecuteDrawCommands from that vector.
    void BuildTabOutline(std::vector<int> &cmds, int index) const;
    void BuildCardFrame(std::vector<int> &cmds, int row) const;
    void ExecuteDrawCommands(const std::vector<int> &cmds);
    void XorDropMarker(const TRect &rect);
    TRect FocusRect(int index, const TRect &caption, const TRect &image) const;
    QFont DrawingFont(bool bold) const;

    // Interaction (QvTabInput.cpp).
    void EndHotTracking();
    void HotTrackTick();
    void AutoScrollTick();
    int SearchKeyTarget(int key) const;
    void SetForcedTabIndex(int value);
    void StopHotTimerIfIdle();
    void PlaceButtons();
    void UpdateButtonColors();
    void ParentColorChanged();

    // *this is passed while the control is still under construction. That works because the
    // constructor of the colour object merely binds the reference and calls nothing on the
    // control.
    TQvTabColors FTabColors{*this};
    TQvTextColors FTextColors{*this};
    // A default QImage is null, so until something has been painted BackBuffer() returns an image
    // of size 0 by 0.
    QImage FBuffer;
    bool FForcedSelection = false;
    bool FPainted = false;
    bool FLoading = false;
    bool FTabStop = true;
    QString FSavedHint;
    TRect FLastCardRect{-100, -100, -100, -100};
    TQvTabScroller *FScroller = nullptr;
    TQvTabCloseButton *FCloseButton = nullptr;
    TQvTabMenuButton *FMenuButton = nullptr;
    QPointer<TQvImageList> FImages;
    QPointer<QMenu> FPopupMenu;
    // Handles of the connections to the image list. Keeping them allows exactly these two to be
    // disconnected when the list is replaced, without touching other connections to the same
    // object.
    QMetaObject::Connection FImagesChanged, FImagesDestroyed;
    int FRegionCacheCapacity = 1;
    // Both timers belong to the control and are deleted with its members, before the QWidget base
    // is torn down.
    std::unique_ptr<IQvTimer> FHotTimer;
    std::unique_ptr<IQvTimer> FDragScrollTimer;
    bool FStripOnlyRepaint = false;
    // -1 stands for no tab, since 0 is already the first one. FDropTarget starts the same way, so
    // test for a negative value before using either as an index.
    int FPressedTab = -1;
    QPoint FPressPos;
    bool FDragging = false;
    bool FDropMarkerShown = false;
    TRect FDropMarkerRect;
    int FDropTarget = -1;
    TRect FFocusRect;
    // FFocusRect has no meaning of its own while this is false, which is how it starts.
    bool FFocusRectValid = false;
    bool FHintInsideStrip = false;
    // The vector holds plain pointers, so clearing it deletes no shortcut. The objects must be
    // deleted separately or by their QObject parent.
    std::vector<QShortcut *> FShortcuts;
    QImage FShadowScratch;
    // Metrics of the drawing font, plain and bold; reset on a font change.
    std::unique_ptr<QFontMetrics> FMetrics[2];
    bool FInPaint = false;
};
