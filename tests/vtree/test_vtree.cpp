/*
 * Tests the virtual tree, its header and the search and check state helpers built on it. Nodes are
 * addressed by handles that are looked up in the tree, while each node carries a TRec whose text
 * makes order and identity easy to compare. Counting observers stand in for views and show which
 * notifications a change sends and how updates bundle them. An observer still registered when its
 * tree is destroyed is called from the destructor, so a test must either remove it or let it
 * outlive the tree.
 */
#include "platform/vtree/VTreeUtils.h"
#include "platform/vtree/VirtualTree.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>

namespace {

struct TRec
{
    QString Text;
    QString Hint;
    // Each record holding a copy raises the use count of the shared pointer by one, so a test can
    // read from use_count how many records still exist.
    std::shared_ptr<int> Alive; // counts live records
};

using TTree = TVirtualTree<TRec>;

// Counts each kind of notification separately, so a test can tell a structure change from a
// header, single node or whole tree repaint.
class TCountingObserver : public TVirtualTreeObserver
{
public:
    int About = 0, Changed = 0, Header = 0, Node = 0, All = 0;
    void StructureAboutToChange() override { ++About; }
    void StructureChanged() override { ++Changed; }
    void HeaderChanged() override { ++Header; }
    void NodeChanged(TVTNode *) override { ++Node; }
    void AllChanged() override { ++All; }
};

// AddChild returns the new record and passes the handle out through its second argument. Without a
// parent the node is added at the top level.
TNodeHandle Add(TTree &t, const QString &text, TNodeHandle parent = NoNode)
{
    TNodeHandle h;
    t.AddChild(parent, &h)->Text = text;
    return h;
}

// Lists the records in traversal order, a parent before its children, so one comparison covers
// both content and order.
QStringList Texts(const TTree &t)
{
    QStringList list;
    t.ForEach([&](TVTNode *, const TRec &r) { list << r.Text; });
    return list;
}

} // namespace

TEST(VirtualTree, HandlesAreUniqueAndDeletedNodesResolveToNone)
{
    TTree a, b;
    const TNodeHandle h1 = Add(a, "a1");
    const TNodeHandle h2 = Add(b, "b1");
    // Both are the first node of their tree, yet the handles differ. That is why a handle used on
    // the wrong tree finds nothing instead of some other node.
    EXPECT_NE(h1, h2);
    EXPECT_TRUE(h1);
    EXPECT_EQ(a.Data(h2), nullptr) << "a handle of another tree resolves to none";
    a.DeleteNode(h1);
    EXPECT_EQ(a.Data(h1), nullptr);
    EXPECT_FALSE(a.IsValid(h1));
    const TNodeHandle h3 = Add(a, "a2");
    EXPECT_NE(h3, h1) << "handles are never reused";
    EXPECT_EQ(a.Data(h1), nullptr);
    EXPECT_EQ(a.Data(NoNode), nullptr);
}

TEST(VirtualTree, HandlesResolveThroughManyAddsAndDeletes)
{
    // Enough nodes to grow the handle table several times, deleted in a
    // scattered order so that probe runs get holes, interleaved with nodes
    // of another tree so that handles are not consecutive.
    TTree t, other;
    std::vector<TNodeHandle> live, dead;
    // The fixed seed makes a failing run repeatable with the same standard library.
    std::mt19937 random(7);
    for (int round = 0; round < 6; ++round) {
        for (int i = 0; i < 3000; ++i) {
            live.push_back(Add(t, QString::number(i)));
            if (i % 3 == 0)
                Add(other, "x");
        }
        std::shuffle(live.begin(), live.end(), random);
        // A third is dropped each round: 3000 nodes shrink to 2000, the next round grows to 5000
        // and drops 1666. The table thus keeps growing while it collects holes. The tail is copied
        // to doomed before the resize cuts it off.
        const size_t drop = live.size() / 3;
        std::vector<TNodeHandle> doomed(live.end() - long(drop), live.end());
        live.resize(live.size() - drop);
        // Odd rounds delete in one batch and even rounds node by node, so both paths have to keep
        // the handle table intact.
        if (round % 2)
            t.DeleteNodes(doomed);
        else
            for (TNodeHandle h : doomed)
                t.DeleteNode(h);
        dead.insert(dead.end(), doomed.begin(), doomed.end());
    }
    EXPECT_EQ(t.TotalCount(), int(live.size()));
    // ASSERT ends the test at the first bad handle instead of printing thousands of failures.
    for (TNodeHandle h : live)
        ASSERT_TRUE(t.IsValid(h)) << h.Value;
    for (TNodeHandle h : dead)
        ASSERT_FALSE(t.IsValid(h)) << h.Value;
    other.ForEachNode([&](TVTNode *n) { ASSERT_FALSE(t.IsValid(n->Handle())); });
    t.Clear();
    EXPECT_EQ(t.TotalCount(), 0);
    // Clear has to empty the handle table as well as the nodes, and the table must still accept
    // new entries afterwards.
    EXPECT_FALSE(t.IsValid(live.front()));
    EXPECT_TRUE(Add(t, "again"));
}

