#pragma once
// What the language-file sources (names and headers, reading, writing,
// zip copies) share; not for use outside them.
#include <QChar>
#include <QString>

#include <bit>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace langfiles {

// The keys of the header section.
inline const QString kLanguageName = QStringLiteral("languagename");
inline const QString kRtl = QStringLiteral("rtl");
inline const QString kDescription = QStringLiteral("description");
inline const QString kFileVersion = QStringLiteral("fileversion");
inline const QString kAuthor = QStringLiteral("author");

inline bool IsBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// The name part of a path written with "\" or "/".
QString BareName(const QString &path);

// The language's name by its code; empty when unknown.
QString LangNameOf(const QString &code);

// The first unit of p[from, n) that is a, b or c; n when none.
inline qsizetype FindAny(const char16_t *p, qsizetype from, qsizetype n, char16_t a, char16_t b, char16_t c)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi16(short(a)), vb = _mm_set1_epi16(short(b)), vc = _mm_set1_epi16(short(c));
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i m =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi16(v, va), _mm_cmpeq_epi16(v, vb)), _mm_cmpeq_epi16(v, vc));
        if (const unsigned bits = unsigned(_mm_movemask_epi8(m)))
            return i + qsizetype(std::countr_zero(bits) >> 1);
    }
#endif
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b || p[i] == c)
            return i;
    return n;
}

// The first byte of p[from, n) that is a, b or c; n when none.
inline qsizetype FindAny(const char *p, qsizetype from, qsizetype n, char a, char b, char c)
{
    qsizetype i = from;
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a), vb = _mm_set1_epi8(b), vc = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i m = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, va), _mm_cmpeq_epi8(v, vb)), _mm_cmpeq_epi8(v, vc));
        if (const unsigned bits = unsigned(_mm_movemask_epi8(m)))
            return i + qsizetype(std::countr_zero(bits));
    }
#endif
    for (; i < n; ++i)
        if (p[i] == a || p[i] == b || p[i] == c)
            return i;
    return n;
}

} // namespace langfiles
