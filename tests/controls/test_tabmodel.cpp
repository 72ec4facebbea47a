/*
 * Checks the properties of the tab control without painting: defaults, rejected values, properties
 * that change each other, colour schemes, loading and layout requests. Each test sets values and
 * reads them back through the getters. Where a setter should ask for a new layout,
 * TabsChangedPending shows it, and EnsureLayout clears that state before the next step.
 */
#include "tab_helpers.h"

#include <gtest/gtest.h>

namespace {

// No colour depth is forced here, as no test in this fixture reads pixels.
class TabModel : public ::testing::Test
{
protected:
    void SetUp() override
    {
        TestApp();
        ResetSystemColors();
    }
};

TEST_F(TabModel, Defaults)
{
    TQvTabControl c;
    EXPECT_EQ(c.size(), QSize(300, 100));
    EXPECT_EQ(c.ColorScheme(), qcsCustom);
    EXPECT_EQ(c.BackgroundColor(), clBtnFace);
    EXPECT_TRUE(c.ParentBackgroundColor());
    EXPECT_TRUE(c.EnlargeCurrentTab());
    EXPECT_EQ(c.CutCornerSize(), 6);
    EXPECT_EQ(c.FlatColor(), clBtnShadow);
    // Red is the low byte of a TColor, so this is red F0, green 9B, blue 14: an orange.
    EXPECT_EQ(c.HotTrackColor(), 0x149BF0u);
    EXPECT_EQ(c.HotTrackColorType(), htctActual);
    EXPECT_EQ(c.ImageMargin(), 2);
    EXPECT_EQ(c.RowIndent(), 5);
    EXPECT_EQ(c.RowOverlap(), 5);
    EXPECT_EQ(c.TabOverlap(), -1);
    // Without tabs there is nothing to select, and -1 stands for that.
    EXPECT_EQ(c.TabIndex(), -1);
    EXPECT_EQ(c.TabStyle(), tsSingleSlant);
    EXPECT_TRUE(c.TabStop());
    EXPECT_EQ(c.RegionCacheCapacity(), 1);
    EXPECT_EQ(c.TabColors().HighlightBar(), clHighlight);
    EXPECT_EQ(c.TabColors().Shadow(), clBtnFace);
    EXPECT_EQ(c.TabColors().Unselected(), clWindow);
    EXPECT_EQ(c.TextColors().DisabledHighlight(), clBtnHighlight);
    EXPECT_EQ(c.TextColors().DisabledShadow(), clBtnShadow);
    EXPECT_EQ(c.TextColors().Selected(), clBtnText);
    EXPECT_EQ(c.TextColors().Unselected(), clBtnText);
}

TEST_F(TabModel, NegativeValuesAreIgnored)
{
    struct TCase
    {
        const char *Name;
        // Member function pointers fit in here because std::function passes the control as the
        // object to call them on. A new row needs a setter taking an int and a getter returning
        // one.
        std::function<void(TQvTabControl &, int)> Set;
        std::function<int(const TQvTabControl &)> Get;
        bool AcceptsNegative;
    } cases[] = {
        {"CutCornerSize", &TQvTabControl::SetCutCornerSize, &TQvTabControl::CutCornerSize, false},
        {"ImageMargin", &TQvTabControl::SetImageMargin, &TQvTabControl::ImageMargin, false},
        {"Margin", &TQvTabControl::SetMargin, &TQvTabControl::Margin, false},
        {"RowIndent", &TQvTabControl::SetRowIndent, &TQvTabControl::RowIndent, false},
        {"RowOverlap", &TQvTabControl::SetRowOverlap, &TQvTabControl::RowOverlap, false},
        {"TabHeight", &TQvTabControl::SetTabHeight, &TQvTabControl::TabHeight, false},
        {"TabWidth", &TQvTabControl::SetTabWidth, &TQvTabControl::TabWidth, false},
        {"MarginStart", &TQvTabControl::SetMarginStart, &TQvTabControl::MarginStart, true},
        {"TabOverlap", &TQvTabControl::SetTabOverlap, &TQvTabControl::TabOverlap, true},
    };
    for (const auto &c : cases) {
        // A fresh control for each row keeps one property from influencing the next.
        TQvTabControl t;
        // 7 is set first to show that the setter works at all. After -3 a refusing property must
        // still hold 7, rather than fall back to 0 or to its default.
        c.Set(t, 7);
        EXPECT_EQ(c.Get(t), 7) << c.Name;
        c.Set(t, -3);
        EXPECT_EQ(c.Get(t), c.AcceptsNegative ? -3 : 7) << c.Name;
    }
}

TEST_F(TabModel, BackgroundColorAndParent)
{
    TQvTabControl c;
    c.SetBackgroundColor(clBtnFace); // the value it has: stays following
    EXPECT_TRUE(c.ParentBackgroundColor());
    c.SetBackgroundColor(clRed);
    EXPECT_FALSE(c.ParentBackgroundColor());
    // Switching it on takes the parent's colour at once.
    TQvTabControl parent;
    // Set before the child exists, so the next check shows that a child takes the colour as soon
    // as it is created.
    parent.SetColor(0x123456);
    TQvTabControl child(&parent);
    EXPECT_EQ(child.BackgroundColor(), 0x123456u);
    // An own colour ends the following, which gives the next call something to switch back on.
    child.SetBackgroundColor(clRed);
    child.SetParentBackgroundColor(true);
    EXPECT_EQ(child.BackgroundColor(), 0x123456u);
    // Following a colour change of the parent keeps the flag on.
    parent.SetColor(0x654321);
    EXPECT_EQ(child.BackgroundColor(), 0x654321u);
    EXPECT_TRUE(child.ParentBackgroundColor());
}

TEST_F(TabModel, ShadowAndFullFrameGoTogether)
{
    TQvTabControl c;
    // The shadow is on by default, so it is this call that turns it off. The reverse also holds:
    // asking for the shadow brings the full frame back.
    c.SetShowFullFrame(false);
    EXPECT_FALSE(c.ShowShadow());
    c.SetShowShadow(true);
    EXPECT_TRUE(c.ShowFullFrame());
}

TEST_F(TabModel, RegionCacheCapacity)
{
    TQvTabControl c;
    // 0 and -2 are refused and leave the default 1 in place; -1 is accepted although it is
    // negative.
    c.SetRegionCacheCapacity(0);
    c.SetRegionCacheCapacity(-2);
    EXPECT_EQ(c.RegionCacheCapacity(), 1);
    c.SetRegionCacheCapacity(-1);
    EXPECT_EQ(c.RegionCacheCapacity(), -1);
    c.SetRegionCacheCapacity(4);
    EXPECT_EQ(c.RegionCacheCapacity(), 4);
}

TEST_F(TabModel, ColorSchemes)
{
    TQvTabControl c;
    AddTabs(c, 2);
    // Tab 0 still has the control's own colour and therefore moves with the scheme.
    c.Tabs().Items(1).SetColor(clRed); // differs from the control's colour: kept
    c.SetColorScheme(qcsOffice2003Blue);
    EXPECT_EQ(c.Color(), 0xFADAC4u);
    EXPECT_EQ(c.FlatColor(), 0xE4AE88u);
    EXPECT_EQ(c.HotTrackColor(), 0xFF0000u);
    EXPECT_EQ(c.TextColors().Selected(), 0x000000u);
    // In TColor order this is red 00, green 00, blue 80: a dark blue.
    EXPECT_EQ(c.TextColors().Unselected(), 0x800000u);
    EXPECT_EQ(c.BackgroundColor(), 0xFADAC4u);
    EXPECT_FALSE(c.ParentBackgroundColor());
    EXPECT_EQ(c.Tabs().Items(0).Color(), 0xFADAC4u);
    EXPECT_EQ(c.Tabs().Items(1).Color(), clRed);
    // Custom rewrites the colours, also when already chosen.
    c.SetColorScheme(qcsCustom);
    // Planted so that the repeated call has something to overwrite; a setter that returned early
    // on an equal value would leave the red.
    c.SetHotTrackColor(clRed);
    c.SetColorScheme(qcsCustom);
    // Not the 0x149BF0 of a new control, though that one also reports qcsCustom: the scheme's
    // colours arrive only when it is set.
    EXPECT_EQ(c.HotTrackColor(), clHotLight);
    EXPECT_EQ(c.Color(), clBtnFace);
    EXPECT_EQ(c.TextColors().Selected(), clMenuText);
    EXPECT_EQ(c.Tabs().Items(0).Color(), clBtnFace);
    // A new tab takes the control's colour.
    c.SetColorScheme(qcsWhidbey);
    EXPECT_EQ(c.Tabs().Add().Color(), 0xA8C0C0u);
}

TEST_F(TabModel, LoadingRules)
{
    TQvTabControl c;
    c.BeginLoad();
    c.SetTabIndex(5); // before any tab exists: kept while loading
    EXPECT_EQ(c.TabIndex(), 5);
    AddTabs(c, 3);
    // With three tabs the valid indexes are 0 to 2, so the 5 from above cannot stay, while 1 can.
    c.SetTabIndexDefault(1);
    c.SetHint(QStringLiteral("control hint"));
    int changes = 0;
    // Hooked up before EndLoad so that a notification sent from there would be counted.
    c.OnChange = [&](TQvCustomTabControl *) { ++changes; };
    c.EndLoad();
    // TabIndexDefault replaces it, and the selection rules run once.
    EXPECT_EQ(c.TabIndex(), 1);
    EXPECT_TRUE(c.TabsChangedPending());
    EXPECT_EQ(changes, 0); // the stored value already was the default by then
}

TEST_F(TabModel, SettersLayOutOrRepaint)
{
    TQvTabControl c;
    AddTabs(c, 3);
    // The flag has to be clear before a setter is tried, otherwise a request left from earlier
    // would pass for a new one. That is why EnsureLayout comes back between the steps.
    c.EnsureLayout();
    ASSERT_FALSE(c.TabsChangedPending());
    c.SetTabStyle(tsSmooth);
    EXPECT_TRUE(c.TabsChangedPending());
    c.EnsureLayout();
    c.SetHotTrackColor(clRed); // repaint only
    EXPECT_FALSE(c.TabsChangedPending());
    // The style is tsSmooth here, so the corner size does not affect the geometry.
    c.SetCutCornerSize(9); // only the cut styles lay out again
    EXPECT_FALSE(c.TabsChangedPending());
    c.SetTabStyle(tsCutCorner);
    // The change of style itself asked for a layout; it is done now so that the next request can
    // only come from the corner size.
    c.EnsureLayout();
    c.SetCutCornerSize(10);
    EXPECT_TRUE(c.TabsChangedPending());
    c.EnsureLayout();
    c.SetAlignTabs(true); // only in multi-line mode
    EXPECT_FALSE(c.TabsChangedPending());
}

} // namespace
