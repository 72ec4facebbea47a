// The items grid driven through its real widgets on the offscreen platform.
#include "tests/common/TestApplication.h"
#include "editing/ui/ItemsGrid.h"

#include "core/BatchRun.h"
#include "core/GlobalUtils.h"
#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/ui/GraphicsUtils.h"
#include "tests/core/test_items_fixture.h"

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTest>

#include <functional>

namespace {

QApplication &App()
{
    return TestApplication("test_editing_ui");
}

// Keeps the last status text, so the incremental search can be checked without a main window.
class TStatus : public IMainWindowLink
{
public:
    void SetStatusText(const QString &text) override { Text = text; }
    QString Text;
};

// Shows a real grid over three items in two languages. Column 0 is the ID and column n shows
// Values[n - 1]: for Item1, column 1 is Values[0], "Hello", and column 2 is Values[1], "Hallo".
struct TItemsGridTest : TGridFixture
{
    TScriptedUserPrompts Prompts;
    // Holds the address of Prompts, so it has to stay declared after it.
    TUserPromptsScope PromptsScope{&Prompts};
    TStatus Status;
    TNodeHandle FileEN, FileDE;
    std::unique_ptr<TItemsGrid> Grid;

    void SetUp() override
    {
        App();
        TGridFixture::SetUp();
        S.SetWindowLink(&Status);
        // The project is a global. A fresh one keeps a Modified flag set by an earlier test from
        // reaching this one.
        CurrentProject = TProjectInfo();
        CurrentProject.FileName = "/p/test.zpj";
        Langs({"en", "de"});
        FileEN = AddFile("main", "en");
        FileDE = AddFile("main", "de");
        S.vstLangFiles.SetCheckState(FileEN, TCheckState::csCheckedNormal);
        S.vstLangFiles.SetCheckState(FileDE, TCheckState::csCheckedNormal);
        {
            // Groups the three additions into one update. The inner block ends the guard before
            // the grid is created over the tree.
            TVTUpdateGuard update(S.vstLangs);
            Row("Item1", "Hello", "Hallo");
            Row("Item2", "Line1\\nLine2", "Zeile1\\nZeile2");
            Row("Item3", "World", "Welt");
        }
        Grid = std::make_unique<TItemsGrid>(S);
        Grid->resize(600, 300);
        Grid->show();
        // The tests below send mouse events to cell and header positions and grab the painted
        // viewport, so they need a window that is really shown.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Grid.get()));
        Grid->setFocus();
    }
    void TearDown() override
    {
        // The grid works on S, so it goes while the state is still whole. The link is cleared next
        // because Status belongs to this fixture and is destroyed before the base that holds S.
        Grid.reset();
        S.SetWindowLink(nullptr);
        CurrentProject = TProjectInfo();
    }
    TNodeHandle Row(const QString &id, const QString &en, const QString &de)
    {
        TNodeHandle h;
        TLangItem *item = NewItem(id, likConstant, &h);
        item->Values[0] = {en, FileEN, {}};
        item->Values[1] = {de, FileDE, {}};
        return h;
    }
    TNodeHandle RowOf(const QString &id) const { return S.FindItemByID(id); }
    // Makes a cell current through the widget, as a user would, so the tree's focus follows from
    // the grid. A failed assertion here leaves this helper alone; the calling test goes on.
    void Focus(const QString &id, int column)
    {
        const QModelIndex index = Grid->TreeModel()->IndexOf(RowOf(id), column);
        ASSERT_TRUE(index.isValid());
        Grid->setCurrentIndex(index);
    }
    // Gives null both when no cell is being edited and when the editor is not a line edit.
    QLineEdit *Editor() const { return qobject_cast<QLineEdit *>(Grid->CellEditor()); }
    // The middle of a header section in viewport coordinates. The column is a logical index, so
    // the point follows a section that has been moved.
    QPoint HeaderPoint(int column) const
    {
        QHeaderView *h = Grid->header();
        return QPoint(h->sectionViewportPosition(column) + h->sectionSize(column) / 2, h->height() / 2);
    }
};

TEST_F(TItemsGridTest, EnterStartsEditingAndEscCancels)
{
    Focus("Item1", 2);
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "Hallo");
    QTest::keyClicks(Editor(), "xyz");
    // Escape drops the typed text: the stored value and the project's Modified flag are both as
    // before.
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(Grid->CellEditor(), nullptr);
    EXPECT_EQ(S.Item(RowOf("Item1"))->Values[1].Text, "Hallo");
    EXPECT_FALSE(CurrentProject.Modified);

