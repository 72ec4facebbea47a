/*
 * Drives a virtual tree view over 100,000 root rows and counts the signals its model sends, so
 * that a bulk change has to arrive as one signal instead of one per row. The fixture fills the
 * tree inside one update, puts the view on top and shows it; tests that count signals attach their
 * spies after that, so the setup is not counted. The remaining tests check that selection, focus,
 * columns and edits pass between tree and view.
 */
#include "tests/common/TestApplication.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QApplication>
#include <QHeaderView>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct TRow
{
    int Number = 0;
};
using TTree = TVirtualTree<TRow>;

QApplication &App()
{
    return TestApplication("test_vtree");
}

// Counts every per-row signal a model can send.
struct TModelSpies
{
    // A spy counts from its construction on, so where a test creates this object decides which
    // changes are measured.
    explicit TModelSpies(QAbstractItemModel *m)
        : Reset(m, &QAbstractItemModel::modelReset), Inserted(m, &QAbstractItemModel::rowsInserted),
          Removed(m, &QAbstractItemModel::rowsRemoved), Moved(m, &QAbstractItemModel::rowsMoved),
          Data(m, &QAbstractItemModel::dataChanged), Layout(m, &QAbstractItemModel::layoutChanged)
    {
    }
    // Leaves out Reset and Data, because those are the two signals a bulk change may send once and
    // the tests check them separately.
    int PerRow() const { return Inserted.count() + Removed.count() + Moved.count() + Layout.count(); }
    QSignalSpy Reset, Inserted, Removed, Moved, Data, Layout;
};

struct TBigView : ::testing::Test
{
    TTree tree;
    // Declared after the tree so that it is destroyed first: the view was given a pointer to the
    // tree.
    std::unique_ptr<TVirtualTreeView> view;

    void SetUp() override
    {
        App();
        TVTColumn c;
        c.Text = "ID";
        c.Width = 120;
        tree.Header().Add(c);
        // The same c is added again, so the second column also gets width 120, while the hint
        // belongs to the second one alone.
        c.Text = "English (en)";
        c.Hint = "en";
        tree.Header().Add(c);
        tree.BeginUpdate();
        // Number equals the starting row, so a cell text such as "2:1" still names its node after
        // rows above it are gone.
        for (int i = 0; i < 100000; ++i)
            tree.AddChild()->Number = i;
        tree.EndUpdate();
        view = std::make_unique<TVirtualTreeView>(&tree);
        view->TreeModel()->OnGetText = [](TVTNode *n, int col) {
            return QStringLiteral("%1:%2").arg(TTree::DataOf(n).Number).arg(col);
        };
        view->TreeModel()->OnGetHint = [](TVTNode *n, int) { return QString::number(TTree::DataOf(n).Number); };
        view->resize(600, 400);
        view->show();
        // Geometry and scroll range depend on a shown window; a failed ASSERT here keeps the test
        // body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }
};

} // namespace

TEST_F(TBigView, ScrollingSendsNoModelSignals)
{
    TModelSpies spies(view->TreeModel());
    EXPECT_EQ(view->TreeModel()->rowCount(), 100000);
    QScrollBar *bar = view->verticalScrollBar();
    for (int v : {bar->maximum() / 2, bar->maximum(), 0, bar->maximum() / 3}) {
        bar->setValue(v);
        // Runs the paint and layout work the jump queued, so signals sent from there are counted
        // too.
        QApplication::processEvents();
    }
    view->ScrollToNode(tree.ChildAt(NoNode, 99999));
    QApplication::processEvents();
    EXPECT_EQ(view->indexAt(QPoint(5, 5)).isValid(), true);
    EXPECT_EQ(spies.Reset.count(), 0);
    EXPECT_EQ(spies.PerRow(), 0);
    EXPECT_EQ(spies.Data.count(), 0);
}

TEST_F(TBigView, HidingRowsInOneUpdateIsOneReset)
{
    TModelSpies spies(view->TreeModel());
    tree.BeginUpdate();
    int i = 0;
    tree.ForEachNode([&](TVTNode *n) {
        // Hides the nodes visited second, fourth and so on, which leaves the 50,000 even numbers.
        if (i++ % 2 == 1)
            tree.SetVisible(n->Handle(), false);
    });
    tree.EndUpdate();
    QApplication::processEvents();
    EXPECT_EQ(spies.Reset.count(), 1);
    EXPECT_EQ(spies.PerRow(), 0);
    EXPECT_EQ(spies.Data.count(), 0);
    EXPECT_EQ(view->TreeModel()->rowCount(), 50000);
    EXPECT_EQ(view->TreeModel()->index(1, 1).data().toString(), "2:1") << "hidden rows are skipped";

    view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
    QApplication::processEvents();
    // A point three pixels above the lower edge: a valid index there means rows still fill the
    // viewport at the end of the halved list.
    const QModelIndex last = view->indexAt(QPoint(5, view->viewport()->height() - 3));
    EXPECT_TRUE(last.isValid());
    EXPECT_EQ(spies.Reset.count(), 1);
}

