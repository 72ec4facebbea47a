#include "editing/ui/FilterStatusPanel.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// A funnel in the text colour.
QPixmap FilterPicture(const QColor &color)
{
    QPixmap pm(14, 14);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath funnel;
    funnel.moveTo(1.5, 2.5);
    funnel.lineTo(12.5, 2.5);
    funnel.lineTo(8.5, 7.5);
    funnel.lineTo(8.5, 12.5);
    funnel.lineTo(5.5, 11.0);
    funnel.lineTo(5.5, 7.5);
    funnel.closeSubpath();
    p.setPen(QPen(color, 1.2));
    p.setBrush(color.lighter(160));
    p.drawPath(funnel);
    return pm;
}

} // namespace

TFilterStatusPanel::TFilterStatusPanel(const QString &textName, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnFilterStatus"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(3);
    FPicture = new QLabel(this);
    FPicture->setPixmap(FilterPicture(palette().color(QPalette::WindowText)));
    FPicture->hide();
    FText = new QLabel(this);
    FText->setObjectName(textName);
    lay->addWidget(FPicture);
    lay->addWidget(FText, 1);
}

void TFilterStatusPanel::SetFiltered(bool filtered, const QString &text)
{
    FButton = filtered;
    FPicture->setVisible(filtered);
    FText->setText(filtered ? text : QString());
    setCursor(filtered ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(filtered ? Qt::TabFocus : Qt::NoFocus);
    setToolTip(filtered ? text : QString());
}

void TFilterStatusPanel::mouseReleaseEvent(QMouseEvent *event)
{
    if (FButton && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        event->accept();
        emit Clicked();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void TFilterStatusPanel::keyPressEvent(QKeyEvent *event)
{
    if (FButton && (event->key() == Qt::Key_Space || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
        event->accept();
        emit Clicked();
        return;
    }
    QWidget::keyPressEvent(event);
}
