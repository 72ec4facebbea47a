// The navigator, the item filter, the search boxes, the tips panel and the
// filter commands in the main window.
#include "MainWindowEditing.h"
#include "Main.h"
#include "ProjectsTreeView.h"

#include "controls/QvEditCtrls.h"
#include "controls/QvTabCollection.h"
#include "controls/QvTabCtrl.h"
#include "core/MainState.h"
#include "editing/SearchBoxes.h"
#include "editing/Tips.h"
#include "editing/ui/EditingActions.h"
#include "core/LangConsts.h"
#include "editing/ui/FilterMenu.h"
#include "editing/ui/FilterStatusPanel.h"
#include "editing/ui/ItemsGrid.h"
#include "editing/ui/NavigatorView.h"
#include "editing/ui/NewLangsPopup.h"
#include "editing/ui/SearchBoxBinding.h"
#include "editing/ui/TipsPanel.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

// Joins the navigator, the item filter, the search boxes, the tips panel and their menus to the
// main window. Clicks and typed text go to Navigator and Filter, which work on the window's state
// and answer through the IEditingView methods at the end. CreateWidgets has to run before there is
// anything to show; the refresh methods and view callbacks skip a widget that is not there. FTips
// keeps the last tips state, so a change of the filter status can lay out the panel again without
// a full refresh.
TMainWindowEditing::TMainWindowEditing(TfrmZelSuite &window)
    : Navigator(window.State()), Filter(window.State(), Navigator), W(window)
{
    // Members are built in the order of their declaration: Navigator, Filter, then W. So Filter
    // can take the finished Navigator, and the initialisers use the window parameter because W is
    // not bound yet.
    Navigator.SetView(this);
    Filter.SetView(this);
}

TMainWindowEditing::~TMainWindowEditing()
{
    DestroyWidgets();
    // Navigator and Filter are destroyed only after this body, so they must let go of the view
    // here; otherwise they would hold a pointer to an object already half gone.
    Filter.SetView(nullptr);
    Navigator.SetView(nullptr);
}

void TMainWindowEditing::DestroyWidgets()
{
    // Everything that refers to the navigator or the filter.
    delete FilterMenu;
    // Cleared pointers let UpdateActions, StopTimers and RefreshTips pass over what is gone, and
    // make a second call harmless, as deleting null does nothing.
    FilterMenu = nullptr;
    delete pumNewLangs;
    pumNewLangs = nullptr;
    delete Actions;
    Actions = nullptr;
    delete NavigatorPane;
    // The tree and its search box are children of the pane and die with it, so their pointers are
    // only cleared below.
    NavigatorPane = nullptr;
    vstNavig = nullptr;
    NavigSearch = GridSearch = nullptr;
    // The side lists' boxes belong to the window's pages.
    for (TSearchBoxBinding *&box : ListSearch) {
        delete box;
        // box is a reference into ListSearch, so the null lands in the array itself and StopTimers
        // skips the entry.
        box = nullptr;
    }
    edSearchNavig = edSearch = nullptr;
    delete Tips;
    Tips = nullptr;
}

