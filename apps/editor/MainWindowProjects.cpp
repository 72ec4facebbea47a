// Project commands, the recent list and the projects list's actions.
#include "Main.h"
#include "MainWindowEditing.h"
#include "MainWindowSources.h"
#include "MainWindowTranslate.h"
#include "MainWindowItems.h"
#include "MainWindowLinks.h"
#include "ProjectsTreeView.h"

#include "core/BatchRun.h"
#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "editing/ui/ItemCommandActions.h"
#include "editing/ui/ItemsGrid.h"
#include "core/ProjectPrompts.h"
#include "core/ProjectsList.h"
#include "core/UserPrompts.h"
#include "ProjectDialogs.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>

// ---------------------------------------------------------------- project commands

void TfrmZelSuite::acNewExecute()
{
    // When this returns false the command ends with nothing refreshed, as if it had not been
    // chosen.
    if (!FState->NewProject())
        return;
    // The properties dialog chooses the file and the languages.
    if (!TLangFileActions(*FState).NewProjectProperties()) {
        // Leaving the properties dialog without accepting skips the focus change, the caption and
        // OnAfterOpen; just the actions are brought up to date.
        UpdateActions();
        return;
    }
    // Column 1 exists from two columns on. With fewer there is nothing to focus, so the grid is
    // merely repainted.
    if (FState->vstLangs.Header().Count() < 2) {
        vstLangs->viewport()->update();
    } else {
        FState->vstLangs.SetFocusedColumn(1);
        vstLangs->setFocus();
    }
    UpdateMainCaption();
    // Fired after the caption is set, so a handler finds the window already showing the new
    // project.
    FState->FireAppEvent(QStringLiteral("OnAfterOpen"), QString());
    UpdateActions();
}

void TfrmZelSuite::acOpenExecute()
{
    // The empty name means that no file has been picked yet; the recent menus and the projects
    // list pass one.
    FState->OpenProject(QString());
    UpdateActions();
}

// Recomputes the enabled states from the current state, so it can be called after any command and
// in any number. The order matters: the parts set their own actions first, and the batch block
// comes later to override them.
void TfrmZelSuite::UpdateActions()
{
    TMainState &s = *FState;
    acSave->setEnabled(s.acSaveEnabled());
    acClose->setEnabled(s.acCloseEnabled());
    const TNodeHandle focused = s.vstProjects.FocusedNode();
    acOpenPrj->setEnabled(IsProjectEntry(s, focused));
    acAddPrjCurr->setEnabled(!CurrentProject.FileName.isEmpty());
    acRenPrj->setEnabled(IsProjectFolder(s, focused));
    for (QAction *a : {acDelPrj, acMovePrjUp, acMovePrjDn, acMovePrjLeft, acMovePrjRight})
        a->setEnabled(s.vstProjects.IsValid(focused));
    acDelFile->setEnabled(TLangFileActions(s).acDelFileEnabled());
    acPropsLF->setEnabled(TLangFileActions(s).acPropsLFEnabled());
    // The parts are tested for null because this also runs at the end of ConnectLists, whether or
    // not they have been created by then.
    if (FItems && FItems->Actions) {
        TItemCommandActions &ia = *FItems->Actions;
        ia.UpdateActions();
#ifdef ZEL_TRANSLATOR
        // Has to follow ia.UpdateActions(), which could otherwise enable these again.
        for (QAction *a : {ia.acInsert, ia.acInsProp, ia.acInsConst, ia.acInsMess, ia.acDuplicate, ia.acDelete})
            a->setEnabled(false);
#endif
    }
    if (FEditing)
        FEditing->UpdateActions();
    if (FSources)
        FSources->UpdateActions();
    if (FTranslate)
        FTranslate->UpdateActions();
    // While a batch runs, nothing may change the items or the project
    // under it (saving stays).
    const bool batch = IsBatchRunning();
    // Nothing above sets these, so they are switched both ways here and come back with the first
    // call after the batch.
    for (QAction *a : {acNew, acOpen, acSaveAs, acAddFile, acNewFile, acPropsPRJ})
        a->setEnabled(!batch);
    if (FEditing && FEditing->agbAddLang)
        for (QAction *a : {FEditing->agbAddLang, FEditing->miAddLang})
            a->setEnabled(!batch);
    if (batch) {
        // These were already set from the state above, so they are just switched off here. The
        // next call after the batch computes them afresh; enabling them here would ignore the
        // state.
        QList<QAction *> off{acClose, acDelFile, acPropsLF};
        if (FItems && FItems->Actions)
            off += FItems->Actions->GridActions() + QList<QAction *>{FItems->Actions->acReplace};
        for (QAction *a : off)
            if (a != FItems->Actions->acCopy && a != FItems->Actions->acCopyAsText)
                a->setEnabled(false);
    }
    // acDelTag stands for the whole group: the other actions in this block are used without a test
    // of their own, so they must exist whenever it does.
    if (acDelTag) {
        const bool tag = s.vstTags.IsValid(s.vstTags.FocusedNode());
        acDelTag->setEnabled(s.acDelTagEnabled());
        for (QAction *a : {acRenTag, acTagColor, acNextTagged})
            a->setEnabled(tag);
        acDelLib->setEnabled(s.acDelLibEnabled());
        acEditLibFile->setEnabled(s.acEditLibFileEnabled());
        acToggleTagTranslate->setEnabled(s.CanToggleTagTranslate());
        acClearItemTags->setEnabled(s.CanClearItemTags());
    }
}

