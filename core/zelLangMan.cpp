/*
 * Loads the texts of a language into tables, looks them up by name and writes them into the
 * properties of components. Choosing a language empties the tables, finds the files, reads the
 * main ones and then the user ones, and finally indexes and sorts. Constants, properties and
 * resource strings are stored under upper-cased keys, messages under their unescaped source text.
 * Translating a form relies on the sorted property table, where the keys of one section stand
 * together, and follows each key's dotted path to an object. The last part maps numeric language
 * IDs to language and country codes and back.
 */
#include "core/zelLangMan.h"

#include "core/LangFiles.h"
#include "core/NameKeys.h"

#include "util/IniFiles.h"
#include "util/Masks.h"
#include "util/StrUtilsEx.h"
#include "util/StringList.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSet>
#include <algorithm>
#include <exception>
#include <string_view>

namespace {

// This name and the next two are reserved section names. ReadIni takes any other section for the
// properties of a component, so a new reserved section has to be excluded there as well.
const QString kHeaderSection = QStringLiteral("quorvel language file");
const QString kConstants = QStringLiteral("constants");
const QString kMessages = QStringLiteral("messages");
const QString kLogTitle = QStringLiteral("TLanguageManager");

QString Unescaped(const QString &text)
{
    if (!text.contains(u'\\'))
        return text; // the common case: nothing to replace
    QString s = text;
    UnescapeLangText(s);
    return s;
}

QString ErrorMessage(const std::exception &e)
{
    // This type hands out its text as it is; the what() of other exceptions is read as UTF-8,
    // which matches the toStdString used when SetLanguageCode throws.
    if (auto *p = dynamic_cast<const ELangPropError *>(&e))
        return p->Message();
    return QString::fromUtf8(e.what());
}

QString ProgramFolder()
{
    // The link names the running program on Linux, whatever folder it was started from. Where it
    // cannot be read, the current folder has to do.
    const QString exe = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
    if (!exe.isEmpty())
        return QFileInfo(exe).absolutePath();
    return QDir::currentPath();
}

// "NAME[n]": true with Name and the text between the brackets.
bool SplitIndexed(const QString &element, QString &name, QString &index)
{
    const int open = element.indexOf(u'[');
    if (open < 0 || !element.endsWith(u']'))
        return false;
    // For "COLUMNS[2]" the bracket is at 7 and the size is 10, so the name is the first 7
    // characters and the index is 10 - 7 - 2 = 1 character from position 8. On false both outputs
    // stay untouched.
    name = element.left(open);
    index = element.mid(open + 1, element.size() - open - 2);
    return true;
}

// A non-negative whole number, or -1.
int NonNegative(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok && n >= 0 ? n : -1;
}

// The item ID n of a collection, else the item at position n.
PLangObject CollectionItemAt(ILangObject &collection, int n)
{
    // An ID match goes before a position. With items of the IDs 5 and 7, n = 7 gives the second by
    // its ID, and n = 1, which is no ID there, gives the second by its place. Callers must rule
    // out negative numbers first, as only the upper bound is checked here.
    if (PLangObject item = collection.CollectionItemByID(n))
        return item;
    if (n < collection.CollectionCount())
        return collection.CollectionItem(n);
    return {};
}

PLangObject Collection(ILangObject &holder, const QString &name)
{
    PLangObject c = holder.GetObjectProp(name);
    // A missing collection is an error of this one key: TranslateComponent catches the exception,
    // logs it and goes on with the next key.
    if (!c || !c->IsCollection())
        throw ELangPropError(QStringLiteral("Collection property \"%1\" not found").arg(name));
    return c;
}

} // namespace

// ---------------------------------------------------------------- table

namespace {

// A key as the tables store it: upper-cased one code point at a time, so
// that it stays one name with what it was made from (QString::toUpper
// would make "SS" of "ß").
QString UpperKey(const QString &name)
{
    const char16_t *p = reinterpret_cast<const char16_t *>(name.utf16());
    const qsizetype n = name.size();
    qsizetype i = 0;
    // Skips the leading characters that need no change. A name that is already upper-case ASCII
    // gets to the end here and is returned without a copy; otherwise the loop below resumes at the
    // first character that may change.
    while (i < n && p[i] < 0x80 && !(p[i] >= u'a' && p[i] <= u'z'))
        ++i;
    if (i == n)
        return name; // nothing to change: shares the text
    QString r = name;
    char16_t *d = reinterpret_cast<char16_t *>(r.data());
    for (; i < n; ++i) {
        const char16_t c = d[i];
        if (c < 0x80) {
            if (c >= u'a' && c <= u'z')
                d[i] = char16_t(c - 32);
        } else if (QChar::isHighSurrogate(c) && i + 1 < n && QChar::isLowSurrogate(d[i + 1])) {
            const char32_t u = QChar::toUpper(QChar::surrogateToUcs4(c, d[i + 1]));
            // The upper-case form is taken only if it needs a surrogate pair too, since the text
            // is changed in place and must keep its length. U+10428 becomes U+10400, two units
            // each.
            if (QChar::requiresSurrogates(u)) {
                d[i] = QChar::highSurrogate(u);
                d[i + 1] = QChar::lowSurrogate(u);
            }
            ++i;
        } else if (!QChar::isSurrogate(c)) {
            // A lone surrogate never gets here and stays as it is. The mapping is from one code
            // point to one, so a result that would need two units is left out.
            const char32_t u = QChar::toUpper(char32_t(c));
            if (!QChar::requiresSurrogates(u))
                d[i] = char16_t(u);
        }
    }
    return r;
}

} // namespace

// Gives the memory back as well as the entries. An index without slots counts as valid, because
// IndexOf answers -1 for an empty table before it touches a slot, and the first Add finds no room
// and has the index built later.
void TLangTable::Clear()
{
    FItems.clear();
    FItems.shrink_to_fit();
    std::vector<uint64_t>().swap(FSlots);
    FMask = 0;
    FIndexValid = true;
}

