/*
 * Keeps the cached regions ordered by use and within the capacity. Only Add reorders entries; Find
 * leaves the order alone, so a lookup does not save an entry from being dropped.
 */
#include "controls/QvTabTypes.h"

void TQvTabRegionCache::Add(const TRect &rect, const QRegion &region)
{
    auto it = FItems.begin();
    while (it != FItems.end() && it->Rect != rect)
        ++it;
    // Relinks the existing node; the region passed in is ignored.
    if (it != FItems.end())
        FItems.splice(FItems.begin(), FItems, it);
    else
        FItems.push_front(TItem{rect, region});
    if (FCapacity != -1 && int(FItems.size()) > FCapacity)
        FItems.pop_back();
}

// The result points into the list and dangles once its entry is dropped or cleared.
const QRegion *TQvTabRegionCache::Find(const TRect &rect) const
{
    for (const TItem &item : FItems)
        if (item.Rect == rect)
            return &item.Region;
    return nullptr;
}

void TQvTabRegionCache::SetCapacity(int value)
{
    if (value < -1 || value == 0)
        throw EQvTabControlError(QStringLiteral("Capacity must be -1 (to cache all regions) or > 0"));
    if (value == FCapacity)
        return;
    FCapacity = value;
    if (FCapacity != -1)
        while (int(FItems.size()) > FCapacity)
            FItems.pop_back();
}
