#include "ProjectDialogs.h"

#include "core/GlobalUtils.h"
#include "core/LangConsts.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>

namespace {
QString NextFolder;
}

void SetProjectDialogsFolder(const QString &folder)
{
    NextFolder = folder;
}

QString ProjectFilesFilter()
{
    return QStringLiteral("Project files (*.zpj)|*.zpj|") + FF_ALL_FILES;
}

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        const QString mask = QString(parts[i + 1]).replace(u';', u' ').trimmed();
        if (!desc.contains(u'('))
            desc += QStringLiteral(" (") + mask + u')';
        else
            desc = desc.left(desc.indexOf(u'(')).trimmed() + QStringLiteral(" (") + mask + u')';
        out << desc;
    }
    return out.join(QStringLiteral(";;"));
}

bool TQtProjectPrompts::OpenProjectFile(const QString &folder, QString &fileName)
{
    const QString chosen =
        QFileDialog::getOpenFileName(Owner, btn_Open, folder, QtFileFilter(ProjectFilesFilter()));
    if (chosen.isEmpty())
        return false;
    fileName = chosen;
    return true;
}

bool TQtProjectPrompts::SaveProjectFile(QString &fileName)
{
    QFileDialog dialog(Owner, btn_SaveAs, fileName, QtFileFilter(ProjectFilesFilter()));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("zpj"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    fileName = dialog.selectedFiles().first();
    return !fileName.isEmpty();
}

bool TQtProjectPrompts::OpenFiles(const QString &title, const QString &filter, QStringList &fileNames)
{
    const QString folder = NextFolder;
    NextFolder.clear();
    const QStringList chosen = QFileDialog::getOpenFileNames(Owner, title, folder, QtFileFilter(filter));
    if (chosen.isEmpty())
        return false;
    fileNames = chosen;
    return true;
}

bool TQtProjectPrompts::PickColor(TColor &color)
{
    const QColor c = QColorDialog::getColor(ColorToQColor(color), Owner);
    if (!c.isValid())
        return false;
    color = QColorToColor(c);
    return true;
}
