#include "fake_measurer.h"

#include <gtest/gtest.h>

#include <ostream>

static std::ostream &operator<<(std::ostream &os, const TRect &r)
{
    return os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}

namespace {

TEST(TabLayout, SizesAndFixedDimension)
{
    struct TCase
    {
        const char *Name;
        TQvTabStyle Style;
        TQvTabOrientation Orientation;
        TOrientation Text;
        int TabWidth, TabHeight;
        QSize TabSize; // of the "Tab" content (22 x 13)
        int FixedDimension;
    } cases[] = {
        {"single slant, top", tsSingleSlant, toTop, orHorizontal, 0, 0, {46, 19}, 19},
        {"single slant, bottom adds 1", tsSingleSlant, toBottom, orHorizontal, 0, 0, {46, 19}, 20},
        {"single slant, left", tsSingleSlant, toLeft, orHorizontal, 0, 0, {28, 47}, 28},
        {"double slant, top", tsDoubleSlant, toTop, orHorizontal, 0, 0, {2 * 2 + 22 + 2 + 6 + 1 + 4, 19}, 19},
        {"cut corner, top", tsCutCorner, toTop, orHorizontal, 0, 0, {42, 20}, 20},
        {"cut corner, right", tsCutCorner, toRight, orHorizontal, 0, 0, {35, 23}, 35},
        {"modern, top", tsModern, toTop, orHorizontal, 0, 0, {38, 19}, 19},
        {"button, vertical text", tsButton, toTop, orVertical, 0, 0, {23, 34}, 34},
        {"tab width 24 on the right", tsModernRounded, toRight, orVertical, 24, 0, {0, 0}, 24},
        {"tab height 19 at the bottom", tsModernRounded, toBottom, orHorizontal, 0, 19, {0, 0}, 20},
    };
    for (const auto &c : cases) {
        TLayoutFixture f;
        f.Props.TabStyle = c.Style;
        f.Props.TabOrientation = c.Orientation;
        f.Props.TextOrientation = c.Text;
        f.Props.TabWidth = c.TabWidth;
        f.Props.TabHeight = c.TabHeight;
        f.Run();
        if (!c.TabSize.isEmpty()) {
            const QSize content = f.Layout.GetContentSize(0);
            EXPECT_EQ(f.Layout.GetTabSize(content.width(), content.height()), c.TabSize) << c.Name;
        }
        EXPECT_EQ(f.Layout.FixedDimension, c.FixedDimension) << c.Name;
    }
}

TEST(TabLayout, ContentSize)
{
    TLayoutFixture f(1);
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(22, 13)); // "Tab" + 2 * ImageMargin
    f.Tabs[0].Caption = QString(40, u'x');                  // measured as 32 characters + " ..."
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(36 * 6 + 4, 13));
    f.Tabs[0].Caption = QStringLiteral("&Open");             // the accelerator mark is not measured
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(28, 13));
    f.Tabs[0].Caption = QStringLiteral("a&&b\r\nline two");  // "&&" is one "&"; lines stack
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(52, 26));
    f.Tabs[0].Caption = QString();                           // the "AAA" minimum
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(18, 13));
    f.Props.ShowCaptions = false;
    f.Props.TabWidth = 10;
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(4, 13));
    f.Props.ShowCaptions = true;
    f.Props.TabWidth = 0;
    f.Tabs[0].Caption = QStringLiteral("Tab");
    f.Props.TextOrientation = orVertical;                    // extents swap
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(17, 18));
    f.Props.TextOrientation = orHorizontal;
    f.Layout.ImageSize = QSize(16, 16);
    f.Tabs[0].ImageIndex = 0;
    f.Props.ImagePosition = ipTop;
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(18, 33));
    f.Props.ImagePosition = ipLeft;
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(38, 16));
    f.Props.BoldCurrentTab = true;                           // bold for every tab
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(41, 16));
    f.Tabs[0].Visible = false;
    EXPECT_EQ(f.Layout.GetContentSize(0), QSize(0, 0));
}

struct TOrientCase
{
    const char *Name;
    TQvTabOrientation Orientation;
    TQvTabSequence Sequence;
    TRect Strip, Card, Child, FirstTab, Scroller;
};

