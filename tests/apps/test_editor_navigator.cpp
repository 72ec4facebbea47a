// The navigator, the grid's search box, the filter commands and the tips
// in the editor's window, driven through the widgets over the example
// project.
#include "editor_window_fixture.h"
#include "MainWindowEditing.h"

#include "controls/QvEditCtrls.h"
#include "controls/QvTabCtrl.h"
#include "core/ProjectsList.h"
#include "editing/Tips.h"
#include "editing/ui/EditingActions.h"
#include "editing/ui/FilterMenu.h"
#include "editing/ui/FilterStatusPanel.h"
#include "editing/ui/NewLangsPopup.h"
#include "editing/ui/NavigatorView.h"
#include "editing/ui/SearchBoxBinding.h"
#include "editing/ui/TipsPanel.h"

#include <QCheckBox>
#include <QLabel>
#include <QToolBar>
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

namespace {

// The side lists' search boxes in the window: each filters its own list
// (texts and hints), Enter steps through the matches and wraps, Esc
// empties the box and shows the whole list.
struct SideListCase
{
    const char *Box;
    int Tab;
    QString Text;
    QStringList Shown;   // the entries the text keeps, in list order
    QStringList Entered; // the focused entry after each Enter
};

struct SideLists : NavigatorFixture
{
    // The trees behind the boxes, in the project panel's tab order.
    TVirtualTreeBase &Tree(int tab) const
    {
        TVirtualTreeBase *trees[] = {&S().vstLangFiles, &S().vstVCL, &S().vstProjects, &S().vstTags, &S().vstLib};
        return *trees[tab];
    }
    TVirtualTreeView *View(int tab) const
    {
        TVirtualTreeView *views[] = {W->vstLangFiles, W->vstVCL, W->vstProjects, W->vstTags, W->vstLib};
        return views[tab];
    }
    QString Text(int tab, TNodeHandle h) const
    {
        TVirtualTreeModel *m = View(tab)->TreeModel();
        TVTNode *n = Tree(tab).Node(h);
        return n ? m->OnGetText(n, 0) : QString("-");
    }
    QStringList Shown(int tab) const
    {
        QStringList names;
        for (TVTNode *n = Tree(tab).FirstNode(); n; n = Tree(tab).NextNode(n))
            if (Tree(tab).IsFullyVisible(n->Handle()))
                names << Text(tab, n->Handle());
        return names;
    }
    // Entries of the lists the example project leaves empty.
    void AddEntries()
    {
        for (const char *name : {"Main.dfm", "About.dfm", "Main.pas"}) {
            TVCLFileInfo *f = S().vstVCL.AddChild();
            f->FileName = name;
            f->DisplayName = name;
        }
        for (const char *title : {"Notes", "Tools", "Old notes"}) {
            S().vstProjects.SetFocusedNode(NoNode); // at the top, not inside the last
            AddProjectFolder(S(), title);
        }
        for (const char *tag : {"review later", "urgent", "peer review"})
            S().AddTagNode(tag, clRed, QString(), tag, false, false);
        for (const auto &[title, file] : {std::pair{"Dialogs", "ui-dialogs.zlb"}, std::pair{"Buttons", "ui-buttons.zlb"},
                                          std::pair{"Menus", "menus.zlb"}}) {
            TLibraryInfo *l = S().vstLib.AddChild();
            l->Title = title;
            l->FileName = file;
        }
    }
};

TEST_F(SideLists, BoxesFilterTheirListsAndEnterStepsThroughTheMatches)
{
    Start({Demo});
    AddEntries();
    const SideListCase cases[] = {
        // The hint (the file's path) holds the code too.
        {"edSearchLangFiles", 0, "de.lng", {"Demo"}, {}},
        {"edSearchVclFiles", 1, "MAIN", {"Main.dfm", "Main.pas"}, {"Main.pas", "Main.dfm", "Main.pas"}},
        {"edSearchProjects", 2, "notes", {"Notes", "Old notes"}, {"Old notes", "Notes", "Old notes"}},
        {"edSearchTags", 3, "review", {"review later", "peer review"}, {"peer review", "review later"}},
        // The libraries list searches its hints (description, file) too.
        {"edSearchDetLib", 4, "UI-", {"Dialogs", "Buttons"}, {"Buttons", "Dialogs", "Buttons"}},
    };
    for (const SideListCase &c : cases) {
        SCOPED_TRACE(c.Box);
        auto *box = W->findChild<TQvButtonedEdit *>(c.Box);
        ASSERT_TRUE(box);
        W->ptProject->SetTabIndex(c.Tab);
        ASSERT_TRUE(box->isVisible());
        const QStringList all = Shown(c.Tab);
        box->setFocus();
        QTest::keyClicks(box, c.Text);
        ASSERT_TRUE(Until([&] { return Shown(c.Tab) != all; })) << Shown(c.Tab).join(u',').toStdString() << " | " << box->text().toStdString();
        const QStringList &expected = c.Shown;
        EXPECT_EQ(Shown(c.Tab), expected);
        EXPECT_EQ(Text(c.Tab, Tree(c.Tab).FocusedNode()), expected.first());
        // Enter steps and wraps; with one match the list takes the focus.
        QStringList entered;
        for (qsizetype i = 0; i < c.Entered.size(); ++i) {
            QTest::keyClick(box, Qt::Key_Return);
            entered << Text(c.Tab, Tree(c.Tab).FocusedNode());
        }
        EXPECT_EQ(entered, c.Entered);
        if (expected.size() == 1) {
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), View(c.Tab));
            box->setFocus();
        }
        // Esc: the whole list again at once; Esc again hands over to it.
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->text().isEmpty());
        EXPECT_EQ(Shown(c.Tab), all);
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_EQ(QApplication::focusWidget(), View(c.Tab));
    }
}

