// The items grid: rows, language columns, lookups and the ID cache.
#include "core/MainState.h"

#include "core/NameKeys.h"

#include <algorithm>
#include <cstring>

// ---------------------------------------------------------------- ID hashing

uint64_t TItemIDTable::Hash(QStringView id) noexcept
{
    // Hash and Equal must agree on what counts as the same name: two IDs that Equal accepts have
    // to hash alike, or Find would probe the wrong slots and miss the entry.
    return uint64_t(NameHash(id));
}

bool TItemIDTable::Equal(QStringView a, QStringView b) noexcept
{
    return SameNameKey(a, b);
}

void TItemIDTable::Clear(bool release)
{
    // Swapping with an empty vector gives the memory back, which clear() would not. Otherwise the
    // slots are only zeroed and keep their size, so FMask stays valid for the next round of
    // inserts.
    if (release) {
        std::vector<uint64_t>().swap(FSlots);
        std::vector<TEntry>().swap(FEntries);
        FMask = 0;
        FNext = 0;
        return;
    }
    std::fill(FSlots.begin(), FSlots.end(), 0);
    FEntries.clear();
    FNext = 0;
}

void TItemIDTable::Reserve(size_t count)
{
    FEntries.reserve(count);
    size_t slotCount = 16;
    // The slot count is a power of two, so FMask can stand in for a modulo, and at least twice the
    // entries. For 100 entries it doubles from 16 to 256, since 128 is below 200. The table never
    // shrinks here.
    while (slotCount < count * 2)
        slotCount *= 2;
    if (slotCount > FSlots.size())
        Rehash(slotCount);
}

void TItemIDTable::Rehash(size_t slotCount)
{
    // The old slots are dropped and rebuilt from the IDs in FEntries. The entries keep their
    // positions, so FNext stays usable. slotCount must be a power of two and larger than the
    // number of entries, or the probing below would not end.
    FSlots.assign(slotCount, 0);
    FMask = slotCount - 1;
    for (size_t e = 0; e < FEntries.size(); ++e) {
        const uint64_t h = Hash(FEntries[e].ID);
        size_t i = size_t(h) & FMask;
        while (FSlots[i])
            i = (i + 1) & FMask;
        // A slot holds the upper half of the hash as a tag and the entry's position plus one in
        // the lower half, so that 0 can mean a free slot. Entry 0 is therefore stored as 1.
        FSlots[i] = (h & 0xFFFFFFFF00000000ull) | uint64_t(e + 1);
    }
}

TNodeHandle TItemIDTable::Find(QStringView id) const
{
    // This check also covers a table without slots, where the probing below would read past the
    // end of FSlots.
    if (FEntries.empty())
        return NoNode;
    // Bulk work often looks IDs up in the order they were entered (a file
    // read back in the order the grid wrote it): try the entry after the
    // last hit before hashing.
    if (FNext < FEntries.size() && Equal(FEntries[FNext].ID, id))
        return FEntries[FNext++].Row;
    const uint64_t h = Hash(id);
    const uint64_t tag = h & 0xFFFFFFFF00000000ull;
    // Linear probing: a free slot ends the search, because Insert would have used it for this ID.
    // Insert keeps at least half of the slots free, so the loop always ends.
    for (size_t i = size_t(h) & FMask;; i = (i + 1) & FMask) {
        const uint64_t s = FSlots[i];
        if (!s)
            return NoNode;
        // A different tag rules the entry out without a string comparison. Equal tags still need
        // one, as different IDs may share a tag.
        if ((s & 0xFFFFFFFF00000000ull) != tag)
            continue;
        const size_t at = size_t(uint32_t(s)) - 1;
        if (Equal(FEntries[at].ID, id)) {
            FNext = at + 1;
            return FEntries[at].Row;
        }
    }
}

