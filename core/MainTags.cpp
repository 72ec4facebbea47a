// Tags on items and values, the tag commands of the grid and the usage
// counters.
#include "core/GlobalUtils.h"
#include "core/MainState.h"
#include "util/NameCompare.h"

#include <algorithm>

namespace {

// Tag IDs compare without regard to case.
inline bool SameTagID(const QString &a, const QString &b)
{
    return SameName(a, b);
}

} // namespace

// Returns the first top-level tag whose ID matches, or NoNode. The node given as skip is passed
// over, so a caller can ask whether another tag already bears an ID.
TNodeHandle TMainState::FindTagNode(const QString &id, TNodeHandle skip) const
{
    for (TVTNode *n : vstTags.RootNode()->Children())
        if (n->Handle() != skip && SameTagID(TVirtualTree<TLangTag>::DataOf(n).ID, id))
            return n->Handle();
    return NoNode;
}

TLangTag *TMainState::GetTag(const QString &id, TNodeHandle skip) const
{
    return vstTags.Data(FindTagNode(id, skip));
}

TNodeHandle TMainState::AddTagNode(const QString &id, TColor color, const QString &libFile, const QString &title,
                                   bool isSystem, bool isRow)
{
    if (FindTagNode(id))
        return NoNode;
    TNodeHandle h;
    TLangTag *tag = vstTags.AddChild(NoNode, &h);
    tag->ID = id;
    tag->Title = title.isEmpty() ? id : title;
    tag->Color = color;
    tag->LibFile = libFile;
    tag->IsSystemTag = isSystem;
    tag->IsRowTag = isRow;
    vstTags.SetCheckType(h, TCheckType::ctCheckBox);
    vstTags.SetCheckState(h, TCheckState::csCheckedNormal);
    return h;
}

void TMainState::DeleteTag(TNodeHandle tag)
{
    if (!vstTags.IsValid(tag))
        return;
    // Items refer to tags by handle, so the references in rows and values are taken out while the
    // tag still exists; deleting the node alone would leave handles that lead nowhere.
    TVTUpdateGuard update(vstLangs);
    vstLangs.ForEachTop([&](TVTNode *, TLangItem &item) {
        item.RowTags.Remove(tag);
        for (TLangItemTextValue &v : item.Values)
            v.Tags.Remove(tag);
    });
    vstTags.DeleteNode(tag);
}

bool TMainState::IsTagUsed(TNodeHandle tag) const
{
    const TLangTag *t = vstTags.Data(tag);
    if (!t)
        return false;
    for (TVTNode *n : vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        if (t->IsRowTag) {
            if (item.RowTags.Contains(tag))
                return true;
        } else
            for (const TLangItemTextValue &v : item.Values)
                if (v.Tags.Contains(tag))
                    return true;
    }
    return false;
}

// Turns a column argument into an inclusive range of 1-based language columns. With three
// languages, column 2 gives 2..2, while 0 or 7 gives 1..3, so a column out of range stands for the
// whole row. With no languages the range is 1..0 and the loops over it do not run.
void TMainState::ColumnRange(int column, int &first, int &last) const
{
    const int count = LangColumnCount();
    if (column >= 1 && column <= count)
        first = last = column;
    else {
        first = 1;
        last = count;
    }
}

bool TMainState::IsTagID(TNodeHandle tag, const QString &id) const
{
    const TLangTag *t = vstTags.Data(tag);
    return t && SameTagID(t->ID, id);
}

bool TMainState::ItemHasTag(const TLangItem *item, int column, bool visibleOnly, const QString &tagID,
                            TNodeHandle tag) const
{
    if (!item)
        return false;
    if (!tag)
        tag = FindTagNode(tagID);
    const TLangTag *t = vstTags.Data(tag);
    if (!t)
        return false;
    // A row tag belongs to the item as a whole, so column and visibleOnly have no effect on it.
    if (t->IsRowTag)
        return item->RowTags.Contains(tag);
    int first, last;
    ColumnRange(column, first, last);
    for (int c = first; c <= last; ++c) {
        if (visibleOnly && !vstLangs.Header().Column(c).Visible)
            continue;
        if (size_t(c) <= item->Values.size() && item->Values[size_t(c - 1)].Tags.Contains(tag))
            return true;
    }
    return false;
}

