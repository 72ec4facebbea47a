/*
 * Settles where the program keeps its data, starts the interface language and turns outside
 * requests (arguments, a message from a second start, dropped files, changed source files) into
 * work on the open project. InitGlobals has to run first: it fills AppInfo and AppSettings, from
 * which the help lookup and InitUILanguage take their folders. A command line is first parsed into
 * two paths and later carried out on TMainState; dropped language files are added by the same
 * calls, while dropped source files become new tree rows. The global CurrentProject ties this
 * together: its file name decides whether a language file can join and is the base of the stored
 * source paths.
 */
#include "core/StartUp.h"
#include "util/ErrorList.h"

#include "core/GlobalDefs.h"
#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/Settings.h"
#include "core/UserPrompts.h"
#include "util/CmdLineUtils.h"
#include "util/IniFiles.h"
#include "util/SHFolderUtilsEx.h"
#include "util/StrUtilsEx.h"

#include <QDataStream>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <unistd.h>

namespace {

// An empty folder stays empty: with a slash added it would name the root folder.
QString WithSlash(const QString &folder)
{
    if (folder.isEmpty() || folder.endsWith(u'/'))
        return folder;
    return folder + u'/';
}

// Works on its own copy, because UnescapeLangText changes its argument in place and the message
// texts must stay as they are for the next use.
QString Unescaped(QString text)
{
    UnescapeLangText(text);
    return text;
}

} // namespace

QString DefaultConfigFolder(const QString &internalName)
{
    return WithSlash(GetAppDataFolder()) + QStringLiteral("Quorvel/") + internalName.toLower() + u'/';
}

void InitGlobals(const TProgramInfo &program)
{
    const QFileInfo exe(program.ExeFileName);
    AppInfo.ExeFileName = exe.absoluteFilePath();
    AppInfo.ExeFolder = WithSlash(exe.absolutePath());
    AppInfo.ExeBaseName = exe.completeBaseName();
    // The order matters, as each fallback reads a field filled before it. An executable
    // /opt/app/tool with no names given gets the ProductName "tool" and from that the InternalName
    // "TOOL".
    AppInfo.ProductName = program.ProductName.isEmpty() ? AppInfo.ExeBaseName : program.ProductName;
    AppInfo.InternalName = program.InternalName.isEmpty() ? AppInfo.ProductName.toUpper() : program.InternalName;
    AppInfo.FileVersion = program.FileVersion.isEmpty() ? QStringLiteral("0.0.0.0") : program.FileVersion;
    AppInfo.LegalCopyright = program.LegalCopyright;

    const QString internalLower = AppInfo.InternalName.toLower();
    const QString defaultFolder = DefaultConfigFolder(AppInfo.InternalName);
    QString path = ReadIniString(AppInfo.ExeFolder + QStringLiteral("ConfigPath.ini"), QStringLiteral("ConfigPath"),
                                 QStringLiteral("Path"), defaultFolder)
                       .trimmed();
    // A path of blanks only is empty after the trim. Without this step it would resolve to the
    // executable's folder while IsPortable stayed false.
    if (path.isEmpty())
        path = defaultFolder;
    // Turned before the comparison, so that ".\" is recognised as portable too. With the
    // executable in /opt/app/, the entry "..\data" ends up as /opt/data/.
    path.replace(u'\\', u'/');
    TAppFolders &f = AppSettings.Folders;
    if (path == QStringLiteral(".") || path == QStringLiteral("./")) {
        AppSettings.IsPortable = true;
        f.AppDataFolder = AppInfo.ExeFolder;
    } else {
        AppSettings.IsPortable = false;
        // A relative folder is taken against the executable's folder.
        f.AppDataFolder = WithSlash(QDir::cleanPath(QDir(AppInfo.ExeFolder).absoluteFilePath(path)));
    }
    f.LangsFolder = f.AppDataFolder + QStringLiteral("Langs/");
    f.HelpFolder = f.AppDataFolder + QStringLiteral("Help/");
    f.ExtensionsFolder = f.AppDataFolder + QStringLiteral("Extras/");
    f.TemplatesFolder = f.AppDataFolder + QStringLiteral("Templates/");
    f.TemporaryFolder = f.AppDataFolder + QStringLiteral("Temp/");
    // The place of the examples depends on how the data folder was chosen. A portable program uses
    // "Lang projects" beside it only when that folder exists, and the data folder itself
    // otherwise; the default data folder leads to the user's documents; a folder named in the file
    // keeps its projects inside itself.
    QString projects;
    if (AppSettings.IsPortable) {
        projects = f.AppDataFolder + QStringLiteral("Lang projects/");
        if (!QFileInfo(projects).isDir())
            projects = f.AppDataFolder;
    } else if (f.AppDataFolder.compare(defaultFolder, Qt::CaseInsensitive) == 0) {
        projects = WithSlash(GetDocumentsFolder()) + QStringLiteral("Lang projects/");
    } else {
        projects = f.AppDataFolder + QStringLiteral("Lang projects/");
    }
    f.ExamplesFolder = projects + QStringLiteral("Examples/");
    // Only the name is lower-cased: on this system the folders keep their
    // case.
    AppSettings.Files.IniFile = f.AppDataFolder + internalLower + QStringLiteral(".ini");
    AppSettings.Files.ExtensionsIniFile = f.AppDataFolder + internalLower + QStringLiteral(".extras.ini");
    // LocateHelpFile builds its candidates from the language code, so a code has to be set before
    // the call. InitUILanguage replaces the code later without repeating the lookup; HelpFile
    // follows a new language only through another call of LocateHelpFile.
    AppSettings.Options.LanguageCode = QStringLiteral("en");
    LocateHelpFile();
    // The process's current folder stays: file names on the command line
    // are taken against it.
}

