/*
 * Keeps the node tree consistent while nodes are added, moved, deleted and sorted, and tells views
 * about it. Public calls take handles, which FMap turns into node pointers; FRoot is a hidden
 * parent of the top-level nodes with neither a handle nor a map entry. A structural edit calls
 * StructureChanging before it touches the child lists, restores the FIndex values with Reindex,
 * and ends with DoneChange or the end of an update. Smaller changes go to observers at once, or
 * set a pending flag that the outermost EndUpdate turns into one notification.
 */
#include "platform/vtree/VirtualTree.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

namespace {
// Shared by the trees of the process, so a handle from one tree finds nothing in another. It
// starts at 1 because 0 means no node.
std::atomic<uint32_t> GNextHandle{1};
}

TNodeHandle TVirtualTreeBase::NewHandle()
{
    // Handles stay below 2^31 and are never handed out twice: once they
    // are used up, making a node fails instead of reusing one.
    uint32_t v = GNextHandle.load(std::memory_order_relaxed);
    // A failed exchange reloads v, so the limit is tested again for each new value. Relaxed order
    // is enough because just the number must be unique; no other data is published through it.
    // After the last handle the counter rests at MaxHandle + 1, and later calls throw as well.
    do {
        if (v == 0 || v > MaxHandle)
            throw std::length_error("virtual tree: node handles exhausted");
    } while (!GNextHandle.compare_exchange_weak(v, v + 1, std::memory_order_relaxed));
    return TNodeHandle(v);
}

// ---------------------------------------------------------------- handle map

uint32_t TVTHandleMap::KeyOf(const TVTNode *n)
{
    // The key is read from the node itself, so a node must have its handle before it enters the
    // map and must stay allocated until it has been erased from it.
    return n->Handle().Value;
}

// Doubles the table, starting at 64 slots, and places the nodes again, since a node's home slot
// depends on the table size. FCount stays as it is because entries just move. The size must remain
// a power of two for FMask to work.
void TVTHandleMap::Grow()
{
    std::vector<TVTNode *> old;
    old.swap(FSlots);
    const size_t size = old.empty() ? 64 : old.size() * 2;
    FSlots.assign(size, nullptr);
    FMask = size - 1;
    FShift = 32;
    // Leaves the top log2(size) bits of the hash as the slot number: 64 slots take six halvings,
    // so FShift goes from 32 to 26 and slots run from 0 to 63.
    for (size_t s = size; s > 1; s >>= 1)
        --FShift;
    for (TVTNode *n : old)
        if (n) {
            size_t i = Slot(KeyOf(n));
            while (FSlots[i])
                i = (i + 1) & FMask;
            FSlots[i] = n;
        }
}

// With 64 slots the 48th entry still fits (48 * 4 = 192, not above 192), while the 49th gives 196
// and doubles the table first. An empty map has 0 slots, so the first insert grows it too. The
// free slots this leaves are what ends the probing loops here, in Find and in Erase.
void TVTHandleMap::Insert(uint32_t key, TVTNode *node)
{
    // At most three slots in four are used (the handles of one tree are
    // mostly consecutive, and the multiplicative hash spreads them evenly).
    if ((FCount + 1) * 4 > FSlots.size() * 3)
        Grow();
    size_t i = Slot(key);
    while (FSlots[i])
        i = (i + 1) & FMask;
    FSlots[i] = node;
    ++FCount;
}

