#pragma once
// The program's start-up and command line without widgets: the
// configuration folders, the help file, the user-interface language, the
// files named on the command line and the check for outside changes of
// the project's source files.
#include <QString>
#include <QStringList>

#include <cstdint>

class TMainState;
class TSettingsFile;

// What the build compiles into the program (its version resource).
struct TProgramInfo
{
    QString ExeFileName; // the executable's path
    QString ProductName;
    QString InternalName;
    QString FileVersion;
    QString LegalCopyright;
};

// Fills AppInfo and AppSettings' folders and file names: the
// configuration folder is named by "ConfigPath.ini" beside the executable
// (section "ConfigPath", key "Path"; "." or ".\" means portable: the
// executable's folder), by default "Quorvel/<internal name lower-cased>"
// in the user's configuration folder. Folders are not created here.
void InitGlobals(const TProgramInfo &program);
// The configuration folder by default (with a trailing "/").
QString DefaultConfigFolder(const QString &internalName);
// HelpFile for the current language: "<internal name>.<code>.chm" (lower
// case) in "../../Help/" of the help folder, else in the help folder,
// else the same with "en"; the last candidate is kept even when missing.
void LocateHelpFile();
// The language code from the settings ("LangCode" in "Global settings",
// the user's default language otherwise); the language manager gets the
// languages folder and that code, "en" when nothing could be loaded.
void InitUILanguage(const TSettingsFile &settings);
// The language manager's part of it: folder and code set, "en" when
// nothing loaded; the code loaded (empty when none).
QString StartLanguage(const QString &folder, const QString &code);
QString UserDefaultLangCode();
// The process-wide values the language code needs, for code that cannot
// include the records' header next to the language manager's.
QString AppLanguageCode();
void SetAppLanguageCode(const QString &code);
QString AppProductName();
QString AppInternalName();
QString AppLangsFolder();
QString AppExeFolder();

// True when an argument after the program is the switch N ("-N" or "/N",
// any case).
bool HasNewInstanceSwitch(const QStringList &arguments);
// The name of the local socket of a running instance: the window class
// and the user id.
QString InstanceServerName(const QString &windowClass);

// The hand-over message of a later start: kind 0 (only activate) or 1
// with the arguments. Decode is false while the message is incomplete
// (complete false) or when it is no hand-over message (complete true).
QByteArray EncodeHandOver(int kind, const QStringList &arguments);
bool DecodeHandOver(const QByteArray &bytes, int &kind, QStringList &arguments, bool &complete);

// The seconds of a file's modification time (0 when it is missing).
int32_t FileAgeStamp(const QString &fileName);

// The files a command line names: a project to open, or a language file
// to add to the open project.
class TCommandLineFiles
{
public:
    // arguments[0] is the program. The first argument that is not empty
    // and no switch is taken: ".lng" / ".lngu" make it the language file,
    // anything else the project file. Both are cleared first.
    void ParseCommandLine(const QStringList &arguments);
    void Clear();
    QString ProjectFile() const { return FProjectFile; }
    QString LangFile() const { return FLangFile; }

    // Opens the project file (when it exists and is not the open one), or
    // adds the language file to the open project (when the file exists, a
    // project with a file name is open and does not have it). True when a
    // project file was named or a language file was added. Both are
    // cleared afterwards.
    bool OpenCommandLineFiles(TMainState &state);

private:
    QString FProjectFile;
    QString FLangFile;
};

// Files dropped on the window: ".zpj", ".lng", ".lngu", ".pas", ".pp",
// ".dfm", ".lfm" and ".fmx" (any case) are taken.
bool IsDroppableFile(const QString &fileName);
// A project file first: opened (after the save question), the rest
// ignored. Otherwise each file in order: a language file joins the open
// project as a command-line one does, a source file that exists is added
// unless the project has it. True when anything was opened or added.
bool DropFiles(TMainState &state, const QStringList &files);

// True at the first source file (rows with an empty path skipped) that
// exists though marked not found, exists with another age than stored, or
// is missing though not marked not found or stored with an age.
bool CheckExternalChanges(const TMainState &state);
// After the question of a change: with dialogOpen only the information
// "msg_srcfiles_changed2"; else "msg_srcfiles_changed1" with Yes and No,
// and on Yes the project is saved when modified and reopened from its
// file. True when it was reopened.
bool ReloadChangedProject(TMainState &state, bool dialogOpen);