TEST_F(TBigView, CheckAllInOneUpdateIsOneDataSignal)
{
    TModelSpies spies(view->TreeModel());
    tree.BeginUpdate();
    tree.ForEachNode([&](TVTNode *n) {
        tree.SetCheckType(n->Handle(), TCheckType::ctCheckBox);
        tree.SetCheckState(n->Handle(), TCheckState::csCheckedNormal);
    });
    tree.EndUpdate();
    // No events are processed first, so the one signal must have been sent by the time EndUpdate
    // returns.
    EXPECT_EQ(spies.Data.count(), 1);
    EXPECT_EQ(spies.Reset.count(), 0);
    EXPECT_EQ(view->TreeModel()->index(7, 0).data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
}

TEST_F(TBigView, SelectionAndFocusFollowTheTree)
{
    const TNodeHandle h10 = tree.ChildAt(NoNode, 10), h11 = tree.ChildAt(NoNode, 11);
    tree.BeginUpdate();
    tree.SetSelected(h10, true);
    tree.SetSelected(h11, true);
    tree.SetFocusedNode(h11);
    tree.SetFocusedColumn(1);
    tree.EndUpdate();
    EXPECT_EQ(view->selectionModel()->selectedRows().size(), 2);
    EXPECT_EQ(view->currentIndex().row(), 11);
    EXPECT_EQ(view->currentIndex().column(), 1);

    // and the tree follows the view
    view->selectionModel()->select(view->TreeModel()->index(20, 0),
                                   QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // ClearAndSelect must drop rows 10 and 11 in the tree as well, which leaves row 20 alone.
    EXPECT_EQ(tree.SelectedCount(), 1);
    EXPECT_TRUE(tree.IsSelected(tree.ChildAt(NoNode, 20)));
    view->setCurrentIndex(view->TreeModel()->index(30, 0));
    EXPECT_EQ(tree.FocusedNode(), tree.ChildAt(NoNode, 30));
}

TEST_F(TBigView, HeaderFollowsTheTreeColumns)
{
    tree.Header().Modify(1, [](TVTColumn &c) {
        c.Width = 222;
        c.Text = "German (de)";
    });
    EXPECT_EQ(view->header()->sectionSize(1), 222);
    EXPECT_EQ(view->TreeModel()->headerData(1, Qt::Horizontal, Qt::DisplayRole).toString(), "German (de)");
    // Modify left the hint alone, so the tooltip must survive the change of caption.
    EXPECT_EQ(view->TreeModel()->headerData(1, Qt::Horizontal, Qt::ToolTipRole).toString(), "en");
    tree.Header().Modify(1, [](TVTColumn &c) { c.Visible = false; });
    EXPECT_TRUE(view->header()->isSectionHidden(1));
    view->header()->resizeSection(0, 180);
    EXPECT_EQ(tree.Header().Column(0).Width, 180);
    TVTColumn c;
    c.Text = "French (fr)";
    tree.Header().Add(c);
    // The hidden column still counts: two from the fixture plus this one.
    EXPECT_EQ(view->TreeModel()->columnCount(), 3);
}

TEST_F(TBigView, EditingAndDeletingGoThroughTheTree)
{
    QString edited;
    view->TreeModel()->OnNewText = [&](TVTNode *n, int col, const QString &text) {
        edited = QStringLiteral("%1/%2/%3").arg(TTree::DataOf(n).Number).arg(col).arg(text);
    };
    view->TreeModel()->OnEditing = [](TVTNode *, int col) { return col == 1; };
    EXPECT_FALSE(view->TreeModel()->flags(view->TreeModel()->index(3, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(view->TreeModel()->flags(view->TreeModel()->index(3, 1)) & Qt::ItemIsEditable);
    view->TreeModel()->setData(view->TreeModel()->index(3, 1), "Hallo", Qt::EditRole);
    EXPECT_EQ(edited, "3/1/Hallo");

    TModelSpies spies(view->TreeModel());
    std::vector<TNodeHandle> doomed;
    // All handles are collected before anything is deleted, since a deletion would shift the child
    // indexes. Steps of 3 from 0 to 99,999 give 33,334 handles, so 66,666 rows remain.
    for (int i = 0; i < 100000; i += 3)
        doomed.push_back(tree.ChildAt(NoNode, i));
    // There is no BeginUpdate around it: this single call has to bundle its own deletions into one
    // reset.
    tree.DeleteNodes(doomed);
    EXPECT_EQ(spies.Reset.count(), 1);
    EXPECT_EQ(spies.PerRow(), 0);
    EXPECT_EQ(view->TreeModel()->rowCount(), 100000 - int(doomed.size()));
    EXPECT_EQ(view->TreeModel()->index(0, 0).data().toString(), "1:0");
}
