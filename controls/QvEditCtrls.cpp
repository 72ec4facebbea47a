/*
 * Gives QLineEdit a frame of its own and a trailing button. The border colour decides between the
 * native frame and three painted rings; ApplyFrame makes room for them, and paintEvent paints them
 * over what the base class drew. FHot, kept by the mouse and focus handlers, and the focus itself
 * choose the ring colour in CurrentFrameColor. A key goes through event first, when Qt asks about
 * shortcuts, and then through keyPressEvent, which reports it and keeps Enter and Esc from the
 * base class.
 */
#include "controls/QvEditCtrls.h"

#include "controls/QvGeometry.h"

#include <QAction>
#include <QIcon>
#include <QKeyEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Asked by both event and keyPressEvent, so the keys held back from shortcuts are the same ones
// that are not passed on. Key_Enter is the one on the keypad.
bool IsEnterOrEsc(int key)
{
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape;
}

// The two pictures of the button, drawn here in the text colour.
QIcon ButtonPicture(bool clear, const QColor &color)
{
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(color, 1.6));
    if (clear) {
        p.drawLine(QPointF(4.5, 4.5), QPointF(11.5, 11.5));
        p.drawLine(QPointF(11.5, 4.5), QPointF(4.5, 11.5));
    } else {
        p.drawEllipse(QRectF(2.5, 2.5, 8, 8));
        p.drawLine(QPointF(9.5, 9.5), QPointF(13.5, 13.5));
    }
    return QIcon(pm);
}

} // namespace

TQvButtonedEdit::TQvButtonedEdit(QWidget *parent) : QLineEdit(parent)
{
    setPlaceholderText(QStringLiteral("Search"));
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    resize(121, 21);
    FRightButton = addAction(ButtonPicture(false, palette().color(QPalette::Text)), QLineEdit::TrailingPosition);
    connect(FRightButton, &QAction::triggered, this, &TQvButtonedEdit::RightButtonClicked);
    ApplyFrame();
}

TQvButtonedEdit *NewSearchBox(QWidget *parent, const QString &objectName)
{
    auto *edit = new TQvButtonedEdit(parent);
    edit->setObjectName(objectName);
    edit->SetBorderColor(clAppWorkSpace);
    edit->SetBorderColorHot(clBtnShadow);
    return edit;
}

void TQvButtonedEdit::SetBorderColor(TColor value)
{
    if (value == FBorderColor)
        return;
    FBorderColor = value;
    ApplyFrame();
    update();
}

// No ApplyFrame here: whether the own frame exists depends on FBorderColor alone.
void TQvButtonedEdit::SetBorderColorHot(TColor value)
{
    if (value == FBorderColorHot)
        return;
    FBorderColorHot = value;
    update();
}

void TQvButtonedEdit::ApplyFrame()
{
    // The own rings take the place of the native frame; clNone gives it back.
    const bool own = FBorderColor != clNone;
    setFrame(!own);
    setTextMargins(own ? QMargins(3, 2, 3, 2) : QMargins());
}

TColor TQvButtonedEdit::CurrentFrameColor() const
{
    if (FBorderColor == clNone)
        return clNone;
    // Focus counts only while the window is active; the pointer counts either way.
    const bool focused = hasFocus() && window() && window()->isActiveWindow();
    return focused || FHot ? FBorderColorHot : FBorderColor;
}

void TQvButtonedEdit::SetRightButtonVisible(bool visible)
{
    FRightButton->setVisible(visible);
}

void TQvButtonedEdit::SetClearPicture(bool clear)
{
    if (clear == FClearPicture)
        return;
    FClearPicture = clear;
    FRightButton->setIcon(ButtonPicture(clear, palette().color(QPalette::Text)));
}

bool TQvButtonedEdit::event(QEvent *e)
{
    // Enter and Esc are the edit's own: no shortcut takes them away.
    if (e->type() == QEvent::ShortcutOverride) {
        auto *k = static_cast<QKeyEvent *>(e);
        if (IsEnterOrEsc(k->key())) {
            // Accepting the override makes Qt send the key on as an ordinary key press, which
            // keyPressEvent then gets.
            e->accept();
            return true;
        }
    }
    return QLineEdit::event(e);
}

void TQvButtonedEdit::keyPressEvent(QKeyEvent *e)
{
    emit KeyDown(e->key(), e->modifiers());
    if (IsEnterOrEsc(e->key())) {
        // Accepted here, so the key goes no further: no default or
        // cancel button of a dialog sees it.
        e->accept();
        return;
    }
    QLineEdit::keyPressEvent(e);
}

void TQvButtonedEdit::paintEvent(QPaintEvent *e)
{
    QLineEdit::paintEvent(e);
    const TColor ring = CurrentFrameColor();
    if (ring == clNone)
        return;
    QPainter p(this);
    const QRect r = rect();
    p.setPen(ToQColor(ring));
    // drawRect covers one pixel more than the width and height it is given, hence the extra -1: at
    // 121 x 21 the rings run over columns 0 to 120, 1 to 119 and 2 to 118.
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(palette().color(QPalette::Base));
    p.drawRect(r.adjusted(1, 1, -2, -2));
    p.drawRect(r.adjusted(2, 2, -3, -3));
}

void TQvButtonedEdit::focusInEvent(QFocusEvent *e)
{
    // With the focus the hot colour no longer needs FHot; clearing it keeps an earlier hover from
    // showing once the focus goes.
    FHot = false;
    update();
    QLineEdit::focusInEvent(e);
}

void TQvButtonedEdit::focusOutEvent(QFocusEvent *e)
{
    FHot = false;
    update();
    QLineEdit::focusOutEvent(e);
}

void TQvButtonedEdit::enterEvent(QEnterEvent *e)
{
    if (!FHot) {
        FHot = true;
        if (FBorderColor != clNone)
            update();
    }
    QLineEdit::enterEvent(e);
}

void TQvButtonedEdit::leaveEvent(QEvent *e)
{
    if (FHot) {
        FHot = false;
        if (FBorderColor != clNone)
            update();
    }
    QLineEdit::leaveEvent(e);
}
