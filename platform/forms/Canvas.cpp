/*
 * Draws with a pen, brush and font into a QImage and loads, resizes and saves that image as a
 * bitmap. TBitmap owns both the image and the canvas and ties them together in its constructor, so
 * drawing on the canvas changes the bitmap's image and reports back through OnChange. Nearly all
 * drawing passes through TCanvas::Paint, which sets up a painter, runs the given step and then
 * notifies; SetPixel writes to the image directly. The RegisterClass methods publish the
 * properties by name in the class registry.
 */
#include "platform/forms/Canvas.h"

#include "platform/forms/Streams.h"
#include "util/FileUtilsEx.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>
#include <QPolygon>

namespace forms {

// ---- TPen

const QStringList &TPen::StyleNames()
{
    // The position in this list is the value of Style: 5 is psClear, which ToQPen tests by number,
    // and the table there has the same order.
    static const QStringList names = {QStringLiteral("psSolid"), QStringLiteral("psDash"), QStringLiteral("psDot"),
                                      QStringLiteral("psDashDot"), QStringLiteral("psDashDotDot"),
                                      QStringLiteral("psClear"), QStringLiteral("psInsideFrame")};
    return names;
}

QPen TPen::ToQPen() const
{
    // FStyle is the index, so it must stay within 0 to 6. The last entry draws psInsideFrame as a
    // plain solid line.
    static const Qt::PenStyle styles[] = {Qt::SolidLine, Qt::DashLine, Qt::DotLine, Qt::DashDotLine,
                                          Qt::DashDotDotLine, Qt::NoPen, Qt::SolidLine};
    const QColor c = ToQColor(FColor);
    if (!c.isValid() || FStyle == 5)
        return QPen(Qt::NoPen);
    // Width 0 would be a cosmetic pen in Qt, so at least 1 is used. Flat caps stop a wide line at
    // its end points, and miter joins keep corners sharp.
    QPen p(c, std::max(FWidth, 1), styles[FStyle]);
    p.setCapStyle(Qt::FlatCap);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
}

// Writes go through the setters, so a property set by name acts like a direct call. Style travels
// as its index, with the names beside it.
void TPen::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TPen"), QString());
    AddProp<TPen>(ci, QStringLiteral("Color"), TPropType::Color, [](TPen *p) { return QVariant(quint32(p->Color())); },
                  [](TPen *p, const QVariant &v) { p->SetColor(v.toUInt()); });
    AddProp<TPen>(ci, QStringLiteral("Width"), TPropType::Integer, [](TPen *p) { return QVariant(p->Width()); },
                  [](TPen *p, const QVariant &v) { p->SetWidth(v.toInt()); });
    AddProp<TPen>(ci, QStringLiteral("Style"), TPropType::Enum, [](TPen *p) { return QVariant(p->Style()); },
                  [](TPen *p, const QVariant &v) { p->SetStyle(v.toInt()); }, StyleNames());
}

// ---- TBrush

const QStringList &TBrush::StyleNames()
{
    // Same order as the table in ToQBrush. Index 1, bsClear, is also tested by number in TextOut
    // and TextRect.
    static const QStringList names = {QStringLiteral("bsSolid"), QStringLiteral("bsClear"),
                                      QStringLiteral("bsHorizontal"), QStringLiteral("bsVertical"),
                                      QStringLiteral("bsFDiagonal"), QStringLiteral("bsBDiagonal"),
                                      QStringLiteral("bsCross"), QStringLiteral("bsDiagCross")};
    return names;
}

QBrush TBrush::ToQBrush() const
{
    static const Qt::BrushStyle styles[] = {Qt::SolidPattern, Qt::NoBrush, Qt::HorPattern, Qt::VerPattern,
                                            Qt::FDiagPattern, Qt::BDiagPattern, Qt::CrossPattern,
                                            Qt::DiagCrossPattern};
    const QColor c = ToQColor(FColor);
    // A clear style or a colour without a valid QColor fills nothing.
    if (!c.isValid() || FStyle == 1)
        return QBrush(Qt::NoBrush);
    return QBrush(c, styles[FStyle]);
}

