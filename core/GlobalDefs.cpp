/*
 * Holds the process-wide state and the code behind the records of the suite. TTagRefs packs a
 * short tag list into two words and moves it to a heap block and back as handles come and go, so
 * its methods must agree on the layout. The bookmark functions work on the one global slot array,
 * and the name helpers turn file names, captions and extensions into parts or platform numbers.
 * TClassLibrary merges rule lines into sorted lists, which it finds again through
 * SortedIndexOfName.
 */
#include "core/GlobalDefs.h"

#include "util/FileUtilsEx.h"

#include <algorithm>
#include <cstdlib>
#include <new>

// ---------------------------------------------------------------- globals
// Defined in one unit, so they are created in this order and destroyed in
// the reverse order at exit.

bool WinVistaOrLater = true;
bool WinXPOrLater = true;
bool UseVistaLook = true;
bool DwmEnabled = false;
TAppInfo AppInfo;
TAppSettings AppSettings;
TProjectInfo CurrentProject;
TStringList LCNames(true, false, TDuplicates::dupIgnore);
TStringList LibConstants(true, false, TDuplicates::dupIgnore);
TStringList LibMessages(true, false, TDuplicates::dupIgnore);
TClassLibrary ClassLibraryVCL;
TClassLibrary ClassLibraryFMX;
TStringList NavigPropertyMasks(true, false, TDuplicates::dupIgnore);
TStringList NavigConstantMasks(true, false, TDuplicates::dupIgnore);
TStringList NavigMessageMasks(true, false, TDuplicates::dupIgnore);
TStringList NavigAllMasks(true, false, TDuplicates::dupIgnore);
TStringList TagTitles(true, false, TDuplicates::dupIgnore);
TStringList TagNotes(true, false, TDuplicates::dupIgnore);
TStringList VirtualTreeLikeClasses(true, false, TDuplicates::dupIgnore);
TStringList UnitNamespaces(false, false, TDuplicates::dupIgnore);
std::array<TNodeHandle, BookmarkCount> Bookmarks{};
TNodeHandle DoNotSaveTag;
bool FormParserBatchFlag = false;
int32_t FormParserMaxStrLen = 65535;
const std::array<const char *, 3> PlatformNames{"VCL", "FMX", "LCL"};

// ---------------------------------------------------------------- tag lists

const QString &TRareText::Empty()
{
    // Created on the first call and shared by all texts that are not set, so Get can return a
    // reference without allocating.
    static const QString empty;
    return empty;
}

int TTagRefs::IndexOf(TNodeHandle tag) const
{
    if (!tag)
        return -1;
    const uint32_t *p = First();
    const int n = Count();
    for (int i = 0; i < n; ++i)
        if (p[i] == tag.Value)
            return i;
    return -1;
}

// Takes ownership of p and splits its address over both words, with the mark in the top bit. For
// example 0x00007F1234567890 becomes FW[0] = 0x34567890 and FW[1] = 0x80007F12; Block() removes
// the mark again.
void TTagRefs::SetBlock(uint32_t *p)
{
    const uint64_t bits = uint64_t(uintptr_t(p));
    if (bits >> 63) { // never for user-space addresses
        std::free(p);
        throw std::bad_alloc();
    }
    FW[0] = uint32_t(bits);
    FW[1] = uint32_t(bits >> 32) | BlockMark;
}