void TMainWindowEditing::CreateWidgets()
{
    // The order matters: the navigator pane makes ProjectSide, which CreateTips fills, and the
    // filter menu and the Tools menu take acFilterOff and acCommitSrcValues from Actions.
    CreateNavigatorPane();
    CreateGridSearch();
    CreateListSearches();
    CreateTips();
    Actions = new TEditingActions(W.State(), Navigator, Filter, &W);
    Actions->SetView(this);
    Actions->FocusSearchBox = [this] {
        edSearch->setFocus();
        edSearch->selectAll();
    };
    // An open cell editor in the grid counts as editing. The editor is looked up at each call, so
    // the answer follows the grid.
    Actions->Editing = [this] { return W.vstLangs->CellEditor() != nullptr; };
    CreateFilterMenu();
    CreateNewLangs();
    // The check lists' hook runs the filter through RefreshItemCounts.
    W.vstLangs->OnClearSearchFilter = [this] {
        if (Filter.SearchText.isEmpty())
            return false;
        // The box and SearchText are both emptied before the filter runs, so the run already sees
        // no text. With \"abc\" in the box, the rows hidden only by \"abc\" come back and the
        // caller gets true; with no text it got false above.
        GridSearch->SetTextSilently(QString());
        Filter.SearchText.clear();
        ApplyItemsFilter();
        return true;
    };

    // The menus: the filter commands under Edit, the bookmarks beside.
    QMenu *edit = W.miEdit;
    edit->addSeparator();
    for (QAction *a : {Actions->acActivateSrch, Actions->acFilterOff, Actions->acSaveTextFilter, Actions->acSyncNavig})
        edit->addAction(a);
    edit->addMenu(Actions->ToggleBookmarkMenu);
    edit->addMenu(Actions->GotoBookmarkMenu);
    // The enabled states are worked out again just before the menu shows, so they match the state
    // at that moment.
    QObject::connect(edit, &QMenu::aboutToShow, &W, [this] { UpdateActions(); });
    // Comes last because it also expands vstNavig, which it would skip if the view did not exist
    // yet.
    ResetNavigator();
}

void TMainWindowEditing::CreateNavigatorPane()
{
    TMainState &s = W.State();
    // The window is only the first parent; adding the pane to the left splitter below moves it
    // there.
    NavigatorPane = new QWidget(&W);
    NavigatorPane->setObjectName(QStringLiteral("pnNavigator"));
    auto *lay = new QVBoxLayout(NavigatorPane);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto *caption = new QLabel(Filter.NavigatorCaption, NavigatorPane);
    caption->setObjectName(QStringLiteral("lbNavigator"));
    lay->addWidget(caption);
    edSearchNavig = NewSearchBox(NavigatorPane, QStringLiteral("edSearchNavig"));
    lay->addWidget(edSearchNavig);
    vstNavig = new TNavigatorView(Navigator, Filter, NavigatorPane);
    vstNavig->setObjectName(QStringLiteral("vstNavig"));
    lay->addWidget(vstNavig);

    // The navigator's box searches the node texts, not the hints.
    NavigSearch = BindListSearch(
        edSearchNavig, s.vstNavig, vstNavig, false,
        [this](TVTNode *n, int) { return Navigator.NodeText(n->Handle()); }, {},
        [this](TNodeHandle h) { ScrollToNavigNode(h); });

    // Left of the grid: the navigator over the project panel, the tips
    // below the side lists.
    auto *left = new QSplitter(Qt::Vertical, &W);
    left->setObjectName(QStringLiteral("splLeft"));
    // Index 0 puts the new splitter before everything already in splMain, that is, at its left
    // end.
    W.splMain->insertWidget(0, left);
    left->addWidget(NavigatorPane);
    ProjectSide = new QWidget(left);
    ProjectSide->setObjectName(QStringLiteral("pnProjectSide"));
    auto *side = new QVBoxLayout(ProjectSide);
    side->setContentsMargins(0, 0, 0, 0);
    side->setSpacing(0);
    // The project panel moves in here with stretch 1. The tips panel is added later without a
    // stretch, so spare height goes to the project panel.
    side->addWidget(W.ptProject, 1);
    left->addWidget(ProjectSide);
    left->setStretchFactor(0, 2);
    left->setStretchFactor(1, 3);
    // Starting shares rather than fixed heights: QSplitter scales them to the room it has, so 640
    // pixels give about 220 and 420, and 1280 about 440 and 840.
    left->setSizes({220, 420});
}

