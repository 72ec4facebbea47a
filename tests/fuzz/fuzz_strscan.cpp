// The string-scan tool's decoding and marked-literal scan. The first byte
// picks the ANSI code page (the built-in ones, or a name for iconv); every
// printed literal is longer than one character and fills one line.
#include "FuzzInput.h"
#include "pasparse/PasSourceText.h"
#include "pasparse/StrScan.h"
#include "tools/strscan/Charsets.h"

#include <iterator>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    static const char *const iconvPages[] = {"ISO-2022-CN-EXT", "CP932", "ISO-2022-JP-3", "UTF-7", "GB18030"};
    const std::string_view bytes(reinterpret_cast<const char *>(data + 1), size - 1);
    const unsigned selector = data[0] % (2 + std::size(iconvPages));
    std::u16string text;
    if (selector < 2)
        text = DecodeSourceBytes(bytes, selector ? TSourceCodePage::Utf8 : TSourceCodePage::Windows1252);
    else
        FuzzCheck(DecodeWithIconv(bytes, iconvPages[selector - 2], text));

    for (const std::u16string &line : ScanMarkedLiterals(JoinLinesCRLF(text))) {
        FuzzCheck(line.size() > 1);
        FuzzCheck(line.find_first_of(u"\r\n") == std::u16string::npos);
        EncodeUtf8(line);
    }
    return 0;
}
