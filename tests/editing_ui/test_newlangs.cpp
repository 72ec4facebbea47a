// The add-language popup: columns of 23 entries, keyboard moves, choosing.
#include "tests/common/TestApplication.h"
#include "editing/ui/NewLangsPopup.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Fills the popup with 50 entries. At 23 to a column this makes two full columns and a third with
// 4, so the tests can also cross into a short column.
struct NewLangs : ::testing::Test
{
    bool Ready = (TestApplication("test_editing_ui"), true);
    TNewLangsPopup Popup;

    void SetUp() override
    {
        std::vector<TNewLangEntry> entries;
        for (int i = 0; i < 50; ++i) {
            TNewLangEntry e;
            e.Code = QStringLiteral("l%1").arg(i);
            e.Name = QStringLiteral("Lang %1").arg(i);
            e.Caption = e.Name + " (" + e.Code + ")";
            e.Hint = e.Code + "|" + e.Name;
            e.Checked = i == 24;
            // Entry 24 gives column 24 / 23 = 1 and row 24 % 23 = 1, the second place in the
            // second column.
            e.MenuColumn = i / NewLangsPerColumn;
            e.MenuRow = i % NewLangsPerColumn;
            entries.push_back(e);
        }
        Popup.SetEntries(entries);
        Popup.Popup(QPoint(10, 10));
        Popup.activateWindow();
        QApplication::processEvents();
    }
    // Keys go to the button that has the focus, so the entry has to be looked up anew for each
    // key.
    void Key(Qt::Key key) { QTest::keyClick(Popup.Button(Popup.FocusedEntry()), key); }
};

TEST_F(NewLangs, ColumnsAndChecks)
{
    EXPECT_EQ(Popup.ColumnCount(), 3);
    EXPECT_TRUE(Popup.Button(24)->isChecked());
    EXPECT_FALSE(Popup.Button(0)->isChecked());
    EXPECT_EQ(Popup.Button(0)->text(), QString("Lang 0 (l0)"));
    // Entry 23 starts the second column, level with the first.
    EXPECT_GT(Popup.Button(23)->x(), Popup.Button(0)->x());
    EXPECT_EQ(Popup.Button(23)->y(), Popup.Button(0)->y());
    // Entry 46 is 2 * 23 and so starts the third column.
    EXPECT_EQ(Popup.Button(46)->y(), Popup.Button(0)->y());
}

TEST_F(NewLangs, KeyboardAndChoice)
{
    QSignalSpy hints(&Popup, &TNewLangsPopup::HintChanged);
    QSignalSpy chosen(&Popup, &TNewLangsPopup::Chosen);
    ASSERT_EQ(Popup.FocusedEntry(), 0);
    // Left and Right move by 23 entries within a row and wrap round: 1, 24, 47, then back to 1. Up
    // and Down move by one entry.
    const struct
    {
        Qt::Key key;
        int focused;
    } steps[] = {
        {Qt::Key_Down, 1},  {Qt::Key_Right, 24}, {Qt::Key_Right, 47}, {Qt::Key_Right, 1},
        {Qt::Key_Left, 47}, {Qt::Key_Up, 46},    {Qt::Key_Down, 47},  {Qt::Key_Down, 48},
    };
    for (const auto &s : steps) {
        Key(s.key);
        EXPECT_EQ(Popup.FocusedEntry(), s.focused) << s.key;
    }
    ASSERT_FALSE(hints.isEmpty());
    // The entry's hint is "l48|Lang 48"; the signal carries the part after the bar.
    EXPECT_EQ(hints.last().at(0).toString(), QString("Lang 48"));
    Key(Qt::Key_Return);
    ASSERT_EQ(chosen.count(), 1);
    // The signal carries the index of the entry, not its language code.
    EXPECT_EQ(chosen.at(0).at(0).toInt(), 48);
    EXPECT_FALSE(Popup.isVisible());
}

TEST_F(NewLangs, EscCloses)
{
    QSignalSpy chosen(&Popup, &TNewLangsPopup::Chosen);
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Popup.isVisible());
    // Esc closes the popup without reporting a choice.
    EXPECT_EQ(chosen.count(), 0);
}

} // namespace
