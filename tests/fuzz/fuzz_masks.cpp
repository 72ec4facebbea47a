// Masks from library and filter files on arbitrary text: parsing and
// matching never crash, and the parsed-once matcher agrees with the
// one-call test. The input is split at the first NUL: mask, then name.
#include "util/Masks.h"

#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const qsizetype cut = bytes.indexOf('\0');
    const QString mask = QString::fromUtf8(cut < 0 ? bytes : bytes.left(cut));
    const QString name = cut < 0 ? QString() : QString::fromUtf8(bytes.mid(cut + 1));
    if (TMaskMatcher(mask).Matches(name) != MatchesMask(name, mask))
        std::abort();
    if (TMasksMatcher(mask, u',').Matches(name) != MatchesMasks(name, mask, u','))
        std::abort();
    (void)TFoldedText(mask).FoundIn(name);
    return 0;
}
