#pragma once
// The program's settings file: the global options, the window placement,
// the projects list, the excluded libraries, the automatic-translation
// sources and the recent projects. Read in three steps at start (the
// user-interface language, the placement, the rest), written whole when
// the main window closes; the recent list is rewritten on each open and
// save.
//
// A settings file that exists but cannot be read (no regular file, a read
// error, binary content) is reported once; a copy named "<file>.bad" is
// kept when the file can be copied, the program starts from the defaults
// and never writes over that file during the run.
#include "util/IniFiles.h"

#include <QString>
#include <QStringList>

class TMainState;

namespace settingsfile {
inline const QString kGlobal = QStringLiteral("Global settings");
inline const QString kMainForm = QStringLiteral("Main form");
inline const QString kProjects = QStringLiteral("Projects");
inline const QString kExpndProjects = QStringLiteral("Expnd Projects");
inline const QString kExclLibs = QStringLiteral("ExclLibs");
inline const QString kDictionaries = QStringLiteral("Dictionaries");
inline const QString kRecent = QStringLiteral("Recent");

inline const QString kLangCode = QStringLiteral("LangCode");
inline const QString kOpenLast = QStringLiteral("OpenLast");
inline const QString kNFocusOnly = QStringLiteral("NFocusOnly");
inline const QString kSaveUtf8 = QStringLiteral("SaveUtf8");
inline const QString kSaveByIDs = QStringLiteral("SaveByIDs");
inline const QString kSetImpTag = QStringLiteral("SetImpTag");
inline const QString kCondImport = QStringLiteral("CondImport");
inline const QString kNotifySrcMods = QStringLiteral("NotifySrcMods");
inline const QString kEditOnType = QStringLiteral("EditOnType");
inline const QString kAddMissingProps = QStringLiteral("AddMissingProps");
inline const QString kSolveUnknownProps = QStringLiteral("SolveUnknownProps");
inline const QString kTagStyle = QStringLiteral("TagStyle");
inline const QString kLastSuggest = QStringLiteral("LastSuggest."); // + VCL, FMX, LCL
inline const QString kExternalExecVisibility = QStringLiteral("ExternalExecVisibility");
inline const QString kSortLF = QStringLiteral("SortLF");
inline const QString kSortLFD = QStringLiteral("SortLFD");
inline const QString kIniFile = QStringLiteral("IniFile");
inline const QString kProjectFile = QStringLiteral("ProjectFile");
inline const QString kHistoryTreshold = QStringLiteral("HistoryTreshold");
inline const QString kTransWebServWait = QStringLiteral("TransWebServWait");
inline const QString kATVisible = QStringLiteral("ATVisible");
inline const QString kTransDictRule = QStringLiteral("TransDictRule"); // + n + _T, _F, _I
inline const QString kSrchAsk = QStringLiteral("SrchAsk");
inline const QString kSrchIDs = QStringLiteral("SrchIDs");
inline const QString kVirtualTreeLike = QStringLiteral("VirtualTreeLike");
inline const QString kNamespaces = QStringLiteral("Namespaces");
inline const QString kFormParserMaxStrLen = QStringLiteral("FORMPARSER_MAXSTRLEN");

inline const QString kLeft = QStringLiteral("Left");
inline const QString kTop = QStringLiteral("Top");
inline const QString kRight = QStringLiteral("Right");
inline const QString kBottom = QStringLiteral("Bottom");
inline const QString kState = QStringLiteral("State");
inline const QString kNavWidth = QStringLiteral("NavWidth");
inline const QString kPrjWidth = QStringLiteral("PrjWidth");
inline const QString kATHeight = QStringLiteral("ATHeight");

// The unit scope names used when "Namespaces" is missing.
extern const char *const kDefaultNamespaces;
} // namespace settingsfile

// The recent list shows at most this many entries after a start.
constexpr int MaxRecentFiles = 16;