void TBrush::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TBrush"), QString());
    AddProp<TBrush>(ci, QStringLiteral("Color"), TPropType::Color,
                    [](TBrush *b) { return QVariant(quint32(b->Color())); },
                    [](TBrush *b, const QVariant &v) { b->SetColor(v.toUInt()); });
    AddProp<TBrush>(ci, QStringLiteral("Style"), TPropType::Enum, [](TBrush *b) { return QVariant(b->Style()); },
                    [](TBrush *b, const QVariant &v) { b->SetStyle(v.toInt()); }, StyleNames());
}

// ---- TCanvas

template <class F>
void TCanvas::Paint(F draw)
{
    // Without an image nothing is drawn and OnChange is not called.
    if (!FTarget || FTarget->isNull())
        return;
    {
        // The inner block ends the painter before OnChange runs, so a handler can read or replace
        // the image while no painter is active on it.
        QPainter p(FTarget);
        p.setPen(FPen.ToQPen());
        p.setBrush(FBrush.ToQBrush());
        p.setFont(PaintFont());
        draw(p);
    }
    if (OnChange)
        OnChange();
}

// Adding 36, half of 72, rounds the division: size 10 gives (960 + 36) / 72 = 13 pixels. Sizes
// above 400 count as 400, and the result is at least 1.
QFont TCanvas::PaintFont() const
{
    QFont f = FFont.ToQFont(QFont());
    // Font sizes are points at 96 pixels per inch, whatever the image says.
    f.setPixelSize(std::max(1, (std::min(FFont.Size(), 400) * 96 + 36) / 72));
    return f;
}

void TCanvas::LineTo(int x, int y)
{
    const QPoint from = FPenPos;
    Paint([&](QPainter &p) { p.drawLine(from, QPoint(x, y)); });
    // The pen position moves even when there was no image to draw on.
    FPenPos = QPoint(x, y);
}

// A 10 by 10 rectangle at (0, 0) is passed on as 9 by 9, because Qt's outline takes one more pixel
// to the right and below; the last column drawn is then 9.
void TCanvas::Rectangle(const QRect &r)
{
    // The outline lies inside the corners, as a one-pixel pen draws it.
    Paint([&](QPainter &p) { p.drawRect(r.adjusted(0, 0, -1, -1)); });
}

void TCanvas::Ellipse(const QRect &r)
{
    Paint([&](QPainter &p) {
        p.setRenderHint(QPainter::Antialiasing, false);
        p.drawEllipse(r.adjusted(0, 0, -1, -1));
    });
}

// rx and ry are the full width and height of the corner ellipse, while Qt takes radii: 5 becomes
// 2.5, which integer division would cut to 2.
void TCanvas::RoundRect(const QRect &r, int rx, int ry)
{
    Paint([&](QPainter &p) { p.drawRoundedRect(r.adjusted(0, 0, -1, -1), rx / 2.0, ry / 2.0); });
}

// Covers the whole of r without an outline, so no pixel is taken off here.
void TCanvas::FillRect(const QRect &r)
{
    Paint([&](QPainter &p) { p.fillRect(r, FBrush.ToQBrush()); });
}

