/*
 * Turns typing in a search box into delayed runs of Apply. Each change restarts the timer, so keys
 * at 0, 200 and 400 ms lead to a single run at 700 ms. The callbacks are optional: each is tested
 * before it is called.
 */
#include "editing/ui/SearchBoxBinding.h"

TSearchBoxBinding::TSearchBoxBinding(TQvButtonedEdit *edit, QObject *parent) : QObject(parent), FEdit(edit)
{
    FTimer.setSingleShot(true);
    FTimer.setInterval(DelayMs);
    connect(&FTimer, &QTimer::timeout, this, &TSearchBoxBinding::Fire);
    connect(FEdit, &QLineEdit::textChanged, this, &TSearchBoxBinding::Changed);
    connect(FEdit, &TQvButtonedEdit::KeyDown, this, &TSearchBoxBinding::KeyDown);
    connect(FEdit, &TQvButtonedEdit::RightButtonClicked, this, &TSearchBoxBinding::ClearOrLeave);
}

void TSearchBoxBinding::Changed(const QString &text)
{
    FTimer.stop();
    FEdit->SetClearPicture(!text.isEmpty());
    // While busy the timer stays stopped, so a run that was pending is dropped too.
    if (!Busy || !Busy())
        FTimer.start();
}

void TSearchBoxBinding::Fire()
{
    FTimer.stop();
    if (Apply)
        Apply(FEdit->text());
}

void TSearchBoxBinding::SetTextSilently(const QString &text)
{
    FTimer.stop();
    {
        // Blocked signals keep Changed from starting the timer; the picture it would have set is
        // therefore set below.
        const QSignalBlocker block(FEdit);
        FEdit->setText(text);
    }
    FEdit->SetClearPicture(!text.isEmpty());
}

void TSearchBoxBinding::ClearOrLeave()
{
    if (FEdit->text().isEmpty()) {
        if (FocusList)
            FocusList();
        return;
    }
    // Emptying silently and then firing gives one immediate run instead of one after the delay.
    SetTextSilently(QString());
    Fire();
}

void TSearchBoxBinding::KeyDown(int key, Qt::KeyboardModifiers)
{
    if (key == Qt::Key_Escape) {
        ClearOrLeave();
    } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        const bool stepped = !FEdit->text().isEmpty() && Enter && Enter(FEdit->text());
        if (!stepped && FocusList)
            FocusList();
    }
}
