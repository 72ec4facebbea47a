/*
 * Works out where tabs, cards and buttons lie, and which tab is at a point; it paints nothing.
 * Tabs are placed in strip coordinates, x along the strip and y growing towards the card, and
 * LogicalToPhysical turns these into widget pixels for each side and for the reversed order. After
 * a change flagged in TabsChangedFlag, EnsureLayout must run first: it measures and places the
 * tabs, then settles the scroller, the row order, FirstShown and TabIndex. The other queries read
 * FixedDimension, RowCount and the tab rectangles it leaves behind.
 */
#include "controls/QvTabLayout.h"

#include <QStringList>

#include <algorithm>
#include <climits>
#include <cstdlib>

TQvTabLayout::TQvTabLayout(const TQvTabProps &props, TQvTabDataList &tabs, IQvTextMeasurer &measurer)
    : P(props), FTabs(tabs), FMeasurer(measurer)
{
}

// Hidden tabs keep their index but take no room, so this count, not Count(), is what rows and
// button widths are based on.
int TQvTabLayout::VisibleCount() const
{
    return int(std::count_if(FTabs.begin(), FTabs.end(), [](const TQvTabData &t) { return t.Visible; }));
}

// Returns -1 when every tab is hidden, which callers have to handle before using it as an index.
int TQvTabLayout::FirstVisible() const
{
    for (int i = 0; i < Count(); ++i)
        if (FTabs[i].Visible)
            return i;
    return -1;
}

int TQvTabLayout::LastVisible() const
{
    for (int i = Count() - 1; i >= 0; --i)
        if (FTabs[i].Visible)
            return i;
    return -1;
}

// Bounds the measured width of long captions. The dots come on top of the 32 characters, so a
// caption of 33 ends up as 36.
QString TQvTabLayout::CutCaption(const QString &text) const
{
    return text.size() > 32 ? text.left(32) + QStringLiteral(" ...") : text;
}

// Measures a caption of one or more lines separated by "\r\n". For vertical text the lines stand
// side by side, so width and height swap roles: lines of 40x12 and 25x12 give 40x24 horizontally
// and 24x40 vertically.
QSize TQvTabLayout::MeasureText(const QString &text, bool horizontal, bool bold) const
{
    int w = 0, h = 0;
    for (QString line : text.split(QStringLiteral("\r\n"))) {
        // The first accelerator mark: "&x" shows x, "&&" one "&", a last
        // "&" stays.
        const qsizetype amp = line.indexOf(u'&');
        if (amp >= 0 && amp < line.size() - 1)
            line.remove(amp, 1);
        QSize e = FMeasurer.TextExtent(line, bold);
        // An invalid extent has negative sides and would shrink the sum, so it counts as zero.
        if (!e.isValid())
            e = QSize(0, 0);
        if (horizontal) {
            w = std::max(w, e.width());
            h += e.height();
        } else {
            w += e.height();
            h = std::max(h, e.width());
        }
    }
    return QSize(w, h);
}

// Gives the room for caption and image, without the style's own padding, which GetTabSize adds. A
// hidden tab needs none.
QSize TQvTabLayout::GetContentSize(int index) const
{
    const TQvTabData &tab = FTabs[index];
    if (!tab.Visible)
        return QSize(0, 0);
    // With BoldCurrentTab every tab is measured bold, so its size does not change when it becomes
    // current.
    const bool bold = P.BoldCurrentTab;
    const bool horizontalText = !P.VerticalText();
    QSize text(0, 0);
    if (P.ShowCaptions && !tab.Caption.isEmpty())
        text = MeasureText(CutCaption(tab.Caption), horizontalText, bold);
    QSize image(0, 0);
    if (!ImageSize.isEmpty() && tab.ImageIndex != -1)
        image = ImageSize;
    const int m = P.ImageMargin;
    int w, h;
    switch (P.ImagePosition) {
    case ipLeft:
    case ipRight:
        // The margin is added on both sides even without an image. A 16x16 image beside a 40x13
        // text with a margin of 4 gives 64x16.
        w = image.width() + text.width() + 2 * m;
        h = std::max(image.height(), text.height());
        break;
    case ipTop:
    case ipBottom:
        w = std::max(image.width(), text.width());
        h = image.height() + text.height() + 2 * m;
        break;
    case ipBack:
        w = std::max(image.width(), text.width());
        h = std::max(image.height(), text.height());
        break;
    // In the remaining position the image takes no room; only the text counts.
    default:
        w = text.width();
        h = text.height();
        break;
    }
    const QSize aaa = FMeasurer.TextExtent(QStringLiteral("AAA"), bold);
    const int fh = std::abs(FMeasurer.FontHeight(bold));
    const QSize minimum = horizontalText ? QSize(aaa.width(), fh) : QSize(fh, aaa.width());
    // The minimum applies only to automatic sizes. It keeps a tab without caption and image wide
    // enough to be hit.
    if (P.TabWidth == 0)
        w = std::max(w, minimum.width());
    if (P.TabHeight == 0)
        h = std::max(h, minimum.height());
    return QSize(w, h);
}

// Adds the style's padding to a content of width a and height b. On a vertical strip the two
// change places in the formulas for slanted tabs, as the slant then runs along y.
QSize TQvTabLayout::GetTabSize(int a, int b) const
{
    const int C = P.CutCornerSize, O = P.TabOverlap, TH = P.TabHeight;
    const bool hs = P.HorizontalStrip(), vt = P.VerticalText();
    switch (P.TabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
        // The slant is as long as the tab is deep, so the depth goes into the length. Halving and
        // doubling drops an odd pixel: with a 40, b 13 and TH 0, 2 * (19 / 2) is 18, and the size
        // is 64x19.
        return hs ? QSize(2 * ((b + 6) / 2) + a + 2 + TH / 2 + 4, b + 6)
                  : QSize(a + 6, 2 * ((a + 6) / 2) + b + 2 + TH / 2 + 4);
    case tsDoubleSlant:
        return hs ? QSize(2 * ((O + C) / 2) + a + 2 + C - O + 4, b + 6)
                  : QSize(a + 6, 2 * ((O + C) / 2) + b + 2 + C - O + 4);
    case tsCutCorner:
        if (!vt)
            return hs ? QSize(a + 8 + 2 * C, b + 7) : QSize(a + 7 + C, b + 10);
        return hs ? QSize(a + 10, b + 7 + C) : QSize(a + 7, b + 8 + 2 * C);
    default:
        // The wider padding goes along the text and the narrower one across it: a 40x13 content
        // gives 56x19, or 46x29 with vertical text.
        return vt ? QSize(a + 6, b + 16) : QSize(a + 16, b + 6);
    }
}