void TLangTable::Sort()
{
    if (!FSorted) {
        // The keys are sorted as small records (the merges move a third of
        // what whole entries would be), then the entries moved once.
        struct TSortKey
        {
            const char16_t *data;
            size_t size;
            size_t index;
        };
        std::vector<TSortKey> keys;
        keys.reserve(FItems.size());
        for (size_t i = 0; i < FItems.size(); ++i)
            keys.push_back({reinterpret_cast<const char16_t *>(FItems[i].key.constData()),
                            size_t(FItems[i].key.size()), i});
        // Stable, so equal keys keep the order in which they were added. The order must be the one
        // of KeyLess, by which Add and FirstWithPrefix search the sorted table.
        std::stable_sort(keys.begin(), keys.end(), [](const TSortKey &a, const TSortKey &b) {
            return std::u16string_view(a.data, a.size) < std::u16string_view(b.data, b.size); // KeyLess
        });
        // Entry p becomes the one at keys[p].index, one cycle of moves at a
        // time; a key whose index is its place is done.
        for (size_t p = 0; p < keys.size(); ++p) {
            if (keys[p].index == p)
                continue;
            // Entries C, A, B give the indexes 1, 2, 0. C is set aside, A moves to place 0, B to
            // place 1, and the index 0 equals p, so C goes to place 2. The indexes passed are set
            // to their own places, which makes the outer loop skip them later.
            TEntry first = std::move(FItems[p]);
            for (size_t q = p;;) {
                const size_t from = keys[q].index;
                keys[q].index = q;
                if (from == p) {
                    FItems[q] = std::move(first);
                    break;
                }
                FItems[q] = std::move(FItems[from]);
                q = from;
            }
        }
        // The slots hold positions of entries, and those have just changed.
        FIndexValid = false;
    }
    FSorted = true;
}

namespace {

// A slot has the upper half of the hash as a tag in its high 32 bits and the entry's position plus
// one in its low 32 bits. The plus one leaves 0 free to mean an empty slot: position 4 is stored
// as 5.
constexpr uint64_t kTagMask = 0xFFFFFFFF00000000ull;

} // namespace

uint64_t TLangTable::Hash(QStringView key) noexcept
{
    // Spread FNV's bits over the whole word: the slot takes the low bits,
    // the tag the high ones.
    uint64_t h = uint64_t(NameHash(key));
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    return h;
}

// Starts at the slot given by the low bits and tries the following ones, wrapping at the end. The
// loop ends because callers keep at least half of the slots empty.
void TLangTable::IndexEntry(size_t index) const
{
    const uint64_t h = Hash(FItems[index].key);
    size_t i = size_t(h) & FMask;
    for (; FSlots[i]; i = (i + 1) & FMask) {
        const uint64_t slot = FSlots[i];
        if ((slot & kTagMask) == (h & kTagMask) && SameNameKey(FItems[size_t(uint32_t(slot)) - 1].key, FItems[index].key))
            return; // the first of equal keys stays
    }
    FSlots[i] = (h & kTagMask) | uint64_t(index + 1);
}

void TLangTable::BuildIndex() const
{
    size_t size = 16;
    // The size is a power of two, so that the mask can replace a division, and at least twice the
    // number of entries. 100 entries double 16 up to 256, as 128 is still below 200.
    while (size < FItems.size() * 2)
        size *= 2;
    FSlots.assign(size, 0);
    FMask = size - 1;
    for (size_t i = 0; i < FItems.size(); ++i)
        IndexEntry(i);
    FIndexValid = true;
}

void TLangTable::Add(const QString &key, const QString &text)
{
    if (!FSorted) {
        FItems.push_back({key, text});
        if (FIndexValid) {
            // 16 slots serve 8 entries; the ninth makes 18 and marks the index as stale.
            // Rebuilding waits for a look-up, so a long load does not rebuild at every step.
            if (FItems.size() * 2 > FSlots.size())
                FIndexValid = false; // grows at the next look-up
            else
                IndexEntry(FItems.size() - 1);
        }
        return;
    }
    // upper_bound puts a new key behind equal ones, so the earlier entry stays the one that
    // look-ups find.
    auto it = std::upper_bound(FItems.begin(), FItems.end(), key,
                               [](const QString &k, const TEntry &e) { return KeyLess(k, e.key); });
    // Taken before the insertion, which invalidates the iterator.
    const size_t at = size_t(it - FItems.begin());
    FItems.insert(it, {key, text});
    if (!FIndexValid)
        return;
    if (FItems.size() * 2 > FSlots.size()) {
        FIndexValid = false; // grows at the next look-up
        return;
    }
    // The entries after it moved up by one.
    for (uint64_t &slot : FSlots)
        if (slot && size_t(uint32_t(slot)) - 1 >= at)
            ++slot;
    IndexEntry(at);
}

// The hash has to be the one Hash gives for this key, since it sets both the starting slot and the
// tag. Texts are compared only where the tags agree, and the first empty slot proves that the key
// is absent.
int TLangTable::IndexOf(QStringView key, uint64_t h) const
{
    if (!FIndexValid)
        BuildIndex();
    if (FItems.empty())
        return -1;
    const uint64_t tag = h & kTagMask;
    for (size_t i = size_t(h) & FMask;; i = (i + 1) & FMask) {
        const uint64_t slot = FSlots[i];
        if (!slot)
            return -1;
        if ((slot & kTagMask) != tag)
            continue;
        const size_t at = size_t(uint32_t(slot)) - 1;
        if (SameNameKey(FItems[at].key, key))
            return int(at);
    }
}

void TLangTable::Put(const QString &key, const QString &text)
{
    const int i = IndexOf(key);
    if (i >= 0)
        FItems[size_t(i)].text = text;
    else
        Add(key, text);
}

