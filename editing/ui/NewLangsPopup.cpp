/*
 * Builds one tool button per language entry at the grid cell the entry names, and turns clicks and
 * keys on the buttons into signals. FButtons and FEntries run in parallel, so a button's position
 * is also its entry's index and the number sent with Chosen. SetEntries has to come before Popup
 * for there to be something to focus. The popup filters its buttons' events, as they hold the
 * focus.
 */
#include "editing/ui/NewLangsPopup.h"

#include <QEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QScreen>
#include <QKeyEvent>
#include <QToolButton>

TNewLangsPopup::TNewLangsPopup(QWidget *parent) : QFrame(parent, Qt::Popup)
{
    setFrameShape(QFrame::StyledPanel);
    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->setSpacing(0);
}

void TNewLangsPopup::SetEntries(const std::vector<TNewLangEntry> &entries)
{
    // Deleting a button also takes it out of the grid layout and ends its connections.
    for (QToolButton *b : FButtons)
        delete b;
    FButtons.clear();
    FEntries = entries;
    FColumns = 0;
    auto *grid = static_cast<QGridLayout *>(layout());
    for (size_t i = 0; i < FEntries.size(); ++i) {
        const TNewLangEntry &e = FEntries[i];
        auto *b = new QToolButton(this);
        b->setText(e.Caption);
        b->setCheckable(true);
        b->setChecked(e.Checked);
        b->setAutoRaise(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setFocusPolicy(Qt::StrongFocus);
        b->installEventFilter(this);
        const int index = int(i);
        connect(b, &QToolButton::clicked, this, [this, index] { Choose(index); });
        grid->addWidget(b, e.MenuRow, e.MenuColumn);
        FColumns = std::max(FColumns, e.MenuColumn + 1);
        FButtons.push_back(b);
    }
}

int TNewLangsPopup::FocusedEntry() const
{
    for (size_t i = 0; i < FButtons.size(); ++i)
        if (FButtons[i]->hasFocus())
            return int(i);
    return -1;
}

void TNewLangsPopup::FocusEntry(int index)
{
    if (index >= 0 && size_t(index) < FButtons.size())
        FButtons[size_t(index)]->setFocus();
}

void TNewLangsPopup::Popup(const QPoint &globalPos)
{
    // The size must be settled first, because the clamping below uses width and height.
    adjustSize();
    QPoint at = globalPos;
    if (const QScreen *screen = QGuiApplication::screenAt(globalPos)) {
        const QRect area = screen->availableGeometry();
        // right() is the last pixel inside, hence the + 1: on an area from 0 to 1919 a popup 300
        // wide starts at 1620 at most. If it is wider than the area, the left edge wins.
        at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - width())));
        at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - height())));
    }
    move(at);
    show();
    FocusEntry(0);
}

void TNewLangsPopup::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    emit Hidden();
}

void TNewLangsPopup::Choose(int index)
{
    // Hiding first means Hidden is emitted before Chosen.
    hide();
    emit Chosen(index);
}

bool TNewLangsPopup::eventFilter(QObject *watched, QEvent *event)
{
    const auto it = std::find(FButtons.begin(), FButtons.end(), watched);
    if (it == FButtons.end())
        return QFrame::eventFilter(watched, event);
    const int index = int(it - FButtons.begin());
    const TNewLangEntry &e = FEntries[size_t(index)];
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::Enter:
        // Takes all after the first bar: "Add|Adds a language" gives "Adds a language", a hint
        // without a bar gives an empty text.
        emit HintChanged(e.Hint.section(u'|', 1));
        break;
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        const int count = int(FButtons.size());
        int target = -1;
        switch (key) {
        case Qt::Key_Down:
            target = (index + 1) % count;
            break;
        case Qt::Key_Up:
            target = (index + count - 1) % count;
            break;
        case Qt::Key_Right:
            // With 40 entries, 23 to a column, entry 5 goes to 28; entry 30 would go to 53, so it
            // wraps to its row in the first column, entry 7.
            target = index + NewLangsPerColumn < count ? index + NewLangsPerColumn : e.MenuRow;
            break;
        case Qt::Key_Left:
            if (index >= NewLangsPerColumn)
                target = index - NewLangsPerColumn;
            else {
                // To the same row of the last column, or that column's last entry.
                target = (FColumns - 1) * NewLangsPerColumn + e.MenuRow;
                // With 40 entries in two columns, entry 5 goes left to 28, but entry 20 would go
                // to 43 and lands on 39.
                if (target >= count)
                    target = count - 1;
            }
            break;
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Space:
            Choose(index);
            return true;
        case Qt::Key_Escape:
            hide();
            return true;
        default:
            // Other keys go on to the button.
            return false;
        }
        FocusEntry(target);
        return true;
    }
    default:
        break;
    }
    return false;
}