// Says how far neighbours overlap along the strip. The next tab starts len - overlap + 1 further
// on, so with an overlap of 1 it starts exactly at the previous Right. CalcRowCount and PlaceTabs
// must both use this value, or the counted rows will not fit the placed ones.
int TQvTabLayout::GetTabOverlap(int depth) const
{
    switch (P.TabStyle) {
    case tsSingleSlant:
    case tsBackSlant:
        return depth / 2;
    case tsDoubleSlant:
        return (P.TabOverlap + P.CutCornerSize) / 2;
    case tsModern:
    case tsModernRounded:
    case tsButton:
        return 1;
    default:
        return P.TabOverlap;
    }
}

int TQvTabLayout::ButtonLength() const
{
    return GetStripLength() - (P.TabStyle == tsButton ? 0 : 2 * P.Margin);
}

// Returns a tab's length along the strip, never below 0. It reads FContent and FVisible, so
// LayoutTabs has to fill them first.
int TQvTabLayout::TabLength(int index, int maxH, int maxW, int available) const
{
    QSize c = FContent[size_t(index)];
    // The size across the strip is replaced by the largest of all tabs, because slanted styles
    // derive their length from the depth and all tabs share one depth.
    if (P.HorizontalStrip())
        c.setHeight(maxH);
    else
        c.setWidth(maxW);
    const QSize s = GetTabSize(c.width(), c.height());
    int w = s.width(), h = s.height();
    if (P.TabWidth > 0)
        w = P.TabWidth;
    else if (P.ShowCloseButton && P.HotTrack)
        w += 8; // room for the close button on the hot tab
    if (P.TabHeight > 0)
        h = P.TabHeight;
    if (P.TabOrientation == toBottom)
        ++h;
    int length = P.HorizontalStrip() ? w : h;
    if (P.TabStyle == tsButton) {
        const int n = FVisible;
        if (n > 0) {
            const int extent = P.HorizontalStrip() ? Width : Height;
            // Buttons share the widget's length evenly and ignore TabWidth and caption: an extent
            // of 301 without margins gives four buttons of 75. PlaceTabs later hands out pixels
            // lost in the division.
            length = (extent - P.MarginStart - 2 * P.Margin - 1) / n;
            if (!ImageSize.isEmpty())
                length = std::max(length, (P.HorizontalStrip() ? ImageSize.width() : ImageSize.height()) +
                                              2 * P.ImageMargin);
        }
    }
    // Keeps 4 pixels back for the current tab, which GetLogicalTabRect widens by 2 on each side.
    const int limit = available - (P.EnlargeCurrentTab && P.TabStyle != tsButton ? 4 : 0);
    return std::max(std::min(length, limit), 0);
}

// Measures all visible tabs and places them. The order is fixed: content sizes give
// FixedDimension, that gives the overlap for the row count, and the row count gives the strip
// depth PlaceTabs starts from.
void TQvTabLayout::LayoutTabs()
{
    int maxW = 0, maxH = 0, tw = 0, th = 0;
    // One entry per tab, hidden ones included, so FContent can be read with the tab's own index.
    FContent.assign(FTabs.size(), QSize(0, 0));
    FVisible = VisibleCount();
    for (int i = 0; i < Count(); ++i) {
        if (!FTabs[i].Visible)
            continue;
        const QSize c = GetContentSize(i);
        FContent[size_t(i)] = c;
        maxW = std::max(maxW, c.width());
        maxH = std::max(maxH, c.height());
        const QSize s = GetTabSize(c.width(), c.height());
        tw = std::max(tw, s.width());
        th = std::max(th, s.height());
    }
    if (P.TabWidth > 0)
        tw = P.TabWidth;
    if (P.TabHeight > 0)
        th = P.TabHeight;
    if (P.TabOrientation == toBottom)
        ++th;
    // The deepest tab sets the depth for all: the height on a top or bottom strip, the width on a
    // side strip.
    FixedDimension = P.HorizontalStrip() ? th : tw;
    RowCount = CalcRowCount(maxH, maxW);
    PlaceTabs(maxH, maxW);
    // Rows are stretched only when the length along the strip is automatic; a fixed size set by
    // the user stays.
    if (P.MultiLine && P.AlignTabs && (P.HorizontalStrip() ? P.TabWidth == 0 : P.TabHeight == 0))
        JustifyRows(AvailableLength());
}

// Finds the row count by trial. Each further row takes RowIndent off every row's length, so the
// count cannot be had from one pass. With a length of 100, no margins or indent, an overlap of 1
// and three tabs of 40, one row fails at 80 + 40 and the second trial returns 2.
int TQvTabLayout::CalcRowCount(int maxH, int maxW)
{
    const int n = FVisible;
    if (!P.MultiLine || n == 0)
        return 1;
    const int p0 = P.Margin + P.MarginStart;
    const int ov = GetTabOverlap(FixedDimension);
    for (int rows = 1;; ++rows) {
        const int L = ButtonLength() - (rows - 1) * P.RowIndent;
        int row = 0, p = p0, k = 0;
        bool empty = true, grow = false;
        for (int i = 0; i < Count() && !grow; ++i) {
            if (!FTabs[i].Visible)
                continue;
            const bool last = ++k == n;
            const int len = TabLength(i, maxH, maxW, L);
            for (;;) {
                if (p + len < L) {
                    p += len - ov + 1;
                    empty = false;
                    break;
                }
                if (row < rows - 1) {
                    ++row;
                    if (empty) { // alone in its row, which is then full
                        // Marks the row as full. Half of INT_MAX is beyond any real strip length
                        // and still leaves room to add a tab length without overflow.
                        p = INT_MAX / 2;
                        empty = false;
                        break;
                    }
                    p = p0;
                    empty = true;
                    continue;
                }
                if (!empty || !last) {
                    grow = true;
                    break;
                }
                empty = false; // the last tab alone in the last row
                break;
            }
        }
        // Never more rows than visible tabs: each tab can have its own.
        if (!grow || rows >= n)
            return row + 1;
    }
}

