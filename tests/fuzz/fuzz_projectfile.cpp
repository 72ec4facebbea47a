// The project file parser on arbitrary bytes: it must never crash, and a
// file it accepts must have its header section.
#include "core/ProjectFile.h"
#include "util/ErrorList.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    TProjectFileContent content;
    TErrorList errors;
    const bool ok = ParseProjectFileBytes(bytes, QStringLiteral("fuzz.zpj"), content, errors);
    if (ok != !errors.HasErrors())
        std::abort();
    if (ok && !content.Section(projectfile::kHeader))
        std::abort();
    if (!ok && errors.Entries().front().Line < 1)
        std::abort();
    return 0;
}
