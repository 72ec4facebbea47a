// The navigator, the item filter, the search boxes, the tips panel and the
// filter commands in the main window.
#include "MainWindowEditing.h"
#include "Main.h"

#include "controls/QvEditCtrls.h"
#include "controls/QvTabCollection.h"
#include "controls/QvTabCtrl.h"
#include "core/MainState.h"
#include "editing/SearchBoxes.h"
#include "editing/Tips.h"
#include "editing/ui/EditingActions.h"
#include "editing/ui/FilterMenu.h"
#include "editing/ui/ItemsGrid.h"
#include "editing/ui/NavigatorView.h"
#include "editing/ui/SearchBoxBinding.h"
#include "editing/ui/TipsPanel.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

TMainWindowEditing::TMainWindowEditing(TfrmZelSuite &window)
    : Navigator(window.State()), Filter(window.State(), Navigator), W(window)
{
    Navigator.SetView(this);
    Filter.SetView(this);
}

TMainWindowEditing::~TMainWindowEditing()
{
    DestroyWidgets();
    Filter.SetView(nullptr);
    Navigator.SetView(nullptr);
}

void TMainWindowEditing::DestroyWidgets()
{
    // Everything that refers to the navigator or the filter.
    delete FilterMenu;
    FilterMenu = nullptr;
    delete Actions;
    Actions = nullptr;
    delete NavigatorPane;
    NavigatorPane = nullptr;
    vstNavig = nullptr;
    NavigSearch = GridSearch = nullptr;
    edNavigSearch = edSearch = nullptr;
    delete Tips;
    Tips = nullptr;
}

void TMainWindowEditing::CreateWidgets()
{
    CreateNavigatorPane();
    CreateGridSearch();
    CreateTips();
    Actions = new TEditingActions(W.State(), Navigator, Filter, &W);
    Actions->SetView(this);
    Actions->FocusSearchBox = [this] {
        edSearch->setFocus();
        edSearch->selectAll();
    };
    Actions->Editing = [this] { return W.vstLangs->CellEditor() != nullptr; };
    CreateFilterMenu();
    // The check lists' hook runs the filter through RefreshItemCounts.
    W.vstLangs->OnClearSearchFilter = [this] {
        if (Filter.SearchText.isEmpty())
            return false;
        GridSearch->SetTextSilently(QString());
        Filter.SearchText.clear();
        ApplyItemsFilter();
        return true;
    };

    // The menus: the filter commands under Edit, the bookmarks beside.
    QMenu *edit = W.miEdit;
    edit->addSeparator();
    for (QAction *a : {Actions->acActivateSrch, Actions->acFilterOff, Actions->acSaveTextFilter,
                       Actions->acSyncNavig, Actions->acCommitSrcValues})
        edit->addAction(a);
    edit->addMenu(Actions->ToggleBookmarkMenu);
    edit->addMenu(Actions->GotoBookmarkMenu);
    QObject::connect(edit, &QMenu::aboutToShow, &W, [this] { UpdateActions(); });
    ResetNavigator();
}

void TMainWindowEditing::CreateNavigatorPane()
{
    TMainState &s = W.State();
    NavigatorPane = new QWidget(&W);
    NavigatorPane->setObjectName(QStringLiteral("pnNavigator"));
    auto *lay = new QVBoxLayout(NavigatorPane);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto *caption = new QLabel(Filter.NavigatorCaption, NavigatorPane);
    caption->setObjectName(QStringLiteral("lbNavigator"));
    lay->addWidget(caption);
    edNavigSearch = new TQvButtonedEdit(NavigatorPane);
    edNavigSearch->setObjectName(QStringLiteral("edNavigSearch"));
    lay->addWidget(edNavigSearch);
    vstNavig = new TNavigatorView(Navigator, Filter, NavigatorPane);
    vstNavig->setObjectName(QStringLiteral("vstNavig"));
    lay->addWidget(vstNavig);

    NavigSearch = new TSearchBoxBinding(edNavigSearch, NavigatorPane);
    auto text = [this](TVTNode *n, int) { return Navigator.NodeText(n->Handle()); };
    NavigSearch->Apply = [this, &s, text](const QString &t) {
        const TNodeHandle h = ApplyListSearchText(s.vstNavig, t, false, text);
        ScrollToNavigNode(h);
    };
    NavigSearch->Enter = [this, &s](const QString &t) {
        const TNodeHandle h = SearchBoxEnter(s.vstNavig, t);
        ScrollToNavigNode(h);
        return bool(h);
    };
    NavigSearch->FocusList = [this] { vstNavig->setFocus(); };
    NavigSearch->Busy = [this] { return Filter.FilterBusy(); };

    // Left of the grid: the navigator over the project panel.
    auto *left = new QSplitter(Qt::Vertical, &W);
    left->setObjectName(QStringLiteral("splLeft"));
    W.splMain->insertWidget(0, left);
    left->addWidget(NavigatorPane);
    left->addWidget(W.ptProject);
    left->setStretchFactor(0, 2);
    left->setStretchFactor(1, 3);
    left->setSizes({220, 420});
}

