/*
 * Text helpers for replacing, escaping, quoting, filtering and searching, and for taking apart
 * filters of the form "description|mask|description|mask". ReplaceAll does the multi-character
 * replacing for several of them, and SplitFilter feeds the filter functions. Functions with a
 * non-const QString parameter change the caller's text; the others leave their input alone. Pair
 * numbers and the result of LastPos count from 1.
 */
#include "util/StrUtilsEx.h"

#include "util/CodePageUtils.h"
#include "util/StringList.h"

namespace {

// Every occurrence, left to right; the text already produced is never
// searched again, so occurrences do not overlap.
void ReplaceAll(QString &s, const QString &find, const QString &replace)
{
    qsizetype pos = s.indexOf(find, 0, Qt::CaseSensitive);
    // Without a match the text is left untouched and nothing is allocated.
    if (pos < 0)
        return;
    QString result;
    result.reserve(s.size());
    qsizetype from = 0;
    while (pos >= 0) {
        result.append(QStringView(s).mid(from, pos - from));
        result.append(replace);
        // Continues behind the match, so "aa" to "b" turns "aaa" into "ba". An empty find would
        // never advance and loop for ever; StrReplaceInPlace turns it away, and the other callers
        // pass fixed texts.
        from = pos + find.size();
        pos = s.indexOf(find, from, Qt::CaseSensitive);
    }
    result.append(QStringView(s).mid(from));
    s = std::move(result);
}

// The filter split into its parts at every "|"; blanks and quotes are
// plain text. An empty filter has no parts.
QStringList SplitFilter(const QString &filter)
{
    if (filter.isEmpty())
        return {};
    return filter.split(u'|', Qt::KeepEmptyParts);
}

QByteArray Recode(const QByteArray &s, const QByteArray &from, const QByteArray &to)
{
    if (s.isEmpty())
        return s;
    // The bytes go through UTF-16, which serves as the common ground between the two code pages.
    const QString text = DecodeText(s, TTextEncoding::named(from));
    return EncodeText(text, TTextEncoding::named(to));
}

} // namespace

void StrReplaceInPlace(QString &s, const QString &find, const QString &replace, bool all)
{
    if (find.isEmpty())
        return;
    // One character for one character keeps the length, so it can be overwritten in place without
    // building a second text.
    if (find.size() == 1 && replace.size() == 1) {
        const QChar f = find.at(0);
        const QChar r = replace.at(0);
        if (f == r)
            return;
        if (all) {
            s.replace(f, r, Qt::CaseSensitive);
        } else {
            const qsizetype pos = s.indexOf(f, 0, Qt::CaseSensitive);
            if (pos >= 0)
                s[pos] = r;
        }
        return;
    }
    if (all) {
        ReplaceAll(s, find, replace);
        return;
    }
    const qsizetype pos = s.indexOf(find, 0, Qt::CaseSensitive);
    // Only the first occurrence is replaced here.
    if (pos >= 0)
        s.replace(pos, find.size(), replace);
}

void ReplaceSubText(QString &s, const QString &find, const QString &replace, bool all)
{
    StrReplaceInPlace(s, find, replace, all);
}

QString EscapeLangText(const QString &text)
{
    QString result = text;
    // Only the pair CR LF is converted; a lone CR or LF stays as it is.
    ReplaceAll(result, QStringLiteral("\r\n"), QStringLiteral("\\n"));
    ReplaceAll(result, QStringLiteral("\t"), QStringLiteral("\\t"));
    return result;
}

void UnescapeLangText(QString &text)
{
    // Neither replacement produces text that the other searches for, so the order of the two
    // passes does not matter.
    ReplaceAll(text, QStringLiteral("\\n"), QStringLiteral("\r\n"));
    ReplaceAll(text, QStringLiteral("\\t"), QStringLiteral("\t"));
}

int CharCount(const QString &s, QChar c)
{
    return int(s.count(c, Qt::CaseSensitive));
}