// The length tabs may use. Several rows lose only their indents; a single row loses its buttons
// instead. With 300, a menu button of 13 and no close button, 300 - 15 - 28 leaves 257. A
// hot-tracked close button sits on its tab and takes nothing here.
int TQvTabLayout::AvailableLength() const
{
    int L = ButtonLength();
    if (P.MultiLine)
        return L - (RowCount - 1) * P.RowIndent;
    if (P.ShowCloseButton && !P.HotTrack)
        L -= GetCloseButtonSize() + 2;
    if (P.ShowMenuButton)
        L -= GetMenuButtonSize() + 2;
    return L - (2 * GetButtonSize() + 2); // the scroller is always reserved
}

// Assigns each visible tab its row and its rectangle in strip coordinates. Row 0 lies next to the
// card and later rows move away from it: with a depth of 61, tabs 20 deep and a row overlap of 2
// they start at y 41, 23 and 5.
void TQvTabLayout::PlaceTabs(int maxH, int maxW)
{
    const int D = GetStripDepth();
    const int FD = FixedDimension;
    int y0 = D - FD;
    const int L = AvailableLength();
    const int ov = GetTabOverlap(FD);
    const bool reverse = P.Reverse();
    // In reversed order the tabs grow from the end towards negative x, and the tests and steps
    // below are mirrored to match.
    const int p0 = reverse ? -P.Margin : P.Margin + P.MarginStart;
    const int E = GetStripLength() - P.MarginStart - 2 * P.Margin - (P.TabOrientation == toRight ? 0 : 1);
    const bool stretch = !P.MultiLine && P.TabStyle == tsButton;
    int p = p0, row = 0;
    bool empty = true;
    auto nextRow = [&] {
        ++row;
        y0 += P.RowOverlap - FD;
        p = p0;
        empty = true;
    };
    for (int i = 0; i < Count(); ++i) {
        TQvTabData &tab = FTabs[i];
        if (!tab.Visible)
            continue;
        int len = TabLength(i, maxH, maxW, L);
        bool alone = false;
        if (P.MultiLine) {
            for (;;) {
                const bool full = reverse ? -L >= p - len : p + len >= L;
                if (!full)
                    break;
                // An empty row takes a tab of any length. Without this, a tab longer than the
                // strip would open new rows for ever.
                if (empty) {
                    alone = true;
                    break;
                }
                nextRow();
            }
        }
        if (stretch) {
            if (!reverse) {
                // A button that ends up to 7 pixels short of the end is widened to reach it. With
                // E at 300, one of 42 starting at 252 ends at 294 and becomes 48 long.
                const int end = p + len;
                if (end <= E && E - end <= 7)
                    len = E - p;
            } else {
                const int start = p - len;
                if (start >= -E && start + E <= 7)
                    len = p + E;
            }
        }
        tab.Row = row;
        if (!reverse) {
            tab.Rect = TRect(p, y0, p + len, y0 + FD);
            p += len - ov + 1;
        } else {
            tab.Rect = TRect(p - len, y0, p, y0 + FD);
            // The mirror of the step above: p goes down by len - ov + 1.
            p += ov - len - 1;
        }
        empty = false;
        if (alone)
            nextRow();
    }
    if (reverse) {
        // Moves the negative positions of the reversed order to positive ones, so that
        // UpdateScrollerNeeded can compare a tab's Right with a length. The shift cancels out on
        // screen, since the scroll offset contains the first tab's own Right.
        const int shift = P.MultiLine ? Width : std::abs(p);
        for (TQvTabData &tab : FTabs)
            if (tab.Visible)
                tab.Rect = tab.Rect.Offset(shift, 0);
    }
}

// Shares the spare length of each row among its tabs, the first ones taking the remainder. With 10
// spare pixels and three tabs they grow by 4, 3 and 3, and start 0, 4 and 7 further on. The
// overlaps stay as they were, and a row with nothing to spare is left alone.
void TQvTabLayout::JustifyRows(int available)
{
    const int enlarge = P.EnlargeCurrentTab && P.TabStyle != tsButton ? 4 : 0;
    int i = 0;
    while (i < Count()) {
        if (!FTabs[i].Visible) {
            ++i;
            continue;
        }
        // One row: consecutive visible tabs with the same row index.
        const int row = FTabs[i].Row;
        // The tab at i is visible and in this row, so the list is never empty and the division by
        // n below is sound.
        std::vector<int> members;
        int j = i;
        for (; j < Count(); ++j) {
            if (!FTabs[j].Visible)
                continue;
            if (FTabs[j].Row != row)
                break;
            members.push_back(j);
        }
        int lo = INT_MAX, hi = INT_MIN;
        for (int m : members) {
            lo = std::min(lo, FTabs[m].Rect.Left);
            hi = std::max(hi, FTabs[m].Rect.Right);
        }
        const int n = int(members.size());
        const int free = available - (hi - lo) - enlarge;
        if (free > 0) {
            int before = 0;
            for (int k = 0; k < n; ++k) {
                const int grow = free / n + (k < free % n ? 1 : 0);
                TRect &r = FTabs[members[k]].Rect;
                if (!P.Reverse()) {
                    r.Left += before;
                    r.Right += before + grow;
                } else {
                    // In reversed order the first tab is anchored at its right edge, so the growth
                    // goes to the left.
                    r.Right -= before;
                    r.Left -= before + grow;
                }
                before += grow;
            }
        }
        // Continues at the first tab of the next row; hidden tabs in between were passed already.
        i = j;
    }
}

