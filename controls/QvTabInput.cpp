// Selection, mouse, keyboard, hot tracking, accelerators and tab dragging
// of the tab control.
#include "controls/QvTabButtons.h"
#include "controls/QvTabCtrl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QShortcut>
#include <QToolTip>

namespace {

// The accelerator character of a caption: the character after the first
// "&" unless that "&" is doubled or last.
QChar AcceleratorOf(const QString &caption)
{
    // Later marks are not looked at: "A && &B" has no accelerator, because its first mark is
    // doubled. A null character stands for none.
    const qsizetype amp = caption.indexOf(u'&');
    if (amp < 0 || amp + 1 >= caption.size() || caption[amp + 1] == u'&')
        return QChar();
    return caption[amp + 1].toUpper();
}

} // namespace

// The chain of tests stops before FTabData is indexed with a bad value. DoChanging may then clear
// allow, so this is a question with side effects: it is put for each candidate tab, but not for
// the tab that is already current.
bool TQvCustomTabControl::CanChangeTo(int index)
{
    bool allow = TabCount() > 0 && L.Valid(index) && FTabData[size_t(index)].Visible &&
                 FTabData[size_t(index)].Enabled;
    if (allow && index != L.TabIndex)
        DoChanging(index, allow);
    return allow;
}

// Selects without asking CanChangeTo, so hidden and disabled tabs pass too. The earlier flag value
// is put back rather than cleared, which keeps nested calls forced until the outermost one ends.
void TQvCustomTabControl::SetForcedTabIndex(int value)
{
    const bool forced = FForcedSelection;
    FForcedSelection = true;
    SetTabIndex(value);
    FForcedSelection = forced;
}

// Selects a tab, brings it into view and then reports the change. An index outside the list clears
// the selection to -1 without any change notification, and a refused change leaves all layout
// state as it was.
void TQvCustomTabControl::SetTabIndex(int value)
{
    auto repaintButtons = [this] {
        if (FCloseButton && P.ShowCloseButton)
            FCloseButton->update();
        if (FMenuButton && P.ShowMenuButton)
            FMenuButton->update();
    };
    // While loading, the value is stored unchecked, as the tabs it refers to may not exist yet;
    // nothing is repainted or reported.
    if (FLoading) {
        L.TabIndex = value;
        return;
    }
    if (value < 0 || value >= TabCount()) {
        L.TabIndex = -1;
        L.RegionCache.Clear();
        InvalidateTabs();
        repaintButtons();
        return;
    }
    // Selecting the current tab again is allowed without a question, and still scrolls it into
    // view.
    const bool allowed = value == L.TabIndex || FForcedSelection || CanChangeTo(value);
    if (!allowed) {
        repaintButtons();
        return;
    }
    const bool changed = value != L.TabIndex;
    L.TabIndex = value;
    L.RegionCache.Clear(); // outlines of the current tab differ
    bool moved = false;
    // Without a scroller there is nothing to scroll, but with several rows the new tab's row has
    // to move next to the card.
    if (!L.ScrollerNeeded) {
        L.RotateRows();
    } else if (value < L.FirstShown) {
        L.FirstShown = value;
        moved = true;
    } else {
        // Advance at most to the new current tab: one wider than the strip
        // is never "shown".
        while (L.FirstShown < value && !L.IsTabShown(value)) {
            // Hidden tabs are stepped over. With FirstShown 2, value 6 and tab 4 hidden, the loop
            // tries 3, 5 and 6, and ends at 6 at the latest.
            int next = L.FirstShown + 1;
            while (next < value && !FTabData[size_t(next)].Visible)
                ++next;
            L.FirstShown = next;
            moved = true;
        }
    }
    if (moved || changed) {
        InvalidateTabs();
        if (FScroller)
            FScroller->update();
    }
    // The handlers run after TabIndex and FirstShown are settled, so they see the new state. A
    // mere scroll does not call them.
    if (changed) {
        TabChanged(value);
        DoChange();
        DoAfterChange();
    }
    repaintButtons();
}

// Selects the tab under the pointer and prepares a possible drag, which mouseMoveEvent starts.
void TQvCustomTabControl::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    if (event->button() != Qt::LeftButton || !isEnabled())
        return;
    const QPoint pos = event->position().toPoint();
    const int t = TabAtPos(pos.x(), pos.y());
    if (t >= 0 && FTabData[size_t(t)].Enabled) {
        // Only a click on the tab that is already current takes the focus. If the focus is not
        // granted, the press ends here, without a click and without arming a drag.
        if (FTabStop && t == L.TabIndex) {
            setFocus(Qt::MouseFocusReason);
            if (!hasFocus())
                return;
        }
        SetTabIndex(t);
        // The change may have been refused, so the click is reported only if the pressed tab
        // really is current now.
        if (t == L.TabIndex)
            DoTabClick();
    }
    // Only the current tab can be dragged: a refused press drags nothing.
    FPressedTab = t >= 0 && t == L.TabIndex ? t : -1;
    FPressPos = pos;
}

