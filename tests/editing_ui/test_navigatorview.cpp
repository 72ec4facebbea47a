// The navigator's widget over the headless navigator: rows, hints,
// renaming in place, the timer that filters the grid.
#include "tests/common/TestApplication.h"
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/SearchBoxes.h"
#include "editing/ui/NavigatorView.h"
#include "tests/common/MainStateTestUtil.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Passes the filter's timer request on to the widget. Until SetUp fills in View, requests are
// dropped.
struct TForwardTimer : IEditingView
{
    TNavigatorView *View = nullptr;
    void StartNavigTimer() override
    {
        if (View)
            View->StartNavigTimer();
    }
};

struct NavigatorView : ::testing::Test
{
    // The comma expression creates the application and yields true. As the first member it runs
    // before the others are built, and the widget made in SetUp needs an application.
    bool Ready = (TestApplication("test_editing_ui"), true);
    TMainState S;
    TNavigator N{S};
    TItemsFilter F{S, N};
    TForwardTimer Forward;
    // Declared last and so destroyed first, before the navigator and the filter it was built on.
    std::unique_ptr<TNavigatorView> View;

    void SetUp() override
    {
        // The mask lists are globals. They are emptied so that the tree gets its fixed groups and
        // the one "Buttons" group added below, whose entry has the form name=mask.
        for (TStringList *l : {&NavigPropertyMasks, &NavigConstantMasks, &NavigMessageMasks, &NavigAllMasks})
            l->Clear();
        NavigAllMasks.Add("Buttons=*.Button*");
        // Has to follow the changes to the masks, as the groups are built from them.
        N.ResetNavigator();
        View = std::make_unique<TNavigatorView>(N, F);
        Forward.View = View.get();
        F.SetView(&Forward);
        // The items are added after the view exists, so the tests also cover a model that grows
        // under its widget.
        for (const char *id : {"TForm1.Button1.Caption", "TForm1.Edit1.Text", "TForm2.Label1.Caption"})
            S.AddItemNode(likProperty, id);
        S.AddItemNode(likConstant, "SHello");
        View->show();
    }
    void TearDown() override { NavigAllMasks.Clear(); }
    QModelIndex Index(TNodeHandle h) { return View->Model().IndexOf(h); }
    // Reads the visible rows from the tree itself, in tree order, with no grid widget involved.
    QString VisibleIDs() const
    {
        QStringList ids;
        S.vstLangs.ForEachTop([&](TVTNode *n, const TLangItem &item) {
            if (n->IsVisible())
                ids << item.ID;
        });
        return ids.join(u' ');
    }
};

TEST_F(NavigatorView, RowsFollowTheTree)
{
    TNavigatorModel &m = View->Model();
    ASSERT_EQ(m.rowCount(), 1);
    const QModelIndex root = m.index(0, 0);
    EXPECT_EQ(root.data().toString(), QString("All items"));
    QStringList top;
    for (int r = 0; r < m.rowCount(root); ++r)
        top << m.index(r, 0, root).data().toString();
    EXPECT_EQ(top.join(u'|'), QString("VCL Components|Constants|Messages|Buttons"));
    const QModelIndex buttons = m.index(3, 0, root);
    EXPECT_EQ(buttons.data(Qt::ToolTipRole).toString(), QString("Buttons (*.Button*)"));
    const QModelIndex props = Index(N.FindNavigNodeByKind(nikProps));
    // Two forms, TForm1 and TForm2, come from the three property items.
    EXPECT_EQ(m.rowCount(props), 2);
    EXPECT_TRUE(View->isExpanded(props));
    // Editable: forms and components only.
    EXPECT_TRUE(m.flags(Index(N.FindNavigForm(u"TForm1"))) & Qt::ItemIsEditable);
    EXPECT_FALSE(m.flags(props) & Qt::ItemIsEditable);
    // A deleted item's nodes leave the view.
    S.DeleteItemNodes({S.FindItemByID("TForm2.Label1.Caption")});
    // The deleted item was the last one of TForm2, so its form node goes too and 2 becomes 1. The
    // index is looked up again because a plain QModelIndex is not kept up to date when rows are
    // removed.
    EXPECT_EQ(m.rowCount(Index(N.FindNavigNodeByKind(nikProps))), 1);
    // The text filter of the navigator's own box hides rows.
    ApplyListSearchText(S.vstNavig, "button", false,
                        [&](TVTNode *n, int) { return N.NodeText(n->Handle()); });
    EXPECT_TRUE(View->isRowHidden(Index(N.FindNavigNodeByKind(nikMessages)).row(), root));
    EXPECT_FALSE(View->isRowHidden(buttons.row(), root));
}

TEST_F(NavigatorView, ClickFiltersAfterTheTimer)
{
    const QModelIndex form = Index(N.FindNavigForm(u"TForm1"));
    View->setCurrentIndex(form);
    EXPECT_EQ(S.vstNavig.FocusedNode(), N.FindNavigForm(u"TForm1"));
    EXPECT_TRUE(View->NavigTimer().isActive());
    // The focus moves at once but the filter waits for the timer: 4 rows are still visible here,
    // then the 2 of TForm1.
    EXPECT_EQ(S.vstLangs.VisibleCount(), 4);
    QTRY_COMPARE_WITH_TIMEOUT(S.vstLangs.VisibleCount(), 2, 3000);
    EXPECT_EQ(VisibleIDs(), QString("TForm1.Button1.Caption TForm1.Edit1.Text"));
    // The tree's focus moved by the headless side moves the view.
    N.acSyncNavigExecute();
    EXPECT_EQ(View->Model().NodeOf(View->currentIndex()), S.vstNavig.FocusedNode());
}

TEST_F(NavigatorView, RenameInPlace)
{
    const QModelIndex comp = Index(N.FindNavigComponent(N.FindNavigForm(u"TForm1"), u"Button1"));
    // Renaming a component rewrites the middle part of its item's ID: TForm1.Button1.Caption
    // becomes TForm1.btnOK.Caption.
    ASSERT_TRUE(View->Model().setData(comp, "btnOK", Qt::EditRole));
    EXPECT_TRUE(S.FindItemByID("TForm1.btnOK.Caption"));
    EXPECT_EQ(Index(N.FindNavigComponent(N.FindNavigForm(u"TForm1"), u"btnOK")).data().toString(),
              QString("btnOK"));
    // A group node refuses the new name, in line with its missing editable flag.
    EXPECT_FALSE(View->Model().setData(Index(N.FindNavigNodeByKind(nikProps)), "X", Qt::EditRole));
}

} // namespace
