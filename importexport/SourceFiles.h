#pragma once
// The project's source files: the rows of vstVCL (form files and Pascal
// sources from which items come), loading them into the grid, deleting
// them with the items only they provided, and the commands and display of
// the source-files list.
//
// A file that fails to load is marked NotFound (grey in the list); the
// error is kept for the row's hint and the errors of one batch (adding
// files, opening a project) are given back together.
#include "core/MainState.h"
#include "importexport/FormImport.h"
#include "util/NameCompare.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <unordered_map>
#include <vector>

class IFileDialogPrompts;
class TErrorList;

// What the commands need of the window. Unset hooks do nothing, but for
// the filter and the tips, which then go through the project link.
struct TSourceFilesHooks
{
    std::function<void()> ApplyItemsFilter;
    std::function<void()> RefreshTips;
    // Text of a status-bar panel (panel 0: incremental search, 2: counts).
    std::function<void(int panel, const QString &text)> SetStatusPanelText;
    // Focuses the navigator's root when nothing is focused there.
    std::function<void()> FocusNavigatorRoot;
    // Lets pending events run (after a dialog closed).
    std::function<void()> ProcessMessages;
    // Opens a document with the desktop's handler; false with errorText
    // when it could not be started.
    std::function<bool(const QString &fileName, QString &errorText)> OpenDocument;
    // The file dialogs (none: the commands that need them do nothing).
    IFileDialogPrompts *FilePrompts = nullptr;
};

class TSourceFiles
{
public:
    explicit TSourceFiles(TMainState &state);
    TSourceFiles(const TSourceFiles &) = delete;
    TSourceFiles &operator=(const TSourceFiles &) = delete;

    TMainState &State() const { return S; }
    TSourceFilesHooks Hooks;
    TFormImportOptions FormOptions;
    QString acAddVCLHint = QStringLiteral("Add source files");
    QString acAddVCLFolderHint = QStringLiteral("Add source files from a folder");

    // The dialog filter of the add commands.
    static QString SourceFilesFilter();
    static bool IsFormExt(const QString &ext);   // ".dfm", ".lfm", ".fmx"
    static bool IsPascalExt(const QString &ext); // ".pas", ".inc", ".dpr", ".pp", ".lpr"

    // The absolute path of a row's file.
    QString AbsolutePath(TNodeHandle node) const;

    // Adds one file (a full path); none when an extension refused.
    TNodeHandle AddSourceFile(const QString &fileName, TErrorList *errors = nullptr);
    // Names separated by line breaks, else ";" when the text holds one,
    // else ","; known files are kept. The first node (found or added), or
    // none. Errors go into errors, or are shown together when it is null.
    TNodeHandle AddSourceFiles(const QString &fileNames, TErrorList *errors = nullptr);
    // Loads a row's file into the grid: forms (text or binary) through the
    // form import, Pascal sources through the resource-string scan. False
    // when it could not be loaded (the row is then NotFound; a read error
    // is added to errors and kept for the hint).
    bool LoadSourceFile(TNodeHandle node, TErrorList *errors = nullptr);
    // Deletes the items of a source file (of every file when none) that
    // have no value stored in a language file. True when any was deleted.
    bool DelVCLOnlyItems(TNodeHandle sourceNode, bool withUpdate);
    // Deletes a row and the items only it provided. False (nothing done)
    // when the row does not resolve or an extension refused.
    bool DeleteSourceFile(TNodeHandle node, bool &itemsDeleted, bool withUpdate);

    // Commands of the list.
    void acAddVCLExecute();
    void acAddVCLFolderExecute();
    bool acDelVCLEnabled() const { return S.vstVCL.SelectedCount() > 0; }
    void acDelVCLExecute();
    bool acOpenVCLEnabled() const { return S.vstVCL.IsValid(S.vstVCL.FocusedNode()); }
    bool acOpenVCLExecute();
    bool acOpenVCL2Enabled() const;
    bool acOpenVCL2Execute();
    bool acCheckAllVCLEnabled() const { return S.vstVCL.VisibleCount() > 0; }
    void acCheckAllVCLExecute();
    void acInvCheckVCLExecute();
    // Opens a source file (form files: their unit when there is one).
    // Only form and Pascal files are opened; false with a message else.
    bool OpenSourceFile(const QString &absolutePath);

    // List events and display.
    void vstVCLChecked(TNodeHandle node, bool shift);
    void SortSourceFiles();
    QString Text(TNodeHandle node) const;
    QString Hint(TNodeHandle node) const;
    int ImageIndex(TNodeHandle node) const; // 23 forms, 53 others
    // A NotFound file that is not selected is drawn in grey text.
    bool IsGreyed(TNodeHandle node) const;
    // The first row whose DisplayName begins with text (from start on,
    // wrapping); shows "Searching for: text" in the first status panel.
    TNodeHandle IncrementalSearch(const QString &text, TNodeHandle start = NoNode);
    // The load error of a row, empty when none.
    QString LoadError(TNodeHandle node) const;

private:
    struct TBatch;
    TNodeHandle FindKnown(const QString &absolutePath) const;
    void Note(TNodeHandle node);
    void ApplyFilter();
    bool DeleteItemsOf(const std::vector<TNodeHandle> &sources, bool all, bool withUpdate);

    TMainState &S;
    bool FCheckEventHeld = false;
    TBatch *FBatch = nullptr;
    std::unordered_map<uint32_t, QString> FLoadErrors;
};
