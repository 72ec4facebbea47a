#pragma once
// The run-time language manager: finds the language files of a language
// code in a folder, reads them into lookup tables, applies the texts of a
// form section to a component tree and answers text lookups by name with a
// compiled-in default.
#include "core/LangComponent.h"
#include "core/LangLookup.h"
#include "util/BiDiMode.h"
#include "util/ErrorList.h"
#include "util/NameCompare.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

class TMemIniFile;

// A lookup table: key to text, kept as a vector in the order added until
// sorted (ordinally by key, stably), with a hash over the keys that
// compares them as names (util/NameCompare.h), so that a look-up neither
// copies nor upper-cases the name it is given. The manager stores keys
// upper-cased (one code point at a time); the first of equal keys is the
// one found.
class TLangTable
{
public:
    struct TEntry
    {
        QString key;
        QString text;
    };

    int Count() const { return int(FItems.size()); }
    bool IsEmpty() const { return FItems.empty(); }
    const TEntry &operator[](int index) const { return FItems[size_t(index)]; }
    const QString &Key(int index) const { return FItems[size_t(index)].key; }
    const QString &Text(int index) const { return FItems[size_t(index)].text; }

    void Clear();
    bool Sorted() const { return FSorted; }
    // The order of Sort: UTF-16 units compared as numbers.
    static bool KeyLess(const QString &a, const QString &b) noexcept
    {
        return std::u16string_view(reinterpret_cast<const char16_t *>(a.constData()), size_t(a.size()))
               < std::u16string_view(reinterpret_cast<const char16_t *>(b.constData()), size_t(b.size()));
    }
    // Sorting is stable: equal keys keep the order they were added in.
    void Sort();
    void SetUnsorted() { FSorted = false; }

    // Appends (unsorted) or inserts after equal keys (sorted): bulk adds
    // belong before the Sort.
    void Add(const QString &key, const QString &text);
    // The first entry with Key (ignoring case), or -1.
    int IndexOf(QStringView key) const { return IndexOf(key, Hash(key)); }
    int IndexOf(QStringView key, uint64_t hash) const;
    // Replaces the text of the first entry with Key, or adds one.
    void Put(const QString &key, const QString &text);
    // Replaces the text of an entry.
    void SetText(int index, const QString &text) { FItems[size_t(index)].text = text; }
    // The first index whose key begins with Prefix (ordinally; sorted
    // tables), or -1.
    int FirstWithPrefix(const QString &prefix) const;

    const QString *Find(QStringView key) const { return Find(key, Hash(key)); }
    // The same with the key's Hash, for a look-up in several tables.
    static uint64_t Hash(QStringView key) noexcept;
    const QString *Find(QStringView key, uint64_t hash) const
    {
        const int i = IndexOf(key, hash);
        return i < 0 ? nullptr : &FItems[size_t(i)].text;
    }

    std::vector<TEntry>::const_iterator begin() const { return FItems.cbegin(); }
    std::vector<TEntry>::const_iterator end() const { return FItems.cend(); }

private:
    void BuildIndex() const;

    std::vector<TEntry> FItems;
    bool FSorted = false;
    void IndexEntry(size_t index) const;

    // Key -> its first index: open addressing, a slot holding the upper
    // half of the key's NameHash and the entry's index + 1 (0: free), so
    // that most slots that do not match are passed without comparing
    // names. Rebuilt by the first look-up after a change that moved
    // entries.
    mutable std::vector<uint64_t> FSlots;
    mutable size_t FMask = 0;
    mutable bool FIndexValid = true;
};

class TLanguageManager
{
public:
    using TNotifyEvent = std::function<void(TLanguageManager *sender)>;

    TLanguageManager();
    ~TLanguageManager();
    TLanguageManager(const TLanguageManager &) = delete;
    TLanguageManager &operator=(const TLanguageManager &) = delete;

    // Special handling of the property ShortCut in TranslateComponent.
    bool AllowSpecialProps = true;
    // Called after a language change that loaded everything cleanly.
    TNotifyEvent OnLanguageChanged;
    // Search the sub-folders of Folder too.
    bool RecursiveFolder = false;
    // File-name masks; when not empty, only files whose name matches
    // mask + ".*.*" for one of them are used.
    QStringList FileNames;