// HotTab must be cleared before PlaceButtons, because the layout gives a hot-tracked close button
// no size without a hot tab. FStripOnlyRepaint then lets BuildCardFrame skip the card's shadow.
void TQvCustomTabControl::EndHotTracking()
{
    if (FHotTimer)
        FHotTimer->Stop();
    const bool wasHot = L.HotTab >= 0;
    L.HotTab = -1;
    if (wasHot) {
        FStripOnlyRepaint = true;
        PlaceButtons();
        const TRect strip = L.GetStripRect();
        update(QRect(strip.Left, strip.Top, strip.Width() + 1, strip.Height() + 1));
    }
    setToolTip(FHintInsideStrip ? QString() : FSavedHint);
}

// Finds out by polling that the pointer has left the tabs. leaveEvent does not end hot tracking,
// so this tick is what does it once no more mouse moves arrive.
void TQvCustomTabControl::HotTrackTick()
{
    const QPoint pos = mapFromGlobal(QCursor::pos());
    if (!rect().contains(pos) || TabAtPos(pos.x(), pos.y()) < 0) {
        FHintInsideStrip = false;
        EndHotTracking();
    }
}

// During a drag every move goes to DragOver and hot tracking rests. Otherwise the hot tab is
// updated first, and then the move is tested as the start of a drag.
void TQvCustomTabControl::mouseMoveEvent(QMouseEvent *event)
{
    const QPoint pos = event->position().toPoint();
    if (FDragging) {
        DragOver(pos);
        QWidget::mouseMoveEvent(event);
        return;
    }
    if (P.HotTrack || P.TabHints) {
        const int t = TabAtPos(pos.x(), pos.y());
        const TRect strip = L.GetStripRect();
        const bool inStrip = pos.x() >= strip.Left && pos.x() <= strip.Right && pos.y() >= strip.Top &&
                             pos.y() <= strip.Bottom;
        if (t < 0) {
            if (P.TabHints && (inStrip || L.HotTab >= 0))
                QToolTip::hideText();
            FHintInsideStrip = P.TabHints && inStrip;
            if (L.HotTab >= 0 || (FHotTimer && FHotTimer->Active()))
                EndHotTracking();
            else
                setToolTip(FHintInsideStrip ? QString() : FSavedHint);
        } else if (t != L.HotTab) {
            // HotTab is kept for hints even when HotTrack is off; only the repaint depends on
            // HotTrack.
            L.HotTab = t;
            if (P.HotTrack) {
                FStripOnlyRepaint = true;
                PlaceButtons();
                update(QRect(strip.Left, strip.Top, strip.Width() + 1, strip.Height() + 1));
            }
            if (P.TabHints) {
                QToolTip::hideText();
                if (!FTabData[size_t(t)].Hint.isEmpty())
                    setToolTip(FTabData[size_t(t)].Hint);
            }
            if (!FHotTimer) {
                FHotTimer = CreateQvTimer();
                FHotTimer->OnTimer = [this] { RunQvTimerTick(*FHotTimer, [this] { HotTrackTick(); }); };
            }
            if (!FHotTimer->Active())
                FHotTimer->Start(60);
        }
    }
    QWidget::mouseMoveEvent(event);
    // A drag needs a press that ended on the current tab and enough travel. With a start distance
    // of 10, going from (20, 8) to (26, 13) gives 6 + 5 = 11 and starts it. FPressedTab is then
    // cleared, so the start happens once per press.
    if (P.AllowTabDragging && (event->buttons() & Qt::LeftButton) && L.Valid(FPressedTab) &&
        FTabData[size_t(FPressedTab)].Enabled &&
        (pos - FPressPos).manhattanLength() >= QApplication::startDragDistance()) {
        FPressedTab = -1;
        FDragging = true;
        DragOver(pos);
    }
}

void TQvCustomTabControl::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && FDragging) {
        FDragging = false;
        DragDrop(event->position().toPoint());
    }
    FPressedTab = -1;
}

void TQvCustomTabControl::leaveEvent(QEvent *event)
{
    QWidget::leaveEvent(event);
}

