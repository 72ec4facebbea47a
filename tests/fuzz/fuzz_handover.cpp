// The hand-over message of a later start on arbitrary bytes: it must never
// crash, and a message it accepts must encode back to the same bytes.
#include "core/StartUp.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    int kind = -1;
    QStringList args;
    bool complete = false;
    if (DecodeHandOver(bytes, kind, args, complete)) {
        if (!complete || (kind != 0 && kind != 1))
            std::abort();
        if (kind == 1 && EncodeHandOver(kind, args) != bytes)
            std::abort();
    }
    return 0;
}