// Adds or removes one tag and keeps the tags that depend on it in step. It changes data alone: the
// modified flag, the counters and repainting are left to the caller, as the commands below do
// through AfterTagsChanged.
void TMainState::SetItemTag(TLangItem *item, TNodeHandle tag, bool remove, int column)
{
    const TLangTag *t = vstTags.Data(tag);
    if (!item || !t || item->Kind == likMessage)
        return;
    if (item->Kind != likConstant && SameTagID(t->ID, TagNoConsts))
        return;

    if (t->IsRowTag) {
        if (remove) {
            // The comment text goes with its tag, but only if Remove reports that it took the tag
            // off.
            if (item->RowTags.Remove(tag) && SameTagID(t->ID, TagComment))
                item->Comment.clear();
        } else
            item->RowTags.Add(tag);
    } else {
        // "autotranslated" replaces "translate" in its column, also when the
        // value carried both already.
        const bool isAutoTranslated = !remove && SameTagID(t->ID, TagAutoTranslated);
        const TNodeHandle translate = isAutoTranslated ? FindTagNode(TagTranslate) : NoNode;
        int first, last;
        ColumnRange(column, first, last);
        for (int c = first; c <= last && size_t(c) <= item->Values.size(); ++c) {
            TTagRefs &tags = item->Values[size_t(c - 1)].Tags;
            if (remove)
                tags.Remove(tag);
            else {
                tags.Add(tag);
                if (translate)
                    tags.Remove(translate);
            }
        }
    }

    // An item that must not be localized has nothing left to translate, in
    // any column, whether the tag was new on it or not.
    if (!remove && SameTagID(t->ID, TagDoNotLocalize)) {
        // The nested calls pass remove as true, so they cannot enter this block again and the
        // recursion ends one level down. Column 0 covers the whole row.
        if (TNodeHandle translate = FindTagNode(TagTranslate))
            SetItemTag(item, translate, true, 0);
        if (TNodeHandle autoTranslated = FindTagNode(TagAutoTranslated))
            SetItemTag(item, autoTranslated, true, 0);
    }
}

void TMainState::SetItemTagByID(TLangItem *item, const QString &tagID, bool remove, int column)
{
    if (!item)
        return;
    TNodeHandle tag = FindTagNode(tagID);
    if (!tag) {
        if (remove)
            return;
        // An unknown tag is created on first use, and the column fixes its kind: 0 makes a row
        // tag, another column a tag for single values. A tag that exists keeps its kind whatever
        // column is passed.
        tag = AddTagNode(tagID, clInfoBk, QString(), tagID, false, column == 0);
    }
    SetItemTag(item, tag, remove, column);
}

void TMainState::SetItemComment(TLangItem *item, const QString &comment)
{
    if (!item || item->Comment == comment)
        return;
    item->Comment = comment;
    TNodeHandle tag = FindTagNode(TagComment);
    // The tag is created when the first text needs it; an empty comment does not create it but
    // takes an existing tag off the item below.
    if (!tag && !comment.isEmpty())
        tag = AddTagNode(TagComment, clSilver, QString(), TagComment, true, true);
    if (tag)
        SetItemTag(item, tag, comment.isEmpty(), 0);
}

std::vector<TItemTagState> TMainState::ListItemTagStates(const TLangItem *item, int column) const
{
    std::vector<TItemTagState> list;
    if (!item || item->Kind == likMessage)
        return list;
    for (TVTNode *n : vstTags.RootNode()->Children()) {
        const TLangTag &t = TVirtualTree<TLangTag>::DataOf(n);
        if (SameTagID(t.ID, TagComment))
            continue;
        const TNodeHandle h = n->Handle();
        // A tag is on if the row carries it or the value in the given column does. Here column 0
        // checks row tags alone, unlike SetItemTag, where it means the whole row.
        bool on = item->RowTags.Contains(h);
        if (!on && column >= 1 && size_t(column) <= item->Values.size())
            on = item->Values[size_t(column - 1)].Tags.Contains(h);
        list.push_back({t.Title, on, h});
    }
    return list;
}