// Follows the pointer during a drag and shows the marker at the tab it would drop on. The marker
// is redrawn only when the target changes, since drawing it a second time at the same place is how
// it is removed.
void TQvCustomTabControl::DragOver(QPoint pos)
{
    if (!P.AllowTabDragging)
        return;
    const bool inside = rect().contains(pos);
    const int t = inside ? TabAtPos(pos.x(), pos.y()) : -1;
    FPressPos = pos; // the last drag position, for auto-scrolling
    // Off the tabs the scroll timer is started, with a longer first delay of 400 before the 300
    // that AutoScrollTick sets. Coming back over a tab does not stop it; the tick does nothing
    // while the pointer is within the widget's span along the strip.
    if (t == -1) {
        if (!FDragScrollTimer) {
            FDragScrollTimer = CreateQvTimer();
            FDragScrollTimer->OnTimer = [this] { RunQvTimerTick(*FDragScrollTimer, [this] { AutoScrollTick(); }); };
        }
        if (!FDragScrollTimer->Active())
            FDragScrollTimer->Start(400);
    }
    // The current tab is no valid target for itself, so moving onto it only removes the marker.
    const bool accepted = t >= 0 && t != L.TabIndex;
    if (t != FDropTarget) {
        FDropTarget = t;
        if (accepted) {
            if (FDropMarkerShown)
                DrawDropMarker(FDropMarkerRect);
            FDropMarkerRect = L.GetDropMarkerRect(t);
            DrawDropMarker(FDropMarkerRect);
            FDropMarkerShown = true;
        } else if (FDropMarkerShown) {
            DrawDropMarker(FDropMarkerRect);
            FDropMarkerShown = false;
        }
    }
}

void TQvCustomTabControl::DragLeave()
{
    if (FDropMarkerShown) {
        DrawDropMarker(FDropMarkerRect);
        FDropMarkerShown = false;
    }
    FDropTarget = -1;
}

// Scrolls by one tab when the last drag position lies beyond an end of the strip. A left strip has
// the opposite sign because its tabs run from bottom to top: above the widget means forward there.
// The reversed order flips the result once more.
void TQvCustomTabControl::AutoScrollTick()
{
    FDragScrollTimer->SetInterval(300);
    if (!FDragging)
        return;
    const QPoint pos = FPressPos;
    int v = 0;
    switch (P.TabOrientation) {
    case toTop:
    case toBottom:
        v = pos.x() < 0 ? -1 : pos.x() >= width() ? 1 : 0;
        break;
    case toLeft:
        v = pos.y() < 0 ? 1 : pos.y() >= height() ? -1 : 0;
        break;
    default:
        v = pos.y() < 0 ? -1 : pos.y() >= height() ? 1 : 0;
        break;
    }
    if (P.Reverse())
        v = -v;
    if (v != 0)
        ScrollTabs(v == 1);
}

// The marker is taken off before the tabs are moved, while its stored rectangle still fits what is
// on screen. A drop outside the tabs or on the current tab moves nothing.
void TQvCustomTabControl::DragDrop(QPoint pos)
{
    if (!P.AllowTabDragging)
        return;
    if (FDragScrollTimer)
        FDragScrollTimer->Stop();
    DragLeave();
    const int t = rect().contains(pos) ? TabAtPos(pos.x(), pos.y()) : -1;
    if (t != -1 && t != L.TabIndex)
        MoveCurrentTab(t);
}

// Finds the tab a key leads to, or returns TabIndex when there is none. The cast is needed because
// CanChangeTo may run handlers even though this search changes no index itself.
int TQvCustomTabControl::SearchKeyTarget(int key) const
{
    const int n = TabCount();
    auto self = const_cast<TQvCustomTabControl *>(this);
    const bool leftStd = P.TabOrientation == toLeft && !P.Reverse();
    // True where index 0 sits at the right or bottom end, so Home and End go by what the user sees
    // and not by index order.
    const bool flipped = leftStd || (P.TabOrientation != toLeft && P.Reverse());
    // The scan ends at the current tab without a question, so no handler is asked about tabs
    // beyond it.
    auto searchUp = [&] {
        for (int i = 0; i < n; ++i)
            if (i == L.TabIndex || self->CanChangeTo(i))
                return i;
        return L.TabIndex;
    };
    auto searchDown = [&] {
        for (int i = n - 1; i >= 0; --i)
            if (i == L.TabIndex || self->CanChangeTo(i))
                return i;
        return L.TabIndex;
    };
    if (key == Qt::Key_Home)
        return flipped ? searchDown() : searchUp();
    if (key == Qt::Key_End)
        return flipped ? searchUp() : searchDown();
    bool next;
    // Each arrow moves the way it points. On a left strip the next index lies above, so Up means
    // next there, unless the order is reversed.
    if (P.TabOrientation == toLeft)
        next = P.Reverse() ? (key == Qt::Key_Right || key == Qt::Key_Down) : (key == Qt::Key_Left || key == Qt::Key_Up);
    else
        next = P.Reverse() ? (key == Qt::Key_Left || key == Qt::Key_Up) : (key == Qt::Key_Right || key == Qt::Key_Down);
    int i = L.TabIndex;
    // At most n steps: with no tab able to become current the search
    // would never come back to TabIndex -1.
    for (int step = 0; step < n; ++step) {
        // Both directions wrap round, and both work from -1: next then starts at 0 and previous at
        // n - 1.
        if (next)
            i = i >= n - 1 ? 0 : i + 1;
        else
            i = i <= 0 ? n - 1 : i - 1;
        if (i == L.TabIndex || self->CanChangeTo(i))
            return i;
    }
    return L.TabIndex;
}