TEST(TabLayout, OrientationsAndSequences)
{
    // Three "Tab" tabs, 300 x 100, defaults otherwise (single slant,
    // shadow and full frame on); the scroller where it would go.
    const TOrientCase cases[] = {
        {"top", toTop, tsStandard, {0, 0, 297, 22}, {0, 22, 299, 99}, {1, 23, 297, 97}, {2, 3, 48, 22},
         {269, 7, 294, 20}},
        {"top reverse", toTop, tsReverse, {0, 0, 299, 22}, {0, 22, 299, 99}, {1, 23, 299, 99}, {251, 3, 297, 22},
         {2, 7, 27, 20}},
        {"bottom", toBottom, tsStandard, {0, 76, 299, 99}, {0, 0, 299, 76}, {1, 1, 299, 76}, {2, 76, 48, 96},
         {273, 78, 298, 91}},
        {"left", toLeft, tsStandard, {0, 0, 31, 99}, {31, 0, 299, 99}, {32, 1, 299, 99}, {3, 50, 31, 97},
         {16, 2, 29, 27}},
        {"right", toRight, tsStandard, {268, 0, 299, 99}, {0, 0, 268, 99}, {1, 1, 268, 99}, {268, 2, 296, 49},
         {270, 73, 283, 98}},
        {"right reverse", toRight, tsReverse, {268, 0, 299, 99}, {0, 0, 268, 99}, {1, 1, 268, 99},
         {268, 50, 296, 97}, {270, 2, 283, 27}},
    };
    for (const auto &c : cases) {
        TLayoutFixture f;
        f.Props.TabOrientation = c.Orientation;
        f.Props.TabSequence = c.Sequence;
        f.Run();
        EXPECT_EQ(f.Layout.GetStripRect(), c.Strip) << c.Name;
        EXPECT_EQ(f.Layout.GetCardRect(0), c.Card) << c.Name;
        EXPECT_EQ(f.Layout.GetChildAreaRect(), c.Child) << c.Name;
        EXPECT_EQ(f.Layout.GetTabRect(0), c.FirstTab) << c.Name;
        f.Layout.ScrollerNeeded = true;
        EXPECT_EQ(f.Layout.PlaceButtons().Scroller, c.Scroller) << c.Name;
    }
}

TEST(TabLayout, ScrollerAndScrolledStrip)
{
    TLayoutFixture f(12);
    f.Run();
    EXPECT_TRUE(f.Layout.ScrollerNeeded);
    // Tab k spans 38k .. 38k + 46; 271 pixels are left beside the scroller.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(f.Layout.IsTabShown(k), k <= 5) << k;
    EXPECT_TRUE(f.Layout.ScrollTabs(true));
    EXPECT_EQ(f.Layout.FirstShown, 1);
    EXPECT_EQ(f.Layout.GetTabRect(1).Left, 2);
    EXPECT_FALSE(f.Layout.IsTabShown(0));
    EXPECT_TRUE(f.Layout.IsTabShown(6));
    while (f.Layout.ScrollTabs(true)) {
    }
    EXPECT_TRUE(f.Layout.IsTabShown(11));
    EXPECT_EQ(f.Layout.FirstShown, 6);
    EXPECT_TRUE(f.Layout.ScrollTabs(false));
    EXPECT_EQ(f.Layout.FirstShown, 5);
    // Hidden tabs are skipped when scrolling.
    f.Tabs[4].Visible = false;
    EXPECT_TRUE(f.Layout.ScrollTabs(false));
    EXPECT_EQ(f.Layout.FirstShown, 3);

    // Multi-line: the tabs wrap and the scroller is parked off-screen.
    TLayoutFixture m(12);
    m.Props.MultiLine = true;
    m.Run();
    EXPECT_FALSE(m.Layout.ScrollerNeeded);
    EXPECT_EQ(m.Layout.RowCount, 2);
    const TQvButtonPlacement b = m.Layout.PlaceButtons();
    EXPECT_FALSE(b.ScrollerShown);
    EXPECT_EQ(b.Scroller, TRect(-26, -14, -1, -1));
}

