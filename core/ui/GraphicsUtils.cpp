/*
 * Paints gradients, centred text and header cells. VTAdvancedHeaderDrawEx lays a GradientFill
 * under a cell, adds its separator or pressed frame and returns the rectangle left over, in which
 * paintSection then places the caption and sort triangle. TVTAdvancedHeaderView fills a
 * TVTHeaderPaintInfo for a cell in paintSection and for the space right of the columns in
 * paintEvent. Its mouse handlers record modifier keys and button state for code that reacts to the
 * header's signals.
 */
#include "core/ui/GraphicsUtils.h"

#include "core/GlobalUtils.h"

#include <QCursor>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyleOptionHeader>

#include <cmath>

bool GradientFill(QPainter &canvas, const QRect &rect, int steps, int direction, TColor endColor, TColor startColor)
{
    if (steps <= 0)
        return false;
    const TColor start = ColorToRGB(startColor), end = ColorToRGB(endColor);
    const double stepR = double(GetRValue(end) - GetRValue(start)) / steps;
    const double stepG = double(GetGValue(end) - GetGValue(start)) / steps;
    const double stepB = double(GetBValue(end) - GetBValue(start)) / steps;
    const int size = direction == 0 ? rect.height() : rect.width();
    for (int i = 0; i < steps; ++i) {
        const QColor c(GetRValue(start) + int(std::lround((i + 1) * stepR)),
                       GetGValue(start) + int(std::lround((i + 1) * stepG)),
                       GetBValue(start) + int(std::lround((i + 1) * stepB)));
        // Both edges come from the same rounded formula, so neighbouring bands meet without gap or
        // overlap. A size of 10 in 4 steps has edges 0, 3, 5, 8 and 10, giving bands of 3, 2, 3
        // and 2 pixels.
        const int from = int(std::lround(double(i) * size / steps));
        const int to = int(std::lround(double(i + 1) * size / steps));
        // With more steps than pixels some bands round to nothing: a size of 3 in 6 steps paints
        // only bands 0, 2 and 4.
        if (to <= from)
            continue;
        const QRect band = direction == 0 ? QRect(rect.left(), rect.top() + from, rect.width(), to - from)
                                          : QRect(rect.left() + from, rect.top(), to - from, rect.height());
        canvas.fillRect(band, c);
    }
    return true;
}

void DrawTextCentered(QPainter &canvas, const QString &text, const QRect &rect, bool wordWrap)
{
    canvas.save();
    canvas.setBackgroundMode(Qt::TransparentMode);
    if (wordWrap)
        canvas.drawText(rect, int(Qt::AlignCenter | Qt::TextWordWrap), text);
    else {
        // Elided by hand because drawText does not shorten text that is wider than its rectangle.
        const QString shown = canvas.fontMetrics().elidedText(text, Qt::ElideRight, rect.width());
        canvas.drawText(rect, int(Qt::AlignCenter | Qt::TextSingleLine), shown);
    }
    canvas.restore();
}

QRect VTAdvancedHeaderDraw(QPainter &canvas, const TVTHeaderPaintInfo &info)
{
    return VTAdvancedHeaderDrawEx(canvas, info, clBtnShadow);
}

QRect VTAdvancedHeaderDrawEx(QPainter &canvas, const TVTHeaderPaintInfo &info, TColor frameColor)
{
    QRect r = info.Rect;
    // The height serves as the number of gradient steps, which gives one band per pixel row when
    // the cell is as high as the header. Zero means not given and falls back to the rectangle.
    const int height = info.HeaderHeight > 0 ? info.HeaderHeight : r.height();
    if (!info.IsColumn) {
        // GradientFill takes the end colour before the start colour, hence HeaderColor (bottom)
        // ahead of TreeColor (top).
        GradientFill(canvas, r, height, 0, info.HeaderColor, info.TreeColor);
        return r;
    }
    // QRect::right() is the last pixel inside the rectangle. For a cell from x 0 with width 100
    // the separator is at 99, and narrowing the rectangle afterwards keeps frame and gradient on 0
    // to 98.
    canvas.fillRect(QRect(r.right(), r.top(), 1, r.height()), ColorToQColor(frameColor));
    r.setWidth(r.width() - 1);
    if (info.Pressed) {
        canvas.fillRect(QRect(r.left(), r.top(), r.width(), 1), ColorToQColor(frameColor));
        canvas.fillRect(QRect(r.left(), r.top(), 1, r.height()), ColorToQColor(frameColor));
        canvas.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), ColorToQColor(clBtnHighlight));
        canvas.fillRect(QRect(r.right(), r.top(), 1, r.height()), ColorToQColor(clBtnHighlight));
        // The frame takes one pixel on each side, so the gradient gets two steps fewer and the
        // caption area shrinks with it.
        const QRect inner = r.adjusted(1, 1, -1, -1);
        GradientFill(canvas, inner, height - 2, 0, info.HeaderColor, info.TreeColor);
        return inner;
    }
    GradientFill(canvas, r, height, 0, info.HeaderColor, info.TreeColor);
    return r;
}

