#pragma once
// What the dialogs of the editor take from its main window: the window
// itself (to centre over, to size like) and its texts in the user-interface
// language.
#include <QString>

class QMainWindow;

// The application's main window, or null before it exists.
QMainWindow *AppMainWindow();
// A text of the main window in the user-interface language: key is
// "component.property" under the window's section (its class name).
QString MainWindowText(const QString &key, const QString &def);
