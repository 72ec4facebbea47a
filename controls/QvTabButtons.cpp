/*
 * Turns mouse input on the strip's small buttons into scrolling, closing or a tab menu, and paints
 * them. The base class keeps the two flags FPressed and FInside and calls the hooks Pressing and
 * Released; the derived buttons act in those hooks and read the same flags when they paint. Tab
 * data and properties are read through FOwner at the moment of use, so a repaint is enough to show
 * a change there. The scroller and the close button report through callbacks, while the menu
 * button selects a tab on the owner itself.
 */
#include "controls/QvTabButtons.h"

#include "controls/QvGraphUtils.h"
#include "controls/QvTabCtrl.h"

#include <QMenu>
#include <QMouseEvent>
#include <QPainter>

TQvTabButton::TQvTabButton(TQvCustomTabControl *owner) : QWidget(owner), FOwner(owner)
{
    // Qt does not erase the background first, so paintEvent has to cover every pixel of the
    // button.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    resize(13, 13);
}

void TQvTabButton::SetFrameColor(TColor value)
{
    if (FFrameColor == value)
        return;
    FFrameColor = value;
    update();
}

void TQvTabButton::DrawButtonFace(QPainter &p, const TRect &r, bool pressed)
{
    const TQvTabProps &P = FOwner->Props();
    if (!P.UseGradients || !IsFullColorDisplay()) {
        FillRectEx(p, r, P.TabColors.Unselected);
    } else {
        // The outermost pixel ring is left out of the gradient because the frame drawn below
        // covers it.
        const TRect inner = r.Inflated(-1, -1);
        // Top to bottom: Unselected to Shadow, the other way when pressed
        // (direction 2 has its second colour at the top).
        if (pressed)
            FillGradient(p, inner, 2, 1, P.TabColors.Unselected, P.TabColors.Shadow);
        else
            FillGradient(p, inner, 2, 1, P.TabColors.Shadow, P.TabColors.Unselected);
    }
    p.setPen(ToQColor(FFrameColor));
    p.setBrush(Qt::NoBrush);
    // A one pixel pen draws a rectangle one pixel larger than its size, hence the minus one: a 13
    // pixel button gets its frame on columns 0 and 12.
    p.drawRect(r.Left, r.Top, r.Width() - 1, r.Height() - 1);
}

void TQvTabButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    FPressed = true;
    FInside = true;
    Pressing(event->position().toPoint());
    update(); // the press grabs the mouse until the release
}

void TQvTabButton::mouseMoveEvent(QMouseEvent *event)
{
    if (!FPressed)
        return;
    // Dragging out of the pressed part clears FInside and coming back sets it again, so letting go
    // outside cancels the click.
    const bool inside = InPressedPart(event->position().toPoint());
    if (inside != FInside) {
        FInside = inside;
        update();
    }
}

void TQvTabButton::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !FPressed)
        return;
    FPressed = false;
    // FInside is still valid here, and the overrides test it to decide whether the release counts
    // as a click. It may only be cleared afterwards.
    Released();
    if (FInside) {
        FInside = false;
        update();
    }
}

// ---- scroller ------------------------------------------------------------------

TQvTabScroller::TQvTabScroller(TQvCustomTabControl *owner) : TQvTabButton(owner)
{
    resize(25, 13);
}

void TQvTabScroller::SetOrientation(TOrientation value)
{
    if (FOrientation == value)
        return;
    FOrientation = value;
    update();
}

// Half 1 is the upper or right one. At width 25 the split is at 12, so x = 11 gives half 0 and x =
// 12 gives half 1; in a vertical scroller the upper half has y from 0 to 12.
int TQvTabScroller::HalfAt(QPoint pos) const
{
    if (FOrientation == orVertical)
        return pos.y() <= height() / 2 ? 1 : 0;
    return pos.x() >= width() / 2 ? 1 : 0;
}

bool TQvTabScroller::InPressedPart(QPoint pos) const
{
    // The other half counts as outside, so sliding from one arrow to the other does not scroll the
    // opposite way.
    return rect().contains(pos) && HalfAt(pos) == FHalf;
}

bool TQvTabScroller::HalfEnabled(int half) const
{
    const TQvTabProps &P = FOwner->Props();
    const TQvTabDataList &tabs = FOwner->TabData();
    int firstVisible = -1, lastVisible = -1;
    for (int i = 0; i < int(tabs.size()); ++i)
        if (tabs[size_t(i)].Visible) {
            if (firstVisible < 0)
                firstVisible = i;
            lastVisible = i;
        }
    // Without a visible tab neither arrow is enabled.
    if (firstVisible < 0)
        return false;
    // The down/left half scrolls backwards on top, left and bottom strips
    // in standard sequence and on right strips in reverse sequence.
    const bool downLeftBack = (P.TabOrientation == toRight) == P.Reverse();
    // On a top strip in standard sequence downLeftBack is true, so half 0 scrolls backward and
    // half 1 forward. On a right strip in standard sequence it is false and the halves swap.
    const bool backward = (half == 0) == downLeftBack;
    if (backward)
        return FOwner->FirstShownTab() != 0;
    return !FOwner->IsTabShown(lastVisible);
}

