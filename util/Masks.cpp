#include "util/Masks.h"

#include "util/NameCompare.h"
#include "util/StringList.h"

#include <string>
#include <vector>

namespace {

// Names and masks are compared one code point at a time, folded as every
// name of the suite is (FoldNameChar), so that "?" takes one character.
struct TMaskToken
{
    enum Kind { Literal, AnyChar, AnyRun, Set };
    Kind kind = Literal;
    char32_t ch = 0;                                   // Literal (folded)
    bool negate = false;                               // Set
    std::vector<std::pair<char32_t, char32_t>> ranges; // Set (as written, inclusive)
};

std::u32string CodePoints(const QString &s)
{
    std::u32string r;
    r.reserve(size_t(s.size()));
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (c.isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate()) {
            r.push_back(QChar::surrogateToUcs4(c, s.at(i + 1)));
            ++i;
        } else {
            r.push_back(c.unicode());
        }
    }
    return r;
}

// Splits a mask into tokens; false for a set without its closing bracket or
// without any character.
bool ParseMask(const std::u32string &mask, std::vector<TMaskToken> &tokens)
{
    const size_t n = mask.size();
    size_t i = 0;
    while (i < n) {
        const char32_t c = mask[i];
        TMaskToken t;
        if (c == u'*') {
            t.kind = TMaskToken::AnyRun;
            ++i;
            // Several stars in a row are one.
            if (!tokens.empty() && tokens.back().kind == TMaskToken::AnyRun)
                continue;
        } else if (c == u'?') {
            t.kind = TMaskToken::AnyChar;
            ++i;
        } else if (c == u'[') {
            t.kind = TMaskToken::Set;
            ++i;
            if (i < n && mask[i] == u'!') {
                t.negate = true;
                ++i;
            }
            while (i < n && mask[i] != u']') {
                const char32_t lo = mask[i];
                char32_t hi = lo;
                if (i + 2 < n && mask[i + 1] == u'-' && mask[i + 2] != u']') {
                    hi = mask[i + 2];
                    i += 3;
                } else {
                    ++i;
                }
                t.ranges.emplace_back(lo, hi);
            }
            if (i >= n || t.ranges.empty())
                return false;
            ++i; // the closing bracket
        } else {
            t.ch = FoldNameChar(c);
            ++i;
        }
        tokens.push_back(std::move(t));
    }
    return true;
}

// c as written and folded.
bool MatchesOne(const TMaskToken &t, char32_t c, char32_t folded)
{
    switch (t.kind) {
    case TMaskToken::Literal:
        return t.ch == folded;
    case TMaskToken::AnyChar:
        return true;
    case TMaskToken::Set: {
        // In the range as written, or folded in the folded range ("[a-z]"
        // takes "X", "[A-_]" still takes "B").
        bool in = false;
        for (const auto &r : t.ranges) {
            if ((c >= r.first && c <= r.second)
                || (folded >= FoldNameChar(r.first) && folded <= FoldNameChar(r.second))) {
                in = true;
                break;
            }
        }
        return in != t.negate;
    }
    case TMaskToken::AnyRun:
        break;
    }
    return false;
}

} // namespace

bool MatchesMask(const QString &name, const QString &mask)
{
    std::vector<TMaskToken> tokens;
    if (!ParseMask(CodePoints(mask), tokens))
        return false;
    const std::u32string text = CodePoints(name);
    std::u32string folded = text;
    for (char32_t &c : folded)
        c = FoldNameChar(c);
    const qsizetype n = qsizetype(text.size());
    const qsizetype m = qsizetype(tokens.size());
    // Every token but the star takes exactly one character, so going back
    // to the last star is enough (no deeper backtracking needed).
    qsizetype ti = 0;
    qsizetype ki = 0;
    qsizetype starToken = -1;
    qsizetype starText = 0;
    while (ti < n) {
        if (ki < m && tokens[ki].kind == TMaskToken::AnyRun) {
            starToken = ki++;
            starText = ti;
        } else if (ki < m && MatchesOne(tokens[ki], text[size_t(ti)], folded[size_t(ti)])) {
            ++ki;
            ++ti;
        } else if (starToken >= 0) {
            ki = starToken + 1;
            ti = ++starText;
        } else {
            return false;
        }
    }
    while (ki < m && tokens[ki].kind == TMaskToken::AnyRun)
        ++ki;
    return ki == m;
}

bool MatchesMasks(const QString &name, const QString &masks, QChar delimiter)
{
    if (!masks.contains(delimiter))
        return MatchesMask(name, masks);
    QString text = masks;
    if (text.startsWith(delimiter))
        text.remove(0, 1);
    TStringList list;
    list.Delimiter = delimiter;
    list.QuoteChar = u'"';
    list.StrictDelimiter = false;
    list.SetDelimitedText(text);
    for (const QString &mask : list) {
        if (MatchesMask(name, mask))
            return true;
    }
    return false;
}