// In a sorted table the keys with a prefix follow one another, so a caller can walk on from the
// result. In an unsorted one the result is just the first match in the order of adding, and the
// others may lie anywhere.
int TLangTable::FirstWithPrefix(const QString &prefix) const
{
    if (FSorted) {
        auto it = std::lower_bound(FItems.begin(), FItems.end(), prefix,
                                   [](const TEntry &e, const QString &k) { return KeyLess(e.key, k); });
        return it != FItems.end() && it->key.startsWith(prefix) ? int(it - FItems.begin()) : -1;
    }
    for (size_t i = 0; i < FItems.size(); ++i)
        if (FItems[i].key.startsWith(prefix))
            return int(i);
    return -1;
}

// ---------------------------------------------------------------- files

void FindLanguageFiles(const QString &folder, QStringList &mainList, QStringList &userList,
                       bool recursive, const QString &code)
{
    QString dir = folder;
    if (!dir.endsWith(u'/'))
        dir += u'/';
    const QString c = code.isEmpty() ? QStringLiteral("*") : code;
    const QDir d(dir);
    if (recursive) {
        // Symbolic links to folders are not entered, so a link cycle
        // cannot make the search endless.
        const QStringList subs = d.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden
                                                 | QDir::System | QDir::NoSymLinks,
                                             QDir::Name);
        // Subfolders go first, in name order, and the folder's own files after them. The order
        // matters to the loader: among main files the first text for a key is the one found, among
        // user files the last one replaces the others.
        for (const QString &sub : subs)
            FindLanguageFiles(dir + sub, mainList, userList, recursive, code);
    }
    const auto add = [&](const QString &ext, QStringList &list) {
        // The code is the part before the extension: with "de" the pattern is "*.de.lng", which
        // finds "app.de.lng".
        const QStringList files = d.entryList({QStringLiteral("*.") + c + u'.' + ext},
                                              QDir::Files | QDir::Hidden | QDir::System,
                                              QDir::Name);
        for (const QString &f : files) {
            // Regular files, and links that lead nowhere (listed, then
            // reported as unreadable). Pipes, sockets and devices are
            // left out: reading one would block or never end.
            const QFileInfo info(dir + f);
            if (info.isFile() || (info.isSymLink() && !info.exists()))
                list << dir + f;
        }
    };
    add(QStringLiteral("lng"), mainList);
    add(QStringLiteral("lngz"), mainList);
    add(QStringLiteral("lngu"), userList);
}

// ---------------------------------------------------------------- manager

TLanguageManager LanguageManager;

TLanguageManager::TLanguageManager()
    : FExeFolder(ProgramFolder())
{
    FFolder = FExeFolder + QStringLiteral("/Langs");
}

TLanguageManager::~TLanguageManager()
{
    ClearTables(true, true, true, true);
}

void TLanguageManager::ClearTables(bool constants, bool properties, bool messages, bool activeFiles)
{
    if (constants)
        FConstants.Clear();
    if (properties)
        FProperties.Clear();
    if (messages)
        FMessages.Clear();
    if (activeFiles)
        FActiveFiles.clear();
    // The resource strings go whatever the flags say, including those registered through
    // LangResourceStr. The look-up covers constants and properties, so it is rebuilt just when one
    // of these was emptied.
    FResourceStrings.Clear();
    if (constants || properties)
        IndexTexts();
}

// Has to run after constants or properties were loaded, or LangText would answer from the old
// state. Constants stand first, in the same order as in LangText's direct search.
void TLanguageManager::IndexTexts(bool toBeSorted)
{
    // Too large to index (a name or text of 4 G units): LangText searches
    // the tables themselves.
    FLookup.Build({&FConstants, &FProperties}, toBeSorted);
}

void TLanguageManager::FilterFileNames(QStringList &list) const
{
    // Without configured names every file is kept. Otherwise "app" keeps "app.de.lng", as the mask
    // becomes "app.*.*".
    if (FileNames.isEmpty())
        return;
    // Runs from the end, so that a removal does not shift the items still to be checked.
    for (int i = list.size() - 1; i >= 0; --i) {
        const QString name = QFileInfo(list[i]).fileName();
        const bool keep = std::any_of(FileNames.begin(), FileNames.end(), [&](const QString &m) {
            return MatchesMask(name, m + QStringLiteral(".*.*"));
        });
        if (!keep)
            list.removeAt(i);
    }
}

void TLanguageManager::SearchFiles(QStringList &mainList, QStringList &userList,
                                   const QString &code) const
{
    // An existing configured folder is the only one searched, even when it holds nothing for the
    // code. The folders next to the program are a fallback for when it is empty or missing.
    if (!FFolder.isEmpty() && QFileInfo(FFolder).isDir()) {
        FindLanguageFiles(FFolder, mainList, userList, RecursiveFolder, code);
        return;
    }
    FindLanguageFiles(FExeFolder + QStringLiteral("/Langs"), mainList, userList, RecursiveFolder,
                      code);
    if (mainList.isEmpty() && userList.isEmpty())
        FindLanguageFiles(FExeFolder, mainList, userList, RecursiveFolder, code);
}

QString TLanguageManager::LastError() const
{
    QString r;
    for (const TErrorEntry &e : FErrors.Entries()) {
        // The key log puts an empty line before each entry, the first included, so that it can
        // follow a heading. Other errors are simply joined: a and b give two lines with nothing in
        // front.
        if (FKeyLog)
            r += QStringLiteral("\r\n\r\n");
        else if (&e != &FErrors.Entries().front())
            r += QStringLiteral("\r\n");
        r += e.ToString();
    }
    return r;
}