void TVTHandleMap::Erase(uint32_t key)
{
    // An empty map may have no slots at all, so it must be ruled out before FSlots is indexed.
    if (FCount == 0 || key == 0)
        return;
    size_t i = Slot(key);
    for (; FSlots[i] && KeyOf(FSlots[i]) != key; i = (i + 1) & FMask) {
    }
    if (!FSlots[i])
        return;
    // Backward-shift deletion: pull later entries of the probe run into
    // the hole so that no look-up stops early.
    for (size_t j = (i + 1) & FMask; FSlots[j]; j = (j + 1) & FMask) {
        // Distance from home decides whether an entry may move. With the hole at 10 and an entry
        // at 12, home 11 stays, because a look-up starting at 11 never passes 10, while home 9
        // moves into 10 and leaves the new hole at 12. The second form handles a wrapped run: with
        // the hole at 62 and an entry at 1, homes 63, 0 and 1 stay and home 62 moves.
        const size_t home = Slot(KeyOf(FSlots[j]));
        // The entry at j may fill the hole at i when its home is not in
        // the cyclic range (i, j].
        const bool between = i <= j ? (home > i && home <= j) : (home > i || home <= j);
        if (!between) {
            FSlots[i] = FSlots[j];
            i = j;
        }
    }
    FSlots[i] = nullptr;
    --FCount;
}

void TVTHandleMap::Clear()
{
    // Gives the memory back and returns to the state of a new map; the next Insert allocates 64
    // slots again.
    FSlots.clear();
    FSlots.shrink_to_fit();
    FMask = 0;
    FCount = 0;
    FShift = 32;
}

// ---------------------------------------------------------------- nodes

const TVTChildList::TVector &TVTChildList::Empty()
{
    // Stands in for the list of a node that has no vector yet, so begin() and end() of a const
    // child list belong to the same container without allocating one.
    static const TVector empty;
    return empty;
}

// ---------------------------------------------------------------- header

void TVTHeader::Modify(int index, const std::function<void(TVTColumn &)> &change)
{
    // An index out of range is ignored and change is not called. Observers hear of the change
    // after it has been made.
    if (index < 0 || index >= Count())
        return;
    change(FColumns[size_t(index)]);
    if (FTree)
        FTree->HeaderChanging();
}

int TVTHeader::Add(const TVTColumn &column)
{
    // Adding or deleting a column is announced as a structural change, unlike Modify and
    // SetPosition, which send the lighter HeaderChanged.
    if (FTree)
        FTree->StructureChanging();
    FColumns.push_back(column);
    FColumns.back().Position = Count() - 1;
    if (FTree)
        FTree->DoneChange();
    return Count() - 1;
}

void TVTHeader::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    if (FTree)
        FTree->StructureChanging();
    // Positions must stay a gapless 0..Count-1, so columns to the right of the deleted one move
    // left by one. With positions {2, 0, 1}, deleting index 1 leaves {1, 0}.
    const int pos = FColumns[size_t(index)].Position;
    FColumns.erase(FColumns.begin() + index);
    for (TVTColumn &c : FColumns)
        if (c.Position > pos)
            --c.Position;
    // Column indexes above the deleted one have shifted down. When the main column itself is
    // deleted, its successor takes over the same index; if there is none, column 0 does, or -1
    // when no column is left.
    if (MainColumn > index)
        --MainColumn;
    else if (MainColumn >= Count())
        MainColumn = Count() > 0 ? 0 : -1;
    if (SortColumn == index)
        SortColumn = -1;
    else if (SortColumn > index)
        --SortColumn;
    if (FTree) {
        if (FTree->FFocusedColumn >= Count())
            FTree->FFocusedColumn = std::max(0, Count() - 1);
        FTree->DoneChange();
    }
}

void TVTHeader::Clear()
{
    if (FTree)
        FTree->StructureChanging();
    FColumns.clear();
    SortColumn = -1;
    MainColumn = 0;
    if (FTree) {
        FTree->FFocusedColumn = 0;
        FTree->DoneChange();
    }
}

std::vector<int> TVTHeader::ColumnsInPositionOrder() const
{
    std::vector<int> order(FColumns.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = int(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](int a, int b) { return FColumns[size_t(a)].Position < FColumns[size_t(b)].Position; });
    return order;
}