// Tries the forms from small to large: first word, second word, new block, longer block. A new
// handle goes last, so the order of setting is kept.
bool TTagRefs::Add(TNodeHandle tag)
{
    if (!tag || Contains(tag))
        return false;
    if (IsEmpty()) {
        FW[0] = tag.Value;
        return true;
    }
    if (!IsBlock()) {
        // A second handle with its top bit set would make FW[1] read as a block, so such a pair
        // goes to a block at once.
        if (FW[1] == 0 && !(tag.Value & BlockMark)) {
            FW[1] = tag.Value;
            return true;
        }
        // The block needs one word for the count and n + 1 for the tags: {5, 9} plus 12 becomes
        // [3, 5, 9, 12], four words.
        const uint32_t n = FW[1] ? 2 : 1;
        auto *p = static_cast<uint32_t *>(std::malloc(sizeof(uint32_t) * (n + 2)));
        if (!p)
            throw std::bad_alloc();
        p[0] = n + 1;
        p[1] = FW[0];
        if (n == 2)
            p[2] = FW[1];
        p[1 + n] = tag.Value;
        SetBlock(p);
        return true;
    }
    uint32_t *old = Block();
    const uint32_t n = old[0];
    // The result goes to a separate pointer because a failed realloc leaves the old block alive
    // and still owned by this list. On success the block may have moved, so SetBlock has to store
    // its address anew.
    auto *p = static_cast<uint32_t *>(std::realloc(old, sizeof(uint32_t) * (n + 2)));
    if (!p)
        throw std::bad_alloc();
    p[1 + n] = tag.Value;
    p[0] = n + 1;
    SetBlock(p);
    return true;
}

bool TTagRefs::Remove(TNodeHandle tag)
{
    const int i = IndexOf(tag);
    if (i < 0)
        return false;
    if (!IsBlock()) {
        // The second handle moves down, since a lone handle must sit in FW[0]: removing 5 from {5,
        // 9} gives {9, 0}.
        if (i == 0)
            FW[0] = FW[1];
        FW[1] = 0;
        return true;
    }
    uint32_t *p = Block();
    const uint32_t n = p[0];
    // Closes the gap and keeps the order. With [4, a, b, c, d] and i = 1, two words move down and
    // the list becomes [3, a, c, d].
    std::memmove(p + 1 + i, p + 2 + i, sizeof(uint32_t) * (n - 1 - uint32_t(i)));
    p[0] = n - 1;
    Compact();
    return true;
}

void TTagRefs::Compact()
{
    if (!IsBlock())
        return;
    uint32_t *p = Block();
    // Two tags stay in the block when the second has its top bit set, because inline it would be
    // taken for the block mark.
    if (p[0] > 2 || (p[0] == 2 && (p[2] & BlockMark)))
        return;
    // Both tags must be read before the block is freed; missing ones become 0, the mark of an
    // unused word.
    const uint32_t a = p[0] >= 1 ? p[1] : 0, b = p[0] == 2 ? p[2] : 0;
    std::free(p);
    FW[0] = a;
    FW[1] = b;
}

void TTagRefs::Clear()
{
    if (IsBlock())
        std::free(Block());
    // Zeroing also drops the block address, so a later Clear or the destructor does not free it
    // twice.
    FW[0] = FW[1] = 0;
}

// Overwrites both words without freeing them, so the list must own no block here; the copy
// assignment calls Clear first.
void TTagRefs::CopyFrom(const TTagRefs &o)
{
    if (!o.IsBlock()) {
        FW[0] = o.FW[0];
        FW[1] = o.FW[1];
        return;
    }
    const uint32_t *src = o.Block();
    const size_t bytes = sizeof(uint32_t) * (src[0] + 1);
    auto *p = static_cast<uint32_t *>(std::malloc(bytes));
    if (!p)
        throw std::bad_alloc();
    std::memcpy(p, src, bytes);
    SetBlock(p);
}

// Order counts: {5, 9} and {9, 5} differ. The counts are compared first because std::equal reads n
// tags from both lists.
bool TTagRefs::operator==(const TTagRefs &o) const
{
    const int n = Count();
    if (n != o.Count())
        return false;
    return std::equal(First(), First() + n, o.First());
}

// ---------------------------------------------------------------- records

void ClearProjectInfo(TProjectInfo *info)
{
    // A fresh record brings back the member defaults, which are not all zero: ImageIndex is -1 and
    // ConstsTexts is true.
    if (info)
        *info = TProjectInfo();
}

void ClearLangItem(TLangItem *item)
{
    if (item)
        *item = TLangItem();
}

void ClearLangItemTextValue(TLangItemTextValue *value)
{
    if (value)
        *value = TLangItemTextValue();
}

void CopyLangItem(const TLangItem *source, TLangItem *target)
{
    if (source && target && source != target)
        *target = *source; // values and tag lists are deep copies; handles stay references
}

