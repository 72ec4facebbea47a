#pragma once
// A Qt view over a TVirtualTree: the model asks the tree and the owner's
// callbacks, the view shows only the rows whose nodes are visible. A
// structural change reaches the view as one model reset per outer update
// of the tree, never as a signal per row.
#include "platform/vtree/VirtualTree.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QTreeView>

#include <functional>
#include <unordered_map>
#include <vector>

class QPainter;

class TVirtualTreeModel : public QAbstractItemModel, public TVirtualTreeObserver
{
    Q_OBJECT
public:
    explicit TVirtualTreeModel(TVirtualTreeBase *tree, QObject *parent = nullptr);
    ~TVirtualTreeModel() override;

    TVirtualTreeBase *Tree() const { return FTree; }
    TVTNode *NodeOf(const QModelIndex &index) const;
    QModelIndex IndexOf(TVTNode *node, int column = 0) const;
    QModelIndex IndexOf(TNodeHandle h, int column = 0) const;

    // Callbacks in the owner's hands.
    std::function<QString(TVTNode *, int)> OnGetText;
    std::function<QString(TVTNode *, int)> OnGetHint;
    // May return false to refuse the in-place editor for a cell.
    std::function<bool(TVTNode *, int)> OnEditing;
    // The edited text of a cell.
    std::function<void(TVTNode *, int, const QString &)> OnNewText;
    // A check box was clicked (after the tree's state changed).
    std::function<void(TVTNode *)> OnChecked;

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;

    // TVirtualTreeObserver
    void StructureAboutToChange() override;
    void StructureChanged() override;
    void HeaderChanged() override;
    void NodeChanged(TVTNode *node) override;
    void AllChanged() override;
    void SelectionChanged() override;
    void TreeDestroyed() override;

signals:
    void treeHeaderChanged();
    void treeSelectionChanged();

private:
    const std::vector<TVTNode *> &RowsOf(TVTNode *parent) const;
    int RowOf(TVTNode *node) const;

    TVirtualTreeBase *FTree;
    bool FInReset = false;
    // Visible children per parent, built on demand after each reset.
    mutable std::unordered_map<TVTNode *, std::vector<TVTNode *>> FRows;
    mutable std::unordered_map<TVTNode *, int> FRowOf;
};

// Paints cells through the owner's callbacks and edits them with a
// single-line editor.
class TVirtualTreeDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    explicit TVirtualTreeDelegate(TVirtualTreeModel *model, QObject *parent = nullptr);

    // Adjusts font and colours of a cell before it is painted.
    std::function<void(TVTNode *, int, QStyleOptionViewItem &)> OnPaintText;
    // Paints a cell completely; returns true when it did.
    std::function<bool(QPainter *, const QStyleOptionViewItem &, TVTNode *, int)> OnPaintCell;

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;

private:
    TVirtualTreeModel *FModel;
};

class TVirtualTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit TVirtualTreeView(TVirtualTreeBase *tree, QWidget *parent = nullptr);
    ~TVirtualTreeView() override;

    TVirtualTreeBase *Tree() const { return FModel->Tree(); }
    TVirtualTreeModel *TreeModel() const { return FModel; }
    TVirtualTreeDelegate *TreeDelegate() const { return FDelegate; }

    // A click on a header column (sorting is the owner's business).
    std::function<void(int)> OnHeaderClick;

    // Brings a node into view (it must be shown).
    void ScrollToNode(TNodeHandle h);
    // Puts a header view of the owner's in place of the plain one (the
    // view takes it over and keeps it in step with the tree's header).
    void SetHeaderView(QHeaderView *headerView);

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;
    void selectionChanged(const QItemSelection &selected, const QItemSelection &deselected) override;

private:
    void ConnectHeader();
    void SyncHeader();
    void SyncFromTree();

    TVirtualTreeModel *FModel;
    TVirtualTreeDelegate *FDelegate;
    bool FSyncing = false;
};
