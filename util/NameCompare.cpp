/*
 * Compares, prefix-tests and hashes names without regard to case, and orders IDs that contain
 * numbers. The first three walk UTF-16 text one code point at a time and put each through the same
 * fold, so names that compare equal also hash alike. The natural order works on UTF-16 units
 * instead, and falls back to Qt's comparison for ties.
 */
#include "util/NameCompare.h"

#include <QChar>

char32_t FoldNameChar(char32_t c) noexcept
{
    if (c < 0x80) {
        if (c >= 'A' && c <= 'Z')
            return c + ('a' - 'A');
        return c;
    }
    return QChar::toCaseFolded(c);
}

int CompareNames(QStringView a, QStringView b) noexcept
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        const char32_t ca = FoldNameChar(NextNameCodePoint(a, i));
        const char32_t cb = FoldNameChar(NextNameCodePoint(b, j));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    // Every code point both names have matched, so the longer name sorts last: "Item" comes before
    // "item2".
    if (i < a.size())
        return 1;
    if (j < b.size())
        return -1;
    return 0;
}

bool NameStartsWith(QStringView name, QStringView prefix) noexcept
{
    qsizetype i = 0, j = 0;
    while (j < prefix.size()) {
        if (i >= name.size())
            return false;
        if (FoldNameChar(NextNameCodePoint(name, i)) != FoldNameChar(NextNameCodePoint(prefix, j)))
            return false;
    }
    return true;
}

size_t NameHash(QStringView name, size_t seed) noexcept
{
    // FNV-1a over the folded code points, mixed with the seed.
    size_t h = size_t(1469598103934665603ULL) ^ seed;
    qsizetype i = 0;
    while (i < name.size()) {
        const char32_t c = FoldNameChar(NextNameCodePoint(name, i));
        h ^= size_t(c);
        h *= size_t(1099511628211ULL);
    }
    return h;
}

namespace {

inline bool IsAsciiDigit(char16_t c) noexcept
{
    return c >= u'0' && c <= u'9';
}

inline char16_t LowerUnit(char16_t c) noexcept
{
    if (c < 0x80)
        return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c;
    return QChar(c).toLower().unicode();
}

} // namespace

int CompareNatural(QStringView a, QStringView b) noexcept
{
    const char16_t *pa = a.utf16(), *ea = pa + a.size();
    const char16_t *pb = b.utf16(), *eb = pb + b.size();
    while (pa < ea && pb < eb) {
        if (IsAsciiDigit(*pa) && IsAsciiDigit(*pb)) {
            const char16_t *sa = pa, *sb = pb;
            // With leading zeros skipped, the run lengths can decide first and no number is built
            // that could overflow: "007" against "10" is one digit against two. A run of zeros
            // leaves no digits, so "0" and "00" tie here.
            while (sa < ea && *sa == u'0')
                ++sa;
            while (sb < eb && *sb == u'0')
                ++sb;
            const char16_t *da = sa, *db = sb;
            while (da < ea && IsAsciiDigit(*da))
                ++da;
            while (db < eb && IsAsciiDigit(*db))
                ++db;
            if (da - sa != db - sb)
                return (da - sa) < (db - sb) ? -1 : 1;
            for (; sa < da; ++sa, ++sb)
                if (*sa != *sb)
                    return *sa < *sb ? -1 : 1;
            pa = da;
            pb = db;
            continue;
        }
        if (*pa != *pb) {
            const char16_t ca = LowerUnit(*pa), cb = LowerUnit(*pb);
            if (ca != cb)
                return ca < cb ? -1 : 1;
        }
        ++pa;
        ++pb;
    }
    if (pa < ea)
        return 1;
    if (pb < eb)
        return -1;
    // Ties such as "a01" and "a1" get here, and "a01" comes first because "0" is below "1".
    return a.compare(b, Qt::CaseInsensitive);
}
