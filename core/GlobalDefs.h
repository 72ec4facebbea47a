#pragma once
// The shared records of the suite (one per node of the main trees), the
// class-rule container and the process-wide state.
#include "platform/vtree/VirtualTree.h"
#include "util/Colors.h"
#include "util/StringList.h"

#include <QString>

#include <array>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <new>
#include <utility>
#include <vector>

class TMemIniFile;


// Ordinals are stored in files and handed to scripts: keep the order.
enum TLangItemKind : uint8_t { likProperty = 0, likConstant = 1, likMessage = 2 };
enum TNavigItemKind : uint8_t {
    nikAll = 0,
    nikProps = 1,
    nikForm = 2,
    nikComponent = 3,
    nikConstants = 4,
    nikMessages = 5,
    nikOthers = 6,
    nikUser = 7
};
enum TSrcSyncState : uint8_t { sssNone = 0, sssNew = 1, sssRemoved = 2 };

// A list of tag references (handles of tag rows) without duplicates, in
// the order they were set. Most values carry no tag, one or two, so the
// list lives in 8 bytes: empty {0, 0}, one handle {a, 0}, two handles
// {a, b}, or, for more, a pointer to a block [count, tags...] whose high
// word carries the block mark (node handles stay below 2^31).
class TTagRefs
{
public:
    TTagRefs() = default;
    TTagRefs(const TTagRefs &o) { CopyFrom(o); }
    TTagRefs(TTagRefs &&o) noexcept
    {
        FW[0] = o.FW[0];
        FW[1] = o.FW[1];
        o.FW[0] = o.FW[1] = 0;
    }
    TTagRefs &operator=(const TTagRefs &o)
    {
        if (this != &o) {
            Clear();
            CopyFrom(o);
        }
        return *this;
    }
    TTagRefs &operator=(TTagRefs &&o) noexcept
    {
        if (this != &o) {
            Clear();
            FW[0] = o.FW[0];
            FW[1] = o.FW[1];
            o.FW[0] = o.FW[1] = 0;
        }
        return *this;
    }
    ~TTagRefs() { Clear(); }

    int Count() const { return IsBlock() ? int(Block()[0]) : FW[1] ? 2 : FW[0] ? 1 : 0; }
    bool IsEmpty() const { return (FW[0] | FW[1]) == 0; }
    TNodeHandle operator[](int i) const { return TNodeHandle(First()[i]); }
    int IndexOf(TNodeHandle tag) const;
    bool Contains(TNodeHandle tag) const { return IndexOf(tag) >= 0; }
    // False when the tag was there already (or is none).
    bool Add(TNodeHandle tag);
    // False when the tag was not there.
    bool Remove(TNodeHandle tag);
    void Clear();
    bool operator==(const TTagRefs &o) const;

    // Plain loop support: for (TNodeHandle t : refs)
    struct TIter
    {
        const uint32_t *P;
        TNodeHandle operator*() const { return TNodeHandle(*P); }
        TIter &operator++()
        {
            ++P;
            return *this;
        }
        bool operator!=(const TIter &o) const { return P != o.P; }
    };
    TIter begin() const { return {First()}; }
    TIter end() const { return {First() + Count()}; }

private:
    static constexpr uint32_t BlockMark = 0x80000000u;
    bool IsBlock() const { return (FW[1] & BlockMark) != 0; }
    uint32_t *Block() const
    {
        const uint64_t bits = (uint64_t(FW[1] & ~BlockMark) << 32) | FW[0];
        return reinterpret_cast<uint32_t *>(uintptr_t(bits));
    }
    void SetBlock(uint32_t *p);
    // Back to the inline forms when the block got small enough.
    void Compact();
    const uint32_t *First() const { return IsBlock() ? Block() + 1 : FW; }
    void CopyFrom(const TTagRefs &o);
    alignas(8) uint32_t FW[2] = {0, 0};
};

// One translation of an item.
struct TLangItemTextValue
{
    QString Text;         // escaped: line breaks as \n, tabs as \t
    TNodeHandle LangFile; // row of vstLangFiles; none = not bound to a file
    TTagRefs Tags;        // value tags
};

