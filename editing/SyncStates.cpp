/*
 * Derives how each grid row stands against the source files, keeps the numbered row bookmarks, and
 * copies source texts into empty translations. A judge object looks up the display switch and one
 * tag when it is built, then rates items one by one, so a scan over many rows pays for those
 * lookups once. Bookmarks live in a global array of row handles that can outlive their rows, so
 * handles are checked against the grid before use. The commit works on the focused column of the
 * selected rows.
 */
#include "editing/SyncStates.h"

#include "editing/ItemsFilter.h"
#include "util/StrUtilsEx.h"

#include <algorithm>

namespace {

bool InStates(TSrcSyncState s, std::initializer_list<TSrcSyncState> states)
{
    // An empty list stands for the default pair, new and removed.
    if (states.size() == 0)
        return s == sssNew || s == sssRemoved;
    return std::find(states.begin(), states.end(), s) != states.end();
}

// The tag counts whether it sits on the row itself or on just one of its values.
bool CarriesTag(const TLangItem &item, TNodeHandle tag)
{
    if (!tag)
        return false;
    if (item.RowTags.Contains(tag))
        return true;
    for (const TLangItemTextValue &v : item.Values)
        if (v.Tags.Contains(tag))
            return true;
    return false;
}

} // namespace

TSrcSyncJudge::TSrcSyncJudge(const TMainState &state)
    : FOn(CurrentProject.ShowSrcSyncInfos && state.vstVCL.TotalCount() > 0),
      // Looked up here rather than taken from the paint-time global, so the
      // filter and the searches agree with the bar whenever they run.
      FDoNotSave(state.FindTagNode(TMainState::TagDoNotSave))
{
}

TSrcSyncState TSrcSyncJudge::State(const TLangItem &item) const
{
    if (!FOn || item.Kind == likMessage)
        return sssNone;
    // Constants with an ID of their own are exempt; those with an empty ID or one starting with
    // "@" are judged further.
    if (item.Kind == likConstant && !item.ID.isEmpty() && !item.ID.startsWith(u'@'))
        return sssNone;
    // Tested before the language file, so an item lacking both counts as removed, not as new.
    if (!item.SourceFile)
        return sssRemoved;
    if (!LangItemHasLangFile(&item) && !CarriesTag(item, FDoNotSave))
        return sssNew;
    return sssNone;
}

TSrcSyncState ComputeSrcSyncState(const TMainState &state, const TLangItem *item)
{
    return item ? TSrcSyncJudge(state).State(*item) : sssNone;
}

TNodeHandle NextItemWithSyncState(const TMainState &state, TNodeHandle row,
                                  std::initializer_list<TSrcSyncState> states)
{
    const TSrcSyncJudge judge(state);
    if (!judge.IsOn())
        return NoNode;
    const std::vector<TVTNode *> &rows = state.vstLangs.RootNode()->Children();
    // The scan starts after the given row: for a row at index 4 it begins at 5, without a row at
    // 0. It does not wrap round.
    size_t from = 0;
    if (row) {
        const TVTNode *n = state.vstLangs.Node(row);
        if (!n)
            return NoNode;
        from = size_t(n->Index()) + 1;
    }
    for (size_t i = from; i < rows.size(); ++i)
        if (InStates(judge.State(TVirtualTree<TLangItem>::DataOf(rows[i])), states))
            return rows[i]->Handle();
    return NoNode;
}

TNodeHandle FirstItemWithSyncState(const TMainState &state, std::initializer_list<TSrcSyncState> states)
{
    return NextItemWithSyncState(state, NoNode, states);
}

// ---------------------------------------------------------------- bookmarks

TNodeHandle BookmarkRow(const TMainState &state, int index)
{
    if (index < 0 || index >= BookmarkCount)
        return NoNode;
    // A reference into the global array, so a handle whose row is gone is cleared for later
    // callers too, even though the state is const here.
    TNodeHandle &slot = Bookmarks[size_t(index)];
    if (slot && !state.vstLangs.IsValid(slot))
        slot = NoNode;
    return slot;
}

