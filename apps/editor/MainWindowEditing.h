#pragma once
// The navigator, the item filter, the grid's search box, the tips panel
// and the filter and bookmark commands in the main window. The headless
// parts (TNavigator, TItemsFilter) live here for the window's lifetime; the
// widgets are children of the window's panels.
#include "editing/EditingLinks.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"
#include "editing/Tips.h"
#include "platform/vtree/VTreeUtils.h"

#include <QPoint>
#include <QString>

#include <functional>

class QWidget;
class TfrmZelSuite;
class TEditingActions;
class TFilterMenu;
class TNavigatorView;
class TNewLangsPopup;
class QAction;
class TQvButtonedEdit;
class TSearchBoxBinding;
class TTipsPanel;

class TMainWindowEditing : public IEditingView
{
public:
    explicit TMainWindowEditing(TfrmZelSuite &window);
    ~TMainWindowEditing() override;

    TNavigator Navigator;
    TItemsFilter Filter;

    // The navigator pane (its search box over the tree), the grid's
    // search box, the tips panel and the actions; built once the window's
    // panels are there.
    void CreateWidgets();
    // The widgets go before the navigator and the filter they show.
    void DestroyWidgets();

    TNavigatorView *vstNavig = nullptr;
    TQvButtonedEdit *edSearchNavig = nullptr;
    TQvButtonedEdit *edSearch = nullptr;
    TSearchBoxBinding *NavigSearch = nullptr;
    TSearchBoxBinding *GridSearch = nullptr;
    // The side lists' boxes: language files, source files, projects,
    // tags, libraries (the project panel's tab order).
    static constexpr int ListSearchCount = 5;
    TSearchBoxBinding *ListSearch[ListSearchCount] = {};
    TTipsPanel *Tips = nullptr;
    TFilterMenu *FilterMenu = nullptr;
    TEditingActions *Actions = nullptr;
    // The add-language menu: the top bar's "Languages" (agbAddLang) opens
    // it below itself, the Tools menu's entry (miAddLang) at the pointer.
    TNewLangsPopup *pumNewLangs = nullptr;
    QAction *agbAddLang = nullptr, *miAddLang = nullptr;
    QWidget *NavigatorPane = nullptr;
    // The project panel with the tips below it.
    QWidget *ProjectSide = nullptr;

    // What the project's link asks for.
    void ResetNavigator();
    void ApplyItemsFilter();
    void RefreshTips();
    void UpdateActions();
    void StopTimers();
    // Opens the filter menu at a global point (its bottom there when
    // above is set).
    void PopupFilterMenu(const QPoint &globalPos, bool above = false);
    // Opens the add-language menu at a global point, rebuilt.
    void PopupNewLangs(const QPoint &globalPos);

    // IEditingView
    void StartNavigTimer() override;
    void StopSearchTimer() override;
    void SetGridSearchText(const QString &text) override;
    void ScrollToNavigNode(TNodeHandle node) override;
    void ScrollToRow(TNodeHandle row, bool centre) override;
    void FocusGrid() override;
    void SetDetailHeading(const QString &text) override;
    void SetStatusPanel(int panel, const QString &text) override;
    void FilterStatusChanged(bool filtered) override;

private:
    void CreateNavigatorPane();
    void CreateGridSearch();
    void CreateListSearches();
    // One list's box: filters the tree by text (with hints when asked),
    // Enter steps through the matches, scroll shows the node focused.
    TSearchBoxBinding *BindListSearch(TQvButtonedEdit *edit, TVirtualTreeBase &tree, QWidget *list, bool alsoHint,
                                      TVTTextFunc text, TVTTextFunc hint, std::function<void(TNodeHandle)> scroll);
    void CreateTips();
    void CreateFilterMenu();
    void CreateNewLangs();
    TfrmZelSuite &W;
    // What the tips panel shows now.
    TTipsState FTips;
};