bool LangItemHasLangFile(const TLangItem *item)
{
    if (!item)
        return false;
    for (const TLangItemTextValue &v : item->Values)
        if (v.LangFile)
            return true;
    return false;
}

// Colours carry red in the low byte, so 0x3333FF is a red with 255, 51 and 51. Rows without a sync
// state get clNone.
TColor SrcSyncStateColor(TSrcSyncState state)
{
    switch (state) {
    case sssNew:
        return 0x33CC33;
    case sssRemoved:
        return 0x3333FF;
    default:
        return clNone;
    }
}

void ClearBookmarks()
{
    Bookmarks.fill(NoNode);
}

int FindBookmark(TNodeHandle node)
{
    // Empty slots hold NoNode too, so without this test a search for no node would report the
    // first empty slot.
    if (!node)
        return -1;
    for (int i = 0; i < BookmarkCount; ++i)
        if (Bookmarks[size_t(i)] == node)
            return i;
    return -1;
}

void ForgetBookmark(TNodeHandle node)
{
    if (!node)
        return;
    for (TNodeHandle &b : Bookmarks)
        if (b == node)
            b = NoNode;
}

// ---------------------------------------------------------------- names

bool IsFileInFolder(const QString &fileName, const QString &folder)
{
    QString path = QString(fileName).replace(u'\\', u'/');
    // Cuts off the file name but keeps the last separator; without a separator nothing is left.
    // "C:\Src\Ui\a.dfm" becomes "C:/Src/Ui/", which lies in "c:/src/", so files in subfolders
    // count as well.
    path.truncate(path.lastIndexOf(u'/') + 1);
    const QString dir = QString(folder).replace(u'\\', u'/');
    return path.toLower().startsWith(dir.toLower());
}

QString GetRealFilePath(const QString &baseFile, const QString &name)
{
    if (name.isEmpty())
        return {};
    return ExpandFileNameEx(baseFile, name);
}

int SplitIndexedName(const QString &name, QString &prefix)
{
    // The last underscore decides: "A_B_12" gives 12 with prefix "A_B".
    const qsizetype us = name.lastIndexOf(u'_');
    if (us < 0)
        return -1;
    const QString digits = name.mid(us + 1);
    if (digits.isEmpty())
        return -1;
    // toInt alone would also take a sign, so "Text_+5" has to be turned away here.
    for (QChar c : digits)
        if (c < u'0' || c > u'9')
            return -1;
    bool ok = false;
    const int number = digits.toInt(&ok);
    // Digits too large for an int, as in "Text_99999999999", fail here, before prefix is written.
    if (!ok)
        return -1;
    prefix = name.left(us);
    return number;
}

// Uses the first "(" and the next ")" after it. Without "(" inner is the whole text, and without
// ")" it runs to the end, so "German (de" still gives "de". Only an empty text returns false.
bool ExtractParenthesized(const QString &text, QString &whole, QString &inner)
{
    whole = text;
    const qsizetype open = text.indexOf(u'(');
    if (open < 0)
        inner = text;
    else {
        const qsizetype close = text.indexOf(u')', open + 1);
        inner = close < 0 ? text.mid(open + 1) : text.mid(open + 1, close - open - 1);
    }
    return !text.isEmpty();
}

namespace {

QString BareExt(const QString &extension)
{
    return (extension.startsWith(u'.') ? extension.mid(1) : extension).toLower();
}

} // namespace

bool IsFormFileExt(const QString &extension)
{
    const QString e = BareExt(extension);
    return e == u"dfm" || e == u"lfm" || e == u"fmx";
}

// The index in PlatformNames is the platform number, and case is ignored. An unknown name gives 0,
// the same as "VCL".
int PlatformFromName(const QString &name)
{
    for (size_t i = 0; i < PlatformNames.size(); ++i)
        if (name.compare(QLatin1String(PlatformNames[i]), Qt::CaseInsensitive) == 0)
            return int(i);
    return 0;
}