    // Enter in the editor stores the text.
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    Editor()->selectAll();
    // The pilcrow with a space after it is how the grid shows a line break. On storing, the pair
    // becomes backslash and n, so the space is not part of the result.
    QTest::keyClicks(Editor(), QString("Servus\u00B6 du"));
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTRY_VERIFY(!Grid->CellEditor()); // the editor commits through a queued call
    EXPECT_EQ(S.Item(RowOf("Item1"))->Values[1].Text, "Servus\\ndu");
    EXPECT_TRUE(CurrentProject.Modified);
}

TEST_F(TItemsGridTest, TypingStartsTheEditorWithTheTypedCharacterWhenEditOnTypeIsOn)
{
    Grid->SetEditOnType(true);
    Focus("Item3", 1);
    QTest::keyClick(Grid.get(), Qt::Key_X);
    ASSERT_NE(Editor(), nullptr);
    // The typed character replaces "World" rather than being added to it.
    EXPECT_EQ(Editor()->text(), "x");
    // The caret stands behind the x and nothing is selected. With the x selected, the y typed next
    // would replace it and the result would be "y", not "xy".
    EXPECT_EQ(Editor()->cursorPosition(), 1);
    EXPECT_FALSE(Editor()->hasSelectedText());
    QTest::keyClicks(Editor(), "y");
    QTest::keyClick(Editor(), Qt::Key_Return);
    QTRY_VERIFY(!Grid->CellEditor());
    EXPECT_EQ(S.Item(RowOf("Item3"))->Values[0].Text, "xy");
}

TEST_F(TItemsGridTest, TypingSearchesWhenEditOnTypeIsOff)
{
    Focus("Item1", 2);
    // The search runs in the focused column and ignores case: in column 2 "we" finds "Welt" of
    // Item3.
    QTest::keyClicks(Grid.get(), "we");
    EXPECT_EQ(Grid->CellEditor(), nullptr);
    EXPECT_EQ(S.vstLangs.FocusedNode(), RowOf("Item3"));
    EXPECT_TRUE(S.vstLangs.IsSelected(RowOf("Item3")));
    EXPECT_EQ(Status.Text, PG_SEARCHING + " we");
    // The raw stored text counts: "Zeile1\nZeile2" begins with "zeile1\n".
    EXPECT_EQ(Grid->FindIncremental("zeile1\\n"), RowOf("Item2"));
    EXPECT_EQ(Grid->FindIncremental("nothing"), NoNode);
}

TEST_F(TItemsGridTest, AValueWithALineBreakOpensTheMultiLineEditor)
{
    Focus("Item2", 1);
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    // No line editor opens in the cell. The dialog appears a little later, hence the retrying
    // check that follows.
    EXPECT_EQ(Grid->CellEditor(), nullptr);
    QTRY_VERIFY(Grid->MultiLineEditor() && Grid->MultiLineEditor()->isVisible());
    TMultiLineEditDialog *dialog = Grid->MultiLineEditor();
    EXPECT_EQ(dialog->Text(), "Line1\nLine2");
    dialog->Editor()->setPlainText("One\nTwo\tThree");
    dialog->accept();
    // The line break and the tab are both escaped, each into two characters.
    EXPECT_EQ(S.Item(RowOf("Item2"))->Values[0].Text, "One\\nTwo\\tThree");
}

TEST_F(TItemsGridTest, ADoubleClickHandsTheCellToTheItemDialog)
{
    TNodeHandle row;
    int column = -1;
    // The callback writes to locals of this test, so it must not be called once the test has
    // returned.
    Grid->OnItemDialog = [&](TNodeHandle r, int c) {
        row = r;
        column = c;
    };
    // The rectangle is in viewport coordinates, which is why the double click goes to the viewport
    // and not to the grid itself.
    const QRect cell = Grid->visualRect(Grid->TreeModel()->IndexOf(RowOf("Item3"), 2));
    QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(row, RowOf("Item3"));
    EXPECT_EQ(column, 2);
    EXPECT_EQ(Grid->CellEditor(), nullptr);
}

