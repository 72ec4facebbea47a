#pragma once
// A paint box: its OnPaint handler draws on its canvas whenever the control
// is painted. The canvas is an image of the control's size that keeps what
// was drawn (also outside OnPaint) until the control is resized.
#include "platform/forms/Canvas.h"
#include "platform/forms/Controls.h"

class QPainter;

namespace forms {

class TPaintBox : public TControl
{
    FORMS_CLASS_INFO(TPaintBox)

public:
    explicit TPaintBox(TComponent *owner);
    ~TPaintBox() override;
    TCanvas &Canvas();
    // Runs OnPaint on the canvas and shows it (the widget's paint event).
    void PaintTo(QPainter &painter, const QSize &size);

protected:
    QWidget *CreateWidget() override;

private:
    void FitBuffer(const QSize &size);
    QImage FBuffer;
    TCanvas FCanvas;
    bool FPainting = false;
};

} // namespace forms
