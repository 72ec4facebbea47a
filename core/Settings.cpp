/*
 * Loads the program's settings from an ini file, hands them out to options, window placement,
 * lists and trees, and writes them back. TSettingsFile keeps the text in FIni: Load fills it, the
 * Read methods copy values out, the Write methods change it in memory, and Save puts the result on
 * disk. Load comes first because it also decides FWritable, which keeps Save from overwriting a
 * file that exists but could not be read. LoadAppSettings and SaveAppSettings run these steps in
 * order, together with the projects list. Reading also changes globals such as AppSettings and
 * UnitNamespaces, not just the objects passed in.
 */
#include "core/Settings.h"

#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "core/ProjectsList.h"
#include "util/FileBckUtils.h"
#include "util/FileUtilsEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

using namespace settingsfile;

// Used when the file has no kNamespaces key. ReadOptions splits it at the commas and sorts the
// names by length, so the order here matters only between names of equal length.
const char *const settingsfile::kDefaultNamespaces =
    "Androidapi,Androidapi.JNI,Bde,Data,Data.Bind,Data.Cloud,Data.Win,Datasnap,Datasnap.Win,FireDAC,"
    "FireDAC.Comp,FireDAC.ConsoleUI,FireDAC.DApt,FireDAC.FMXUI,FireDAC.Import,FireDAC.Moni,FireDAC.Phys,"
    "FireDAC.Stan,FireDAC.UI,FireDAC.VCLUI,FMX,FMX.ASE,Fmx.Bind,FMX.Canvas,FMX.Canvas.GPU,FMX.Context,"
    "FMX.Controls,FMX.DAE,FMX.Design,FMX.Dialogs,FMX.Editor,FMX.Filter,FMX.FontGlyphs,FMX.Forms,"
    "FMX.Forms.Border,FMX.Gestures,FMX.Helpers,FMX.ListView,FMX.Materials,FMX.Media,FMX.MediaLibrary,"
    "FMX.Notification,FMX.OBJ,FMX.PhoneDialer,FMX.Pickers,FMX.Platform,FMX.Printer,FMX.SpellChecker,"
    "FMX.Styles,FMX.TextLayout,FMX.VirtualKeyboard,iOSApi,Macapi,MetropolisUI,Posix,REST,"
    "REST.Authenticator,REST.Authenticator.OAuth.WebForm,REST.Response,Soap,Soap.Win,System,"
    "System.Bindings,System.Generics,System.Internal,System.Mac,System.Win,Vcl,Vcl.Bind,Vcl.Imaging,"
    "Vcl.Samples,Vcl.Shell,Vcl.Touch,Web,Web.Win,Winapi,Xml,Xml.Internal,Xml.Win";

namespace {

// The index picks both the end of the ini key and the slot in LastSuggest, so reordering would
// hand stored values to the wrong slot.
const char *const kPlatformSuffix[3] = {"VCL", "FMX", "LCL"};
const char kRuleLetters[3] = {'T', 'F', 'I'};

QString RuleKey(int rule, int bit)
{
    // Rule 2 with bit 1 gives kTransDictRule followed by "2_F".
    return kTransDictRule + QString::number(rule) + u'_' + QChar::fromLatin1(kRuleLetters[bit]);
}

// Binary content: NUL bytes in a file that is not UTF-16.
bool LooksBinary(const QByteArray &bytes)
{
    // The encoding is asked first because UTF-16 stores plain Latin letters with a zero byte each,
    // so the NUL test would reject an ordinary text file.
    const TTextEncoding e = DetectEncoding(bytes);
    if (e.kind == TTextEncoding::Utf16LE || e.kind == TTextEncoding::Utf16BE)
        return false;
    return bytes.contains('\0');
}

} // namespace

QString SettingsRelativePath(const QString &fileName)
{
    // Without a known program folder there is nothing to be relative to, so only the separators
    // are unified.
    if (fileName.isEmpty() || AppInfo.ExeFolder.isEmpty())
        return QDir::fromNativeSeparators(fileName);
    // With the program in C:/App, C:/Work/a.x is stored as "../Work/a.x", so the settings stay
    // usable when both folders are moved together. A file on another Windows drive has no relative
    // form and keeps its absolute path.
    return QDir(AppInfo.ExeFolder).relativeFilePath(QFileInfo(fileName).absoluteFilePath());
}

