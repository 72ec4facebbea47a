/*
 * Decides which text a grid cell shows, either for one cell or, in passes over many cells, from
 * check states gathered beforehand. TCellTextRule walks both file lists in its constructor and
 * puts the checked files into THandleSet tables. A rule object therefore serves one pass and must
 * be built again after a check changes.
 */
#include "editing/CellText.h"

void THandleSet::Reserve(size_t count)
{
    // Empties the set as well. The size is a power of two so that FMask can wrap the probe: a
    // count of 10 gives 64 slots.
    size_t size = 16;
    while (size < count * 4)
        size *= 2;
    FKeys.assign(size, 0);
    FMask = uint32_t(size - 1);
    FCount = 0;
}

void THandleSet::Insert(TNodeHandle h)
{
    if (!h)
        return;
    // At most half the slots fill, so a probe always meets an empty one and ends. The ninth key
    // finds 16 slots too few and moves to 64.
    if (FKeys.empty() || (FCount + 1) * 2 > FKeys.size()) {
        std::vector<uint32_t> old;
        old.swap(FKeys);
        Reserve(std::max<size_t>(FCount + 1, old.size()));
        for (uint32_t k : old)
            if (k)
                Insert(TNodeHandle(k));
    }
    uint32_t i = Home(h.Value);
    while (FKeys[i] && FKeys[i] != h.Value)
        i = (i + 1) & FMask;
    if (!FKeys[i]) {
        FKeys[i] = h.Value;
        ++FCount;
    }
}

TCellTextRule::TCellTextRule(const TMainState &state) : FState(state)
{
    FLang.Reserve(size_t(state.vstLangFiles.TotalCount()));
    state.vstLangFiles.ForEachNode([&](TVTNode *n) {
        if (n->CheckState() == TCheckState::csCheckedNormal)
            FLang.Insert(n->Handle());
        else
            FAllLang = false;
    });
    FSrc.Reserve(size_t(state.vstVCL.TotalCount()));
    state.vstVCL.ForEachNode([&](TVTNode *n) {
        if (n->CheckState() == TCheckState::csCheckedNormal)
            FSrc.Insert(n->Handle());
        else
            FAllSrc = false;
    });
}

QString GetCellDisplayText(const TMainState &state, TNodeHandle row, int column)
{
    const TLangItem *item = state.vstLangs.Data(row);
    if (!item)
        return {};
    if (column == 0)
        return item->ID;
    if (column >= 1 && size_t(column) <= item->Values.size()) {
        const TLangItemTextValue &v = item->Values[size_t(column - 1)];
        if (v.LangFile && state.vstLangFiles.CheckState(v.LangFile) == TCheckState::csCheckedNormal)
            return v.Text;
    }
    if (item->SourceFile && state.vstVCL.CheckState(item->SourceFile) == TCheckState::csCheckedNormal)
        return item->SourceValue;
    return {};
}