// The options the main menu shows as check marks, with their defaults.
struct TMenuOptions
{
    bool OpenLast = true;
    bool NFocusOnly = false;
    bool SaveUtf8 = true;
    bool SaveByIDs = true;
    bool SetImpTag = true;
    bool CondImport = false;
    bool NotifySrcMods = true;
    bool EditOnType = true;
    bool AddMissingProps = true;
    bool SolveUnknownProps = true;
    int TagStyle = 2;
    int SortLF = 0;
    int SortLFD = 0;
    bool ATVisible = false;
};

// The window's normal rectangle, state (0 normal, 1 minimized, 2
// maximized) and panel sizes; Found is false on a first run (no "Global
// settings" section), when the window is centred instead.
struct TMainFormPlacement
{
    bool Found = false;
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int State = 0;
    int NavWidth = -1, PrjWidth = -1, ATHeight = -1;
};

class TSettingsFile
{
public:
    // Reads the file. A missing file gives an empty document (all
    // defaults). False when the file exists but cannot be read: Problem()
    // then says why (once), the document is empty and Writable() is false.
    bool Load(const QString &fileName);
    QString FileName() const { return FFileName; }
    QString Problem() const { return FProblem; }
    // The copy of an unreadable file ("<file>.bad"), or empty when none
    // could be made.
    QString BadCopy() const { return FBadCopy; }
    bool Writable() const { return FWritable; }
    TMemIniFile &Ini() { return FIni; }
    const TMemIniFile &Ini() const { return FIni; }

    // The code of the user-interface language; def when missing.
    QString ReadLangCode(const QString &def) const;
    // The placement; the defaults stand for the keys that are missing.
    void ReadPlacement(TMainFormPlacement &placement) const;
    // Every other setting: the options (their current values as defaults),
    // AppSettings, the tree classes, unit scopes and form parser limit.
    void ReadOptions(TMenuOptions &options) const;
    QStringList ReadExcludedLibraries() const;
    // The project files of "Recent", made absolute, that exist (at most
    // MaxRecentFiles).
    QStringList ReadRecent() const;

    // Puts everything into the document (the whole file at exit).
    void WriteOptions(const TMenuOptions &options, const TMainFormPlacement &placement);
    void WriteExcludedLibraries(const QStringList &files);
    void WriteRecent(const QStringList &files);
    // Writes the document through a temporary file renamed into place:
    // UTF-8 with a byte-order mark when utf8, else ANSI; keepEncoding
    // keeps the encoding the file was read with (the recent list); text
    // the 8-bit code page cannot hold makes it UTF-8 after all. With
    // backup the old file is copied first (as BackupConfigFile says); a
    // failed backup goes into backupError and the write goes on. False
    // (error set) when not writable or the write failed.
    bool Save(bool utf8, bool keepEncoding, bool backup, QString *error = nullptr,
              QString *backupError = nullptr);

private:
    TMemIniFile FIni;
    QString FFileName;
    QString FProblem;
    QString FBadCopy;
    bool FWritable = true;
};

// Paths in the settings file are stored relative to the executable, with
// "/" (both separators read).
QString SettingsRelativePath(const QString &fileName);
QString SettingsAbsolutePath(const QString &stored);

// The whole settings step of the start timer: options, projects list,
// libraries list and libraries. Errors while reading are ignored.
void LoadAppSettings(TSettingsFile &file, TMenuOptions &options, TMainState &state);
// Puts the options, placement, excluded libraries and projects list into
// the document and writes it; false when it was not written (unwritable
// file, write error). A failed backup is reported in backupError.
bool SaveAppSettings(TSettingsFile &file, const TMenuOptions &options, const TMainFormPlacement &placement,
                     const TMainState &state, QString *backupError = nullptr);

// The recent list as the window keeps it while running: file put at the
// top, every other entry with the same path (case ignored) removed; with
// remove only the removal. The list is not shortened here.
void AddRecentEntry(QStringList &list, const QString &file, bool remove);
