#include "platform/vtree/ui/VirtualTreeView.h"

#include <QHeaderView>
#include <QItemSelection>
#include <QLineEdit>
#include <QPainter>

// ---------------------------------------------------------------- model

TVirtualTreeModel::TVirtualTreeModel(TVirtualTreeBase *tree, QObject *parent)
    : QAbstractItemModel(parent), FTree(tree)
{
    if (FTree)
        FTree->AddObserver(this);
}

TVirtualTreeModel::~TVirtualTreeModel()
{
    if (FTree)
        FTree->RemoveObserver(this);
}

const std::vector<TVTNode *> &TVirtualTreeModel::RowsOf(TVTNode *parent) const
{
    auto it = FRows.find(parent);
    if (it != FRows.end())
        return it->second;
    std::vector<TVTNode *> rows;
    if (FTree && !FInReset && parent && (parent == FTree->RootNode() || parent->IsVisible())) {
        rows.reserve(parent->Children().size());
        for (TVTNode *c : parent->Children())
            if (c->IsVisible()) {
                FRowOf[c] = int(rows.size());
                rows.push_back(c);
            }
    }
    return FRows.emplace(parent, std::move(rows)).first->second;
}

int TVirtualTreeModel::RowOf(TVTNode *node) const
{
    RowsOf(node->Parent());
    auto it = FRowOf.find(node);
    return it == FRowOf.end() ? -1 : it->second;
}

TVTNode *TVirtualTreeModel::NodeOf(const QModelIndex &index) const
{
    if (!index.isValid() || index.model() != this)
        return nullptr;
    return static_cast<TVTNode *>(index.internalPointer());
}

QModelIndex TVirtualTreeModel::IndexOf(TVTNode *node, int column) const
{
    if (!FTree || FInReset || !node || node == FTree->RootNode())
        return {};
    const int row = RowOf(node);
    if (row < 0)
        return {};
    return createIndex(row, column, node);
}

QModelIndex TVirtualTreeModel::IndexOf(TNodeHandle h, int column) const
{
    return FTree ? IndexOf(FTree->Node(h), column) : QModelIndex();
}

QModelIndex TVirtualTreeModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!FTree || FInReset || row < 0 || column < 0 || column >= columnCount())
        return {};
    TVTNode *p = parent.isValid() ? NodeOf(parent) : FTree->RootNode();
    const auto &rows = RowsOf(p);
    if (row >= int(rows.size()))
        return {};
    return createIndex(row, column, rows[size_t(row)]);
}

QModelIndex TVirtualTreeModel::parent(const QModelIndex &child) const
{
    TVTNode *n = NodeOf(child);
    if (!n || !FTree || n->Parent() == FTree->RootNode())
        return {};
    return IndexOf(n->Parent(), 0);
}

int TVirtualTreeModel::rowCount(const QModelIndex &parent) const
{
    if (!FTree || FInReset)
        return 0;
    if (parent.isValid() && parent.column() != 0)
        return 0;
    TVTNode *p = parent.isValid() ? NodeOf(parent) : FTree->RootNode();
    return int(RowsOf(p).size());
}

bool TVirtualTreeModel::hasChildren(const QModelIndex &parent) const
{
    return rowCount(parent) > 0;
}

int TVirtualTreeModel::columnCount(const QModelIndex &) const
{
    if (!FTree)
        return 0;
    return std::max(1, FTree->Header().Count());
}

