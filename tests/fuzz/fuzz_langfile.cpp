// The language-file reader on the bytes of a file.
#include "FuzzInput.h"
#include "core/LangFiles.h"
#include "util/ErrorList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    TLangFileContent content;
    TErrorList errors;
    ParseLangFileBytes(FuzzBytes(data, size), QStringLiteral("fuzz.lng"), content, &errors);
    return 0;
}
