/*
 * Asks for a folder with Qt's own file dialog, placed by hand on the owner's screen or the primary
 * one, and reports a window's state as a small number. The folder argument is written only when a
 * choice was accepted.
 */
#include "platform/dialogs/ui/FolderDialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

bool BrowseForFolderEx(QWidget *owner, const QString &title, const QString &initialFolder, unsigned flags,
                       const QPoint &position, QString &folder)
{
    QFileDialog dialog(owner, title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    // Without bfNewDialogStyle the dialog is read-only, so no folder can be created in it.
    dialog.setOption(QFileDialog::ReadOnly, !(flags & bfNewDialogStyle));
    if (!initialFolder.isEmpty() && QFileInfo(initialFolder).isDir()) {
        // Opens the parent and selects the folder inside it, so the start folder shows as the
        // current choice.
        dialog.setDirectory(QFileInfo(initialFolder).absolutePath());
        dialog.selectFile(QFileInfo(initialFolder).absoluteFilePath());
    }
    // Must come before the placement, which relies on dialog.size().
    dialog.adjustSize();
    QScreen *screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        QRect r(QPoint(), dialog.size());
        if (position == QPoint(-1, -1))
            r.moveCenter(area.center());
        else
            r.moveTopLeft(position);
        // Kept inside the screen.
        r.moveLeft(std::max(area.left(), std::min(r.left(), area.right() - r.width())));
        // The outer max wins, so a dialog taller than the screen keeps its top edge visible.
        r.moveTop(std::max(area.top(), std::min(r.top(), area.bottom() - r.height())));
        dialog.move(r.topLeft());
    }
    if (dialog.exec() != QDialog::Accepted)
        return false;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty() || chosen.first().isEmpty())
        return false;
    folder = chosen.first();
    return true;
}

bool BrowseForFolder(const QString &title, const QString &initialFolder, QString &folder, const QPoint &position)
{
    return BrowseForFolderEx(nullptr, title, initialFolder, bfNewDialogStyle, position, folder);
}

int GetWindowShowState(const QWidget *window)
{
    if (!window)
        return 0;
    const Qt::WindowStates s = window->windowState();
    // Tested first because a minimized window can still carry the maximized flag.
    if (s & Qt::WindowMinimized)
        return 1;
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen))
        return 2;
    return 0;
}
