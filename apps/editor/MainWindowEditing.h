#pragma once
// The navigator, the item filter, the grid's search box, the tips panel
// and the filter and bookmark commands in the main window. The headless
// parts (TNavigator, TItemsFilter) live here for the window's lifetime; the
// widgets are children of the window's panels.
#include "editing/EditingLinks.h"
#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"

#include <QPoint>
#include <QString>

class QWidget;
class TfrmZelSuite;
class TEditingActions;
class TFilterMenu;
class TNavigatorView;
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
    TQvButtonedEdit *edNavigSearch = nullptr;
    TQvButtonedEdit *edSearch = nullptr;
    TSearchBoxBinding *NavigSearch = nullptr;
    TSearchBoxBinding *GridSearch = nullptr;
    TTipsPanel *Tips = nullptr;
    TFilterMenu *FilterMenu = nullptr;
    TEditingActions *Actions = nullptr;
    QWidget *NavigatorPane = nullptr;

    // What the project's link asks for.
    void ResetNavigator();
    void ApplyItemsFilter();
    void RefreshTips();
    void UpdateActions();
    void StopTimers();
    // Opens the filter menu at a global point.
    void PopupFilterMenu(const QPoint &globalPos);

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
    void CreateTips();
    void CreateFilterMenu();
    TfrmZelSuite &W;
};