// The depth of all rows together. Without a card the strip fills the widget; otherwise only the
// first row counts in full and each further one adds what its overlap leaves. A margin of 4, tabs
// 20 deep, an overlap of 2 and three rows give 5 + 20 + 36 = 61.
int TQvTabLayout::GetStripDepth() const
{
    if (!P.ShowCard)
        return P.HorizontalStrip() ? Height : Width;
    const int extra = P.TabStyle == tsButton ? 0 : P.Margin / 2 + 3;
    return extra + FixedDimension + (FixedDimension - P.RowOverlap) * (RowCount - 1);
}

// Right and Bottom on the widget's far sides are the last pixel's coordinates, hence the - 1. A
// top strip with a shadow ends 2 pixels earlier, in line with the card frame that BuildCardFrame
// draws inside the shadow.
TRect TQvTabLayout::GetStripRect() const
{
    const int W1 = Width - 1, H1 = Height - 1, D = GetStripDepth();
    switch (P.TabOrientation) {
    case toTop:
        return TRect(0, 0, W1 - (P.ShowShadow && !P.Reverse() ? 2 : 0), D);
    case toLeft:
        return TRect(0, 0, D, H1);
    case toBottom:
        return TRect(0, H1 - D, W1, H1);
    default:
        return TRect(W1 - D, 0, W1, H1);
    }
}

int TQvTabLayout::GetStripLength() const
{
    const TRect r = GetStripRect();
    return P.HorizontalStrip() ? r.Width() : r.Height();
}

// The card belonging to one row; row 0 is the front one. Each further card is shifted away by the
// visible part of a row: with 18 pixels per row on a top strip, card 1 starts 18 higher and ends
// 18 higher than card 0. The indents move it sideways without changing its length.
TRect TQvTabLayout::GetCardRect(int row) const
{
    const int W1 = Width - 1, H1 = Height - 1;
    if (Count() == 0 && P.ShowCard)
        return TRect(0, 0, W1, H1);
    const int d = FixedDimension - P.RowOverlap;
    const int b = GetStripDepth() - row * d, e = row * d;
    const int i1 = row * P.RowIndent, i2 = (RowCount - row - 1) * P.RowIndent;
    const bool rev = P.Reverse();
    TRect r;
    switch (P.TabOrientation) {
    case toTop:
        r = rev ? TRect(i2, b, W1 - i1, H1 - e) : TRect(i1, b, W1 - i2, H1 - e);
        // With no card wanted, the other three sides go 3 pixels past the widget, so that only the
        // edge facing the tabs can show.
        if (!P.ShowCard)
            r = TRect(-3, r.Top, W1 + 3, H1 + 3);
        break;
    case toLeft:
        r = rev ? TRect(b, i1, W1 - e, H1 - i2) : TRect(b, i2, W1 - e, H1 - i1);
        if (!P.ShowCard)
            r = TRect(r.Left, -3, W1 + 3, H1 + 3);
        break;
    case toBottom:
        r = rev ? TRect(i2, e, W1 - i1, H1 - b) : TRect(i1, e, W1 - i2, H1 - b);
        if (!P.ShowCard)
            r = TRect(-3, -3, W1 + 3, r.Bottom);
        break;
    default:
        r = rev ? TRect(e, i2, W1 - b, H1 - i1) : TRect(e, i1, W1 - b, H1 - i2);
        if (!P.ShowCard)
            r = TRect(-3, -3, r.Right, H1 + 3);
        break;
    }
    // A widget smaller than its strip would turn the rectangle inside out; an empty one is
    // returned instead.
    if (r.Right < r.Left || r.Bottom < r.Top)
        return TRect();
    return r;
}

// The part of the card left for child widgets. It must follow what BuildCardFrame draws, or a
// child would cover the frame or leave a gap beside it.
TRect TQvTabLayout::GetChildAreaRect() const
{
    // Without a card this is a one-pixel rectangle outside the widget, so children placed in it
    // are out of sight.
    if (!P.ShowCard)
        return TRect(-2, -2, -1, -1);
    TRect r = GetCardRect(0);
    if (P.ShowCardFrame && P.ShowFullFrame) {
        ++r.Left;
        ++r.Top;
        if (P.TabOrientation == toTop && !P.Reverse() && P.ShowShadow) {
            // The frame is drawn 2 pixels in from the card's right and bottom to make room for the
            // shadow, and the children's edge moves with it.
            r.Right -= 2;
            r.Bottom -= 2;
        }
    } else if (P.ShowCardFrame) {
        if (P.TabOrientation == toTop)
            ++r.Top;
        ++r.Right;
        ++r.Bottom;
    } else {
        // With no frame at all, the children also get the pixel outside the card where the single
        // frame line would run on a left, bottom or right strip.
        if (!P.ShowFullFrame) {
            if (P.TabOrientation == toLeft)
                --r.Left;
            else if (P.TabOrientation == toBottom)
                ++r.Bottom;
            else if (P.TabOrientation == toRight)
                ++r.Right;
        }
        ++r.Right;
        ++r.Bottom;
    }
    return r;
}

// A square size from the text height, held within the tab depth where that depth is automatic, and
// never above 13. A text height of 13 gives 17, and tabs 12 deep bring that down to 10.
// FixedDimension must be set before this is called.
int TQvTabLayout::GetButtonSize() const
{
    int s = FMeasurer.TextExtent(QStringLiteral("A"), false).height() + 4 + (P.VerticalText() ? 2 : 0);
    const int FD = FixedDimension;
    const bool smaller = P.HorizontalStrip() ? (P.VerticalText() || P.TabHeight == 0)
                                             : (!P.VerticalText() || P.TabWidth == 0);
    s = smaller ? std::min(s, FD - 2) : std::max(s, FD - 2);
    return std::min(s, 13);
}

// With hot tracking the size depends on HotTab, so buttons have to be placed anew whenever the hot
// tab changes.
int TQvTabLayout::GetCloseButtonSize() const
{
    if (!P.ShowCloseButton || Count() == 0)
        return 0;
    if (P.HotTrack && !Valid(HotTab))
        return 0; // the close button belongs to the hot tab
    return GetButtonSize();
}

