// The items grid: rows, language columns, lookups and the ID cache.
#include "core/MainState.h"

#include <algorithm>

namespace {

bool SameIDLower(const QString &a, const QString &b)
{
    return a.size() == b.size() && a.toLower() == b.toLower();
}

} // namespace

size_t qHash(const TItemIDKey &key, size_t seed) noexcept
{
    // Case-folded characters, so that keys equal without regard to case
    // hash alike (surrogates, folded as pairs by the comparison, are left
    // out of the hash). ASCII, the usual case, is folded inline. The final
    // mix spreads IDs that differ only in a few digits over all buckets.
    uint64_t h = 0x9E3779B97F4A7C15ull ^ seed;
    for (QChar c : key.ID) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                u = char16_t(u + 32);
        } else if (c.isSurrogate())
            continue;
        else
            u = c.toCaseFolded().unicode();
        h = (h ^ u) * 0x100000001B3ull;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return size_t(h);
}

int TMainState::LangColumnCount() const
{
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
    const size_t count = size_t(LangColumnCount());
    vstLangs.ForEachTop([&](TVTNode *, TLangItem &item) {
        const size_t had = item.Values.size();
        if (had >= count)
            return;
        item.Values.resize(count);
        if (translate && item.Kind != likMessage)
            for (size_t i = had; i < count; ++i)
                SetItemTag(&item, translate, false, int(i) + 1);
    });
    return column;
}

void TMainState::RemoveLangColumn(int column)
{
    if (column < 1 || column >= vstLangs.Header().Count())
        return;
    TVTUpdateGuard update(vstLangs);
    vstLangs.Header().Delete(column);
    const size_t index = size_t(column - 1);
    vstLangs.ForEachTop([&](TVTNode *, TLangItem &item) {
        if (index < item.Values.size())
            item.Values.erase(item.Values.begin() + long(index));
    });
}

TNodeHandle TMainState::AddItemNode(TLangItemKind kind, const QString &id)
{
    TNodeHandle row;
    TLangItem *item = vstLangs.AddChild(NoNode, &row);
    item->Kind = kind;
    item->ID = id;
    item->Values.resize(size_t(LangColumnCount()));
    FNavigator->UpdateItemNavigNodes(row);
    return row;
}

TNodeHandle TMainState::FindItemByID(const QString &id) const
{
    for (TVTNode *n : vstLangs.RootNode()->Children())
        if (TVirtualTree<TLangItem>::DataOf(n).ID.compare(id, Qt::CaseInsensitive) == 0)
            return n->Handle();
    return NoNode;
}

bool TMainState::ItemIDExists(const QString &id, TNodeHandle except) const
{
    for (TVTNode *n : vstLangs.RootNode()->Children())
        if (n->Handle() != except && SameIDLower(TVirtualTree<TLangItem>::DataOf(n).ID, id))
            return true;
    return false;
}

void TMainState::DeleteItemNodes(const std::vector<TNodeHandle> &rows)
{
    if (rows.empty())
        return;
    TVTUpdateGuard update(vstLangs);
    // Each row once, however often it is listed: the navigator counts every
    // release.
    std::vector<TNodeHandle> unique(rows);
    std::sort(unique.begin(), unique.end(), [](TNodeHandle a, TNodeHandle b) { return a.Value < b.Value; });
    unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
    for (TNodeHandle h : unique)
        if (const TLangItem *item = vstLangs.Data(h); item && item->Kind == likProperty)
            FNavigator->ReleaseItemNavigNodes(h);
    vstLangs.DeleteNodes(unique);
}

// ---------------------------------------------------------------- ID cache

void TMainState::PrepareItemCache()
{
    FItemCacheReady = true;
    FItemCache.clear();
    FItemCache.reserve(vstLangs.RootNodeCount());
    // Later duplicates must not replace the first row of an ID.
    const auto &rows = vstLangs.RootNode()->Children();
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        FItemCache.insert(TItemIDKey{TVirtualTree<TLangItem>::DataOf(*it).ID}, (*it)->Handle());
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
    FItemCache.clear();
    FItemCache.squeeze();
}

TNodeHandle TMainState::CacheFindItem(const QString &id) const
{
    if (!FItemCacheReady)
        return FindItemByID(id);
    const auto it = FItemCache.constFind(TItemIDKey{id});
    if (it == FItemCache.constEnd())
        return NoNode;
    if (!vstLangs.IsValid(*it))
        return FindItemByID(id); // its row was deleted: another may carry the ID
    return *it;
}

TNodeHandle TMainState::CacheAddItem(TLangItemKind kind, const QString &id)
{
    bool added = false;
    return CacheAddItemEx(kind, id, added);
}

TNodeHandle TMainState::CacheAddItemEx(TLangItemKind kind, const QString &id, bool &added)
{
    added = false;
    TNodeHandle row = CacheFindItem(id);
    if (row)
        return row;
    row = AddItemNode(kind, id);
    if (FItemCacheReady)
        FItemCache.insert(TItemIDKey{id}, row);
    added = true;
    return row;
}

// ---------------------------------------------------------------- language files of values

TNodeHandle TMainState::FindValueLangFile(TNodeHandle row, int column, const QString &formPrefix) const
{
    const TLangItem *item = vstLangs.Data(row);
    if (!item)
        return NoNode;
    if (column == 0) {
        for (const TLangItemTextValue &v : item->Values)
            if (v.LangFile)
                return v.LangFile;
        return NoNode;
    }
    if (column < 1 || size_t(column) > item->Values.size())
        return NoNode;
    const size_t index = size_t(column - 1);
    if (item->Values[index].LangFile)
        return item->Values[index].LangFile;

    if (!formPrefix.isEmpty()) {
        const QString prefix = formPrefix + u'.';
        for (TVTNode *n : vstLangs.RootNode()->Children()) {
            if (n->Handle() == row)
                continue;
            const TLangItem &other = TVirtualTree<TLangItem>::DataOf(n);
            if (other.Kind == likProperty && index < other.Values.size() && other.Values[index].LangFile &&
                other.ID.startsWith(prefix, Qt::CaseInsensitive))
                return other.Values[index].LangFile;
        }
    }

    const QString code = ColumnLangCode(column);
    for (const TLangItemTextValue &v : item->Values) {
        const TLangFileInfo *file = vstLangFiles.Data(v.LangFile);
        if (!file)
            continue;
        if (TNodeHandle hit = FLangFileList->FindLangFileByLangCode(code, NoNode, file->FileID))
            return hit;
    }

    const TNodeHandle focused = vstLangFiles.FocusedNode();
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
        const TNodeHandle file = FLangFileList->FindLangFileByLangCode(ColumnLangCode(column), NoNode, focused->FileID);
        if (!file)
            continue;
        for (TNodeHandle h : rows) {
            TLangItem *item = vstLangs.Data(h);
            if (!item || size_t(column) > item->Values.size())
                continue;
            TLangItemTextValue &v = item->Values[size_t(column - 1)];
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