bool TLanguageManager::GetLanguages(QStringList &list)
{
    FErrors.Clear();
    FKeyLog = false;
    list.clear();
    try {
        QStringList files, userFiles;
        SearchFiles(files, userFiles, QStringLiteral("*"));
        // User files come after the main ones, so a main file names the language if both have a
        // name for the same code.
        files += userFiles;
        FilterFileNames(files);
        QSet<QString> listed;
        for (const QString &f : files) {
            const QString name = QFileInfo(f).fileName();
            // "app.de.lng" gives the stem "app.de" and the code "de"; the list then gets an entry
            // such as "de=Deutsch".
            const QString stem = name.left(name.lastIndexOf(u'.'));
            const QString code = stem.mid(stem.lastIndexOf(u'.') + 1).toLower();
            if (listed.contains(code))
                continue;
            if (QFileInfo(f).suffix().toLower() == QStringLiteral("lngz"))
                continue;
            TLangFileContent header;
            const QString langName = ReadLangFileHeader(f, header, nullptr, true) ? header.LangName : QString();
            // A file without a readable name does not use up its code, so a later file with the
            // same code can still supply one.
            if (!langName.isEmpty()) {
                list << code + u'=' + langName;
                listed.insert(code);
            }
        }
        return true;
    } catch (const std::exception &e) {
        FErrors.AddError(ErrorMessage(e));
        return false;
    }
}

// Adds to the tables as they are, without clearing them first. The index is rebuilt once at the
// end rather than for each line.
bool TLanguageManager::LoadFromIni(const TMemIniFile *ini, bool merge, QString &languageName)
{
    if (!ReadIni(ini, merge, languageName))
        return false;
    IndexTexts();
    return true;
}

bool TLanguageManager::ReadIni(const TMemIniFile *ini, bool merge, QString &languageName)
{
    if (!ini)
        return false;
    // The first file with a name decides; later ones leave it alone.
    if (languageName.isEmpty())
        languageName = ini->ReadString(kHeaderSection, QStringLiteral("languagename"));
    // Right-to-left is only ever switched on while reading. Going back to left-to-right is left to
    // SetLanguageCode, before it loads.
    if (FBiDiMode != TBiDiMode::bdRightToLeft
        && ini->ReadInteger(kHeaderSection, QStringLiteral("rtl"), 0) != 0)
        FBiDiMode = TBiDiMode::bdRightToLeft;

    const auto store = [this, merge](TLangTable &table, const QString &key, const QString &text) {
        Store(table, merge, key, text);
    };

    if (const auto *lines = ini->SectionLines(kConstants)) {
        for (const TMemIniFile::TLine &line : *lines) {
            if (line.raw || line.key.isEmpty())
                continue;
            const QString name = UpperKey(line.key);
            // A leading @ marks a resource string; LangText picks the table by the same character.
            store(name.startsWith(u'@') ? FResourceStrings : FConstants, name,
                  Unescaped(line.value));
        }
    }

    const QStringList sections = ini->Sections();
    for (const QString &section : sections) {
        if (SameName(section, kHeaderSection) || SameName(section, kConstants) || SameName(section, kMessages))
            continue;
        const auto *lines = ini->SectionLines(section);
        if (!lines)
            continue;
        // The section TForm1 with the line Button1.Caption=OK is stored as TFORM1.BUTTON1.CAPTION,
        // the form that TranslateComponent searches for by prefix.
        const QString prefix = UpperKey(section) + u'.';
        for (const TMemIniFile::TLine &line : *lines) {
            if (line.raw || line.key.isEmpty())
                continue;
            store(FProperties, prefix + UpperKey(line.key), Unescaped(line.value));
        }
    }

    const QStringList messages = ini->ReadSectionValues(kMessages);
    // The values come in pairs, a source text and its translation. Five values give two pairs, and
    // the odd one at the end is dropped. The source text is the key, so it keeps its case.
    for (int i = 0; i + 1 < messages.size(); i += 2)
        store(FMessages, Unescaped(messages[i]), Unescaped(messages[i + 1]));
    return true;
}

// Put replaces the text found for the key, so a merged file overrides what is there. Add keeps
// both entries, and look-ups go on finding the earlier one.
void TLanguageManager::Store(TLangTable &table, bool merge, const QString &key, const QString &text)
{
    if (merge)
        table.Put(key, text);
    else
        table.Add(key, text);
}

bool TLanguageManager::LoadLanguageFile(const QString &fileName, QString &languageName, TErrorList &errors)
{
    if (!ReadLanguageFile(fileName, languageName, errors))
        return false;
    IndexTexts();
    return true;
}

bool TLanguageManager::ReadLanguageFile(const QString &fileName, QString &languageName, TErrorList &errors)
{
    const QString ext = QFileInfo(fileName).suffix().toLower();
    // Noted before the reading starts, so the list of active files also has those that could not
    // be read.
    FActiveFiles << fileName;
    if (ext == QStringLiteral("lngz"))
        return false;
    TLangFileContent content;
    if (!ReadLangFileContent(fileName, content, &errors, true))
        return false;
    const bool merge = ext == QStringLiteral("lngu");
    if (languageName.isEmpty())
        languageName = content.LangName;
    if (content.BiDiRTL)
        FBiDiMode = TBiDiMode::bdRightToLeft;
    for (const TLangFileEntry &e : content.Entries) {
        switch (e.Kind) {
        case likConstant: {
            const QString key = UpperKey(e.ID);
            Store(key.startsWith(u'@') ? FResourceStrings : FConstants, merge, key, Unescaped(e.Value));
            break;
        }
        // The ID must already carry its section in front, as in FORM.COMPONENT.PROPERTY; unlike
        // ReadIni, nothing is prefixed here.
        case likProperty: Store(FProperties, merge, UpperKey(e.ID), Unescaped(e.Value)); break;
        case likMessage: Store(FMessages, merge, Unescaped(e.ID), Unescaped(e.Value)); break;
        }
    }
    return true;
}

void TLanguageManager::SortTables()
{
    FProperties.Sort();
    FConstants.Sort();
    FResourceStrings.Sort();
    FMessages.Sort();
}