// The values of a row, one per language column, with the operations of
// std::vector that the grid uses. Many grids have one language: the first
// value lives in the row itself (capacity 1), so that such a row is one
// allocation; more values move to an array of their own.
class TLangItemValues
{
public:
    using value_type = TLangItemTextValue;
    using iterator = TLangItemTextValue *;
    using const_iterator = const TLangItemTextValue *;

    TLangItemValues() noexcept {}
    TLangItemValues(const TLangItemValues &o);
    TLangItemValues(TLangItemValues &&o) noexcept;
    TLangItemValues &operator=(const TLangItemValues &o);
    TLangItemValues &operator=(TLangItemValues &&o) noexcept;
    TLangItemValues(std::initializer_list<TLangItemTextValue> values)
    {
        reserve(values.size());
        for (const TLangItemTextValue &v : values)
            push_back(v);
    }
    TLangItemValues &operator=(std::initializer_list<TLangItemTextValue> values)
    {
        return *this = TLangItemValues(values);
    }
    ~TLangItemValues();

    size_t size() const { return FSize; }
    bool empty() const { return FSize == 0; }
    size_t capacity() const { return FCapacity; }
    TLangItemTextValue *data() { return FCapacity > 1 ? FHeap : Inline(); }
    const TLangItemTextValue *data() const { return FCapacity > 1 ? FHeap : Inline(); }
    TLangItemTextValue &operator[](size_t i) { return data()[i]; }
    const TLangItemTextValue &operator[](size_t i) const { return data()[i]; }
    TLangItemTextValue &at(size_t i);
    const TLangItemTextValue &at(size_t i) const;
    iterator begin() { return data(); }
    iterator end() { return data() + FSize; }
    const_iterator begin() const { return data(); }
    const_iterator end() const { return data() + FSize; }

    void reserve(size_t count);
    void resize(size_t count);
    void push_back(const TLangItemTextValue &v);
    void push_back(TLangItemTextValue &&v);
    iterator insert(const_iterator at, TLangItemTextValue v);
    iterator erase(const_iterator at);
    void clear() { resize(0); }

private:
    TLangItemTextValue *Inline() { return std::launder(reinterpret_cast<TLangItemTextValue *>(FInline)); }
    const TLangItemTextValue *Inline() const
    {
        return std::launder(reinterpret_cast<const TLangItemTextValue *>(FInline));
    }
    // Moves the values into room for count (more than one).
    void Regrow(size_t count);
    void Release();
    union {
        alignas(TLangItemTextValue) unsigned char FInline[sizeof(TLangItemTextValue)];
        TLangItemTextValue *FHeap;
    };
    uint32_t FSize = 0;
    uint32_t FCapacity = 1;
};

// A text that most rows leave empty (the source value of a row that no
// source file fills, the comment): 8 bytes, the text allocated only when
// it is set. Reads as a const QString &.
class TRareText
{
public:
    TRareText() = default;
    TRareText(const TRareText &o) : F(o.F ? new QString(*o.F) : nullptr) {}
    TRareText(TRareText &&o) noexcept : F(o.F) { o.F = nullptr; }
    TRareText &operator=(const TRareText &o)
    {
        if (this != &o)
            Set(o.Get());
        return *this;
    }
    TRareText &operator=(TRareText &&o) noexcept
    {
        std::swap(F, o.F);
        return *this;
    }
    TRareText &operator=(const QString &s)
    {
        Set(s);
        return *this;
    }
    ~TRareText() { delete F; }

    const QString &Get() const { return F ? *F : Empty(); }
    operator const QString &() const { return Get(); }
    bool isEmpty() const { return !F || F->isEmpty(); }
    qsizetype size() const { return F ? F->size() : 0; }
    void clear()
    {
        delete F;
        F = nullptr;
    }
    friend bool operator==(const TRareText &a, const QString &b) { return a.Get() == b; }
    friend bool operator==(const TRareText &a, const TRareText &b) { return a.Get() == b.Get(); }

private:
    static const QString &Empty();
    void Set(const QString &s)
    {
        if (s.isEmpty())
            clear();
        else if (F)
            *F = s;
        else
            F = new QString(s);
    }
    QString *F = nullptr;
};

