// Dictionary rows: other projects whose language files hold translations,
// read through the project and language-file readers into caches of their
// own (never into the open project), and the four lookup rule slots.
#include "importexport/zelTranslate.h"

#include "core/LangFiles.h"
#include "core/ProjectFile.h"
#include "importexport/TranslateAnswers.h"
#include "util/ErrorList.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QFileInfo>

// One language file of a dictionary: its sections with their key=value
// lines in order (a key given twice keeps its later value in the place of
// the first). The messages section is left out: messages are never looked
// up in dictionaries.
struct TDictSection
{
    // Lines keeps the order of the file; Index gives a key's position in Lines. Positions stay
    // valid because lines are appended or changed in place, never removed.
    QString Name;
    std::vector<std::pair<QString, QString>> Lines;
    std::unordered_map<QString, size_t, TNameHasher, TNameEqual> Index;

    // The pointer leads into Lines, so it holds only until the next Add, which can move the
    // vector's storage. Lookups therefore run on a file that is completely read.
    const QString *Value(const QString &key) const
    {
        const auto it = Index.find(key);
        return it == Index.end() ? nullptr : &Lines[it->second].second;
    }
    // Adding a=1, b=2, a=3 leaves the lines a=3, b=2: the second "a" overwrites position 0 and
    // nothing is appended.
    void Add(const QString &key, const QString &value)
    {
        const auto it = Index.find(key);
        if (it != Index.end()) {
            Lines[it->second].second = value;
            return;
        }
        // The size before the append is the position the new line is about to get, so Index must
        // be filled first.
        Index.emplace(key, Lines.size());
        Lines.emplace_back(key, value);
    }
};

// Filled once by ReadDictLangFile and handed out as const afterwards by the cache. Sections stand
// in order of first appearance, which decides the winner when a rule searches all of them.
struct TDictLangFile
{
    std::vector<TDictSection> Sections;
    std::unordered_map<QString, size_t, TNameHasher, TNameEqual> Index;

    // Every line by its value (case ignored), in file order: the lookup by
    // text alone without a pass over the whole file. Built on first use.
    struct TLineRef
    {
        uint32_t Section;
        uint32_t Line;
    };
    using TTextIndex = std::unordered_map<QString, std::vector<TLineRef>, TNameHasher, TNameEqual>;
    // The index is built from the lines as they are at the first call; sections or lines added
    // later would not be found. A value that was overwritten by a repeated key is not in it. Null
    // means that no line has this text.
    const std::vector<TLineRef> *LinesWithText(const QString &text) const
    {
        if (!FTextIndexBuilt) {
            for (size_t s = 0; s < Sections.size(); ++s)
                for (size_t l = 0; l < Sections[s].Lines.size(); ++l)
                    FTextIndex[Sections[s].Lines[l].second].push_back({uint32_t(s), uint32_t(l)});
            FTextIndexBuilt = true;
        }
        const auto it = FTextIndex.find(text);
        return it == FTextIndex.end() ? nullptr : &it->second;
    }

    const TDictSection *Section(const QString &name) const
    {
        const auto it = Index.find(name);
        return it == Index.end() ? nullptr : &Sections[it->second];
    }
    // The reference points into Sections and is good only until another section is added, so
    // callers use it at once.
    TDictSection &AddSection(const QString &name)
    {
        const auto it = Index.find(name);
        if (it != Index.end())
            return Sections[it->second];
        Index.emplace(name, Sections.size());
        Sections.push_back(TDictSection{name, {}, {}});
        return Sections.back();
    }
    const QString *Value(const QString &section, const QString &key) const
    {
        const TDictSection *s = Section(section);
        return s ? s->Value(key) : nullptr;
    }

private:
    mutable TTextIndex FTextIndex;
    mutable bool FTextIndexBuilt = false;
};