    // Folder of the language files; after creation the program's folder
    // followed by "Langs".
    QString Folder() const { return FFolder; }
    void SetFolder(const QString &folder) { FFolder = folder; }
    // The program's folder, the base of the fallback search. Set at
    // creation; tests point it elsewhere.
    QString ExeFolder() const { return FExeFolder; }
    void SetExeFolder(const QString &folder) { FExeFolder = folder; }

    const QStringList &ActiveFiles() const { return FActiveFiles; }
    QString LanguageCode() const { return FLanguageCode; }
    void SetLanguageCode(const QString &code);
    QString LanguageName() const { return FLanguageName; }
    TBiDiMode BiDiMode() const { return FBiDiMode; }
    const TLangTable &Properties() const { return FProperties; }
    const TLangTable &Constants() const { return FConstants; }
    const TLangTable &ResourceStrings() const { return FResourceStrings; }
    // The messages section as read (ID to text, IDs as written).
    const TLangTable &Messages() const { return FMessages; }
    // What went wrong in the last operation: each file that could not be
    // read, each key that could not be applied.
    const TErrorList &Errors() const { return FErrors; }
    // Errors() as one text: a line per file that could not be read; for
    // TranslateComponent CR LF, CR LF, "TLanguageManager (<key>):", CR LF,
    // six blanks and the message per key. Empty when all went well.
    QString LastError() const;

    // ResourceStrings are always cleared.
    void ClearTables(bool constants, bool properties, bool messages, bool activeFiles);
    // Keeps the entries whose file name matches one of FileNames.
    void FilterFileNames(QStringList &list) const;
    // Lines code=name of the languages found.
    bool GetLanguages(QStringList &list);
    bool LoadFromIni(const TMemIniFile *ini, bool merge, QString &languageName);
    // Reads one file into the tables (merge mode for .lngu files); its
    // problems go into errors. A .lngz is listed but not read (false).
    bool LoadLanguageFile(const QString &fileName, QString &languageName, TErrorList &errors);
    QString LangText(const QString &name, const QString &def) const;
    // Makes later reads of the resource string Name give Text.
    void LangResourceStr(const QString &name, const QString &text);
    bool TranslateComponent(ILangObject *component, const QString &sectionName = {},
                            ILangObject *target = nullptr);

private:
    void SearchFiles(QStringList &mainList, QStringList &userList, const QString &code) const;
    void ApplyKey(ILangObject *component, ILangObject *target, const QString &prefix,
                  const TLangTable::TEntry &entry);
    void SortTables();
    // LoadFromIni and LoadLanguageFile without the new index.
    bool ReadIni(const TMemIniFile *ini, bool merge, QString &languageName);
    bool ReadLanguageFile(const QString &fileName, QString &languageName, TErrorList &errors);
    // Indexes the constants and properties for LangText again (before
    // SortTables with ToBeSorted).
    void IndexTexts(bool toBeSorted = false);
    void Store(TLangTable &table, bool merge, const QString &key, const QString &text);

    QString FFolder;
    QString FExeFolder;
    QStringList FActiveFiles;
    QString FLanguageCode;
    QString FLanguageName;
    TBiDiMode FBiDiMode = TBiDiMode::bdLeftToRight;
    TLangTable FProperties;
    TLangTable FConstants;
    TLangTable FMessages;
    TLangTable FResourceStrings;
    // LangText's index of the constants, then the properties.
    TLangLookup FLookup;
    TErrorList FErrors;
    bool FKeyLog = false; // FErrors holds TranslateComponent's log
};

// The process-wide instance.
extern TLanguageManager LanguageManager;

// Depth first: sub-folders (when Recursive) before the folder's own files;
// in a folder *.<code>.lng, then *.<code>.lngz into MainList, then
// *.<code>.lngu into UserList; names compared without regard to case. An
// empty Code means any code.
void FindLanguageFiles(const QString &folder, QStringList &mainList, QStringList &userList,
                       bool recursive, const QString &code);

// Windows language identifiers (primary language in the low 10 bits) to
// language and country codes; empty for identifiers not listed.
QString LangIDToLangCode(int langID);
QString LangIDToCountryCode(int langID);
// The language identifier that best fits a locale name such as "de_AT"
// (0 when none does).
int LocaleNameToLangID(const QString &localeName);
// The code of the user's default language, from the system locale.
QString GetUserLangCode();
