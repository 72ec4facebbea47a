#pragma once
// The language files of the open project: the rows of vstLangFiles, the
// finders used across the program, adding, deleting and renaming files,
// the list's order and group bands, and the commands of the list.
#include "core/GlobalDefs.h"
#include "core/MainLinks.h"
#include "util/ErrorList.h"

#include <QString>
#include <QStringList>

#include <functional>

class TMainState;

// ---------------------------------------------------------------- finders
// All compare without regard to case; skip is left out of the search.

TNodeHandle FindProjectNode(const TMainState &state, const QString &fileName, TNodeHandle skip = NoNode);
TNodeHandle FindLangFileNode(const TMainState &state, const QString &fileName, TNodeHandle skip = NoNode);
// The next row after start (from the first when none) with that code and,
// when fileID is not empty, that file ID.
TNodeHandle FindLangFileByLangCode(const TMainState &state, const QString &code, TNodeHandle start,
                                   const QString &fileID);
// The source-file row whose stored relative path equals name as given,
// made absolute against the project file, or made relative to it.
TNodeHandle FindSourceFileNode(const TMainState &state, const QString &name, TNodeHandle skip = NoNode);
TNodeHandle FindLibraryNode(const TMainState &state, const QString &fileName, TNodeHandle skip = NoNode);

// The finder as the items model asks for it (install with
// TMainState::SetLangFileListLink).
class TLangFileListLink : public ILangFileListLink
{
public:
    explicit TLangFileListLink(const TMainState &state) : FState(state) {}
    TNodeHandle FindLangFileByLangCode(const QString &code, TNodeHandle start, const QString &fileID) override;

private:
    const TMainState &FState;
};

// ---------------------------------------------------------------- hooks

// Commands of higher layers that the list operations call; unset ones do
// nothing. The main window sets them at start.
struct TLangFileListHooks
{
    std::function<void()> ApplyItemsFilter;
    std::function<void()> RepaintGridHeader;
    std::function<void()> RepaintNavigator;
    // Focuses the navigator's root when nothing is focused there.
    std::function<void()> FocusNavigatorRoot;
    // Text of a status-bar panel (panel 2: the item counts).
    std::function<void(int panel, const QString &text)> SetStatusPanelText;
    // Hides the progress bar of the status bar.
    std::function<void()> HideStatusProgress;
    // Moves a file (a symlink itself, never its target) into the trash;
    // QFile::moveToTrash when unset.
    std::function<bool(const QString &fileName)> MoveToTrash;
};
TLangFileListHooks &LangFileListHooks();

// ---------------------------------------------------------------- operations

// Adds and loads each file of names (separated by line breaks, else by
// ";" when the text holds one, else by ","); the first row handled, or
// none. errors receives the files that could not be read.
TNodeHandle AddLangFiles(TMainState &state, const QString &names, TErrorList *errors = nullptr);
// Removes a row; with deleteFile its file goes to the trash (after a
// backup when backups are on). Items left without any value in a file and
// without a source file are deleted (itemsRemoved). False when an
// extension refused.
bool DeleteLangFile(TMainState &state, TNodeHandle row, bool &itemsRemoved, bool deleteFile, bool refreshItself);
// Renames a row's file: text is the new file ID, or with asFileName the
// new full path. An existing file at the new path is never replaced.
// False (with errorText) when the file could not be moved.
bool RenameLangFile(TMainState &state, TNodeHandle row, const QString &text, bool asFileName,
                    QString *errorText = nullptr);
// One code=name line per row (sorted, case-insensitive, no duplicates).
void GetLangFileList(const TMainState &state, TStringList &list);
// Copies the project's version, author and description into every row
// that differs in any of them; true when a row changed.
bool SyncLangFilesInfo(TMainState &state);
// Recomputes the alternating group bands in display order.
void MarkLangFileGroups(TMainState &state);
// Sorts the rows by the list's sort column and direction.
void SortLangFiles(TMainState &state);
// Sort, then group bands (what the list does after each change).
void RefreshLangFileList(TMainState &state);
// The path a row gets with a new file ID: folder, ID, code, extension (no
// code part for a row without code). Empty when the file ID holds a
// character not allowed in file names or the code is not one that may
// become part of a file name.
QString LangFilePathWithID(const TLangFileInfo &info, const QString &fileID);
// A language code that may become part of a file name: not empty, ASCII
// letters, digits, "-" and "_" only.
bool IsFileNameLangCode(const QString &code);
// fileID without the characters not allowed in file names.
QString CleanLangFileID(const QString &fileID);

// ---------------------------------------------------------------- display

// The list's sort column (0 or 1; -1 is read as 0).
int LangFileSortColumn(const TMainState &state);
int CompareLangFileRows(const TLangFileInfo &a, const TLangFileInfo &b, int column);
QString LangFileRowText(const TLangFileInfo &info, int column);
QString LangFileRowHint(const TLangFileInfo &info);
int LangFileRowImageIndex(const TLangFileInfo &info);

// ---------------------------------------------------------------- commands

class TLangFileActions
{
public:
    explicit TLangFileActions(TMainState &state) : S(state) {}

    // Dialog titles (the actions' hints).
    QString AddFileHint = QStringLiteral("Add language files");
    QString NewFileHint = QStringLiteral("New language file");

    void acAddFileExecute();
    void acNewFileExecute();
    bool acDelFileEnabled() const;
    void acDelFileExecute();
    bool acPropsLFEnabled() const;
    void acPropsLFExecute();
    bool acRenFileEnabled() const { return acPropsLFEnabled(); }
    // The in-place edit of a row's file ID ended with text.
    void vstLangFilesNewText(TNodeHandle row, const QString &text);
    void acPropsPRJExecute();
    // The New command after NewProject: the properties dialog for the new
    // project, then a language file for each chosen language without a
    // column yet, the project marked modified and a language file focused.
    // False when the dialog was cancelled.
    bool NewProjectProperties();
    bool acCheckAllLFEnabled() const;
    void acCheckAllLFExecute();
    void acInvCheckLFExecute();
    // A row's check changed; with shift it becomes the only checked row.
    void vstLangFilesChecked(TNodeHandle row, bool shift);
    void vstLangFilesHeaderClick(int column);

private:
    TMainState &S;
};
