/*
 * Switches between a blank strip and a button-like label. SetFiltered sets FButton together with
 * the visible state, and the mouse and key handlers test that flag before they emit Clicked;
 * events they do not use go on to QWidget.
 */
#include "editing/ui/FilterStatusPanel.h"

#include "core/GlobalDefs.h"
#include "editing/ui/KindPictures.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

TFilterStatusPanel::TFilterStatusPanel(const QString &textName, QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pnFilterStatus"));
    auto *lay = new QHBoxLayout(this);
    lay->setContentsMargins(2, 0, 2, 0);
    lay->setSpacing(3);
    FPicture = new QLabel(this);
    // The navigator's user-filter funnel.
    FPicture->setPixmap(NavigatorPicture(nikUser).pixmap(16, 16));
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
    // The key handler needs focus to receive Enter or Space, so Tab can reach the panel while it
    // acts as a button and skips it otherwise.
    setFocusPolicy(filtered ? Qt::TabFocus : Qt::NoFocus);
    setToolTip(filtered ? text : QString());
}

void TFilterStatusPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release outside the panel cancels the click: let go at y = -3, the point is outside rect()
    // and nothing is emitted.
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
