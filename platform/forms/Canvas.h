#pragma once
// Drawing for scripts: pens, brushes, a canvas over a QImage and the
// bitmap that owns one.
#include "platform/forms/Graphics.h"

#include <QBrush>
#include <QImage>
#include <QPen>
#include <QPoint>
#include <QRect>

#include <algorithm>

namespace forms {

class TPen : public TPersistent
{
    FORMS_CLASS_INFO(TPen)

public:
    static const QStringList &StyleNames(); // psSolid ... psInsideFrame
    TColor Color() const { return FColor; }
    void SetColor(TColor c) { FColor = c; }
    int Width() const { return FWidth; }
    void SetWidth(int w) { FWidth = std::clamp(w, 0, 1000); }
    int Style() const { return FStyle; }
    void SetStyle(int s) { FStyle = std::clamp(s, 0, int(StyleNames().size()) - 1); }
    // Qt's pen; Style psClear gives no pen.
    QPen ToQPen() const;

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    int FStyle = 0;
};

class TBrush : public TPersistent
{
    FORMS_CLASS_INFO(TBrush)

public:
    static const QStringList &StyleNames(); // bsSolid ... bsDiagCross
    TColor Color() const { return FColor; }
    void SetColor(TColor c) { FColor = c; }
    int Style() const { return FStyle; }
    void SetStyle(int s) { FStyle = std::clamp(s, 0, int(StyleNames().size()) - 1); }
    // Qt's brush; Style bsClear gives no brush.
    QBrush ToQBrush() const;

private:
    TColor FColor = clWhite;
    int FStyle = 0;
};

// A canvas draws on an image with its pen, brush and font. Each operation
// paints and ends at once, then reports the change (the bitmap, picture or
// image that shows the image repaints).
class TCanvas : public TPersistent
{
    FORMS_CLASS_INFO(TCanvas)

public:
    explicit TCanvas(QImage *target = nullptr) : FTarget(target) {}
    void SetTarget(QImage *target) { FTarget = target; }
    QImage *Target() const { return FTarget; }
    TPen &Pen() { return FPen; }
    TBrush &Brush() { return FBrush; }
    TFont &Font() { return FFont; }
    QPoint PenPos() const { return FPenPos; }

    void MoveTo(int x, int y) { FPenPos = QPoint(x, y); }
    void LineTo(int x, int y);
    // Rectangles and ellipses take the corners (x2, y2 outside the figure).
    void Rectangle(const QRect &r);
    void Ellipse(const QRect &r);
    void RoundRect(const QRect &r, int rx, int ry);
    void FillRect(const QRect &r);
    void FrameRect(const QRect &r);
    void Polygon(const QList<QPoint> &points);
    void Polyline(const QList<QPoint> &points);
    void TextOut(int x, int y, const QString &text);
    void TextRect(const QRect &r, int x, int y, const QString &text);
    int TextWidth(const QString &text) const;
    int TextHeight(const QString &text) const;
    TColor Pixel(int x, int y) const; // clNone outside the image
    void SetPixel(int x, int y, TColor color);
    void Draw(int x, int y, const QImage &image);
    void StretchDraw(const QRect &r, const QImage &image);

    std::function<void()> OnChange;

    // The rectangle from Pascal corners (Right and Bottom excluded).
    static QRect FromCorners(int left, int top, int right, int bottom)
    {
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }

private:
    template <class F>
    void Paint(F draw);
    QFont PaintFont() const;
    QImage *FTarget = nullptr;
    TPen FPen;
    TBrush FBrush;
    TFont FFont;
    QPoint FPenPos;
};

// An image in memory with a canvas. Files and streams in BMP, PNG, JPEG
// and ICO; saving picks the format by extension (BMP otherwise).
class TBitmap : public TPersistent
{
    FORMS_CLASS_INFO(TBitmap)

public:
    TBitmap();
    // The size asked for: an image exists while neither is 0.
    int Width() const { return FWidth; }
    int Height() const { return FHeight; }
    void SetSize(int width, int height);
    void SetWidth(int w) { SetSize(w, FHeight); }
    void SetHeight(int h) { SetSize(FWidth, h); }
    bool Empty() const { return FImage.isNull(); }
    TCanvas &Canvas() { return FCanvas; }
    const QImage &Image() const { return FImage; }
    void SetImage(const QImage &image);

    // Only a regular file is read (links followed).
    bool LoadFromFile(const QString &fileName, QString *error = nullptr);
    bool LoadFromData(const QByteArray &data);
    // Written through a temporary file renamed into place; every write checked.
    bool SaveToFile(const QString &fileName, QString *error = nullptr) const;
    QByteArray SaveToData(const char *format = "BMP") const;

    std::function<void()> OnChange;

private:
    void Changed();
    QImage FImage;
    int FWidth = 0;
    int FHeight = 0;
    TCanvas FCanvas;
};

// The image format Qt writes for a file name ("PNG", "JPG", "ICO", "BMP").
const char *ImageFormatOf(const QString &fileName);

} // namespace forms
