#pragma once
// The item filter of the grid: the navigator node, the search text, the
// checked language and source files and the checked tags, judged over the
// visible language columns and applied in one pass over the rows.
#include "core/MainState.h"
#include "editing/EditingLinks.h"

#include <QString>

#include <functional>

class TNavigator;

class TItemsFilter
{
public:
    TItemsFilter(TMainState &state, TNavigator &navigator);
    ~TItemsFilter();
    TItemsFilter(const TItemsFilter &) = delete;
    TItemsFilter &operator=(const TItemsFilter &) = delete;

    void SetView(IEditingView *view);
    // The find dialog the text filter prepares (none: not prepared).
    void SetFindDialog(IFindDialogLink *dialog) { FFindDialog = dialog; }
    // The language-file list's check changes apply the filter.
    void ConnectCheckLists();

    // The grid's search box and the focus-only mode (NFocusOnly).
    QString SearchText;
    bool FocusOnly = false;
    // The navigator's heading, the caption of the save-filter question.
    QString NavigatorCaption = QStringLiteral("Items navigator");

    // Applies, or with reset clears, all filters of the grid.
    void ApplyItemsFilter(bool reset);
    bool FilterBusy() const { return FFilterBusy; }
    bool NavigFilterOn() const { return FNavigFilterOn; }
    bool TextFilterOn() const { return FTextFilterOn; }
    bool LangFileFilterOn() const { return FLangFileFilterOn; }
    bool SrcFileFilterOn() const { return FSrcFileFilterOn; }
    bool TagFilterOn() const { return FTagFilterOn; }
    bool ShortIDsForm() const { return FShortIDsForm; }
    bool ShortIDsComponent() const { return FShortIDsComponent; }
    // The heading above the grid and the item counts of the last run.
    const QString &Heading() const { return FHeading; }
    const QString &ItemsCountText() const { return FItemsCount; }

    // Some language column hidden or some filter on.
    bool IsFiltered() const;
    void UpdateFilterStatus();
    bool Filtered() const { return FFiltered; }
    // Which entries the filter menu shows.
    struct TFilterMenu
    {
        bool Languages = false, Navigator = false, Text = false, LangFiles = false, SrcFiles = false, Tags = false;
    };
    TFilterMenu FilterMenu() const;

    // The navigator's focus changed: its timer restarts unless a run is busy.
    void NavigFocusChanged();
    // The navigator timer fired.
    void NavigTimerFired();
    // Focus-only mode: focuses the first visible row the node stands for.
    TNodeHandle FocusFirstNavigItem(TNodeHandle node);

    bool acFilterOffEnabled() const;
    void acFilterOffExecute() { ApplyItemsFilter(true); }
    // A source file's check changed; with shift it becomes the only
    // checked one. The filter runs once.
    void vstVCLChecked(TNodeHandle row, bool shift);
    // "Show items without tags" clicked.
    void cbTagsMiscClick(bool checked);

    bool acSaveTextFilterEnabled() const { return !SearchText.isEmpty(); }
    // Saves the search text as a user filter under the focused node's
    // group; false when nothing was saved.
    bool acSaveTextFilterExecute();

private:
    struct TBusy;
    TMainState &S;
    TNavigator &FNavigator;
    IEditingView FNoView;
    IEditingView *FView = &FNoView;
    IFindDialogLink *FFindDialog = nullptr;
    bool FFilterBusy = false;
    bool FNavigFilterOn = false, FTextFilterOn = false, FLangFileFilterOn = false, FSrcFileFilterOn = false,
         FTagFilterOn = false;
    bool FShortIDsForm = false, FShortIDsComponent = false;
    bool FFiltered = false;
    QString FHeading, FItemsCount;
};