// One row of the items grid. A large file makes millions of rows: the
// members are ordered so that the record has no padding.
struct TLangItem
{
    QString ID; // compared without regard to case
    TRareText SourceValue;
    // Values[i] belongs to grid column i + 1 (column 0 is the ID).
    TLangItemValues Values;
    TRareText Comment; // plain text with real line breaks
    TTagRefs RowTags;
    TNodeHandle SourceFile; // row of vstVCL
    TNodeHandle NavigFormItem; // rows of vstNavig
    TNodeHandle NavigCompItem;
    TLangItemKind Kind = likConstant;
};

// One language file of the open project.
struct TLangFileInfo
{
    QString FileName;
    QString FileRelativePath;
    QString FileID;
    QString LangCode;
    bool IsUserFile = false;
    bool NotNative = false;
    uint8_t GroupBand = 0; // alternating background band, never stored
    bool NotFound = false;
    QString LangName;
    QString Description;
    QString Version;
    QString Author;
    bool BiDiRTL = false;
    TMemIniFile *SaveIni = nullptr; // only while the project is being saved
};

// One entry of the projects list, and the open project.
struct TProjectInfo
{
    QString Title;
    QString FileName;
    bool Modified = false;
    int32_t ImageIndex = -1;
    QString Description;
    QString Version;
    QString Author;
    QString DefaultLangCode;
    QString ConstsFile;
    bool ConstsTexts = true;
    bool ConstsUTF8 = false;
    QString AdditionalSavePaths; // CR LF separated
    bool ZipFiles = false;
    QString ExecBeforeOpen;
    QString ExecAfterSave;
    uint8_t APlatform = 0; // 0 VCL, 1 FMX, 2 LCL
    bool ShowSrcSyncInfos = true;
};

// One source file of the project.
struct TVCLFileInfo
{
    QString FileName; // relative to the project file
    QString DisplayName;
    QString FileExtension; // lower case with the dot
    bool NotFound = false;
    int32_t FileAge = 0; // see FileAgeStamp; 0 when not loaded
};

struct TLibraryInfo
{
    QString Title;
    QString FileName;
    QString Description;
};

struct TLangTag
{
    QString ID;
    QString Title;
    QString Description;
    TColor Color = clNone;
    bool IsRowTag = false;
    bool IsSystemTag = false;
    QString LibFile;
    int32_t UsedCount = 0;
    bool FilterMark = false;  // the row's check state when the filter last ran
    bool LibraryMark = false; // a loaded library defines the tag
};

struct TNavigItem
{
    TNavigItemKind Kind = nikAll;
    QString FormID; // the mask of a user filter (nikUser)
    QString CompID; // the label of a user filter (nikUser)
    int32_t Count = 0;
};

struct TAppInfo
{
    QString ExeFileName;
    QString ExeFolder; // with a trailing separator
    QString ExeBaseName;
    QString InternalName;
    QString ProductName;
    QString FileVersion;
    QString LegalCopyright;
};

struct TAppFolders
{
    QString AppDataFolder;
    QString LangsFolder;
    QString HelpFolder;
    QString ExtensionsFolder;
    QString TemplatesFolder;
    QString TemporaryFolder;
    QString ExamplesFolder;
};

struct TAppFiles
{
    QString IniFile;
    QString HelpFile;
    QString ExtensionsIniFile;
};

struct TAppOptions
{
    QString LanguageCode = QStringLiteral("en");
    QString UIFontName = QStringLiteral("Segoe UI");
    int32_t TagDrawStyle = 2; // 0 label, 1 flag, 2 circle
    std::array<QString, 3> LastSuggest{QStringLiteral("Default"), QStringLiteral("Default"),
                                       QStringLiteral("Default")};
};

struct TAppSettings
{
    TAppFolders Folders;
    bool IsPortable = false;
    TAppFiles Files;
    int32_t BackupTrashold = 32;
    bool BackupConfigFile = true;
    bool BackupFiles = true;
    TAppOptions Options;
    int32_t ExternalExecVisibility = 5;
    std::array<uint8_t, 4> TransDictRules{5, 1, 0, 0};
    int32_t TranslateWebSrvWaitInterval = 200;
    bool TranslateWebSrvWait = false;
    bool SrchAsk = false;
    bool SrchIDs = true;
};

// One dictionary lookup rule: a set of these bits. TAppSettings holds four
// of them (TransDictRules), tried in order.
enum TDictRuleElement : uint8_t { drText = 1, drFullID = 2, drItemID = 4 };
using TDictRule = uint8_t;

