/*
 * Shows the vstNavig tree in a Qt view through a model that asks the tree for its nodes. The model
 * observes the tree: structure changes become model resets, other changes become dataChanged,
 * Rebuilt or FocusMoved. The view answers Rebuilt by applying hidden rows and expansion, and
 * FocusMoved by moving its current row. In the other direction, a row made current in the view is
 * written to the tree's focus and selection and then reported to the filter. FSyncing keeps the
 * two directions from answering each other.
 */
#include "editing/ui/NavigatorView.h"

#include "editing/ui/KindPictures.h"

#include "editing/ItemsFilter.h"
#include "editing/Navigator.h"

#include <QHeaderView>

TNavigatorModel::TNavigatorModel(TNavigator &navigator, QObject *parent)
    : QAbstractItemModel(parent), FNavigator(navigator), FTree(&navigator.State().vstNavig)
{
    FTree->AddObserver(this);
}

TNavigatorModel::~TNavigatorModel()
{
    // FTree is null here when the tree went first, since TreeDestroyed clears it.
    if (FTree)
        FTree->RemoveObserver(this);
}

TVTNode *TNavigatorModel::NodeAt(const QModelIndex &index) const
{
    if (!FTree || !index.isValid())
        return nullptr;
    // An index carries the node's handle value, not a pointer, so the node is looked up again for
    // every access.
    return FTree->Node(TNodeHandle(uint32_t(index.internalId())));
}

TNodeHandle TNavigatorModel::NodeOf(const QModelIndex &index) const
{
    TVTNode *n = NodeAt(index);
    return n ? n->Handle() : NoNode;
}

QModelIndex TNavigatorModel::IndexOf(TNodeHandle node) const
{
    TVTNode *n = FTree ? FTree->Node(node) : nullptr;
    return n ? createIndex(n->Index(), 0, quintptr(n->Handle().Value)) : QModelIndex();
}

QModelIndex TNavigatorModel::index(int row, int column, const QModelIndex &parent) const
{
    // While the tree is being rebuilt the model has no rows, so no index is made from a half-built
    // structure.
    if (!FTree || FResetting || column != 0 || row < 0)
        return {};
    TVTNode *p = parent.isValid() ? NodeAt(parent) : FTree->RootNode();
    if (!p || row >= p->ChildCount())
        return {};
    return createIndex(row, 0, quintptr(p->Child(row)->Handle().Value));
}

QModelIndex TNavigatorModel::parent(const QModelIndex &child) const
{
    TVTNode *n = NodeAt(child);
    // Top-level nodes get an invalid parent, because the tree's root node is not a row of the
    // model.
    if (!n || !n->Parent() || n->Parent() == FTree->RootNode())
        return {};
    return createIndex(n->Parent()->Index(), 0, quintptr(n->Parent()->Handle().Value));
}

int TNavigatorModel::rowCount(const QModelIndex &parent) const
{
    if (!FTree || FResetting)
        return 0;
    TVTNode *p = parent.isValid() ? NodeAt(parent) : FTree->RootNode();
    return p ? p->ChildCount() : 0;
}

int TNavigatorModel::columnCount(const QModelIndex &) const
{
    return 1;
}

QVariant TNavigatorModel::data(const QModelIndex &index, int role) const
{
    const TNodeHandle node = NodeOf(index);
    if (!node)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return FNavigator.NodeText(node);
    case Qt::ToolTipRole:
        return FNavigator.NodeHint(node);
    case Qt::DecorationRole:
        return NavigatorPicture(FNavigator.NodeImageIndex(node));
    default:
        return {};
    }
}

bool TNavigatorModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return false;
    return FNavigator.RenameNode(NodeOf(index), value.toString());
}