void TLanguageManager::SetLanguageCode(const QString &code)
{
    FErrors.Clear();
    FKeyLog = false;
    // An empty code just resets the error log; the loaded language stays in use.
    if (code.isEmpty())
        return;
    try {
        ClearTables(true, true, true, true);
        FLanguageCode = code;
        FLanguageName.clear();
        FBiDiMode = TBiDiMode::bdLeftToRight;
        // While a table is unsorted, Add appends. In sorted state each new key would be inserted
        // in the middle and move the entries behind it.
        FProperties.SetUnsorted();
        FConstants.SetUnsorted();
        FResourceStrings.SetUnsorted();
        FMessages.SetUnsorted();

        QStringList mainList, userList;
        SearchFiles(mainList, userList, code);
        FilterFileNames(mainList);
        FilterFileNames(userList);
        if (mainList.isEmpty() && userList.isEmpty()) {
            // The tables have been emptied by now, so after an unknown code the previous language
            // is gone and LangText falls back to the defaults.
            FLanguageCode.clear();
            throw std::runtime_error(
                (QStringLiteral("Language not found (") + code + u')').toStdString());
        }
        // A file that gives no message of its own (a .lngz) still counts,
        // as an empty line. The user files merge into the tables before
        // they are sorted: their new keys are appended, and one sort at
        // the end puts them in place.
        const auto load = [&](const QString &f) {
            const size_t before = FErrors.Entries().size();
            if (!ReadLanguageFile(f, FLanguageName, FErrors) && FErrors.Entries().size() == before)
                FErrors.AddError(QString());
        };
        for (const QString &f : std::as_const(mainList))
            load(f);
        for (const QString &f : std::as_const(userList))
            load(f);
    } catch (const std::exception &e) {
        FErrors.AddError(ErrorMessage(e));
    }
    // Both steps stand outside the try block, so they also run after a failure, and whatever was
    // read until then can be looked up. The argument tells the index that the tables are about to
    // be reordered.
    IndexTexts(true);
    SortTables();
    // The handler runs only after a load without error text; a code that was not found has been
    // cleared and differs from the argument.
    if (OnLanguageChanged && LastError().isEmpty() && FLanguageCode == code)
        OnLanguageChanged(this);
}

// Stored texts were unescaped while loading, so they are returned as they are, and only the
// default is unescaped here. An empty or unknown name gives the default.
QString TLanguageManager::LangText(const QString &name, const QString &def) const
{
    if (name.isEmpty())
        return Unescaped(def);
    if (name.front() == u'@') {
        if (const QString *t = FResourceStrings.Find(name))
            return *t;
        return Unescaped(def);
    }
    QString text;
    if (FLookup.Find(name, text))
        return text;
    if (!FLookup.IsBuilt()) {
        // One hash serves both tables. This direct search is needed just when the look-up could
        // not be built; when it was built, its miss is final.
        const uint64_t hash = TLangTable::Hash(name);
        if (const QString *t = FConstants.Find(name, hash))
            return *t;
        if (const QString *t = FProperties.Find(name, hash))
            return *t;
    }
    return Unescaped(def);
}

void TLanguageManager::LangResourceStr(const QString &name, const QString &text)
{
    // The text is stored as given, without unescaping. LangText looks in this table only for names
    // that begin with @, and choosing a language empties it.
    FResourceStrings.Put(UpperKey(name), text);
}

bool TLanguageManager::TranslateComponent(ILangObject *component, const QString &sectionName,
                                          ILangObject *target)
{
    FErrors.Clear();
    FKeyLog = true;
    try {
        if (!component)
            throw std::runtime_error("No component to translate");
        // The closing dot keeps similar names apart: "TFORM1." does not match the keys of TFORM10.
        const QString prefix = UpperKey(sectionName.isEmpty() ? component->ClassName() : sectionName) + u'.';
        int i = FProperties.FirstWithPrefix(prefix);
        if (i >= 0) {
            for (; i < FProperties.Count() && FProperties.Key(i).startsWith(prefix); ++i) {
                const TLangTable::TEntry &entry = FProperties[i];
                // Each key has its own try block, so a bad one is logged under its name and the
                // rest are still applied.
                try {
                    ApplyKey(component, target, prefix, entry);
                } catch (const std::exception &e) {
                    FErrors.AddError(kLogTitle + QStringLiteral(" (") + entry.key + QStringLiteral("):\r\n      ")
                                     + ErrorMessage(e));
                }
            }
        }
    } catch (const std::exception &e) {
        FErrors.AddError(kLogTitle + QStringLiteral(":\r\n      ") + ErrorMessage(e));
    }
    return FErrors.IsEmpty();
}