// While a batch (an automatic translation run) processes events, no way
// into a cell starts an edit and Del clears nothing.
TEST_F(TItemsGridTest, NoEditingWhileABatchRuns)
{
    bool dialogAsked = false;
    Grid->SetEditOnType(true);
    struct TCase
    {
        const char *Name;
        std::function<void()> Act;
    };
    // Each entry is one way to start an edit or change a value. The name is printed with a
    // failure, since the checks are shared by all the cases.
    const TCase cases[] = {
        {"Enter", [&] { QTest::keyClick(Grid.get(), Qt::Key_Return); }},
        {"F2", [&] { QTest::keyClick(Grid.get(), Qt::Key_F2); }},
        {"typing", [&] { QTest::keyClick(Grid.get(), Qt::Key_X); }},
        {"Del", [&] { QTest::keyClick(Grid.get(), Qt::Key_Delete); }},
        {"a double click",
         [&] {
             // The callback is set for this case alone and removed afterwards, because the next
             // case needs a double click with no item dialog attached.
             Grid->OnItemDialog = [&](TNodeHandle, int) { dialogAsked = true; };
             const QRect cell = Grid->visualRect(Grid->TreeModel()->IndexOf(RowOf("Item1"), 2));
             QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, cell.center());
             Grid->OnItemDialog = nullptr;
         }},
        {"a double click without the item dialog",
         [&] {
             const QRect cell = Grid->visualRect(Grid->TreeModel()->IndexOf(RowOf("Item1"), 2));
             QTest::mouseDClick(Grid->viewport(), Qt::LeftButton, {}, cell.center());
         }},
    };
    {
        // The batch counts as running until the enclosing block ends, so the checks after that
        // brace see the normal state again.
        TBatchRunScope batch;
        for (const TCase &c : cases) {
            // Focus is set again for every case, so a key that moved it cannot make the next case
            // act on another cell.
            Focus("Item1", 2);
            c.Act();
            EXPECT_EQ(Grid->CellEditor(), nullptr) << c.Name;
            // Both kinds of editor are checked, as either one could have been opened by the
            // action.
            EXPECT_EQ(Grid->MultiLineEditor(), nullptr) << c.Name;
            EXPECT_FALSE(dialogAsked) << c.Name;
            EXPECT_EQ(S.Item(RowOf("Item1"))->Values[1].Text, "Hallo") << c.Name;
            // Each case on its own.
            if (Grid->CellEditor())
                QTest::keyClick(Grid->CellEditor(), Qt::Key_Escape);
            if (Grid->MultiLineEditor())
                Grid->MultiLineEditor()->reject();
        }
    }
    EXPECT_FALSE(CurrentProject.Modified);
    // After the run the grid edits again.
    Focus("Item1", 2);
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    // Shows that the refusals above came from the batch and not from the way the grid was set up.
    EXPECT_NE(Editor(), nullptr);
}

TEST_F(TItemsGridTest, DelClearsAValueAndUnbindsItsFile)
{
    Focus("Item3", 2);
    // Making a cell current also selects its row. This is asserted first because Del is then
    // pressed with no further selecting.
    ASSERT_TRUE(S.vstLangs.IsSelected(RowOf("Item3")));
    QTest::keyClick(Grid.get(), Qt::Key_Delete);
    const TLangItem *item = S.Item(RowOf("Item3"));
    EXPECT_EQ(item->Values[1].Text, "");
    // Clearing empties the text, releases the language file and sets the Translate tag for column
    // 2. The English value of the same row is left alone.
    EXPECT_EQ(item->Values[1].LangFile, NoNode);
    EXPECT_EQ(item->Values[0].Text, "World");
    EXPECT_TRUE(Has(item, 2, Translate));
    // On the ID column Del does nothing.
    Focus("Item1", 0);
    QTest::keyClick(Grid.get(), Qt::Key_Delete);
    EXPECT_EQ(S.Item(RowOf("Item1"))->Values[0].Text, "Hello");
}