TEST_F(NavigatorFixture, FilterPanelOpensTheFilterMenuWhileTheGridIsFiltered)
{
    Start({Demo});
    auto *panel = W->findChild<TFilterStatusPanel *>();
    ASSERT_TRUE(panel);
    auto *label = W->findChild<QLabel *>("sbPanel3");
    // Not filtered: no button, a click opens nothing.
    EXPECT_FALSE(panel->IsButton());
    QTest::mouseClick(panel, Qt::LeftButton);
    EXPECT_FALSE(E().FilterMenu->isVisible());

    TQvButtonedEdit *box = W->findChild<TQvButtonedEdit *>("edSearch");
    QTest::keyClicks(box, "Untitled");
    ASSERT_TRUE(Until([&] { return E().Filter.TextFilterOn(); }));
    EXPECT_TRUE(panel->IsButton());
    EXPECT_EQ(label->text(), str_filtered);
    EXPECT_TRUE(panel->PictureLabel()->isVisibleTo(panel));
    QTest::mouseClick(panel, Qt::LeftButton);
    ASSERT_TRUE(E().FilterMenu->isVisible());
    EXPECT_TRUE(E().FilterMenu->miFltText->isVisible());
    EXPECT_FALSE(E().FilterMenu->miFltTags->isVisible());
    E().FilterMenu->hide();

    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_FALSE(panel->IsButton());
    EXPECT_TRUE(label->text().isEmpty());
}

TEST_F(NavigatorFixture, ItemsWithoutTagsGoWithTheirCheckBoxAndComeBackWithFilterOff)
{
    Start({Demo});
    TMainState &s = S();
    const QStringList all = VisibleIDs();
    // One item tagged, the others not.
    const TNodeHandle row = s.vstLangs.GetFirst();
    const QString tagged = s.Item(row)->ID;
    s.SetItemTagByID(s.Item(row), TMainState::TagTranslate, false, 1);
    W->ptProject->SetTabIndex(3);
    ASSERT_TRUE(W->cbTagsMisc->isVisible());
    ASSERT_TRUE(W->cbTagsMisc->isChecked());
    QTest::mouseClick(W->cbTagsMisc, Qt::LeftButton, {}, QPoint(4, W->cbTagsMisc->height() / 2));
    EXPECT_FALSE(W->cbTagsMisc->isChecked());
    EXPECT_EQ(VisibleIDs(), QStringList{tagged});
    EXPECT_TRUE(E().Filter.TagFilterOn());
    // Filter off checks it again and shows every row.
    E().UpdateActions();
    QTest::keyClick(W.get(), Qt::Key_Q, Qt::ControlModifier);
    EXPECT_TRUE(W->cbTagsMisc->isChecked());
    EXPECT_EQ(VisibleIDs(), all);
}