// Takes the column out of the display order, puts it back at the clamped position and numbers the
// order afresh. With three columns in creation order, SetPosition(0, 2) turns the order 0, 1, 2
// into 1, 2, 0, so column 0 gets position 2, column 1 position 0 and column 2 position 1.
void TVTHeader::SetPosition(int index, int position)
{
    if (index < 0 || index >= Count())
        return;
    position = std::clamp(position, 0, Count() - 1);
    std::vector<int> order = ColumnsInPositionOrder();
    order.erase(std::find(order.begin(), order.end(), index));
    order.insert(order.begin() + position, index);
    for (size_t p = 0; p < order.size(); ++p)
        FColumns[size_t(order[p])].Position = int(p);
    if (FTree)
        FTree->HeaderChanging();
}

// ---------------------------------------------------------------- tree

class TVirtualTreeBase::TRootNode : public TVTNode
{
public:
    // Visible and expanded, so the root never hides the top-level nodes. Its handle stays 0, which
    // is why code handing out handles tests for FRoot and returns NoNode.
    TRootNode() { FFlags = fVisible | fExpanded; }
};

TVirtualTreeBase::TVirtualTreeBase() : FRoot(new TRootNode())
{
    FHeader.FTree = this;
}

TVirtualTreeBase::~TVirtualTreeBase()
{
    // The typed tree has freed the nodes already (ReleaseAll).
    for (TVirtualTreeObserver *o : std::vector<TVirtualTreeObserver *>(FObservers))
        o->TreeDestroyed();
    // The destructor of TVTNode is protected and not virtual, so the root has to be deleted as its
    // own type.
    delete static_cast<TRootNode *>(FRoot);
}

// Has to be called from the destructor of the derived tree: FreeNode is pure virtual here and can
// no longer be reached once the base destructor runs.
void TVirtualTreeBase::ReleaseAll()
{
    // Views drop their rows before the nodes go.
    if (!FRoot->FChildren.empty())
        StructureChanging();
    for (TVTNode *c : FRoot->FChildren)
        FreeSubtree(c);
    FRoot->FChildren.clear();
    FMap.Clear();
}

TVTNode *TVirtualTreeBase::Node(TNodeHandle h) const
{
    if (!h)
        return nullptr;
    return FMap.Find(h.Value);
}

// NoNode as parent means the top level, whereas the handle of a deleted node makes the call fail
// with NoNode. The other methods that accept a parent or list owner draw the same line.
TNodeHandle TVirtualTreeBase::AddChildNode(TNodeHandle parent)
{
    TVTNode *p = parent ? Node(parent) : FRoot;
    if (!p)
        return NoNode;
    return InsertNodeAt(parent, p->ChildCount());
}

TNodeHandle TVirtualTreeBase::InsertNodeAt(TNodeHandle parent, int index)
{
    TVTNode *p = parent ? Node(parent) : FRoot;
    if (!p)
        return NoNode;
    index = std::clamp(index, 0, p->ChildCount());
    StructureChanging();
    TVTNode *n = NewNode();
    // The handle must be set before FMap.Insert below, because the map reads a node's key from the
    // node.
    n->FHandle = NewHandle();
    n->FParent = p;
    p->FChildren.insert(p->FChildren.begin() + index, n);
    Reindex(p, size_t(index));
    FMap.Insert(n->FHandle.Value, n);
    DoneChange();
    return n->FHandle;
}

bool TVirtualTreeBase::MoveNode(TNodeHandle h, TNodeHandle parent, int index)
{
    TVTNode *n = Node(h);
    TVTNode *p = parent ? Node(parent) : FRoot;
    if (!n || !p)
        return false;
    // Walks from the target up to the root, whose parent is null. Meeting n on the way means the
    // target is n or lies below it, and the move would cut the subtree off in a cycle.
    for (TVTNode *a = p; a; a = a->FParent)
        if (a == n)
            return false;
    StructureChanging();
    TVTNode *old = n->FParent;
    old->FChildren.erase(old->FChildren.begin() + n->FIndex);
    Reindex(old, n->FIndex);
    // Clamped after the removal, so the index counts the remaining siblings. Moving A of A, B, C
    // to index 2 under the same parent first leaves B, C and then gives B, C, A.
    index = std::clamp(index, 0, p->ChildCount());
    n->FParent = p;
    p->FChildren.insert(p->FChildren.begin() + index, n);
    Reindex(p, size_t(index));
    DoneChange();
    return true;
}