// One row of the automatic-translation source list, asked in list order.
struct TranslationSource
{
    QString Caption; // also the base name of a web service's key file
    bool Checked = true;
    int32_t ImageIndex = -1;
    void *Data = nullptr; // a kept-loaded translator script instance (not owned here)
    // 0 the source file (.zpj dictionary, .ini web service, else a script);
    // 1 the URL template; 2 the enciphered API key or client id; 3 the
    // enciphered client secret; 4 the Authorization value once fetched.
    std::array<QString, 5> SubItems;
};

// Rule lines "Class=prop,prop" of the form import, in four categories:
// 0 skip classes, 1 class properties, 2 skip properties, 3 form class masks.
class TClassLibrary
{
public:
    TClassLibrary();
    virtual ~TClassLibrary();
    TClassLibrary(const TClassLibrary &) = delete;
    TClassLibrary &operator=(const TClassLibrary &) = delete;

    static constexpr int CategoryCount = 4;
    TStringList &List(int category) { return FLists[size_t(category)]; }
    const TStringList &List(int category) const { return FLists[size_t(category)]; }

    void BeginUpdate() { ++FUpdateCount; }
    void EndUpdate()
    {
        if (FUpdateCount > 0)
            --FUpdateCount;
    }
    void Clear();
    // Merges every name=value line of lines (when given), else the single
    // pair name=value, into the list of category.
    void AddEntries(const TStringList *lines, int category, const QString &value, const QString &name);

private:
    void AddEntry(int category, const QString &name, const QString &value);
    std::array<TStringList, CategoryCount> FLists;
    int FUpdateCount = 0;
};

// ---------------------------------------------------------------- records

void ClearProjectInfo(TProjectInfo *info);
void ClearLangItem(TLangItem *item);
void ClearLangItemTextValue(TLangItemTextValue *value);
void CopyLangItem(const TLangItem *source, TLangItem *target);
bool LangItemHasLangFile(const TLangItem *item);
TColor SrcSyncStateColor(TSrcSyncState state);

constexpr int BookmarkCount = 10;
void ClearBookmarks();
// First slot holding node, -1 when none.
int FindBookmark(TNodeHandle node);
// Empties every slot that holds node (its row is being deleted).
void ForgetBookmark(TNodeHandle node);

// ---------------------------------------------------------------- names

bool IsFileInFolder(const QString &fileName, const QString &folder);
// name made absolute against the folder of baseFile ("." and ".."
// resolved); empty stays empty, names with a drive, a share or a leading
// "/" come back unchanged. Both "\" and "/" separate.
QString GetRealFilePath(const QString &baseFile, const QString &name);
// "Text_12" -> 12 with prefix "Text"; -1 (prefix untouched) otherwise.
int SplitIndexedName(const QString &name, QString &prefix);
// "German (de)" -> whole "German (de)", inner "de".
bool ExtractParenthesized(const QString &text, QString &whole, QString &inner);
bool IsFormFileExt(const QString &extension);
int PlatformFromName(const QString &name);
bool PlatformFromFormExt(const QString &extension, int &platform);
// Index of the line whose name part equals name, -1 when none.
int SortedIndexOfName(const TStringList &list, const QString &name, bool useSearch);

// ---------------------------------------------------------------- globals

extern bool WinVistaOrLater;
extern bool WinXPOrLater;
extern bool UseVistaLook;
extern bool DwmEnabled;
extern TAppInfo AppInfo;
extern TAppSettings AppSettings;
extern TProjectInfo CurrentProject;
extern TStringList LCNames;
extern TStringList LibConstants;
extern TStringList LibMessages;
extern TClassLibrary ClassLibraryVCL;
extern TClassLibrary ClassLibraryFMX;
extern TStringList NavigPropertyMasks;
extern TStringList NavigConstantMasks;
extern TStringList NavigMessageMasks;
extern TStringList NavigAllMasks;
extern TStringList TagTitles;
extern TStringList TagNotes;
extern TStringList VirtualTreeLikeClasses;
extern TStringList UnitNamespaces;
extern std::array<TNodeHandle, BookmarkCount> Bookmarks;
extern TNodeHandle DoNotSaveTag;
extern bool FormParserBatchFlag;
extern int32_t FormParserMaxStrLen;
extern const std::array<const char *, 3> PlatformNames;