// ---------------------------------------------------------------- recent list

void TfrmZelSuite::LoadRecentList()
{
    FRecent = FSettings->ReadRecent();
    RebuildRecentMenus();
}

void TfrmZelSuite::RebuildRecentMenus()
{
    // The two menus get separate actions for the same files. clear() deletes the actions a menu
    // owns, so no pointer to an entry may be kept across a rebuild.
    for (QMenu *m : {miOpenRecent, pumOpen}) {
        m->clear();
        for (const QString &file : std::as_const(FRecent)) {
            // Just the last extension is dropped: "Shop.de.zpj" is shown as "Shop.de". Files of
            // the same name in different folders look alike here, and the full path in the tips
            // tells them apart.
            QAction *a = m->addAction(QFileInfo(file).completeBaseName());
            a->setToolTip(file);
            a->setStatusTip(file);
            connect(a, &QAction::triggered, this, [this, file] {
                FState->OpenProject(file);
                UpdateActions();
            });
        }
    }
    miOpenRecent->setEnabled(!FRecent.isEmpty());
}

void TfrmZelSuite::AddRecentFile(const QString &fileName, bool remove)
{
    // The list in memory changes first, as both the menus and the settings are then filled from
    // it.
    AddRecentEntry(FRecent, fileName, remove);
    RebuildRecentMenus();
    // Written at once; a file that could not be read at start is left
    // alone, and other errors are ignored.
    FSettings->WriteRecent(FRecent);
    FSettings->Save(FOptions.SaveUtf8, true, false);
}

// ---------------------------------------------------------------- projects list

void TfrmZelSuite::vstProjectsDblClick()
{
    const TNodeHandle focused = FState->vstProjects.FocusedNode();
    // A folder has no file name, so a double click on it opens nothing. The null test covers a
    // list without a focused entry.
    if (const TProjectInfo *p = FState->vstProjects.Data(focused); p && !p->FileName.isEmpty()) {
        FState->OpenProject(p->FileName);
        UpdateActions();
    }
}

void TfrmZelSuite::acMovePrjExecute(int direction)
{
    // The number is cast straight to TProjectMove, so its values must follow the order of the
    // actions in ConnectProjectsList: 0 up, 1 down, 2 left, 3 right. A refused move does not
    // scroll.
    if (MoveProjectEntry(*FState, TProjectMove(direction)))
        vstProjects->ScrollToNode(FState->vstProjects.FocusedNode());
}

void TfrmZelSuite::ShowProjectsListMenu(const QPoint &pos)
{
    // Refreshed before the menu opens, so its entries fit the entry focused now. The position
    // comes in viewport coordinates, hence the viewport's mapToGlobal.
    UpdateActions();
    pumProjects->popup(vstProjects->viewport()->mapToGlobal(pos));
}