TSearchBoxBinding *TMainWindowEditing::BindListSearch(TQvButtonedEdit *edit, TVirtualTreeBase &tree, QWidget *list,
                                                     bool alsoHint, TVTTextFunc text, TVTTextFunc hint,
                                                     std::function<void(TNodeHandle)> scroll)
{
    auto *box = new TSearchBoxBinding(edit, edit);
    // The callbacks are copied in because the parameters end with this call, while the tree is
    // held by reference and must outlive the box.
    box->Apply = [&tree, alsoHint, text, hint, scroll](const QString &t) {
        scroll(ApplyListSearchText(tree, t, alsoHint, text, hint));
    };
    box->Enter = [&tree, scroll](const QString &t) {
        const TNodeHandle h = SearchBoxEnter(tree, t);
        // scroll runs before the result is tested, so it also gets the null handle when nothing
        // matches. Each callback passed in has to accept that, as ScrollToNavigNode does.
        scroll(h);
        return bool(h);
    };
    box->FocusList = [list] { list->setFocus(); };
    // The one item filter answers for the side lists' boxes too, not just for the grid's.
    box->Busy = [this] { return Filter.FilterBusy(); };
    return box;
}

void TMainWindowEditing::CreateListSearches()
{
    TMainState &s = W.State();
    // Each row ties a box to the tree that holds the data and the view that shows it. The row
    // number becomes the index in ListSearch, and there must be no more than ListSearchCount rows.
    const std::tuple<TQvButtonedEdit *, TVirtualTreeBase *, TVirtualTreeView *> lists[ListSearchCount] = {
        {W.edSearchLangFiles, &s.vstLangFiles, W.vstLangFiles},
        {W.edSearchVclFiles, &s.vstVCL, W.vstVCL},
        {W.edSearchProjects, &s.vstProjects, W.vstProjects},
        {W.edSearchTags, &s.vstTags, W.vstTags},
        {W.edSearchDetLib, &s.vstLib, W.vstLib}};
    for (int i = 0; i < ListSearchCount; ++i) {
        const auto [edit, tree, view] = lists[i];
        // The list's own texts and hints, as its model shows them.
        TVirtualTreeModel *m = view->TreeModel();
        // The model's hooks are read at each call, so they may be set or replaced after this
        // point; an unset hook gives an empty text, which the search treats as the entry's text.
        ListSearch[i] = BindListSearch(
            edit, *tree, view, true, [m](TVTNode *n, int c) { return m->OnGetText ? m->OnGetText(n, c) : QString(); },
            [m](TVTNode *n, int c) { return m->OnGetHint ? m->OnGetHint(n, c) : QString(); },
            [view](TNodeHandle h) {
                if (h)
                    view->ScrollToNode(h);
            });
    }
    // "Show items without tags" takes part in the tag filter.
    QObject::connect(W.cbTagsMisc, &QCheckBox::toggled, &W, [this](bool checked) {
        // The option may have changed since the last run, so it is copied into the filter first,
        // as ApplyItemsFilter does.
        Filter.FocusOnly = W.Options().NFocusOnly;
        Filter.cbTagsMiscClick(checked);
        UpdateActions();
    });
}

void TMainWindowEditing::CreateGridSearch()
{
    edSearch = NewSearchBox(&W, QStringLiteral("edSearch"));
    edSearch->SetTextHint(QObject::tr("Search (Ctrl+G)"));
    // Inserting at the grid's own index pushes the grid down by one: a grid at index 0 moves to 1
    // and the box takes 0, right above it.
    if (auto *lay = qobject_cast<QVBoxLayout *>(W.vstLangs->parentWidget()->layout()))
        lay->insertWidget(lay->indexOf(W.vstLangs), edSearch);
    GridSearch = new TSearchBoxBinding(edSearch, edSearch);
    // Unlike the side boxes, this one does not filter a tree directly. It leaves its text in
    // Filter, so the one item filter run takes it in with the other conditions.
    GridSearch->Apply = [this](const QString &t) {
        Filter.SearchText = t;
        ApplyItemsFilter();
    };
    GridSearch->Enter = [this](const QString &t) {
        const TNodeHandle h = W.vstLangs->FindIncremental(t);
        if (!h)
            return false;
        // The focus is set on the state's tree, and the view is then scrolled to the same row.
        // Without a match neither moves and the box gets false.
        W.State().vstLangs.SetFocusedNode(h);
        W.vstLangs->ScrollToNode(h);
        return true;
    };
    GridSearch->FocusList = [this] { W.vstLangs->setFocus(); };
    GridSearch->Busy = [this] { return Filter.FilterBusy(); };
}