QString SettingsAbsolutePath(const QString &stored)
{
    // Empty stays empty instead of becoming the program folder; ReadRecent tests for that.
    if (stored.isEmpty())
        return stored;
    // The base is passed as a file name, not a folder, so a name is appended when only the folder
    // is known.
    const QString exe = AppInfo.ExeFileName.isEmpty() ? AppInfo.ExeFolder + QStringLiteral("x") : AppInfo.ExeFileName;
    // cleanPath folds the ".." parts: C:/App/../Work/a.x becomes C:/Work/a.x.
    return QDir::cleanPath(GetRealFilePath(exe, stored));
}

// ---------------------------------------------------------------- file

bool TSettingsFile::Load(const QString &fileName)
{
    // The results of an earlier load are reset first, so one object can load again without keeping
    // an old problem text or write lock.
    FFileName = fileName;
    FProblem.clear();
    FBadCopy.clear();
    FWritable = true;
    FIni.Clear();
    FIni.SetFileName(fileName);
    const QFileInfo info(fileName);
    // A missing file is a normal first start: nothing is loaded, and Save may create it. A link
    // whose target is gone also reports that it does not exist, but it goes on to the error
    // branch, so it is not written through.
    if (!info.exists() && !info.isSymLink())
        return true;
    QString error;
    bool ok = false;
    QByteArray bytes;
    // The raw bytes are read ahead of the parser just to refuse binary content; the parser then
    // reads the file again itself. In each failing branch ok stays false and error holds the
    // reason.
    if (!info.isFile())
        error = QStringLiteral("it is not a regular file");
    else if (!LoadBytesFromFile(bytes, fileName, &error))
        ok = false;
    else if (LooksBinary(bytes))
        error = QStringLiteral("it holds binary data, not settings");
    else {
        FIni.SetFileName(fileName);
        ok = FIni.LoadFromFile(fileName, &error);
    }
    if (ok)
        return true;
    // A failed load may have left part of the content behind, so FIni is emptied and the Read
    // methods then yield their defaults.
    FIni.Clear();
    FIni.SetFileName(fileName);
    FWritable = false;
    const QString bad = fileName + QStringLiteral(".bad");
    if (info.isFile()) {
        // QFile::copy does not overwrite, so the copy from an earlier failure has to go first. If
        // copying fails, FBadCopy stays empty and the message does not mention a copy.
        QFile::remove(bad);
        if (QFile::copy(fileName, bad))
            FBadCopy = bad;
    }
    FProblem = QStringLiteral("The settings file \"%1\" cannot be read (%2). The program starts with the "
                              "default settings and will not write over this file.")
                   .arg(QDir::toNativeSeparators(fileName), error);
    if (!FBadCopy.isEmpty())
        FProblem += QStringLiteral("\nA copy of it is kept as \"%1\".").arg(QDir::toNativeSeparators(FBadCopy));
    return false;
}

QString TSettingsFile::ReadLangCode(const QString &def) const
{
    const QString code = FIni.ReadString(kGlobal, kLangCode, def).trimmed();
    // A key written with a blank value counts as missing.
    return code.isEmpty() ? def : code;
}

