/*
 * Keeps lines in one QStringList under three modes: sorted, case-sensitive and a rule for
 * duplicates. Compare defines the order and equality that sorting, searching and merging share,
 * and on a sorted list the binary search in Find is right only while the lines stand in that
 * order. Changes to a sorted list therefore go through Add or AddBulk, which find the place
 * themselves. The text and delimited readers clear the list, cut their input into pieces and hand
 * these to AddBulk, so loaded lines obey the same modes as added ones.
 */
#include "util/StringList.h"

#include <algorithm>
#include <stdexcept>

namespace {

// Lists at least this long added to a sorted list are sorted on their own
// and merged in one pass instead of being inserted line by line.
constexpr qsizetype BulkAddThreshold = 16;

// Covers U+0000 to U+0020, so tabs and line breaks count but a no-break space (U+00A0) does not.
bool IsBlankOrControl(QChar c)
{
    return c.unicode() <= u' ';
}

// The text up to its first NUL: the delimited and line-break readers end
// there.
QStringView UpToNul(const QString &text)
{
    // The result is a view into text and copies nothing, so text must outlive it.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    return nul < 0 ? QStringView(text) : QStringView(text).left(nul);
}

} // namespace

TStringList::TStringList(bool sorted, bool caseSensitive, TDuplicates duplicates)
    : FSorted(sorted), FCaseSensitive(caseSensitive), FDuplicates(duplicates)
{
}

