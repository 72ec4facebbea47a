// Fuzz target of the form readers: a first byte 0xFF goes to the binary
// form reader (resource header, "TPF0", the value stream), anything else to
// the form-text parser. Malformed input must end in EParserError only.
#include "pasparse/uDFMParser.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    TDfmParseOptions options;
    options.FreePascalBinary = size > 1 && (data[size - 1] & 1);
    TDfmTree tree;
    try {
        if (size > 0 && data[0] == 0xFF)
            ReadBinaryDfm(bytes, tree, options);
        else
            ParseDfm(bytes, tree, options);
    } catch (const EParserError &) {
    }
    return 0;
}