int TQvTabLayout::GetMenuButtonSize() const
{
    return P.ShowMenuButton && Count() > 0 ? GetButtonSize() : 0;
}

// Places close button, menu button and scroller one after another, starting from the strip's far
// end, or from its near end in reversed order. A button that is not shown gives its room to the
// next.
TQvButtonPlacement TQvTabLayout::PlaceButtons() const
{
    TQvButtonPlacement out;
    const TRect R = GetStripRect();
    // The scroller is two buttons sharing one border line, hence 2 * 13 - 1 = 25 for a size of 13.
    const int s = GetButtonSize(), n = 2 * s - 1, sp = 2, M = P.Margin;
    const int cs = GetCloseButtonSize(), ms = GetMenuButtonSize();
    // Only a close button with a fixed place pushes the others along; a hot-tracked one does not.
    const int cb = P.ShowCloseButton && !P.HotTrack ? cs + 4 : 0;
    const int mb = P.ShowMenuButton ? ms + 4 : 0;
    const int sh = P.ShowShadow ? 1 : 0;
    QPoint close, menu, scroller;
    const bool rev = P.Reverse();
    switch (P.TabOrientation) {
    case toTop:
        if (!rev) {
            close = QPoint(R.Right + 2 - 2 * sh - s - M - 1, R.Bottom - s - sp);
            // With R.Right 297, size 13, a margin of 2, no shadow and both buttons shown, the
            // scroller spans 237 to 262, the menu 266 to 279 and the close button 283 to 296, each
            // 4 apart.
            menu = QPoint(R.Right + 1 - 2 * sh - s - sp - cb, R.Bottom - s - sp);
            scroller = QPoint(R.Right + 1 - 2 * sh - n - sp - cb - mb, R.Bottom - s - sp);
        } else {
            close = QPoint(R.Left + M, R.Bottom - s - sp);
            menu = QPoint(R.Left + sp + cb, R.Bottom - s - sp);
            scroller = QPoint(R.Left + sp + cb + mb, R.Bottom - s - sp);
        }
        break;
    case toLeft:
        if (!rev) {
            close = QPoint(R.Right - s - sp, R.Top + M);
            menu = QPoint(R.Right - s - sp, R.Top + sp + cb);
            scroller = QPoint(R.Right - s - sp, R.Top + sp + cb + mb);
        } else {
            close = QPoint(R.Right - s - sp, R.Bottom - s - M + 1);
            menu = QPoint(R.Right - s - sp, R.Bottom - s - sp + 1 - cb);
            scroller = QPoint(R.Right - s - sp, R.Bottom - n - sp + 1 - cb - mb);
        }
        break;
    case toBottom:
        if (!rev) {
            close = QPoint(R.Right - s - M + 1, R.Top + sp);
            menu = QPoint(R.Right - s - sp + 1 - cb, R.Top + sp);
            scroller = QPoint(R.Right - n - sp + 1 - cb - mb, R.Top + sp);
        } else {
            close = QPoint(R.Left + M, R.Top + sp);
            menu = QPoint(R.Left + sp + cb, R.Top + sp);
            scroller = QPoint(R.Left + sp + cb + mb, R.Top + sp);
        }
        break;
    default:
        if (!rev) {
            close = QPoint(R.Left + sp, R.Bottom - s - M + 1);
            menu = QPoint(R.Left + sp, R.Bottom - s - sp + 1 - cb);
            scroller = QPoint(R.Left + sp, R.Bottom - n - sp + 1 - cb - mb);
        } else {
            close = QPoint(R.Left + sp, R.Top + M);
            menu = QPoint(R.Left + sp, R.Top + sp + cb);
            scroller = QPoint(R.Left + sp, R.Top + sp + cb + mb);
        }
        break;
    }
    if (P.ShowCloseButton && P.HotTrack && Valid(HotTab) && P.HorizontalStrip()) {
        // On the hot tab, near its end.
        const TRect T = GetTabRect(HotTab);
        const bool current = HotTab == TabIndex;
        // Distance from the tab's right edge, larger for styles whose end slants, so the button
        // stays on the tab's face. With T.Right 120, size 13 and k 4 it runs from 103 to 116. Side
        // strips keep the close button at the strip's end.
        int k = 4;
        if (P.TabStyle == tsSingleSlant)
            k = P.TabOrientation == toTop ? (current ? 24 : 22) : (current ? 25 : 23);
        else if (P.TabStyle == tsDoubleSlant)
            k = current ? 11 : 10;
        const int top = P.TabOrientation == toTop ? close.y() + M / 2 + (current ? 0 : 1)
                                                  : close.y() + 1 + (current ? 1 : 0) - M / 2;
        close = QPoint(T.Right - s - k, top);
    }
    out.Close = TRect(close.x(), close.y(), close.x() + cs, close.y() + cs);
    out.Menu = TRect(menu.x(), menu.y(), menu.x() + ms, menu.y() + ms);
    out.CloseShown = cs > 0;
    out.MenuShown = ms > 0;
    const int sw = P.HorizontalStrip() ? n : s, shh = P.HorizontalStrip() ? s : n;
    out.ScrollerShown = ScrollerNeeded;
    if (ScrollerNeeded)
        out.Scroller = TRect(scroller.x(), scroller.y(), scroller.x() + sw, scroller.y() + shh);
    else
        out.Scroller = TRect(-(sw + 1), -(shh + 1), -1, -1);
    return out;
}

// Must run after LayoutTabs, as it compares the furthest tab's Right with the room beside the
// fixed buttons. In reversed order the first visible tab lies furthest out. A tab that ends
// exactly at the limit still fits; several rows never scroll.
void TQvTabLayout::UpdateScrollerNeeded()
{
    ScrollerNeeded = false;
    if (P.MultiLine || Count() == 0)
        return;
    const int cb = P.ShowCloseButton && !P.HotTrack ? GetCloseButtonSize() + 2 : 0;
    const int mb = P.ShowMenuButton ? GetMenuButtonSize() + 2 : 0;
    const int Lv = ButtonLength() - cb - mb;
    const int edge = P.Reverse() ? FirstVisible() : LastVisible();
    if (edge >= 0)
        ScrollerNeeded = Lv < FTabs[edge].Rect.Right;
}