void TLanguageManager::ApplyKey(ILangObject *component, ILangObject *target, const QString &prefix,
                                const TLangTable::TEntry &entry)
{
    // TFORM1.GRID.COLUMNS[2].CAPTION without its prefix gives the property CAPTION and the path
    // GRID.COLUMNS[2], which splits into two elements. A key without any path yields one empty
    // element, for which no object is found, so it is ignored.
    const QString rest = entry.key.mid(prefix.size());
    const int lastDot = rest.lastIndexOf(u'.');
    const QString prop = rest.mid(lastDot + 1);
    const QString path = lastDot < 0 ? QString() : rest.left(lastDot);
    const QStringList elements = path.split(u'.');

    // The first element: the component itself or one it owns.
    const PLangObject self(PLangObject(), component); // not owning
    const auto owned = [&](const QString &name) -> PLangObject {
        if (name.compare(QStringLiteral("SELF"), Qt::CaseInsensitive) == 0)
            return self;
        if (name.isEmpty())
            return {};
        return component->FindComponent(name);
    };
    const auto isTarget = [target](const ILangObject &obj) {
        // Compares what the wrappers stand for, not the wrappers: FindComponent may return another
        // wrapper for the same object.
        return !target || obj.Identity() == target->Identity();
    };

    if (elements.size() == 1) {
        PLangObject obj = owned(path);
        // A component the form does not have is passed over silently, so a file may hold texts for
        // more than the form contains. A missing property further down a path is reported instead.
        if (!obj || !isTarget(*obj))
            return;
        if (AllowSpecialProps && prop == QStringLiteral("SHORTCUT"))
            obj->SetPropOrdinal(prop, TextToShortCut(entry.text));
        else
            obj->SetPropText(prop, entry.text);
        return;
    }

    PLangObject current = owned(elements.first());
    if (!current)
        return;
    // Only the middle elements are walked here. The last one is handled below, because the target
    // is checked against the object that holds it. GRID.COLUMNS[2].FONT has one middle element,
    // COLUMNS[2].
    for (int e = 1; e < elements.size() - 1; ++e) {
        const QString &element = elements[e];
        QString name, index;
        if (SplitIndexed(element, name, index)) {
            PLangObject collection = Collection(*current, name);
            const int n = NonNegative(index);
            if (n < 0)
                continue;
            PLangObject item = CollectionItemAt(*collection, n);
            if (!item)
                throw ELangPropError(
                    QStringLiteral("Collection item %1 not found in \"%2\"").arg(index, name));
            current = item;
        } else {
            PLangObject next = current->GetObjectProp(element);
            if (!next)
                throw ELangPropError(
                    QStringLiteral("Object property \"%1\" not found").arg(element));
            current = next;
        }
    }
    // A path such as LIST.ITEMS belongs to LIST, so limiting the translation to LIST still lets
    // its items through.
    if (!isTarget(*current))
        return;

    const QString &last = elements.last();
    QString name, index;
    if (SplitIndexed(last, name, index)) {
        const int n = NonNegative(index);
        if (n < 0)
            return;
        PLangObject collection = Collection(*current, name);
        PLangObject item = CollectionItemAt(*collection, n);
        if (!item)
            throw ELangPropError(
                QStringLiteral("Collection item %1 not found in \"%2\"").arg(index, name));
        item->SetPropText(prop, entry.text);
        return;
    }
    PLangObject obj = current->GetObjectProp(last);
    if (!obj)
        throw ELangPropError(QStringLiteral("Object property \"%1\" not found").arg(last));
    if (!obj->IsStringList()) {
        obj->SetPropText(prop, entry.text);
        return;
    }
    TStringList lines;
    if (prop == QStringLiteral("TEXT")) {
        lines.SetText(entry.text);
    } else if (prop == QStringLiteral("COMMATEXT")) {
        lines.SetCommaText(entry.text);
    } else if (prop == QStringLiteral("DELIMITEDTEXT")) {
        // The separators come from the list being filled and have to be set before the text is
        // split.
        lines.Delimiter = obj->StringListDelimiter();
        lines.QuoteChar = obj->StringListQuoteChar();
        lines.StrictDelimiter = obj->StringListStrictDelimiter();
        lines.SetDelimitedText(entry.text);
    } else {
        return;
    }
    // Hands over the whole new list at once. A property name other than the three above has
    // already returned and leaves the list alone.
    obj->SetStringListLines(lines.List());
}

// ---------------------------------------------------------------- LangIDs

