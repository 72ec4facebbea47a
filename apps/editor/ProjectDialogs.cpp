/*
 * Answers requests for files, a colour or project properties with Qt dialogs. Filters written as
 * "description|mask" pairs go through QtFileFilter first, and both save methods end in
 * RunSaveDialog. The methods that pick a file or colour write their output argument only once the
 * user has accepted, so a cancel leaves the caller's value as it was. NextFolder is shared by the
 * whole program: it is set before an OpenFiles call and used up by it.
 */
#include "ProjectDialogs.h"

#include "core/GlobalUtils.h"
#include "core/LangConsts.h"
#include "editing/DataModule.h"
#include "editing/ui/PRJFile.h"
#include "editing/ui/ZELFile.h"

#include <QColorDialog>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace {
QString NextFolder;

// A save dialog starting at start; false when cancelled.
bool RunSaveDialog(QWidget *owner, const QString &title, const QString &start, const QString &filter,
                   const QString &suffix, QString &fileName)
{
    QFileDialog dialog(owner, title, start, QtFileFilter(filter));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Added when the typed name has no extension: "demo" with the suffix "zpj" becomes "demo.zpj".
    dialog.setDefaultSuffix(suffix);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    // start can be the same string as fileName, as in SaveProjectFile, so fileName must not change
    // before the dialog has been built from it.
    fileName = dialog.selectedFiles().first();
    return !fileName.isEmpty();
}
} // namespace

void SetProjectDialogsFolder(const QString &folder)
{
    NextFolder = folder;
}

QString ProjectFilesFilter()
{
    return ProjectFileFilter();
}

QString QtFileFilter(const QString &filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList out;
    // Takes the parts two by two; a last description without a mask is dropped. "Language files
    // (*.lng;*.lngu)|*.lng;*.lngu" gives "Language files (*.lng *.lngu)", because Qt reads the
    // masks from the parentheses, separated by spaces.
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
    return RunSaveDialog(Owner, btn_SaveAs, fileName, ProjectFilesFilter(), QStringLiteral("zpj"), fileName);
}

bool TQtProjectPrompts::OpenFiles(const QString &title, const QString &filter, QStringList &fileNames)
{
    const QString folder = NextFolder;
    // Cleared before the dialog opens, so a cancelled dialog uses the folder up too.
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

QString LangFilesFilter()
{
    return QStringLiteral("Language files (*.lng;*.lngu)|*.lng;*.lngu|") + FF_ALL_FILES;
}

bool TQtLangFilePrompts::OpenLangFiles(const QString &title, const QString &folder, QStringList &fileNames)
{
    const QStringList chosen = QFileDialog::getOpenFileNames(Owner, title, folder, QtFileFilter(LangFilesFilter()));
    if (chosen.isEmpty())
        return false;
    fileNames = chosen;
    return true;
}

bool TQtLangFilePrompts::SaveLangFile(const QString &title, const QString &folder, QString &fileName)
{
    // "de.lng" with the folder "/work/langs" starts at "/work/langs/de.lng"; an absolute name
    // ignores the folder.
    const QString start = QFileInfo(fileName).isAbsolute() ? fileName : QDir(folder).filePath(fileName);
    return RunSaveDialog(Owner, title, start, LangFilesFilter(), QStringLiteral("lng"), fileName);
}

bool TQtLangFilePrompts::EditLangFileInfo(TLangFileInfo &info, bool isNew)
{
    // The leading colons pick the global function; without them the method would call itself
    // without end.
    return ::EditLangFileInfo(info, isNew);
}

bool TQtLangFilePrompts::EditProjectInfo(TProjectInfo &project, TStringList &langList)
{
#ifdef ZEL_TRANSLATOR
    return ::EditProjectInfo(project, langList, true);
#else
    return ::EditProjectInfo(project, langList, false);
#endif
}