void TSettingsFile::ReadPlacement(TMainFormPlacement &p) const
{
    // Found follows the kGlobal section, although the values themselves come from kMainForm.
    // Without it p keeps the caller's values.
    if (!FIni.SectionExists(kGlobal)) {
        p.Found = false;
        return;
    }
    p.Found = true;
    // The width is taken before Left is overwritten, so a missing right edge keeps the caller's
    // width. With 100 to 1100 passed in and only Left = 300 stored, Right becomes 300 + 1000 =
    // 1300.
    const int width = std::max(0, p.Right - p.Left);
    p.Left = FIni.ReadInteger(kMainForm, kLeft, p.Left);
    p.Top = FIni.ReadInteger(kMainForm, kTop, p.Top);
    p.Right = FIni.ReadInteger(kMainForm, kRight, p.Left + width);
    // The default height is counted from the Top just read: a stored Top of 50 without a Bottom
    // gives 770.
    p.Bottom = FIni.ReadInteger(kMainForm, kBottom, p.Top + 720);
    // A value out of range moves to the nearest limit: 7 becomes 2 and -1 becomes 0.
    p.State = std::clamp(FIni.ReadInteger(kMainForm, kState, p.State), 0, 2);
    p.NavWidth = FIni.ReadInteger(kMainForm, kNavWidth, p.NavWidth);
    p.PrjWidth = FIni.ReadInteger(kMainForm, kPrjWidth, p.PrjWidth);
    p.ATHeight = FIni.ReadInteger(kMainForm, kATHeight, p.ATHeight);
}

void TSettingsFile::ReadOptions(TMenuOptions &o) const
{
    // Each option is read with its current value as default, so a key missing from the file leaves
    // that option as it was.
    const TMemIniFile &f = FIni;
    o.OpenLast = f.ReadBool(kGlobal, kOpenLast, o.OpenLast);
    o.NFocusOnly = f.ReadBool(kGlobal, kNFocusOnly, o.NFocusOnly);
    o.SaveUtf8 = f.ReadBool(kGlobal, kSaveUtf8, o.SaveUtf8);
    o.SaveByIDs = f.ReadBool(kGlobal, kSaveByIDs, o.SaveByIDs);
    o.AddMissingProps = f.ReadBool(kGlobal, kAddMissingProps, o.AddMissingProps);
    o.SolveUnknownProps = f.ReadBool(kGlobal, kSolveUnknownProps, o.SolveUnknownProps);
    // Unlike State in ReadPlacement, a number out of range is ignored here, not clamped, and the
    // old style stays.
    const int tagStyle = f.ReadInteger(kGlobal, kTagStyle, o.TagStyle);
    if (tagStyle >= 0 && tagStyle < 3)
        o.TagStyle = tagStyle;

    // Cleared first so that a second read does not pile names up. Each class goes in twice, as
    // itself and with ".Columns[]"; the two built-in classes follow, whatever the file lists.
    VirtualTreeLikeClasses.Clear();
    for (const QString &c : f.ReadString(kGlobal, kVirtualTreeLike).split(u',', Qt::SkipEmptyParts)) {
        const QString name = c.trimmed();
        if (name.isEmpty())
            continue;
        VirtualTreeLikeClasses.Add(name);
        VirtualTreeLikeClasses.Add(name + QStringLiteral(".Columns[]"));
    }
    for (const char *c : {"TVirtualStringTree", "TVirtualDrawTree"}) {
        VirtualTreeLikeClasses.Add(QString::fromLatin1(c));
        VirtualTreeLikeClasses.Add(QString::fromLatin1(c) + QStringLiteral(".Columns[]"));
    }
    QStringList scopes;
    for (const QString &s : f.ReadString(kGlobal, kNamespaces, QString::fromLatin1(kDefaultNamespaces)).split(u','))
        if (!s.trimmed().isEmpty())
            scopes << s.trimmed();
    // Shorter names come first, and the stable sort keeps names of equal length in their written
    // order: "System,Vcl,Data" becomes Vcl, Data, System.
    std::stable_sort(scopes.begin(), scopes.end(),
                     [](const QString &a, const QString &b) { return a.size() < b.size(); });
    UnitNamespaces.Clear();
    UnitNamespaces.AddStrings(scopes);

    for (int i = 0; i < 3; ++i) {
        QString &s = AppSettings.Options.LastSuggest[size_t(i)];
        s = f.ReadString(kGlobal, kLastSuggest + QString::fromLatin1(kPlatformSuffix[i]), s);
    }
    o.SetImpTag = f.ReadBool(kGlobal, kSetImpTag, o.SetImpTag);
    o.CondImport = f.ReadBool(kGlobal, kCondImport, o.CondImport);
    o.NotifySrcMods = f.ReadBool(kGlobal, kNotifySrcMods, o.NotifySrcMods);
    o.EditOnType = f.ReadBool(kGlobal, kEditOnType, o.EditOnType);
    o.SortLF = f.ReadInteger(kGlobal, kSortLF, o.SortLF);
    o.SortLFD = f.ReadInteger(kGlobal, kSortLFD, o.SortLFD);
    AppSettings.ExternalExecVisibility = f.ReadInteger(kGlobal, kExternalExecVisibility, AppSettings.ExternalExecVisibility);
    AppSettings.BackupConfigFile = f.ReadBool(kGlobal, kIniFile, AppSettings.BackupConfigFile);
    AppSettings.BackupFiles = f.ReadBool(kGlobal, kProjectFile, AppSettings.BackupFiles);
    AppSettings.BackupTrashold = f.ReadInteger(kGlobal, kHistoryTreshold, AppSettings.BackupTrashold);
    FormParserMaxStrLen = f.ReadInteger(kGlobal, kFormParserMaxStrLen, FormParserMaxStrLen);
    AppSettings.TranslateWebSrvWaitInterval =
        f.ReadInteger(kGlobal, kTransWebServWait, AppSettings.TranslateWebSrvWaitInterval);
    AppSettings.SrchAsk = f.ReadBool(kGlobal, kSrchAsk, AppSettings.SrchAsk);
    AppSettings.SrchIDs = f.ReadBool(kGlobal, kSrchIDs, AppSettings.SrchIDs);
    o.ATVisible = f.ReadBool(kGlobal, kATVisible, o.ATVisible);
    // The rules are rebuilt only when rule 0 was written; missing keys of
    // the other rules then count as off.
    if (f.ValueExists(kGlobal, RuleKey(0, 0)))
        for (int r = 0; r < 4; ++r) {
            // Each mask starts from zero, so a bit that was on before and is off or missing in the
            // file is cleared. Rule 1 with T and F on ends as 1 | 2 = 3.
            uint8_t bits = 0;
            for (int b = 0; b < 3; ++b)
                if (f.ReadBool(kGlobal, RuleKey(r, b), false))
                    bits |= uint8_t(1u << b);
            AppSettings.TransDictRules[size_t(r)] = bits;
        }
}