// The border takes the brush's colour and ignores the pen and the brush style; the inside is left
// untouched.
void TCanvas::FrameRect(const QRect &r)
{
    Paint([&](QPainter &p) {
        p.setPen(QPen(ToQColor(FBrush.Color()), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRect(r.adjusted(0, 0, -1, -1));
    });
}

// Closes and fills the shape and, unlike Polyline, leaves the pen position alone.
void TCanvas::Polygon(const QList<QPoint> &points)
{
    Paint([&](QPainter &p) { p.drawPolygon(QPolygon(points)); });
}

void TCanvas::Polyline(const QList<QPoint> &points)
{
    Paint([&](QPainter &p) { p.drawPolyline(QPolygon(points)); });
    if (!points.isEmpty())
        FPenPos = points.back();
}

// (x, y) is the top left corner of the text, but Qt draws from the baseline, hence the added
// ascent. The pen ends at the right edge of the text, at the same y.
void TCanvas::TextOut(int x, int y, const QString &text)
{
    Paint([&](QPainter &p) {
        const QFontMetrics fm(p.font());
        const QRect r(x, y, fm.horizontalAdvance(text), fm.height());
        if (FBrush.Style() != 1)
            p.fillRect(r, FBrush.ToQBrush());
        // Qt draws text in the pen's colour, so the font's colour replaces the canvas pen for this
        // step.
        p.setPen(ToQColor(FFont.Color()));
        p.drawText(QPoint(x, y + fm.ascent()), text);
    });
    FPenPos = QPoint(x + TextWidth(text), y);
}

// Fills all of r rather than just the text's box, cuts the text off at its edges and does not move
// the pen position.
void TCanvas::TextRect(const QRect &r, int x, int y, const QString &text)
{
    Paint([&](QPainter &p) {
        const QFontMetrics fm(p.font());
        if (FBrush.Style() != 1)
            p.fillRect(r, FBrush.ToQBrush());
        p.setClipRect(r);
        p.setPen(ToQColor(FFont.Color()));
        p.drawText(QPoint(x, y + fm.ascent()), text);
    });
}

// Measures with the font Paint uses, so the width matches the drawn text; no image is needed.
int TCanvas::TextWidth(const QString &text) const
{
    return QFontMetrics(PaintFont()).horizontalAdvance(text);
}

int TCanvas::TextHeight(const QString &text) const
{
    (void)text;
    // The height of one line of the font, whatever the text holds.
    return QFontMetrics(PaintFont()).height();
}

TColor TCanvas::Pixel(int x, int y) const
{
    if (!FTarget || !FTarget->valid(x, y))
        return clNone;
    const QRgb c = FTarget->pixel(x, y);
    // Red sits in the lowest byte and blue in the third: pure red gives 255, pure blue 0xFF0000.
    // Alpha is dropped.
    return TColor(qRed(c) | (qGreen(c) << 8) | (qBlue(c) << 16));
}

void TCanvas::SetPixel(int x, int y, TColor color)
{
    const QColor c = ToQColor(color);
    if (!FTarget || !FTarget->valid(x, y) || !c.isValid())
        return;
    // rgb() carries full alpha, so the pixel becomes opaque.
    FTarget->setPixel(x, y, c.rgb());
    if (OnChange)
        OnChange();
}

void TCanvas::Draw(int x, int y, const QImage &image)
{
    Paint([&](QPainter &p) { p.drawImage(QPoint(x, y), image); });
}

// Scales the image to fill r exactly, without keeping its proportions.
void TCanvas::StretchDraw(const QRect &r, const QImage &image)
{
    Paint([&](QPainter &p) { p.drawImage(r, image); });
}

// The getters return the canvas's own pen, brush and font, so changes made through these
// properties affect later drawing.
void TCanvas::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TCanvas"), QString());
    AddObjectProp<TCanvas>(ci, QStringLiteral("Pen"), [](TCanvas *c) { return &c->Pen(); }).ObjectClass =
        QStringLiteral("TPen");
    AddObjectProp<TCanvas>(ci, QStringLiteral("Brush"), [](TCanvas *c) { return &c->Brush(); }).ObjectClass =
        QStringLiteral("TBrush");
    AddObjectProp<TCanvas>(ci, QStringLiteral("Font"), [](TCanvas *c) { return &c->Font(); }).ObjectClass =
        QStringLiteral("TFont");
}

// ---- TBitmap

const char *ImageFormatOf(const QString &fileName)
{
    // Case does not matter, so "A.JPEG" gives "JPG". An unknown or absent extension means BMP.
    const QString ext = QFileInfo(fileName).suffix().toLower();
    if (ext == QLatin1String("png"))
        return "PNG";
    if (ext == QLatin1String("jpg") || ext == QLatin1String("jpeg"))
        return "JPG";
    if (ext == QLatin1String("ico"))
        return "ICO";
    return "BMP";
}

TBitmap::TBitmap()
{
    // The canvas keeps the address of FImage, so SetSize and SetImage can assign a new picture
    // without setting the target again. The bitmap itself must stay at its address for the same
    // reason.
    FCanvas.SetTarget(&FImage);
    FCanvas.OnChange = [this] { Changed(); };
}

void TBitmap::Changed()
{
    if (OnChange)
        OnChange();
}

// Keeps the old picture at the top left: growing adds white, shrinking cuts off the right and
// bottom. Sides are limited to 0 to 16384, and an unchanged size returns without a notification.
// SetSize(100, 0) stores both numbers but leaves no image.
void TBitmap::SetSize(int width, int height)
{
    width = std::clamp(width, 0, 16384);
    height = std::clamp(height, 0, 16384);
    if (width == FWidth && height == FHeight)
        return;
    FWidth = width;
    FHeight = height;
    if (width == 0 || height == 0) {
        FImage = QImage();
    } else {
        QImage next(width, height, QImage::Format_ARGB32);
        next.fill(Qt::white);
        if (!FImage.isNull()) {
            QPainter p(&next);
            p.drawImage(0, 0, FImage);
        }
        FImage = next;
    }
    Changed();
}

void TBitmap::SetImage(const QImage &image)
{
    // A fixed 32-bit format lets drawing and SetPixel use full colours; in a palette image
    // setPixel would expect an index.
    FImage = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
    FWidth = FImage.width();
    FHeight = FImage.height();
    Changed();
}

bool TBitmap::LoadFromFile(const QString &fileName, QString *error)
{
    QByteArray bytes;
    QString why;
    if (!LoadBytesFromFile(bytes, fileName, &why)) {
        if (error)
            *error = why;
        return false;
    }
    if (!LoadFromData(bytes)) {
        if (error)
            *error = QStringLiteral("Cannot read image \"%1\": no image of a known format").arg(fileName);
        return false;
    }
    return true;
}

bool TBitmap::LoadFromData(const QByteArray &data)
{
    // Decoding into a local image keeps the present picture when the data cannot be read.
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data))
        return false;
    SetImage(image);
    return true;
}

