#pragma once
// The navigator's widget: a tree view over vstNavig with the navigator's
// texts and hints, renaming of form and component nodes in place, and the
// 300 ms timer that applies the focused node to the grid.
#include "platform/vtree/VirtualTree.h"

#include <QAbstractItemModel>
#include <QTimer>
#include <QTreeView>

class TNavigator;
class TItemsFilter;

class TNavigatorModel : public QAbstractItemModel, private TVirtualTreeObserver
{
    Q_OBJECT

public:
    explicit TNavigatorModel(TNavigator &navigator, QObject *parent = nullptr);
    ~TNavigatorModel() override;

    QModelIndex IndexOf(TNodeHandle node) const;
    TNodeHandle NodeOf(const QModelIndex &index) const;

    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

signals:
    // The tree's structure was rebuilt (visibility and expansion to be
    // applied again) or its focus moved.
    void Rebuilt();
    void FocusMoved();

private:
    void StructureAboutToChange() override;
    void StructureChanged() override;
    void NodeChanged(TVTNode *node) override;
    void AllChanged() override;
    void SelectionChanged() override;
    void TreeDestroyed() override;
    TVTNode *NodeAt(const QModelIndex &index) const;
    TNavigator &FNavigator;
    TVirtualTreeBase *FTree;
    bool FResetting = false;
};

class TNavigatorView : public QTreeView
{
    Q_OBJECT

public:
    TNavigatorView(TNavigator &navigator, TItemsFilter &filter, QWidget *parent = nullptr);
    TNavigatorModel &Model() { return FModel; }
    QTimer &NavigTimer() { return FTimer; }
    // The navigator's timer, restarted unless a filter run is busy.
    void StartNavigTimer();

protected:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private:
    void ApplyTreeState();
    void FollowTreeFocus();
    TNavigator &FNavigator;
    TItemsFilter &FFilter;
    TNavigatorModel FModel;
    QTimer FTimer;
    bool FSyncing = false;
};
