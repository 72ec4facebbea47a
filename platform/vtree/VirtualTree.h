#pragma once
// The virtual tree: a node store without widgets. Every node owns one
// record, carries check, visibility, selection and expansion state and a
// process-wide 32-bit handle that is never reused. The header holds the
// columns of the views shown over the tree. Views watch the tree through
// TVirtualTreeObserver; structural changes inside BeginUpdate/EndUpdate
// reach them once, at the outermost EndUpdate.
#include "util/BiDiMode.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

// Reference to a node: stays valid until the node is deleted; a handle of
// a deleted node resolves to nothing. 0 is "no node".
struct TNodeHandle
{
    uint32_t Value = 0;

    constexpr TNodeHandle() = default;
    constexpr explicit TNodeHandle(uint32_t value) : Value(value) {}
    constexpr bool IsNone() const { return Value == 0; }
    constexpr explicit operator bool() const { return Value != 0; }
    constexpr bool operator==(const TNodeHandle &o) const { return Value == o.Value; }
    constexpr bool operator!=(const TNodeHandle &o) const { return Value != o.Value; }
};

struct TNodeHandleHash
{
    size_t operator()(TNodeHandle h) const noexcept { return h.Value; }
};

constexpr TNodeHandle NoNode{};

enum class TCheckState : uint8_t { csUncheckedNormal, csCheckedNormal, csMixedNormal };
enum class TCheckType : uint8_t { ctNone, ctCheckBox, ctRadioButton, ctTriStateCheckBox };
enum class TSortDirection : uint8_t { sdAscending, sdDescending };
enum class TColumnAlignment : uint8_t { taLeftJustify, taRightJustify, taCenter };

class TVirtualTreeBase;
class TVTNode;

// Handle -> node of one tree: open addressing with linear probing, one
// cache line per look-up, no allocation per node.
class TVTHandleMap
{
public:
    TVTHandleMap() = default;
    TVTHandleMap(const TVTHandleMap &) = delete;
    TVTHandleMap &operator=(const TVTHandleMap &) = delete;

    TVTNode *Find(uint32_t key) const;
    // key (the node's handle) must not be there yet.
    void Insert(uint32_t key, TVTNode *node);
    void Erase(uint32_t key);
    void Clear();
    size_t Size() const { return FCount; }

private:
    // A slot holds the node alone (null = free); its key is the node's
    // handle, so a slot costs 8 bytes.
    static uint32_t KeyOf(const TVTNode *n);
    size_t Slot(uint32_t key) const { return size_t((key * 0x9E3779B1u) >> FShift) & FMask; }
    void Grow();
    std::vector<TVTNode *> FSlots;
    size_t FMask = 0;
    size_t FCount = 0;
    unsigned FShift = 32;
};

// The children of a node. Most nodes (the rows of a flat grid) have none,
// so the list is a pointer (8 bytes) to a vector made on the first insert.
class TVTChildList
{
public:
    using TVector = std::vector<TVTNode *>;
    using iterator = TVector::iterator;
    using const_iterator = TVector::const_iterator;

    TVTChildList() = default;
    TVTChildList(const TVTChildList &) = delete;
    TVTChildList &operator=(const TVTChildList &) = delete;
    ~TVTChildList() { delete FList; }

    const TVector &Vector() const { return FList ? *FList : Empty(); }
    operator const TVector &() const { return Vector(); }
    bool empty() const { return !FList || FList->empty(); }
    size_t size() const { return FList ? FList->size() : 0; }
    TVTNode *operator[](size_t i) const { return (*FList)[i]; }
    TVTNode *front() const { return FList->front(); }
    TVTNode *back() const { return FList->back(); }
    const_iterator begin() const { return Vector().begin(); }
    const_iterator end() const { return Vector().end(); }
    iterator begin() { return Mutable().begin(); }
    iterator end() { return Mutable().end(); }
    void insert(const_iterator at, TVTNode *n) { Mutable().insert(at, n); }
    void erase(const_iterator at) { FList->erase(at); }
    void erase(const_iterator first, const_iterator last) { FList->erase(first, last); }
    void clear()
    {
        delete FList;
        FList = nullptr;
    }
    void swap(TVector &other) { Mutable().swap(other); }

private:
    static const TVector &Empty();
    TVector &Mutable()
    {
        if (!FList)
            FList = new TVector();
        return *FList;
    }
    TVector *FList = nullptr;
};

