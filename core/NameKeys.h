#pragma once
// SameName for the hot look-up tables of the core (item IDs, language
// texts): the common case of ASCII text compared inline, anything else
// handed to SameName, so the result is always SameName's.
#include "util/NameCompare.h"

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
        if ((ca | cb) >= 0x80)
            return SameName(a.sliced(i), b.sliced(i)); // what came before was ASCII
        if (ca >= u'A' && ca <= u'Z')
            ca += 32;
        if (cb >= u'A' && cb <= u'Z')
            cb += 32;
        if (ca != cb)
            return false;
    }
    return true;
}
