/*
 * Turns the constants and messages collected from libraries into project items. Each execute
 * function converts its list into ID and value pairs and hands them to AddLibItems, which adds the
 * missing ones, fills every language column and binds the values to the files picked by
 * ChooseLangFiles. The update functions decide through CanAdd whether the commands are enabled;
 * the execute functions do not repeat that check. The project is marked modified and the selection
 * moved only when at least one item was new.
 */
#include "importexport/LibItems.h"

#include "core/BatchRun.h"
#include "core/GlobalDefs.h"
#include "core/LangFileList.h"
#include "core/MainState.h"

#include <vector>

namespace {

bool CanAdd(const TMainState &state, const TStringList &list)
{
    // Adding items under a running batch is refused like every other
    // command that changes items.
    return state.vstLangs.Header().Count() >= 2 && !list.IsEmpty() && !IsBatchRunning();
}

// For every language column the file that new values are bound to: the
// one the focused row uses in that column, else the first file of the
// column's language.
std::vector<TNodeHandle> ChooseLangFiles(const TMainState &state)
{
    // The result is indexed by grid column, so slot 0 stays unused and there is at least one slot
    // even without columns.
    const int columns = state.vstLangs.Header().Count();
    std::vector<TNodeHandle> files(size_t(std::max(columns, 1)));
    const TNodeHandle focused = state.vstLangs.FocusedNode();
    for (int c = 1; c < columns; ++c) {
        TNodeHandle file = focused ? state.FindValueLangFile(focused, c, QString()) : NoNode;
        if (!file)
            file = FindLangFileByLangCode(state, state.ColumnLangCode(c), NoNode, QString());
        files[size_t(c)] = file;
    }
    return files;
}

// The entries as (ID, value) pairs.
struct TLibEntry
{
    QString ID, Value;
};

bool AddLibItems(TMainState &state, TLangItemKind kind, const std::vector<TLibEntry> &entries, bool tagTranslate)
{
    // The files are chosen before anything is added, while the focused row is still the one the
    // user picked; the focus moves further down.
    const std::vector<TNodeHandle> files = ChooseLangFiles(state);
    const TNodeHandle translate = tagTranslate ? state.GetTagNode(TMainState::TagTranslate) : NoNode;
    const int columns = state.LangColumnCount();
    TNodeHandle first;
    {
        // The ID cache is filled here and emptied on every way out.
        TItemCacheScope cache(state);
        for (const TLibEntry &e : entries) {
            bool added = false;
            const TNodeHandle row = state.CacheAddItemEx(kind, e.ID, added);
            // An existing item keeps its values and tags. This also covers an ID occurring twice
            // in the list: the second one finds the row made by the first.
            if (!added)
                continue;
            TLangItem *item = state.Item(row);
            if (!item)
                continue;
            if (item->Values.size() < size_t(columns))
                item->Values.resize(size_t(columns));
            for (int c = 1; c <= columns; ++c) {
                TLangItemTextValue &v = item->Values[size_t(c - 1)];
                v.Text = e.Value;
                // The two indexes differ by one: for column 2 the value is Values[1] but its file
                // is files[2].
                v.LangFile = files[size_t(c)];
            }
            if (translate)
                state.SetItemTag(item, translate, false, 0);
            if (!first)
                first = row;
        }
    }
    // When every entry existed already, the modified flag, focus and selection stay as they were.
    if (!first)
        return false;
    state.SetModified(true);
    state.RecountTagUsage();
    state.vstLangs.ClearSelection();
    state.vstLangs.SetFocusedNode(first);
    state.vstLangs.SetSelected(first, true);
    state.Window().ArrangeTipsPanel();
    return true;
}

} // namespace

bool acLibAddConstUpdate(const TMainState &state)
{
    return CanAdd(state, LibConstants);
}

bool acLibAddMessUpdate(const TMainState &state)
{
    return CanAdd(state, LibMessages);
}

bool acLibAddConstExecute(TMainState &state)
{
    std::vector<TLibEntry> entries;
    entries.reserve(size_t(LibConstants.Count()));
    for (int i = 0; i < LibConstants.Count(); ++i) {
        const QString line = LibConstants[i];
        const qsizetype eq = line.indexOf(u'=');
        // Skips lines without "=" as well as lines starting with it, which would give an empty ID.
        if (eq <= 0)
            continue;
        // Only the first "=" separates, so "A=b=c" gives the ID "A" with the value "b=c".
        entries.push_back({line.left(eq), line.mid(eq + 1)});
    }
    return AddLibItems(state, likConstant, entries, true);
}

bool acLibAddMessExecute(TMainState &state)
{
    std::vector<TLibEntry> entries;
    entries.reserve(size_t(LibMessages.Count()));
    for (const QString &m : LibMessages)
        if (!m.isEmpty())
            entries.push_back({m, m});
    // Unlike constants, messages are added without the translate tag.
    return AddLibItems(state, likMessage, entries, false);
}
