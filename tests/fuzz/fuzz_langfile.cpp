// The language-file reader on the bytes of a file.
#include "FuzzInput.h"
#include "core/LangFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TLangFileContent content;
    QString error;
    ParseLangFileBytes(FuzzBytes(data, size), QStringLiteral("fuzz.lng"), content, &error);
    return 0;
}
