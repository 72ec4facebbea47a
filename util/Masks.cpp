/*
 * Matches names against wildcard masks without regard to case. A mask is compiled once into tokens
 * for literals, "?", "*" and bracketed sets, along with its longest run of literal characters.
 * Matching first searches the name for that run, which turns most hopeless names away cheaply, and
 * then walks tokens and name together, returning to the last star on a mismatch. A list of masks
 * is split at a delimiter and matches when one of its masks does.
 */
#include "util/Masks.h"

#include "util/NameCompare.h"
#include "util/StringList.h"

namespace {

// The code point at i (a surrogate pair taken whole); i moves past it.
inline char32_t NextPoint(QStringView s, qsizetype &i)
{
    const QChar c = s[i++];
    if (c.isHighSurrogate() && i < s.size() && s[i].isLowSurrogate())
        return QChar::surrogateToUcs4(c, s[i++]);
    return c.unicode();
}

// A UTF-16 unit folded for comparison with a folded ASCII text; surrogates
// never fold to ASCII.
inline char32_t FoldUnit(char16_t u)
{
    // ASCII is folded by hand to spare a call: "A" is 65 and becomes 97, "a".
    if (u < 0x80)
        return (u >= u'A' && u <= u'Z') ? char32_t(u + 32) : char32_t(u);
    if (QChar::isSurrogate(u))
        return 0xFFFFFFFFu;
    return FoldNameChar(u);
}

} // namespace

TFoldedText::TFoldedText(QStringView text)
{
    FText.reserve(size_t(text.size()));
    for (qsizetype i = 0; i < text.size();) {
        const char32_t c = FoldNameChar(NextPoint(text, i));
        // Judged after folding, so the flag tells that each folded character fits one ASCII unit,
        // which the unit-by-unit search in FoundInAscii depends on.
        FAscii = FAscii && c < 0x80;
        FText.push_back(c);
    }
}

bool TFoldedText::FoundInAscii(QStringView text) const
{
    const char16_t *p = text.utf16();
    const qsizetype n = text.size();
    const qsizetype len = qsizetype(FText.size());
    // The text must not be empty here; FoundIn sees to that before calling.
    const char32_t first = FText[0];
    const char16_t lower = char16_t(first);
    const char16_t upper = (first >= U'a' && first <= U'z') ? char16_t(first - 32) : lower;
    for (qsizetype i = 0; i + len <= n; ++i) {
        const char16_t u = p[i];
        // A cheap filter: an ASCII unit must equal the first character in one of its two cases.
        // Units from 0x80 up are folded before being turned away, as a non-ASCII letter may fold
        // to an ASCII one.
        if (u != lower && u != upper && (u < 0x80 || FoldUnit(u) != first))
            continue;
        qsizetype k = 1;
        while (k < len && FoldUnit(p[i + k]) == FText[size_t(k)])
            ++k;
        if (k == len)
            return true;
    }
    return false;
}

bool TFoldedText::FoundIn(QStringView text) const
{
    if (FText.empty())
        return true;
    if (FAscii)
        return FoundInAscii(text);
    const char32_t first = FText[0];
    const size_t len = FText.size();
    const qsizetype n = text.size();
    for (qsizetype start = 0; start < n;) {
        if (n - start < qsizetype(len))
            return false; // every code point takes at least one unit
        qsizetype i = start;
        const char32_t c = FoldNameChar(NextPoint(text, i));
        // The next start lies one whole code point further on, so a search does not begin in the
        // middle of a surrogate pair.
        const qsizetype next = i;
        if (c == first) {
            size_t k = 1;
            while (k < len && i < n && FoldNameChar(NextPoint(text, i)) == FText[k])
                ++k;
            if (k == len)
                return true;
        }
        start = next;
    }
    return false;
}

// Names and masks are compared one code point at a time, folded as every
// name of the suite is (FoldNameChar), so that "?" takes one character.
TMaskMatcher::TMaskMatcher(QStringView maskText)
{
    // Split into code points first, so that a surrogate pair in a literal or a set counts as one
    // character.
    std::vector<char32_t> mask;
    mask.reserve(size_t(maskText.size()));
    for (qsizetype i = 0; i < maskText.size();)
        mask.push_back(NextPoint(maskText, i));
    const size_t n = mask.size();
    size_t i = 0;
    while (i < n) {
        const char32_t c = mask[i];
        TToken t;
        if (c == u'*') {
            t.kind = TToken::AnyRun;
            ++i;
            // Several stars in a row are one.
            if (!FTokens.empty() && FTokens.back().kind == TToken::AnyRun)
                continue;
        } else if (c == u'?') {
            t.kind = TToken::AnyChar;
            ++i;
        } else if (c == u'[') {
            t.kind = TToken::Set;
            ++i;
            if (i < n && mask[i] == u'!') {
                t.negate = true;
                ++i;
            }
            while (i < n && mask[i] != u']') {
                const char32_t lo = mask[i];
                char32_t hi = lo;
                // A "-" makes a range only between two characters. In "[a-]" the closing bracket
                // follows it, so "a" and "-" are each taken as single characters.
                if (i + 2 < n && mask[i + 1] == u'-' && mask[i + 2] != u']') {
                    hi = mask[i + 2];
                    i += 3;
                } else {
                    ++i;
                }
                t.ranges.emplace_back(lo, hi);
            }
            // Returning before FValid is set makes Matches refuse names for this mask. "[]" and
            // "[!]" end up here too, since the first "]" closes the set.
            if (i >= n || t.ranges.empty()) {
                FTokens.clear();
                return; // a set without its closing bracket or without any character
            }
            ++i; // the closing bracket
        } else {
            t.ch = FoldNameChar(c);
            ++i;
        }
        FTokens.push_back(std::move(t));
    }
    FValid = true;
    // Finds the longest stretch of adjacent literals, which a matching name must contain.
    // "*.cpp?x" has the runs ".cpp" and "x", so ".cpp" is required. A mask without literals
    // requires nothing.
    std::u32string run, longest;
    for (const TToken &t : FTokens) {
        if (t.kind == TToken::Literal) {
            run.push_back(t.ch);
            if (run.size() > longest.size())
                longest = run;
        } else
            run.clear();
    }
    QString required;
    for (char32_t c : longest)
        required += QString::fromUcs4(&c, 1);
    FRequired = TFoldedText(required);
}