TEST(VirtualTree, ViewsLetGoOfTheRowsBeforeADestroyedTreeFreesThem)
{
    // Declared outside the block that holds the tree, so it is still alive when the tree's
    // destructor calls it. That is why it is never removed.
    struct TWatcher : TCountingObserver
    {
        TTree *Tree = nullptr;
        int NodesAtAbout = -1;
        bool Destroyed = false;
        void StructureAboutToChange() override
        {
            ++About;
            // Calls back into the tree from inside the notification, so the nodes must still be
            // there and countable at that moment.
            NodesAtAbout = Tree->TotalCount();
        }
        void TreeDestroyed() override { Destroyed = true; }
    } watcher;
    {
        TTree t;
        watcher.Tree = &t;
        Add(t, "a");
        Add(t, "b");
        t.AddObserver(&watcher);
        // Counting starts after the tree is filled and the observer registered, so the single call
        // expected below can only come from the destructor.
        watcher.About = 0;
    }
    EXPECT_EQ(watcher.About, 1);
    EXPECT_EQ(watcher.NodesAtAbout, 2) << "told while the nodes still lived";
    EXPECT_TRUE(watcher.Destroyed);
}

TEST(VirtualTree, RecordsAreFreedWithTheirNodes)
{
    auto counter = std::make_shared<int>(0);
    {
        TTree t;
        TNodeHandle root = Add(t, "r");
        for (int i = 0; i < 5; ++i)
            t.AddChild(root)->Alive = counter;
        t.Data(root)->Alive = counter;
        // One reference is the local counter, five belong to the children and one to the root.
        // DeleteChildren frees five of them and leaves the root's record, hence 2 below.
        EXPECT_EQ(counter.use_count(), 7);
        t.DeleteChildren(root);
        EXPECT_EQ(counter.use_count(), 2);
        // Leaves a child and its parent alive at the end of the block, so the destructor has to
        // free records on both levels.
        t.AddChild(root)->Alive = counter;
    }
    EXPECT_EQ(counter.use_count(), 1) << "the tree frees its records when destroyed";
}

TEST(VirtualTree, PreOrderNavigation)
{
    TTree t;
    TNodeHandle a = Add(t, "a");
    TNodeHandle a1 = Add(t, "a1", a);
    Add(t, "a2", a);
    TNodeHandle b = Add(t, "b");
    EXPECT_EQ(Texts(t), (QStringList{"a", "a1", "a2", "b"}));
    // From the last child the walk climbs to the parent's next sibling; the line below checks that
    // the way back descends to that same last child.
    EXPECT_EQ(t.GetNext(t.GetLastChild(a)), b);
    EXPECT_EQ(t.GetPrevious(b), t.GetLastChild(a));
    EXPECT_EQ(t.GetPrevious(a1), a);
    EXPECT_EQ(t.GetParent(a1), a);
    EXPECT_EQ(t.GetParent(a), NoNode);
    EXPECT_EQ(t.Level(a1), 1);
    EXPECT_EQ(t.GetLast(), b);
    EXPECT_EQ(t.TotalCount(), 4);
    EXPECT_EQ(t.RootNodeCount(), 2);
    // Index 1 lies between a and b, so b moves from 1 to 2. The children of a do not count, since
    // the index is among siblings only.
    TNodeHandle x = t.InsertNodeAt(NoNode, 1);
    t.Data(x)->Text = "x";
    EXPECT_EQ(t.IndexOf(b), 2);
    EXPECT_EQ(Texts(t), (QStringList{"a", "a1", "a2", "x", "b"}));
}