TEST(TabLayout, MultiLineRows)
{
    TLayoutFixture f(12);
    f.Props.MultiLine = true;
    f.Run();
    // Seven tabs fit the first row (297 wide), five go to the second,
    // which lies behind it, 14 pixels out and indented by 5.
    for (int k = 0; k < 12; ++k)
        EXPECT_EQ(f.Tabs[k].Row, k < 7 ? 0 : 1) << k;
    EXPECT_EQ(f.Layout.GetStripDepth(), 36);
    EXPECT_EQ(f.Tabs[0].Rect, TRect(0, 17, 46, 36));
    EXPECT_EQ(f.Tabs[7].Rect, TRect(0, 3, 46, 22));
    EXPECT_EQ(f.Layout.GetTabRect(7), TRect(7, 3, 53, 22));
    EXPECT_EQ(f.Layout.GetCardRect(0), TRect(0, 36, 294, 99));
    EXPECT_EQ(f.Layout.GetCardRect(1), TRect(5, 22, 299, 85));
    EXPECT_EQ(f.Layout.GetChildAreaRect(), TRect(1, 37, 292, 97));

    // Justified: each row is spread over L = 292 (less 4 for the enlarged
    // current tab); the first tabs of a row get the odd pixels.
    f.Props.AlignTabs = true;
    f.Run();
    EXPECT_EQ(f.Tabs[0].Rect.Left, 0);
    EXPECT_EQ(f.Tabs[6].Rect.Right, 288);
    EXPECT_EQ(f.Tabs[0].Rect.Width(), 46 + 2); // free 14 over 7 tabs
    EXPECT_EQ(f.Tabs[11].Rect.Right, 288);

    // A tab longer than the strip sits alone in its row.
    TLayoutFixture g(4);
    g.Props.MultiLine = true;
    g.Tabs[1].Caption = QString(30, u'W');
    g.Layout.Width = 150;
    g.Run();
    EXPECT_EQ(g.Tabs[0].Row, 0);
    EXPECT_EQ(g.Tabs[1].Row, 1);
    EXPECT_EQ(g.Tabs[2].Row, 2);
    EXPECT_EQ(g.Tabs[3].Row, 2);
    EXPECT_EQ(g.Layout.RowCount, 3);
}

TEST(TabLayout, WithoutCardChildrenGetNoRoom)
{
    TLayoutFixture f;
    f.Props.ShowCard = false;
    f.Run();
    EXPECT_EQ(f.Layout.GetStripDepth(), 100); // the whole control
    EXPECT_EQ(f.Layout.GetChildAreaRect(), TRect(-2, -2, -1, -1));
    // The card's sides away from the strip lie outside the control.
    const TRect card = f.Layout.GetCardRect(0);
    EXPECT_EQ(card.Left, -3);
    EXPECT_EQ(card.Right, 302);
    EXPECT_EQ(card.Bottom, 102);
    // No tabs with a card: the card is the whole control.
    TLayoutFixture e(0);
    e.Run();
    EXPECT_EQ(e.Layout.GetCardRect(0), TRect(0, 0, 299, 99));
}

TEST(TabLayout, RotateRows)
{
    TLayoutFixture f(9);
    f.Props.MultiLine = true;
    f.Layout.Width = 150;
    f.Run();
    ASSERT_EQ(f.Layout.RowCount, 3);
    const int top0 = f.Tabs[0].Rect.Top, top2 = f.Tabs[8].Rect.Top;
    ASSERT_EQ(f.Tabs[8].Row, 2);
    // Selecting a tab of the third row brings that row next to the card.
    f.Layout.TabIndex = 8;
    f.Layout.RotateRows();
    EXPECT_EQ(f.Tabs[8].Row, 0);
    EXPECT_EQ(f.Tabs[8].Rect.Top, top0);
    EXPECT_EQ(f.Tabs[0].Row, 1);
    EXPECT_EQ(f.Tabs[3].Row, 2);
    EXPECT_EQ(f.Tabs[3].Rect.Top, top2);
    // A new layout (a resize, a new tab) keeps the current row in front.
    f.Run();
    EXPECT_EQ(f.Tabs[8].Row, 0);
    EXPECT_EQ(f.Tabs[0].Row, 1);
}