bool TMaskMatcher::MatchesOne(const TToken &t, char32_t c) const
{
    switch (t.kind) {
    case TToken::Literal:
        return t.ch == FoldNameChar(c);
    case TToken::AnyChar:
        return true;
    case TToken::Set: {
        // In the range as written, or folded in the folded range ("[a-z]"
        // takes "X", "[A-_]" still takes "B").
        const char32_t folded = FoldNameChar(c);
        bool in = false;
        for (const auto &r : t.ranges) {
            if ((c >= r.first && c <= r.second)
                || (folded >= FoldNameChar(r.first) && folded <= FoldNameChar(r.second))) {
                in = true;
                break;
            }
        }
        // A negated set turns the result round: "[!a-c]" refuses "b" and takes "d".
        return in != t.negate;
    }
    case TToken::AnyRun:
        break;
    }
    return false;
}

bool TMaskMatcher::Matches(QStringView name) const
{
    // The search for the required run can only reject; a name that contains it still has to pass
    // the full walk.
    if (!FValid || !FRequired.FoundIn(name))
        return false;
    const qsizetype n = name.size();
    const qsizetype m = qsizetype(FTokens.size());
    // Every token but the star takes exactly one character, so going back
    // to the last star is enough (no deeper backtracking needed).
    qsizetype ti = 0;
    qsizetype ki = 0;
    qsizetype starToken = -1;
    qsizetype starText = 0;
    while (ti < n) {
        if (ki < m && FTokens[size_t(ki)].kind == TToken::AnyRun) {
            // The star first takes nothing; starText remembers where its text would end.
            starToken = ki++;
            starText = ti;
            continue;
        }
        qsizetype next = ti;
        const char32_t c = NextPoint(name, next);
        if (ki < m && MatchesOne(FTokens[size_t(ki)], c)) {
            ++ki;
            ti = next;
        } else if (starToken >= 0) {
            // The star takes one more character and the tokens after it start over. For "a*bc" on
            // "abbc", the second "b" fails against "c", so the star swallows the first "b" and
            // "bc" then matches the rest.
            ki = starToken + 1;
            NextPoint(name, starText);
            ti = starText;
        } else {
            return false;
        }
    }
    // The name is used up, and stars left over match nothing at all: "ab*" takes "ab".
    while (ki < m && FTokens[size_t(ki)].kind == TToken::AnyRun)
        ++ki;
    return ki == m;
}

TMasksMatcher::TMasksMatcher(const QString &masks, QChar delimiter)
{
    // Without a delimiter the text is one mask exactly as given, with no treatment of quotes. An
    // empty text gives a mask that takes only the empty name.
    if (!masks.contains(delimiter)) {
        FMasks.emplace_back(masks);
        return;
    }
    QString text = masks;
    // One leading delimiter is dropped before splitting, so that it does not count as an empty
    // mask in front.
    if (text.startsWith(delimiter))
        text.remove(0, 1);
    TStringList list;
    list.Delimiter = delimiter;
    list.QuoteChar = u'"';
    list.StrictDelimiter = false;
    list.SetDelimitedText(text);
    for (const QString &mask : list)
        FMasks.emplace_back(mask);
}

bool TMasksMatcher::Matches(QStringView name) const
{
    // An invalid mask matches nothing but does not spoil the others; an empty list matches no
    // name.
    for (const TMaskMatcher &m : FMasks)
        if (m.Matches(name))
            return true;
    return false;
}

bool MatchesMask(const QString &name, const QString &mask)
{
    // The mask is compiled on each call; to test many names, keep a TMaskMatcher.
    return TMaskMatcher(mask).Matches(name);
}

bool MatchesMasks(const QString &name, const QString &masks, QChar delimiter)
{
    return TMasksMatcher(masks, delimiter).Matches(name);
}