namespace {

struct TLangIDCode
{
    int id;
    const char *code;
};

// Must stay in ascending order of the IDs, because LookUp searches by halving. The order also
// settles which ID LocaleNameToLangID falls back to: the lowest one with the language's code.
const TLangIDCode kLangCodes[] = {
    {0x0401, "ar"}, {0x0402, "bg"}, {0x0403, "ca"}, {0x0404, "zh"}, {0x0405, "cs"},
    {0x0406, "da"}, {0x0407, "de"}, {0x0408, "el"}, {0x0409, "en"}, {0x040b, "fi"},
    {0x040c, "fr"}, {0x040d, "he"}, {0x040e, "hu"}, {0x040f, "is"}, {0x0410, "it"},
    {0x0411, "ja"}, {0x0412, "ko"}, {0x0413, "nl"}, {0x0414, "no"}, {0x0415, "pl"},
    {0x0416, "pt"}, {0x0417, "rm"}, {0x0418, "ro"}, {0x0419, "ru"}, {0x041a, "hr"},
    {0x041b, "sk"}, {0x041c, "sq"}, {0x041d, "sv"}, {0x041e, "th"}, {0x041f, "tr"},
    {0x0420, "ur"}, {0x0421, "id"}, {0x0422, "uk"}, {0x0423, "be"}, {0x0424, "sl"},
    {0x0425, "et"}, {0x0426, "lv"}, {0x0427, "lt"}, {0x0428, "tg"}, {0x0429, "fa"},
    {0x042a, "vi"}, {0x042b, "hy"}, {0x042c, "az"}, {0x042d, "eu"}, {0x042e, "wen"},
    {0x042f, "mk"}, {0x0432, "tn"}, {0x0434, "xh"}, {0x0435, "zu"}, {0x0436, "af"},
    {0x0437, "ka"}, {0x0438, "fo"}, {0x0439, "hi"}, {0x043a, "mt"}, {0x043b, "se"},
    {0x043e, "ms"}, {0x043f, "kk"}, {0x0440, "ky"}, {0x0441, "sw"}, {0x0442, "tk"},
    {0x0443, "uz"}, {0x0444, "tt"}, {0x0445, "bn"}, {0x0446, "pa"}, {0x0447, "gu"},
    {0x0448, "or"}, {0x0449, "ta"}, {0x044a, "te"}, {0x044b, "kn"}, {0x044c, "ml"},
    {0x044d, "as"}, {0x044e, "mr"}, {0x044f, "sa"}, {0x0450, "mn"}, {0x0451, "bo"},
    {0x0452, "cy"}, {0x0453, "kh"}, {0x0454, "lo"}, {0x0456, "gl"}, {0x0457, "kok"},
    {0x045a, "syr"}, {0x045b, "si"}, {0x045d, "iu"}, {0x045e, "am"}, {0x0461, "ne"},
    {0x0462, "fy"}, {0x0463, "ps"}, {0x0464, "fil"}, {0x0465, "dv"}, {0x0468, "ha"},
    {0x046a, "yo"}, {0x046b, "quz"}, {0x046c, "ns"}, {0x046d, "ba"}, {0x046e, "lb"},
    {0x046f, "kl"}, {0x0470, "ig"}, {0x0478, "ii"}, {0x047a, "arn"}, {0x047c, "moh"},
    {0x047e, "br"}, {0x0480, "ug"}, {0x0481, "mi"}, {0x0482, "oc"}, {0x0483, "co"},
    {0x0484, "gsw"}, {0x0485, "sah"}, {0x0486, "qut"}, {0x0487, "rw"}, {0x0488, "wo"},
    {0x048c, "gbz"}, {0x0801, "ar"}, {0x0804, "zh"}, {0x0807, "de"}, {0x0809, "en"},
    {0x080a, "es"}, {0x080c, "fr"}, {0x0810, "it"}, {0x0813, "nl"}, {0x0814, "no"},
    {0x0816, "pt"}, {0x081a, "sr"}, {0x081d, "sv"}, {0x0820, "ur"}, {0x082c, "az"},
    {0x082e, "dsb"}, {0x083b, "se"}, {0x083c, "ga"}, {0x083e, "ms"}, {0x0843, "uz"},
    {0x0850, "mn"}, {0x085d, "iu"}, {0x085f, "tmz"}, {0x086b, "quz"}, {0x0c01, "ar"},
    {0x0c04, "zh"}, {0x0c07, "de"}, {0x0c09, "en"}, {0x0c0a, "es"}, {0x0c0c, "fr"},
    {0x0c1a, "sr"}, {0x0c3b, "se"}, {0x0c6b, "quz"}, {0x1001, "ar"}, {0x1004, "zh"},
    {0x1007, "de"}, {0x1009, "en"}, {0x100a, "es"}, {0x100c, "fr"}, {0x101a, "hr"},
    {0x103b, "se"}, {0x1401, "ar"}, {0x1404, "zh"}, {0x1407, "de"}, {0x1409, "en"},
    {0x140a, "es"}, {0x140c, "fr"}, {0x141a, "bs"}, {0x143b, "se"}, {0x1801, "ar"},
    {0x1809, "en"}, {0x180a, "es"}, {0x180c, "fr"}, {0x181a, "sr"}, {0x183b, "se"},
    {0x1c01, "ar"}, {0x1c09, "en"}, {0x1c0a, "es"}, {0x1c3b, "se"}, {0x2001, "ar"},
    {0x2009, "en"}, {0x200a, "es"}, {0x201a, "bs"}, {0x203b, "se"}, {0x2401, "ar"},
    {0x2409, "en"}, {0x240a, "es"}, {0x243b, "se"}, {0x2801, "ar"}, {0x2809, "en"},
    {0x280a, "es"}, {0x2c01, "ar"}, {0x2c09, "en"}, {0x2c0a, "es"}, {0x3001, "ar"},
    {0x3009, "en"}, {0x300a, "es"}, {0x3401, "ar"}, {0x3409, "en"}, {0x340a, "es"},
    {0x3801, "ar"}, {0x380a, "es"}, {0x3c01, "ar"}, {0x3c0a, "es"}, {0x4001, "ar"},
    {0x4009, "en"}, {0x400a, "es"}, {0x4409, "en"}, {0x440a, "es"}, {0x4809, "en"},
    {0x480a, "es"}, {0x4c0a, "es"}, {0x500a, "es"}, {0x781a, "bs"}, {0x7c1a, "sr"},
};

// Needs the same ascending order. Some IDs of the language table have no entry here, 0x0404 for
// one, and give an empty country.
const TLangIDCode kCountryCodes[] = {
    {0x0401, "sa"}, {0x0402, "bg"}, {0x0403, "es"}, {0x0405, "cz"}, {0x0406, "dk"},
    {0x0407, "de"}, {0x0408, "gr"}, {0x0409, "us"}, {0x040b, "fi"}, {0x040c, "fr"},
    {0x040d, "il"}, {0x040e, "hu"}, {0x040f, "is"}, {0x0410, "it"}, {0x0411, "jp"},
    {0x0412, "kr"}, {0x0413, "nl"}, {0x0414, "no"}, {0x0415, "pl"}, {0x0416, "br"},
    {0x0417, "ch"}, {0x0418, "ro"}, {0x0419, "ru"}, {0x041a, "hr"}, {0x041b, "sk"},
    {0x041c, "al"}, {0x041d, "se"}, {0x041e, "th"}, {0x041f, "tr"}, {0x0420, "pk"},
    {0x0421, "id"}, {0x0422, "ua"}, {0x0423, "by"}, {0x0424, "si"}, {0x0425, "ee"},
    {0x0426, "lv"}, {0x0427, "lt"}, {0x0428, "tj"}, {0x0429, "ir"}, {0x042a, "vn"},
    {0x042b, "am"}, {0x042c, "az"}, {0x042d, "es"}, {0x042e, "de"}, {0x042f, "mk"},
    {0x0432, "za"}, {0x0434, "za"}, {0x0435, "za"}, {0x0436, "za"}, {0x0437, "ge"},
    {0x0438, "fo"}, {0x0439, "in"}, {0x043a, "mt"}, {0x043b, "no"}, {0x043e, "my"},
    {0x043f, "kz"}, {0x0440, "kg"}, {0x0441, "ke"}, {0x0442, "tm"}, {0x0443, "uz"},
    {0x0444, "ru"}, {0x0446, "in"}, {0x0447, "in"}, {0x0448, "in"}, {0x044d, "in"},
    {0x044e, "in"}, {0x044f, "in"}, {0x0450, "mn"}, {0x0451, "cn"}, {0x0452, "gb"},
    {0x0453, "kh"}, {0x0454, "la"}, {0x0456, "es"}, {0x0457, "in"}, {0x045a, "sy"},
    {0x045b, "lk"}, {0x045d, "ca"}, {0x045e, "et"}, {0x0461, "np"}, {0x0462, "nl"},
    {0x0463, "af"}, {0x0464, "ph"}, {0x0465, "mv"}, {0x0468, "ng"}, {0x046a, "ng"},
    {0x046b, "bo"}, {0x046c, "za"}, {0x046d, "ru"}, {0x046e, "lu"}, {0x046f, "gl"},
    {0x0470, "ng"}, {0x0478, "cn"}, {0x047a, "cl"}, {0x047c, "ca"}, {0x047e, "fr"},
    {0x0480, "cn"}, {0x0481, "nz"}, {0x0482, "fr"}, {0x0483, "fr"}, {0x0484, "fr"},
    {0x0485, "ru"}, {0x0486, "gt"}, {0x0487, "rw"}, {0x0488, "sn"}, {0x048c, "af"},
    {0x0801, "iq"}, {0x0807, "ch"}, {0x0809, "gb"}, {0x080a, "mx"}, {0x080c, "be"},
    {0x0810, "ch"}, {0x0813, "be"}, {0x0814, "no"}, {0x0816, "pt"}, {0x081a, "cs"},
    {0x081d, "fi"}, {0x082c, "az"}, {0x082e, "de"}, {0x083b, "se"}, {0x083c, "ie"},
    {0x083e, "bn"}, {0x0843, "uz"}, {0x0850, "cn"}, {0x085d, "ca"}, {0x085f, "dz"},
    {0x086b, "ec"}, {0x0c01, "eg"}, {0x0c04, "hk"}, {0x0c07, "at"}, {0x0c09, "au"},
    {0x0c0a, "es"}, {0x0c0c, "ca"}, {0x0c1a, "cs"}, {0x0c3b, "fi"}, {0x0c6b, "pe"},
    {0x1001, "ly"}, {0x1004, "sg"}, {0x1007, "lu"}, {0x1009, "ca"}, {0x100a, "gt"},
    {0x100c, "ch"}, {0x101a, "ba"}, {0x103b, "no"}, {0x1401, "dz"}, {0x1404, "mo"},
    {0x1407, "li"}, {0x1409, "nz"}, {0x140a, "cr"}, {0x140c, "lu"}, {0x141a, "ba"},
    {0x143b, "se"}, {0x1801, "ma"}, {0x1809, "ie"}, {0x180a, "pa"}, {0x180c, "mc"},
    {0x181a, "ba"}, {0x183b, "no"}, {0x1c01, "tn"}, {0x1c09, "za"}, {0x1c0a, "do"},
    {0x1c3b, "se"}, {0x2001, "om"}, {0x2009, "jm"}, {0x200a, "ve"}, {0x201a, "ba"},
    {0x203b, "fi"}, {0x2401, "ye"}, {0x2409, "029"}, {0x240a, "co"}, {0x243b, "fi"},
    {0x2801, "sy"}, {0x2809, "be"}, {0x280a, "pe"}, {0x2c01, "jo"}, {0x2c09, "tt"},
    {0x2c0a, "ar"}, {0x3001, "lb"}, {0x3009, "zw"}, {0x300a, "ec"}, {0x3401, "kw"},
    {0x3409, "ph"}, {0x340a, "cl"}, {0x3801, "ae"}, {0x380a, "uy"}, {0x3c01, "bh"},
    {0x3c0a, "py"}, {0x4001, "qa"}, {0x4009, "in"}, {0x400a, "bo"}, {0x4409, "my"},
    {0x440a, "sv"}, {0x4809, "sg"}, {0x480a, "hn"}, {0x4c0a, "ni"}, {0x500a, "pr"},
};

template <size_t N>
QString LookUp(const TLangIDCode (&table)[N], int id)
{
    // lower_bound stops at the first ID that is not smaller, which may be a different one, hence
    // the comparison before the code is used. An unknown ID gives an empty string.
    auto it = std::lower_bound(std::begin(table), std::end(table), id,
                               [](const TLangIDCode &e, int v) { return e.id < v; });
    return it != std::end(table) && it->id == id ? QString::fromLatin1(it->code) : QString();
}

} // namespace