// Restores the rule that FIndex equals a node's place in its parent's list, from the first changed
// place onwards. Sibling navigation, IndexOf, MoveNode and DeleteNode rely on it without
// searching.
void TVirtualTreeBase::Reindex(TVTNode *parent, size_t from)
{
    auto &ch = parent->FChildren;
    for (size_t i = from; i < ch.size(); ++i)
        ch[i]->FIndex = uint32_t(i);
}

// Removes the traces of one node before its memory goes. OnFreeNode comes first, while the handle
// still resolves and the record exists; descendants have been freed by then, so the callback must
// not follow the child list. FMap.Erase must precede FreeNode because probing reads keys from the
// nodes.
void TVirtualTreeBase::FreeOne(TVTNode *x)
{
    if (OnFreeNode)
        OnFreeNode(x);
    if (x->FFlags & TVTNode::fSelected)
        --FSelectedCount;
    if (x->FHandle == FFocused)
        FFocused = NoNode;
    FMap.Erase(x->FHandle.Value);
    FreeNode(x);
}

// The caller detaches the node from its parent's list or discards that list; this method just
// frees. Parents enter order before their children, so walking it backwards frees children first:
// for A with children B and C, order is A, C, B and the freeing goes B, C, A.
void TVirtualTreeBase::FreeSubtree(TVTNode *n)
{
    if (n->FChildren.empty()) {
        FreeOne(n);
        return;
    }
    // Iterative post-order: deep trees must not exhaust the stack.
    std::vector<TVTNode *> stack{n};
    std::vector<TVTNode *> order;
    while (!stack.empty()) {
        TVTNode *x = stack.back();
        stack.pop_back();
        order.push_back(x);
        for (TVTNode *c : x->FChildren)
            stack.push_back(c);
    }
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        FreeOne(*it);
}

void TVirtualTreeBase::DeleteNode(TNodeHandle h)
{
    TVTNode *n = Node(h);
    if (!n)
        return;
    StructureChanging();
    TVTNode *p = n->FParent;
    const size_t idx = n->FIndex;
    // The node leaves its parent's list before it is freed, so the list holds no dangling pointer
    // while OnFreeNode runs.
    p->FChildren.erase(p->FChildren.begin() + long(idx));
    Reindex(p, idx);
    FreeSubtree(n);
    DoneChange();
}

// Marks first, then removes, so that many siblings cost one pass over their parent's list instead
// of one shift each. Given A, its child B and A again, the mark drops the repeated A, B is found
// to lie below A, and just A is detached; FreeSubtree(A) then frees B once. Unknown handles are
// skipped.
void TVirtualTreeBase::DeleteNodes(const std::vector<TNodeHandle> &nodes)
{
    std::vector<TVTNode *> doomed;
    doomed.reserve(nodes.size());
    for (TNodeHandle h : nodes)
        if (TVTNode *n = Node(h); n && !(n->FFlags & TVTNode::fDoomed)) {
            n->FFlags |= TVTNode::fDoomed;
            doomed.push_back(n);
        }
    if (doomed.empty())
        return;
    StructureChanging();
    // A node below a doomed ancestor goes with that ancestor.
    std::vector<TVTNode *> tops;
    tops.reserve(doomed.size());
    for (TVTNode *n : doomed) {
        bool underDoomed = false;
        for (TVTNode *a = n->FParent; a && a != FRoot; a = a->FParent)
            if (a->FFlags & TVTNode::fDoomed) {
                underDoomed = true;
                break;
            }
        if (!underDoomed)
            tops.push_back(n);
    }
    // One compaction pass per parent.
    std::vector<TVTNode *> parents;
    // fCompact puts each parent in the list once, however many of its children go. It is cleared
    // as the parent is handled; fDoomed needs no clearing because the marked nodes are freed.
    for (TVTNode *n : tops)
        if (!(n->FParent->FFlags & TVTNode::fCompact)) {
            n->FParent->FFlags |= TVTNode::fCompact;
            parents.push_back(n->FParent);
        }
    for (TVTNode *p : parents) {
        p->FFlags &= uint8_t(~TVTNode::fCompact);
        auto &ch = p->FChildren;
        ch.erase(std::remove_if(ch.begin(), ch.end(), [](TVTNode *c) { return (c->FFlags & TVTNode::fDoomed) != 0; }),
                 ch.end());
        Reindex(p, 0);
    }
    for (TVTNode *n : tops)
        FreeSubtree(n);
    DoneChange();
}

