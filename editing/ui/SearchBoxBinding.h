#pragma once
// Binds a search edit to the list it filters: every change restarts a
// 300 ms timer (not while a filter run is busy) and shows the clear or the
// search picture; the timer applies the text. Esc or the button: an empty
// box hands the focus to the list, otherwise the box is emptied and
// applied at once. Enter is handed to the list's stepping.
#include "controls/QvEditCtrls.h"

#include <QObject>
#include <QTimer>

#include <functional>

class TSearchBoxBinding : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelayMs = 300;
    explicit TSearchBoxBinding(TQvButtonedEdit *edit, QObject *parent = nullptr);

    // Applies the box's text to its list.
    std::function<void(const QString &text)> Apply;
    // Enter with text; false when nothing was stepped to (the list then
    // gets the focus).
    std::function<bool(const QString &text)> Enter;
    // The list is to get the focus.
    std::function<void()> FocusList;
    // While true, changes do not restart the timer.
    std::function<bool()> Busy;

    TQvButtonedEdit *Edit() const { return FEdit; }
    QTimer &Timer() { return FTimer; }
    void StopTimer() { FTimer.stop(); }
    // Shows text without a new run.
    void SetTextSilently(const QString &text);
    // Esc or the button.
    void ClearOrLeave();

private:
    void Changed(const QString &text);
    void Fire();
    void KeyDown(int key, Qt::KeyboardModifiers modifiers);
    TQvButtonedEdit *FEdit;
    QTimer FTimer;
};