// One node. Client code works with handles; a TVTNode pointer is only
// used inside one operation (iteration, painting).
class TVTNode
{
public:
    TNodeHandle Handle() const { return FHandle; }
    TVTNode *Parent() const { return FParent; }
    int Index() const { return int(FIndex); }
    int ChildCount() const { return int(FChildren.size()); }
    TVTNode *Child(int i) const { return FChildren[size_t(i)]; }
    const std::vector<TVTNode *> &Children() const { return FChildren.Vector(); }

    bool IsVisible() const { return FFlags & fVisible; }
    bool IsDisabled() const { return FFlags & fDisabled; }
    bool IsSelected() const { return FFlags & fSelected; }
    bool IsExpanded() const { return FFlags & fExpanded; }
    TCheckState CheckState() const { return FCheckState; }
    TCheckType CheckType() const { return FCheckType; }

protected:
    friend class TVirtualTreeBase;
    enum : uint8_t { fVisible = 1, fDisabled = 2, fSelected = 4, fExpanded = 8, fDoomed = 16, fCompact = 32 };
    TVTNode() = default;
    ~TVTNode() = default;

    TVTNode *FParent = nullptr;
    TVTChildList FChildren;
    TNodeHandle FHandle;
    uint32_t FIndex = 0;
    uint8_t FFlags = fVisible;
    TCheckState FCheckState = TCheckState::csUncheckedNormal;
    TCheckType FCheckType = TCheckType::ctNone;

public:
    // A spare byte for the owner's marks.
    uint8_t Dummy = 0;
};

inline TVTNode *TVTHandleMap::Find(uint32_t key) const
{
    if (FCount == 0 || key == 0)
        return nullptr;
    for (size_t i = Slot(key);; i = (i + 1) & FMask) {
        TVTNode *n = FSlots[i];
        if (!n || n->Handle().Value == key)
            return n;
    }
}

struct TVTColumn
{
    QString Text;
    QString Hint;
    int Width = 100;
    int MinWidth = 10;
    int MaxWidth = 10000;
    int Position = 0; // display position, 0 = leftmost
    bool Visible = true;
    TBiDiMode BiDiMode = TBiDiMode::bdLeftToRight;
    TColumnAlignment Alignment = TColumnAlignment::taLeftJustify;
    TColumnAlignment CaptionAlignment = TColumnAlignment::taLeftJustify;
    bool UseOwnCaptionAlignment = false;
    bool Fixed = false; // cannot be moved
};

// Header columns. Index order is the order of creation; Position the order
// of display.
class TVTHeader
{
public:
    int Count() const { return int(FColumns.size()); }
    const TVTColumn &Column(int index) const { return FColumns[size_t(index)]; }
    // Changes go through Modify so that views learn about them.
    void Modify(int index, const std::function<void(TVTColumn &)> &change);
    int Add(const TVTColumn &column); // appended at the last position
    void Delete(int index);
    void Clear();
    // Column indexes in display order.
    std::vector<int> ColumnsInPositionOrder() const;
    void SetPosition(int index, int position);

    int MainColumn = 0;
    int SortColumn = -1;
    TSortDirection SortDirection = TSortDirection::sdAscending;

private:
    friend class TVirtualTreeBase;
    void Renumber();
    TVirtualTreeBase *FTree = nullptr;
    std::vector<TVTColumn> FColumns;
};

class TVirtualTreeObserver
{
public:
    virtual ~TVirtualTreeObserver() = default;
    // Before the first structural change of an outer update (or of a
    // single change outside one) and after the last.
    virtual void StructureAboutToChange() = 0;
    virtual void StructureChanged() = 0;
    // The header's columns changed.
    virtual void HeaderChanged() {}
    // One node's display (text, check state, flags that keep the
    // structure) changed outside an update.
    virtual void NodeChanged(TVTNode *) {}
    // Many nodes' display changed (sent once at the end of an update).
    virtual void AllChanged() {}
    // Focus or selection changed.
    virtual void SelectionChanged() {}
    // The tree is being destroyed.
    virtual void TreeDestroyed() {}
};

