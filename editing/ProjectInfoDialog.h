#pragma once
// What the project properties dialog shows and edits, its checks and what
// it writes back, apart from its widgets: the dialog binds its controls to
// a TProjectInfoModel, and tests drive the model directly.
#include "core/GlobalDefs.h"

#include <QString>
#include <QStringList>

#include <vector>

// Each line break (CR LF, CR or LF) as one blank: how the dialogs store a
// description typed on several lines.
QString LineBreaksToBlanks(const QString &text);
// "Name (code)", as the language lists show a language.
QString LangListEntry(const QString &code, const QString &name);
// The code of an entry: the text between its last "(" and its last
// character; the name: the text before its last " (".
QString LangListEntryCode(const QString &entry);
QString LangListEntryName(const QString &entry);

class TProjectInfoModel
{
public:
    // project: the record edited; languages: the project's code=name
    // lines; allLanguages: every known language as code=name lines.
    TProjectInfoModel(const TProjectInfo &project, const TStringList &languages, const TStringList &allLanguages);

    // A new project (no file name yet) chooses its file and languages.
    bool IsNew() const { return FIsNew; }

    // General page.
    QString Name;
    QString FileName;
    int Platform = -1; // index into PlatformNames, -1: none
    QString Version;
    QString Author;
    QString Description; // the memo's text (line breaks kept until stored)
    // Languages page: the entries of both lists.
    QStringList Available;
    QStringList Languages;
    // Options page.
    QString ConstsFile;
    bool ConstsTexts = true;
    bool ConstsUTF8 = false;
    QStringList DefaultLangs; // the entries of the default-language list
    int DefaultLang = -1;     // -1: none selected
    QString Locations;        // one folder a line
    bool ZipFiles = false;
    // Advanced page.
    QString ExecBeforeOpen;
    QString ExecAfterSave;
    bool ShowSrcSyncInfos = true;

    static QStringList PlatformNames();

    // The heading: the title in bold ("Untitled" for an empty name of a
    // new project) and its second line.
    QString Title() const;
    QString TitleHint() const;
    // The second line of a new project's heading (the dialog's caption).
    QString NewTitleHint;

    // Validation: the fields shown as missing and the state of OK.
    bool NameMissing() const { return Name.trimmed().isEmpty(); }
    bool FileMissing() const { return FileName.trimmed().isEmpty(); }
    bool LanguagesMissing() const { return FIsNew && Languages.isEmpty(); }
    bool OkEnabled() const { return !NameMissing() && !FileMissing(); }

    // The name as typed, cleaned of characters not allowed in file names;
    // true when something was removed.
    bool SetName(const QString &text);
    // ">": the selected available entries (indexes), walked from the last
    // to the first, each appended to the project's list. "<": the selected
    // project entries back into the (sorted) available list.
    void MoveToProject(std::vector<int> selected);
    void MoveToAvailable(std::vector<int> selected);
    // Opening the Options page: the default-language list from the
    // project's list, the selection kept (added back when gone).
    void RefillDefaultLangs();

    // The project file browse: the start file and what a choice does
    // (the project extension added, an empty name taking the file's name).
    QString FileBrowseStart() const;
    void FileChosen(const QString &fileName);
    // The constants-file browse: the start file (empty when neither it nor
    // its folder exists) and the choice (".pas" added without extension).
    QString ConstFileBrowseStart() const;
    void ConstFileChosen(const QString &fileName);

    // Closing with OK: for a new project the folder of the file is made
    // (with its parents); false keeps the dialog open.
    bool CloseCheck() const;
    // OK: writes the fields back into project; a new project's languages
    // as code=name lines into languages.
    void Apply(TProjectInfo &project, TStringList &languages) const;

private:
    bool FIsNew;
};

// The location a folder chosen by "Add location" gives the memo: the
// selected text is replaced when it was an existing folder (or when it is
// a part of a line to replace), else the folder becomes a new line.
// Returns the memo's new text.
QString AddSaveLocation(const QString &memo, int selStart, int selLength, const QString &folder);
// The folder the location browser starts at: the selected text when it is
// an existing folder, else empty.
QString SaveLocationStart(const QString &selectedText);
