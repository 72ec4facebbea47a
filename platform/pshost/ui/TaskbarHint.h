#pragma once
// Keeping script windows off the taskbar: the skip-taskbar state of X11
// window managers (_NET_WM_STATE_SKIP_TASKBAR). Elsewhere nothing happens.
class QWidget;

namespace pshost {

// On: every top-level window shown from now on gets the hint.
void SetHideFromTaskbar(bool on);
bool HideFromTaskbar();

// Sets the hint on a window; false when the platform has no such hint.
bool SetSkipTaskbarHint(QWidget *window);
// Whether the window carries the hint (X11 only).
bool HasSkipTaskbarHint(QWidget *window);

} // namespace pshost