QVariant TVirtualTreeModel::data(const QModelIndex &index, int role) const
{
    TVTNode *n = NodeOf(index);
    if (!n)
        return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return OnGetText ? OnGetText(n, FTree->Header().Count() > 0 ? index.column() : -1) : QString();
    case Qt::ToolTipRole:
        if (OnGetHint) {
            const QString hint = OnGetHint(n, FTree->Header().Count() > 0 ? index.column() : -1);
            if (!hint.isEmpty())
                return hint;
        }
        return {};
    case Qt::CheckStateRole:
        if (n->CheckType() == TCheckType::ctNone || index.column() != std::max(0, FTree->Header().MainColumn))
            return {};
        switch (n->CheckState()) {
        case TCheckState::csCheckedNormal:
            return Qt::Checked;
        case TCheckState::csMixedNormal:
            return Qt::PartiallyChecked;
        default:
            return Qt::Unchecked;
        }
    case Qt::TextAlignmentRole:
        if (index.column() < FTree->Header().Count()) {
            const TVTColumn &c = FTree->Header().Column(index.column());
            Qt::Alignment a = Qt::AlignVCenter;
            a |= c.Alignment == TColumnAlignment::taCenter        ? Qt::AlignHCenter
                 : c.Alignment == TColumnAlignment::taRightJustify ? Qt::AlignRight
                                                                   : Qt::AlignLeft;
            return int(a);
        }
        return {};
    default:
        return {};
    }
}

bool TVirtualTreeModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    TVTNode *n = NodeOf(index);
    if (!n)
        return false;
    if (role == Qt::CheckStateRole) {
        const auto state = Qt::CheckState(value.toInt());
        FTree->SetCheckState(n->Handle(), state == Qt::Checked          ? TCheckState::csCheckedNormal
                                          : state == Qt::PartiallyChecked ? TCheckState::csMixedNormal
                                                                          : TCheckState::csUncheckedNormal);
        if (OnChecked)
            OnChecked(n);
        return true;
    }
    if (role == Qt::EditRole) {
        if (OnNewText)
            OnNewText(n, index.column(), value.toString());
        return true;
    }
    return false;
}

Qt::ItemFlags TVirtualTreeModel::flags(const QModelIndex &index) const
{
    TVTNode *n = NodeOf(index);
    if (!n)
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (n->ChildCount() > 0)
        f &= ~Qt::ItemNeverHasChildren;
    if (!n->IsDisabled())
        f |= Qt::ItemIsEnabled;
    if (n->CheckType() != TCheckType::ctNone)
        f |= Qt::ItemIsUserCheckable;
    if (OnNewText && (!OnEditing || OnEditing(n, index.column())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TVirtualTreeModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (!FTree || orientation != Qt::Horizontal || section < 0 || section >= FTree->Header().Count())
        return {};
    const TVTColumn &c = FTree->Header().Column(section);
    switch (role) {
    case Qt::DisplayRole:
        return c.Text;
    case Qt::ToolTipRole:
        return c.Hint.isEmpty() ? QVariant() : QVariant(c.Hint);
    case Qt::TextAlignmentRole: {
        const TColumnAlignment a = c.UseOwnCaptionAlignment ? c.CaptionAlignment : c.Alignment;
        return int(Qt::AlignVCenter | (a == TColumnAlignment::taCenter        ? Qt::AlignHCenter
                                       : a == TColumnAlignment::taRightJustify ? Qt::AlignRight
                                                                               : Qt::AlignLeft));
    }
    default:
        return {};
    }
}

void TVirtualTreeModel::StructureAboutToChange()
{
    if (FInReset)
        return;
    beginResetModel();
    FInReset = true;
    FRows.clear();
    FRowOf.clear();
}

void TVirtualTreeModel::StructureChanged()
{
    if (!FInReset)
        beginResetModel();
    FRows.clear();
    FRowOf.clear();
    FInReset = false;
    endResetModel();
    emit treeHeaderChanged();
}

void TVirtualTreeModel::HeaderChanged()
{
    if (FInReset)
        return;
    const int count = columnCount();
    emit headerDataChanged(Qt::Horizontal, 0, count - 1);
    emit treeHeaderChanged();
}

void TVirtualTreeModel::NodeChanged(TVTNode *node)
{
    if (FInReset)
        return;
    const QModelIndex first = IndexOf(node, 0);
    if (first.isValid())
        emit dataChanged(first, first.siblingAtColumn(columnCount() - 1));
}

void TVirtualTreeModel::AllChanged()
{
    if (FInReset || !FTree)
        return;
    const int rows = rowCount();
    if (rows > 0)
        emit dataChanged(index(0, 0), index(rows - 1, columnCount() - 1));
}

void TVirtualTreeModel::SelectionChanged()
{
    emit treeSelectionChanged();
}

void TVirtualTreeModel::TreeDestroyed()
{
    if (!FInReset)
        beginResetModel();
    FTree = nullptr;
    FRows.clear();
    FRowOf.clear();
    FInReset = false;
    endResetModel();
}

// ---------------------------------------------------------------- delegate

TVirtualTreeDelegate::TVirtualTreeDelegate(TVirtualTreeModel *model, QObject *parent)
    : QStyledItemDelegate(parent), FModel(model)
{
}

void TVirtualTreeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    TVTNode *n = FModel->NodeOf(index);
    if (n && OnPaintCell && OnPaintCell(painter, option, n, index.column()))
        return;
    if (n && OnPaintText) {
        QStyleOptionViewItem opt = option;
        OnPaintText(n, index.column(), opt);
        QStyledItemDelegate::paint(painter, opt, index);
        return;
    }
    QStyledItemDelegate::paint(painter, option, index);
}

QWidget *TVirtualTreeDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *edit = new QLineEdit(parent);
    edit->setFrame(false);
    return edit;
}

void TVirtualTreeDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        model->setData(index, edit->text(), Qt::EditRole);
}

// ---------------------------------------------------------------- view

TVirtualTreeView::TVirtualTreeView(TVirtualTreeBase *tree, QWidget *parent)
    : QTreeView(parent), FModel(new TVirtualTreeModel(tree, this)), FDelegate(new TVirtualTreeDelegate(FModel, this))
{
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::DoubleClicked);
    setModel(FModel);
    setItemDelegate(FDelegate);
    header()->setSectionsMovable(true);
    header()->setStretchLastSection(false);
    connect(FModel, &TVirtualTreeModel::treeHeaderChanged, this, &TVirtualTreeView::SyncHeader);
    connect(FModel, &TVirtualTreeModel::treeSelectionChanged, this, &TVirtualTreeView::SyncFromTree);
    connect(FModel, &QAbstractItemModel::modelReset, this, [this] {
        // Expansion lives in the tree; restore it after a reset.
        if (!Tree())
            return;
        FSyncing = true;
        Tree()->ForEachNode([this](TVTNode *n) {
            if (n->ChildCount() > 0 && n->IsExpanded() && Tree()->IsFullyVisible(n->Handle()))
                expand(FModel->IndexOf(n));
        });
        FSyncing = false;
    });
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex &i) {
        if (TVTNode *n = FModel->NodeOf(i); n && !FSyncing)
            Tree()->SetExpanded(n->Handle(), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex &i) {
        if (TVTNode *n = FModel->NodeOf(i); n && !FSyncing)
            Tree()->SetExpanded(n->Handle(), false);
    });
    ConnectHeader();
    SyncHeader();
}

TVirtualTreeView::~TVirtualTreeView() = default;

void TVirtualTreeView::ConnectHeader()
{
    connect(header(), &QHeaderView::sectionResized, this, [this](int section, int, int size) {
        if (FSyncing || !Tree() || section >= Tree()->Header().Count())
            return;
        FSyncing = true;
        Tree()->Header().Modify(section, [size](TVTColumn &c) { c.Width = size; });
        FSyncing = false;
    });
    connect(header(), &QHeaderView::sectionMoved, this, [this](int, int, int) {
        if (FSyncing || !Tree())
            return;
        FSyncing = true;
        for (int i = 0; i < Tree()->Header().Count(); ++i)
            Tree()->Header().SetPosition(i, header()->visualIndex(i));
        FSyncing = false;
    });
    connect(header(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (OnHeaderClick)
            OnHeaderClick(section);
    });
}