void TMainWindowEditing::CreateTips()
{
    TMainState &s = W.State();
    Tips = new TTipsPanel(ProjectSide);
    Tips->setObjectName(QStringLiteral("pTips"));
    // The panel starts hidden, since nothing has been worked out for it until RefreshTips runs.
    Tips->hide();
    ProjectSide->layout()->addWidget(Tips);
    // The click works on the state and the filter, so the tips are worked out again afterwards.
    QObject::connect(Tips, &TTipsPanel::NotFilledClicked, &W, [this, &s] {
        agbNotFilledClick(s, Navigator, Filter, this);
        RefreshTips();
    });
    QObject::connect(Tips, &TTipsPanel::FilteredClicked, &W, [this] {
        // The button's height is added in its own coordinates, so a button 24 pixels high opens
        // the menu at its lower left corner, (0, 24), mapped to the screen.
        PopupFilterMenu(Tips->FilteredButton()->mapToGlobal(QPoint(0, Tips->FilteredButton()->height())));
    });
    // The entries are gathered each time the menu is about to show, so files added or removed
    // meanwhile are taken into account.
    QObject::connect(Tips, &TTipsPanel::AddToMenuAboutToShow, &W,
                     [this, &s] { Tips->SetAddToEntries(AddToMenuEntries(s)); });
    QObject::connect(Tips, &TTipsPanel::AddToChosen, &W, [this, &s](TNodeHandle file) {
        SelectAddToFile(s, file);
        RefreshTips();
    });
}

void TMainWindowEditing::CreateFilterMenu()
{
    TMainState &s = W.State();
    FilterMenu = new TFilterMenu(Filter, Actions->acFilterOff, &W);
    FilterMenu->BuildLanguages = [this](QMenu *m) { W.vstLangs->BuildLanguagesPopup(W.vstLangs->LanguagesMenu(), m); };
    // The status bar's filter panel opens the menu above itself.
    QObject::connect(W.FFilterPanel, &TFilterStatusPanel::Clicked, &W,
                     [this] { PopupFilterMenu(W.FFilterPanel->mapToGlobal(QPoint(0, 0)), true); });
    QObject::connect(FilterMenu, &TFilterMenu::NavigatorChosen, &W, [this] { vstNavig->setFocus(); });
    QObject::connect(FilterMenu, &TFilterMenu::TextChosen, &W, [this] { edSearch->setFocus(); });
    // The check lists: their tab, the first unchecked entry focused.
    auto jump = [this, &s](int tab, TVirtualTreeBase &tree, TVirtualTreeView *view) {
        // The number is the page in ptProject and must follow its tab order: 0, 1 and 3 are used
        // here, as page 2 holds the projects.
        W.ptProject->SetTabIndex(tab);
        // With no unchecked entry the handle is null: nothing scrolls, but the list still gets the
        // focus.
        const TNodeHandle h = FocusFirstUnchecked(tree);
        if (h)
            view->ScrollToNode(h);
        view->setFocus();
    };
    // jump is copied into each handler because the local one ends with this function.
    QObject::connect(FilterMenu, &TFilterMenu::LangFilesChosen, &W,
                     [jump, this, &s] { jump(0, s.vstLangFiles, W.vstLangFiles); });
    QObject::connect(FilterMenu, &TFilterMenu::SourceFilesChosen, &W,
                     [jump, this, &s] { jump(1, s.vstVCL, W.vstVCL); });
    QObject::connect(FilterMenu, &TFilterMenu::TagsChosen, &W, [jump, this, &s] { jump(3, s.vstTags, W.vstTags); });
}

void TMainWindowEditing::PopupFilterMenu(const QPoint &globalPos, bool above)
{
    // The menu has to be rebuilt before its size is asked for, as the height depends on the
    // entries. With above set, a point at y 900 and a menu 200 high, it opens at 700 and ends at
    // 900.
    FilterMenu->Rebuild();
    FilterMenu->popup(above ? globalPos - QPoint(0, FilterMenu->sizeHint().height()) : globalPos);
}

