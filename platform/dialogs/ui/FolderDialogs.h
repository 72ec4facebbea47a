#pragma once
// The folder-selection dialog and the show state of a window.
#include <QPoint>
#include <QString>

class QWidget;

// Flags of BrowseForFolderEx.
enum : unsigned {
    bfNewDialogStyle = 1, // the folder can be created from the dialog
};

// The folder dialog with Title, limited to folders of the file system,
// placed with its top-left corner at Position or centred on the screen for
// (-1, -1), kept inside the screen; InitialFolder is selected when it
// exists. True when a folder with a non-empty path was chosen (Folder then
// holds it).
bool BrowseForFolderEx(QWidget *owner, const QString &title, const QString &initialFolder, unsigned flags,
                       const QPoint &position, QString &folder);
// The same without an owner, in the new dialog style.
bool BrowseForFolder(const QString &title, const QString &initialFolder, QString &folder,
                     const QPoint &position = QPoint(-1, -1));

// The show state of a window's placement: 0 normal, 1 minimized, 2
// maximized (a minimized window that was maximized counts as minimized).
int GetWindowShowState(const QWidget *window);
