// The navigator, the grid's search box, the filter commands and the tips
// in the editor's window, driven through the widgets over the example
// project.
#include "editor_window_fixture.h"
#include "MainWindowEditing.h"

#include "controls/QvEditCtrls.h"
#include "controls/QvTabCtrl.h"
#include "editing/ui/EditingActions.h"
#include "editing/ui/NavigatorView.h"
#include "editing/ui/SearchBoxBinding.h"
#include "editing/ui/TipsPanel.h"

#include <QLabel>
#include <QToolButton>

#include <functional>

namespace {

struct NavigatorFixture : WindowFixture
{
    TMainState &S() const { return W->State(); }
    TMainWindowEditing &E() const { return W->Editing(); }
    QStringList VisibleIDs() const
    {
        QStringList ids;
        S().vstLangs.ForEachTop([&](TVTNode *n, const TLangItem &item) {
            if (n->IsVisible())
                ids << item.ID;
        });
        ids.sort();
        return ids;
    }
    // Lets the window's timers run until done holds (at most two seconds).
    static bool Until(const std::function<bool()> &done)
    {
        for (int i = 0; i < 100 && !done(); ++i)
            QTest::qWait(20);
        return done();
    }
    // The navigator's child of parent whose text is text.
    QModelIndex Child(const QModelIndex &parent, const QString &text) const
    {
        TNavigatorModel &m = E().vstNavig->Model();
        for (int r = 0; r < m.rowCount(parent); ++r)
            if (m.index(r, 0, parent).data().toString() == text)
                return m.index(r, 0, parent);
        return {};
    }
};

TEST_F(NavigatorFixture, SearchBoxFiltersTheGridAfterItsDelayAndEscClearsIt)
{
    Start({Demo});
    ASSERT_GT(GridRows(), 3);
    const QStringList all = VisibleIDs();
    TQvButtonedEdit *box = W->findChild<TQvButtonedEdit *>("edSearch");
    ASSERT_TRUE(box);
    EXPECT_TRUE(box->isVisible());
    // Ctrl+G puts the focus into the box.
    W->activateWindow();
    E().Actions->acActivateSrch->trigger();
    EXPECT_EQ(QApplication::focusWidget(), box);
    QTest::keyClicks(box, "Untitled");
    // Nothing filters before the box's timer fired.
    EXPECT_TRUE(E().GridSearch->Timer().isActive());
    EXPECT_EQ(VisibleIDs(), all);
    ASSERT_TRUE(Until([&] { return VisibleIDs() == QStringList{"SUntitled"}; })) << VisibleIDs().join(u' ').toStdString();
    EXPECT_TRUE(E().Filter.TextFilterOn());
    EXPECT_FALSE(W->findChild<QLabel *>("sbPanel3")->text().isEmpty());
    // The filtered tip shows; Esc in the box empties it and shows all rows.
    EXPECT_TRUE(E().Tips->FilteredButton()->isVisibleTo(E().Tips));
    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_EQ(VisibleIDs(), all);
    EXPECT_TRUE(W->findChild<QLabel *>("sbPanel3")->text().isEmpty());
}

TEST_F(NavigatorFixture, NavigatorShowsTheFormsAndAClickedFormFiltersTheGridUntilFilterOff)
{
    Start({Demo});
    const QStringList all = VisibleIDs();
    TNavigatorView *view = E().vstNavig;
    ASSERT_TRUE(view && view->isVisible());
    TNavigatorModel &m = view->Model();
    ASSERT_EQ(m.rowCount(), 1);
    const QModelIndex props = m.IndexOf(E().Navigator.FindNavigNodeByKind(nikProps));
    ASSERT_TRUE(props.isValid());
    QStringList forms;
    for (int r = 0; r < m.rowCount(props); ++r)
        forms << m.index(r, 0, props).data().toString();
    forms.sort();
    EXPECT_EQ(forms, (QStringList{"TfrmAbout", "TfrmMain", "TfrmOptions"}));

    const QModelIndex about = Child(props, "TfrmAbout");
    view->scrollTo(about);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->visualRect(about).center());
    ASSERT_TRUE(Until([&] { return VisibleIDs() != all; }));
    const QStringList shown = VisibleIDs();
    ASSERT_FALSE(shown.isEmpty());
    for (const QString &id : shown)
        EXPECT_TRUE(id.startsWith("TfrmAbout.")) << id.toStdString();
    EXPECT_TRUE(E().Filter.NavigFilterOn());
    EXPECT_TRUE(W->lbDetailCaption->text().contains("TfrmAbout")) << W->lbDetailCaption->text().toStdString();

    // Filter off (Ctrl+Q) shows every row again, the root focused.
    E().UpdateActions();
    ASSERT_TRUE(E().Actions->acFilterOff->isEnabled());
    QTest::keyClick(W.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_EQ(VisibleIDs(), all);
    EXPECT_FALSE(E().Filter.NavigFilterOn());

    // Closing the project empties the navigator down to its fixed nodes.
    W->findChild<QAction *>("acClose")->trigger();
    EXPECT_FALSE(Child(m.index(0, 0), "TfrmAbout").isValid());
    EXPECT_EQ(m.rowCount(m.IndexOf(E().Navigator.FindNavigNodeByKind(nikProps))), 0);
}

} // namespace