void TVirtualTreeBase::DeleteChildren(TNodeHandle h)
{
    TVTNode *n = h ? Node(h) : FRoot;
    if (!n || n->FChildren.empty())
        return;
    StructureChanging();
    std::vector<TVTNode *> ch;
    // The list is emptied before the nodes are freed, so the parent does not point at freed
    // children meanwhile.
    n->FChildren.swap(ch);
    for (TVTNode *c : ch)
        FreeSubtree(c);
    DoneChange();
}

void TVirtualTreeBase::Clear()
{
    DeleteChildren(NoNode);
    FFocused = NoNode;
}

// ---------------------------------------------------------------- navigation

TVTNode *TVirtualTreeBase::FirstNode() const
{
    return FRoot->FChildren.empty() ? nullptr : FRoot->FChildren.front();
}

// Pre-order step: the first child if there is one, otherwise the next sibling of the node or of
// its nearest ancestor that has one. Reaching FRoot ends the walk with null. It needs no stack,
// but n must not be null and must still exist when the step is taken.
TVTNode *TVirtualTreeBase::NextNode(TVTNode *n) const
{
    if (!n->FChildren.empty())
        return n->FChildren.front();
    while (n && n != FRoot) {
        TVTNode *p = n->FParent;
        if (n->FIndex + 1 < p->FChildren.size())
            return p->FChildren[n->FIndex + 1];
        n = p;
    }
    return nullptr;
}

TVTNode *TVirtualTreeBase::LastDescendant(TVTNode *n) const
{
    while (!n->FChildren.empty())
        n = n->FChildren.back();
    return n;
}

TNodeHandle TVirtualTreeBase::GetFirst() const
{
    TVTNode *n = FirstNode();
    return n ? n->FHandle : NoNode;
}

TNodeHandle TVirtualTreeBase::GetLast() const
{
    if (FRoot->FChildren.empty())
        return NoNode;
    return LastDescendant(FRoot->FChildren.back())->FHandle;
}

TNodeHandle TVirtualTreeBase::GetNext(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    if (!n)
        return NoNode;
    n = NextNode(n);
    return n ? n->FHandle : NoNode;
}

// Reverse of the pre-order step: the deepest last node below the previous sibling, or the parent
// when n is the first child. The first top-level node has no predecessor.
TNodeHandle TVirtualTreeBase::GetPrevious(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    if (!n)
        return NoNode;
    TVTNode *p = n->FParent;
    if (n->FIndex > 0)
        return LastDescendant(p->FChildren[n->FIndex - 1])->FHandle;
    return p == FRoot ? NoNode : p->FHandle;
}

TNodeHandle TVirtualTreeBase::GetParent(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return (n && n->FParent != FRoot) ? n->FParent->FHandle : NoNode;
}

TNodeHandle TVirtualTreeBase::GetFirstChild(TNodeHandle h) const
{
    TVTNode *n = h ? Node(h) : FRoot;
    return (n && !n->FChildren.empty()) ? n->FChildren.front()->FHandle : NoNode;
}