TEST(VirtualTree, DeleteManyNodesKeepsOrderAndState)
{
    TTree t;
    std::vector<TNodeHandle> all;
    for (int i = 0; i < 10; ++i)
        all.push_back(Add(t, QString::number(i)));
    TNodeHandle child = Add(t, "c", all[4]);
    t.SetSelected(all[2], true);
    t.SetSelected(all[3], true);
    t.SetSelected(child, true);
    t.SetFocusedNode(all[2]);
    // doubles, a child under a deleted parent and a stale handle are fine
    t.DeleteNodes({all[2], all[4], all[2], child, all[9], TNodeHandle(0xFFFFFFF0u)});
    EXPECT_EQ(Texts(t), (QStringList{"0", "1", "3", "5", "6", "7", "8"}));
    EXPECT_EQ(t.SelectedCount(), 1);
    EXPECT_EQ(t.FocusedNode(), NoNode);
    EXPECT_FALSE(t.IsValid(child));
    // The stored positions are renumbered: 2 and 4 are gone before node 8, which moves from index
    // 8 to 6.
    EXPECT_EQ(t.IndexOf(all[8]), 6);
    EXPECT_EQ(t.GetNextSibling(all[3]), all[5]);
}

TEST(VirtualTree, OnFreeNodeSeesEveryFreedNode)
{
    TTree t;
    TNodeHandle a = Add(t, "a");
    Add(t, "a1", a);
    Add(t, "b");
    QStringList freed;
    // The record must still be readable inside the callback. Children are reported before their
    // parent, so a handler sees a1 while a still exists.
    t.OnFreeNode = [&](TVTNode *n) { freed << TTree::DataOf(n).Text; };
    t.DeleteNode(a);
    EXPECT_EQ(freed, (QStringList{"a1", "a"}));
    t.Clear();
    EXPECT_EQ(freed.size(), 3);
}

TEST(VirtualTree, UpdatesNotifyOncePerOuterUpdate)
{
    TTree t;
    TCountingObserver obs;
    t.AddObserver(&obs);
    Add(t, "single");
    // Outside an update each structural change sends its own pair of calls, one before and one
    // after.
    EXPECT_EQ(obs.About, 1);
    EXPECT_EQ(obs.Changed, 1);

    // Updates nest, and only the outermost EndUpdate reports. The 100 adds and the visibility
    // changes of all nodes together raise each counter by just one, from 1 to 2.
    t.BeginUpdate();
    t.BeginUpdate();
    for (int i = 0; i < 100; ++i)
        Add(t, "n");
    t.EndUpdate();
    EXPECT_EQ(obs.Changed, 1) << "inner EndUpdate does not notify";
    t.ForEachNode([&](TVTNode *n) { t.SetVisible(n->Handle(), false); });
    t.EndUpdate();
    EXPECT_EQ(obs.About, 2);
    EXPECT_EQ(obs.Changed, 2);

    t.SetCheckState(t.GetFirst(), TCheckState::csCheckedNormal);
    EXPECT_EQ(obs.Node, 1);
    {
        // Inside an update the check state changes are gathered into one AllChanged instead of one
        // NodeChanged per node. The block ends the guard's lifetime, which ends the update, before
        // the counters are read.
        TVTUpdateGuard g(t);
        t.ForEachNode([&](TVTNode *n) { t.SetCheckState(n->Handle(), TCheckState::csCheckedNormal); });
    }
    EXPECT_EQ(obs.All, 1);
    EXPECT_EQ(obs.Node, 1);
    EXPECT_EQ(obs.Changed, 2) << "check states do not change the structure";
    // An extra EndUpdate must not push the counter below zero, or the next BeginUpdate would no
    // longer open an update.
    t.EndUpdate(); // unbalanced: ignored
    EXPECT_EQ(t.UpdateCount(), 0);
    // The observer is declared after the tree and so destroyed before it. Left registered, it
    // would be called by the tree's destructor when it no longer exists.
    t.RemoveObserver(&obs);
}