namespace {

// A file that cannot be read is an empty dictionary file.
std::unique_ptr<TDictLangFile> ReadDictLangFile(const QString &fileName)
{
    auto file = std::make_unique<TDictLangFile>();
    TLangFileContent content;
    if (!QFileInfo(fileName).isFile() || !ReadLangFileContent(fileName, content))
        return file;
    // Constants share one section. A property ID is cut at its first dot: "Form1.Button1.Caption"
    // becomes key "Button1.Caption" in section "Form1". A property without a dot, or with nothing
    // before it, is dropped; entries of other kinds are passed over.
    for (const TLangFileEntry &e : content.Entries) {
        if (e.Kind == likConstant) {
            file->AddSection(LangFileConstantsSection).Add(e.ID, e.Value);
        } else if (e.Kind == likProperty) {
            const qsizetype dot = e.ID.indexOf(u'.');
            if (dot > 0)
                file->AddSection(e.ID.left(dot)).Add(e.ID.mid(dot + 1), e.Value);
        }
    }
    return file;
}

// An empty value counts as not translated, so that a rule goes on searching instead of returning
// an empty result.
const QString *NonEmpty(const QString *v)
{
    return v && !v->isEmpty() ? v : nullptr;
}

enum TLookupKind { lkConstant, lkProperty, lkMessage };

// The inputs of one dictionary lookup, shared by all rule slots. Source and Target belong to the
// TDictCache and must outlive the lookup.
struct TLookup
{
    const TDictLangFile *Source;
    const TDictLangFile *Target;
    QString Section;
    QString Key;
    TLookupKind Kind;
};

// One rule slot; the target value found, or none.
const QString *RunSlot(TLookup &l, TDictRule slot, const QString &searchText)
{
    const bool constant = l.Kind == lkConstant;
    const bool haveFull = !l.Section.isEmpty() && !l.Key.isEmpty();
    switch (slot) {
    case drFullID:
    case drItemID:
        // Only the key has to match here, so the first section of the target with a non-empty
        // value wins. Constants all live in one section and use the full lookup below.
        if (slot == drItemID && !constant) {
            if (l.Key.isEmpty())
                return nullptr;
            for (const TDictSection &s : l.Target->Sections)
                if (const QString *v = NonEmpty(s.Value(l.Key)))
                    return v;
            return nullptr;
        }
        return haveFull ? NonEmpty(l.Target->Value(l.Section, l.Key)) : nullptr;
    case drText | drFullID:
    case drText | drItemID:
        if (slot == (drText | drItemID) && !constant) {
            if (l.Key.isEmpty())
                return nullptr;
            // The key must hold the searched text in the source, and the target value is then
            // taken from the section of the same name. If that value is missing or empty, the next
            // section is tried.
            for (const TDictSection &s : l.Source->Sections) {
                const QString *v = s.Value(l.Key);
                if (v && SameName(*v, searchText))
                    if (const QString *t = NonEmpty(l.Target->Value(s.Name, l.Key)))
                        return t;
            }
            return nullptr;
        }
        if (!haveFull)
            return nullptr;
        // The source line guards the ID: when the dictionary has another text at this section and
        // key, its translation is not used.
        if (const QString *v = l.Source->Value(l.Section, l.Key); v && SameName(*v, searchText))
            return NonEmpty(l.Target->Value(l.Section, l.Key));
        return nullptr;
    case drText:
        // Every line of the source file whose value is the text, in file
        // order: the target's value at the same section and key.
        if (const auto *refs = l.Source->LinesWithText(searchText)) {
            for (const TDictLangFile::TLineRef &r : *refs) {
                const TDictSection &s = l.Source->Sections[r.Section];
                if (const QString *t = NonEmpty(l.Target->Value(s.Name, s.Lines[r.Line].first)))
                    return t;
            }
        }
        return nullptr;
    // A slot of 0, or a combination without a case above, finds nothing, and the caller goes on to
    // the next slot.
    default:
        return nullptr;
    }
}

} // namespace

// Defined where TDictLangFile is a complete type, so that the files held by the entries can be
// destroyed.
TDictCache::TDictCache() = default;
TDictCache::~TDictCache() = default;

void TDictCache::Clear()
{
    Files.clear();
}

// Entry 0 stands for the project itself and has no language code; language files start at 1. They
// are only registered here and read by GetLangFile when first needed. If the project cannot be
// read, entry 0 stays alone and every language lookup fails.
void TDictCache::LoadProject(const QString &fileName)
{
    Clear();
    Files.push_back(TEntry{QString(), fileName, nullptr});
    TProjectFileContent content;
    TErrorList errors;
    if (!ReadProjectFile(fileName, content, errors))
        return;
    for (const TProjectFileEntry &e : content.LangFiles) {
        if (!e.Checked)
            continue;
        const QString path = GetRealFilePath(fileName, e.Path);
        if (path.isEmpty() || !QFileInfo(path).isFile())
            continue;
        const QString code = ParseLangFileName(path).LangCode;
        if (!code.isEmpty())
            Files.push_back(TEntry{code, path, nullptr});
    }
}

