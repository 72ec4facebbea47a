/*
 * Runs a Qt file dialog set up from the fields of a TFileDialog and, once a choice is accepted,
 * writes the files, the name and the filter index back into it; a cancelled dialog leaves them as
 * they were.
 */
#include "platform/dialogs/ui/QtFileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

bool TQtFileDialogs::Execute(TFileDialog &d)
{
    QString folder = d.InitialDir;
    // InitialDir wins over the folder of FileName; with both empty Qt picks the starting folder.
    if (folder.isEmpty() && !d.FileName.isEmpty())
        folder = QFileInfo(d.FileName).absolutePath();
    QFileDialog dialog(Owner, d.Title, folder);
    dialog.setOption(QFileDialog::DontUseNativeDialog, !UseNativeDialog);
    dialog.setAcceptMode(d.Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    if (d.Save)
        dialog.setFileMode(QFileDialog::AnyFile);
    else
        dialog.setFileMode(d.MultiSelect ? QFileDialog::ExistingFiles
                                         : (d.FileMustExist ? QFileDialog::ExistingFile : QFileDialog::AnyFile));
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !d.OverwritePrompt);
    dialog.setDefaultSuffix(d.DefaultExt);
    const QStringList filters = DialogFilterToNameFilters(d.Filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        if (d.FilterIndex >= 0 && d.FilterIndex < filters.size())
            dialog.selectNameFilter(filters[d.FilterIndex]);
    }
    if (!d.FileName.isEmpty())
        dialog.selectFile(QFileInfo(d.FileName).fileName());
    // A choice in a missing folder runs exec() again on the same dialog object; cancelling is the
    // way out without a file.
    for (;;) {
        if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return false;
        const QStringList chosen = dialog.selectedFiles();
        // The path must exist: the dialog stays for another choice.
        if (d.PathMustExist && !QFileInfo(QFileInfo(chosen.front()).absolutePath()).isDir())
            continue;
        d.Files = chosen;
        break;
    }
    d.FileName = d.Files.front();
    // indexOf gives -1 when the selected filter is not in the list, and that becomes 0.
    d.FilterIndex = std::max(0, int(filters.indexOf(dialog.selectedNameFilter())));
    return true;
}