void TItemIDTable::Insert(const QString &id, TNodeHandle row, bool replace)
{
    // Growing comes before probing, since a rehash moves the slots. With 16 slots the ninth entry
    // gives 18 > 16 and doubles the table; an empty table starts with 16.
    if ((FEntries.size() + 1) * 2 > FSlots.size())
        Rehash(std::max<size_t>(16, FSlots.size() * 2));
    const uint64_t h = Hash(id);
    const uint64_t tag = h & 0xFFFFFFFF00000000ull;
    size_t i = size_t(h) & FMask;
    for (; FSlots[i]; i = (i + 1) & FMask) {
        if ((FSlots[i] & 0xFFFFFFFF00000000ull) != tag)
            continue;
        TEntry &e = FEntries[size_t(uint32_t(FSlots[i])) - 1];
        if (!Equal(e.ID, id))
            continue;
        // Without replace the first row entered for an ID keeps it, and a later duplicate is
        // ignored.
        if (replace) {
            e.ID = id;
            e.Row = row;
        }
        return;
    }
    FEntries.push_back(TEntry{id, row});
    // The entry is already pushed, so the size is its position plus one, as the slot format wants.
    FSlots[i] = tag | uint64_t(FEntries.size());
}

// ---------------------------------------------------------------- row table

uint32_t TItemRowTable::Tag(QStringView id) noexcept
{
    // Both the slot's position and its tag come from these 32 bits, so the hash is folded and
    // multiplied to let both of its halves count. As the slot keeps the whole value, Rehash can
    // place it again without reading any ID.
    uint64_t h = TItemIDTable::Hash(id);
    h ^= h >> 32;
    h *= 0x9E3779B97F4A7C15ull;
    return uint32_t(h >> 32);
}

bool TItemRowTable::RowID(TNodeHandle row, QStringView &id) const
{
    // The table stores no IDs of its own but reads them from the grid's rows. The view points into
    // the row's string, so it is good only while that row and its ID stay unchanged. False means
    // the row no longer exists.
    const TLangItem *item = FRows.Data(row);
    if (!item)
        return false;
    id = item->ID;
    return true;
}

void TItemRowTable::Clear(bool release)
{
    if (release) {
        std::vector<uint64_t>().swap(FSlots);
        std::vector<TNodeHandle>().swap(FEntries);
        FMask = 0;
    } else {
        std::fill(FSlots.begin(), FSlots.end(), 0);
        FEntries.clear();
    }
    FNext = 0;
}

void TItemRowTable::Reserve(size_t count)
{
    FEntries.reserve(count);
    // At most three slots in four are used.
    size_t slotCount = 16;
    // For 100 entries 128 slots are too few (384 < 400), so 256 are taken; 96 entries still fit in
    // 128.
    while (slotCount * 3 < count * 4)
        slotCount *= 2;
    if (slotCount > FSlots.size())
        Rehash(slotCount);
}

void TItemRowTable::Rehash(size_t slotCount)
{
    std::vector<uint64_t> old(slotCount, 0);
    // After the swap old holds the former slots and FSlots the new zeroed ones. The entry numbers
    // in the slots stay right because FEntries is not touched.
    old.swap(FSlots);
    FMask = slotCount - 1;
    for (uint64_t s : old)
        if (s) {
            size_t i = size_t(s >> 32) & FMask;
            while (FSlots[i])
                i = (i + 1) & FMask;
            FSlots[i] = s;
        }
}

// NoNode with stale set is not a firm "no": an entry with the same tag belongs to a row that is
// gone, so its ID can't be compared any more. CacheFindItem then searches the grid itself.
TNodeHandle TItemRowTable::Find(QStringView id, bool &stale) const
{
    stale = false;
    if (FEntries.empty())
        return NoNode;
    QStringView rowID;
    // Bulk work often looks IDs up in the order they were entered (a file
    // read back in the order the grid wrote it): try the entry after the
    // last hit before hashing.
    if (FNext < FEntries.size() && RowID(FEntries[FNext], rowID) && TItemIDTable::Equal(rowID, id))
        return FEntries[FNext++];
    const uint32_t tag = Tag(id);
    for (size_t i = size_t(tag) & FMask;; i = (i + 1) & FMask) {
        const uint64_t s = FSlots[i];
        if (!s)
            return NoNode;
        if (uint32_t(s >> 32) != tag)
            continue;
        const size_t at = size_t(uint32_t(s)) - 1;
        if (!RowID(FEntries[at], rowID)) {
            stale = true;
            // The probing goes on past a dead row, since the wanted ID may sit further along the
            // same run of slots.
            continue;
        }
        if (TItemIDTable::Equal(rowID, id)) {
            FNext = at + 1;
            return FEntries[at];
        }
    }
}