void TMainWindowEditing::CreateGridSearch()
{
    edSearch = new TQvButtonedEdit(&W);
    edSearch->setObjectName(QStringLiteral("edSearch"));
    edSearch->SetTextHint(QObject::tr("Search (Ctrl+G)"));
    if (auto *lay = qobject_cast<QVBoxLayout *>(W.vstLangs->parentWidget()->layout()))
        lay->insertWidget(lay->indexOf(W.vstLangs), edSearch);
    GridSearch = new TSearchBoxBinding(edSearch, edSearch);
    GridSearch->Apply = [this](const QString &t) {
        Filter.SearchText = t;
        ApplyItemsFilter();
    };
    GridSearch->Enter = [this](const QString &t) {
        const TNodeHandle h = W.vstLangs->FindIncremental(t);
        if (!h)
            return false;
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
    Tips = new TTipsPanel(W.ptDetail);
    Tips->setObjectName(QStringLiteral("pnTips"));
    Tips->setWindowTitle(QObject::tr("Tips"));
    TQvTabCollectionItem &tab = W.ptDetail->Tabs().Add();
    tab.SetCaption(Tips->windowTitle());
    tab.SetControl(Tips);
    QObject::connect(Tips, &TTipsPanel::NotFilledClicked, &W, [this, &s] {
        agbNotFilledClick(s, Navigator, Filter, this);
        RefreshTips();
    });
    QObject::connect(Tips, &TTipsPanel::FilteredClicked, &W, [this] {
        PopupFilterMenu(Tips->FilteredButton()->mapToGlobal(QPoint(0, Tips->FilteredButton()->height())));
    });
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
    QObject::connect(FilterMenu, &TFilterMenu::NavigatorChosen, &W, [this] { vstNavig->setFocus(); });
    QObject::connect(FilterMenu, &TFilterMenu::TextChosen, &W, [this] { edSearch->setFocus(); });
    // The check lists: their tab, the first unchecked entry focused.
    auto jump = [this, &s](int tab, TVirtualTreeBase &tree, TVirtualTreeView *view) {
        W.ptProject->SetTabIndex(tab);
        const TNodeHandle h = FocusFirstUnchecked(tree);
        if (h)
            view->ScrollToNode(h);
        view->setFocus();
    };
    QObject::connect(FilterMenu, &TFilterMenu::LangFilesChosen, &W,
                     [jump, this, &s] { jump(0, s.vstLangFiles, W.vstLangFiles); });
    QObject::connect(FilterMenu, &TFilterMenu::SourceFilesChosen, &W,
                     [jump, this, &s] { jump(1, s.vstVCL, W.vstVCL); });
    QObject::connect(FilterMenu, &TFilterMenu::TagsChosen, &W, [jump, this, &s] { jump(3, s.vstTags, W.vstTags); });
}

void TMainWindowEditing::PopupFilterMenu(const QPoint &globalPos)
{
    FilterMenu->Rebuild();
    FilterMenu->popup(globalPos);
}

void TMainWindowEditing::ResetNavigator()
{
    Navigator.RebuildNavigator();
    if (vstNavig)
        vstNavig->expandToDepth(0);
}

void TMainWindowEditing::ApplyItemsFilter()
{
    Filter.FocusOnly = W.Options().NFocusOnly;
    Filter.ApplyItemsFilter(false);
    RefreshTips();
    UpdateActions();
}

void TMainWindowEditing::RefreshTips()
{
    if (!Tips)
        return;
    const TTipsState tips = ::RefreshTips(W.State(), Filter, Tips->HeadingHeight());
    Tips->Apply(tips);
    // The strip shows while any of its pages does.
    TQvTabControl *strip = W.ptDetail;
    bool shown = false;
    for (int i = 0; i < strip->Tabs().Count(); ++i) {
        TQvTabCollectionItem &tab = strip->Tabs().Items(i);
        if (tab.Control() == Tips)
            tab.SetVisible(tips.Layout.TipsVisible);
        shown = shown || tab.Visible();
    }
    strip->setVisible(shown);
}

void TMainWindowEditing::UpdateActions()
{
    if (Actions)
        Actions->UpdateActions();
}

void TMainWindowEditing::StopTimers()
{
    if (vstNavig)
        vstNavig->NavigTimer().stop();
    if (GridSearch)
        GridSearch->StopTimer();
    if (NavigSearch)
        NavigSearch->StopTimer();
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
    if (vstNavig && node)
        vstNavig->scrollTo(vstNavig->Model().IndexOf(node));
}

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
    if (panel >= 0 && panel < 6 && W.FStatusPanels[panel])
        W.FStatusPanels[panel]->setText(text);
}

void TMainWindowEditing::FilterStatusChanged(bool filtered)
{
    if (W.FStatusPanels[3])
        W.FStatusPanels[3]->setText(filtered ? QObject::tr("Filtered") : QString());
}
