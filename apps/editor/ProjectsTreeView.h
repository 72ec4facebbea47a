#pragma once
// The views of the side lists: a list without a visible row says so
// ("ls_empty"). The projects list's entries are dragged inside the list
// only; the drop position (above, below, onto an entry, or empty space)
// goes to OnDropEntry.
#include "core/ProjectsList.h"
#include "platform/vtree/ui/VirtualTreeView.h"

#include <QTimer>

#include <functional>

class TSideListView : public TVirtualTreeView
{
    Q_OBJECT
public:
    explicit TSideListView(TVirtualTreeBase *tree, QWidget *parent = nullptr);

    // Typing searches the rows by their beginning; the typed text while
    // the search lasts, empty when it ends.
    std::function<void(const QString &typed)> OnIncrementalSearch;
    void keyboardSearch(const QString &search) override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString FTyped;
    QTimer *FSearchEnd;
};

class TProjectsTreeView : public TSideListView
{
    Q_OBJECT
public:
    using TSideListView::TSideListView;

    std::function<void(TNodeHandle target, TProjectDrop where)> OnDropEntry;
    // Where a drop at pos (viewport coordinates) would land.
    TProjectDrop DropPosition(const QPoint &pos, TNodeHandle &target) const;

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QPoint FPressPos;
    bool FPressed = false;
};
