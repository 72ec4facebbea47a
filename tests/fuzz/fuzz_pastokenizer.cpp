// The Pascal tokenizer: the tokens cover the text without gaps or overlaps
// and the scan ends; the walks over class lines and method heads end too.
#include "FuzzInput.h"
#include "pasparse/PasSourceText.h"
#include "pasparse/zkPasParser.h"

#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    const std::u16string text = DecodeSourceBytes(bytes, TSourceCodePage::Utf8);

    TzkPasParser parser;
    parser.SetOrigin(text);
    std::int32_t expected = 1;
    for (std::size_t n = 0;; ++n) {
        FuzzCheck(n <= text.size() + 1);
        parser.NextToken();
        const TzkPasToken &t = parser.Token();
        FuzzCheck(t.Position == expected);
        if (t.ID == tkNull)
            break;
        FuzzCheck(t.Length > 0);
        FuzzCheck(t.DataView() == std::u16string_view(text).substr(std::size_t(t.Position - 1), std::size_t(t.Length)));
        expected = t.Position + t.Length;
    }
    FuzzCheck(std::size_t(expected - 1) == text.size());

    // Each call of a walk moves on, so the walks reach the end.
    for (void (TzkPasParser::*walk)() : {&TzkPasParser::NextClassLine, &TzkPasParser::NextObjectLine}) {
        TzkPasParser walker;
        walker.SetOrigin(text);
        for (std::size_t n = 0; n <= text.size() + 1; ++n) {
            (walker.*walk)();
            if (walker.Token().ID == tkNull)
                break;
        }
        FuzzCheck(walker.Token().ID == tkNull);
    }
    TzkPasParser methods;
    methods.SetOrigin(text);
    FuzzCheck(methods.GetMethodImpLine(u"TForm1", u"Show") >= -1);
    return 0;
}
