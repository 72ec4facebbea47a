#pragma once
// Character-set conversions of the string-scan tool beyond the ones built
// into the tokenizer's library: other ANSI code pages and the console's
// output encoding, both through the C library's iconv.
#include <string>
#include <string_view>

// Decodes bytes of the iconv character set `charset`; bytes it cannot map
// become U+FFFD. False when iconv does not know the name.
bool DecodeWithIconv(std::string_view bytes, const std::string &charset, std::u16string &out);

// Converts UTF-8 for the console of the current locale: unchanged when the
// locale's character set is UTF-8 or plain ASCII (the C locale), otherwise
// through iconv, characters it cannot hold written as '?'.
class TConsoleEncoder
{
public:
    TConsoleEncoder();
    ~TConsoleEncoder();
    TConsoleEncoder(const TConsoleEncoder &) = delete;
    TConsoleEncoder &operator=(const TConsoleEncoder &) = delete;
    std::string Encode(std::string_view utf8);

private:
    void *FConverter = nullptr; // iconv_t, or none when UTF-8 is written
};