void TItemRowTable::Insert(QStringView id, TNodeHandle row, bool replace)
{
    // With 16 slots twelve entries fit (48 > 48 is false) and the thirteenth doubles the table.
    // The free quarter is what ends the probing loops.
    if ((FEntries.size() + 1) * 4 > FSlots.size() * 3)
        Rehash(std::max<size_t>(16, FSlots.size() * 2));
    const uint32_t tag = Tag(id);
    size_t i = size_t(tag) & FMask;
    for (; FSlots[i]; i = (i + 1) & FMask) {
        if (uint32_t(FSlots[i] >> 32) != tag)
            continue;
        TNodeHandle &entry = FEntries[size_t(uint32_t(FSlots[i])) - 1];
        QStringView rowID;
        // The entry of a deleted row is passed over and not reused, even with replace; a new row
        // for that ID gets an entry of its own.
        if (!RowID(entry, rowID) || !TItemIDTable::Equal(rowID, id))
            continue;
        if (replace)
            entry = row;
        return;
    }
    FEntries.push_back(row);
    FSlots[i] = (uint64_t(tag) << 32) | uint64_t(FEntries.size());
}

int TMainState::LangColumnCount() const
{
    // Column 0 holds the IDs and is not counted. A header without columns gives 0, not -1.
    return std::max(0, vstLangs.Header().Count() - 1);
}

QString TMainState::ColumnLangCode(int column) const
{
    if (column < 1 || column >= vstLangs.Header().Count())
        return {};
    return vstLangs.Header().Column(column).Hint.toLower();
}

int TMainState::ColumnOfLangCode(const QString &code) const
{
    const QString lower = code.toLower();
    const TVTHeader &h = vstLangs.Header();
    for (int i = 1; i < h.Count(); ++i)
        if (h.Column(i).Hint == lower)
            return i;
    return -1;
}

int TMainState::AddLangColumn(const QString &code, const QString &name, bool rightToLeft, bool tagTranslate)
{
    // A language that already has a column keeps it as it is: the name, direction and tagging
    // passed in are not applied.
    const int existing = ColumnOfLangCode(code);
    if (existing >= 0)
        return existing;

    TVTUpdateGuard update(vstLangs);
    TVTColumn c;
    if (vstLangs.Header().Count() == 0) // the ID column comes first
        vstLangs.Header().Add(IDColumn());
    const TVTColumn &id = vstLangs.Header().Column(0);
    // Kept lower-case: look-ups compare the lower-cased code with the hint,
    // so a hint "DE" would never be found and "DE" would get a second column.
    c.Hint = code.toLower();
    c.Text = name + QStringLiteral(" (") + code + u')';
    c.Width = id.Width;
    c.MinWidth = id.MinWidth;
    c.MaxWidth = id.MaxWidth;
    c.CaptionAlignment = TColumnAlignment::taCenter;
    c.UseOwnCaptionAlignment = true;
    c.BiDiMode = rightToLeft ? TBiDiMode::bdRightToLeft : TBiDiMode::bdLeftToRight;
    const int column = vstLangs.Header().Add(c);

    const TNodeHandle translate = tagTranslate ? FindTagNode(TagTranslate) : NoNode;
    // Counted after the column was added, so it is the number of values each row must now have.
    const size_t count = size_t(LangColumnCount());
    const size_t room = std::max(count, size_t(std::max(FReservedColumns, 0)));
    vstLangs.ForEachTop([&](TVTNode *, TLangItem &item) {
        const size_t had = item.Values.size();
        if (had >= count)
            return;
        if (item.Values.capacity() < count)
            item.Values.reserve(std::max(room, item.Values.capacity() * 2));
        // Reserving at least double the old capacity keeps a run of added languages from moving
        // every row's values each time. A row with capacity 4 that needs 5 values gets room for 8,
        // or more if ReserveLangColumns asked for it.
        item.Values.resize(count);
        if (translate && item.Kind != likMessage)
            for (size_t i = had; i < count; ++i)
                SetItemTag(&item, translate, false, int(i) + 1);
    });
    return column;
}

void TMainState::ReserveLangColumns(int count)
{
    // Only a hint for the capacity of rows filled later; no column or value is made here, and a
    // count below zero is treated as zero where it is used.
    FReservedColumns = count;
}