TEST_F(TItemsGridTest, RightClickOnAHeaderHidesTheColumn)
{
    Focus("Item1", 2);
    // The header is a scroll area, so mouse events have to be sent to its viewport.
    QTest::mouseClick(Grid->header()->viewport(), Qt::RightButton, {}, HeaderPoint(2));
    EXPECT_FALSE(S.vstLangs.Header().Column(2).Visible);
    EXPECT_TRUE(Grid->header()->isSectionHidden(2));
    // Column 2 had the focus and is now hidden, so the focus moves to column 1, which is still
    // shown.
    EXPECT_EQ(S.vstLangs.FocusedColumn(), 1);

    // With Shift it makes the language the default one instead.
    QTest::mouseClick(Grid->header()->viewport(), Qt::RightButton, Qt::ShiftModifier, HeaderPoint(1));
    EXPECT_TRUE(S.vstLangs.Header().Column(1).Visible);
    EXPECT_EQ(CurrentProject.DefaultLangCode, "en");
    EXPECT_TRUE(Grid->GridHeader()->IsBoldSection(1));
    EXPECT_FALSE(Grid->GridHeader()->IsBoldSection(2));

    // The languages menu shows it again.
    QMenu menu;
    EXPECT_FALSE(Grid->BuildLanguagesPopup(&menu));
    // One entry for each language and none for the ID: entry 0 is column 1 (en) and entry 1 is
    // column 2 (de). The bold entry is the default language made above.
    ASSERT_EQ(menu.actions().size(), 2);
    EXPECT_TRUE(menu.actions()[0]->font().bold());
    EXPECT_FALSE(menu.actions()[1]->isChecked());
    // Unchecked means hidden, so triggering the entry brings back both the tree's column and the
    // widget's section.
    menu.actions()[1]->trigger();
    EXPECT_TRUE(S.vstLangs.Header().Column(2).Visible);
    EXPECT_FALSE(Grid->header()->isSectionHidden(2));
}

TEST_F(TItemsGridTest, ShiftClickOnAHeaderSelectsAllShownRows)
{
    // A hidden row lies between the two shown ones, so the test can tell selecting the shown rows
    // from selecting the whole range.
    S.vstLangs.SetVisible(RowOf("Item2"), false);
    Focus("Item1", 0);
    QTest::mouseClick(Grid->header()->viewport(), Qt::LeftButton, Qt::ShiftModifier, HeaderPoint(2));
    EXPECT_TRUE(S.vstLangs.IsSelected(RowOf("Item1")));
    EXPECT_TRUE(S.vstLangs.IsSelected(RowOf("Item3")));
    EXPECT_FALSE(S.vstLangs.IsSelected(RowOf("Item2")));
    EXPECT_EQ(S.vstLangs.FocusedColumn(), 2);
    EXPECT_EQ(S.vstLangs.Header().SortColumn, -1); // no sorting
}

TEST_F(TItemsGridTest, HeaderClicksSortAndFlipTheDirection)
{
    // Reads the IDs from the model from top to bottom, which gives the rows in their shown order.
    auto ids = [&] {
        QStringList l;
        for (int r = 0; r < Grid->TreeModel()->rowCount(); ++r)
            l << Grid->TreeModel()->index(r, 0).data().toString();
        return l;
    };
    QTest::mouseClick(Grid->header()->viewport(), Qt::LeftButton, {}, HeaderPoint(2));
    EXPECT_EQ(ids(), QStringList({"Item1", "Item3", "Item2"})); // Hallo, Welt, Zeile
    QTest::mouseClick(Grid->header()->viewport(), Qt::LeftButton, {}, HeaderPoint(2));
    EXPECT_EQ(ids(), QStringList({"Item2", "Item3", "Item1"}));
    EXPECT_EQ(S.vstLangs.Header().SortDirection, TSortDirection::sdDescending);

    // A new row takes its place in the order.
    S.AddItemNode(likConstant, "Item4"); // empty values: shown last descending
    // The new row is placed a little after the call that adds it, so the order is polled.
    QTRY_COMPARE(ids(), QStringList({"Item2", "Item3", "Item1", "Item4"}));
    S.Item(RowOf("Item4"))->Values[1] = {"Zzz", FileDE, {}};
    // The value of Item4 was written straight into the item. Adding another row has the order
    // worked out anew: descending, "Zzz" comes before "Zeile1", and the empty Item5 goes last.
    S.AddItemNode(likConstant, "Item5");
    QTRY_COMPARE(ids(), QStringList({"Item4", "Item2", "Item3", "Item1", "Item5"}));
}

