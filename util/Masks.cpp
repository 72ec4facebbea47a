#include "util/Masks.h"

#include "util/StringList.h"

#include <vector>

namespace {

struct TMaskToken
{
    enum Kind { Literal, AnyChar, AnyRun, Set };
    Kind kind = Literal;
    QChar ch;                                 // Literal (upper case)
    bool negate = false;                      // Set
    std::vector<std::pair<QChar, QChar>> ranges; // Set (upper case, inclusive)
};

QChar Upper(QChar c)
{
    return c.toUpper();
}

// Splits a mask into tokens; false for a set without its closing bracket or
// without any character.
bool ParseMask(const QString &mask, std::vector<TMaskToken> &tokens)
{
    const qsizetype n = mask.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = mask.at(i);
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
            if (i < n && mask.at(i) == u'!') {
                t.negate = true;
                ++i;
            }
            while (i < n && mask.at(i) != u']') {
                const QChar lo = Upper(mask.at(i));
                QChar hi = lo;
                if (i + 2 < n && mask.at(i + 1) == u'-' && mask.at(i + 2) != u']') {
                    hi = Upper(mask.at(i + 2));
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
            t.ch = Upper(c);
            ++i;
        }
        tokens.push_back(std::move(t));
    }
    return true;
}

bool MatchesOne(const TMaskToken &t, QChar c)
{
    switch (t.kind) {
    case TMaskToken::Literal:
        return t.ch == c;
    case TMaskToken::AnyChar:
        return true;
    case TMaskToken::Set: {
        bool in = false;
        for (const auto &r : t.ranges) {
            if (c >= r.first && c <= r.second) {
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
    if (!ParseMask(mask, tokens))
        return false;
    // Simple one-to-one case mapping, so that "?" still takes one
    // character of a name holding, say, a sharp s.
    QString text = name;
    for (QChar &c : text)
        c = Upper(c);
    const qsizetype n = text.size();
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
        } else if (ki < m && MatchesOne(tokens[ki], text.at(ti))) {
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