// Called from ConnectLists. The callbacks keep references to the window and to *FState, so both
// must live as long as the list.
void TfrmZelSuite::ConnectProjectsList()
{
    TfrmZelSuite &w = *this;
    TMainState &s = *FState;
    QObject::connect(w.acOpenPrj, &QAction::triggered, &w, [&w] { w.vstProjectsDblClick(); });
    QObject::connect(w.acAddPrj, &QAction::triggered, &w, [&w, &s] {
        QString start;
        // The dialog starts beside the focused project if its file exists, else beside the current
        // project, else in the examples folder. If none of them exists, start stays empty.
        if (const TProjectInfo *p = s.vstProjects.Data(s.vstProjects.FocusedNode()); p && QFileInfo(p->FileName).isFile())
            start = QFileInfo(p->FileName).absolutePath();
        else if (QFileInfo(CurrentProject.FileName).isFile())
            start = QFileInfo(CurrentProject.FileName).absolutePath();
        else if (QFileInfo(AppSettings.Folders.ExamplesFolder).isDir())
            start = AppSettings.Folders.ExamplesFolder;
        QStringList files;
        IProjectPrompts *prompts = ProjectPrompts();
        SetProjectDialogsFolder(start);
        if (!prompts || !prompts->OpenFiles(w.acAddPrj->toolTip(), ProjectFilesFilter(), files) || files.isEmpty())
            return;
        // Scrolls when something was added, but the settings are saved either way once files have
        // been chosen.
        if (AddProjectFiles(s, files))
            w.vstProjects->ScrollToNode(s.vstProjects.FocusedNode());
        w.SaveSettingsNow();
    });
    QObject::connect(w.acAddPrjCurr, &QAction::triggered, &w, [&w, &s] {
        if (!CurrentProject.FileName.isEmpty() && AddProjectFiles(s, {CurrentProject.FileName}))
            w.vstProjects->ScrollToNode(s.vstProjects.FocusedNode());
    });
    QObject::connect(w.acAddPrjFld, &QAction::triggered, &w, [&w, &s] {
        const TNodeHandle folder = AddProjectFolder(s, STR_NEW_FOLDER);
        // The index is looked up after the folder is added, since the row does not exist before.
        // Editing starts at once so that the default name can be typed over.
        const QModelIndex index = w.vstProjects->TreeModel()->IndexOf(folder);
        w.vstProjects->scrollTo(index);
        w.vstProjects->edit(index);
    });
    QObject::connect(w.acRenPrj, &QAction::triggered, &w, [&w, &s] {
        const TNodeHandle focused = s.vstProjects.FocusedNode();
        // Tested again here, so that the rename does not depend on how recent the action's enabled
        // state is.
        if (IsProjectFolder(s, focused))
            w.vstProjects->edit(w.vstProjects->TreeModel()->IndexOf(focused));
    });
    QObject::connect(w.acDelPrj, &QAction::triggered, &w, [&s] { DeleteSelectedProjects(s); });
    int direction = 0;
    for (QAction *a : {w.acMovePrjUp, w.acMovePrjDn, w.acMovePrjLeft, w.acMovePrjRight}) {
        // direction is captured by value, so each action keeps its own number while the counter
        // goes on. Reordering the list above changes what the actions do.
        QObject::connect(a, &QAction::triggered, &w, [&w, direction] { w.acMovePrjExecute(direction); });
        ++direction;
    }

    TVirtualTreeModel *m = w.vstProjects->TreeModel();
    m->OnGetText = [](TVTNode *n, int) { return TVirtualTree<TProjectInfo>::DataOf(n).Title; };
    m->OnGetHint = [](TVTNode *n, int) {
        const TProjectInfo &p = TVirtualTree<TProjectInfo>::DataOf(n);
        return p.FileName.isEmpty() ? p.Title : p.Title + u'\n' + p.FileName;
    };
    // Entries with a file name cannot be renamed in place; an empty name marks a folder.
    m->OnEditing = [](TVTNode *n, int) { return TVirtualTree<TProjectInfo>::DataOf(n).FileName.isEmpty(); };
    m->OnNewText = [&s](TVTNode *n, int, const QString &text) { RenameProjectFolder(s, n->Handle(), text); };
    w.vstProjects->OnDropEntry = [&w, &s](TNodeHandle target, TProjectDrop where) {
        QString reason;
        // A refused drop gives its reason, which is shown in brackets below the general message,
        // and the list is not scrolled.
        if (!DropProjectEntry(s, target, where, &reason)) {
            MessageDlgEx(QString(), MSG_WRONG_TREE_MOVE + QStringLiteral("\n\n(") + reason + u')',
                         TMsgDlgType::mtWarning);
            return;
        }
        w.vstProjects->ScrollToNode(s.vstProjects.FocusedNode());
    };
    w.vstProjects->OnIncrementalSearch = [&w](const QString &typed) {
        // Writes to the panel directly rather than through SetStatusText, so no events are
        // processed in the middle of typing. An empty search text clears the panel. ConnectLists
        // copies this handler to the other side lists.
        w.FStatusPanels[0]->setText(typed.isEmpty() ? QString() : PG_SEARCHING + u' ' + typed);
    };
    QObject::connect(w.vstProjects, &QAbstractItemView::doubleClicked, &w, [&w] { w.vstProjectsDblClick(); });
    QObject::connect(w.vstProjects, &QWidget::customContextMenuRequested, &w,
                     [&w](const QPoint &pos) { w.ShowProjectsListMenu(pos); });
    // UpdateActions depends on the focused entry, so the open, rename, delete and move actions are
    // refreshed with each change of selection.
    QObject::connect(w.vstProjects->TreeModel(), &TVirtualTreeModel::treeSelectionChanged, &w,
                     [&w] { w.UpdateActions(); });
}