void TQvTabScroller::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int w = width(), h = height();
    TRect halves[2];
    int kinds[2];
    if (FOrientation == orHorizontal) {
        // The halves overlap in the middle so that their frames share a line: at width 25 they
        // span 0 to 13 and 12 to 25, with column 12 in both.
        halves[0] = TRect(0, 0, w / 2 + 1, h);
        halves[1] = TRect(w - w / 2 - 1, 0, w, h);
        kinds[0] = 2;
        kinds[1] = 3;
    } else {
        halves[0] = TRect(0, h - h / 2 - 1, w, h);
        halves[1] = TRect(0, 0, w, h / 2 + 1);
        kinds[0] = 1;
        kinds[1] = 0;
    }
    for (int half = 0; half < 2; ++half) {
        const bool down = FPressed && FInside && FHalf == half;
        DrawButtonFace(p, halves[half], down);
        TRect glyph = halves[half];
        // The second arrow moves one pixel away from the shared frame line.
        if (FOrientation == orHorizontal && half == 1)
            glyph = glyph.Offset(1, 0);
        if (FOrientation == orVertical && half == 1)
            glyph = glyph.Offset(0, -1);
        DrawArrowGlyph(p, glyph, kinds[half], HalfEnabled(half), down);
    }
}

void TQvTabScroller::Pressing(QPoint pos)
{
    // The half is fixed at the press; InPressedPart, Fire and the painting all refer to it until
    // the next press.
    FHalf = HalfAt(pos);
    if (!FRepeat) {
        FRepeat = CreateQvTimer();
        FRepeat->OnTimer = [this] {
            RunQvTimerTick(*FRepeat, [this] {
                // The first tick comes after the longer delay of 400 and shortens the interval to
                // 100. While the pointer is outside, ticks go on without firing, so the repeat
                // resumes when it returns.
                FRepeat->SetInterval(100);
                if (FInside && FPressed)
                    Fire();
            });
        };
    }
    FRepeat->Start(400);
}

void TQvTabScroller::Released()
{
    if (FRepeat)
        FRepeat->Stop();
    // A click too short for any tick still scrolls once, here. After a long hold this adds one
    // last step to the repeated ones.
    if (FInside)
        Fire();
}

void TQvTabScroller::Fire()
{
    const auto &handler = FHalf == 0 ? OnDownLeftClick : OnUpRightClick;
    if (handler)
        handler();
    // A scroll step can enable or disable either arrow, so both are painted again.
    update();
}

// ---- close button ------------------------------------------------------------------

void TQvTabCloseButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TRect r(0, 0, width(), height());
    const bool down = FPressed && FInside;
    DrawButtonFace(p, r, down);
    DrawCloseGlyph(p, r, down, true);
}

void TQvTabCloseButton::Released()
{
    if (FInside && OnClose)
        OnClose();
}

// ---- menu button ----------------------------------------------------------------------

TQvTabMenuButton::TQvTabMenuButton(TQvCustomTabControl *owner) : TQvTabButton(owner), FMenu(new QMenu(this))
{
}

std::function<void(QMenu *, QPoint)> &TQvTabMenuButton::PopupHook()
{
    // One hook serves all menu buttons; it is empty until a caller assigns to the returned
    // reference.
    static std::function<void(QMenu *, QPoint)> hook;
    return hook;
}

void TQvTabMenuButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const TRect r(0, 0, width(), height());
    DrawButtonFace(p, r, FPressed && FInside);
    DrawArrowGlyph(p, r, 1, true, FPressed && FInside);
}

void TQvTabMenuButton::Released()
{
    if (FInside)
        DisplayMenu();
}

QPoint TQvTabMenuButton::BuildMenu(bool &rightAligned)
{
    // The menu is rebuilt for each opening, so captions, enabled states and the check mark need no
    // upkeep in between.
    FMenu->clear();
    const TQvTabDataList &tabs = FOwner->TabData();
    TQvImageList *images = FOwner->Images();
    for (int i = 0; i < int(tabs.size()); ++i) {
        const TQvTabData &t = tabs[size_t(i)];
        if (!t.Visible)
            continue;
        QAction *a = FMenu->addAction(t.Caption);
        a->setEnabled(t.Enabled);
        a->setCheckable(true);
        a->setChecked(i == FOwner->TabIndex());
        // The data is the tab's index, not the menu position: with the middle one of three tabs
        // hidden, the two items carry 0 and 2.
        a->setData(i);
        if (images) {
            // A disabled tab uses its own image if it names one, otherwise the normal one. An
            // index outside the list just leaves the item without an icon.
            const int image = !t.Enabled && t.DisabledIndex != -1 ? t.DisabledIndex : t.ImageIndex;
            if (image >= 0 && image < images->Count())
                a->setIcon(QIcon(images->Image(image)));
        }
        QObject::connect(a, &QAction::triggered, FOwner, [owner = FOwner, i] { owner->SetTabIndex(i); });
    }
    const TQvTabProps &P = FOwner->Props();
    QPoint pt;
    // The point is in button coordinates. With rightAligned set it marks the menu's right edge,
    // and DisplayMenu subtracts the width.
    switch (P.TabOrientation) {
    case toTop:
        pt = P.Reverse() ? QPoint(0, height()) : QPoint(width(), height());
        rightAligned = !P.Reverse();
        break;
    case toLeft:
        pt = QPoint(width(), 0);
        rightAligned = false;
        break;
    case toBottom:
        pt = P.Reverse() ? QPoint(0, 0) : QPoint(width(), 0);
        rightAligned = !P.Reverse();
        break;
    default:
        pt = QPoint(0, 0);
        rightAligned = true;
        break;
    }
    return mapToGlobal(pt);
}

void TQvTabMenuButton::DisplayMenu()
{
    bool right = false;
    QPoint pt = BuildMenu(right);
    QMenu *menu = FMenu;
    // A popup menu set on the control takes the place of the tab menu, but only if it has entries.
    // The position from BuildMenu is used for both.
    if (QMenu *own = FOwner->PopupMenu(); own && !own->actions().isEmpty())
        menu = own;
    // The width must come from the menu chosen above: a right edge at 500 and a width of 120 put
    // the menu at 380.
    if (right)
        pt.rx() -= menu->sizeHint().width();
    if (PopupHook())
        PopupHook()(menu, pt);
    else
        menu->popup(pt);
}
