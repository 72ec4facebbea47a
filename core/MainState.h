#pragma once
// The headless half of the main window: the trees that hold the open
// project (each node carrying its record) and the operations on them. The
// window owns only views over these trees and calls the operations.
#include "core/AppEvents.h"
#include "core/GlobalDefs.h"
#include "core/MainLinks.h"
#include "platform/vtree/VirtualTree.h"

#include <QHash>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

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
    TItemIDTable FItemCache;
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