QStringList TSettingsFile::ReadExcludedLibraries() const
{
    QStringList r;
    for (const QString &key : FIni.ReadSection(kExclLibs)) {
        const QString v = FIni.ReadString(kExclLibs, key).trimmed();
        if (!v.isEmpty())
            r << QDir::fromNativeSeparators(v);
    }
    return r;
}

QStringList TSettingsFile::ReadRecent() const
{
    QStringList r;
    // The lines are walked in file order and their keys ignored, so the order of lines is the
    // order of the list.
    const TMemIniFile::TSectionLines *lines = FIni.SectionLines(kRecent);
    if (!lines)
        return r;
    for (const TMemIniFile::TLine line : *lines) {
        // Only accepted files count towards the limit; entries whose file is gone do not push
        // later ones out.
        if (r.size() >= MaxRecentFiles)
            break;
        const QString file = SettingsAbsolutePath(line.value.trimmed());
        // Raw lines are skipped, and files that no longer exist drop out of the list without a
        // message.
        if (!line.raw && !file.isEmpty() && QFileInfo(file).isFile())
            r << file;
    }
    return r;
}

void TSettingsFile::WriteOptions(const TMenuOptions &o, const TMainFormPlacement &p)
{
    // Changes FIni only; nothing reaches the disk before Save. Keys that ReadOptions reads but
    // this method does not write, such as kNamespaces, kVirtualTreeLike and kFormParserMaxStrLen,
    // stay in FIni as loaded, so values edited by hand survive a save.
    TMemIniFile &f = FIni;
    f.WriteString(kGlobal, kLangCode, AppSettings.Options.LanguageCode);
    f.WriteInteger(kMainForm, kState, p.State);
    f.WriteInteger(kMainForm, kLeft, p.Left);
    f.WriteInteger(kMainForm, kTop, p.Top);
    f.WriteInteger(kMainForm, kRight, p.Right);
    f.WriteInteger(kMainForm, kBottom, p.Bottom);
    f.WriteInteger(kMainForm, kNavWidth, p.NavWidth);
    f.WriteInteger(kMainForm, kPrjWidth, p.PrjWidth);
    f.WriteInteger(kMainForm, kATHeight, p.ATHeight);
    f.WriteBool(kGlobal, kOpenLast, o.OpenLast);
    f.WriteBool(kGlobal, kNFocusOnly, o.NFocusOnly);
    f.WriteBool(kGlobal, kSaveUtf8, o.SaveUtf8);
    f.WriteBool(kGlobal, kSaveByIDs, o.SaveByIDs);
    f.WriteBool(kGlobal, kSetImpTag, o.SetImpTag);
    f.WriteBool(kGlobal, kCondImport, o.CondImport);
    f.WriteBool(kGlobal, kNotifySrcMods, o.NotifySrcMods);
    f.WriteBool(kGlobal, kEditOnType, o.EditOnType);
    f.WriteInteger(kGlobal, kExternalExecVisibility, AppSettings.ExternalExecVisibility);
    f.WriteInteger(kGlobal, kSortLF, o.SortLF);
    f.WriteInteger(kGlobal, kSortLFD, o.SortLFD);
    f.WriteInteger(kGlobal, kTagStyle, o.TagStyle);
    f.WriteBool(kGlobal, kAddMissingProps, o.AddMissingProps);
    f.WriteBool(kGlobal, kSolveUnknownProps, o.SolveUnknownProps);
    for (int i = 0; i < 3; ++i)
        f.WriteString(kGlobal, kLastSuggest + QString::fromLatin1(kPlatformSuffix[i]),
                      AppSettings.Options.LastSuggest[size_t(i)]);
    f.WriteBool(kGlobal, kIniFile, AppSettings.BackupConfigFile);
    f.WriteBool(kGlobal, kProjectFile, AppSettings.BackupFiles);
    f.WriteInteger(kGlobal, kHistoryTreshold, AppSettings.BackupTrashold);
    f.WriteInteger(kGlobal, kTransWebServWait, AppSettings.TranslateWebSrvWaitInterval);
    f.WriteBool(kGlobal, kATVisible, o.ATVisible);
    for (int r = 0; r < 4; ++r)
        for (int b = 0; b < 3; ++b)
            f.WriteBool(kGlobal, RuleKey(r, b), (AppSettings.TransDictRules[size_t(r)] >> b) & 1u);
    f.WriteBool(kGlobal, kSrchAsk, AppSettings.SrchAsk);
    f.WriteBool(kGlobal, kSrchIDs, AppSettings.SrchIDs);
}

