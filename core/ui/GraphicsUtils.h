#pragma once
// Painting helpers of the suite's trees: banded gradients, centred text
// and the header background drawn by the trees themselves.
#include "util/Colors.h"

#include <QHeaderView>
#include <QRect>
#include <QString>

#include <functional>

class QPainter;

// Fills rect with steps solid bands from startColor to endColor; direction
// 0 stacks them top to bottom, 1 left to right. The first band is already
// one step away from startColor, the last has endColor. False when steps
// is 0 or less.
bool GradientFill(QPainter &canvas, const QRect &rect, int steps, int direction, TColor endColor, TColor startColor);

// Text centred in rect with a transparent background, "&" shown as is.
// Without wordWrap on one line, cut with an ellipsis at the end; with it
// the wrapped block is centred both ways.
void DrawTextCentered(QPainter &canvas, const QString &text, const QRect &rect, bool wordWrap);

// One part of a header to paint: a column cell, or the area beyond the
// columns (isColumn false).
struct TVTHeaderPaintInfo
{
    QRect Rect;
    bool IsColumn = true;
    bool Pressed = false;
    int HeaderHeight = 0;
    TColor TreeColor = clWindow;    // gradient top
    TColor HeaderColor = clBtnFace; // gradient bottom
};
// The header background: a separator on a cell's right edge, a sunken
// frame on a pressed cell, a vertical gradient from the tree's colour to
// the header's. Returns the rectangle left for the caption.
QRect VTAdvancedHeaderDraw(QPainter &canvas, const TVTHeaderPaintInfo &info);
// The same with frameColor in place of the button-shadow colour.
QRect VTAdvancedHeaderDrawEx(QPainter &canvas, const TVTHeaderPaintInfo &info, TColor frameColor);

// A header view that paints its background with VTAdvancedHeaderDrawEx
// and its captions itself; IsBoldSection picks the captions drawn bold.
class TVTAdvancedHeaderView : public QHeaderView
{
    Q_OBJECT
public:
    explicit TVTAdvancedHeaderView(QWidget *parent = nullptr);

    std::function<bool(int section)> IsBoldSection;
    TColor FrameColor = clBtnShadow;
    // The modifier keys of the last mouse press on the header.
    Qt::KeyboardModifiers LastModifiers() const { return FLastModifiers; }
    // A mouse button is down on the header (the user drags or resizes).
    bool MouseDown() const { return FMouseDown; }

signals:
    // Right button pressed on a section (-1 beyond the columns).
    void sectionRightClicked(int logicalIndex, const QPoint &globalPos, Qt::KeyboardModifiers modifiers);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void paintEvent(QPaintEvent *event) override;

private:
    Qt::KeyboardModifiers FLastModifiers;
    bool FMouseDown = false;
};
