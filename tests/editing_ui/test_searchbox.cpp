// A search box bound to the grid's filter: one run 300 ms after the last
// key, Esc and the button, Enter stepping.
#include "tests/common/TestApplication.h"
#include "core/MainState.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/ui/SearchBoxBinding.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QApplication &App()
{
    return TestApplication("test_editing_ui");
}

struct SearchBox : ::testing::Test
{
    bool Ready = (App(), true);
    TMainState S;
    TNavigator N{S};
    TItemsFilter F{S, N};
    TQvButtonedEdit Edit;
    TSearchBoxBinding Box{&Edit};
    int Runs = 0, Focused = 0;
    QStringList Entered;

    void SetUp() override
    {
        N.ResetNavigator();
        for (const char *id : {"ok1", "ok2", "other"})
            S.AddItemNode(likConstant, id);
        Box.Apply = [this](const QString &text) {
            ++Runs;
            F.SearchText = text;
            F.ApplyItemsFilter(false);
        };
        Box.Enter = [this](const QString &text) {
            Entered << text;
            return true;
        };
        Box.FocusList = [this] { ++Focused; };
        Box.Busy = [this] { return F.FilterBusy(); };
        Edit.show();
        Edit.setFocus();
    }
};

TEST_F(SearchBox, OneRunAfterTheLastKey)
{
    QElapsedTimer t;
    t.start();
    QTest::keyClicks(&Edit, "ok");
    EXPECT_EQ(Runs, 0);
    EXPECT_TRUE(Box.Timer().isActive());
    EXPECT_EQ(Box.Timer().interval(), 300);
    EXPECT_TRUE(Edit.ShowsClearPicture());
    QTRY_COMPARE_WITH_TIMEOUT(Runs, 1, 3000);
    EXPECT_GE(t.elapsed(), 300);
    QTest::qWait(350);
    EXPECT_EQ(Runs, 1);
    EXPECT_EQ(S.vstLangs.VisibleCount(), 2);
}

TEST_F(SearchBox, EscAndButtonClearAtOnce)
{
    QTest::keyClicks(&Edit, "other");
    QTRY_COMPARE_WITH_TIMEOUT(Runs, 1, 3000);
    EXPECT_EQ(S.vstLangs.VisibleCount(), 1);
    QTest::keyClick(&Edit, Qt::Key_Escape);
    EXPECT_EQ(Runs, 2); // at once, not through the timer
    EXPECT_TRUE(Edit.text().isEmpty());
    EXPECT_FALSE(Box.Timer().isActive());
    EXPECT_FALSE(Edit.ShowsClearPicture());
    EXPECT_EQ(S.vstLangs.VisibleCount(), 3);
    // Esc in an empty box hands the focus to the list.
    QTest::keyClick(&Edit, Qt::Key_Escape);
    EXPECT_EQ(Focused, 1);
    EXPECT_EQ(Runs, 2);
    // The button does the same.
    Box.SetTextSilently("ok");
    Edit.RightButton()->trigger();
    EXPECT_EQ(Runs, 3);
    EXPECT_TRUE(Edit.text().isEmpty());
    Edit.RightButton()->trigger();
    EXPECT_EQ(Focused, 2);
}

TEST_F(SearchBox, EnterSteps)
{
    QTest::keyClick(&Edit, Qt::Key_Return);
    EXPECT_EQ(Focused, 1); // empty box
    Box.SetTextSilently("ok");
    QTest::keyClick(&Edit, Qt::Key_Return);
    EXPECT_EQ(Entered, QStringList{"ok"});
    EXPECT_EQ(Focused, 1);
    EXPECT_EQ(Runs, 0); // a silent text starts no run
}

TEST_F(SearchBox, SavedFilterEmptiesTheBoxWithoutARun)
{
    // What the window does when the filter empties its box.
    QTest::keyClicks(&Edit, "x");
    Box.SetTextSilently(QString());
    QTest::qWait(350);
    EXPECT_EQ(Runs, 0);
}

} // namespace
