/*
 * Creates language files and the rows that stand for them in the language list, and derives ids,
 * codes and paths from file names. Both creation routes settle on an absolute name, look for an
 * existing row and let an event handler refuse. They then add a row, fill its TLangFileInfo and
 * write the file header from it; a failed write removes the row again. Only a file found on disk
 * afterwards gets a language column. The list refresh and the closing event come last, and the
 * routes share state through TMainState and CurrentProject.
 */
#include "core/LangFiles.h"

#include "core/LangFileList.h"
#include "core/LangFilePrompts.h"
#include "core/LangFilesInternal.h"
#include "core/MainState.h"
#include "util/FileBckUtils.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

using namespace langfiles;

const QString LangFileHeaderSection = QStringLiteral("quorvel language file");
const QString LangFileConstantsSection = QStringLiteral("constants");
const QString LangFileMessagesSection = QStringLiteral("messages");

namespace {

// The folder part of a path written with "\" or "/".
int LastSeparator(const QString &path)
{
    // lastIndexOf gives -1 for a missing separator, so the larger value is the last separator of
    // either kind, or -1 when there is none.
    return int(std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\')));
}

} // namespace

QString langfiles::BareName(const QString &path)
{
    // For "a\b/c.lng" the last separator is at 3, so the result starts at 4: "c.lng". Without a
    // separator -1 + 1 is 0 and the whole text is returned.
    return path.mid(LastSeparator(path) + 1);
}

QString langfiles::LangNameOf(const QString &code)
{
    // Callers take an empty result as an unknown code and choose their own fallback name.
    return LCNames.Values(code);
}

// ---------------------------------------------------------------- names

TLangFileNameParts ParseLangFileName(const QString &fileName)
{
    TLangFileNameParts r;
    const QString name = BareName(fileName);
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString ext = dot >= 0 ? name.mid(dot).toLower() : QString();
    const QString stem = dot >= 0 ? name.left(dot) : name;
    // The code is what follows the last dot left once the extension is gone: "My.App.FR.lng" gives
    // the id "My.App" and the code "fr". "App.lng" has no second dot, so its code stays empty.
    const qsizetype dot2 = stem.lastIndexOf(u'.');
    if (dot2 >= 0) {
        r.LangCode = stem.mid(dot2 + 1).toLower();
        r.FileID = stem.left(dot2);
    } else {
        r.FileID = stem;
    }
    r.IsUserFile = ext == QLatin1String(".lngu");
    // A name without an extension also ends up here as not native, since ext is then empty.
    r.NotNative = ext != QLatin1String(".lng") && ext != QLatin1String(".lngu");
    return r;
}

QString LangFileRelativePath(const QString &fileName, const QString &projectFile)
{
    // Without a project there is no folder to be relative to, so the name is returned unchanged.
    if (projectFile.isEmpty() || fileName.isEmpty())
        return fileName;
    const QString folder = QFileInfo(projectFile).absolutePath();
    return QDir(folder).relativeFilePath(fileName);
}

QString LangFileAbsolutePath(const QString &fileName, const QString &projectFile)
{
    if (fileName.isEmpty())
        return {};
    // With no project file, a relative name is resolved against the current directory of the
    // process. Backslashes are turned into slashes first so that Qt sees the folders on every
    // platform.
    if (projectFile.isEmpty())
        return QDir::cleanPath(QFileInfo(QString(fileName).replace(u'\\', u'/')).absoluteFilePath());
    return QDir::cleanPath(GetRealFilePath(QFileInfo(projectFile).absoluteFilePath(), fileName));
}

// Fills only the fields that follow from the name. The language name, version, author, description
// and direction are left for the caller to set.
void SetLangFileInfoName(TLangFileInfo &info, const QString &fileName, const QString &projectFile)
{
    const TLangFileNameParts parts = ParseLangFileName(fileName);
    info.FileName = fileName;
    info.FileRelativePath = LangFileRelativePath(fileName, projectFile);
    info.FileID = parts.FileID;
    info.LangCode = parts.LangCode;
    info.IsUserFile = parts.IsUserFile;
    info.NotNative = parts.NotNative;
}

bool IsRtlLangCode(const QString &code)
{
    // The whole code is compared, ignoring case: "AR" matches, "ar-eg" does not.
    const QString c = code.toLower();
    return c == QLatin1String("fa") || c == QLatin1String("ar") || c == QLatin1String("he");
}

// ---------------------------------------------------------------- headers

void BackupLangFile(const QString &fileName)
{
    // Nothing is copied when backups are off or no regular file exists yet. A threshold of 5 takes
    // the numbered way, 1 the single copy, and 0 or less makes none.
    if (!AppSettings.BackupFiles || !QFileInfo(fileName).isFile())
        return;
    if (AppSettings.BackupTrashold > 1)
        BackupFileNumbered(fileName, AppSettings.BackupTrashold);
    else if (AppSettings.BackupTrashold == 1)
        BackupFileBak(fileName);
}

// Loads an existing file, replaces the five header values and writes the whole text back, so the
// other loaded entries go along with it. Returns false, with a message if errors is given, when
// reading, creating the folder or saving fails.
bool WriteLangFileHeader(const TLangFileInfo &info, TErrorList *errors)
{
    const auto fail = [&](const QString &text) {
        if (errors)
            errors->AddError(info.FileName, text);
        return false;
    };
    TMemIniFile ini;
    const QFileInfo fi(info.FileName);
    // exists() is false for a link whose target is gone. Testing for the link as well sends it
    // through the reading step instead of treating it as a new file.
    const bool exists = fi.exists() || fi.isSymLink();
    TTextEncoding encoding = TTextEncoding::ansi();
    if (exists) {
        // A file the reader refuses (a folder, a device, bytes that are not
        // valid in the encoding of its mark) is left as it is: rewriting it
        // would lose what it holds.
        TLangFileContent content;
        if (!ReadLangFileContent(info.FileName, content, errors))
            return false;
        QString error;
        if (!ini.LoadFromFile(info.FileName, &error))
            return fail(error);
        // An existing file keeps its encoding where possible; a new one starts as ANSI.
        encoding = ini.Encoding();
    }
    ini.WriteString(LangFileHeaderSection, kLanguageName, info.LangName);
    ini.WriteBool(LangFileHeaderSection, kRtl, info.BiDiRTL);
    ini.WriteString(LangFileHeaderSection, kFileVersion, info.Version);
    ini.WriteString(LangFileHeaderSection, kAuthor, info.Author);
    ini.WriteString(LangFileHeaderSection, kDescription, info.Description);
    const QString text = ini.Text();
    QByteArray bytes;
    // ANSI is tried first. If the text has characters the code page lacks, such as a Persian
    // language name on a Western system, these bytes are dropped and the next step encodes again
    // as UTF-8 with its mark in front.
    if (encoding.kind == TTextEncoding::Ansi) {
        QString missing;
        bytes = EncodeText(text, encoding, &missing);
        if (!missing.isEmpty())
            encoding = TTextEncoding::utf8();
    }
    if (encoding.kind != TTextEncoding::Ansi)
        bytes = encoding.Preamble() + EncodeText(text, encoding);
    // Also succeeds when the folder is already there.
    if (!QDir().mkpath(QFileInfo(info.FileName).absolutePath()))
        return fail(QStringLiteral("cannot create the folder"));
    QString error;
    if (!SaveBytesToFile(bytes, info.FileName, &error)) {
        if (errors)
            errors->AddError(error); // names the file
        return false;
    }
    return true;
}

// Returns the row of the new file, or the existing row if the file is already listed. NoNode means
// an empty name, a refusal by the event handler or a header that could not be written.
TNodeHandle NewLangFile(TMainState &state, const QString &fileName, bool forceRTL, const QString &version,
                        const QString &author, const QString &description, TErrorList *errors)
{
    const QString name = LangFileAbsolutePath(fileName, CurrentProject.FileName);
    if (name.isEmpty())
        return NoNode;
    if (TNodeHandle existing = FindLangFileNode(state, name))
        return existing;
    // Asked before a row or file exists, so a refusal leaves nothing to undo.
    if (!state.FireAppEvent(QStringLiteral("OnBeforeNewLangFile"), name))
        return NoNode;

    TNodeHandle row;
    {
        // The guard lives only to the end of this block, so it is released before the list is
        // refreshed.
        TVTUpdateGuard update(state.vstLangFiles);
        TLangFileInfo *info = state.vstLangFiles.AddChild(NoNode, &row);
        state.vstLangFiles.SetCheckType(row, TCheckType::ctCheckBox);
        state.vstLangFiles.SetCheckState(row, TCheckState::csCheckedNormal);
        SetLangFileInfoName(*info, name, CurrentProject.FileName);
        info->LangName = LangNameOf(info->LangCode);
        // With a code the table does not know, "App.xx.lng" is shown as "App".
        if (info->LangName.isEmpty())
            info->LangName = info->FileID;
        info->Version = version;
        info->Author = author;
        info->Description = description;
        info->GroupBand = 0;
        info->BiDiRTL = forceRTL || IsRtlLangCode(info->LangCode);
        // The header is written from the row's own data, so the row has to exist first. On failure
        // it is deleted, and info must not be used after that.
        if (!WriteLangFileHeader(*info, errors)) {
            state.vstLangFiles.DeleteNode(row);
            return NoNode;
        }
        info->NotFound = !QFileInfo(name).isFile();
        if (!info->NotFound)
            state.AddLangColumn(info->LangCode, info->LangName, info->BiDiRTL, true);
        state.vstLangFiles.SetVisible(row, true);
    }
    RefreshLangFileList(state);
    state.SetModified(true);
    state.FireAppEvent(QStringLiteral("OnAfterNewLangFile"), name, row);
    return row;
}

// Returns the column of the new language, or -1. Messages are added only for an unusable code or a
// failed header write; a cancelled prompt, a file already listed and a refusal by the event
// handler return -1 silently.
int CreateLanguageFile(TMainState &state, const QString &langCode, const QString &langName, bool updateTips,
                       bool setTranslateTag, TErrorList *errors)
{
    const QString code = langCode.trimmed().toLower();
    // The code becomes part of a file name: only a plain code may.
    if (!IsFileNameLangCode(code)) {
        if (errors)
            errors->AddError(QStringLiteral("\"%1\" cannot be part of a file name").arg(langCode));
        return -1;
    }
    QString name = langName;
    if (name.isEmpty())
        name = LangNameOf(code);
    if (name.isEmpty())
        name = code;

    QString fileID, folder;
    // The new file joins the focused one: with "App.fr.lng" focused, the code "de" gives
    // "App.de.lng" in the same folder.
    if (const TLangFileInfo *focused = state.vstLangFiles.Data(state.vstLangFiles.FocusedNode())) {
        fileID = focused->FileID;
        folder = QFileInfo(focused->FileName).absolutePath();
    } else {
        // The title becomes part of a file name, so characters that file names or lists cannot
        // hold are stripped. A title made only of these falls back to a fixed id.
        fileID = StripChars(CurrentProject.Title, QStringLiteral("\\/:*?\"<>|;,"));
        if (fileID.isEmpty())
            fileID = QStringLiteral("LanguageFile");
        if (!CurrentProject.FileName.isEmpty())
            folder = QFileInfo(CurrentProject.FileName).absolutePath();
    }
    // Reached when no row is focused and the project has no file name yet, so the user has to
    // choose the place.
    if (folder.isEmpty()) {
        ILangFilePrompts *prompts = LangFilePrompts();
        QString chosen = fileID + u'.' + code + QStringLiteral(".lng");
        if (!prompts || !prompts->SaveLangFile(QString(), QString(), chosen) || chosen.isEmpty())
            return -1;
        chosen = LangFileAbsolutePath(chosen, QString());
        if (FindLangFileNode(state, chosen))
            return -1;
        folder = QFileInfo(chosen).absolutePath();
        QString stem = BareName(chosen);
        // Removes the extension and then the code: "App.fr.lng" becomes "App.fr", then "App".
        for (int i = 0; i < 2; ++i) {
            const qsizetype dot = stem.lastIndexOf(u'.');
            if (dot >= 0)
                stem.truncate(dot);
        }
        fileID = stem;
    }

    const QString fileName = folder + u'/' + fileID + u'.' + code + QStringLiteral(".lng");
    // The name is rebuilt with the requested code, so it can differ from the one chosen in the
    // prompt and has to be looked up again.
    if (FindLangFileNode(state, fileName))
        return -1;
    if (!state.FireAppEvent(QStringLiteral("OnBeforeNewLangFile"), fileName))
        return -1;

    TNodeHandle row;
    // Stays -1 if the file is not found after writing, even though the row remains.
    int column = -1;
    {
        TVTUpdateGuard update(state.vstLangFiles);
        TLangFileInfo *info = state.vstLangFiles.AddChild(NoNode, &row);
        state.vstLangFiles.SetCheckType(row, TCheckType::ctCheckBox);
        state.vstLangFiles.SetCheckState(row, TCheckState::csCheckedNormal);
        SetLangFileInfoName(*info, fileName, CurrentProject.FileName);
        info->LangName = name;
        info->Version = QStringLiteral("1.0");
        info->Author = CurrentProject.Author;
        info->Description = CurrentProject.Description;
        info->GroupBand = 0;
        info->BiDiRTL = IsRtlLangCode(code);
        if (!WriteLangFileHeader(*info, errors)) {
            state.vstLangFiles.DeleteNode(row);
            return -1;
        }
        info->NotFound = !QFileInfo(fileName).isFile();
        if (!info->NotFound)
            column = state.AddLangColumn(code, name, info->BiDiRTL, setTranslateTag);
    }
    // Without updateTips only the list is refreshed; marking the project modified, recounting tags
    // and moving the focus are skipped here.
    if (updateTips) {
        state.SetModified(true);
        state.RecountTagUsage();
        state.vstLangFiles.SetVisible(row, true);
        RefreshLangFileList(state);
        state.vstLangFiles.ClearSelection();
        state.vstLangFiles.SetFocusedNode(row);
        state.vstLangFiles.SetSelected(row, true);
        // Neither -1 nor column 0 takes the focus.
        if (column > 0)
            state.vstLangs.SetFocusedColumn(column);
        state.Window().ArrangeTipsPanel();
    } else {
        RefreshLangFileList(state);
    }
    // Sent after the refresh, so handlers get a row that is already in the list.
    state.FireAppEvent(QStringLiteral("OnAfterNewLangFile"), fileName, row);
    return column;
}
