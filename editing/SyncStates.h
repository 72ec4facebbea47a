#pragma once
// Bookmarks on rows, the source-sync state of items and committing source
// values into empty translations.
#include "core/MainState.h"
#include "editing/EditingLinks.h"

#include <initializer_list>

class TItemsFilter;

// Judges source-sync states for one pass: the display switch and the
// "donotsave" tag are looked up once.
class TSrcSyncJudge
{
public:
    explicit TSrcSyncJudge(const TMainState &state);
    // Source-sync display: the project option is on and the project has a
    // source file.
    bool IsOn() const { return FOn; }
    TSrcSyncState State(const TLangItem &item) const;

private:
    bool FOn = false;
    TNodeHandle FDoNotSave;
};

TSrcSyncState ComputeSrcSyncState(const TMainState &state, const TLangItem *item);
// States: empty means new and removed. Hidden rows are included; none
// unless source-sync display is on.
TNodeHandle FirstItemWithSyncState(const TMainState &state, std::initializer_list<TSrcSyncState> states = {});
TNodeHandle NextItemWithSyncState(const TMainState &state, TNodeHandle row,
                                  std::initializer_list<TSrcSyncState> states = {});

// ---------------------------------------------------------------- bookmarks

// The row of a slot, none when empty or its row is gone (the slot is then
// emptied).
TNodeHandle BookmarkRow(const TMainState &state, int index);
// Whether the two menu entries of a slot are checked.
bool IsBookmarkSet(const TMainState &state, int index);
// Sets or clears a slot; the project is marked modified.
void ToggleBookmark(TMainState &state, int index, TNodeHandle row);
// Jumps to a slot's row (all filters reset when it is hidden). False when
// the slot is empty or its row is gone.
bool GotoBookmark(TMainState &state, TItemsFilter &filter, int index, IEditingView *view = nullptr);

// ---------------------------------------------------------------- commit

bool acCommitSrcValuesEnabled(const TMainState &state, bool editing = false);
// The number of values set; -1 when an extension refused.
int acCommitSrcValuesExecute(TMainState &state);