TEST(VirtualTree, HeaderColumnsAndPositions)
{
    TTree t;
    TCountingObserver obs;
    t.AddObserver(&obs);
    TVTColumn c;
    c.Text = "ID";
    EXPECT_EQ(t.Header().Add(c), 0);
    c.Text = "en";
    t.Header().Add(c);
    c.Text = "de";
    t.Header().Add(c);
    EXPECT_EQ(obs.Changed, 3) << "adding a column changes the views' columns";
    // Three fields change in one Modify call, but the observers get a single HeaderChanged.
    t.Header().Modify(1, [](TVTColumn &col) {
        col.Width = 250;
        col.Hint = "en";
        col.BiDiMode = TBiDiMode::bdRightToLeft;
    });
    EXPECT_EQ(obs.Header, 1);
    EXPECT_EQ(t.Header().Column(1).Width, 250);
    // Only the display order changes; column indexes stay as they were, so index 2 is now shown
    // first.
    t.Header().SetPosition(2, 0);
    EXPECT_EQ(t.Header().ColumnsInPositionOrder(), (std::vector<int>{2, 0, 1}));
    t.Header().SortColumn = 2;
    t.SetFocusedColumn(2);
    // Deleting index 1 shifts the old column 2 down to 1, and every stored index has to follow:
    // the sort column, the focused column and the display order, where {2, 0, 1} loses the 1 and
    // becomes {1, 0}.
    t.Header().Delete(1);
    EXPECT_EQ(t.Header().Count(), 2);
    EXPECT_EQ(t.Header().Column(1).Text, "de");
    EXPECT_EQ(t.Header().SortColumn, 1);
    EXPECT_EQ(t.FocusedColumn(), 1);
    EXPECT_EQ(t.Header().ColumnsInPositionOrder(), (std::vector<int>{1, 0}));
    t.RemoveObserver(&obs);
}

TEST(VirtualTree, DeletingAColumnKeepsTheMainColumn)
{
    TTree t;
    TVTColumn c;
    for (const char *text : {"a", "b", "c"}) {
        c.Text = text;
        t.Header().Add(c);
    }
    t.Header().MainColumn = 2;
    t.Header().Delete(0);
    EXPECT_EQ(t.Header().MainColumn, 1) << "still column c";
    // This time the main column itself is deleted. It was also the last one, so the index has to
    // fall back to a column that still exists.
    t.Header().Delete(1);
    EXPECT_EQ(t.Header().MainColumn, 0);
}

TEST(VirtualTree, SortThatThrowsLeavesTheChildrenAndTheViews)
{
    TTree t;
    // The texts repeat every seven nodes, so a lost or doubled child changes the list even though
    // many texts are equal.
    for (int i = 0; i < 40; ++i)
        Add(t, QString::number(i % 7));
    const QStringList before = Texts(t);
    TCountingObserver obs;
    t.AddObserver(&obs);
    int calls = 0;
    EXPECT_THROW(t.SortChildren(NoNode,
                                [&](TVTNode *x, TVTNode *y) {
                                    // Sorting 40 items takes at least 39 comparisons, so the 30th
                                    // is always reached and the exception strikes in the middle of
                                    // the sort.
                                    if (++calls == 30)
                                        throw std::runtime_error("compare failed");
                                    return TTree::DataOf(x).Text < TTree::DataOf(y).Text;
                                }),
                 std::runtime_error);
    EXPECT_EQ(Texts(t), before) << "no child lost or doubled";
    EXPECT_EQ(t.TotalCount(), 40);
    // Each child's stored index must still match its place, as a sort that stops halfway could
    // leave the two out of step.
    for (int i = 0; i < t.RootNodeCount(); ++i)
        EXPECT_EQ(t.IndexOf(t.ChildAt(NoNode, i)), i);
    // Views prepare on the first call and recover on the second, so an exception must not leave
    // one without the other.
    EXPECT_EQ(obs.About, obs.Changed) << "a view that was told of the change is told it ended";
    EXPECT_EQ(t.UpdateCount(), 0);
    t.RemoveObserver(&obs);
}

TEST(VirtualTree, SortChildrenIsStable)
{
    TTree t;
    for (const char *s : {"b", "a", "c", "a"})
        Add(t, s);
    // Remembers the earlier of the two equal nodes. Their texts cannot tell them apart, so only
    // the handle shows that it still comes first.
    TNodeHandle firstA = t.ChildAt(NoNode, 1);
    t.SortChildren(NoNode, [](TVTNode *x, TVTNode *y) { return TTree::DataOf(x).Text < TTree::DataOf(y).Text; });
    EXPECT_EQ(Texts(t), (QStringList{"a", "a", "b", "c"}));
    EXPECT_EQ(t.ChildAt(NoNode, 0), firstA);
    EXPECT_EQ(t.IndexOf(firstA), 0);
}

