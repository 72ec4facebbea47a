#pragma once
// Rectangles and pixel drawing with the conventions the owner-drawn
// controls are laid out in: a rectangle is (Left, Top, Right, Bottom);
// fills and point tests leave out the right column and the bottom row,
// polygon outlines include every corner, a line leaves out its end point.
// Nothing is antialiased.
#include "util/Colors.h"

#include <QColor>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <cstdlib>

class QImage;
class QPainter;

struct TRect
{
    int Left = 0, Top = 0, Right = 0, Bottom = 0;

    constexpr TRect() = default;
    constexpr TRect(int l, int t, int r, int b) : Left(l), Top(t), Right(r), Bottom(b) {}
    constexpr int Width() const { return Right - Left; }
    constexpr int Height() const { return Bottom - Top; }
    // Nothing to fill: no column or no row.
    constexpr bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
    constexpr bool operator==(const TRect &o) const
    {
        return Left == o.Left && Top == o.Top && Right == o.Right && Bottom == o.Bottom;
    }
    constexpr bool operator!=(const TRect &o) const { return !(*this == o); }
    // Point test: right column and bottom row excluded.
    constexpr bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    constexpr TRect Inflated(int dx, int dy) const { return TRect(Left - dx, Top - dy, Right + dx, Bottom + dy); }
    constexpr TRect Offset(int dx, int dy) const { return TRect(Left + dx, Top + dy, Right + dx, Bottom + dy); }
    // Smaller coordinate first.
    TRect Normalized() const;
    // The common part; an empty rectangle (0, 0, 0, 0) when none.
    TRect Intersected(const TRect &o) const;
    bool Intersects(const TRect &o) const { return !Intersected(o).IsEmpty(); }
    // The pixels a fill covers, as a QRect.
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
};

QColor ToQColor(TColor color);

// Fills (Left..Right-1) x (Top..Bottom-1).
void FillRectEx(QImage &image, const TRect &rect, TColor color);
void FillRectEx(QPainter &painter, const TRect &rect, TColor color);
// One pixel, clipped to the image.
void SetPixelEx(QImage &image, int x, int y, TColor color);
TColor GetPixelEx(const QImage &image, int x, int y);

// A pen that walks lines the way the controls draw their frames: the end
// point of each line is left out, the next line starts there.
class TPixelPen
{
public:
    explicit TPixelPen(QImage &image) : FImage(image) {}
    void MoveTo(int x, int y) { FPos = QPoint(x, y); }
    void LineTo(int x, int y);
    QPoint Pos() const { return FPos; }
    TColor Color = 0;
    // Calls back for each pixel instead of setting it (shadow lines).
    template <class F> static void WalkLine(QPoint from, QPoint to, F &&pixel);

private:
    QImage &FImage;
    QPoint FPos;
};

template <class F> void TPixelPen::WalkLine(QPoint from, QPoint to, F &&pixel)
{
    // Bresenham from 'from' towards 'to', 'to' itself left out.
    int x = from.x(), y = from.y();
    const int dx = std::abs(to.x() - x), dy = -std::abs(to.y() - y);
    const int sx = x < to.x() ? 1 : -1, sy = y < to.y() ? 1 : -1;
    int err = dx + dy;
    while (x != to.x() || y != to.y()) {
        pixel(x, y);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}
