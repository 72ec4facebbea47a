/*
 * Adds to a tree view a running search text, a message for an empty list and dragging of entries
 * within the same view. Typed keys collect in FTyped until a single-shot timer clears them after a
 * pause. A drag starts in mouseMoveEvent; after that the move and drop events both ask
 * DropPosition where the pointer is. OnDropEntry gets only the target and the position, so its
 * handler has to know by itself which entry was moved.
 */
#include "ProjectsTreeView.h"

#include "core/LangConsts.h"

#include <QApplication>
#include <QPainter>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QMouseEvent>

namespace {
const QString kEntryMime = QStringLiteral("application/x-quorvel-project-entry");
}

TSideListView::TSideListView(TVirtualTreeBase *tree, QWidget *parent)
    : TVirtualTreeView(tree, parent), FSearchEnd(new QTimer(this))
{
    FSearchEnd->setSingleShot(true);
    connect(FSearchEnd, &QTimer::timeout, this, [this] {
        FTyped.clear();
        if (OnIncrementalSearch)
            OnIncrementalSearch(QString());
    });
}

void TSideListView::keyboardSearch(const QString &search)
{
    TVirtualTreeView::keyboardSearch(search);
    if (search.isEmpty())
        return;
    FTyped += search;
    // Each key restarts the timer, so "a" and then "b" within the interval report "a" and "ab";
    // after a longer pause the text begins anew.
    FSearchEnd->start(QApplication::keyboardInputInterval());
    if (OnIncrementalSearch)
        OnIncrementalSearch(FTyped);
}

void TSideListView::paintEvent(QPaintEvent *event)
{
    TVirtualTreeView::paintEvent(event);
    if (TreeModel()->rowCount() > 0)
        return;
    // Drawn after the base class has painted, so the message lies on top of the empty background.
    QPainter p(viewport());
    p.setPen(palette().color(QPalette::Text));
    p.drawText(viewport()->rect().adjusted(4, 8, -4, -4), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, ls_empty);
}

TProjectDrop TProjectsTreeView::DropPosition(const QPoint &pos, TNodeHandle &target) const
{
    const QModelIndex index = indexAt(pos);
    TVTNode *n = TreeModel()->NodeOf(index);
    if (!n) {
        target = NoNode;
        return TProjectDrop::Nowhere;
    }
    target = n->Handle();
    // The top and bottom quarters mean above and below, the middle means onto. For a row 20 pixels
    // high at y 100, bottom() is 119: 100 to 104 is Above, 105 to 113 Onto, 114 to 119 Below.
    const QRect r = visualRect(index);
    if (pos.y() < r.top() + r.height() / 4)
        return TProjectDrop::Above;
    if (pos.y() >= r.bottom() - r.height() / 4)
        return TProjectDrop::Below;
    return TProjectDrop::Onto;
}

void TProjectsTreeView::mousePressEvent(QMouseEvent *event)
{
    FPressed = event->button() == Qt::LeftButton;
    FPressPos = event->position().toPoint();
    TVirtualTreeView::mousePressEvent(event);
}

void TProjectsTreeView::mouseMoveEvent(QMouseEvent *event)
{
    // FPressed is not reset when the button is released, so the button state of the move itself
    // has to be checked as well.
    if (!FPressed || !(event->buttons() & Qt::LeftButton) ||
        (event->position().toPoint() - FPressPos).manhattanLength() < QApplication::startDragDistance()) {
        TVirtualTreeView::mouseMoveEvent(event);
        return;
    }
    // Reset before exec, which returns only when the drag is over, so one press starts at most one
    // drag.
    FPressed = false;
    if (!TreeModel()->NodeOf(indexAt(FPressPos)))
        return;
    auto *drag = new QDrag(this);
    auto *data = new QMimeData;
    // The data is only a marker: dragEnterEvent looks for the format and does not read the
    // content.
    data->setData(kEntryMime, QByteArray("1"));
    drag->setMimeData(data);
    drag->exec(Qt::MoveAction);
}

void TProjectsTreeView::dragEnterEvent(QDragEnterEvent *event)
{
    if (event->source() == this && event->mimeData()->hasFormat(kEntryMime))
        event->acceptProposedAction();
    else
        event->ignore();
}

// Only an entry with an empty FileName takes a drop onto itself; above, below and empty space are
// accepted for drags from this view. The casts require the view to stand on a
// TVirtualTree<TProjectInfo>.
void TProjectsTreeView::dragMoveEvent(QDragMoveEvent *event)
{
    TNodeHandle target;
    const TProjectDrop where = DropPosition(event->position().toPoint(), target);
    // Dropping onto a project entry is refused.
    const bool ok = event->source() == this && !(where == TProjectDrop::Onto && target &&
                                                 static_cast<TVirtualTree<TProjectInfo> *>(Tree())->Data(target) &&
                                                 !static_cast<TVirtualTree<TProjectInfo> *>(Tree())
                                                      ->Data(target)
                                                      ->FileName.isEmpty());
    if (ok)
        event->acceptProposedAction();
    else
        event->ignore();
}

void TProjectsTreeView::dropEvent(QDropEvent *event)
{
    if (event->source() != this) {
        event->ignore();
        return;
    }
    TNodeHandle target;
    const TProjectDrop where = DropPosition(event->position().toPoint(), target);
    event->acceptProposedAction();
    if (OnDropEntry)
        OnDropEntry(target, where);
}