void LocateHelpFile()
{
    const QString base = AppInfo.InternalName.toLower() + u'.';
    const QString help = AppSettings.Folders.HelpFolder;
    // Two levels up from the help folder: /opt/app/data/Help/ gives /opt/app/Help/. cleanPath
    // works on the text alone, so neither folder has to exist.
    const QString upper = WithSlash(QDir::cleanPath(help + QStringLiteral("../../Help")));
    const QString code = AppSettings.Options.LanguageCode.toLower();
    const QStringList candidates{upper + base + code + QStringLiteral(".chm"), help + base + code + QStringLiteral(".chm"),
                                 upper + base + QStringLiteral("en.chm")};
    for (const QString &c : candidates)
        if (QFileInfo(c).isFile()) {
            AppSettings.Files.HelpFile = c;
            return;
        }
    AppSettings.Files.HelpFile = help + base + QStringLiteral("en.chm");
}

void InitUILanguage(const TSettingsFile &settings)
{
    QString code = settings.ReadLangCode(UserDefaultLangCode());
    if (code.isEmpty())
        code = QStringLiteral("en");
    const QString loaded = StartLanguage(AppSettings.Folders.LangsFolder, code);
    // The code that was really loaded wins over the one asked for, as StartLanguage may have
    // fallen back to "en". Only when it returns nothing does the wanted code stay, so LanguageCode
    // is not left empty.
    AppSettings.Options.LanguageCode = loaded.isEmpty() ? code : loaded;
}

QString AppLanguageCode()
{
    return AppSettings.Options.LanguageCode;
}

void SetAppLanguageCode(const QString &code)
{
    AppSettings.Options.LanguageCode = code;
}

QString AppProductName()
{
    return AppInfo.ProductName;
}

QString AppInternalName()
{
    return AppInfo.InternalName;
}

QString AppLangsFolder()
{
    return AppSettings.Folders.LangsFolder;
}

QString AppExeFolder()
{
    return AppInfo.ExeFolder;
}