void TSettingsFile::WriteExcludedLibraries(const QStringList &files)
{
    // Erased first because the new list may be shorter: after going from five files to three, keys
    // "3" and "4" would otherwise remain and be read again.
    FIni.EraseSection(kExclLibs);
    for (int i = 0; i < files.size(); ++i)
        FIni.AppendValue(kExclLibs, QString::number(i), QDir::fromNativeSeparators(files[i]));
}

void TSettingsFile::WriteRecent(const QStringList &files)
{
    FIni.EraseSection(kRecent);
    // Files are numbered from 0 in list order and stored relative to the program folder, which
    // ReadRecent undoes.
    for (int i = 0; i < files.size(); ++i)
        FIni.AppendValue(kRecent, QString::number(i), SettingsRelativePath(files[i]));
}

bool TSettingsFile::Save(bool utf8, bool keepEncoding, bool backup, QString *error, QString *backupError)
{
    // After a failed Load the caller gets that load's message as the error; the generic text is
    // for an object without a file name.
    if (!FWritable || FFileName.isEmpty()) {
        if (error)
            *error = FProblem.isEmpty() ? QStringLiteral("no settings file") : FProblem;
        return false;
    }
    const QFileInfo info(FFileName);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QStringLiteral("cannot create the folder \"%1\"").arg(info.absolutePath());
        return false;
    }
    // Runs before the write, so the backup holds the old content. A threshold above 1 makes
    // numbered backups with that limit, exactly 1 a single one through BackupFileBak, and 0 or
    // less none. A failed backup is reported in backupError but does not stop the save.
    if (backup && info.isFile() && AppSettings.BackupTrashold > 0) {
        QString e;
        const bool ok = AppSettings.BackupTrashold > 1 ? BackupFileNumbered(FFileName, AppSettings.BackupTrashold, {}, &e)
                                                       : BackupFileBak(FFileName, {}, &e);
        if (!ok && backupError)
            *backupError = e;
    }
    TTextEncoding encoding = utf8 ? TTextEncoding::utf8() : TTextEncoding::ansi();
    // The encoding the file was read in wins over utf8, but only if one is known; a new file
    // follows the flag.
    if (keepEncoding && FIni.Encoding().kind != TTextEncoding::None)
        encoding = FIni.Encoding();
    QString unencodable;
    if (!FIni.SaveToFile(FFileName, encoding, !encoding.Preamble().isEmpty(), error, &unencodable))
        return false;
    // Paths and texts the 8-bit code page cannot hold would come back as
    // "?": such a file is written in UTF-8 instead.
    if (!unencodable.isEmpty() && encoding.kind != TTextEncoding::Utf8) {
        encoding = TTextEncoding::utf8();
        if (!FIni.SaveToFile(FFileName, encoding, true, error))
            return false;
    }
    // Recorded only after a successful write, so a later save with keepEncoding uses what is
    // really on disk, including a switch to UTF-8.
    FIni.SetEncoding(encoding);
    return true;
}