void TMainState::RemoveLangColumn(int column)
{
    if (column < 1 || column >= vstLangs.Header().Count())
        return;
    TVTUpdateGuard update(vstLangs);
    vstLangs.Header().Delete(column);
    // The value goes with its column: removing column 2 erases Values[1] in each row. The columns
    // after it move down by one, so column numbers taken before this call no longer fit.
    const size_t index = size_t(column - 1);
    vstLangs.ForEachTop([&](TVTNode *, TLangItem &item) {
        if (index < item.Values.size())
            item.Values.erase(item.Values.begin() + long(index));
    });
}

TNodeHandle TMainState::AddItemNode(TLangItemKind kind, const QString &id)
{
    // Neither looks for an existing row with this ID nor enters the new one in the ID cache;
    // CacheAddItemEx does both.
    TNodeHandle row;
    TLangItem *item = vstLangs.AddChild(NoNode, &row);
    item->Kind = kind;
    item->ID = id;
    const size_t count = size_t(LangColumnCount());
    item->Values.reserve(std::max(count, size_t(std::max(FReservedColumns, 0))));
    item->Values.resize(count);
    // Called last, because the navigator gets just the handle and should find the row's kind and
    // ID already set.
    FNavigator->UpdateItemNavigNodes(row);
    return row;
}

TNodeHandle TMainState::FindItemByID(const QString &id) const
{
    // Walks the grid from the top, so of several rows with the same ID the first one is returned.
    // The cost grows with the number of rows, which is why bulk work goes through the cache.
    for (TVTNode *n : vstLangs.RootNode()->Children())
        if (SameName(TVirtualTree<TLangItem>::DataOf(n).ID, id))
            return n->Handle();
    return NoNode;
}

bool TMainState::ItemIDExists(const QString &id, TNodeHandle except) const
{
    // The row passed as except is left out, so a row's own ID doesn't count as taken when it is
    // checked against the others.
    for (TVTNode *n : vstLangs.RootNode()->Children())
        if (n->Handle() != except && SameName(TVirtualTree<TLangItem>::DataOf(n).ID, id))
            return true;
    return false;
}

void TMainState::DeleteItemNodes(const std::vector<TNodeHandle> &rows)
{
    if (rows.empty())
        return;
    // The navigator loses nodes with the rows: one change for the lot.
    TVTUpdateGuard navig(vstNavig);
    TVTUpdateGuard update(vstLangs);
    // Each row once, however often it is listed: the navigator counts every
    // release.
    std::vector<TNodeHandle> unique(rows);
    // std::unique removes only neighbouring duplicates, hence the sort by handle value.
    std::sort(unique.begin(), unique.end(), [](TNodeHandle a, TNodeHandle b) { return a.Value < b.Value; });
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    // The navigator nodes are released while the rows still exist, as the item's kind is read from
    // the row. Handles without a row are skipped. The ID cache is not told: its entries for these
    // rows turn stale, which CacheFindItem handles.
    for (TNodeHandle h : unique)
        if (const TLangItem *item = vstLangs.Data(h); item && item->Kind == likProperty)
            FNavigator->ReleaseItemNavigNodes(h);
    vstLangs.DeleteNodes(unique);
}

// ---------------------------------------------------------------- ID cache

void TMainState::PrepareItemCache()
{
    FItemCacheReady = true;
    // Rebuilt from nothing on each call, keeping the memory. Reserving for all rows first avoids
    // rehashing while they are entered.
    FItemCache.Clear(false);
    FItemCache.Reserve(size_t(vstLangs.RootNodeCount()));
    // Grid order; the first row of a duplicated ID keeps its entry.
    for (TVTNode *n : vstLangs.RootNode()->Children())
        FItemCache.Insert(TVirtualTree<TLangItem>::DataOf(n).ID, n->Handle(), false);
}

void TMainState::ClearItemCache()
{
    if (FItemCacheDepth > 0) {
        // A bulk operation is still running on the cache: emptying it would
        // make its next look-ups miss existing rows and add duplicates.
        PrepareItemCache();
        return;
    }
    FItemCacheReady = false;
    FItemCache.Clear(true);
}

TNodeHandle TMainState::CacheFindItem(const QString &id) const
{
    // Works without a prepared cache too, only slower, so callers need not know whether one
    // exists.
    if (!FItemCacheReady)
        return FindItemByID(id);
    bool stale = false;
    const TNodeHandle row = FItemCache.Find(id, stale);
    if (!row && stale)
        return FindItemByID(id); // a deleted row may have had the ID: another may carry it
    return row;
}