TNodeHandle TVirtualTreeBase::GetLastChild(TNodeHandle h) const
{
    TVTNode *n = h ? Node(h) : FRoot;
    return (n && !n->FChildren.empty()) ? n->FChildren.back()->FHandle : NoNode;
}

TNodeHandle TVirtualTreeBase::GetNextSibling(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    if (!n || n->FIndex + 1 >= n->FParent->FChildren.size())
        return NoNode;
    return n->FParent->FChildren[n->FIndex + 1]->FHandle;
}

TNodeHandle TVirtualTreeBase::GetPreviousSibling(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    if (!n || n->FIndex == 0)
        return NoNode;
    return n->FParent->FChildren[n->FIndex - 1]->FHandle;
}

TNodeHandle TVirtualTreeBase::ChildAt(TNodeHandle parent, int index) const
{
    TVTNode *p = parent ? Node(parent) : FRoot;
    if (!p || index < 0 || index >= p->ChildCount())
        return NoNode;
    return p->FChildren[size_t(index)]->FHandle;
}

int TVirtualTreeBase::ChildCount(TNodeHandle h) const
{
    TVTNode *n = h ? Node(h) : FRoot;
    return n ? n->ChildCount() : 0;
}

int TVirtualTreeBase::IndexOf(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return n ? int(n->FIndex) : -1;
}

int TVirtualTreeBase::Level(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    if (!n)
        return -1;
    int level = 0;
    for (TVTNode *p = n->FParent; p != FRoot; p = p->FParent)
        ++level;
    return level;
}

// ---------------------------------------------------------------- state

bool TVirtualTreeBase::IsVisible(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return n && n->IsVisible();
}

void TVirtualTreeBase::SetVisible(TNodeHandle h, bool value)
{
    TVTNode *n = Node(h);
    if (!n || n->IsVisible() == value)
        return;
    // Treated as a structural change, so views hear StructureChanged, while SetDisabled and
    // SetExpanded count as display changes.
    StructureChanging();
    if (value)
        n->FFlags |= TVTNode::fVisible;
    else
        n->FFlags &= uint8_t(~TVTNode::fVisible);
    DoneChange();
}

bool TVirtualTreeBase::IsFullyVisible(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    if (!n || !n->IsVisible())
        return false;
    // The node's own expanded flag does not matter, since it concerns just its children.
    for (TVTNode *p = n->FParent; p != FRoot; p = p->FParent)
        if (!p->IsVisible() || !p->IsExpanded())
            return false;
    return true;
}

bool TVirtualTreeBase::IsDisabled(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return n && n->IsDisabled();
}

void TVirtualTreeBase::SetDisabled(TNodeHandle h, bool value)
{
    TVTNode *n = Node(h);
    if (!n || n->IsDisabled() == value)
        return;
    if (value)
        n->FFlags |= TVTNode::fDisabled;
    else
        n->FFlags &= uint8_t(~TVTNode::fDisabled);
    NodeDisplayChanged(n);
}

bool TVirtualTreeBase::IsExpanded(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return n && n->IsExpanded();
}

void TVirtualTreeBase::SetExpanded(TNodeHandle h, bool value)
{
    TVTNode *n = Node(h);
    if (!n || n->IsExpanded() == value)
        return;
    // Views keep their own expansion; the flag matters for the store's
    // visibility test and is picked up by views at their next reset.
    if (value)
        n->FFlags |= TVTNode::fExpanded;
    else
        n->FFlags &= uint8_t(~TVTNode::fExpanded);
    NodeDisplayChanged(n);
}

TCheckState TVirtualTreeBase::CheckState(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return n ? n->FCheckState : TCheckState::csUncheckedNormal;
}