TEST_F(TItemsGridTest, DraggingKeepsTheIDColumnFirstAndMarksTheProjectModified)
{
    QWidget *vp = Grid->header()->viewport();
    // Presses on a header, moves to the target in ten equal steps and releases there; step 5 is
    // half-way. The move events are built by hand to carry the pressed left button, without which
    // the header would not see a drag.
    auto drag = [&](int from, QPoint to) {
        QTest::mousePress(vp, Qt::LeftButton, {}, HeaderPoint(from));
        for (int i = 1; i <= 10; ++i) {
            const QPoint p = HeaderPoint(from) + (to - HeaderPoint(from)) * i / 10;
            QMouseEvent move(QEvent::MouseMove, p, vp->mapToGlobal(p), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(vp, &move);
        }
        QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    };
    // The header following the tree is no change of the user's.
    S.vstLangs.Header().Modify(1, [](TVTColumn &c) { c.Width = 150; });
    // The width set on the tree's column reaches the widget's section, while the project stays
    // unmodified.
    EXPECT_EQ(Grid->header()->sectionSize(1), 150);
    EXPECT_FALSE(CurrentProject.Modified);
    // Dropped in the first place, a language column lands after the ID.
    drag(2, QPoint(3, HeaderPoint(0).y()));
    EXPECT_EQ(Grid->header()->visualIndex(0), 0);
    EXPECT_EQ(Grid->header()->visualIndex(2), 1);
    EXPECT_EQ(S.vstLangs.Header().Column(0).Position, 0);
    EXPECT_EQ(S.vstLangs.Header().Column(2).Position, 1);
    EXPECT_TRUE(CurrentProject.Modified);
    // The ID column itself does not move.
    CurrentProject.Modified = false;
    // The flag was cleared just before, so it would show any change caused by this second drag.
    drag(0, HeaderPoint(1));
    EXPECT_EQ(Grid->header()->visualIndex(0), 0);
    EXPECT_EQ(S.vstLangs.Header().Column(0).Position, 0);
    EXPECT_FALSE(CurrentProject.Modified);
}

TEST_F(TItemsGridTest, RightClickOnTheIDHeaderOpensTheLanguagesMenu)
{
    QTest::mouseClick(Grid->header()->viewport(), Qt::RightButton, {}, HeaderPoint(0));
    QTRY_VERIFY(Grid->LanguagesMenu()->isVisible());
    ASSERT_EQ(Grid->LanguagesMenu()->actions().size(), 2);
    EXPECT_EQ(Grid->LanguagesMenu()->actions()[1]->text(), "Lang de (de)");
    EXPECT_EQ(Grid->LanguagesMenu()->actions()[1]->toolTip(), "de");
    Grid->LanguagesMenu()->close();
    // On the ID header the right button opens the menu and hides no language.
    EXPECT_TRUE(S.vstLangs.Header().Column(1).Visible);
}

TEST_F(TItemsGridTest, AnIDEditToAnExistingIDIsRefused)
{
    Focus("Item1", 0);
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->text(), "Item1");
    Editor()->selectAll();
    // Differs from the existing "Item3" in case alone, so the comparison of IDs ignores case.
    QTest::keyClicks(Editor(), "item3");
    QTest::keyClick(Editor(), Qt::Key_Return);
    // The editor closes although the ID is refused; the old ID stays and one prompt is recorded.
    QTRY_VERIFY(!Grid->CellEditor());
    EXPECT_EQ(S.Item(RowOf("Item1"))->ID, "Item1");
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].text, "Identifier \"item3\" already exists.");
    EXPECT_FALSE(CurrentProject.Modified);
}

TEST_F(TItemsGridTest, TheContextMenuIsOffWhileEditing)
{
    // A policy other than the widget's default, so the last check proves that the earlier setting
    // is restored and not just some menu policy.
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    Focus("Item1", 1);
    QTest::keyClick(Grid.get(), Qt::Key_Return);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Grid->contextMenuPolicy(), Qt::NoContextMenu);
    QTest::keyClick(Editor(), Qt::Key_Escape);
    EXPECT_EQ(Grid->contextMenuPolicy(), Qt::CustomContextMenu);
}