// The strip position that maps to the strip's start, chosen so that the first shown tab appears
// just after the margins. With its Left at 150 and g 2 the offset is 148, and the tab is drawn at
// 2. The extra 2 leaves room for the enlarged current tab.
int TQvTabLayout::GetScrollOffset() const
{
    if (!Valid(FirstShown))
        return 0;
    const int g = (P.EnlargeCurrentTab && P.TabStyle != tsButton ? 2 : 0) + P.Margin + P.MarginStart;
    const TRect &F = FTabs[FirstShown].Rect;
    return P.Reverse() ? g + F.Right : F.Left - g;
}

// True only if the whole tab fits beside the buttons; a tab cut off at the end counts as not
// shown. With an offset of 148 and a room of 200, a tab ending at 346 is shown and one ending at
// 350 is not. The answer depends on the present FirstShown.
bool TQvTabLayout::IsTabShown(int tab) const
{
    if (!Valid(tab) || !FTabs[tab].Visible)
        return false;
    if (!ScrollerNeeded)
        return true;
    const int Ls = ButtonLength() - 2 * GetButtonSize() - (P.ShowCloseButton ? GetCloseButtonSize() + 2 : 0) -
                   (P.ShowMenuButton ? GetMenuButtonSize() + 2 : 0);
    const int o = GetScrollOffset();
    const TRect &r = FTabs[tab].Rect;
    return P.Reverse() ? o >= r.Right && o - r.Left <= Ls : r.Left >= o && r.Right - o <= Ls;
}

// Moves FirstShown by one visible tab and returns whether it moved. Forward stops once the last
// visible tab is fully in view, so the strip does not scroll on into empty space.
bool TQvTabLayout::ScrollTabs(bool forward)
{
    if (forward) {
        if (FirstShown < Count() - 1 && !IsTabShown(LastVisible())) {
            for (int i = FirstShown + 1; i < Count(); ++i)
                if (FTabs[i].Visible) {
                    FirstShown = i;
                    return true;
                }
        }
    } else if (FirstShown > 0 && !IsTabShown(FirstVisible())) {
        for (int i = FirstShown - 1; i >= 0; --i)
            if (FTabs[i].Visible) {
                FirstShown = i;
                return true;
            }
    }
    return false;
}

// Brings the current tab's row to row 0, next to the card, by turning all rows in a circle. With
// three rows and the current tab in row 1 the shift is 2, so rows 0, 1 and 2 become 2, 0 and 1.
// Left and Right stay as they are.
void TQvTabLayout::RotateRows()
{
    if (!P.MultiLine || !Valid(TabIndex))
        return;
    int rmax = 0;
    for (const TQvTabData &t : FTabs)
        if (t.Visible)
            rmax = std::max(rmax, t.Row);
    if (rmax == 0)
        return;
    // The vertical extents are noted before any tab is changed; otherwise a row could take over
    // values that were already moved. One tab per row is enough, as all tabs in a row share Top
    // and Bottom.
    std::vector<std::pair<int, int>> extent(rmax + 1, {0, 0});
    std::vector<bool> seen(rmax + 1, false);
    for (const TQvTabData &t : FTabs)
        if (t.Visible && !seen[t.Row]) {
            seen[t.Row] = true;
            extent[t.Row] = {t.Rect.Top, t.Rect.Bottom};
        }
    const int shift = (rmax - FTabs[TabIndex].Row + 1) % (rmax + 1);
    for (TQvTabData &t : FTabs)
        if (t.Visible) {
            t.Row = (t.Row + shift) % (rmax + 1);
            t.Rect.Top = extent[t.Row].first;
            t.Rect.Bottom = extent[t.Row].second;
        }
    // Cached regions are looked up by rectangle, and another tab may now have the rectangle an old
    // region was stored under.
    RegionCache.Clear();
}

// The one place where side, reversed order and scroll position enter the coordinates. A bottom
// strip mirrors y, so the card side comes out on top. A left strip runs upwards: with R.Bottom 199
// and no offset, x 10 lands at y 189.
QPoint TQvTabLayout::LogicalToPhysical(int x, int y) const
{
    const TRect R = GetStripRect();
    const int o = GetScrollOffset();
    const bool rev = P.Reverse();
    switch (P.TabOrientation) {
    case toTop:
        return rev ? QPoint(x + R.Right - o, y + R.Top) : QPoint(x + R.Left - o, y + R.Top);
    case toLeft:
        return rev ? QPoint(y + R.Left, o + R.Top - x) : QPoint(y + R.Left, R.Bottom + o - x);
    case toBottom:
        return rev ? QPoint(x + R.Right - o, R.Bottom - y) : QPoint(x + R.Left - o, R.Bottom - y);
    default:
        return rev ? QPoint(R.Right - y, R.Bottom + x - o) : QPoint(R.Right - y, x + R.Top - o);
    }
}

// Mirrored axes can swap the corners, so the result is put back in order.
TRect TQvTabLayout::LogicalToPhysical(const TRect &r) const
{
    const QPoint a = LogicalToPhysical(r.Left, r.Top), b = LogicalToPhysical(r.Right, r.Bottom);
    return TRect(a.x(), a.y(), b.x(), b.y()).Normalized();
}

// The rectangle as drawn, still in strip coordinates: it adds the row's indent and the enlargement
// of the current tab. Bottom does not move, so the larger tab still meets the card, and the stored
// rectangle stays free of both.
TRect TQvTabLayout::GetLogicalTabRect(int index) const
{
    const TQvTabData &t = FTabs[index];
    TRect r = t.Rect;
    if (t.Row > 0)
        r = r.Offset((P.Reverse() ? -1 : 1) * P.RowIndent * t.Row, 0);
    if (P.EnlargeCurrentTab && index == TabIndex && P.TabStyle != tsButton) {
        r.Left -= 2;
        r.Right += 2;
        r.Top -= 2;
    }
    return r;
}

TRect TQvTabLayout::GetTabRect(int index) const
{
    return LogicalToPhysical(GetLogicalTabRect(index));
}