class TVirtualTreeBase
{
public:
    TVirtualTreeBase();
    virtual ~TVirtualTreeBase();
    TVirtualTreeBase(const TVirtualTreeBase &) = delete;
    TVirtualTreeBase &operator=(const TVirtualTreeBase &) = delete;

    // --- nodes
    TVTNode *Node(TNodeHandle h) const;
    bool IsValid(TNodeHandle h) const { return Node(h) != nullptr; }
    TNodeHandle AddChildNode(TNodeHandle parent = NoNode);
    TNodeHandle InsertNodeAt(TNodeHandle parent, int index);
    // Moves a node with its subtree to position index among the children of
    // parent (clamped; the index counts the children without the node).
    // False when a node is missing or parent is the node or lies below it.
    bool MoveNode(TNodeHandle h, TNodeHandle parent, int index);
    void DeleteNode(TNodeHandle h);
    // Deletes many nodes in one pass per parent (descendants go along).
    void DeleteNodes(const std::vector<TNodeHandle> &nodes);
    void DeleteChildren(TNodeHandle h);
    void Clear();
    int TotalCount() const { return int(FMap.Size()); }
    int RootNodeCount() const { return FRoot->ChildCount(); }
    TVTNode *RootNode() const { return FRoot; }

    // --- navigation (none = NoNode)
    TNodeHandle GetFirst() const;
    TNodeHandle GetLast() const; // last node in pre-order
    TNodeHandle GetNext(TNodeHandle h) const; // pre-order
    TNodeHandle GetPrevious(TNodeHandle h) const;
    TNodeHandle GetParent(TNodeHandle h) const;
    TNodeHandle GetFirstChild(TNodeHandle h) const;
    TNodeHandle GetLastChild(TNodeHandle h) const;
    TNodeHandle GetNextSibling(TNodeHandle h) const;
    TNodeHandle GetPreviousSibling(TNodeHandle h) const;
    TNodeHandle ChildAt(TNodeHandle parent, int index) const;
    int ChildCount(TNodeHandle h) const;
    int IndexOf(TNodeHandle h) const; // among its siblings, -1 for none
    int Level(TNodeHandle h) const;   // 0 for top-level nodes
    // Pre-order walk over raw nodes (for linear passes).
    TVTNode *FirstNode() const;
    TVTNode *NextNode(TVTNode *n) const;
    template <typename F> void ForEachNode(F f) const
    {
        for (TVTNode *n = FirstNode(); n; n = NextNode(n))
            f(n);
    }

    // --- node state
    bool IsVisible(TNodeHandle h) const;
    void SetVisible(TNodeHandle h, bool value);
    // Visible with every ancestor visible and expanded: shown in a view.
    bool IsFullyVisible(TNodeHandle h) const;
    bool IsDisabled(TNodeHandle h) const;
    void SetDisabled(TNodeHandle h, bool value);
    bool IsExpanded(TNodeHandle h) const;
    void SetExpanded(TNodeHandle h, bool value);
    TCheckState CheckState(TNodeHandle h) const;
    void SetCheckState(TNodeHandle h, TCheckState state);
    TCheckType CheckType(TNodeHandle h) const;
    void SetCheckType(TNodeHandle h, TCheckType type);
    int VisibleCount() const;

    // --- selection and focus
    bool IsSelected(TNodeHandle h) const;
    void SetSelected(TNodeHandle h, bool value);
    void ClearSelection();
    int SelectedCount() const { return FSelectedCount; }
    std::vector<TNodeHandle> GetSelectedNodes() const; // tree order
    TNodeHandle FocusedNode() const;
    void SetFocusedNode(TNodeHandle h);
    int FocusedColumn() const { return FFocusedColumn; }
    void SetFocusedColumn(int column);

