/*
 * Asks for the target path of an export in a Qt save dialog: ExportNameFilters turns the caller's
 * bar-separated filter into Qt name filters, and SaveExportFile seeds the dialog from fileName and
 * changes fileName only when it returns true.
 */
#include "importexport/ui/ExportDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

QStringList ExportNameFilters(const QString &filter)
{
    QStringList result;
    const QStringList parts = filter.split(u'|');
    // Parts are taken in pairs, so a last description without masks is dropped: "A|*.a|B" gives
    // the single filter "A (*.a)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList masks = parts[i + 1].split(u';', Qt::SkipEmptyParts);
        // Qt takes "*.*" literally and would hide names without a dot, hence "*".
        for (QString &m : masks)
            if (m.trimmed() == QLatin1String("*.*"))
                m = QStringLiteral("*");
        QString description = parts[i];
        // A description that already shows its masks keeps them once.
        if (const qsizetype open = description.indexOf(QLatin1String(" (")); open > 0 && description.endsWith(u')'))
            description.truncate(open);
        result << description + QStringLiteral(" (") + masks.join(u' ') + u')';
    }
    return result;
}

bool TExportFileDialog::SaveExportFile(const QString &filter, const QString &defaultExt, QString &fileName)
{
    QFileDialog dialog(FParent);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(ExportNameFilters(filter));
    dialog.setDefaultSuffix(defaultExt);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    if (!fileName.isEmpty()) {
        const QFileInfo proposed(fileName);
        // A proposal in a folder that is gone keeps its file name but not its folder.
        if (proposed.dir().exists())
            dialog.setDirectory(proposed.absolutePath());
        dialog.selectFile(proposed.fileName());
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    const QString chosen = dialog.selectedFiles().first();
    if (!QFileInfo(chosen).absoluteDir().exists())
        return false;
    fileName = chosen;
    return true;
}