bool HasNewInstanceSwitch(const QStringList &arguments)
{
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        // Everything after the switch character has to match: "-n" is accepted, "-new" is not.
        if (IsCmdLineSwitch(a) && a.mid(1).compare(QStringLiteral("N"), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// The user id keeps the instances of different users on one machine apart: class "TMain" gives
// "TMain-1000" for user 1000.
QString InstanceServerName(const QString &windowClass)
{
    return windowClass + u'-' + QString::number(uint(getuid()));
}

namespace {
constexpr quint32 kHandOverMagic = 0x5A454C31; // "ZEL1"
// Both limits are applied by DecodeHandOver only. EncodeHandOver writes any list, and one beyond
// the limits is then refused at the receiving end.
constexpr qint32 kMaxHandOverArguments = 4096;
constexpr qint32 kMaxHandOverArgument = 1 << 20; // characters
} // namespace

QByteArray EncodeHandOver(int kind, const QStringList &arguments)
{
    QByteArray message;
    QDataStream out(&message, QIODevice::WriteOnly);
    // Sender and receiver set the same stream version, so that programs built with different Qt
    // releases agree on the layout. A message of kind 0 has 8 bytes, magic and kind; kind 1 with
    // the single argument "-N" has 20: those 8, 4 for the count, 4 for the string's size and 4 for
    // its two characters.
    out.setVersion(QDataStream::Qt_6_0);
    out << kHandOverMagic << qint32(kind);
    if (kind == 1) {
        out << qint32(arguments.size());
        for (const QString &a : arguments)
            out << a;
    }
    return message;
}

// Parsing starts at the first byte on each call, so a caller can pass the growing buffer again
// when more data has come in. Use kind and arguments only after true: on false the list may hold
// the strings read so far.
bool DecodeHandOver(const QByteArray &bytes, int &kind, QStringList &arguments, bool &complete)
{
    arguments.clear();
    complete = false;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0;
    qint32 k = -1;
    in >> magic >> k;
    if (in.status() != QDataStream::Ok)
        return false;
    // From here on a false result means a wrong message, unless one of the checks below finds too
    // few bytes and sets complete back to false.
    complete = true;
    if (magic != kHandOverMagic || (k != 0 && k != 1))
        return false;
    kind = k;
    // Bytes left over after the last expected field make the message invalid, here as well as
    // after the arguments.
    if (k == 0)
        return in.atEnd();
    qint32 count = -1;
    in >> count;
    if (in.status() != QDataStream::Ok) {
        complete = false;
        return false;
    }
    if (count < 0 || count > kMaxHandOverArguments)
        return false;
    for (qint32 i = 0; i < count; ++i) {
        // A string is its byte count and UTF-16 data: the count is checked
        // before anything is allocated.
        if (bytes.size() - in.device()->pos() < 4) {
            complete = false;
            return false;
        }
        // The size is peeked from the array, in the stream's default big-endian order, without
        // moving the stream. The read below therefore takes the size again, and the space check
        // subtracts these 4 bytes.
        const QByteArray head = bytes.mid(in.device()->pos(), 4);
        const quint32 size = (quint32(uchar(head[0])) << 24) | (quint32(uchar(head[1])) << 16) |
                             (quint32(uchar(head[2])) << 8) | quint32(uchar(head[3]));
        // The size 0xFFFFFFFF is how QDataStream marks a null string, with no data after it. Any
        // other size must be even, two bytes for each UTF-16 unit, and at most 2097152 bytes for
        // the 1048576 allowed.
        if (size != 0xFFFFFFFFu && (size % 2 != 0 || size / 2 > quint32(kMaxHandOverArgument)))
            return false;
        if (size != 0xFFFFFFFFu && bytes.size() - in.device()->pos() - 4 < qint64(size)) {
            complete = false;
            return false;
        }
        QString a;
        in >> a;
        if (in.status() != QDataStream::Ok)
            return false;
        arguments << a;
    }
    return in.atEnd();
}

// Zero stands for a missing file, and CheckExternalChanges builds on that: a row marked not found
// with the age 0 counts as unchanged.
int32_t FileAgeStamp(const QString &fileName)
{
    const QFileInfo info(fileName);
    if (!info.exists())
        return 0;
    return int32_t(info.lastModified().toSecsSinceEpoch());
}

// ---------------------------------------------------------------- command line

void TCommandLineFiles::Clear()
{
    FProjectFile.clear();
    FLangFile.clear();
}

void TCommandLineFiles::ParseCommandLine(const QStringList &arguments)
{
    Clear();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString &a = arguments[i];
        if (a.isEmpty() || IsCmdLineSwitch(a))
            continue;
        const QString ext = QFileInfo(a).suffix().toLower();
        // suffix() is the part after the last dot, so "app.de.lng" is a language file. A name
        // without an extension goes to the project file.
        if (ext == QStringLiteral("lng") || ext == QStringLiteral("lngu"))
            FLangFile = QFileInfo(a).absoluteFilePath();
        else
            FProjectFile = QFileInfo(a).absoluteFilePath();
        break;
    }
}

bool TCommandLineFiles::OpenCommandLineFiles(TMainState &state)
{
    bool handled = false;
    // The names are copied and cleared before anything is opened, so that a further call, even one
    // made while the project loads, finds nothing left to do.
    const QString project = FProjectFile, lang = FLangFile;
    Clear();
    if (!project.isEmpty()) {
        handled = true;
        if (project.compare(CurrentProject.FileName, Qt::CaseInsensitive) != 0 && QFileInfo(project).isFile())
            state.OpenProject(project);
    } else if (!lang.isEmpty() && QFileInfo(lang).isFile() && !CurrentProject.FileName.isEmpty() &&
               !FindLangFileNode(state, lang)) {
        TErrorList errors;
        // One name a line: a path may hold "," or ";".
        const TNodeHandle row = AddLangFiles(state, lang + u'\n', &errors);
        if (!errors.IsEmpty())
            TMainState::ShowErrorList(errors);
        // A returned row is not enough: the file must also be found in the project afterwards.
        // Otherwise the project is neither marked modified nor its selection changed.
        if (row && FindLangFileNode(state, lang)) {
            handled = true;
            state.SetModified(true);
            state.RecountTagUsage();
            state.Project().ApplyItemsFilter();
            state.vstLangFiles.ClearSelection();
            state.vstLangFiles.SetFocusedNode(row);
            state.vstLangFiles.SetSelected(row, true);
        }
    }
    return handled;
}

// ---------------------------------------------------------------- dropped files

bool IsDroppableFile(const QString &fileName)
{
    static const QStringList kinds{"zpj", "lng", "lngu", "pas", "pp", "dfm", "lfm", "fmx"};
    return kinds.contains(QFileInfo(fileName).suffix().toLower());
}

bool DropFiles(TMainState &state, const QStringList &dropped)
{
    // Other kinds of files are taken out first, so the project file only has to be the first
    // droppable one: notes.txt followed by app.zpj still opens the project.
    QStringList files;
    for (const QString &f : dropped)
        if (IsDroppableFile(f))
            files << QFileInfo(f).absoluteFilePath();
    if (files.isEmpty())
        return false;
    if (QFileInfo(files.first()).suffix().toLower() == QStringLiteral("zpj")) {
        if (!state.QuerySaveChanges())
            return false;
        // Saved or not to be saved: the open project is not asked about
        // a second time.
        CurrentProject.Modified = false;
        return state.OpenProject(files.first());
    }
    TNodeHandle firstLang, firstSource;
    bool added = false;
    {
        // The guards and the cache scope are held for the whole loop and released at the end of
        // the block, before rows are selected and the filter is applied.
        TVTUpdateGuard grid(state.vstLangs), langFiles(state.vstLangFiles), sources(state.vstVCL);
        TItemCacheScope cache(state);
        for (const QString &file : std::as_const(files)) {
            const QString ext = QFileInfo(file).suffix().toLower();
            if (ext == QStringLiteral("lng") || ext == QStringLiteral("lngu")) {
                // A language file needs a project that already has a file name; the source files
                // further down are taken without one.
                if (CurrentProject.FileName.isEmpty() || !QFileInfo(file).isFile() || FindLangFileNode(state, file))
                    continue;
                TErrorList errors;
                const TNodeHandle row = AddLangFiles(state, file + u'\n', &errors);
                if (!errors.IsEmpty())
                    TMainState::ShowErrorList(errors);
                if (row && FindLangFileNode(state, file)) {
                    added = true;
                    if (!firstLang)
                        firstLang = row;
                }
                continue;
            }
            // A project file that was not the first in the list is neither kind and is passed over
            // here.
            const bool source = ext == QStringLiteral("pas") || ext == QStringLiteral("pp") || IsFormFileExt(ext);
            if (!source || !QFileInfo(file).isFile() || FindSourceFileNode(state, file))
                continue;
            // A false answer from the event keeps this one file out; the loop goes on with the
            // next.
            if (!state.FireAppEvent(QStringLiteral("OnBeforeAddSourceFile"), file))
                continue;
            TNodeHandle row;
            TVCLFileInfo *info = state.vstVCL.AddChild(NoNode, &row);
            state.vstVCL.SetCheckType(row, TCheckType::ctCheckBox);
            state.vstVCL.SetCheckState(row, TCheckState::csCheckedNormal);
            // The path is stored relative to the project file, and CheckExternalChanges resolves
            // it against the same base. The fields are filled before LoadSourceFile, which is
            // given nothing but the row.
            info->FileName = LangFileRelativePath(file, CurrentProject.FileName);
            info->DisplayName = QFileInfo(file).fileName();
            info->FileExtension = u'.' + ext;
            info->NotFound = false;
            state.Project().LoadSourceFile(row);
            state.FireAppEvent(QStringLiteral("OnAfterAddSourceFile"), file, row);
            added = true;
            if (!firstSource)
                firstSource = row;
        }
    }
    // The flag is global and outlives the loop. Cleared here, a value left by this batch does not
    // reach the next load.
    FormParserBatchFlag = false;
    if (firstLang) {
        state.vstLangFiles.ClearSelection();
        state.vstLangFiles.SetFocusedNode(firstLang);
        state.vstLangFiles.SetSelected(firstLang, true);
    }
    if (firstSource) {
        state.vstVCL.ClearSelection();
        state.vstVCL.SetFocusedNode(firstSource);
        state.vstVCL.SetSelected(firstSource, true);
    }
    if (added) {
        state.SetModified(true);
        state.Project().ApplyItemsFilter();
    }
    return added;
}

// ---------------------------------------------------------------- outside changes

bool CheckExternalChanges(const TMainState &state)
{
    for (const TVTNode *n : state.vstVCL.RootNode()->Children()) {
        const TVCLFileInfo &f = TVirtualTree<TVCLFileInfo>::DataOf(const_cast<TVTNode *>(n));
        if (f.FileName.isEmpty())
            continue;
        const QString file = LangFileAbsolutePath(f.FileName, CurrentProject.FileName);
        // An existing file counts as changed when its age differs in either direction, so an older
        // copy put back from a backup is noticed too. A missing file is reported only while its
        // row still says it was there; once the row is marked not found with age 0, later checks
        // stay quiet.
        if (QFileInfo(file).isFile()) {
            if (f.NotFound || FileAgeStamp(file) != f.FileAge)
                return true;
        } else if (!f.NotFound || f.FileAge != 0)
            return true;
    }
    return false;
}

bool ReloadChangedProject(TMainState &state, bool dialogOpen)
{
    if (dialogOpen) {
        MessageDlgEx(QString(), Unescaped(msg_srcfiles_changed2), TMsgDlgType::mtInformation);
        return false;
    }
    if (MessageDlgEx(QString(), Unescaped(msg_srcfiles_changed1), TMsgDlgType::mtConfirmation,
                     MsgOptions({TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}, TMsgDlgBtn::mbYes)) != mrYes)
        return false;
    // A save that fails or is cancelled ends the reload here, before closing could lose the
    // changes.
    if (CurrentProject.Modified && !state.SaveProject(false, QString()))
        return false;
    // The name is copied because it is needed again after CloseProject has dealt with the current
    // project. A project that has no file name cannot be reopened and stays open.
    const QString file = CurrentProject.FileName;
    if (file.isEmpty() || !state.CloseProject(false))
        return false;
    return state.OpenProject(file);
}