    // --- header and sorting
    TVTHeader &Header() { return FHeader; }
    const TVTHeader &Header() const { return FHeader; }
    // Stable sort of the children of parent (all levels when recursive).
    // less(a, b) compares two nodes.
    void SortChildren(TNodeHandle parent, const std::function<bool(TVTNode *, TVTNode *)> &less,
                      bool recursive = false);

    // --- updates
    void BeginUpdate();
    void EndUpdate();
    int UpdateCount() const { return FUpdateCount; }
    // Tells views a node's display changed.
    void InvalidateNode(TNodeHandle h);
    void Invalidate();
    // Spare mark of the invisible root (the text filter flag).
    uint8_t RootDummy() const { return FRoot->Dummy; }
    void SetRootDummy(uint8_t v) { FRoot->Dummy = v; }

    void AddObserver(TVirtualTreeObserver *o);
    void RemoveObserver(TVirtualTreeObserver *o);

    // Called for every node just before it is freed.
    std::function<void(TVTNode *)> OnFreeNode;

    // Allocates the next process-wide handle; throws std::length_error
    // once all MaxHandle handles are used up (a handle is never reused).
    static TNodeHandle NewHandle();
    static constexpr uint32_t MaxHandle = 0x7FFFFFFFu;

protected:
    virtual TVTNode *NewNode() = 0;
    virtual void FreeNode(TVTNode *n) = 0;
    void ReleaseAll();

private:
    friend class TVTHeader;
    void StructureChanging();
    void DoneChange();
    void HeaderChanging();
    void NodeDisplayChanged(TVTNode *n);
    void FreeSubtree(TVTNode *n);
    void FreeOne(TVTNode *n);
    void Reindex(TVTNode *parent, size_t from);
    TVTNode *LastDescendant(TVTNode *n) const;

    class TRootNode;
    TVTNode *FRoot;
    TVTHandleMap FMap;
    TVTHeader FHeader;
    std::vector<TVirtualTreeObserver *> FObservers;
    TNodeHandle FFocused;
    int FFocusedColumn = 0;
    int FSelectedCount = 0;
    int FUpdateCount = 0;
    bool FStructurePending = false;
    bool FHeaderPending = false;
    bool FDisplayPending = false;
    bool FSelectionPending = false;
};

// A tree whose nodes each hold one record of type T (owned, freed with the
// node). T must be default-constructible.
template <typename T>
class TVirtualTree : public TVirtualTreeBase
{
    struct TNode : TVTNode { T Data{}; };

public:
    using Record = T;
    ~TVirtualTree() override { ReleaseAll(); }

    T *Data(TNodeHandle h) const
    {
        TVTNode *n = Node(h);
        return n ? &static_cast<TNode *>(n)->Data : nullptr;
    }
    static T &DataOf(TVTNode *n) { return static_cast<TNode *>(n)->Data; }

    // Adds a child and returns its record (handle in *handle when given).
    T *AddChild(TNodeHandle parent = NoNode, TNodeHandle *handle = nullptr)
    {
        TNodeHandle h = AddChildNode(parent);
        if (handle)
            *handle = h;
        return Data(h);
    }
    // Linear pass over every node and its record, in tree order.
    template <typename F> void ForEach(F f) const
    {
        for (TVTNode *n = FirstNode(); n; n = NextNode(n))
            f(n, DataOf(n));
    }
    // Linear pass over the top-level nodes only.
    template <typename F> void ForEachTop(F f) const
    {
        for (TVTNode *n : RootNode()->Children())
            f(n, DataOf(n));
    }

protected:
    TVTNode *NewNode() override { return new TNode(); }
    void FreeNode(TVTNode *n) override { delete static_cast<TNode *>(n); }
};

// Holds a tree in an update for one scope.
class TVTUpdateGuard
{
public:
    explicit TVTUpdateGuard(TVirtualTreeBase &tree) : FTree(tree) { FTree.BeginUpdate(); }
    ~TVTUpdateGuard() { FTree.EndUpdate(); }
    TVTUpdateGuard(const TVTUpdateGuard &) = delete;
    TVTUpdateGuard &operator=(const TVTUpdateGuard &) = delete;

private:
    TVirtualTreeBase &FTree;
};
