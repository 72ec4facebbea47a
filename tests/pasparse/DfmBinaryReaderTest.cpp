// The binary form reader beyond the golden fixtures: resource headers,
// the value types that differ between the writers, and broken streams.
#include "pasparse/uDFMParser.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

namespace {

using namespace std::string_literals;

std::string Fixture(const char *name)
{
    // Opened as binary so that no byte is changed on the way in. A missing file gives an empty
    // string, not an error.
    std::ifstream in(std::string(ZEL_TEST_DATA "/forms/") + name + "/form.bin", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// "TPF0", an object TF named F with the one property P of the given value
// (type byte and data), and the two list ends.
std::string FormWith(const std::string &value)
{
    // The literals are split after an escape where the next letter is a hex digit, as "\x01F"
    // would be read as one number. The s suffix keeps the zero bytes, which would otherwise end
    // the string. The value starts at offset 11, a number the error tests rely on.
    return "TPF0\x02TF\x01" "F\x01P"s + value + "\0\0"s;
}

TDfmProperty ReadValue(const std::string &value, const TDfmParseOptions &options = {})
{
    TDfmTree tree;
    ReadBinaryDfm(FormWith(value), tree, options);
    EXPECT_EQ(tree.ClassName, u"TF");
    EXPECT_EQ(tree.Properties.size(), 1u);
    // Uses at, so a tree without properties ends in an exception and not in a read beyond the
    // vector.
    return tree.Properties.at(0);
}

TEST(DfmBinaryReader, ResourceHeaders)
{
    const std::string body = FormWith("\x07\x03" "abc"s);
    // The same body must give the same property behind either header and without one.
    for (const std::string &header : {"\xFF\x0A\0TF\0\x30\x10\0\0\0\0"s, "\xFF\x0A\0\xFF\x01\0\x30\x10\0\0\0\0"s, ""s}) {
        TDfmTree tree;
        ASSERT_TRUE(IsBinaryDfm(header + body));
        ParseFormFile(header + body, tree);
        EXPECT_EQ(tree.Properties.at(0).StringValue, u"abc");
    }
    // Starts with the same byte as the resource headers, so that byte alone must not decide.
    EXPECT_FALSE(IsBinaryDfm("\xFF\xFE" "o\0"s));
    EXPECT_FALSE(IsBinaryDfm("object"));
    TDfmTree tree;
    EXPECT_THROW(ReadBinaryDfm("\xFF\x0A\0TF\0\x30\x10\0\0\0\0TPF1"s, tree), EParserError);
}

TEST(DfmBinaryReader, NumbersOfEveryWidth)
{
    // The low byte comes first, and short values keep their sign: the bytes 00 80 make 0x8000,
    // which must read as -32768 and not as 32768.
    struct { std::string value; std::int64_t expected; } cases[] = {
        {"\x02\xFF"s, -1},
        {"\x03\x00\x80"s, -32768},
        {"\x04\x00\x00\x00\x80"s, INT32_MIN},
        {"\x13\xFF\xFF\xFF\xFF\xFF\xFF\xFF\x7F"s, INT64_MAX},
        {"\x16\x05\0\0\0\0\0\0\0"s, 5},
    };
    for (const auto &c : cases) {
        const TDfmProperty p = ReadValue(c.value);
        EXPECT_EQ(p.Kind, dpkInteger);
        EXPECT_EQ(p.IntValue, c.expected);
    }
}

TEST(DfmBinaryReader, FloatsKeepTheirType)
{
    // In the first case the mantissa A0... stands for 1.25 and the exponent bits 0x4000 for a
    // factor of 2; with the sign bit set this gives -2.5. The currency case holds 0x2710, which is
    // 10000 ten-thousandths, so 1.0.
    struct { std::string value; long double expected; char16_t type; } cases[] = {
        // 80-bit: mantissa with its explicit leading bit, then sign and exponent
        {"\x05\0\0\0\0\0\0\0\xA0\x00\xC0"s, -2.5L, 0},
        {"\x05\0\0\0\0\0\0\0\0\0\0"s, 0.0L, 0},
        {"\x05\0\0\0\0\0\0\0\x80\xFF\x3F"s, 1.0L, 0},
        {"\x0F\0\0\xC0\x3F"s, 1.5L, u's'},
        {"\x10\x10\x27\0\0\0\0\0\0"s, 1.0L, u'c'},
        {"\x11\0\0\0\0\0\0\xF8\x3F"s, 1.5L, u'd'},
        {"\x15\0\0\0\0\0\0\x04\x40"s, 2.5L, u'f'},
    };
    for (const auto &c : cases) {
        const TDfmProperty p = ReadValue(c.value);
        EXPECT_EQ(p.Kind, dpkFloat);
        // An exact comparison works because all the expected numbers have an exact binary form.
        EXPECT_EQ(p.FloatValue, c.expected);
        EXPECT_EQ(p.FloatType, c.type);
    }
}

TEST(DfmBinaryReader, TypeTwentyOneOfFreePascalIsAString)
{
    TDfmParseOptions fpc;
    // The type byte 0x15 is read as a float in the test above; this option alone gives it the
    // other meaning. The count of 2 is in UTF-16 units, so four bytes follow it.
    fpc.FreePascalBinary = true;
    const TDfmProperty p = ReadValue("\x15\x02\0\0\0" "a\0\xAC\x20"s, fpc);
    EXPECT_EQ(p.Kind, dpkString);
    EXPECT_EQ(p.StringValue, u"a\u20AC");
}

TEST(DfmBinaryReader, StringsOfEveryKind)
{
    // The second and third cases share a type byte: C3 A9 is valid UTF-8 and gives one letter,
    // while a lone E9 is not and is taken as a single-byte character. The count is in UTF-16 units
    // for type 0x12 but in bytes for 0x14.
    struct { std::string value; std::u16string expected; } cases[] = {
        {"\x06\x02" "ab"s, u"ab"},
        {"\x06\x02\xC3\xA9"s, u"\u00E9"},
        {"\x06\x01\xE9"s, u"\u00E9"},
        {"\x0C\x03\0\0\0" "abc"s, u"abc"},
        {"\x12\x01\0\0\0\xAC\x20"s, u"\u20AC"},
        {"\x14\x03\0\0\0\xE2\x82\xAC"s, u"\u20AC"},
    };
    for (const auto &c : cases) {
        const TDfmProperty p = ReadValue(c.value);
        EXPECT_EQ(p.Kind, dpkString);
        EXPECT_EQ(p.StringValue, c.expected);
    }
}

TEST(DfmBinaryReader, BrokenStreamsAreErrorsNotCrashes)
{
    for (const char *name : {"valuetypes", "basic", "inherited_inline"}) {
        const std::string data = Fixture(name);
        // An unreadable fixture would be empty, and the loop below would then pass without testing
        // anything.
        ASSERT_GT(data.size(), 20u) << name;
        // Cuts the stream at each length from zero to one byte short of the whole, so the end of
        // the data falls inside every kind of item the fixture holds.
        for (std::size_t n = 0; n < data.size(); ++n) {
            TDfmTree tree;
            EXPECT_THROW(ReadBinaryDfm(std::string_view(data).substr(0, n), tree), EParserError) << name << " cut at " << n;
        }
    }
    // Offset 11 is the type byte of the value. In the two cases with an impossible length, 16 is
    // the place right after the type byte and the four bytes of the count.
    struct { std::string value; const char *message; } cases[] = {
        {"\x17"s, "Invalid stream format at offset 11"},
        {"\x00"s, "Invalid stream format at offset 11"},
        {"\x0C\xFF\xFF\xFF\xFF"s, "Invalid stream format at offset 16"},
        {"\x12\xFF\xFF\xFF\x7F"s, "Invalid stream format at offset 16"},
        {"\x0E\x01\x00\x02\x05"s, "Invalid stream format at offset 16"},
    };
    for (const auto &c : cases) {
        TDfmTree tree;
        try {
            ReadBinaryDfm(FormWith(c.value), tree);
            ADD_FAILURE() << "no error";
        } catch (const EParserError &e) {
            EXPECT_STREQ(e.what(), c.message);
            // Binary data has no lines, so the position is given by the offset in the message
            // alone.
            EXPECT_EQ(e.Line(), 0);
        }
    }
}

TEST(DfmBinaryReader, DeepNestingIsRefused)
{
    // Nests inside a property value, while the second text nests objects, each of which closes its
    // property list and then starts a child. The two ways down need a limit each.
    std::string value;
    for (int i = 0; i < 1000; ++i)
        value += '\x01';
    TDfmTree tree;
    EXPECT_THROW(ReadBinaryDfm(FormWith(value), tree), EParserError);
    std::string objects = "TPF0";
    for (int i = 0; i < 1000; ++i)
        objects += "\x01" "A\x01" "a\0"s;
    EXPECT_THROW(ReadBinaryDfm(objects, tree), EParserError);
}

} // namespace