// ---------------------------------------------------------------- utilities

namespace {

// Shared tree of five nodes: File with the children Save and Save as ..., then Edit and Help. Only
// the hint of Help contains "save", so a search for that word shows whether hints are included.
struct TUtilTree : ::testing::Test
{
    TTree t;
    TNodeHandle file, edit, save, saveAs, help;
    void SetUp() override
    {
        file = Add(t, "File");
        save = Add(t, "Save", file);
        saveAs = Add(t, "Save as ...", file);
        edit = Add(t, "Edit");
        help = Add(t, "Help");
        t.Data(help)->Hint = "save nothing here";
        t.ForEachNode([&](TVTNode *n) { t.SetCheckType(n->Handle(), TCheckType::ctCheckBox); });
    }
    // Ignores the column and captures nothing, so the returned function does not depend on the
    // fixture object.
    TVTTextFunc Text() const
    {
        return [](TVTNode *n, int) { return TTree::DataOf(n).Text; };
    }
    TVTTextFunc Hint() const
    {
        return [](TVTNode *n, int) { return TTree::DataOf(n).Hint; };
    }
};

} // namespace

TEST_F(TUtilTree, CheckStatesOverAllNodes)
{
    SetCheckStateAll(t, TCheckState::csCheckedNormal, false);
    EXPECT_EQ(CountCheckState(t, TCheckState::csCheckedNormal, false, false), 5);
    // The last argument leaves out nodes that have children. Only File has any, so 5 becomes 4.
    EXPECT_EQ(CountCheckState(t, TCheckState::csCheckedNormal, false, true), 4) << "checked parent ignored";
    t.SetVisible(edit, false);
    // Limited to visible nodes: Edit is hidden and stays checked while the other four become
    // unchecked. The checks below therefore find a checked node only when hidden ones are
    // included.
    InvertCheckStateAll(t, true);
    EXPECT_EQ(t.CheckState(edit), TCheckState::csCheckedNormal);
    EXPECT_EQ(CountCheckState(t, TCheckState::csCheckedNormal, true, false), 0);
    EXPECT_TRUE(HasCheckState(t, TCheckState::csCheckedNormal, false));
    EXPECT_FALSE(HasCheckState(t, TCheckState::csCheckedNormal, true));
    SetCheckStateAll(t, TCheckState::csUncheckedNormal, true);
    EXPECT_EQ(t.CheckState(edit), TCheckState::csCheckedNormal) << "hidden node untouched";
    SetAllNodesVisible(t, true, false);
    EXPECT_TRUE(t.IsVisible(edit));
}

TEST_F(TUtilTree, NextVisibleNodeSkipsHiddenDisabledAndCollapsed)
{
    t.SetExpanded(file, true);
    // NoNode as the start means the search begins at the first node.
    EXPECT_EQ(NextVisibleNode(t, NoNode), file);
    EXPECT_EQ(NextVisibleNode(t, file), save);
    t.SetDisabled(saveAs, true);
    t.SetVisible(edit, false);
    // Save as ... is disabled and Edit is hidden, so both are passed over. After File is collapsed
    // its children are skipped too, which again leads to Help.
    EXPECT_EQ(NextVisibleNode(t, save), help);
    t.SetExpanded(file, false);
    EXPECT_EQ(NextVisibleNode(t, file), help);
    EXPECT_EQ(NextVisibleNode(t, help), NoNode);
}