// ---------------------------------------------------------------- commands

void TMainState::AfterTagsChanged()
{
    SetModified(true);
    // The counters are renewed before the repaints are requested, so that these find the new
    // counts.
    RecountTagUsage();
    FWindow->ArrangeTipsPanel();
    vstLangs.Invalidate();
    vstTags.Invalidate();
    FWindow->RepaintGrid();
    FWindow->RepaintTags();
}

void TMainState::ToggleTagOnItems(TNodeHandle tag)
{
    if (!vstTags.IsValid(tag) || vstLangs.SelectedCount() == 0)
        return;
    const int column = vstLangs.FocusedColumn();
    {
        TVTUpdateGuard update(vstLangs);
        for (TNodeHandle h : vstLangs.GetSelectedNodes()) {
            TLangItem *item = vstLangs.Data(h);
            // The direction is decided row by row: in a mixed selection, tagged rows lose the tag
            // and the others gain it. If the column stands for the whole row, one tagged value is
            // enough to have the tag removed from all its values.
            SetItemTag(item, tag, ItemHasTag(item, column, false, QString(), tag), column);
        }
    }
    AfterTagsChanged();
}

void TMainState::AssignTagToItems(TNodeHandle tag, bool remove)
{
    if (!vstTags.IsValid(tag) || vstLangs.SelectedCount() == 0)
        return;
    const int column = vstLangs.FocusedColumn();
    {
        TVTUpdateGuard update(vstLangs);
        for (TNodeHandle h : vstLangs.GetSelectedNodes())
            SetItemTag(vstLangs.Data(h), tag, remove, column);
    }
    AfterTagsChanged();
}

bool TMainState::CanToggleTagTranslate() const
{
    return vstLangs.SelectedCount() > 0;
}

void TMainState::ToggleTagTranslate()
{
    ToggleTagOnItems(FindTagNode(TagTranslate));
}

bool TMainState::CanClearItemTags() const
{
    return vstLangs.SelectedCount() > 0;
}

bool TMainState::ClearItemTags()
{
    // The selection is copied before the event fires, so a handler that changes it does not alter
    // which rows are cleared.
    const std::vector<TNodeHandle> rows = vstLangs.GetSelectedNodes();
    if (rows.empty())
        return false;
    if (!FireAppEvent(QStringLiteral("OnBeforeClearItemTags"), QString::number(rows.size())))
        return false;
    const TNodeHandle commentTag = FindTagNode(TagComment);
    int handled = 0;
    {
        TVTUpdateGuard update(vstLangs);
        for (TNodeHandle h : rows) {
            TLangItem *item = vstLangs.Data(h);
            if (!item)
                continue;
            item->RowTags.Clear();
            if (!item->Comment.isEmpty()) {
                // RowTags.Clear also took the comment tag, so an item with a comment gets it back
                // here. If the list has no such tag, the text is dropped instead.
                if (commentTag)
                    SetItemTag(item, commentTag, false, 0);
                else
                    item->Comment.clear();
            }
            for (TLangItemTextValue &v : item->Values)
                v.Tags.Clear();
            ++handled;
        }
    }
    if (handled > 0) {
        FireAppEvent(QStringLiteral("OnAfterClearItemTags"), QString::number(handled));
        AfterTagsChanged();
    }
    return true;
}

// ---------------------------------------------------------------- counting