void TQvCustomTabControl::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    const bool handledKey = key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_Left || key == Qt::Key_Right ||
                            key == Qt::Key_Up || key == Qt::Key_Down;
    if (!handledKey || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    // Accepted even if the selection stays as it is, so these keys do not travel on to the parent.
    event->accept();
    if (TabCount() == 0)
        return;
    const int target = SearchKeyTarget(key);
    if (target != L.TabIndex) {
        // Forced because SearchKeyTarget has already asked CanChangeTo about this tab; a plain
        // SetTabIndex would call DoChanging a second time.
        SetForcedTabIndex(target);
        DoTabClick();
    }
}

// Selects the first enabled, visible tab with this accelerator, ignoring case. It returns true as
// soon as a tab matches, even if the focus or the change is then refused. Pass a real character: a
// null one would match captions that have no accelerator.
bool TQvCustomTabControl::DialogChar(QChar c)
{
    if (focusPolicy() == Qt::NoFocus || !isEnabled() || !isVisible())
        return false;
    const QChar wanted = c.toUpper();
    for (int i = 0; i < TabCount(); ++i) {
        const TQvTabData &t = FTabData[size_t(i)];
        if (!t.Enabled || !t.Visible || AcceleratorOf(t.Caption) != wanted)
            continue;
        setFocus(Qt::ShortcutFocusReason);
        if (hasFocus()) {
            SetTabIndex(i);
            if (i == L.TabIndex)
                DoTabClick();
        }
        return true;
    }
    return false;
}

// Makes one shortcut per distinct letter, because Qt reports two equal active shortcuts as
// ambiguous and does not activate either. "&Open" and "&Options" therefore share Alt+O. Hidden and
// disabled tabs count too, since DialogChar checks their state only when the key is pressed.
void TQvCustomTabControl::RebuildShortcuts()
{
    for (QShortcut *s : FShortcuts)
        delete s;
    FShortcuts.clear();
    QString seen;
    for (const TQvTabData &t : FTabData) {
        const QChar c = AcceleratorOf(t.Caption);
        if (c.isNull() || seen.contains(c))
            continue;
        seen += c;
        auto *s = new QShortcut(QKeySequence(QStringLiteral("Alt+") + c), this);
        s->setContext(Qt::WindowShortcut);
        // The letter is captured and not the index, so the shortcut stays right when tabs are
        // moved.
        QObject::connect(s, &QShortcut::activated, this, [this, c] { DialogChar(c); });
        FShortcuts.push_back(s);
    }
}

void TQvCustomTabControl::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    update();
}

void TQvCustomTabControl::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

bool TQvCustomTabControl::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Arrow keys belong to the control while it has the focus.
        auto *key = static_cast<QKeyEvent *>(event);
        switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
                // Accepting the override makes Qt deliver the arrow as an ordinary key press to
                // keyPressEvent instead of matching it against shortcuts. With Ctrl or Alt held it
                // is left to them.
                event->accept();
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QWidget::event(event);
}

void TQvCustomTabControl::CloseButtonClick()
{
    // The choice is stored before DoClose runs, so a handler that alters the hot tab cannot
    // redirect the close to another one.
    const bool hot = P.HotTrack && L.Valid(L.HotTab);
    const int index = hot ? L.HotTab : L.TabIndex;
    if (index < 0 || !DoClose(index))
        return;
    if (hot)
        CloseTab(index);
    else
        CloseCurrentTab();
}

// Up or right means forward except on a right strip, where the tabs run downwards and up leads
// back. The reversed order swaps both cases, and ScrollDownLeft is the exact opposite.
void TQvCustomTabControl::ScrollUpRight()
{
    const bool forward = P.TabOrientation == toRight ? P.Reverse() : !P.Reverse();
    ScrollTabs(forward);
}

void TQvCustomTabControl::ScrollDownLeft()
{
    const bool forward = P.TabOrientation == toRight ? P.Reverse() : !P.Reverse();
    ScrollTabs(!forward);
}