// The tab's outline as an open line from its base at the left, over the top, to its base at the
// right. BuildCardFrame takes the first and last points as the ends of the card's opening, so
// every style has to keep this order, and the counts must match ExpectedOutlinePoints.
QPolygon TQvTabLayout::GetTabOutline(int index) const
{
    const TRect r = GetLogicalTabRect(index);
    const int L = r.Left, T = r.Top, Rr = r.Right, B = r.Bottom, h = B - T, C = P.CutCornerSize;
    const bool soft = P.SoftCorners;
    QPolygon pts;
    switch (P.TabStyle) {
    // The slant goes as far along as the tab is deep, so it runs at 45 degrees: for a tab 60 long
    // and 20 deep from (40, 0) to (60, 20). The soft form splits that upper corner into two
    // points.
    case tsSingleSlant:
        if (soft)
            pts << QPoint(L, B) << QPoint(L, T + 2) << QPoint(L + 2, T) << QPoint(Rr - h - 4, T)
                << QPoint(Rr - h + 2, T + 2) << QPoint(Rr, B);
        else
            pts << QPoint(L, B) << QPoint(L, T + 2) << QPoint(L + 2, T) << QPoint(Rr - h, T) << QPoint(Rr, B);
        break;
    case tsDoubleSlant:
        if (soft)
            pts << QPoint(L, B) << QPoint(L + C - 2, T + 2) << QPoint(L + C + 4, T) << QPoint(Rr - C - 4, T)
                << QPoint(Rr - C + 2, T + 2) << QPoint(Rr, B);
        else
            pts << QPoint(L, B) << QPoint(L + C, T) << QPoint(Rr - C, T) << QPoint(Rr, B);
        break;
    case tsCutCorner:
        pts << QPoint(L, B) << QPoint(L, T) << QPoint(Rr - C, T) << QPoint(Rr, T + C) << QPoint(Rr, B);
        break;
    case tsBackSlant:
        if (soft)
            pts << QPoint(L, B) << QPoint(L + h - 2, T + 2) << QPoint(L + h + 4, T) << QPoint(Rr - 2, T)
                << QPoint(Rr, T + 2) << QPoint(Rr, B);
        else
            pts << QPoint(L, B) << QPoint(L + h, T) << QPoint(Rr - 2, T) << QPoint(Rr, T + 2) << QPoint(Rr, B);
        break;
    case tsSmooth:
        pts << QPoint(L, B) << QPoint(L, T + 5) << QPoint(L + 2, T + 2) << QPoint(L + 4, T + 1) << QPoint(L + 5, T)
            << QPoint(Rr - 5, T) << QPoint(Rr - 4, T + 1) << QPoint(Rr - 2, T + 2) << QPoint(Rr, T + 5)
            << QPoint(Rr, B);
        break;
    case tsModernRounded:
        // Only the current tab of this style has rounded shoulders; it falls through to the six
        // points below.
        if (index != TabIndex) {
            pts << QPoint(L, B) << QPoint(L, T) << QPoint(Rr, T) << QPoint(Rr, B);
            break;
        }
        [[fallthrough]];
    case tsRoundCorners:
        pts << QPoint(L, B) << QPoint(L, T + 2) << QPoint(L + 2, T) << QPoint(Rr - 2, T) << QPoint(Rr, T + 2)
            << QPoint(Rr, B);
        break;
    default: // tsModern, tsButton
        pts << QPoint(L, B) << QPoint(L, T) << QPoint(Rr, T) << QPoint(Rr, B);
        break;
    }
    return pts;
}

// The tab's shape in widget pixels, built on first use and found by rectangle afterwards. The
// pointer belongs to the cache, so do not keep it across a Clear.
const QRegion *TQvTabLayout::GetTabRegion(int index, const TRect &rect)
{
    if (const QRegion *cached = RegionCache.Find(rect))
        return cached;
    const QPolygon outline = GetTabOutline(index);
    if (outline.size() < 3)
        return nullptr;
    QPolygon mapped;
    for (const QPoint &p : outline)
        mapped << LogicalToPhysical(p.x(), p.y());
    // QRegion closes the open outline itself by joining the last point to the first, along the
    // base.
    RegionCache.Add(rect, QRegion(mapped, Qt::OddEvenFill));
    return RegionCache.Find(rect);
}

// Returns the tab at a widget position, or -1. The cheap rectangle test comes first; the region
// then rules out the corners that a slant or cut leaves free.
int TQvTabLayout::TabAtPos(int x, int y)
{
    if (Count() == 0 || VisibleCount() == 0)
        return -1;
    auto hit = [&](int i) {
        if (!IsTabShown(i))
            return false;
        const TRect r = GetTabRect(i);
        if (!r.Contains(x, y))
            return false;
        const QRegion *region = GetTabRegion(i, r);
        return region && region->contains(QPoint(x, y));
    };
    // The current tab is asked first, since it can overlap its neighbours and has to win there.
    if (Valid(TabIndex) && hit(TabIndex))
        return TabIndex;
    const int start = Valid(FirstShown) ? FirstShown : 0;
    int i = start;
    // Goes once round all tabs from the first shown one; an empty list returned earlier, so the
    // modulo never divides by zero.
    do {
        if (i != TabIndex && hit(i))
            return i;
        i = (i + 1) % Count();
    } while (i != start);
    return -1;
}