// Compares by character code, not by locale. A change here alters what counts as sorted, so lines
// already in a sorted list would need sorting again.
int TStringList::Compare(const QString &a, const QString &b) const
{
    return a.compare(b, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

// Needs a sorted list. When nothing matches, index is where s belongs: for "d" in a, c, e the
// range 0..3 shrinks to 2..3 and then 2..2, giving index 2 and false.
bool TStringList::Find(const QString &s, int &index) const
{
    // Lower bound: the first line not less than s, so that with dupAccept
    // the first of several equal lines is found.
    int lo = 0;
    int hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (Compare(FItems.at(mid), s) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    index = lo;
    return lo < Count() && Compare(FItems.at(lo), s) == 0;
}

int TStringList::IndexOf(const QString &s) const
{
    if (FSorted) {
        int index = 0;
        return Find(s, index) ? index : -1;
    }
    for (int i = 0; i < Count(); ++i) {
        if (Compare(FItems.at(i), s) == 0)
            return i;
    }
    return -1;
}

// Returns the line's index. On a sorted list with dupAccept the new line goes in front of its
// equals, because Find stops at the first of them.
int TStringList::Add(const QString &s)
{
    if (!FSorted) {
        FItems.append(s);
        return Count() - 1;
    }
    int index = 0;
    if (Find(s, index)) {
        if (FDuplicates == TDuplicates::dupIgnore)
            return index;
        if (FDuplicates == TDuplicates::dupError)
            throw std::runtime_error("String list does not allow duplicates");
    }
    FItems.insert(index, s);
    return index;
}

void TStringList::AddBulk(QStringList lines)
{
    // With dupError the lines go in one at a time, so those before the offending line are already
    // in the list when Add throws.
    if (!FSorted || FDuplicates == TDuplicates::dupError || lines.size() < BulkAddThreshold) {
        for (const QString &line : std::as_const(lines))
            Add(line);
        return;
    }
    const auto less = [this](const QString &a, const QString &b) { return Compare(a, b) < 0; };
    const bool accept = FDuplicates == TDuplicates::dupAccept;
    // Line by line, a new line equal to others goes before them (dupAccept)
    // or is dropped (dupIgnore). Reversing first and sorting stably gives
    // the same order in one pass.
    if (accept)
        std::reverse(lines.begin(), lines.end());
    // Ignoring case, adding "a" and then "A" one by one leaves A, a. Here the reversed input A, a
    // keeps that order because the sort is stable.
    std::stable_sort(lines.begin(), lines.end(), less);
    if (!accept) {
        // The stable sort left equal lines in order of arrival and unique keeps the first of each
        // run, so "b" followed by "B" leaves "b", just as Add would.
        auto last = std::unique(lines.begin(), lines.end(), [this](const QString &a, const QString &b) {
            return Compare(a, b) == 0;
        });
        lines.erase(last, lines.end());
    }

    QStringList merged;
    merged.reserve(FItems.size() + lines.size());
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < FItems.size() && j < lines.size()) {
        // Both lists are sorted by now, so comparing their heads is enough. On a tie with
        // dupAccept the new line goes first, in front of the existing equals.
        const int c = Compare(lines.at(j), FItems.at(i));
        if (c < 0 || (c == 0 && accept)) {
            merged.append(std::move(lines[j]));
            ++j;
        } else if (c == 0) {
            ++j; // an equal line is already there
        } else {
            // Moving a string out empties its slot, but i and j only go forward, so a moved line
            // is not compared again.
            merged.append(std::move(FItems[i]));
            ++i;
        }
    }
    for (; i < FItems.size(); ++i)
        merged.append(std::move(FItems[i]));
    for (; j < lines.size(); ++j)
        merged.append(std::move(lines[j]));
    FItems = std::move(merged);
}

// Index Count() is allowed and appends. A sorted list refuses, since a place chosen by the caller
// could break the order Find relies on.
void TStringList::Insert(int index, const QString &s)
{
    if (FSorted)
        throw std::runtime_error("Operation not allowed on sorted list");
    if (index < 0 || index > Count())
        throw std::out_of_range("List index out of bounds");
    FItems.insert(index, s);
}

void TStringList::Put(int index, const QString &s)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds");
    if (!FSorted) {
        FItems[index] = s;
        return;
    }
    // The old line goes first, so that Add does not take it for a duplicate of its own
    // replacement. With dupIgnore, if another line equals s, nothing is added and the list ends
    // one line shorter.
    QString old = FItems.takeAt(index);
    try {
        Add(s);
    } catch (...) {
        // Add threw before inserting anything, so index is still the old line's place and the list
        // is as it was.
        FItems.insert(index, std::move(old));
        throw;
    }
}

void TStringList::Delete(int index)
{
    if (index < 0 || index >= Count())
        throw std::out_of_range("List index out of bounds");
    FItems.removeAt(index);
}

void TStringList::Clear()
{
    FItems.clear();
}

void TStringList::AddStrings(const TStringList &other)
{
    // Adding a list to itself works from a copy of its lines, so the loop does not run over a list
    // that is growing: an unsorted a, b becomes a, b, a, b.
    if (&other == this) {
        AddBulk(QStringList(other.FItems));
        return;
    }
    AddBulk(other.FItems);
}

void TStringList::AddStrings(const QStringList &other)
{
    AddBulk(other);
}

// Lines and modes are taken over together, without Add, because the order of the lines fits only
// the modes they were sorted under.
void TStringList::Assign(const TStringList &other)
{
    if (&other == this)
        return;
    FItems = other.FItems;
    FSorted = other.FSorted;
    FCaseSensitive = other.FCaseSensitive;
    FDuplicates = other.FDuplicates;
    Delimiter = other.Delimiter;
    QuoteChar = other.QuoteChar;
    NameValueSeparator = other.NameValueSeparator;
    StrictDelimiter = other.StrictDelimiter;
}

int TStringList::IndexOfName(const QString &name) const
{
    if (FSorted) {
        // Every line whose name is `name` begins with name and the
        // separator, and those lines sort together right at the place
        // where that prefix would go.
        const QString prefix = name + NameValueSeparator;
        int index = 0;
        Find(prefix, index);
        for (; index < Count(); ++index) {
            const QString &line = FItems.at(index);
            if (line.size() < prefix.size()
                || QStringView(line).left(prefix.size()).compare(prefix, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) != 0)
                break;
            // The first separator must come right after the name. A search for "a=b" passes over
            // the line "a=b=c", whose name is "a".
            if (line.indexOf(NameValueSeparator) == name.size())
                return index;
        }
        return -1;
    }
    for (int i = 0; i < Count(); ++i) {
        const QString &line = FItems.at(i);
        const qsizetype sep = line.indexOf(NameValueSeparator);
        if (sep >= 0 && sep == name.size()
            && QStringView(line).left(sep).compare(name, FCaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Gives an empty string both for an index out of range and for a line without a separator.
QString TStringList::Names(int index) const
{
    if (index < 0 || index >= Count())
        return QString();
    const QString &line = FItems.at(index);
    const qsizetype sep = line.indexOf(NameValueSeparator);
    return sep < 0 ? QString() : line.left(sep);
}

QString TStringList::ValueFromIndex(int index) const
{
    if (index < 0 || index >= Count())
        return QString();
    const QString &line = FItems.at(index);
    const qsizetype sep = line.indexOf(NameValueSeparator);
    // Only the first separator splits the line, so "a=b=c" has the value "b=c".
    return sep < 0 ? QString() : line.mid(sep + 1);
}

QString TStringList::Values(const QString &name) const
{
    // An unknown name gives index -1, which ValueFromIndex turns into an empty string.
    return ValueFromIndex(IndexOfName(name));
}

// On a sorted list the changed line may move, so indexes found earlier may no longer fit. An empty
// value for an unknown name does nothing.
void TStringList::SetValue(const QString &name, const QString &value)
{
    const int index = IndexOfName(name);
    if (value.isEmpty()) {
        if (index >= 0)
            Delete(index);
        return;
    }
    const QString line = name + NameValueSeparator + value;
    if (index >= 0)
        Put(index, line);
    else
        Add(line);
}

// Does not turn on sorted mode: lines added later to an unsorted list still go to the end. Equal
// lines keep their relative order.
void TStringList::Sort()
{
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const QString &a, const QString &b) { return Compare(a, b) < 0; });
}

void TStringList::SetSorted(bool value)
{
    if (value == FSorted)
        return;
    // Sorting comes before the flag is set, so the list is never marked sorted while out of order.
    // Equal lines already present stay, whatever the duplicates rule.
    if (value)
        Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value)
{
    if (value == FCaseSensitive)
        return;
    FCaseSensitive = value;
    // The order under the old case rule may be wrong under the new one, and Find would then miss
    // lines.
    if (FSorted)
        Sort();
}

QString TStringList::Text() const
{
    // Two extra characters per line for CR LF, so the result is allocated once.
    qsizetype size = 0;
    for (const QString &line : FItems)
        size += line.size() + 2;
    QString result;
    result.reserve(size);
    for (const QString &line : FItems) {
        result.append(line);
        result.append(u"\r\n");
    }
    return result;
}

void TStringList::SetText(const QString &text)
{
    Clear();
    const QStringView src = UpToNul(text);
    QStringList lines;
    qsizetype pos = 0;
    const qsizetype n = src.size();
    while (pos < n) {
        qsizetype start = pos;
        while (pos < n && src[pos] != u'\r' && src[pos] != u'\n')
            ++pos;
        // Empty lines between breaks are kept, but a break at the very end starts no further line:
        // "a", CR LF, CR LF, "b", CR LF gives a, an empty line and b.
        lines.append(src.mid(start, pos - start).toString());
        // CR and then LF are each skipped if present, so CR LF is one break while LF CR counts as
        // two.
        if (pos < n && src[pos] == u'\r')
            ++pos;
        if (pos < n && src[pos] == u'\n')
            ++pos;
    }
    AddBulk(std::move(lines));
}

QString TStringList::DelimitedTextWith(QChar delimiter, QChar quote, bool strict) const
{
    // A lone empty line would otherwise give an empty text, which reads back as no lines at all; a
    // pair of quotes reads back as one empty field.
    if (Count() == 1 && FItems.at(0).isEmpty())
        return QString(2, quote);
    QString result;
    for (int i = 0; i < Count(); ++i) {
        const QString &s = FItems.at(i);
        bool needsQuotes = false;
        for (const QChar c : s) {
            // When not strict, a blank must be quoted because the reader would split there: the
            // line a b is written as "a b", but stays bare in strict mode.
            if (c == delimiter || c == quote || c.isNull() || (!strict && IsBlankOrControl(c))) {
                needsQuotes = true;
                break;
            }
        }
        if (i > 0)
            result.append(delimiter);
        if (!needsQuotes) {
            result.append(s);
            continue;
        }
        result.append(quote);
        for (const QChar c : s) {
            result.append(c);
            if (c == quote)
                result.append(quote);
        }
        result.append(quote);
    }
    return result;
}

// Not strict and with the usual comma and quote, the text a b,"c,d", gives four fields: a, b, then
// c,d and an empty one for the final comma.
void TStringList::SetDelimitedTextWith(const QString &text, QChar delimiter, QChar quote, bool strict)
{
    Clear();
    const QStringView src = UpToNul(text);
    const qsizetype n = src.size();
    QStringList fields;
    qsizetype p = 0;
    auto skipBlanks = [&] {
        if (!strict)
            while (p < n && IsBlankOrControl(src[p]))
                ++p;
    };
    skipBlanks();
    while (p < n) {
        QString field;
        if (src[p] == quote) {
            // Quoted: up to the closing quote, a doubled quote is one quote;
            // without a closing quote the rest of the text.
            ++p;
            while (p < n) {
                // Take the run up to the next quote whole.
                qsizetype q = src.indexOf(quote, p);
                if (q < 0)
                    q = n;
                field.append(src.mid(p, q - p));
                p = q;
                if (p >= n)
                    break;
                // For "a""b" the run a is taken, the doubled quote adds one quote, and the run b
                // ends at the closing quote, giving a"b.
                if (p + 1 < n && src[p + 1] == quote) {
                    field.append(quote);
                    p += 2;
                    continue;
                }
                ++p;
                break;
            }
        } else {
            const qsizetype start = p;
            while (p < n && src[p] != delimiter && (strict || !IsBlankOrControl(src[p])))
                ++p;
            field = src.mid(start, p - start).toString();
        }
        fields.append(std::move(field));
        skipBlanks();
        // The delimiter is optional here: after a blank, or text directly behind a closing quote,
        // the next field starts without one.
        if (p < n && src[p] == delimiter) {
            // A delimiter at the very end stands for one more, empty field.
            if (p + 1 == n)
                fields.append(QString());
            ++p;
            skipBlanks();
        }
    }
    AddBulk(std::move(fields));
}

QString TStringList::DelimitedText() const
{
    return DelimitedTextWith(Delimiter, QuoteChar, StrictDelimiter);
}

void TStringList::SetDelimitedText(const QString &text)
{
    SetDelimitedTextWith(text, Delimiter, QuoteChar, StrictDelimiter);
}

QString TStringList::CommaText() const
{
    return DelimitedTextWith(u',', u'"', false);
}

void TStringList::SetCommaText(const QString &text)
{
    SetDelimitedTextWith(text, u',', u'"', false);
}