void TMainWindowEditing::CreateNewLangs()
{
    TMainState &s = W.State();
    pumNewLangs = new TNewLangsPopup(&W);
    pumNewLangs->setObjectName(QStringLiteral("pumNewLangs"));
    // The entry under the focus or the pointer tells its language in the
    // status bar, like a menu entry's hint.
    auto tip = [this](const QString &text) {
        // sendEvent handles the event before it returns and takes no ownership, so a local object
        // is enough.
        QStatusTipEvent e(text);
        QCoreApplication::sendEvent(&W, &e);
    };
    QObject::connect(pumNewLangs, &TNewLangsPopup::HintChanged, &W, tip);
    // An empty text takes the last hint off the status bar once the popup is gone.
    QObject::connect(pumNewLangs, &TNewLangsPopup::Hidden, &W, [tip] { tip(QString()); });
    QObject::connect(pumNewLangs, &TNewLangsPopup::Chosen, &W, [this, &s](int index) {
        const std::vector<TNewLangEntry> &entries = pumNewLangs->Entries();
        // The index is tested as signed first; cast to size_t, -1 would become a huge number.
        if (index < 0 || size_t(index) >= entries.size())
            return;
        // A checked entry goes to its column, another makes a file.
        NewLangsMenuChosen(s, entries[size_t(index)], this);
        // The choice can change the grid's columns as well as the state, so the grid, the tips and
        // the window's actions are all refreshed.
        W.vstLangs->viewport()->update();
        RefreshTips();
        W.UpdateActions();
    });

    agbAddLang = new QAction(QObject::tr("Languages"), &W);
    agbAddLang->setObjectName(QStringLiteral("agbAddLang"));
    agbAddLang->setStatusTip(QObject::tr("Add a language or go to its column"));
    agbAddLang->setToolTip(agbAddLang->statusTip());
    // The toolbar is found by its object name, so renaming tbMain would leave the action without a
    // button.
    if (auto *tb = W.findChild<QToolBar *>(QStringLiteral("tbMain"))) {
        tb->addSeparator();
        tb->addAction(agbAddLang);
        QObject::connect(agbAddLang, &QAction::triggered, &W, [this, tb] {
            QWidget *button = tb->widgetForAction(agbAddLang);
            // If the toolbar has no widget for the action, the menu opens at the pointer instead.
            PopupNewLangs(button ? button->mapToGlobal(QPoint(0, button->height())) : QCursor::pos());
        });
    }
    miAddLang = new QAction(QObject::tr("Add language..."), &W);
    miAddLang->setObjectName(QStringLiteral("miAddLang"));
    miAddLang->setStatusTip(agbAddLang->statusTip());
    QObject::connect(miAddLang, &QAction::triggered, &W, [this] { PopupNewLangs(QCursor::pos()); });

    // The Tools menu: the add-language menu and committing source values.
    W.miTools = new QMenu(QObject::tr("&Tools"), &W);
    W.miTools->setObjectName(QStringLiteral("miTools"));
    // insertMenu places the new menu before the given action, so Tools stands just before the
    // miOptions menu.
    W.menuBar()->insertMenu(W.miOptions->menuAction(), W.miTools);
    W.miTools->addAction(miAddLang);
    W.miTools->addSeparator();
    W.miTools->addAction(Actions->acCommitSrcValues);
    QObject::connect(W.miTools, &QMenu::aboutToShow, &W, [this] { UpdateActions(); });
}

void TMainWindowEditing::PopupNewLangs(const QPoint &globalPos)
{
    pumNewLangs->SetEntries(NewLangsMenuEntries(W.State()));
    // With nothing to offer no popup is shown, rather than an empty frame.
    if (pumNewLangs->Entries().empty())
        return;
    // The size is fitted to the new entries before the popup is placed; otherwise it would keep
    // the size of the last list.
    pumNewLangs->adjustSize();
    pumNewLangs->Popup(globalPos);
}

void TMainWindowEditing::ResetNavigator()
{
    Navigator.RebuildNavigator();
    // Depth 0 opens the top-level nodes only, so their direct children show and deeper levels stay
    // closed.
    if (vstNavig)
        vstNavig->expandToDepth(0);
}

