#pragma once
// The actions of the navigator, the filter, the bookmarks and the commit
// of source values, with their keys: filter off (Ctrl+Q), the search box
// (Ctrl+G), commit (Ctrl+Alt+T), toggle bookmark 0-9 (Ctrl+Shift+digit)
// and go to bookmark 0-9 (Ctrl+digit). The window adds them to its menus;
// UpdateActions sets their enabled and checked states.
#include "core/MainState.h"
#include "editing/EditingLinks.h"

#include <QObject>

#include <array>
#include <functional>

class QAction;
class QMenu;
class QWidget;
class TItemsFilter;
class TNavigator;

class TEditingActions : public QObject
{
    Q_OBJECT

public:
    // The actions' keys work in owner and its children.
    TEditingActions(TMainState &state, TNavigator &navigator, TItemsFilter &filter, QWidget *owner);

    QAction *acFilterOff, *acActivateSrch, *acSyncNavig, *acSaveTextFilter, *acCommitSrcValues;
    std::array<QAction *, BookmarkCount> miToggleBookmark{}, miGotoBookmark{};
    QMenu *ToggleBookmarkMenu, *GotoBookmarkMenu;

    // Ctrl+G: the grid's search box takes the focus.
    std::function<void()> FocusSearchBox;
    // An in-place edit of the grid runs (the commit is then disabled).
    std::function<bool()> Editing;
    void SetView(IEditingView *view) { FView = view; }

    void UpdateActions();

private:
    QAction *NewAction(const QString &text, const QKeySequence &key);
    TMainState &S;
    TNavigator &FNavigator;
    TItemsFilter &FFilter;
    QWidget *FOwner;
    IEditingView *FView = nullptr;
};
