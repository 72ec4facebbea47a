// The side lists' search boxes: filtering a list, Enter stepping through
// the matches and wrapping.
#include "core/GlobalDefs.h"
#include "editing/SearchBoxes.h"
#include "tests/common/MainStateTestUtil.h"

#include <gtest/gtest.h>

namespace {

struct SearchBoxes : ::testing::Test
{
    TVirtualTree<TVCLFileInfo> Files;
    TVTTextFunc Text = [](TVTNode *n, int) { return TVirtualTree<TVCLFileInfo>::DataOf(n).FileName; };
    TVTTextFunc Hint = [](TVTNode *n, int) { return TVirtualTree<TVCLFileInfo>::DataOf(n).DisplayName; };
    void SetUp() override
    {
        for (const char *name : {"Main.dfm", "About.dfm", "Main.pas", "Utils.pas", "Options.dfm"}) {
            TVCLFileInfo *f = Files.AddChild();
            f->FileName = name;
            f->DisplayName = QString(name).toUpper() + " hint";
        }
    }
    QString Name(TNodeHandle h) const { return h ? Files.Data(h)->FileName : QString("-"); }
};

TEST_F(SearchBoxes, FilterAndEnterWraps)
{
    TNodeHandle first = ApplyListSearchText(Files, "DFM", false, Text, Hint);
    EXPECT_EQ(Name(first), QString("Main.dfm"));
    EXPECT_EQ(Files.VisibleCount(), 3);
    EXPECT_EQ(Name(Files.FocusedNode()), QString("Main.dfm"));
    // Enter steps through the matches and wraps to the first.
    QStringList steps;
    for (int i = 0; i < 4; ++i)
        steps << Name(SearchBoxEnter(Files, "DFM"));
    EXPECT_EQ(steps.join(u','), QString("About.dfm,Options.dfm,Main.dfm,About.dfm"));
    EXPECT_EQ(Files.GetSelectedNodes().size(), 1u);
    // An empty box: the tree is to take the focus.
    EXPECT_FALSE(SearchBoxEnter(Files, QString()));
}

TEST_F(SearchBoxes, SingleMatchAndHints)
{
    ApplyListSearchText(Files, "utils", false, Text);
    EXPECT_EQ(Name(Files.FocusedNode()), QString("Utils.pas"));
    // The only match focused: Enter hands over to the tree.
    EXPECT_FALSE(SearchBoxEnter(Files, "utils"));
    // Hints are searched only when asked.
    EXPECT_FALSE(ApplyListSearchText(Files, "hint", false, Text, Hint));
    EXPECT_EQ(Files.VisibleCount(), 0);
    EXPECT_EQ(Name(ApplyListSearchText(Files, "hint", true, Text, Hint)), QString("Main.dfm"));
    // Emptied: everything back, the focused node kept.
    SearchBoxEnter(Files, "hint");
    EXPECT_EQ(Name(ApplyListSearchText(Files, QString(), false, Text)), QString("About.dfm"));
    EXPECT_EQ(Files.VisibleCount(), 5);
    EXPECT_EQ(Files.RootDummy(), 0);
}

TEST_F(SearchBoxes, FirstUncheckedEntry)
{
    Files.ForEachNode([&](TVTNode *n) { Files.SetCheckState(n->Handle(), TCheckState::csCheckedNormal); });
    EXPECT_FALSE(FocusFirstUnchecked(Files));
    ApplyListSearchText(Files, "main", false, Text); // hides the others
    const TNodeHandle utils = Files.ChildAt(NoNode, 3);
    Files.SetCheckState(utils, TCheckState::csUncheckedNormal);
    EXPECT_EQ(FocusFirstUnchecked(Files), utils);
    EXPECT_TRUE(Files.IsVisible(utils));
    EXPECT_FALSE(Files.IsDisabled(utils));
    EXPECT_EQ(Files.FocusedNode(), utils);
    EXPECT_EQ(Files.GetSelectedNodes(), std::vector<TNodeHandle>{utils});
}

} // namespace