// ---------------------------------------------------------------- header view

TVTAdvancedHeaderView::TVTAdvancedHeaderView(QWidget *parent) : QHeaderView(Qt::Horizontal, parent)
{
}

void TVTAdvancedHeaderView::mousePressEvent(QMouseEvent *event)
{
    // Stored before the base class runs, so a slot called during its handling already sees the
    // keys of this press. The right button returns early and neither reaches the base class nor
    // sets FMouseDown.
    FLastModifiers = event->modifiers();
    if (event->button() == Qt::RightButton) {
        emit sectionRightClicked(logicalIndexAt(event->position().toPoint()), event->globalPosition().toPoint(),
                                 event->modifiers());
        event->accept();
        return;
    }
    FMouseDown = true;
    QHeaderView::mousePressEvent(event);
}

void TVTAdvancedHeaderView::mouseReleaseEvent(QMouseEvent *event)
{
    // The base class emits sectionClicked from here, so the flag is cleared afterwards and such
    // slots still see MouseDown() as true.
    QHeaderView::mouseReleaseEvent(event);
    FMouseDown = false;
}

void TVTAdvancedHeaderView::paintEvent(QPaintEvent *event)
{
    // The base class paints the columns first, through paintSection. With a length of 300 scrolled
    // by 50 in a viewport of 400, the rest to fill starts at 250 and is 150 wide.
    QHeaderView::paintEvent(event);
    // The area beyond the last column.
    const int end = std::max(0, length() - offset());
    if (end >= viewport()->width())
        return;
    QPainter p(viewport());
    TVTHeaderPaintInfo info;
    info.Rect = QRect(end, 0, viewport()->width() - end, viewport()->height());
    info.IsColumn = false;
    info.HeaderHeight = height();
    VTAdvancedHeaderDrawEx(p, info, FrameColor);
}

void TVTAdvancedHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    TVTHeaderPaintInfo info;
    info.Rect = rect;
    info.HeaderHeight = height();
    const QPoint mouse = mapFromGlobal(QCursor::pos());
    // The pressed look is worked out from the live mouse state at each paint, so it goes away on a
    // repaint once the pointer has left the cell.
    info.Pressed = sectionsClickable() && (QGuiApplication::mouseButtons() & Qt::LeftButton) &&
                   rect.contains(mouse) && logicalIndexAt(mouse) == logicalIndex;
    const QRect textRect = VTAdvancedHeaderDrawEx(*painter, info, FrameColor).adjusted(4, 0, -4, 0);

    QFont font = painter->font();
    // An unset IsBoldSection counts as not bold.
    font.setBold(IsBoldSection && IsBoldSection(logicalIndex));
    painter->setFont(font);
    painter->setPen(ColorToQColor(clBtnText));
    const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                 : QString();
    int align = Qt::AlignLeft | Qt::AlignVCenter;
    if (model()) {
        const QVariant a = model()->headerData(logicalIndex, orientation(), Qt::TextAlignmentRole);
        // A valid alignment from the model replaces the default entirely, the vertical part
        // included.
        if (a.isValid())
            align = a.toInt();
    }
    QRect captionRect = textRect;
    // With textRect.right() at 95 the triangle spans 87 to 95 and the caption ends at 84. It
    // points up for ascending order.
    if (isSortIndicatorShown() && sortIndicatorSection() == logicalIndex) {
        // A small triangle at the right edge.
        const int s = 4, cx = textRect.right() - s, cy = textRect.center().y();
        QPolygon tri;
        if (sortIndicatorOrder() == Qt::AscendingOrder)
            tri << QPoint(cx - s, cy + s / 2) << QPoint(cx + s, cy + s / 2) << QPoint(cx, cy - s / 2);
        else
            tri << QPoint(cx - s, cy - s / 2) << QPoint(cx + s, cy - s / 2) << QPoint(cx, cy + s / 2);
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->setBrush(ColorToQColor(clBtnShadow));
        painter->setPen(Qt::NoPen);
        painter->drawPolygon(tri);
        painter->setPen(ColorToQColor(clBtnText));
        captionRect.setRight(cx - s - 3);
    }
    // Measured with the font just set, since bold text is wider, and against the width already
    // reduced for the triangle.
    const QString shown = QFontMetrics(font).elidedText(text, Qt::ElideRight, captionRect.width());
    painter->drawText(captionRect, align, shown);
    painter->restore();
}
