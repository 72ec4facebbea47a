#pragma once
// The headless half of the main window: the trees that hold the open
// project (each node carrying its record) and the operations on them. The
// window owns only views over these trees and calls the operations.
#include "core/AppEvents.h"
#include "core/GlobalDefs.h"
#include "core/MainLinks.h"
#include "platform/vtree/VirtualTree.h"

#include <QHash>
#include <QStringList>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

class TErrorList;

// The table behind the item ID cache: open addressing over the names'
// hash (NameHash) and their comparison (SameName), so a look-up allocates
// nothing.
// Each entry keeps a shared copy of its ID, so it stays comparable after
// its row is gone.
class TItemIDTable
{
public:
    // Equal IDs without regard to case hash alike.
    static uint64_t Hash(QStringView id) noexcept;
    // SameName.
    static bool Equal(QStringView a, QStringView b) noexcept;

    size_t Size() const { return FEntries.size(); }
    void Clear(bool release);
    void Reserve(size_t count);
    // The row of an entry equal to id, or none.
    TNodeHandle Find(QStringView id) const;
    // Enters id; an equal entry is replaced when replace is set, else kept.
    void Insert(const QString &id, TNodeHandle row, bool replace);

private:
    struct TEntry
    {
        QString ID;
        TNodeHandle Row;
    };
    void Rehash(size_t slotCount);
    // Slot: upper 32 bits of the hash, lower 32 bits entry index + 1 (0 = free).
    std::vector<uint64_t> FSlots;
    std::vector<TEntry> FEntries;
    size_t FMask = 0;
    mutable size_t FNext = 0; // the entry after the last hit
};

// The item ID cache of a grid: its rows by ID, without copies of the IDs
// (a large file makes millions of rows). An entry is the row's handle; a
// slot holds 32 bits of the ID's hash and the entry's index + 1 (0 =
// free). IDs are compared through the rows, so a look-up allocates
// nothing and an entry costs about 16 bytes. The slot's hash bits also
// pick its place, so growing hashes nothing again.
class TItemRowTable
{
public:
    explicit TItemRowTable(const TVirtualTree<TLangItem> &rows) : FRows(rows) {}

    size_t Size() const { return FEntries.size(); }
    void Clear(bool release);
    void Reserve(size_t count);
    // The row of an entry whose row carries id, or none. stale is set when
    // an entry that may have been id belongs to a row deleted since: the
    // rows must then be searched.
    TNodeHandle Find(QStringView id, bool &stale) const;
    // Enters row under id (its ID); an entry of an equal ID is replaced
    // when replace is set, else kept.
    void Insert(QStringView id, TNodeHandle row, bool replace);

private:
    static uint32_t Tag(QStringView id) noexcept;
    // The ID of an entry's row; false when the row is gone.
    bool RowID(TNodeHandle row, QStringView &id) const;
    void Rehash(size_t slotCount);
    const TVirtualTree<TLangItem> &FRows;
    std::vector<uint64_t> FSlots;
    std::vector<TNodeHandle> FEntries;
    size_t FMask = 0;
    mutable size_t FNext = 0; // the entry after the last hit
};

// One line of the tag states offered for an item: title, whether the tag
// is on, and the tag row.
struct TItemTagState
{
    QString Title;
    bool On = false;
    TNodeHandle Tag;
    QString Line() const { return Title + (On ? QStringLiteral("=1") : QStringLiteral("=0")); }
};

class TMainState
{
public:
    TMainState();
    ~TMainState();
    TMainState(const TMainState &) = delete;
    TMainState &operator=(const TMainState &) = delete;

    // Tag IDs the program itself knows.
    static const QString TagTranslate, TagAutoTranslated, TagImported, TagDoNotLocalize, TagNoConsts, TagDoNotSave,
        TagComment;

    TVirtualTree<TProjectInfo> vstProjects;
    TVirtualTree<TLangFileInfo> vstLangFiles;
    TVirtualTree<TVCLFileInfo> vstVCL;
    TVirtualTree<TLibraryInfo> vstLib;
    TVirtualTree<TLangItem> vstLangs; // column 0 ID, then one column per language
    TVirtualTree<TNavigItem> vstNavig;
    TVirtualTree<TLangTag> vstTags;

    // Links to other layers (never null; pass null to restore the default).
    void SetNavigatorLink(INavigatorLink *link);
    void SetLangFileListLink(ILangFileListLink *link);
    void SetAppEvents(IAppEvents *events);
    void SetWindowLink(IMainWindowLink *link);
    INavigatorLink &Navigator() const { return *FNavigator; }
    ILangFileListLink &LangFileList() const { return *FLangFileList; }
    IMainWindowLink &Window() const { return *FWindow; }

    // True when the operation may go on.
    bool FireAppEvent(const QString &eventID, const QString &param = {}, TNodeHandle node = NoNode);
    // The same with an in/out text that an extension may change.
    bool FireAppEvent(const QString &eventID, const QString &param, TNodeHandle node, QString &text);
    void SetModified(bool value);