void TVirtualTreeBase::SetCheckState(TNodeHandle h, TCheckState state)
{
    TVTNode *n = Node(h);
    if (!n || n->FCheckState == state)
        return;
    n->FCheckState = state;
    NodeDisplayChanged(n);
}

TCheckType TVirtualTreeBase::CheckType(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return n ? n->FCheckType : TCheckType::ctNone;
}

void TVirtualTreeBase::SetCheckType(TNodeHandle h, TCheckType type)
{
    TVTNode *n = Node(h);
    if (!n || n->FCheckType == type)
        return;
    n->FCheckType = type;
    NodeDisplayChanged(n);
}

// Walks the whole tree and tests each node's own flag, so a visible node below a hidden parent is
// counted too.
int TVirtualTreeBase::VisibleCount() const
{
    int count = 0;
    ForEachNode([&](TVTNode *n) { count += n->IsVisible() ? 1 : 0; });
    return count;
}

bool TVirtualTreeBase::IsSelected(TNodeHandle h) const
{
    TVTNode *n = Node(h);
    return n && n->IsSelected();
}

// FSelectedCount must change together with the flag, here as in ClearSelection and FreeOne,
// because ClearSelection and GetSelectedNodes return early when it is 0.
void TVirtualTreeBase::SetSelected(TNodeHandle h, bool value)
{
    TVTNode *n = Node(h);
    if (!n || n->IsSelected() == value)
        return;
    if (value) {
        n->FFlags |= TVTNode::fSelected;
        ++FSelectedCount;
    } else {
        n->FFlags &= uint8_t(~TVTNode::fSelected);
        --FSelectedCount;
    }
    if (FUpdateCount > 0)
        FSelectionPending = true;
    else
        for (TVirtualTreeObserver *o : FObservers)
            o->SelectionChanged();
}

void TVirtualTreeBase::ClearSelection()
{
    if (FSelectedCount == 0)
        return;
    ForEachNode([](TVTNode *n) { n->FFlags &= uint8_t(~TVTNode::fSelected); });
    FSelectedCount = 0;
    if (FUpdateCount > 0)
        FSelectionPending = true;
    else
        for (TVirtualTreeObserver *o : FObservers)
            o->SelectionChanged();
}

std::vector<TNodeHandle> TVirtualTreeBase::GetSelectedNodes() const
{
    std::vector<TNodeHandle> list;
    if (FSelectedCount == 0)
        return list;
    list.reserve(size_t(FSelectedCount));
    ForEachNode([&](TVTNode *n) {
        if (n->IsSelected())
            list.push_back(n->FHandle);
    });
    return list;
}

TNodeHandle TVirtualTreeBase::FocusedNode() const
{
    return Node(FFocused) ? FFocused : NoNode;
}

void TVirtualTreeBase::SetFocusedNode(TNodeHandle h)
{
    // A handle that no longer resolves clears the focus instead of being stored.
    if (h && !Node(h))
        h = NoNode;
    if (h == FFocused)
        return;
    FFocused = h;
    if (FUpdateCount > 0)
        FSelectionPending = true;
    else
        for (TVirtualTreeObserver *o : FObservers)
            o->SelectionChanged();
}

void TVirtualTreeBase::SetFocusedColumn(int column)
{
    // Without header columns, column 0 is still accepted, as the limit is then 1.
    if (column < 0 || column >= std::max(1, FHeader.Count()) || column == FFocusedColumn)
        return;
    FFocusedColumn = column;
    if (FUpdateCount > 0)
        FSelectionPending = true;
    else
        for (TVirtualTreeObserver *o : FObservers)
            o->SelectionChanged();
}