QString LangIDToLangCode(int langID)
{
    // Only the low 16 bits count, so 0x10407 is looked up as 0x0407 and gives "de".
    return LookUp(kLangCodes, langID & 0xFFFF);
}

QString LangIDToCountryCode(int langID)
{
    return LookUp(kCountryCodes, langID & 0xFFFF);
}

int LocaleNameToLangID(const QString &localeName)
{
    // "de_AT", "de-AT", "de_AT.UTF-8" or "de".
    QString name = localeName.section(u'.', 0, 0).section(u'@', 0, 0);
    name.replace(u'-', u'_');
    QString lang = name.section(u'_', 0, 0).toLower();
    const QString country = name.section(u'_', 1, 1).toLower();
    // The table has just "no" for Norwegian, so both written forms are mapped to it.
    if (lang == QStringLiteral("nb") || lang == QStringLiteral("nn"))
        lang = QStringLiteral("no");
    if (lang.isEmpty())
        return 0;
    int first = 0;
    // "de_AT" passes 0x0407 and 0x0807, whose countries are de and ch, and returns 0x0c07. With an
    // unknown country or none, the first ID of the language is returned, here 0x0407; an unknown
    // language gives 0.
    for (const TLangIDCode &e : kLangCodes) {
        if (QLatin1String(e.code) != lang)
            continue;
        if (!country.isEmpty() && LangIDToCountryCode(e.id) == country)
            return e.id;
        if (!first)
            first = e.id;
    }
    return first;
}

QString GetUserLangCode()
{
    // The way through the ID reduces the system's locale to a code of the table: nb_NO becomes
    // "no", and a language that is not in it becomes an empty string.
    return LangIDToLangCode(LocaleNameToLangID(QLocale::system().name()));
}