// Index 0, the project entry, is refused like one out of range. An unreadable language file yields
// an empty object, not null, so it is not read again on each lookup.
const TDictLangFile *TDictCache::GetLangFile(int i)
{
    if (i < 1 || i >= int(Files.size()))
        return nullptr;
    TEntry &e = Files[size_t(i)];
    if (!e.File)
        e.File = ReadDictLangFile(e.FileName);
    return e.File.get();
}

// When two files have the same language code, the first one listed in the project is used.
int TDictCache::IndexOfLang(const QString &code) const
{
    for (size_t i = 1; i < Files.size(); ++i)
        if (SameName(Files[i].LangCode, code))
            return int(i);
    return -1;
}

TDictCacheMap &DictCaches()
{
    static TDictCacheMap caches;
    return caches;
}

void FreeDictCaches()
{
    DictCaches().clear();
}

// Finds text, or the item it belongs to, in the dictionary project of the row. resultText is
// written only when something is found; in all other cases trNothing is returned and it keeps its
// content.
int TranslateByDictionary(const QString &text, const QString &sourceLang, const QString &targetLang,
                          const TranslationSource &row, const TLangItem *item, QString &resultText)
{
    const QString &fileName = row.SubItems[0];
    if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
        return trNothing;
    // The project is loaded once per file name and then reused, so changes on disk are not seen
    // until the cache entry is dropped.
    std::unique_ptr<TDictCache> &slot = DictCaches()[fileName];
    if (!slot) {
        slot = std::make_unique<TDictCache>();
        slot->LoadProject(fileName);
    }
    TDictCache &cache = *slot;

    // Without an item, Section and Key stay empty, so only the rule that goes by text alone can
    // find anything.
    TLookup l{nullptr, nullptr, QString(), QString(), lkConstant};
    if (item) {
        switch (item->Kind) {
        case likConstant:
            l.Section = LangFileConstantsSection;
            l.Key = item->ID;
            break;
        case likMessage:
            return trNothing;
        case likProperty: {
            l.Kind = lkProperty;
            const qsizetype dot = item->ID.indexOf(u'.');
            if (dot >= 0) {
                l.Section = item->ID.left(dot);
                l.Key = item->ID.mid(dot + 1);
            } else {
                // An ID without a dot gives no section: the full-ID rules then fail, but the rules
                // by item ID can still match.
                l.Key = item->ID;
            }
            break;
        }
        }
    }

    const int sourceIndex = cache.IndexOfLang(sourceLang);
    if (sourceIndex < 1)
        return trNothing;
    l.Source = cache.GetLangFile(sourceIndex);
    const int targetIndex = cache.IndexOfLang(targetLang);
    if (targetIndex < 1)
        return trNothing;
    l.Target = cache.GetLangFile(targetIndex);
    if (!l.Source || !l.Target)
        return trNothing;

    QString search = text;
    // A leading "&" is taken off before the search and put back on the result at the end.
    const bool accelerator = search.startsWith(u'&');
    if (accelerator)
        search.remove(0, 1);

    const QString *found = nullptr;
    // For "Save &As" the first pass searches "Save &As" and the second "Save As". For "&Open" the
    // first pass already searches "Open", and the second is skipped.
    for (int pass = 0; pass < 2 && !found; ++pass) {
        if (pass == 1) {
            // No match with the accelerator: try the text without any "&".
            if (!search.contains(u'&'))
                break;
            search = text;
            search.remove(u'&');
        }
        // Slots are tried in their order and the first hit ends the search, so an earlier slot
        // takes precedence over later ones.
        for (const TDictRule rule : AppSettings.TransDictRules) {
            found = RunSlot(l, rule, search);
            if (found)
                break;
        }
    }
    if (!found)
        return trNothing;
    // Copied before unescaping, because found points into the cache, which must keep the escaped
    // form.
    resultText = *found;
    UnescapeLangText(resultText);
    if (!search.isEmpty() && !resultText.isEmpty()) {
        // The rule gets search and not text, whose first character might be the "&". With "&Open"
        // and a found "öffnen", the result becomes "Öffnen" and then "&Öffnen"; a result that
        // already starts with "&" gets no second one.
        ApplyFirstLetterRule(search, resultText);
        if (accelerator && !resultText.startsWith(u'&'))
            resultText.prepend(u'&');
    }
    return trTranslated;
}