bool IsBookmarkSet(const TMainState &state, int index)
{
    return bool(BookmarkRow(state, index));
}

void ToggleBookmark(TMainState &state, int index, TNodeHandle row)
{
    if (index < 0 || index >= BookmarkCount)
        return;
    TNodeHandle &slot = Bookmarks[size_t(index)];
    // Toggling the row already held clears the slot, and so does an invalid row; any other row
    // replaces the old one without asking.
    if (slot == row || !state.vstLangs.IsValid(row))
        slot = NoNode;
    else
        slot = row;
    state.SetModified(true);
    state.Window().RepaintGrid();
}

bool GotoBookmark(TMainState &state, TItemsFilter &filter, int index, IEditingView *view)
{
    if (index < 0 || index >= BookmarkCount || !Bookmarks[size_t(index)])
        return false;
    const TNodeHandle row = Bookmarks[size_t(index)];
    if (!state.vstLangs.IsValid(row)) {
        // Passing no node takes the clearing branch, which also marks the project modified and
        // repaints the grid.
        ToggleBookmark(state, index, NoNode);
        return false;
    }
    // A filtered-out row could not be scrolled to, so the filters are reset first.
    if (!state.vstLangs.IsVisible(row))
        filter.ApplyItemsFilter(true);
    state.vstLangs.ClearSelection();
    if (view)
        view->ScrollToRow(row, false);
    state.vstLangs.SetFocusedNode(row);
    state.vstLangs.SetSelected(row, true);
    return true;
}

// ---------------------------------------------------------------- commit

bool acCommitSrcValuesEnabled(const TMainState &state, bool editing)
{
    const int column = state.vstLangs.FocusedColumn();
    // Language columns count from 1, so column 0 and anything past the last language are refused.
    return !editing && column >= 1 && column <= state.LangColumnCount() && state.vstLangs.SelectedCount() > 0;
}

int acCommitSrcValuesExecute(TMainState &state)
{
    const int column = state.vstLangs.FocusedColumn();
    if (!acCommitSrcValuesEnabled(state))
        return 0;
    int checkedSources = 0;
    state.vstVCL.ForEachNode([&](TVTNode *n) {
        if (n->CheckState() == TCheckState::csCheckedNormal)
            ++checkedSources;
    });
    // The event carries the number of checked source files and can veto the commit before any
    // value is touched.
    if (!state.FireAppEvent(QStringLiteral("OnBeforeCommitSrcValues"), QString::number(checkedSources)))
        return -1;
    const TNodeHandle translate = state.FindTagNode(TMainState::TagTranslate);
    int set = 0;
    for (TNodeHandle row : state.vstLangs.GetSelectedNodes()) {
        TLangItem *item = state.Item(row);
        // Rows are skipped when they have no value for this column or when their source file is
        // missing or not checked.
        if (!item || size_t(column) > item->Values.size() || !item->SourceFile ||
            state.vstVCL.CheckState(item->SourceFile) != TCheckState::csCheckedNormal)
            continue;
        const QString source = EscapeLangText(item->SourceValue);
        // Values are indexed from 0 and columns from 1: column 3 is Values[2].
        TLangItemTextValue &v = item->Values[size_t(column - 1)];
        // A translation that has text is never overwritten. If the project has the translate tag,
        // the value must also carry it.
        if (source.isEmpty() || !v.Text.isEmpty() || (translate && !v.Tags.Contains(translate)))
            continue;
        v.Text = source;
        // A value keeps the language file it has. Otherwise one is looked up, for properties with
        // the ID's part before the first dot: "Form1.Button1.Caption" gives "Form1".
        if (!v.LangFile)
            v.LangFile = state.FindValueLangFile(row, column,
                                                 item->Kind == likProperty ? item->ID.section(u'.', 0, 0) : QString());
        ++set;
    }
    if (set > 0) {
        state.SetModified(true);
        state.RecountTagUsage();
        state.Window().ArrangeTipsPanel();
        state.Window().RepaintGrid();
        state.FireAppEvent(QStringLiteral("OnAfterCommitSrcValues"), QString::number(set));
    }
    return set;
}