// An empty array means there was no image or it could not be encoded; SaveToFile relies on that.
QByteArray TBitmap::SaveToData(const char *format) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!FImage.isNull())
        FImage.save(&buffer, format);
    return bytes;
}

bool TBitmap::SaveToFile(const QString &fileName, QString *error) const
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = QStringLiteral("Cannot create file \"%1\": %2").arg(fileName, why);
        return false;
    };
    if (FImage.isNull())
        return fail(QStringLiteral("the bitmap is empty"));
    // The image is encoded in memory before the file is touched, so a failed encoding does not
    // disturb an existing file.
    const QByteArray data = SaveToData(ImageFormatOf(fileName));
    if (data.isEmpty())
        return fail(QStringLiteral("the image cannot be encoded"));
    QString why;
    if (!SaveBytes(fileName, data, why))
        return fail(why);
    return true;
}

// TGraphic is added first because TBitmap names it as its parent class. Empty gets a getter alone,
// as it follows from the image.
void TBitmap::RegisterClass()
{
    TClassRegistry::Instance().Add(QStringLiteral("TGraphic"), QString());
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TBitmap"), QStringLiteral("TGraphic"));
    AddProp<TBitmap>(ci, QStringLiteral("Width"), TPropType::Integer, [](TBitmap *b) { return QVariant(b->Width()); },
                     [](TBitmap *b, const QVariant &v) { b->SetWidth(v.toInt()); });
    AddProp<TBitmap>(ci, QStringLiteral("Height"), TPropType::Integer,
                     [](TBitmap *b) { return QVariant(b->Height()); },
                     [](TBitmap *b, const QVariant &v) { b->SetHeight(v.toInt()); });
    AddProp<TBitmap>(ci, QStringLiteral("Empty"), TPropType::Boolean, [](TBitmap *b) { return QVariant(b->Empty()); });
    AddObjectProp<TBitmap>(ci, QStringLiteral("Canvas"), [](TBitmap *b) { return &b->Canvas(); }).ObjectClass =
        QStringLiteral("TCanvas");
    AddStoredProp(ci, QStringLiteral("Transparent"), TPropType::Boolean, false);
}

} // namespace forms
