// Decoding of source files: byte-order marks and the ANSI code page.
#include "pasparse/PasSourceText.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Checks the conversions between bytes and UTF-16 text in both directions, and the lookup of code
// pages by name. Decoding looks for a byte-order mark first and uses the given code page only
// without one. Malformed input does not fail; it turns into U+FFFD.
TEST(SourceText, ByteOrderMarksBeforeTheAnsiCodePage)
{
    // Literals with the s suffix keep their zero bytes, which a plain char pointer would cut off.
    // Byte 0x81 has no character in Windows-1252 and becomes U+0081.
    struct { std::string bytes; TSourceCodePage ansi; std::u16string text; } cases[] = {
        {"\xEF\xBB\xBF" "a\xC3\xA9", TSourceCodePage::Windows1252, u"a\u00E9"},
        {"\xFF\xFE" "a\0\xAC\x20"s, TSourceCodePage::Windows1252, u"a\u20AC"},
        {"\xFE\xFF" "\0a\x20\xAC"s, TSourceCodePage::Utf8, u"a\u20AC"},
        {"a\x80\xE9\x81", TSourceCodePage::Windows1252, u"a\u20AC\u00E9\u0081"},
        {"a\xC3\xA9", TSourceCodePage::Utf8, u"a\u00E9"},
        {"", TSourceCodePage::Windows1252, u""},
        {"\xEF\xBB\xBF", TSourceCodePage::Windows1252, u""},
        // Only the first bytes can be a mark: U+FEFF and U+FFFE after it
        // (or in a file without one) are characters of the text.
        {"\xEF\xBB\xBF" "\xEF\xBB\xBF" "a\xEF\xBF\xBE", TSourceCodePage::Windows1252, u"\uFEFFa\uFFFE"},
        {"\xFF\xFE" "\xFF\xFE" "\xFE\xFF" "a\0"s, TSourceCodePage::Windows1252, u"\uFEFF\uFFFEa"},
        {"\xFE\xFF" "\xFE\xFF" "\xFF\xFE" "\0a"s, TSourceCodePage::Windows1252, u"\uFEFF\uFFFEa"},
        {"a\xEF\xBB\xBF", TSourceCodePage::Utf8, u"a\uFEFF"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(DecodeSourceBytes(c.bytes, c.ansi), c.text) << c.bytes;
}

TEST(SourceText, Utf8Decoding)
{
    EXPECT_EQ(DecodeUtf8("\xF0\x9F\x98\x80"), u"\U0001F600");
    EXPECT_EQ(DecodeUtf8("\xE2\x82\xAC!"), u"\u20AC!");
    // 0xC0 cannot start a sequence, so both bytes are replaced one by one, while the three-byte
    // forms below give a single U+FFFD.
    EXPECT_EQ(DecodeUtf8("\xC0\xAF"), u"\uFFFD\uFFFD");       // overlong lead byte
    EXPECT_EQ(DecodeUtf8("\xE0\x80\xAFx"), u"\uFFFDx");       // overlong sequence
    EXPECT_EQ(DecodeUtf8("\xED\xA0\x80"), u"\uFFFD");         // surrogate
    EXPECT_EQ(DecodeUtf8("\xE2\x82"), u"\uFFFD");             // cut at the end
    EXPECT_EQ(DecodeUtf8("\xE2x"), u"\uFFFDx");
    // False selects little-endian; the odd byte left at the end becomes U+FFFD.
    EXPECT_EQ(DecodeUtf16(std::string("a\0b", 3), false), u"a\uFFFD");
}

TEST(SourceText, Utf8Encoding)
{
    EXPECT_EQ(EncodeUtf8(u"a\u00E9\u20AC\U0001F600"), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    // Lone surrogates have no UTF-8 form and are written as EF BF BD, which is U+FFFD.
    EXPECT_EQ(EncodeUtf8(u"\xD800x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(EncodeUtf8(u"\xDC00"), "\xEF\xBF\xBD");
}

TEST(SourceText, CodePageNames)
{
    // Starts with a value other than the first expected one, so the check shows that the call
    // wrote it.
    TSourceCodePage cp = TSourceCodePage::Utf8;
    EXPECT_TRUE(SourceCodePageFromName("Windows-1252", cp));
    EXPECT_EQ(cp, TSourceCodePage::Windows1252);
    EXPECT_TRUE(SourceCodePageFromName("UTF8", cp));
    EXPECT_EQ(cp, TSourceCodePage::Utf8);
    EXPECT_TRUE(SourceCodePageFromName("cp1252", cp));
    EXPECT_FALSE(SourceCodePageFromName("koi8-r", cp));
    EXPECT_FALSE(SourceCodePageFromName("", cp));
}

} // namespace
