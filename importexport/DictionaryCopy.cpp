// "Save as dictionary": a copy of the open project with its language
// files in a folder of its own below the dictionaries folder.
#include "importexport/TranslationSources.h"

#include "core/BatchRun.h"
#include "core/LangConsts.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/ProjectFile.h"
#include "core/UserPrompts.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <unordered_set>

namespace {

// The one section of the copied project file that is rebuilt; WriteDictionaryCopy erases it and
// fills it again with bare file names.
const QString kProjectFilesSection = QStringLiteral("Files");

// Compares canonical paths, so two spellings or a link to one file count as the same. Qt gives an
// empty canonical path for a file that does not exist, so a missing target is never "the same" and
// gets copied.
bool SameFile(const QString &a, const QString &b)
{
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

// Returns false so that callers can write "return Fail(...)". An empty text means a silent
// refusal: miSaveAsDictionaryClick then shows no message.
bool Fail(QString *errorText, const QString &text)
{
    if (errorText)
        *errorText = text;
    return false;
}

QString CannotCopy(const QString &source, const QString &target)
{
    return QStringLiteral("Cannot copy \"%1\" to \"%2\".")
        .arg(QDir::toNativeSeparators(source), QDir::toNativeSeparators(target));
}

// The bare name of a language file in the copy: its own, or when an
// earlier file took that already, "<FileID>_<n>.<code>.<ext>" with the
// first free n.
QString FreeCopyName(const TLangFileInfo &info, std::unordered_set<QString, TNameHasher, TNameEqual> &taken)
{
    const QFileInfo fi(info.FileName);
    QString name = fi.fileName();
    // Two files may share a bare name in different folders. With FileID "app", code "de" and
    // suffix "lng", a second "app.de.lng" becomes "app_1.de.lng" and a third "app_2.de.lng".
    if (taken.count(name)) {
        const TLangFileNameParts parts = ParseLangFileName(info.FileName);
        const QString fileID = parts.FileID.isEmpty() ? fi.completeBaseName() : parts.FileID;
        const QString code = parts.LangCode.isEmpty() ? info.LangCode : parts.LangCode;
        const QString ext = fi.suffix().isEmpty() ? QStringLiteral("lng") : fi.suffix();
        for (int n = 1;; ++n) {
            name = QStringLiteral("%1_%2.%3.%4").arg(fileID).arg(n).arg(code, ext);
            if (!taken.count(name))
                break;
        }
    }
    // Generated names are recorded too, so a later file whose own name is "app_1.de.lng" cannot
    // overwrite one made here.
    taken.insert(name);
    return name;
}

} // namespace

bool TTranslationSources::WriteDictionaryCopy(TMainState &state, const QString &folderIn, const QString &targetIn,
                                              QString *errorText)
{
    if (IsBatchRunning())
        return Fail(errorText, QString());
    // The project is copied from its file on disk, not from state, so unsaved changes would be
    // missing; miSaveAsDictionaryClick saves first for this reason.
    const QString project = CurrentProject.FileName;
    if (project.isEmpty() || !QFileInfo(project).isFile())
        return Fail(errorText, QString());
    QString folder = folderIn;
    QString target = targetIn;
    // A project "My.App.x" gets the subfolder "My.App", as completeBaseName drops only the last
    // suffix.
    if (folder.isEmpty())
        folder = QDir(DictionariesFolder()).filePath(QFileInfo(project).completeBaseName());
    if (target.isEmpty())
        target = QDir(folder).filePath(QFileInfo(project).fileName());
    // A project that is itself the copy is not copied onto itself.
    if (SameName(QFileInfo(project).absolutePath(), QFileInfo(folder).absoluteFilePath()) ||
        SameName(QFileInfo(project).absoluteFilePath(), QFileInfo(target).absoluteFilePath()))
        return Fail(errorText, QString());

    if (!QDir().mkpath(folder) || !QFileInfo(folder).isDir()) {
        QString text = msg_CannotCreateFolder;
        UnescapeLangText(text);
        return Fail(errorText, text.replace(QStringLiteral("%s"), QDir::toNativeSeparators(folder)));
    }
    // The earlier check compares names only; this one also catches a target that resolves to the
    // project file through a link.
    if (!SameFile(project, target) && !CopyFileAs(project, target, true))
        return Fail(errorText, CannotCopy(project, target));
    QThread::msleep(1);
    if (QCoreApplication::instance())
        QCoreApplication::processEvents();

    TMemIniFile ini;
    QString readError;
    if (!ini.LoadFromFile(target, &readError))
        return Fail(errorText, readError.isEmpty() ? target : readError);
    // The entries copied from the project are dropped, so that the list holds only the files
    // placed in this folder.
    ini.EraseSection(kProjectFilesSection);
    std::unordered_set<QString, TNameHasher, TNameEqual> taken;
    int n = 0;
    for (TVTNode *node : state.vstLangFiles.RootNode()->Children()) {
        const TLangFileInfo &info = TVirtualTree<TLangFileInfo>::DataOf(node);
        const QString name = FreeCopyName(info, taken);
        const QString copy = QDir(folder).filePath(name);
        // A failure here ends the run with the files copied so far left in the folder and the new
        // list not yet written.
        if (!SameFile(info.FileName, copy) && !CopyFileAs(info.FileName, copy, true))
            return Fail(errorText, CannotCopy(info.FileName, copy));
        // Each entry is a running number with the check state before the name, such as 0 with
        // "1;app.de.lng"; any state other than csCheckedNormal gives "0;".
        const bool checked = node->CheckState() == TCheckState::csCheckedNormal;
        ini.AppendValue(kProjectFilesSection, QString::number(n++), QString(checked ? QStringLiteral("1;") : QStringLiteral("0;")) + name);
    }
    QString writeError;
    // The new list exists only in memory until this call, so it must follow the loop.
    if (!ini.UpdateFile(&writeError))
        return Fail(errorText, writeError.isEmpty() ? target : writeError);
    return true;
}

bool TTranslationSources::miSaveAsDictionaryClick(TMainState &state)
{
    if (IsBatchRunning())
        return false;
    TErrorList errors;
    // A failed save stops the action before anything is copied; its errors are shown only if there
    // are some.
    if (!state.SaveProject(false, QString(), &errors)) {
        if (!errors.IsEmpty())
            TMainState::ShowErrorList(errors);
        return false;
    }
    QString error;
    // Empty folder and target select the defaults: a subfolder named after the project, holding a
    // project file of the same name.
    if (!WriteDictionaryCopy(state, QString(), QString(), &error)) {
        if (!error.isEmpty())
            MessageDlgEx(QString(), error, TMsgDlgType::mtError, MsgOptions({TMsgDlgBtn::mbOK}));
        return false;
    }
    LoadDictionaries();
    return true;
}