// ---------------------------------------------------------------- steps

void LoadAppSettings(TSettingsFile &file, TMenuOptions &options, TMainState &state)
{
    // The options come first because the lines below copy from them into state and AppSettings.
    file.ReadOptions(options);
    state.SaveUtf8 = options.SaveUtf8;
    state.SaveByIDs = options.SaveByIDs;
    AppSettings.Options.TagDrawStyle = options.TagStyle;
    {
        // The guard covers only the clearing and the excluded libraries; its block ends before the
        // projects and libraries are loaded.
        TVTUpdateGuard libs(state.vstLib);
        state.vstLib.Clear();
        state.LoadExcludedLibraries(file.ReadExcludedLibraries());
    }
    LoadProjectsList(state, file.Ini());
    state.LoadLibraries(false);
    // An empty library tree gives NoNode and is left without focus.
    if (TNodeHandle first = state.vstLib.GetFirst()) {
        state.vstLib.SetFocusedNode(first);
        state.vstLib.SetSelected(first, true);
    }
}

bool SaveAppSettings(TSettingsFile &file, const TMenuOptions &options, const TMainFormPlacement &placement,
                     const TMainState &state, QString *backupError)
{
    // Checked before the Write calls, so a file that must not be written does not get its FIni
    // changed either.
    if (!file.Writable())
        return false;
    file.WriteOptions(options, placement);
    // The excluded libraries and the projects come from state, not from options, so state has to
    // be loaded before the first save; saving an empty state would empty both lists in the file.
    file.WriteExcludedLibraries(state.ExcludedLibraries());
    SaveProjectsList(state, file.Ini());
    // The automatic-translation sources are kept as read ("Dictionaries").
    return file.Save(options.SaveUtf8, false, AppSettings.BackupConfigFile, nullptr, backupError);
}

void AddRecentEntry(QStringList &list, const QString &file, bool remove)
{
    // Goes from the end so that a removal does not shift entries still to be checked. Case is
    // ignored, so "C:/A.x" replaces "c:/a.x" instead of standing beside it.
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        if (list[i].compare(file, Qt::CaseInsensitive) == 0)
            list.removeAt(i);
    // The entry was taken out above in either case, so adding a known file moves it to the front.
    // The length is not limited here; ReadRecent applies MaxRecentFiles.
    if (!remove)
        list.prepend(file);
}