void TVirtualTreeView::SetHeaderView(QHeaderView *headerView)
{
    headerView->setSectionsMovable(true);
    headerView->setStretchLastSection(false);
    setHeader(headerView);
    ConnectHeader();
    SyncHeader();
}

void TVirtualTreeView::SyncHeader()
{
    if (FSyncing || !Tree())
        return;
    FSyncing = true;
    const TVTHeader &h = Tree()->Header();
    QHeaderView *hv = header();
    hv->setVisible(h.Count() > 0);
    for (int i = 0; i < h.Count() && i < hv->count(); ++i) {
        const TVTColumn &c = h.Column(i);
        hv->setSectionHidden(i, !c.Visible);
        if (hv->sectionSize(i) != c.Width)
            hv->resizeSection(i, c.Width);
    }
    for (int i : h.ColumnsInPositionOrder()) {
        if (i >= hv->count())
            continue;
        const int want = h.Column(i).Position;
        const int now = hv->visualIndex(i);
        if (now != want && want < hv->count())
            hv->moveSection(now, want);
    }
    if (h.SortColumn >= 0 && h.SortColumn < hv->count()) {
        hv->setSortIndicatorShown(true);
        hv->setSortIndicator(h.SortColumn, h.SortDirection == TSortDirection::sdAscending ? Qt::AscendingOrder
                                                                                          : Qt::DescendingOrder);
    } else
        hv->setSortIndicatorShown(false);
    FSyncing = false;
}

void TVirtualTreeView::SyncFromTree()
{
    if (FSyncing || !Tree())
        return;
    FSyncing = true;
    QItemSelection sel;
    const int lastColumn = FModel->columnCount() - 1;
    if (Tree()->SelectedCount() > 0) {
        QModelIndex runStart, runEnd;
        Tree()->ForEachNode([&](TVTNode *n) {
            if (!n->IsSelected())
                return;
            const QModelIndex i = FModel->IndexOf(n);
            if (!i.isValid())
                return;
            if (runEnd.isValid() && i.parent() == runEnd.parent() && i.row() == runEnd.row() + 1) {
                runEnd = i;
                return;
            }
            if (runStart.isValid())
                sel.select(runStart, runEnd.siblingAtColumn(lastColumn));
            runStart = runEnd = i;
        });
        if (runStart.isValid())
            sel.select(runStart, runEnd.siblingAtColumn(lastColumn));
    }
    selectionModel()->select(sel, QItemSelectionModel::ClearAndSelect);
    const QModelIndex cur = FModel->IndexOf(Tree()->FocusedNode(), Tree()->FocusedColumn());
    selectionModel()->setCurrentIndex(cur, QItemSelectionModel::NoUpdate);
    FSyncing = false;
}

void TVirtualTreeView::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTreeView::currentChanged(current, previous);
    if (FSyncing || !Tree())
        return;
    FSyncing = true;
    TVTNode *n = FModel->NodeOf(current);
    Tree()->SetFocusedNode(n ? n->Handle() : NoNode);
    if (current.isValid())
        Tree()->SetFocusedColumn(current.column());
    FSyncing = false;
}

void TVirtualTreeView::selectionChanged(const QItemSelection &selected, const QItemSelection &deselected)
{
    QTreeView::selectionChanged(selected, deselected);
    if (FSyncing || !Tree())
        return;
    FSyncing = true;
    Tree()->BeginUpdate();
    for (const QItemSelectionRange &r : deselected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (TVTNode *n = FModel->NodeOf(FModel->index(row, 0, r.parent())))
                Tree()->SetSelected(n->Handle(), false);
    for (const QItemSelectionRange &r : selected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            if (TVTNode *n = FModel->NodeOf(FModel->index(row, 0, r.parent())))
                Tree()->SetSelected(n->Handle(), true);
    Tree()->EndUpdate();
    FSyncing = false;
}

void TVirtualTreeView::ScrollToNode(TNodeHandle h)
{
    const QModelIndex i = FModel->IndexOf(h);
    if (i.isValid())
        scrollTo(i);
}
