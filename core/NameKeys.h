#pragma once
// SameName for the hot look-up tables of the core (item IDs, language
// texts): equal units and ASCII letters compared inline, the rest from
// the first other difference handed to SameName, so the result is always
// SameName's.
#include "util/NameCompare.h"

#include <QChar>
#include <QStringView>

inline bool SameNameKey(QStringView a, QStringView b) noexcept
{
    const qsizetype n = a.size();
    if (n != b.size())
        return SameName(a, b); // folding can change the length only outside ASCII
    const char16_t *pa = a.utf16(), *pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t ca = pa[i], cb = pb[i];
        if (ca == cb)
            continue;
        if ((ca | cb) >= 0x80) {
            // What came before is equal unit for unit; start at the code
            // point this unit belongs to.
            const qsizetype from = i > 0 && QChar::isHighSurrogate(pa[i - 1]) ? i - 1 : i;
            return SameName(a.sliced(from), b.sliced(from));
        }
        if (ca >= u'A' && ca <= u'Z')
            ca += 32;
        if (cb >= u'A' && cb <= u'Z')
            cb += 32;
        if (ca != cb)
            return false;
    }
    return true;
}
