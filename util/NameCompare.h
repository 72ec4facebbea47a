#pragma once
// The one comparison of names that ignores case: item IDs, INI sections
// and keys, language codes, file IDs and masks all compare through these.
// Characters are folded one code point at a time (simple case folding, as
// QString::compare with Qt::CaseInsensitive does), so "STRASSE" and
// "Straße" are two names and "I" equals "i"; no call allocates.
#include <QChar>
#include <QHash>
#include <QString>
#include <QStringView>

#include <cstddef>

// <0, 0 or >0, ignoring case.
int CompareNames(QStringView a, QStringView b) noexcept;
// True when a and b are one name.
inline bool SameName(QStringView a, QStringView b) noexcept
{
    return CompareNames(a, b) == 0;
}
// True when name begins with prefix, ignoring case.
bool NameStartsWith(QStringView name, QStringView prefix) noexcept;
// Natural order of IDs: case ignored, runs of ASCII digits compared by
// their value (so "Name_2" comes before "Name_10"); IDs equal that way
// are ordered by a plain comparison without regard to case.
int CompareNatural(QStringView a, QStringView b) noexcept;
// A hash that agrees with SameName: equal names hash alike.
size_t NameHash(QStringView name, size_t seed = 0) noexcept;
// One code point folded for comparison (what CompareNames compares).
char32_t FoldNameChar(char32_t c) noexcept;
// Reads the code point at i and moves i past it, as the comparison reads
// names: a lone surrogate is a code point of its own.
inline char32_t NextNameCodePoint(QStringView s, qsizetype &i) noexcept
{
    const char16_t c = s.utf16()[i];
    ++i;
    if (QChar::isHighSurrogate(c) && i < s.size() && QChar::isLowSurrogate(s.utf16()[i])) {
        const char16_t low = s.utf16()[i];
        ++i;
        return QChar::surrogateToUcs4(c, low);
    }
    return c;
}

// Functors for containers keyed by names.
struct TNameLess
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return CompareNames(a, b) < 0; }
};
struct TNameEqual
{
    using is_transparent = void;
    bool operator()(QStringView a, QStringView b) const noexcept { return SameName(a, b); }
};
struct TNameHasher
{
    using is_transparent = void;
    size_t operator()(QStringView s) const noexcept { return NameHash(s); }
};