    // ------------------------------------------------ items (MainItems.cpp)
    TLangItem *Item(TNodeHandle row) const { return vstLangs.Data(row); }
    int LangColumnCount() const;
    // Lower-cased language code of a language column (its hint).
    QString ColumnLangCode(int column) const;
    int ColumnOfLangCode(const QString &code) const;
    int AddLangColumn(const QString &code, const QString &name, bool rightToLeft, bool tagTranslate);
    // The grid is about to have up to count language columns (a project or
    // its files being opened): new rows and AddLangColumn make room for
    // that many values at once instead of growing every row per column.
    // Only a capacity hint; the values per row stay one per column.
    void ReserveLangColumns(int count);
    void RemoveLangColumn(int column);
    TNodeHandle AddItemNode(TLangItemKind kind, const QString &id);
    TNodeHandle FindItemByID(const QString &id) const;
    bool ItemIDExists(const QString &id, TNodeHandle except) const;
    // Deletes rows in one pass: navigator links released, bookmarks of the
    // rows emptied.
    void DeleteItemNodes(const std::vector<TNodeHandle> &rows);

    // The ID cache of bulk operations (see TItemCacheScope). Without a
    // prepared cache the lookups below search the rows linearly, so they
    // never miss a row nor add a duplicate. ClearItemCache inside a scope
    // fills the cache again from the rows (the scope empties it at its end).
    void PrepareItemCache();
    void ClearItemCache();
    int ItemCacheCount() const { return int(FItemCache.Size()); }
    TNodeHandle CacheFindItem(const QString &id) const;
    TNodeHandle CacheAddItem(TLangItemKind kind, const QString &id);
    TNodeHandle CacheAddItemEx(TLangItemKind kind, const QString &id, bool &added);

    TNodeHandle FindValueLangFile(TNodeHandle row, int column, const QString &formPrefix) const;
    // Binds the selected items' values to the focused language file's group.
    bool CanAssignLangFileToItems() const;
    void AssignLangFileToItems();

    // ------------------------------------------------ tags (MainTags.cpp)
    TNodeHandle FindTagNode(const QString &id, TNodeHandle skip = NoNode) const;
    TLangTag *GetTag(const QString &id, TNodeHandle skip = NoNode) const;
    TNodeHandle GetTagNode(const QString &id) const { return FindTagNode(id); }
    // Appends a checked tag row; none when the ID exists. Files are not
    // touched here.
    TNodeHandle AddTagNode(const QString &id, TColor color, const QString &libFile, const QString &title,
                           bool isSystem, bool isRow);
    // Removes the tag from every item and value, then deletes its row.
    void DeleteTag(TNodeHandle tag);
    bool IsTagUsed(TNodeHandle tag) const;

    bool ItemHasTag(const TLangItem *item, int column, bool visibleOnly, const QString &tagID,
                    TNodeHandle tag = NoNode) const;
    void SetItemTag(TLangItem *item, TNodeHandle tag, bool remove, int column);
    void SetItemTagByID(TLangItem *item, const QString &tagID, bool remove, int column);
    void SetItemComment(TLangItem *item, const QString &comment);
    std::vector<TItemTagState> ListItemTagStates(const TLangItem *item, int column) const;

    // Commands on the selected rows of the grid.
    void ToggleTagOnItems(TNodeHandle tag);
    void AssignTagToItems(TNodeHandle tag, bool remove);
    bool CanToggleTagTranslate() const;
    void ToggleTagTranslate();
    bool CanClearItemTags() const;
    // False when an extension refused.
    bool ClearItemTags();

    void RecountTagUsage();
    int NotFilledTotal() const { return FNotFilledTotal; }
    int NotFilledLanguages() const { return FNotFilledLanguages; }

    // ================================================ projects, libraries, tags
    // ------------------------------------------------ projects (MainProject.cpp)
    void SetProjectLink(IProjectLink *link);
    IProjectLink &Project() const { return *FProject; }
    // Null: no constants unit is written on a save.
    void SetConstsUnitWriter(IConstsUnitWriter *writer) { FConstsUnitWriter = writer; }

    // The menu options save in UTF-8 and save sorted by IDs.
    bool SaveUtf8 = true;
    bool SaveByIDs = true;

    // True when the caller may go on (not modified, saved, or not to save).
    bool QuerySaveChanges();
    // Asks to save, then empties the project; false when the user cancelled.
    bool CloseProject(bool refresh);
    bool NewProject();
    // Closes the current project and opens fileName (the open dialog first
    // when empty). A file that cannot be read or is not a project file is
    // reported and leaves the open project as it was. Errors go into
    // errors, or are shown here when it is null. True when opened.
    bool OpenProject(const QString &fileName, TErrorList *errors = nullptr);
    // Saves the project file, the language files and the constants unit.
    // False when cancelled, refused by an extension or when anything could
    // not be written (the project then stays modified). Errors and
    // warnings go into errors, or are shown here when it is null.
    bool SaveProject(bool askForName, const QString &fileName, TErrorList *errors = nullptr);
    bool acSaveEnabled() const { return CurrentProject.Modified; }
    void acSaveExecute() { SaveProject(false, QString()); }
    void acSaveAsExecute() { SaveProject(true, QString()); }
    bool acCloseEnabled() const { return CurrentProject.Modified || !CurrentProject.FileName.isEmpty(); }
    void acCloseExecute() { CloseProject(true); }
    // Sorts the grid by column 0 ascending: kind, then ID in natural order.
    void SortItemsByID();
    // The form IDs of the navigator, else those of the property items.
    QStringList ProjectFormIDs() const;
    // Shows the errors and warnings of an operation together.
    static void ShowErrorList(const TErrorList &errors);

