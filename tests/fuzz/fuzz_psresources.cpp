// Fuzz target of the program resource reader: any bytes as the end of a
// program file. A damaged payload must be refused, never read past.
#include "platform/pshost/PSResources.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    pshost::TResourcePayload payload;
    if (payload.Parse(bytes)) {
        for (const pshost::TResourceEntry &e : payload.Entries())
            payload.Find(e.Type, e.Name);
        (void)pshost::PayloadStart(bytes);
    }
    return 0;
}