TEST_F(TItemsGridTest, PaintsTheSyncBarTagMarksBookmarksAndRowColours)
{
    CurrentProject.ShowSrcSyncInfos = true;
    TNodeHandle source;
    S.vstVCL.AddChild(NoNode, &source)->FileName = "Unit1.dfm";
    // A property with a source file, added while the source sync marks are switched on: this is
    // the row that gets the green bar.
    const TNodeHandle fresh = S.AddItemNode(likProperty, "TForm1.X.Caption");
    S.Item(fresh)->SourceFile = source;
    S.SetItemTag(S.Item(RowOf("Item3")), Translate, false, 2); // 0x0000FF: red
    Bookmarks[1] = RowOf("Item1");
    Focus("Item2", 1);
    // Setting the focus also selects the row, and the selection has to go for the colours of a
    // merely focused row to show.
    S.vstLangs.ClearSelection(); // focused, not selected
    QCoreApplication::processEvents();
    const QImage image = Grid->viewport()->grab().toImage();
    // Reads one pixel of a cell, dx from its left or right edge and dy from its top.
    // QRect::right() is the last column inside, so the added 1 makes dx = 1 mean that column. The
    // image is in device pixels, hence the scaling.
    auto at = [&](TNodeHandle row, int column, int dx, int dy, bool fromRight) {
        const QRect r = Grid->visualRect(Grid->TreeModel()->IndexOf(row, column));
        const QPoint p = fromRight ? QPoint(r.right() + 1 - dx, r.top() + dy) : QPoint(r.left() + dx, r.top() + dy);
        return image.pixelColor(p * image.devicePixelRatio());
    };
    // The new property's green bar (Left+19 .. Left+22).
    EXPECT_EQ(at(fresh, 0, 20, 5, false), QColor(0x33, 0xCC, 0x33));
    EXPECT_NE(at(RowOf("Item3"), 0, 20, 5, false), QColor(0x33, 0xCC, 0x33));
    // The tag mark's middle, a circle at (Right-8, Top+1)-(Right-1, Top+8).
    EXPECT_EQ(at(RowOf("Item3"), 2, 5, 4, true), QColor(255, 0, 0));
    // The bookmark glyph in the ID column, green inside its white frame.
    EXPECT_EQ(at(RowOf("Item1"), 0, 10, 12, true), QColor(0, 0x80, 0));
    // The focused row: the ID cell in clBtnFace, the values half-way
    // between clInfoBk and white.
    const QColor face = ColorToQColor(clBtnFace);
    // These points, 40 from the right and 3 down, sample the cell's background away from the marks
    // tested above.
    EXPECT_EQ(at(RowOf("Item2"), 0, 40, 3, true), face);
    EXPECT_EQ(at(RowOf("Item2"), 2, 40, 3, true), ColorToQColor(BlendColors(clInfoBk, clWhite)));
    EXPECT_EQ(at(RowOf("Item3"), 0, 40, 3, true), ColorToQColor(BlendColors(clBtnFace, clWhite)));
    // The bookmarks are global and hold a handle into this test's tree, so they must not outlive
    // it.
    ClearBookmarks();
}

TEST_F(TItemsGridTest, HintsAndShownTexts)
{
    // The cell shows the stored break as a pilcrow and a space to stay on one line; the hint has a
    // real line break.
    EXPECT_EQ(Grid->TreeModel()->IndexOf(RowOf("Item2"), 1).data().toString(), "Line1\u00B6 Line2");
    EXPECT_EQ(Grid->TreeModel()->IndexOf(RowOf("Item2"), 1).data(Qt::ToolTipRole).toString(), "Line1\r\nLine2");
    // A short ID fits: no hint; in a narrow column the ID is the hint.
    EXPECT_FALSE(Grid->TreeModel()->IndexOf(RowOf("Item1"), 0).data(Qt::ToolTipRole).isValid());
    S.vstLangs.Header().Modify(0, [](TVTColumn &c) { c.Width = 40; });
    // At a width of 40 the ID no longer fits, so the same cell now has a hint.
    EXPECT_EQ(Grid->TreeModel()->IndexOf(RowOf("Item1"), 0).data(Qt::ToolTipRole).toString(), "Item1");
}

} // namespace
