#pragma once
// Where everything of the tab control lies, computed from its values, its
// tabs and a text measurer alone (no widget): tab sizes, rows, the strip
// and card rectangles, the child area, the strip buttons, the scrolled
// strip, outlines, regions and hit tests. All geometry is computed in one
// logical frame (a strip on top, standard sequence: x along the strip, y
// from the outer edge towards the card) and mapped to the control last.
#include "controls/QvTabProps.h"

#include <QPolygon>
#include <QSize>

#include <functional>

// Measures one line of text in the drawing font, unrotated: width along
// the text, height across it.
class IQvTextMeasurer
{
public:
    virtual ~IQvTextMeasurer() = default;
    virtual QSize TextExtent(const QString &text, bool bold) = 0;
    // The absolute height of the font.
    virtual int FontHeight(bool bold) = 0;
};

struct TQvButtonPlacement
{
    TRect Close, Menu, Scroller;
    bool CloseShown = false, MenuShown = false, ScrollerShown = false;
};

class TQvTabLayout
{
public:
    TQvTabLayout(const TQvTabProps &props, TQvTabDataList &tabs, IQvTextMeasurer &measurer);

    // Inputs besides the values and tabs.
    int Width = 300, Height = 100;
    QSize ImageSize;      // size of the image list's images; empty without one
    int TabIndex = -1;
    int HotTab = -1;

    // Results and scroll state.
    int FixedDimension = 0;
    int RowCount = 1;
    int FirstShown = 0;
    bool ScrollerNeeded = false;
    bool TabsChangedFlag = true;
    TQvTabRegionCache RegionCache;

    // Asked while the current tab is validated (the change rules), and
    // told the index to take with the veto off.
    std::function<bool(int)> CanChangeTo;
    std::function<void(int)> ForceTabIndex;

    void EnsureLayout();
    void LayoutTabs();
    void UpdateScrollerNeeded();

    QString CutCaption(const QString &text) const;
    QSize MeasureText(const QString &text, bool horizontal, bool bold) const;
    QSize GetContentSize(int index) const;
    QSize GetTabSize(int a, int b) const;
    int GetTabOverlap(int depth) const;

    int GetStripDepth() const;
    TRect GetStripRect() const;
    int GetStripLength() const;
    TRect GetCardRect(int row) const;
    TRect GetChildAreaRect() const;
    int GetButtonSize() const;
    int GetCloseButtonSize() const;
    int GetMenuButtonSize() const;
    TQvButtonPlacement PlaceButtons() const;

    int GetScrollOffset() const;
    bool IsTabShown(int tab) const;
    // One step; true when the first shown tab moved.
    bool ScrollTabs(bool forward);
    void RotateRows();

    QPoint LogicalToPhysical(int x, int y) const;
    TRect LogicalToPhysical(const TRect &r) const;
    TRect GetLogicalTabRect(int index) const;
    TRect GetTabRect(int index) const;
    // Outline points in the logical frame.
    QPolygon GetTabOutline(int index) const;
    // Null when the outline has fewer than three points.
    const QRegion *GetTabRegion(int index, const TRect &rect);
    int TabAtPos(int x, int y);
    // The marker over target (control coordinates).
    TRect GetDropMarkerRect(int target) const;

    int VisibleCount() const;
    int FirstVisible() const;
    int LastVisible() const;
    int Count() const { return int(FTabs.size()); }
    bool Valid(int i) const { return i >= 0 && i < Count(); }

private:
    int TabLength(int index, int maxH, int maxW, int available) const;
    int CalcRowCount(int maxH, int maxW);
    void PlaceTabs(int maxH, int maxW);
    void JustifyRows(int available);
    int AvailableLength() const;
    int ButtonLength() const;

    const TQvTabProps &P;
    // Content sizes and the visible count, computed once per layout.
    std::vector<QSize> FContent;
    int FVisible = 0;
    TQvTabDataList &FTabs;
    IQvTextMeasurer &FMeasurer;
};
