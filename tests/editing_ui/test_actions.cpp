// The editing actions' keys in a window: Ctrl+Q, Ctrl+G, the bookmark keys.
#include "tests/common/TestApplication.h"
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/SyncStates.h"
#include "editing/ui/EditingActions.h"
#include "tests/common/MainStateTestUtil.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Drives the editing actions with real key presses in an active window, and the filter menu
// through its Rebuild. The state, the navigator, the filter and the actions refer to one another,
// so they are built in the order of their declaration. A key goes to the widget with the focus,
// triggers a QAction and changes the shared state, from which the tests then read the visible
// rows, the bookmarks and the check marks.
struct Actions : ::testing::Test
{
    // Comes first because Qt needs its application object before the QWidget members below are
    // constructed.
    bool Ready = (TestApplication("test_editing_ui"), true);
    TMainState S;
    TNavigator N{S};
    TItemsFilter F{S, N};
    QWidget Window;
    // The window is the parent of both line edits and deletes them.
    QLineEdit *Box = new QLineEdit(&Window);
    QLineEdit *Other = new QLineEdit(&Window);
    TEditingActions A{S, N, F, &Window};
    TNodeHandle Ok, Other1;

    void SetUp() override
    {
        // Bookmarks are not part of S, so they are cleared before and after each test to keep one
        // from leaking into the next.
        ClearBookmarks();
        N.ResetNavigator();
        auto *layout = new QVBoxLayout(&Window);
        layout->addWidget(Box);
        layout->addWidget(Other);
        A.FocusSearchBox = [this] { Box->setFocus(); };
        Ok = S.AddItemNode(likConstant, "ok");
        Other1 = S.AddItemNode(likConstant, "other");
        Window.show();
        Window.activateWindow();
        // Without an active window focusWidget() would be null and Keys would have no target.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Window));
        // The focus starts outside the search box, so that Ctrl+G has to move it.
        Other->setFocus();
    }
    void TearDown() override { ClearBookmarks(); }
    void Keys(Qt::Key key, Qt::KeyboardModifiers mods) { QTest::keyClick(QApplication::focusWidget(), key, mods); }
};

TEST_F(Actions, FilterOffAndSearchBox)
{
    F.SearchText = "ok";
    F.ApplyItemsFilter(false);
    // A disabled QAction ignores its shortcut, so the enabled state is refreshed before Ctrl+Q is
    // pressed.
    A.UpdateActions();
    EXPECT_TRUE(A.acFilterOff->isEnabled());
    ASSERT_EQ(S.vstLangs.VisibleCount(), 1);
    Keys(Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(S.vstLangs.VisibleCount(), 2);
    EXPECT_TRUE(F.SearchText.isEmpty());
    EXPECT_FALSE(A.acFilterOff->isEnabled());
    Keys(Qt::Key_G, Qt::ControlModifier);
    EXPECT_TRUE(Box->hasFocus());
}

TEST_F(Actions, BookmarkKeys)
{
    S.vstLangs.SetFocusedNode(Other1);
    // Ctrl+Shift with a digit toggles that slot, Ctrl with the digit alone jumps to it.
    Keys(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(BookmarkRow(S, 3), Other1);
    EXPECT_TRUE(A.miToggleBookmark[3]->isChecked());
    EXPECT_TRUE(A.miGotoBookmark[3]->isChecked());
    EXPECT_FALSE(A.miGotoBookmark[4]->isChecked());
    // The row hidden by the search text: the jump resets the filter.
    F.SearchText = "ok";
    F.ApplyItemsFilter(false);
    ASSERT_FALSE(S.vstLangs.IsVisible(Other1));
    Keys(Qt::Key_3, Qt::ControlModifier);
    EXPECT_TRUE(S.vstLangs.IsVisible(Other1));
    EXPECT_EQ(S.vstLangs.FocusedNode(), Other1);
    // Toggled again: empty, unchecked.
    Keys(Qt::Key_3, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_FALSE(IsBookmarkSet(S, 3));
    EXPECT_FALSE(A.miToggleBookmark[3]->isChecked());
    EXPECT_EQ(A.ToggleBookmarkMenu->actions().size(), 10);
}

} // namespace

#include "editing/ui/FilterMenu.h"

namespace {

TEST_F(Actions, FilterMenuListsTheActiveFilters)
{
    TFilterMenu menu(F, A.acFilterOff);
    int languagesBuilt = 0;
    menu.BuildLanguages = [&](QMenu *m) {
        ++languagesBuilt;
        m->addAction("Lang de");
    };
    // Joins the texts of the visible entries in a fixed order; isVisible() of a QAction is its own
    // flag, so the menu need not be open.
    auto shown = [&] {
        QStringList s;
        for (QAction *a : {menu.miFltLanguages->menuAction(), menu.miFltrNavig, menu.miFltText, menu.miFltLangFiles,
                           menu.miFltVcl, menu.miFltTags})
            if (a->isVisible())
                s << a->text();
        return s.join(u',');
    };
    menu.Rebuild();
    EXPECT_EQ(shown(), QString());
    F.SearchText = "ok";
    S.ShowItemsWithoutTags = false;
    N.FocusNode(N.FindNavigNodeByKind(nikConstants));
    F.ApplyItemsFilter(false);
    menu.Rebuild();
    EXPECT_EQ(shown(), QString("Items navigator,Search text,Tags"));
    EXPECT_EQ(menu.actions().last(), A.acFilterOff);
    AddTestLangs(S, {"de"});
    // A hidden language column counts as an active filter and brings up the Languages entry.
    S.vstLangs.Header().Modify(1, [](TVTColumn &c) { c.Visible = false; });
    menu.Rebuild();
    EXPECT_EQ(shown(), QString("Languages,Items navigator,Search text,Tags"));
    // Three rebuilds but one call: the submenu is filled only when its entry is shown.
    EXPECT_EQ(languagesBuilt, 1);
    EXPECT_EQ(menu.miFltLanguages->actions().size(), 1);
}

} // namespace