TEST(TabLayout, ButtonsPerOrientationAndSequence)
{
    struct TCase
    {
        TQvTabOrientation Orientation;
        TQvTabSequence Sequence;
        TRect Close, Menu;
    } cases[] = {
        {toTop, tsStandard, {283, 7, 296, 20}, {264, 7, 277, 20}},
        {toTop, tsReverse, {0, 7, 13, 20}, {19, 7, 32, 20}},
        {toBottom, tsStandard, {287, 78, 300, 91}, {268, 78, 281, 91}},
        {toLeft, tsStandard, {16, 0, 29, 13}, {16, 19, 29, 32}},
        {toLeft, tsReverse, {16, 87, 29, 100}, {16, 68, 29, 81}},
        {toRight, tsStandard, {270, 87, 283, 100}, {270, 68, 283, 81}},
        {toRight, tsReverse, {270, 0, 283, 13}, {270, 19, 283, 32}},
    };
    for (const auto &c : cases) {
        TLayoutFixture f;
        f.Props.TabOrientation = c.Orientation;
        f.Props.TabSequence = c.Sequence;
        f.Props.ShowCloseButton = true;
        f.Props.ShowMenuButton = true;
        f.Props.HotTrack = false;
        f.Run();
        const TQvButtonPlacement b = f.Layout.PlaceButtons();
        EXPECT_EQ(b.Close, c.Close) << c.Orientation << " " << c.Sequence;
        EXPECT_EQ(b.Menu, c.Menu) << c.Orientation << " " << c.Sequence;
    }
    // With hot tracking the close button sits on the hot tab, or nowhere.
    TLayoutFixture f;
    f.Props.ShowCloseButton = true;
    f.Run();
    EXPECT_FALSE(f.Layout.PlaceButtons().CloseShown);
    f.Layout.HotTab = 1;
    const TRect tab = f.Layout.GetTabRect(1);
    const TQvButtonPlacement b = f.Layout.PlaceButtons();
    EXPECT_TRUE(b.CloseShown);
    EXPECT_EQ(b.Close.Left, tab.Right - 13 - 22);
    EXPECT_EQ(b.Close.Top, 8);
}

TEST(TabLayout, TabAtPosOnBorders)
{
    TLayoutFixture f;
    f.Run();
    // Tab 0 is (2, 3, 48, 22), its slant from (29, 3) to (48, 22); tab 1
    // starts at x = 40.
    struct TCase
    {
        int X, Y, Current, Expected;
    } cases[] = {
        {2, 10, -1, 0},   // left border belongs to the tab
        {1, 10, -1, -1},  // left of it
        {40, 10, -1, 1},  // right of tab 0's slant: tab 1
        {30, 20, -1, 0},  {45, 20, -1, 0}, // both overlap: the first shown tab wins
        {45, 20, 1, 1},   // ... unless the other is current
        {20, 2, -1, -1},  // above the tabs
        {20, 2, 0, 0},    // the enlarged current tab reaches up two pixels
        {10, 22, -1, -1}, // bottom row of the rectangle is outside
        {140, 10, -1, -1},
    };
    for (const auto &c : cases) {
        f.Layout.TabIndex = c.Current;
        f.Layout.RegionCache.Clear();
        EXPECT_EQ(f.Layout.TabAtPos(c.X, c.Y), c.Expected) << c.X << "," << c.Y << " current " << c.Current;
    }
    f.Tabs[1].Visible = false;
    f.Run();
    f.Layout.TabIndex = -1;
    EXPECT_EQ(f.Layout.TabAtPos(60, 10), 2); // tab 2 moved up
    for (auto &t : f.Tabs)
        t.Visible = false;
    f.Run();
    EXPECT_EQ(f.Layout.TabAtPos(10, 10), -1);
}

TEST(TabLayout, RegionCache)
{
    TQvTabRegionCache cache;
    const TRect a(0, 0, 10, 10), b(10, 0, 20, 10);
    cache.Add(a, QRegion(0, 0, 10, 10));
    ASSERT_NE(cache.Find(a), nullptr);
    cache.Add(b, QRegion(10, 0, 10, 10)); // capacity 1: a goes
    EXPECT_EQ(cache.Find(a), nullptr);
    EXPECT_NE(cache.Find(b), nullptr);
    EXPECT_THROW(cache.SetCapacity(0), EQvTabControlError);
    EXPECT_THROW(cache.SetCapacity(-2), EQvTabControlError);
    EXPECT_EQ(cache.Capacity(), 1);
    cache.SetCapacity(-1);
    cache.Add(a, QRegion(0, 0, 10, 10));
    cache.Add(TRect(1, 1, 2, 2), QRegion(1, 1, 1, 1));
    EXPECT_EQ(cache.Count(), 3);
    // Asking again moves an entry to the front; shrinking drops the oldest.
    cache.Add(b, QRegion());
    EXPECT_EQ(cache.Find(b)->boundingRect(), QRect(10, 0, 10, 10));
    cache.SetCapacity(2);
    EXPECT_NE(cache.Find(b), nullptr);
    EXPECT_NE(cache.Find(TRect(1, 1, 2, 2)), nullptr);
    EXPECT_EQ(cache.Find(a), nullptr);
    try {
        cache.SetCapacity(0);
    } catch (const EQvTabControlError &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Capacity must be -1 (to cache all regions) or > 0"));
    }
}

