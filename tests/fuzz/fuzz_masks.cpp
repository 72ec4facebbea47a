// File-name masks: the input is a name, a line break and a mask list; the
// list is tried whole and each of its parts alone, and the parsed-once
// matchers agree with the one-call tests.
#include "FuzzInput.h"
#include "util/Masks.h"

#include <QStringList>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = FuzzUtf8(data, size);
    const qsizetype cut = text.indexOf(u'\n');
    const QString name = cut < 0 ? text : text.left(cut);
    const QString masks = cut < 0 ? QString() : text.mid(cut + 1);
    MatchesMasks(name, masks);
    if (TMasksMatcher(masks, u',').Matches(name) != MatchesMasks(name, masks, u','))
        std::abort();
    for (const QString &mask : masks.split(u';'))
        if (TMaskMatcher(mask).Matches(name) != MatchesMask(name, mask))
            std::abort();
    (void)TFoldedText(masks).FoundIn(name);
    return 0;
}