void TVirtualTreeBase::SortChildren(TNodeHandle parent, const std::function<bool(TVTNode *, TVTNode *)> &less,
                                    bool recursive)
{
    TVTNode *p = parent ? Node(parent) : FRoot;
    if (!p)
        return;
    // Views are told the change is over even when less throws.
    TVTUpdateGuard update(*this);
    StructureChanging();
    std::vector<TVTNode *> work{p};
    while (!work.empty()) {
        TVTNode *x = work.back();
        work.pop_back();
        // Sorted aside: a comparison that throws leaves the children as
        // they were.
        std::vector<TVTNode *> sorted(x->FChildren);
        std::stable_sort(sorted.begin(), sorted.end(), less);
        x->FChildren.swap(sorted);
        // Sorting changes the places of the children, so their FIndex values are renewed before
        // anything navigates by them.
        Reindex(x, 0);
        if (recursive)
            for (TVTNode *c : x->FChildren)
                if (!c->FChildren.empty())
                    work.push_back(c);
    }
}

// ---------------------------------------------------------------- updates

void TVirtualTreeBase::BeginUpdate()
{
    ++FUpdateCount;
}

// Only the call that brings the count back to 0 notifies; a surplus call is ignored.
void TVirtualTreeBase::EndUpdate()
{
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount > 0)
        return;
    const bool structure = FStructurePending, header = FHeaderPending, display = FDisplayPending,
               selection = FSelectionPending;
    // Cleared before observers are called, so a change an observer makes in response is recorded
    // as new. The copy of the list lets observers be added or removed meanwhile.
    FStructurePending = FHeaderPending = FDisplayPending = FSelectionPending = false;
    const auto observers = FObservers;
    for (TVirtualTreeObserver *o : observers) {
        // StructureChanged replaces the header and display notifications. SelectionChanged follows
        // it in any case, because FreeOne can drop the focus or selected nodes without setting
        // FSelectionPending.
        if (structure)
            o->StructureChanged();
        else {
            if (header)
                o->HeaderChanged();
            if (display)
                o->AllChanged();
        }
        if (selection || structure)
            o->SelectionChanged();
    }
}

// Must run before the first edit, while views can still see the old structure. The pending flag
// makes further edits of the same update silent until EndUpdate clears it.
void TVirtualTreeBase::StructureChanging()
{
    if (FStructurePending)
        return;
    FStructurePending = true;
    for (TVirtualTreeObserver *o : FObservers)
        o->StructureAboutToChange();
}

void TVirtualTreeBase::DoneChange()
{
    if (FUpdateCount > 0)
        return;
    // A single change outside an update: tell the views at once.
    BeginUpdate();
    EndUpdate();
}

void TVirtualTreeBase::HeaderChanging()
{
    if (FUpdateCount > 0) {
        FHeaderPending = true;
        return;
    }
    for (TVirtualTreeObserver *o : FObservers)
        o->HeaderChanged();
}

// Inside an update the node itself is not remembered: several changed nodes end in one AllChanged,
// or in StructureChanged if the structure changed as well.
void TVirtualTreeBase::NodeDisplayChanged(TVTNode *n)
{
    if (FUpdateCount > 0) {
        FDisplayPending = true;
        return;
    }
    for (TVirtualTreeObserver *o : FObservers)
        o->NodeChanged(n);
}

void TVirtualTreeBase::InvalidateNode(TNodeHandle h)
{
    if (TVTNode *n = Node(h))
        NodeDisplayChanged(n);
}

void TVirtualTreeBase::Invalidate()
{
    if (FUpdateCount > 0) {
        FDisplayPending = true;
        return;
    }
    for (TVirtualTreeObserver *o : FObservers)
        o->AllChanged();
}

// Null and repeated registrations are ignored, so an observer is notified once per event. The tree
// does not own its observers and never deletes them.
void TVirtualTreeBase::AddObserver(TVirtualTreeObserver *o)
{
    if (o && std::find(FObservers.begin(), FObservers.end(), o) == FObservers.end())
        FObservers.push_back(o);
}

void TVirtualTreeBase::RemoveObserver(TVirtualTreeObserver *o)
{
    FObservers.erase(std::remove(FObservers.begin(), FObservers.end(), o), FObservers.end());
}