TEST(TabLayout, OutlinesHaveTheirStylesPoints)
{
    const std::pair<TQvTabStyle, int> styles[] = {
        {tsSingleSlant, 5}, {tsDoubleSlant, 4}, {tsCutCorner, 5}, {tsRoundCorners, 6}, {tsBackSlant, 5},
        {tsModern, 4},      {tsSmooth, 10},     {tsButton, 4},
    };
    for (const auto &[style, points] : styles) {
        TLayoutFixture f;
        f.Props.TabStyle = style;
        f.Run();
        EXPECT_EQ(f.Layout.GetTabOutline(0).size(), points) << style;
    }
    TLayoutFixture f;
    f.Props.TabStyle = tsModernRounded;
    f.Layout.TabIndex = 1;
    f.Run();
    EXPECT_EQ(f.Layout.GetTabOutline(1).size(), 6); // the current one is rounded
    EXPECT_EQ(f.Layout.GetTabOutline(0).size(), 4);
}

TEST(TabLayout, DropMarkerRects)
{
    struct TCase
    {
        TQvTabOrientation Orientation;
        TQvTabStyle Style;
        int Current, Target;
        TRect Expected;
    } cases[] = {
        {toTop, tsSingleSlant, 2, 0, {-5, 0, 10, 22}},     // before: across the left border
        {toTop, tsSingleSlant, 0, 2, {109, 0, 124, 22}},   // after: 2 - FD div 2 along the strip
        {toTop, tsModern, 0, 2, {109, 0, 124, 22}},        // others +1 (tab 2 is 78..116 here)
        {toBottom, tsSingleSlant, 2, 0, {-5, 78, 10, 100}},
    };
    for (const auto &c : cases) {
        TLayoutFixture f;
        f.Props.TabOrientation = c.Orientation;
        f.Props.TabStyle = c.Style;
        f.Layout.TabIndex = c.Current;
        f.Run();
        EXPECT_EQ(f.Layout.GetDropMarkerRect(c.Target), c.Expected) << c.Orientation << " " << c.Style;
    }
}

TEST(TabLayout, EnsureLayoutValidatesTheCurrentTab)
{
    TLayoutFixture f(4);
    f.Tabs[2].Enabled = false;
    f.Layout.TabIndex = 2; // disabled: the next one up that may be current
    f.Run();
    EXPECT_EQ(f.Layout.TabIndex, 3);
    f.Tabs[3].Visible = false;
    f.Run(); // none above: downwards
    EXPECT_EQ(f.Layout.TabIndex, 1);
    f.Layout.TabIndex = 4; // past the end (a tab was deleted)
    f.Run();
    EXPECT_EQ(f.Layout.TabIndex, 1);
    for (auto &t : f.Tabs)
        t.Enabled = false;
    f.Run(); // nothing can be current
    EXPECT_EQ(f.Layout.TabIndex, -1);
}

TEST(TabLayout, NarrowAndEmptyNeverHang)
{
    // A current tab wider than the strip is never shown: the first shown
    // tab falls back to the first visible one.
    for (int width : {0, 1, 20, 60}) {
        TLayoutFixture f(5, QString(30, u'W'));
        f.Layout.Width = width;
        f.Layout.TabIndex = 4;
        f.Run();
        EXPECT_GE(f.Layout.FirstShown, 0);
        f.Props.MultiLine = true;
        f.Run();
        EXPECT_LE(f.Layout.RowCount, 5);
        f.Props.TabStyle = tsButton;
        for (auto &t : f.Tabs)
            t.Visible = false;
        f.Run();
        EXPECT_EQ(f.Layout.RowCount, 1);
    }
}

} // namespace
