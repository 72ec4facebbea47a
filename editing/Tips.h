#pragma once
// The tips panel below the side lists (values to translate, filtered grid,
// target file of new items), the add-to menu and the add-language menu.
#include "core/MainState.h"
#include "editing/EditingLinks.h"

#include <QString>

#include <vector>

class TItemsFilter;
class TNavigator;

constexpr int TipButtonHeight = 23;
// The tags panel's bottom part without tips.
constexpr int TagsMiscFullHeight = 104;
// Entries per column of the add-language menu.
constexpr int NewLangsPerColumn = 23;

struct TTipsLayout
{
    int TagsMiscHeight = TagsMiscFullHeight;
    int TipsHeight = 0;
    bool TipsVisible = false;
};
// The panel heights for a number of visible tip buttons under a heading.
TTipsLayout ArrangeTipsPanel(int visibleButtons, int headingHeight);

struct TTipsState
{
    bool NotFilledVisible = false;
    QString NotFilledCaption;
    bool FilteredVisible = false;
    bool AddToVisible = false;
    QString AddToCaption;
    TTipsLayout Layout;
    int VisibleButtons() const { return int(NotFilledVisible) + int(FilteredVisible) + int(AddToVisible); }
};

// Recounts the tag use and fills all three tips and the layout.
TTipsState RefreshTips(TMainState &state, const TItemsFilter &filter, int headingHeight);
// The target-file tip alone (the focused language file).
void UpdateAddToTip(const TMainState &state, TTipsState &tips, int headingHeight);

// The items timer fired: the language-file list follows the file proposed
// for the grid's focused cell. True when its focus moved.
bool ItemsTimerFired(TMainState &state);

struct TAddToEntry
{
    QString Caption; // file ID (language code)
    QString Hint;    // path relative to the project
    bool Checked = false; // checked and bold: the focused file
    TNodeHandle File;
};
std::vector<TAddToEntry> AddToMenuEntries(const TMainState &state);
// An entry chosen: the file is selected and focused in its list.
void SelectAddToFile(TMainState &state, TNodeHandle file);

struct TNewLangEntry
{
    QString Code, Name;
    QString Caption; // name (code)
    QString Hint;    // code|name
    bool Checked = false; // the grid has a column for the code
    int MenuColumn = 0, MenuRow = 0;
};
// One entry per line code=name of the language-name list; a new column
// every NewLangsPerColumn entries.
std::vector<TNewLangEntry> NewLangsMenuEntries(const TMainState &state);
// A checked entry focuses its column (true); an unchecked one creates a
// language file for it (the new column, or -1).
int NewLangsMenuChosen(TMainState &state, const TNewLangEntry &entry, IEditingView *view = nullptr);

// The values-to-translate tip clicked: the "Not localized" filter when
// there is one, else the first cell with "translate" (a hidden row made
// visible). The row focused, or none.
TNodeHandle agbNotFilledClick(TMainState &state, TNavigator &navigator, TItemsFilter &filter,
                              IEditingView *view = nullptr);
