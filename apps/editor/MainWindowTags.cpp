// The tags list and the libraries list: their commands, context menus and
// double clicks.
#include "Main.h"

#include "ProjectsTreeView.h"

#include "controls/QvTabCollection.h"
#include "core/MainState.h"
#include "editing/ui/ItemsGrid.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QAction>
#include <QMenu>

namespace {

// Builds the commands for the tags list, the libraries list and the tags of the grid's items, and
// shares each action between context menus, main menus and shortcuts. Triggers are forwarded to
// the state object, which does the work; the window then repaints or scrolls the grid and
// refreshes the enabled states where needed. ConnectTagsAndLibs does the wiring and expects the
// views, the project tabs and the main menus to exist already. The tag assignment sub-menus are
// the exception to fixed wiring: they are refilled from the focused cell whenever their parent
// menu opens.
QAction *ListAction(QObject *owner, const char *name, const QString &caption, const QString &hint = {})
{
    auto *a = new QAction(caption, owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setStatusTip(hint.isEmpty() ? caption : hint);
    a->setToolTip(hint.isEmpty() ? caption : hint);
    return a;
}

} // namespace

void TfrmZelSuite::ConnectTagsAndLibs()
{
    // The lambdas below capture s by reference, which binds them to the state object itself and
    // not to this local name, so they stay valid after the method returns for as long as that
    // object lives.
    TMainState &s = *FState;
    acAddTag = ListAction(this, "acAddTag", tr("Add tag..."), tr("Add tag"));
    acDelTag = ListAction(this, "acDelTag", tr("Delete tag"), tr("Delete the selected tag"));
    acRenTag = ListAction(this, "acRenTag", tr("Rename tag"), tr("Rename the selected tag"));
    acTagColor = ListAction(this, "acTagColor", tr("Tag colour..."), tr("Change the colour of the selected tag"));
    acNextTagged = ListAction(this, "acNextTagged", tr("Go to next tagged item"),
                              tr("Focus the next item that has the selected tag"));
    // These three are kept only in local variables; the window owns them, and later code can reach
    // them through the menus or by object name.
    auto *acCheckAllTags = ListAction(this, "miCheckAllTags", tr("Check all"));
    auto *acInvCheckTags = ListAction(this, "miInvCheckTags", tr("Invert checks"));
    auto *acUncheckOtherTags = ListAction(this, "miUncheckOtherTags", tr("Check only this tag"));
    acInstLib = ListAction(this, "acInstLib", tr("Install library..."), tr("Install library"));
    acDelLib = ListAction(this, "acDelLib", tr("Delete library"), tr("Delete the selected libraries"));
    acEditLibFile = ListAction(this, "acEditLibFile", tr("Edit library file"),
                               tr("Open the library file in the text editor"));

    // Looks up the focused tag when a command runs, not when it is connected, so it follows later
    // focus changes.
    auto focusedTag = [&s] { return s.vstTags.FocusedNode(); };
    connect(acAddTag, &QAction::triggered, this, [this, &s] {
        // The hint is handed to the state before the command starts, so the command runs with the
        // action's current, translated text.
        s.acAddTagHint = acAddTag->statusTip();
        s.acAddTagExecute();
        UpdateActions();
    });
    connect(acDelTag, &QAction::triggered, this, [this, &s] {
        s.acDelTagExecute();
        UpdateActions();
    });
    connect(acRenTag, &QAction::triggered, this, [this, &s] {
        // Renaming is done in place by opening the editor on column 0. Without a focused tag the
        // index is invalid and nothing happens.
        const QModelIndex i = vstTags->TreeModel()->IndexOf(s.vstTags.FocusedNode(), 0);
        if (i.isValid())
            vstTags->edit(i);
    });
    connect(acTagColor, &QAction::triggered, this, [&s, focusedTag] { s.EditTagColor(focusedTag()); });
    connect(acNextTagged, &QAction::triggered, this, [this, &s, focusedTag] {
        // The state has already moved the focus when this returns true; the view only has to bring
        // that node into sight.
        if (s.GotoNextTaggedItem(focusedTag()))
            vstLangs->ScrollToNode(s.vstLangs.FocusedNode());
    });
    connect(acCheckAllTags, &QAction::triggered, this, [&s] { s.miCheckAllTagsClick(); });
    connect(acInvCheckTags, &QAction::triggered, this, [&s] { s.miInvCheckTagsClick(); });
    connect(acUncheckOtherTags, &QAction::triggered, this, [&s] { s.miUncheckOtherTagsClick(); });

    connect(acInstLib, &QAction::triggered, this, [this, &s] {
        s.acInstLibHint = acInstLib->statusTip();
        s.acInstLibExecute();
        UpdateActions();
    });
    connect(acDelLib, &QAction::triggered, this, [this, &s] {
        s.acDelLibExecute();
        UpdateActions();
    });
    connect(acEditLibFile, &QAction::triggered, this, [&s] { s.acEditLibFileExecute(); });

    pumTags = new QMenu(this);
    pumTags->setObjectName(QStringLiteral("pumTags"));
    for (QAction *a : {acAddTag, acRenTag, acTagColor, acDelTag})
        pumTags->addAction(a);
    pumTags->addSeparator();
    pumTags->addAction(acNextTagged);
    pumTags->addSeparator();
    for (QAction *a : {acCheckAllTags, acInvCheckTags, acUncheckOtherTags})
        pumTags->addAction(a);
    pumTags->addSeparator();
    // Adds the existing style menu as a sub-menu, so miTagStyle must have been created before this
    // method runs.
    pumTags->addMenu(miTagStyle);

    pumLib = new QMenu(this);
    pumLib->setObjectName(QStringLiteral("pumLib"));
    for (QAction *a : {acInstLib, acEditLibFile, acDelLib})
        pumLib->addAction(a);

    // Both lists get the same handling: states are refreshed just before the menu pops up and
    // again on each selection change, which also keeps the main menu's copies of these actions
    // current.
    for (auto [view, menu] : {std::pair{vstTags, pumTags}, std::pair{vstLib, pumLib}}) {
        view->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(view, &QWidget::customContextMenuRequested, this, [this, view, menu](const QPoint &pos) {
            UpdateActions();
            menu->popup(view->viewport()->mapToGlobal(pos));
        });
        connect(view->TreeModel(), &TVirtualTreeModel::treeSelectionChanged, this, [this] { UpdateActions(); });
    }

    // A double click on a tag's count toggles the tag on the selected
    // items; elsewhere it goes to the next item with the tag. On a library
    // it opens the file.
    connect(vstTags, &QAbstractItemView::doubleClicked, this, [this, &s](const QModelIndex &index) {
        // An index without a node behind it gives null and is ignored.
        TVTNode *n = vstTags->TreeModel()->NodeOf(index);
        if (!n)
            return;
        const TNodeHandle tag = n->Handle();
        if (index.column() == 1) {
            s.ToggleTagOnItems(tag);
            vstLangs->viewport()->update();
        } else if (s.GotoNextTaggedItem(tag))
            vstLangs->ScrollToNode(s.vstLangs.FocusedNode());
    });
    // The double click calls the command directly and bypasses the action, so the enabled
    // condition has to be tested here.
    connect(vstLib, &QAbstractItemView::doubleClicked, this, [&s] {
        if (s.acEditLibFileEnabled())
            s.acEditLibFileExecute();
    });

    // Tags on the grid's items: the assignment sub-menu (rebuilt when it
    // opens, for the focused cell), toggle "translate" and clear, in the
    // Edit menu and the grid's menu.
    acToggleTagTranslate = ListAction(this, "acToggleTagTranslate", tr("Toggle \"translate\" tag"));
    // The one action object is placed in both menus below, so the shortcut is registered once; a
    // second action with the same keys would make it ambiguous.
    acToggleTagTranslate->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_T));
    acClearItemTags = ListAction(this, "acClearItemTags", tr("Clear item tags"));
    acClearItemTags->setShortcut(QKeySequence(Qt::SHIFT | Qt::ALT | Qt::Key_C));
    connect(acToggleTagTranslate, &QAction::triggered, this, [this, &s] {
        s.ToggleTagTranslate();
        vstLangs->viewport()->update();
        UpdateActions();
    });
    connect(acClearItemTags, &QAction::triggered, this, [this, &s] {
        s.ClearItemTags();
        vstLangs->viewport()->update();
        UpdateActions();
    });
    for (QMenu *menu : {miEdit, pumLangs}) {
        menu->addSeparator();
        QMenu *assign = menu->addMenu(tr("Tags"));
        assign->setObjectName(menu == miEdit ? QStringLiteral("miEditTags") : QStringLiteral("miTagAssign"));
        // Connected to the parent menu, not to the sub-menu itself. An empty sub-menu is disabled
        // and could not be opened, so its own aboutToShow would never fire to fill it again.
        connect(menu, &QMenu::aboutToShow, this, [this, assign] { BuildTagAssignMenu(assign); });
        menu->addAction(acToggleTagTranslate);
        menu->addAction(acClearItemTags);
    }

    // The project menu shows each tab of the project panel and focuses its
    // list; it reaches the tags and libraries commands too.
    QMenu *show = miProject->addMenu(tr("Show"));
    show->setObjectName(QStringLiteral("miShow"));
    // The order must match the tabs of the project panel, because the row number below is also
    // used as the tab index: row 3, the tags list, selects tab 3.
    const std::pair<const char *, QWidget *> shows[] = {{"miShowLangFiles", vstLangFiles},
                                                        {"miShowVCLFiles", vstVCL},
                                                        {"miShowProjects", vstProjects},
                                                        {"miShowTags", vstTags},
                                                        {"miShowLibs", vstLib}};
    for (int i = 0; i < 5; ++i) {
        QAction *a = show->addAction(ptProject->Tabs().Items(i).Caption());
        a->setObjectName(QString::fromLatin1(shows[i].first));
        QWidget *list = shows[i].second;
        connect(a, &QAction::triggered, this, [this, i, list] {
            // The tab is switched first, since a list on a hidden page is not visible and would
            // fail the test that guards setFocus.
            ptProject->SetTabIndex(i);
            if (list->isVisible() && list->focusPolicy() != Qt::NoFocus)
                list->setFocus();
        });
    }
    // Captions are read again at each opening, so the entries follow tab texts that changed since
    // start. The double bound keeps the loop inside both lists if their lengths differ.
    connect(show, &QMenu::aboutToShow, this, [this, show] {
        const QList<QAction *> entries = show->actions();
        for (int i = 0; i < entries.size() && i < ptProject->Tabs().Count(); ++i)
            entries[i]->setText(ptProject->Tabs().Items(i).Caption());
    });

    QMenu *tags = miProject->addMenu(tr("Tags"));
    tags->setObjectName(QStringLiteral("miTags"));
    // Takes over the same action objects, including separators and the style sub-menu, so enabled
    // states are shared. It has to run after pumTags is filled; entries added there later would
    // not appear here.
    tags->addActions(pumTags->actions());
    QMenu *libs = miProject->addMenu(tr("Libraries"));
    libs->setObjectName(QStringLiteral("miLibs"));
    libs->addActions(pumLib->actions());
    UpdateActions();
}

// Lists the tags with their state for the focused cell, while a click applies the choice through
// AssignTagToItems.
void TfrmZelSuite::BuildTagAssignMenu(QMenu *menu)
{
    TMainState &s = *FState;
    // Drops the entries of the previous opening, which would otherwise pile up; Qt deletes those
    // the menu owns.
    menu->clear();
    const int column = s.vstLangs.FocusedColumn();
    for (const TItemTagState &t : s.ListItemTagStates(s.vstLangs.Data(s.vstLangs.FocusedNode()), column)) {
        QAction *a = menu->addAction(t.Title);
        a->setCheckable(true);
        a->setChecked(t.On);
        const TNodeHandle tag = t.Tag;
        // The state is captured at build time because Qt flips the check mark of a checkable
        // action before triggered arrives. A tag that was on gives remove = true, so clicking it
        // takes the tag away; one that was off is assigned.
        const bool remove = t.On;
        connect(a, &QAction::triggered, this, [this, &s, tag, remove] {
            s.AssignTagToItems(tag, remove);
            vstLangs->viewport()->update();
            UpdateActions();
        });
    }
    // With no tags to offer the sub-menu is greyed out, and the next rebuild enables it again once
    // there are some.
    menu->setEnabled(!menu->isEmpty());
}