TEST_F(NavigatorFixture, AddLanguagePopupGoesToAColumnOrMakesAFile)
{
    // The language names come with the shipped templates.
    ASSERT_TRUE(QDir().mkpath(AppSettings.Folders.TemplatesFolder));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/templates/langnames.zlb"),
                            AppSettings.Folders.TemplatesFolder + "langnames.zlb"));
    Start({Demo});
    TMainState &s = S();
    QAction *button = W->findChild<QAction *>("agbAddLang");
    ASSERT_TRUE(button);
    ASSERT_TRUE(W->findChild<QMenu *>("miTools")->actions().contains(E().miAddLang));
    button->trigger();
    TNewLangsPopup *popup = E().pumNewLangs;
    ASSERT_TRUE(popup->isVisible()) << LCNames.Count();
    const int count = LCNames.Count();
    ASSERT_GT(count, NewLangsPerColumn);
    EXPECT_EQ(popup->ColumnCount(), (count + NewLangsPerColumn - 1) / NewLangsPerColumn);
    // Below the button, inside the screen.
    auto *tb = W->findChild<QToolBar *>("tbMain");
    const QWidget *b = tb->widgetForAction(button);
    EXPECT_NEAR(popup->y(), b->mapToGlobal(QPoint(0, b->height())).y(), 3);
    int de = -1, it = -1;
    for (int i = 0; i < count; ++i) {
        const TNewLangEntry &e = popup->Entries()[size_t(i)];
        EXPECT_EQ(popup->Button(i)->isChecked(), SameName(e.Code, u"en") || SameName(e.Code, u"de")) << e.Code.toStdString();
        if (SameName(e.Code, u"de"))
            de = i;
        if (SameName(e.Code, u"it"))
            it = i;
    }
    ASSERT_GE(de, 0);
    ASSERT_GE(it, 0);
    // The keys move the focus; its language shows in the status bar.
    popup->FocusEntry(de);
    QTest::keyClick(popup->Button(de), Qt::Key_Down);
    EXPECT_EQ(popup->FocusedEntry(), de + 1);
    EXPECT_EQ(W->StatusPanelText(5), popup->Entries()[size_t(de + 1)].Name);
    QTest::keyClick(popup->Button(de + 1), Qt::Key_Up);
    // A checked entry goes to its column.
    s.vstLangs.SetFocusedColumn(0);
    QTest::keyClick(popup->Button(de), Qt::Key_Return);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(s.vstLangs.FocusedColumn(), s.ColumnOfLangCode("de"));
    EXPECT_EQ(W->StatusPanelText(5), CurrentProject.FileName); // the hint went
    // An unchecked one makes its file and column.
    ASSERT_LT(s.ColumnOfLangCode("it"), 0);
    E().miAddLang->trigger();
    ASSERT_TRUE(popup->isVisible()) << popup->Entries().size() << " " << QApplication::activePopupWidget();
    popup->FocusEntry(it);
    QTest::keyClick(popup->Button(it), Qt::Key_Space);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_GE(s.ColumnOfLangCode("it"), 0);
    EXPECT_EQ(s.vstLangFiles.RootNodeCount(), 3);
}

TEST_F(WindowFixture, EveryProjectPanelTabShowsAtTheDefaultSize)
{
    Start({Demo});
    QApplication::processEvents();
    TQvTabControl *tabs = W->ptProject;
    for (int i = 0; i < tabs->Tabs().Count(); ++i)
        EXPECT_TRUE(tabs->IsTabShown(i)) << i;
    EXPECT_GE(tabs->height(), tabs->FullStripExtent());
}

} // namespace

namespace {

TEST_F(NavigatorFixture, EscInTheFilteredGridEmptiesItsSearchBoxAtOnce)
{
    Start({Demo});
    const QStringList all = VisibleIDs();
    TQvButtonedEdit *box = W->findChild<TQvButtonedEdit *>("edSearch");
    QTest::keyClicks(box, "note");
    ASSERT_TRUE(Until([&] { return VisibleIDs() != all; }));
    W->vstLangs->setFocus();
    QTest::keyClick(W->vstLangs, Qt::Key_Escape);
    EXPECT_TRUE(box->text().isEmpty());
    EXPECT_FALSE(E().GridSearch->Timer().isActive());
    EXPECT_EQ(VisibleIDs(), all);
    EXPECT_FALSE(E().Filter.TextFilterOn());
}

} // namespace