void TMainWindowEditing::ApplyItemsFilter()
{
    // FocusOnly is copied from the options before each run, so a changed option counts from the
    // next run on.
    Filter.FocusOnly = W.Options().NFocusOnly;
    Filter.ApplyItemsFilter(false);
    UpdateActions();
}

void TMainWindowEditing::RefreshTips()
{
    if (!Tips)
        return;
    // The :: is needed: inside the class the plain name means this method, not the free function.
    // The result is kept for FilterStatusChanged.
    FTips = ::RefreshTips(W.State(), Filter, Tips->HeadingHeight());
    Tips->Apply(FTips);
}

void TMainWindowEditing::UpdateActions()
{
    if (Actions)
        Actions->UpdateActions();
}

void TMainWindowEditing::StopTimers()
{
    // Each timer owner is tested on its own, so this may run before CreateWidgets or after
    // DestroyWidgets.
    if (vstNavig)
        vstNavig->NavigTimer().stop();
    if (GridSearch)
        GridSearch->StopTimer();
    if (NavigSearch)
        NavigSearch->StopTimer();
    for (TSearchBoxBinding *box : ListSearch)
        if (box)
            box->StopTimer();
}

// ---------------------------------------------------------------- IEditingView

void TMainWindowEditing::StartNavigTimer()
{
    if (vstNavig)
        vstNavig->StartNavigTimer();
}

void TMainWindowEditing::StopSearchTimer()
{
    if (GridSearch)
        GridSearch->StopTimer();
}

void TMainWindowEditing::SetGridSearchText(const QString &text)
{
    if (GridSearch)
        GridSearch->SetTextSilently(text);
}

void TMainWindowEditing::ScrollToNavigNode(TNodeHandle node)
{
    // The view knows only model indexes, so the handle is turned into one first; a null node is
    // ignored.
    if (vstNavig && node)
        vstNavig->scrollTo(vstNavig->Model().IndexOf(node));
}

// The second argument is not used: whether centring was asked for or not, the grid's ScrollToNode
// decides where the row ends up.
void TMainWindowEditing::ScrollToRow(TNodeHandle row, bool)
{
    if (W.vstLangs && row)
        W.vstLangs->ScrollToNode(row);
}

void TMainWindowEditing::FocusGrid()
{
    if (W.vstLangs)
        W.vstLangs->setFocus();
}

void TMainWindowEditing::SetDetailHeading(const QString &text)
{
    if (W.lbDetailCaption) {
        W.lbDetailCaption->setText(text);
        W.lbDetailCaption->setToolTip(text);
    }
}

void TMainWindowEditing::SetStatusPanel(int panel, const QString &text)
{
    // Valid panels are 0 to 5. Texts for -1 or 6, or for a panel without a label, are dropped.
    if (panel >= 0 && panel < 6 && W.FStatusPanels[panel])
        W.FStatusPanels[panel]->setText(text);
}

void TMainWindowEditing::FilterStatusChanged(bool filtered)
{
    if (W.FFilterPanel)
        W.FFilterPanel->SetFiltered(filtered, str_filtered);
    // The filtered tip follows the panel; the panel is laid out anew
    // (the counts stay: a filter run changes no tags).
    if (Tips && FTips.FilteredVisible != filtered) {
        // Only a real change gets here: from false to true the flag is stored, the layout worked
        // out from it and the panel applied, while a repeated true costs nothing.
        FTips.FilteredVisible = filtered;
        FTips.Layout = ArrangeTipsPanel(FTips.VisibleButtons(), Tips->HeadingHeight());
        Tips->Apply(FTips);
    }
    // A reset checks "Show items without tags" again.
    if (W.cbTagsMisc && W.cbTagsMisc->isChecked() != W.State().ShowItemsWithoutTags) {
        // Without the blocker setChecked would emit toggled, and its handler would call
        // cbTagsMiscClick from inside the filter's own status report.
        const QSignalBlocker block(W.cbTagsMisc);
        W.cbTagsMisc->setChecked(W.State().ShowItemsWithoutTags);
    }
}