bool PlatformFromFormExt(const QString &extension, int &platform)
{
    const QString e = BareExt(extension);
    // The -1 is only an internal sign for an unknown extension; the caller then gets platform 0
    // together with false.
    platform = e == u"dfm" ? 0 : e == u"fmx" ? 1 : e == u"lfm" ? 2 : -1;
    if (platform < 0) {
        platform = 0;
        return false;
    }
    return true;
}

int SortedIndexOfName(const TStringList &list, const QString &name, bool useSearch)
{
    if (list.Sorted() || useSearch) {
        int index = 0;
        // The lines read "name=value", so the search is for "name=", whose place is just before
        // the line with that name. Find's own result does not matter; the line at index is checked
        // by its name, and index may equal Count when the place is at the end.
        list.Find(name + list.NameValueSeparator, index);
        if (index >= 0 && index < list.Count() && list.Compare(list.Names(index), name) == 0)
            return index;
        return -1;
    }
    for (int i = 0; i < list.Count(); ++i)
        if (list.Compare(list.Names(i), name) == 0)
            return i;
    return -1;
}

// ---------------------------------------------------------------- class rules

TClassLibrary::TClassLibrary()
{
    // AddEntry searches these lists as sorted, so the order must be on before the first entry
    // arrives.
    for (TStringList &l : FLists) {
        l.SetCaseSensitive(false);
        l.SetDuplicates(TDuplicates::dupIgnore);
        l.SetSorted(true);
    }
}

TClassLibrary::~TClassLibrary() = default;

void TClassLibrary::Clear()
{
    for (TStringList &l : FLists)
        l.Clear();
}

namespace {

// A rule for a Text property also covers the Strings form of form files.
QString NormaliseRuleValue(const QString &value)
{
    // The added comma lets the last property match as well. "Lines.Text" becomes
    // "Lines.Strings,Lines.Text", and a second pass changes nothing because the Strings form is
    // then found.
    const QString probe = value.toLower() + u',';
    QString result = value;
    if (probe.contains(u"items.text,") && !probe.contains(u"items.strings,"))
        result.prepend(QStringLiteral("Items.Strings,"));
    if (probe.contains(u"lines.text,") && !probe.contains(u"lines.strings,"))
        result.prepend(QStringLiteral("Lines.Strings,"));
    return result;
}

} // namespace

void TClassLibrary::AddEntry(int category, const QString &name, const QString &value)
{
    TStringList &list = FLists[size_t(category)];
    const int index = SortedIndexOfName(list, name, true);
    if (index < 0) {
        list.Add(name + u'=' + NormaliseRuleValue(value));
        return;
    }
    const QString existing = list.ValueFromIndex(index);
    if (!existing.isEmpty() && !value.isEmpty()) {
        // Values are joined as they are, repeats included: "Hint" and "Hint,Caption" give
        // "Hint,Hint,Caption".
        const QString merged = NormaliseRuleValue(existing + u',' + value);
        list.Delete(index);
        list.Add(name + u'=' + merged);
    } else if (!existing.isEmpty() && value.isEmpty()) {
        // In category 0 an empty value wins: "TMemo=" replaces "TMemo=Text", and a later
        // "TMemo=Text" leaves it empty. In the other categories the value with properties wins,
        // whichever came first.
        if (category == 0) {
            list.Delete(index);
            list.Add(name + u'=');
        }
    } else if (existing.isEmpty() && !value.isEmpty()) {
        if (category != 0) {
            list.Delete(index);
            list.Add(name + u'=' + NormaliseRuleValue(value));
        }
    }
}

// When lines is given, value and name are ignored. An unknown category and entries without a name
// are skipped silently.
void TClassLibrary::AddEntries(const TStringList *lines, int category, const QString &value, const QString &name)
{
    if (category < 0 || category >= CategoryCount)
        return;
    if (lines) {
        for (int i = 0; i < lines->Count(); ++i)
            if (const QString n = lines->Names(i); !n.isEmpty())
                AddEntry(category, n, lines->ValueFromIndex(i));
        return;
    }
    if (!name.isEmpty())
        AddEntry(category, name, value);
}
