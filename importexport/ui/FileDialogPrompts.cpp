/*
 * Answers the file and folder questions of the import commands with modal Qt dialogs, writing the
 * caller's out parameters only after the user accepts.
 */
#include "importexport/ui/FileDialogPrompts.h"

#include <QCursor>
#include <QFileDialog>

bool TQtFileDialogPrompts::OpenFiles(const QString &title, const QStringList &nameFilters, int &filterIndex,
                                     QStringList &files)
{
    QFileDialog dialog(FParent, title, Folder);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !UseNativeDialog);
    dialog.setNameFilters(nameFilters);
    // An index outside the list is ignored, which leaves the dialog on its own initial filter.
    if (filterIndex >= 0 && filterIndex < nameFilters.size())
        dialog.selectNameFilter(nameFilters[filterIndex]);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    files = dialog.selectedFiles();
    // The filter is found again by its text, so of two equal filters the first index is returned,
    // and 0 when the text is not in the list.
    filterIndex = int(nameFilters.indexOf(dialog.selectedNameFilter()));
    if (filterIndex < 0)
        filterIndex = 0;
    // Stored only after acceptance, so a cancelled dialog does not move the next start folder.
    Folder = dialog.directory().absolutePath();
    return !files.isEmpty();
}

bool TQtFileDialogPrompts::BrowseForFolder(const QString &title, QString &folder)
{
    QFileDialog dialog(FParent, title, folder);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !UseNativeDialog);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    // Placed at the mouse pointer.
    dialog.move(QCursor::pos());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    folder = dialog.selectedFiles().front();
    return true;
}