    // ------------------------------------------------ libraries (LibraryFiles.cpp)
    // Fills vstLib from the *.zlb files of the templates folder; files
    // named in excluded (relative to the executable) are unchecked.
    void LoadExcludedLibraries(const QStringList &excluded);
    // Unchecked libraries, relative to the executable ("ExclLibs").
    QStringList ExcludedLibraries() const;
    // Reads every library of the list into the process-wide lists and the
    // tags list. Files that cannot be read are reported in errors (shown
    // here when null).
    void LoadLibraries(bool withProgress, TErrorList *errors = nullptr);
    bool DeleteLibrary(TNodeHandle node, bool withUpdate, bool deleteFile);
    void acInstLibExecute();
    bool acDelLibEnabled() const { return vstLib.SelectedCount() > 0; }
    void acDelLibExecute();
    bool acEditLibFileEnabled() const { return vstLib.IsValid(vstLib.FocusedNode()); }
    void acEditLibFileExecute();
    // A library's check changed.
    void vstLibChecked(TNodeHandle node);
    QString acInstLibHint = QStringLiteral("Install library");

    // ------------------------------------------------ tags list (TagsList.cpp)
    // Appends a checked tag; none when the ID exists. With a library file
    // the tag is written into it at once (the file created with its header
    // when missing); a write error goes into errorText.
    TNodeHandle AddUserTag(const QString &id, TColor color, const QString &libFile, const QString &title,
                           bool isSystem, bool isRow, QString *errorText = nullptr);
    // Why id cannot be a tag ID, or empty when it can.
    static QString TagIDProblem(const QString &id);
    // usertags.zlb in the templates folder.
    static QString UserTagsFile();
    QString acAddTagHint = QStringLiteral("Add tag");
    void acAddTagExecute();
    bool acDelTagEnabled() const;
    void acDelTagExecute();
    // Deletes a tag: its section leaves its library file, the tag leaves
    // every item and value, then its row goes.
    bool DeleteUserTag(TNodeHandle tag, QString *errorText = nullptr);
    // The in-place edit of a tag's title ended with text.
    bool RenameTag(TNodeHandle tag, const QString &text);
    bool SetTagColor(TNodeHandle tag, TColor color, QString *errorText = nullptr);
    // Column 1 of a tag clicked: the colour dialog.
    void EditTagColor(TNodeHandle tag);
    // Moves the grid's focus to the next item (and column) with the tag.
    bool GotoNextTaggedItem(TNodeHandle tag);
    // A tag's check changed; with shift it becomes the only checked one.
    void vstTagsChecked(TNodeHandle tag, bool shift);
    void miCheckAllTagsClick();
    void miInvCheckTagsClick();
    void miUncheckOtherTagsClick();
    // 0 label, 1 flag, 2 circle.
    void SetTagDrawStyle(int style);
    // The check box "Show items without tags" of the tags tab.
    bool ShowItemsWithoutTags = true;
    // ================================================ end of projects, libraries, tags

private:
    friend class TItemCacheScope;
    static TVTColumn IDColumn();
    // The column range of the tag rule: one column, or every language
    // column for 0, negative or past the last.
    void ColumnRange(int column, int &first, int &last) const;
    bool IsTagID(TNodeHandle tag, const QString &id) const;
    void AfterTagsChanged();

    INavigatorLink *FNavigator;
    ILangFileListLink *FLangFileList;
    IAppEvents *FAppEvents = nullptr;
    IMainWindowLink *FWindow;
    IProjectLink *FProject;
    IConstsUnitWriter *FConstsUnitWriter = nullptr;
    // OpenProject's and SaveProject's steps (MainProject.cpp).
    struct TProjectSteps;
    friend struct TProjectSteps;
    TItemRowTable FItemCache{vstLangs};
    int FReservedColumns = 0;
    int FItemCacheDepth = 0;
    // PrepareItemCache ran and ClearItemCache has not since: only then may
    // a miss in the cache be taken as "no such row".
    bool FItemCacheReady = false;
    int FNotFilledTotal = 0;
    int FNotFilledLanguages = 0;
};

// Fills the item ID cache for one bulk operation and empties it on every
// way out, exceptions included. Nested scopes share the outer fill.
class TItemCacheScope
{
public:
    explicit TItemCacheScope(TMainState &state) : FState(state)
    {
        if (FState.FItemCacheDepth++ == 0)
            FState.PrepareItemCache();
    }
    ~TItemCacheScope()
    {
        if (--FState.FItemCacheDepth == 0)
            FState.ClearItemCache();
    }
    TItemCacheScope(const TItemCacheScope &) = delete;
    TItemCacheScope &operator=(const TItemCacheScope &) = delete;

private:
    TMainState &FState;
};
