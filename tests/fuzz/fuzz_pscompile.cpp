// The Pascal-script compiler (pre-processor included); the script never
// runs. Include files are not offered, so nothing is read from disk.
#include "FuzzInput.h"
#include "platform/pascalscript/PascalScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // One script for the whole run: every compile starts from an empty
    // program, and setting up an engine costs far more than a compile.
    static pscript::TPSScript script;
    script.Compile(FuzzUtf8(data, size), QStringLiteral("fuzz.pas"));
    script.MessagesText();
    return 0;
}
