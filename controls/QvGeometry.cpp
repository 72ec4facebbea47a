/*
 * Works out rectangles and sets pixels directly in 32-bit images. Colours pass through ColorToRGB
 * before their channels are taken, and drawing on an image is clipped to its bounds, so
 * coordinates outside it are allowed. TPixelPen draws through SetPixelEx and gets the same
 * clipping.
 */
#include "controls/QvGeometry.h"

#include <QImage>
#include <QPainter>

#include <algorithm>

TRect TRect::Normalized() const
{
    return TRect(std::min(Left, Right), std::min(Top, Bottom), std::max(Left, Right), std::max(Top, Bottom));
}

TRect TRect::Intersected(const TRect &o) const
{
    const TRect r(std::max(Left, o.Left), std::max(Top, o.Top), std::min(Right, o.Right),
                  std::min(Bottom, o.Bottom));
    // Without overlap the edges cross: (0, 0, 10, 10) and (20, 5, 30, 15) give (20, 5, 10, 10),
    // which becomes all zeros.
    return r.IsEmpty() ? TRect() : r;
}

QColor ToQColor(TColor color)
{
    const TColor c = ColorToRGB(color);
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

void FillRectEx(QImage &image, const TRect &rect, TColor color)
{
    const TRect r = rect.Intersected(TRect(0, 0, image.width(), image.height()));
    if (r.IsEmpty())
        return;
    const TColor c = ColorToRGB(color);
    const QRgb value = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
    for (int y = r.Top; y < r.Bottom; ++y) {
        // The cast holds only for formats with four bytes per pixel.
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        std::fill(line + r.Left, line + r.Right, value);
    }
}

void FillRectEx(QPainter &painter, const TRect &rect, TColor color)
{
    if (!rect.IsEmpty())
        painter.fillRect(rect.ToQRect(), ToQColor(color));
}

void SetPixelEx(QImage &image, int x, int y, TColor color)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return;
    const TColor c = ColorToRGB(color);
    reinterpret_cast<QRgb *>(image.scanLine(y))[x] = qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

TColor GetPixelEx(const QImage &image, int x, int y)
{
    if (x < 0 || y < 0 || x >= image.width() || y >= image.height())
        return 0;
    const QRgb p = image.pixel(x, y);
    return RGB(qRed(p), qGreen(p), qBlue(p));
}

void TPixelPen::LineTo(int x, int y)
{
    const TColor c = Color;
    WalkLine(FPos, QPoint(x, y), [&](int px, int py) { SetPixelEx(FImage, px, py, c); });
    // MoveTo(0, 0) and LineTo(3, 0) set columns 0 to 2 and leave the pen at 3, where the next line
    // sets the corner.
    FPos = QPoint(x, y);
}