TEST_F(TUtilTree, FindNodeByTextShowsMatchesWithTheirParents)
{
    // The column is passed by reference and overwritten by the search; 5 is a start value that
    // must not survive.
    int column = 5, count = 0;
    // With these flags, nodes that neither match nor lead to a match are hidden. File does not
    // match itself but stays visible as the parent of the match.
    TNodeHandle found = FindNodeByText(t, "as .", column, false, false, false, count, Text(), Hint());
    EXPECT_EQ(found, saveAs);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(column, -1) << "no header columns";
    EXPECT_TRUE(t.IsVisible(saveAs));
    EXPECT_TRUE(t.IsVisible(file));
    EXPECT_TRUE(t.IsExpanded(file)) << "a collapsed parent is expanded";
    EXPECT_FALSE(t.IsVisible(save));
    EXPECT_FALSE(t.IsVisible(edit));
    EXPECT_EQ(t.RootDummy(), 1);

    // The last two flags disable the other nodes instead of hiding them and also search the hints.
    // Case is ignored, and the first match in tree order is returned.
    found = FindNodeByText(t, "SAVE", column, false, true, true, count, Text(), Hint());
    EXPECT_EQ(found, save);
    EXPECT_EQ(count, 3) << "Save, Save as ... and the hint of Help";
    EXPECT_TRUE(t.IsDisabled(edit));
    EXPECT_FALSE(t.IsDisabled(help));

    // An empty search text removes the filter: all nodes are shown and enabled again, and a count
    // of -1 sets this apart from a search that found nothing, which gives 0.
    found = FindNodeByText(t, "", column, false, true, false, count, Text(), Hint());
    EXPECT_EQ(found, NoNode);
    EXPECT_EQ(count, -1);
    EXPECT_EQ(t.RootDummy(), 0);
    EXPECT_TRUE(t.IsVisible(edit));
    EXPECT_FALSE(t.IsDisabled(edit));
}

TEST_F(TUtilTree, FindNodeByTextWithColumns)
{
    TVTColumn c;
    t.Header().Add(c);
    t.Header().Add(c);
    // Only column 1 returns text, so a match proves that the search went beyond the main column
    // and reports where it found the text.
    auto text = [](TVTNode *n, int col) { return col == 1 ? QString("col1 ") + TTree::DataOf(n).Text : QString(); };
    int column = 0, count = 0;
    EXPECT_EQ(FindNodeByText(t, "col1 edit", column, false, false, false, count, text), edit);
    EXPECT_EQ(column, 1);
    EXPECT_EQ(FindNodeByText(t, "col1 edit", column, true, false, false, count, text), NoNode)
        << "main column only";
    EXPECT_EQ(count, 0);
    t.Header().Modify(1, [](TVTColumn &col) { col.Visible = false; });
    EXPECT_EQ(FindNodeByText(t, "col1 edit", column, false, false, false, count, text), NoNode)
        << "hidden columns are not searched";
}

TEST(VirtualTree, MoveNodeKeepsHandlesAndRecordsAndRefusesItsOwnSubtree)
{
    TTree t;
    auto add = [&](TNodeHandle parent, const char *text) {
        TNodeHandle h;
        t.AddChild(parent, &h)->Text = text;
        return h;
    };
    const TNodeHandle a = add(NoNode, "a"), b = add(NoNode, "b"), c = add(NoNode, "c");
    const TNodeHandle b1 = add(b, "b1");
    // Writes the tree as one line in traversal order, with one dash per level: a below b1 below b
    // reads "b -b1 --a".
    auto shape = [&] {
        QStringList r;
        t.ForEachNode([&](TVTNode *n) { r << QString(t.Level(n->Handle()), '-') + TTree::DataOf(n).Text; });
        return r.join(' ');
    };
    EXPECT_TRUE(t.MoveNode(c, NoNode, 0));
    EXPECT_EQ(shape(), "c a b -b1");
    EXPECT_TRUE(t.MoveNode(a, b1, 0)); // into a grandchild level, record and handle kept
    EXPECT_EQ(shape(), "c b -b1 --a");
    EXPECT_EQ(t.Data(a)->Text, "a");
    EXPECT_EQ(t.IndexOf(b), 1);
    // By now a lies below b1, which lies below b, so the target is inside the moved subtree.
    // Allowing it would cut b off from the root and close a loop of parents.
    EXPECT_FALSE(t.MoveNode(b, a, 0)); // below itself
    EXPECT_FALSE(t.MoveNode(b, b, 0));
    EXPECT_TRUE(t.MoveNode(c, NoNode, 99)); // clamped: last
    EXPECT_EQ(shape(), "b -b1 --a c");
    // Only b and c are left at the top level, so index 99 is cut to the last place, which is 1.
    EXPECT_EQ(t.IndexOf(c), 1);
    EXPECT_EQ(t.TotalCount(), 4);
}