// Redoes the layout if something changed, then repairs the state that depends on it. Each step
// needs the one before: rectangles, then the scroller, then FirstShown, then TabIndex.
void TQvTabLayout::EnsureLayout()
{
    if (!TabsChangedFlag)
        return;
    // Cleared first, so that a callback further down which ends up here again returns at once
    // instead of starting over.
    TabsChangedFlag = false;
    LayoutTabs();
    RegionCache.Clear();
    UpdateScrollerNeeded();
    // A new layout puts the rows back in index order: the current tab's
    // row goes next to the card again.
    if (!ScrollerNeeded)
        RotateRows();
    if (ScrollerNeeded) {
        const int old = std::clamp(FirstShown, 0, std::max(Count() - 1, 0));
        int f = old;
        while (f < Count()) {
            // FirstShown is set before the test because IsTabShown measures from it. The search
            // keeps the old position if it can, then tries later tabs and after that earlier ones.
            FirstShown = f;
            if (IsTabShown(f))
                break;
            ++f;
        }
        if (f >= Count()) {
            f = old - 1;
            while (f >= 0) {
                FirstShown = f;
                if (IsTabShown(f))
                    break;
                --f;
            }
            if (f < 0)
                FirstShown = std::max(FirstVisible(), 0);
        }
    } else {
        FirstShown = std::max(FirstVisible(), 0);
    }
    // If the current tab can no longer be selected, the nearest one at or after it is taken, then
    // the nearest before it, and -1 if there is none. With tabs 3 and 4 of five disabled, an index
    // of 3 becomes 2.
    if (VisibleCount() > 0 && TabIndex >= 0) {
        auto may = [&](int i) {
            if (CanChangeTo)
                return CanChangeTo(i);
            return Valid(i) && FTabs[i].Visible && FTabs[i].Enabled;
        };
        int found = -1;
        for (int i = TabIndex; i < Count() && found < 0; ++i)
            if (may(i))
                found = i;
        // TabIndex may lie past the end after tabs were removed: with 3 tabs and an index of 5 the
        // search begins at 2.
        for (int i = std::min(TabIndex, Count()) - 1; i >= 0 && found < 0; --i)
            if (may(i))
                found = i;
        if (found != TabIndex) {
            if (ForceTabIndex)
                ForceTabIndex(found);
            else
                TabIndex = found;
        }
    }
}

// The place of the drop marker for a target tab, 15 pixels long along the strip and centred on the
// edge where the dragged tab would go in.
TRect TQvTabLayout::GetDropMarkerRect(int target) const
{
    if (!Valid(target))
        return TRect();
    TRect T = GetTabRect(target);
    const int FD = FixedDimension;
    // A tab dragged to a lower index goes in at the target's start, one dragged to a higher index
    // at its end; reversed order swaps the sides.
    const bool before = P.Reverse() ? target > TabIndex : target < TabIndex;
    const TQvTabStyle st = P.TabStyle;
    int a0, a1; // span along the strip
    int da = 0, dx = 0, dy = 0; // offset along the strip; extra pair offsets
    switch (P.TabOrientation) {
    case toTop:
        T.Top -= st == tsButton && before ? 2 : 3;
        if (before) {
            a0 = T.Left - 7;
            a1 = T.Left + 8;
            // Moves the marker from the base corner towards the middle of the slant. For a target
            // at Left 100 with tabs 20 deep, a square tab gives 93 to 108 and tsDoubleSlant 98 to
            // 113.
            da = st == tsDoubleSlant ? FD / 4 : st == tsBackSlant ? FD / 2 - 1 : st == tsSmooth ? -2 : 0;
        } else {
            a0 = T.Right - 8;
            a1 = T.Right + 7;
            da = st == tsSingleSlant ? 2 - FD / 2 : st == tsDoubleSlant ? -(FD / 4) + 1 : st == tsSmooth ? 3 : 1;
            if (st == tsButton)
                T.Top += 1;
        }
        return TRect(a0 + da, T.Top, a1 + da, T.Bottom);
    case toBottom:
        T.Top += P.ShowCard ? 2 : 1;
        T.Bottom += 4;
        // Along the strip the offsets equal those of the top strip; only the shift across it
        // differs. Keep the two in step.
        if (before) {
            a0 = T.Left - 7;
            a1 = T.Left + 8;
            if (st == tsDoubleSlant)
                da = FD / 4;
            else if (st == tsBackSlant)
                da = FD / 2 - 1;
            else if (st == tsSmooth) {
                da = -2;
                dy = -1;
            } else if (st == tsButton)
                dy = -1;
        } else {
            a0 = T.Right - 8;
            a1 = T.Right + 7;
            if (st == tsSingleSlant)
                da = 2 - FD / 2;
            else if (st == tsDoubleSlant)
                da = -(FD / 4) + 1;
            else if (st == tsSmooth) {
                da = 3;
                dy = -1;
            } else if (st == tsButton) {
                da = 1;
                dy = -1;
            } else
                da = 1;
        }
        return TRect(a0 + da, T.Top + dy, a1 + da, T.Bottom + dy);
    case toLeft:
        T.Left -= st == tsButton && !before ? 1 : 2;
        // A left strip runs upwards, so the start of a tab is its Bottom and the style offsets
        // change sign.
        if (before) {
            a0 = T.Bottom - 8;
            a1 = T.Bottom + 7;
            if (st == tsDoubleSlant)
                da = -(FD / 4) + 1;
            else if (st == tsBackSlant)
                da = 2 - FD / 2;
            else if (st == tsSmooth)
                da = 3;
            else if (st == tsButton) {
                da = 1;
                dx = 1;
                T.Right -= 1;
            } else
                da = 1;
        } else {
            a0 = T.Top - 7;
            a1 = T.Top + 8;
            da = st == tsSingleSlant ? FD / 2 - 1 : st == tsDoubleSlant ? FD / 4 : st == tsSmooth ? -2 : 0;
        }
        return TRect(T.Left + dx, a0 + da, T.Right + dx, a1 + da);
    default:
        T.Left += 1;
        T.Right += st == tsButton && before ? 2 : 3;
        // A right strip runs downwards, so Top takes the part of Left, with the same offsets as on
        // a top strip.
        if (before) {
            a0 = T.Top - 7;
            a1 = T.Top + 8;
            da = st == tsDoubleSlant ? FD / 4 : st == tsBackSlant ? FD / 2 - 1 : st == tsSmooth ? -2 : 0;
        } else {
            a0 = T.Bottom - 8;
            a1 = T.Bottom + 7;
            da = st == tsSingleSlant ? 2 - FD / 2 : st == tsDoubleSlant ? -(FD / 4) + 1 : st == tsSmooth ? 3 : 1;
            if (st == tsButton)
                T.Right -= 1;
        }
        (void)dx;
        return TRect(T.Left, a0 + da, T.Right, a1 + da);
    }
}