Qt::ItemFlags TNavigatorModel::flags(const QModelIndex &index) const
{
    const TNodeHandle node = NodeOf(index);
    if (!node)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable;
    if (!FTree->IsDisabled(node))
        f |= Qt::ItemIsEnabled;
    if (FNavigator.CanEditNode(node))
        f |= Qt::ItemIsEditable;
    return f;
}

void TNavigatorModel::StructureAboutToChange()
{
    // Opens a reset that StructureChanged closes, so the two calls have to come in pairs.
    beginResetModel();
    FResetting = true;
}

void TNavigatorModel::StructureChanged()
{
    // Cleared before endResetModel, because views ask for the rows again in answer to it and would
    // be told 0.
    FResetting = false;
    endResetModel();
    // A reset costs the view its hidden rows and expansion; Rebuilt has them applied again.
    emit Rebuilt();
}

void TNavigatorModel::NodeChanged(TVTNode *node)
{
    const QModelIndex i = IndexOf(node->Handle());
    if (i.isValid())
        emit dataChanged(i, i);
    emit Rebuilt();
}

void TNavigatorModel::AllChanged()
{
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0));
    emit Rebuilt();
}

void TNavigatorModel::SelectionChanged()
{
    emit FocusMoved();
}

void TNavigatorModel::TreeDestroyed()
{
    beginResetModel();
    FTree = nullptr;
    endResetModel();
}

// ---------------------------------------------------------------- view

TNavigatorView::TNavigatorView(TNavigator &navigator, TItemsFilter &filter, QWidget *parent)
    : QTreeView(parent), FNavigator(navigator), FFilter(filter), FModel(navigator)
{
    setModel(&FModel);
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    FTimer.setSingleShot(true);
    FTimer.setInterval(300);
    connect(&FTimer, &QTimer::timeout, this, [this] { FFilter.NavigTimerFired(); });
    connect(&FModel, &TNavigatorModel::Rebuilt, this, &TNavigatorView::ApplyTreeState);
    connect(&FModel, &TNavigatorModel::FocusMoved, this, &TNavigatorView::FollowTreeFocus);
    ApplyTreeState();
}

void TNavigatorView::StartNavigTimer()
{
    // A new start pushes the single shot back, so quick moves lead to one NavigTimerFired, 300 ms
    // after the last start.
    if (!FFilter.FilterBusy())
        FTimer.start();
}

void TNavigatorView::ApplyTreeState()
{
    const TVirtualTreeBase &tree = FNavigator.State().vstNavig;
    // The earlier value is put back at the end, so a call made during another synchronisation
    // leaves the guard set.
    const bool was = FSyncing;
    FSyncing = true;
    tree.ForEachNode([&](TVTNode *n) {
        const QModelIndex i = FModel.IndexOf(n->Handle());
        setRowHidden(i.row(), i.parent(), !n->IsVisible());
        setExpanded(i, n->IsExpanded());
    });
    FSyncing = was;
    FollowTreeFocus();
}

void TNavigatorView::FollowTreeFocus()
{
    if (FSyncing)
        return;
    const QModelIndex i = FModel.IndexOf(FNavigator.State().vstNavig.FocusedNode());
    if (i == currentIndex())
        return;
    // setCurrentIndex leads to currentChanged, which must not write the focus back to the tree or
    // notify the filter.
    FSyncing = true;
    setCurrentIndex(i);
    if (i.isValid())
        scrollTo(i);
    FSyncing = false;
}

void TNavigatorView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (FSyncing)
        return;
    const TNodeHandle node = FModel.NodeOf(current);
    if (!node)
        return;
    TVirtualTreeBase &tree = FNavigator.State().vstNavig;
    // Changes to the tree can come back as FocusMoved; with the guard set, FollowTreeFocus ignores
    // them.
    FSyncing = true;
    tree.ClearSelection();
    tree.SetFocusedNode(node);
    tree.SetSelected(node, true);
    FSyncing = false;
    // Comes last, when the tree's focus and selection already match the view.
    FFilter.NavigFocusChanged();
}
