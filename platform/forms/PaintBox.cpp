/*
 * Keeps a control's drawing in an off-screen image and copies it to the widget. A widget paint
 * runs through the callback from CreateWidget into PaintTo, which sizes the image, fires OnPaint
 * and shows the result. Drawing at other times goes to the same image and requests a repaint
 * through OnChange.
 */
#include "platform/forms/PaintBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace forms {

// ---- TPaintSurface

TPaintSurface::TPaintSurface(std::function<void()> update)
{
    FCanvas.SetTarget(&FImage);
    FCanvas.OnChange = [this, update = std::move(update)] {
        // During OnPaint the paint itself shows the drawing.
        if (!FPainting && update)
            update();
    };
}

void TPaintSurface::Fit(const QSize &size)
{
    if (FImage.size() == size)
        return;
    // The floor of 1 by 1 avoids a null QImage, which cannot be painted on: a 0 by 20 control gets
    // a 1 by 20 image.
    QImage next(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    next.fill(Qt::transparent);
    if (!FImage.isNull()) {
        // The old picture stays at the top left; growth adds transparent area, shrinking crops.
        QPainter p(&next);
        p.drawImage(0, 0, FImage);
    }
    FImage = next;
}

TCanvas &TPaintSurface::Canvas(const QSize &size)
{
    Fit(size);
    return FCanvas;
}

void TPaintSurface::PaintTo(QPainter &painter, const QSize &size, const std::function<void()> &paint)
{
    Fit(size);
    // Without this flag, drawing in OnPaint would request another paint, and each paint would
    // schedule the next.
    FPainting = true;
    paint();
    FPainting = false;
    painter.drawImage(0, 0, FImage);
}

void TPaintedWidget::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    FPaint(p, size());
}

// ---- TPaintBox

TPaintBox::TPaintBox(TComponent *owner)
    : TControl(owner), FSurface([this] {
          if (!Loading())
              Widget()->update();
      })
{
    FWidth = FHeight = 105;
}

TPaintBox::~TPaintBox()
{
    MarkDestroying();
}

QWidget *TPaintBox::CreateWidget()
{
    return new TPaintedWidget([this](QPainter &p, const QSize &size) {
        FSurface.PaintTo(p, size, [this] { FireEvent(QStringLiteral("OnPaint")); });
    });
}

void TPaintBox::RegisterClass()
{
    TClassInfo *ci = AddClass<TPaintBox>(QStringLiteral("TPaintBox"), QStringLiteral("TControl"));
    AddObjectProp<TPaintBox>(ci, QStringLiteral("Canvas"), [](TPaintBox *b) -> TPersistent * {
        return &b->Canvas();
    }).ObjectClass = QStringLiteral("TCanvas");
    ci->AcceptsAnyProperty = true;
    ci->Events << QStringLiteral("OnPaint");
}

} // namespace forms
