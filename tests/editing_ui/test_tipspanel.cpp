// The tips panel shows the computed tips: buttons, heights, the add-to menu.
#include "tests/common/TestApplication.h"
#include "core/MainState.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/ui/TipsPanel.h"
#include "tests/common/MainStateTestUtil.h"

#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// The tests set up a small real state, let the program compute the tips from it and check what the
// panel makes of them. The state holds a "translate" tag and one file, main, in German and French.
// RefreshTips turns the state into tips for Panel.Apply, and AddToMenuEntries does the same for
// the menu. A chosen entry travels back through a signal to SelectAddToFile, which moves the focus
// in the state.
struct TipsPanel : ::testing::Test
{
    // Must stay the first member: members are built in order, and Panel, a widget, needs the
    // application to exist.
    bool Ready = (TestApplication("test_editing_ui"), true);
    TMainState S;
    TNavigator N{S};
    TItemsFilter F{S, N};
    TTipsPanel Panel;
    TNodeHandle Translate, De, Fr;

    void SetUp() override
    {
        N.ResetNavigator();
        Translate = S.AddTagNode("translate", 0xFF, {}, {}, false, false);
        AddTestLangs(S, {"de", "fr"});
        De = AddTestLangFile(S, "main", "de");
        Fr = AddTestLangFile(S, "main", "fr");
        Panel.show();
    }
};

TEST_F(TipsPanel, ButtonsAndHeights)
{
    const int heading = Panel.HeadingHeight();
    Panel.Apply(RefreshTips(S, F, heading));
    // With nothing to report, Apply hides the panel that SetUp has shown.
    EXPECT_FALSE(Panel.isVisible());

    const TNodeHandle row = S.AddItemNode(likConstant, "A");
    S.SetItemTag(S.Item(row), Translate, false, 1);
    S.vstLangFiles.SetFocusedNode(De);
    Panel.Apply(RefreshTips(S, F, heading));
    EXPECT_TRUE(Panel.isVisible());
    // Two rows of 23, the heading and 4 more pixels; a heading of 20 would give 46 + 20 + 4 = 70.
    EXPECT_EQ(Panel.height(), 2 * 23 + heading + 4);
    EXPECT_TRUE(Panel.NotFilledButton()->isVisible());
    EXPECT_EQ(Panel.NotFilledButton()->text(), QString("Items to localize: 1 (languages: 1)"));
    EXPECT_EQ(Panel.NotFilledButton()->height(), 23);
    EXPECT_FALSE(Panel.FilteredButton()->isVisible());
    EXPECT_EQ(Panel.AddToButton()->text(), QString("New into: main (de)"));

    QSignalSpy clicked(&Panel, &TTipsPanel::NotFilledClicked);
    Panel.NotFilledButton()->click();
    EXPECT_EQ(clicked.count(), 1);
}

TEST_F(TipsPanel, AddToMenu)
{
    S.vstLangFiles.SetFocusedNode(Fr);
    Panel.SetAddToEntries(AddToMenuEntries(S));
    const QList<QAction *> actions = Panel.AddToMenu()->actions();
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QString("main (de)"));
    EXPECT_FALSE(actions[0]->isChecked());
    EXPECT_TRUE(actions[1]->isChecked());
    EXPECT_TRUE(actions[1]->font().bold());
    QSignalSpy chosen(&Panel, &TTipsPanel::AddToChosen);
    actions[0]->trigger();
    ASSERT_EQ(chosen.count(), 1);
    SelectAddToFile(S, chosen.at(0).at(0).value<TNodeHandle>());
    EXPECT_EQ(S.vstLangFiles.FocusedNode(), De);
}

} // namespace
