#include "platform/forms/PaintBox.h"

#include <QPaintEvent>
#include <QPainter>
#include <QWidget>

namespace forms {

namespace {

class TPaintBoxWidget : public QWidget
{
public:
    explicit TPaintBoxWidget(TPaintBox *box) : FBox(box) {}

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        FBox->PaintTo(p, size());
    }

private:
    TPaintBox *FBox;
};

} // namespace

TPaintBox::TPaintBox(TComponent *owner) : TControl(owner)
{
    FWidth = FHeight = 105;
    FCanvas.SetTarget(&FBuffer);
    FCanvas.OnChange = [this] {
        // Drawing outside OnPaint shows at once; during it, the paint event shows it.
        if (!FPainting && !Loading())
            Widget()->update();
    };
}

TPaintBox::~TPaintBox()
{
    MarkDestroying();
    FCanvas.OnChange = nullptr;
}

QWidget *TPaintBox::CreateWidget()
{
    return new TPaintBoxWidget(this);
}

void TPaintBox::FitBuffer(const QSize &size)
{
    if (FBuffer.size() == size)
        return;
    QImage next(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    next.fill(Qt::transparent);
    if (!FBuffer.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, FBuffer);
    }
    FBuffer = next;
}

TCanvas &TPaintBox::Canvas()
{
    FitBuffer(QSize(Width(), Height()));
    return FCanvas;
}

void TPaintBox::PaintTo(QPainter &painter, const QSize &size)
{
    FitBuffer(size);
    FPainting = true;
    FireEvent(QStringLiteral("OnPaint"));
    FPainting = false;
    painter.drawImage(0, 0, FBuffer);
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
