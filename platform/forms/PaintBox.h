#pragma once
// Painting through OnPaint: a control's canvas is an image of the control's
// size that keeps what was drawn (also outside OnPaint) until a resize; on
// each paint of the control OnPaint draws on it and the image is shown.
#include "platform/forms/Canvas.h"
#include "platform/forms/Controls.h"

class QPainter;

namespace forms {

class TPaintSurface
{
public:
    // update: asks the widget for a paint (drawing outside OnPaint).
    explicit TPaintSurface(std::function<void()> update);
    TCanvas &Canvas(const QSize &size);
    // Runs paint (OnPaint) on the canvas, then shows the image.
    void PaintTo(QPainter &painter, const QSize &size, const std::function<void()> &paint);

private:
    void Fit(const QSize &size);
    QImage FImage;
    TCanvas FCanvas;
    bool FPainting = false;
};

// The widget of a control painted through a surface.
class TPaintedWidget : public QWidget
{
public:
    using TPaint = std::function<void(QPainter &, const QSize &)>;
    explicit TPaintedWidget(TPaint paint, QWidget *parent = nullptr) : QWidget(parent), FPaint(std::move(paint)) {}

protected:
    void paintEvent(QPaintEvent *) override;

private:
    TPaint FPaint;
};

class TPaintBox : public TControl
{
    FORMS_CLASS_INFO(TPaintBox)

public:
    explicit TPaintBox(TComponent *owner);
    ~TPaintBox() override;
    TCanvas &Canvas() { return FSurface.Canvas(QSize(Width(), Height())); }

protected:
    QWidget *CreateWidget() override;

private:
    TPaintSurface FSurface;
};

} // namespace forms