namespace {

// Tag handle -> slot of a counter, for the recount: a small open table that
// stays in the first-level cache.
class TTagSlots
{
public:
    explicit TTagSlots(size_t tags)
    {
        // The size is a power of two, so that a mask can wrap the index, and at least four times
        // the tag count: 5 tags give 32 slots. The slots that stay free are what ends the probe
        // loops.
        size_t size = 16;
        while (size < tags * 4)
            size *= 2;
        FKeys.assign(size, 0);
        FSlots.assign(size, -1);
        FMask = uint32_t(size - 1);
    }
    // Key 0 marks a free slot, so 0 must not be added. If the home slot is taken by another key,
    // the next free one is used, wrapping at the end; adding a key again overwrites its slot
    // number.
    void Add(uint32_t key, int slot)
    {
        uint32_t i = Home(key);
        while (FKeys[i] && FKeys[i] != key)
            i = (i + 1) & FMask;
        FKeys[i] = key;
        FSlots[i] = slot;
    }
    // -1 for a handle that is no tag of the list.
    int Find(uint32_t key) const
    {
        for (uint32_t i = Home(key);; i = (i + 1) & FMask) {
            if (FKeys[i] == key)
                return FSlots[i];
            if (FKeys[i] == 0)
                return -1;
        }
    }

private:
    // The shift binds tighter than the mask. With 16 slots, key 1 lands on 3 and key 2 on 6, so
    // neighbouring handles are spread.
    uint32_t Home(uint32_t key) const { return (key * 0x9E3779B1u) >> 7 & FMask; }
    std::vector<uint32_t> FKeys;
    std::vector<int> FSlots;
    uint32_t FMask = 0;
};

} // namespace

// Recounts from scratch in one pass over the rows: TTagSlots maps a handle to an index, a plain
// array does the counting, and the results reach the tags at the end. Tags must not be added or
// deleted meanwhile, since pointers to their records are held.
void TMainState::RecountTagUsage()
{
    std::vector<TLangTag *> tags;
    tags.reserve(size_t(vstTags.RootNodeCount()));
    TTagSlots tagSlots(size_t(vstTags.RootNodeCount()));
    uint32_t translate = 0;
    vstTags.ForEachTop([&](TVTNode *n, TLangTag &t) {
        tagSlots.Add(n->Handle().Value, int(tags.size()));
        tags.push_back(&t);
        if (!translate && t.ID == TagTranslate)
            translate = n->Handle().Value;
    });
    std::vector<int32_t> used(tags.size(), 0);

    const size_t columns = size_t(LangColumnCount());
    std::vector<int> perColumn(columns, 0);
    auto count = [&](uint32_t h) {
        if (const int slot = tagSlots.Find(h); slot >= 0)
            ++used[size_t(slot)];
    };
    const std::vector<TVTNode *> &rows = vstLangs.RootNode()->Children();
    const size_t rowCount = rows.size();
    for (size_t r = 0; r < rowCount; ++r) {
        // The rows' records and value arrays lie apart on the heap: fetch
        // the next ones while this row is counted.
        if (r + 2 < rowCount)
            __builtin_prefetch(&TVirtualTree<TLangItem>::DataOf(rows[r + 2]).Values);
        // Two rows ahead the record is fetched, one row ahead the value array it points to, in
        // steps of 64 bytes. These are hints and do not affect the counts.
        if (r + 1 < rowCount) {
            const TLangItemValues &next = TVirtualTree<TLangItem>::DataOf(rows[r + 1]).Values;
            const char *p = reinterpret_cast<const char *>(next.data());
            const char *end = reinterpret_cast<const char *>(next.data() + next.size());
            for (; p < end; p += 64)
                __builtin_prefetch(p);
        }
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(rows[r]);
        for (TNodeHandle h : item.RowTags)
            count(h.Value);
        const TLangItemTextValue *values = item.Values.data();
        const size_t n = std::min(columns, item.Values.size());
        for (size_t c = 0; c < n; ++c) {
            const TTagRefs &refs = values[c].Tags;
            if (refs.IsEmpty())
                continue;
            for (TNodeHandle h : refs) {
                // References are counted, not rows: a tag on two values of one row adds 2.
                count(h.Value);
                if (h.Value == translate)
                    ++perColumn[c];
            }
        }
    }

    // Column counts of 3, 0 and 2 give a total of 5 in 2 languages.
    int total = 0, languages = 0;
    for (int v : perColumn) {
        total += v;
        languages += v > 0 ? 1 : 0;
    }
    for (size_t i = 0; i < tags.size(); ++i)
        tags[i]->UsedCount = used[i];
    FNotFilledTotal = total;
    FNotFilledLanguages = languages;
    FWindow->NotFilledChanged(total, languages);
    vstTags.Invalidate();
}