TNodeHandle TMainState::CacheAddItem(TLangItemKind kind, const QString &id)
{
    bool added = false;
    return CacheAddItemEx(kind, id, added);
}

TNodeHandle TMainState::CacheAddItemEx(TLangItemKind kind, const QString &id, bool &added)
{
    added = false;
    // The kind is not compared: a row with this ID is returned even if it is of another kind, and
    // added stays false.
    TNodeHandle row = CacheFindItem(id);
    if (row)
        return row;
    row = AddItemNode(kind, id);
    if (FItemCacheReady)
        FItemCache.Insert(id, row, true);
    added = true;
    return row;
}

// ---------------------------------------------------------------- language files of values

TNodeHandle TMainState::FindValueLangFile(TNodeHandle row, int column, const QString &formPrefix) const
{
    const TLangItem *item = vstLangs.Data(row);
    if (!item)
        return NoNode;
    // For the ID column the first value that has a language file decides, whatever its language.
    if (column == 0) {
        for (const TLangItemTextValue &v : item->Values)
            if (v.LangFile)
                return v.LangFile;
        return NoNode;
    }
    if (column < 1 || size_t(column) > item->Values.size())
        return NoNode;
    const size_t index = size_t(column - 1);
    // The value's own file comes first. What follows are fallbacks, from the nearest relation to
    // the loosest, and the first hit wins.
    if (item->Values[index].LangFile)
        return item->Values[index].LangFile;

    if (!formPrefix.isEmpty()) {
        // The dot keeps the match to whole form names: "Form1." fits "Form1.Caption" but not
        // "Form10.Caption". A property of the same form with a file in this column then lends its
        // file.
        const QString prefix = formPrefix + u'.';
        for (TVTNode *n : vstLangs.RootNode()->Children()) {
            if (n->Handle() == row)
                continue;
            const TLangItem &other = TVirtualTree<TLangItem>::DataOf(n);
            if (other.Kind == likProperty && index < other.Values.size() && other.Values[index].LangFile &&
                NameStartsWith(other.ID, prefix))
                return other.Values[index].LangFile;
        }
    }

    const QString code = ColumnLangCode(column);
    for (const TLangItemTextValue &v : item->Values) {
        const TLangFileInfo *file = vstLangFiles.Data(v.LangFile);
        if (!file)
            continue;
        // Another language of this row has a file, so the file with the same FileID in this
        // column's language is looked up.
        if (TNodeHandle hit = FLangFileList->FindLangFileByLangCode(code, NoNode, file->FileID))
            return hit;
    }

    const TNodeHandle focused = vstLangFiles.FocusedNode();
    // The focused file is taken only if it is in the column's language; failing that, the search
    // goes by language code alone.
    if (const TLangFileInfo *file = vstLangFiles.Data(focused); file && file->LangCode == code)
        return focused;
    return FLangFileList->FindLangFileByLangCode(code, NoNode, QString());
}

bool TMainState::CanAssignLangFileToItems() const
{
    return vstLangFiles.FocusedNode() && vstLangs.SelectedCount() > 0;
}

void TMainState::AssignLangFileToItems()
{
    const TLangFileInfo *focused = vstLangFiles.Data(vstLangFiles.FocusedNode());
    if (!focused || vstLangs.SelectedCount() == 0)
        return;
    const std::vector<TNodeHandle> rows = vstLangs.GetSelectedNodes();
    bool changed = false;
    for (int column = 1; column <= LangColumnCount(); ++column) {
        // The focused file only supplies the FileID. Each column gets the file of that FileID in
        // its own language, and columns without such a file keep their assignments.
        const TNodeHandle file = FLangFileList->FindLangFileByLangCode(ColumnLangCode(column), NoNode, focused->FileID);
        if (!file)
            continue;
        for (TNodeHandle h : rows) {
            TLangItem *item = vstLangs.Data(h);
            if (!item || size_t(column) > item->Values.size())
                continue;
            TLangItemTextValue &v = item->Values[size_t(column - 1)];
            // Empty texts get no file, and a value that already has this one doesn't count as a
            // change, so repeating the command leaves the project's modified state alone.
            if (!v.Text.isEmpty() && v.LangFile != file) {
                v.LangFile = file;
                changed = true;
            }
        }
    }
    if (changed) {
        SetModified(true);
        vstLangs.InvalidateNode(vstLangs.FocusedNode());
    }
}