QString MakeIdentifier(const QString &text)
{
    QString result = text;
    for (QChar &ch : result) {
        const char16_t u = ch.unicode();
        // Only ASCII passes, so accented letters become "_" as well.
        const bool ok = (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'z')
                        || (u >= u'A' && u <= u'Z') || u == u'_';
        if (!ok)
            ch = u'_';
    }
    // A leading digit is kept behind an added "_": "2nd try" becomes "_2nd_try", one character
    // longer. An empty text stays empty.
    if (!result.isEmpty() && result.at(0).unicode() >= u'0' && result.at(0).unicode() <= u'9')
        result.prepend(u'_');
    return result;
}

QString SlashToBackslash(const QString &s)
{
    QString result = s;
    result.replace(u'/', u'\\');
    return result;
}

QString StripChars(const QString &s, const QString &chars)
{
    if (chars.isEmpty())
        return s;
    QString result;
    result.reserve(s.size());
    for (const QChar ch : s) {
        if (!chars.contains(ch))
            result.append(ch);
    }
    return result;
}

QString StripInvalidFileNameChars(const QString &s)
{
    // Path separators and the drive colon go too, so pass a bare file name, not a whole path:
    // "a/b:c" becomes "abc".
    return StripChars(s, QStringLiteral("\\/:*?\"<>|;,"));
}

QByteArray OemToAnsi(const QByteArray &s)
{
    return Recode(s, OemCodePage(), AnsiCodePage());
}

QByteArray AnsiToOem(const QByteArray &s)
{
    return Recode(s, AnsiCodePage(), OemCodePage());
}

QString AnsiQuotedStrCheck(const QString &s, QChar quote)
{
    if (s.isEmpty())
        return QString();
    // Text with the quote at both ends counts as quoted already and is returned without looking at
    // quotes inside it.
    if (s.front() == quote && s.back() == quote)
        return s;
    QString result;
    result.reserve(s.size() + 2);
    result.append(quote);
    for (const QChar ch : s) {
        result.append(ch);
        // Quotes inside are doubled: a"b becomes "a""b".
        if (ch == quote)
            result.append(quote);
    }
    result.append(quote);
    return result;
}

int LastPos(const QString &subStr, const QString &s)
{
    if (subStr.isEmpty())
        return 0;
    // The search ends at the first NUL of S.
    qsizetype end = s.indexOf(QChar(u'\0'));
    if (end < 0)
        end = s.size();
    const qsizetype pos = QStringView(s).left(end).lastIndexOf(subStr, -1, Qt::CaseSensitive);
    // Shifts the index to count from 1, which also turns "not found" (-1) into 0: "b" in "abcb" is
    // at index 3 and gives 4.
    return int(pos + 1);
}

bool GetFilterDescriptions(const QString &filter, TStringList *list)
{
    if (!list)
        return false;
    // Cleared before the filter is looked at, so an empty filter leaves an empty list and not the
    // old entries.
    list->Clear();
    const QStringList parts = SplitFilter(filter);
    for (const QString &part : parts)
        list->Add(part);
    // In the loop below each deletion moves the next description into the freed place, and ++i
    // then steps over it to the next mask: A, a, B, b loses index 1, then index 2, leaving A, B.
    const bool any = list->Count() > 0;
    // Drop the masks: every second entry, beginning with the second.
    for (int i = 1; i < list->Count(); ++i)
        list->Delete(i);
    return any;
}

QString GetFilterPair(const QString &filter, int n)
{
    if (n < 1)
        return QString();
    const QStringList parts = SplitFilter(filter);
    // Both halves must be there, so a last description without a mask is no pair. Widening n first
    // keeps a large value from overflowing.
    if (parts.size() < 2 * qsizetype(n))
        return QString();
    // Pair 2 is made of parts 2 and 3.
    return parts.at(2 * n - 2) + u'|' + parts.at(2 * n - 1);
}

QString GetFilterMask(const QString &filter, int n)
{
    const QString pair = GetFilterPair(filter, n);
    if (pair.isEmpty())
        return QString();
    // The parts hold no bar themselves, so the first one found is the one that joins the pair.
    const qsizetype bar = pair.indexOf(u'|');
    if (bar < 0)
        return QString();
    return pair.mid(bar + 1);
}
