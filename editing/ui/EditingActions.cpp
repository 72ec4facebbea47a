/*
 * Creates the actions with their shortcuts, connects them to the filter, navigator, bookmark and
 * commit code, and keeps their enabled and checked states in step. The work itself is done
 * elsewhere; handlers only forward to it and, where the outcome changes a state shown here,
 * refresh the actions. Search box, edit check and view are supplied after construction, so the
 * first two are tested before use. Other changes, such as a new selection, need a call to
 * UpdateActions from outside.
 */
#include "editing/ui/EditingActions.h"

#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/SyncStates.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

TEditingActions::TEditingActions(TMainState &state, TNavigator &navigator, TItemsFilter &filter, QWidget *owner)
    : QObject(owner), S(state), FNavigator(navigator), FFilter(filter), FOwner(owner)
{
    acFilterOff = NewAction(QStringLiteral("Filter off"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    acFilterOff->setObjectName(QStringLiteral("acFilterOff"));
    connect(acFilterOff, &QAction::triggered, this, [this] {
        FFilter.acFilterOffExecute();
        UpdateActions();
    });
    acActivateSrch = NewAction(QStringLiteral("Search"), QKeySequence(Qt::CTRL | Qt::Key_G));
    acActivateSrch->setObjectName(QStringLiteral("acActivateSrch"));
    connect(acActivateSrch, &QAction::triggered, this, [this] {
        if (FocusSearchBox)
            FocusSearchBox();
    });
    acSyncNavig = NewAction(QStringLiteral("Sync navigator"), QKeySequence());
    acSyncNavig->setObjectName(QStringLiteral("acSyncNavig"));
    connect(acSyncNavig, &QAction::triggered, this, [this] { FNavigator.acSyncNavigExecute(); });
    acSaveTextFilter = NewAction(QStringLiteral("Save search text as filter"), QKeySequence());
    acSaveTextFilter->setObjectName(QStringLiteral("acSaveTextFilter"));
    connect(acSaveTextFilter, &QAction::triggered, this, [this] {
        FFilter.acSaveTextFilterExecute();
        UpdateActions();
    });
    acCommitSrcValues = NewAction(QStringLiteral("Confirm values from source files"),
                                  QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T));
    acCommitSrcValues->setObjectName(QStringLiteral("acCommitSrcValues"));
    connect(acCommitSrcValues, &QAction::triggered, this, [this] { acCommitSrcValuesExecute(S); });

    ToggleBookmarkMenu = new QMenu(QStringLiteral("Toggle bookmark"), owner);
    GotoBookmarkMenu = new QMenu(QStringLiteral("Go to bookmark"), owner);
    for (int i = 0; i < BookmarkCount; ++i) {
        // Qt's digit key codes are consecutive, so i = 3 gives Key_3, hence Ctrl+Shift+3 to toggle
        // and Ctrl+3 to go.
        const auto digit = Qt::Key(Qt::Key_0 + i);
        QAction *t = NewAction(QString::number(i), QKeySequence(Qt::CTRL | Qt::SHIFT | digit));
        t->setObjectName(QStringLiteral("miToggleBookmark%1").arg(i));
        t->setCheckable(true);
        connect(t, &QAction::triggered, this, [this, i] {
            // The focused row is read when the action fires, not when it is connected.
            ToggleBookmark(S, i, S.vstLangs.FocusedNode());
            UpdateActions();
        });
        QAction *g = NewAction(QString::number(i), QKeySequence(Qt::CTRL | digit));
        g->setObjectName(QStringLiteral("miGotoBookmark%1").arg(i));
        g->setCheckable(true);
        connect(g, &QAction::triggered, this, [this, i] {
            GotoBookmark(S, FFilter, i, FView);
            // A checkable action flips its own check mark when triggered. The refresh puts it back
            // to the slot's real state, for instance after a jump to an empty slot.
            UpdateActions();
        });
        ToggleBookmarkMenu->addAction(t);
        GotoBookmarkMenu->addAction(g);
        miToggleBookmark[size_t(i)] = t;
        miGotoBookmark[size_t(i)] = g;
    }
    // Comes last because the refresh uses the pointers of the actions created above.
    UpdateActions();
}

QAction *TEditingActions::NewAction(const QString &text, const QKeySequence &key)
{
    auto *a = new QAction(text, this);
    a->setShortcut(key);
    a->setShortcutContext(Qt::WindowShortcut);
    // A shortcut works only while its action is attached to a widget, so each one is added to the
    // owner, whose window then sets its reach.
    FOwner->addAction(a);
    return a;
}

void TEditingActions::UpdateActions()
{
    acFilterOff->setEnabled(FFilter.acFilterOffEnabled());
    acSyncNavig->setEnabled(FNavigator.acSyncNavigEnabled());
    acSaveTextFilter->setEnabled(FFilter.acSaveTextFilterEnabled());
    // Without an edit check installed, the grid counts as not being edited.
    acCommitSrcValues->setEnabled(acCommitSrcValuesEnabled(S, Editing && Editing()));
    for (int i = 0; i < BookmarkCount; ++i) {
        // The query also empties a slot whose row is gone, so stale bookmarks lose their check
        // marks here.
        const bool set = IsBookmarkSet(S, i);
        miToggleBookmark[size_t(i)]->setChecked(set);
        miGotoBookmark[size_t(i)]->setChecked(set);
    }
}
