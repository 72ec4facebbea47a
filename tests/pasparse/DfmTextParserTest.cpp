// The form-text tokenizer: token kinds and texts, numbers, strings, line
// counting and the messages of malformed tokens.
#include "pasparse/DfmTextParser.h"
#include "pasparse/PasSourceText.h"

#include <gtest/gtest.h>

#include <locale>
#include <string>
#include <vector>

namespace {

// One token written as kind and text: "sym:Form1", "str:...", "int:12",
// "flt:1.5/s", or the punctuation character itself.
std::string Describe(TDfmTextParser &p)
{
    // Token() gives either a named kind or the punctuation character itself, which is why the
    // default branch can use its value as the text.
    switch (p.Token()) {
    case toSymbol:
        return "sym:" + EncodeUtf8(p.TokenString());
    case toString:
        return "str:" + EncodeUtf8(p.TokenString());
    case toInteger:
        return "int:" + std::to_string(p.TokenInt());
    case toFloat: {
        char buf[64];
        // The L in the format requires a long double argument, so the result type of TokenFloat
        // and this format have to change together. Ten significant digits without trailing zeros
        // make 1.5E3 come out as flt:1500 and "2." as flt:2.
        std::snprintf(buf, sizeof buf, "flt:%.10Lg", p.TokenFloat());
        std::string s = buf;
        // FloatType is zero for a number without a type letter. The letter is given in lower case,
        // so 12.5C becomes flt:12.5/c.
        if (p.FloatType()) {
            s += '/';
            s += char(p.FloatType());
        }
        return s;
    }
    default:
        return std::string(1, p.Token());
    }
}

// The constructor has already read the first token, so the loop describes the current token before
// it calls NextToken; advancing first would lose the first one. SourceLine is taken before the
// advance for the same reason. Line numbers are appended to lines, which is not cleared. An
// EParserError passes through to the caller, which the tests of malformed tokens rely on.
std::vector<std::string> Tokens(const std::string &text, std::vector<int> *lines = nullptr)
{
    TDfmParseOptions options;
    TDfmTextParser p(text, options);
    std::vector<std::string> out;
    while (p.Token() != toEOF) {
        out.push_back(Describe(p));
        if (lines)
            lines->push_back(p.SourceLine());
        p.NextToken();
    }
    return out;
}

using V = std::vector<std::string>;

TEST(DfmTextParser, TokenKindsAndTexts)
{
    // Quoted parts and character codes that touch form one string, while a space between them
    // starts a new token. The codes 55357 and 56832 are the surrogates D83D and DE00, which
    // combine to U+1F600 just as #$1F600 does. #128 is the code point U+0080, not a code page
    // byte. Sixteen hex digits fill all 64 bits, so $FFFFFFFFFFFFFFFF is -1. The string with #0 is
    // built with an explicit length of 7, since a plain char pointer would end at the zero.
    struct { const char *text; V tokens; } cases[] = {
        {"object Form1: TForm1", {"sym:object", "sym:Form1", ":", "sym:TForm1"}},
        {"Font.Name = clBtnFace", {"sym:Font", ".", "sym:Name", "=", "sym:clBtnFace"}},
        {"A = Panel1 . Edit1", {"sym:A", "=", "sym:Panel1", ".", "sym:Edit1"}},
        {"_a1 b_2", {"sym:_a1", "sym:b_2"}},
        {"'it''s'", {"str:it's"}},
        {"'a'#13#10'b'", {"str:a\r\nb"}},
        {"#$41#66'c'", {"str:ABc"}},
        {"#9'x'#0", {std::string("str:\tx\0", 7)}},
        {"#128", {"str:\xC2\x80"}},
        {"#55357#56832 #$1F600", {"str:\xF0\x9F\x98\x80", "str:\xF0\x9F\x98\x80"}},
        {"'a' 'b'", {"str:a", "str:b"}},
        {"'a' + 'b'", {"str:a", "+", "str:b"}},
        {"''", {"str:"}},
        {"12 -45 $FF -$10 $7FFFFFFFFFFFFFFF", {"int:12", "int:-45", "int:255", "int:-16", "int:9223372036854775807"}},
        {"$FFFFFFFFFFFFFFFF -9223372036854775808", {"int:-1", "int:-9223372036854775808"}},
        {"1.5 -0.25 1.5E3 1e-2 2.", {"flt:1.5", "flt:-0.25", "flt:1500", "flt:0.01", "flt:2"}},
        {"2.25s 12.5C 45000.5d 0.125F 7s", {"flt:2.25/s", "flt:12.5/c", "flt:45000.5/d", "flt:0.125/f", "flt:7/s"}},
        {"( ) [ , ] < > { } - ;", {"(", ")", "[", ",", "]", "<", ">", "{", "}", "-", ";"}},
        {"12abc", {"int:12", "sym:abc"}},
        {"Caption\t=\x01'x'", {"sym:Caption", "=", "str:x"}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Tokens(c.text), c.tokens) << c.text;
}

// A number format with a decimal comma and dots between groups of three digits; "\3" is the byte
// value 3, not the character. The std::locale built from the object owns and deletes it, so the
// new below needs no delete.
struct TCommaDecimal : std::numpunct<char>
{
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};

TEST(DfmTextParser, FloatsDoNotDependOnTheLocale)
{
    // A process-wide locale with a decimal comma changes nothing, and is
    // left as it was.
    const std::locale before = std::locale::global(std::locale(std::locale::classic(), new TCommaDecimal));
    // 1.5 and 3.0e2 must be read with the point as decimal mark, and 1,5 must stay three tokens
    // because the comma is punctuation in form text.
    const V tokens = Tokens("1.5 3.0e2 1,5");
    // Read while the comma locale should still be the global one, to show that Tokens did not
    // replace it.
    const char point = std::use_facet<std::numpunct<char>>(std::locale()).decimal_point();
    // The old locale is put back before the checks, so that their output and later tests do not
    // use the comma format.
    std::locale::global(before);
    EXPECT_EQ(tokens, (V{"flt:1.5", "flt:300", "int:1", ",", "int:5"}));
    EXPECT_EQ(point, ',');
}

TEST(DfmTextParser, LinesCountEveryKindOfLineBreak)
{
    std::vector<int> lines;
    Tokens("a\r\nb\nc\rd\r\n\r\ne\n\rf", &lines);
    EXPECT_EQ(lines, (std::vector<int>{1, 2, 3, 4, 6, 8}));
}

TEST(DfmTextParser, HexToBinaryAcrossLines)
{
    TDfmParseOptions options;
    // Blanks and line breaks between the hex digits are skipped, and digits of either case are
    // accepted.
    TDfmTextParser p("{\r\n  0102 0A\n  ff}\nx", options);
    ASSERT_EQ(p.Token(), '{');
    EXPECT_EQ(p.HexToBinary(), std::string("\x01\x02\x0A\xFF", 4));
    // HexToBinary starts on the opening brace and leaves the closing one as the current token, so
    // the caller has to step over it with NextToken.
    EXPECT_EQ(p.Token(), '}');
    EXPECT_EQ(p.SourceLine(), 3);
    p.NextToken();
    EXPECT_EQ(Describe(p), "sym:x");
    EXPECT_EQ(p.SourceLine(), 4);
}

TEST(DfmTextParser, MalformedTokensReportMessageAndLine)
{
    // A string cannot run over a line break, and the line reported is the one where it opens.
    // 1114112 is 0x110000, one above the highest code point U+10FFFF. A #, $ or exponent without
    // digits is an error of the token itself, so reading it is enough to throw.
    struct { const char *text; const char *message; } cases[] = {
        {"a\n'open", "Invalid string constant on line 2"},
        {"a\n\n'line\nbreak'", "Invalid string constant on line 3"},
        {"'a'#", "Invalid string constant on line 1"},
        {"#$", "Invalid string constant on line 1"},
        {"#1114112", "Invalid string constant on line 1"},
        {"\n$", "Invalid numeric value on line 2"},
        {"1e+", "Invalid numeric value on line 1"},
    };
    for (const auto &c : cases) {
        try {
            Tokens(c.text);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EParserError &e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(DfmTextParser, ValueChecksReportMessageAndLine)
{
    struct { const char *text; void (*check)(TDfmTextParser &); const char *message; } cases[] = {
        {"\n99999999999999999999", [](TDfmTextParser &p) { p.TokenInt(); }, "Invalid numeric value on line 2"},
        {"-9223372036854775809", [](TDfmTextParser &p) { p.TokenInt(); }, "Invalid numeric value on line 1"},
        {"$10000000000000000", [](TDfmTextParser &p) { p.TokenInt(); }, "Invalid numeric value on line 1"},
        {"1e99999", [](TDfmTextParser &p) { p.TokenFloat(); }, "Invalid numeric value on line 1"},
        {"a", [](TDfmTextParser &p) { p.CheckToken(toString); }, "String expected on line 1"},
        {"a", [](TDfmTextParser &p) { p.CheckToken(toInteger); }, "Number expected on line 1"},
        {"'s'", [](TDfmTextParser &p) { p.CheckToken(toSymbol); }, "Identifier expected on line 1"},
        {"a", [](TDfmTextParser &p) { p.CheckToken('='); }, "'=' expected on line 1"},
        {"a", [](TDfmTextParser &p) { p.CheckTokenSymbol("OBJECT"); }, "OBJECT expected on line 1"},
        {"a.1", [](TDfmTextParser &p) { p.TokenComponentIdent(); }, "Identifier expected on line 1"},
        {"{0G}", [](TDfmTextParser &p) { p.HexToBinary(); }, "Invalid binary value on line 1"},
        {"{ABC}", [](TDfmTextParser &p) { p.HexToBinary(); }, "Invalid binary value on line 1"},
        {"{00\n\n", [](TDfmTextParser &p) { p.HexToBinary(); }, "Invalid binary value on line 3"},
    };
    for (const auto &c : cases) {
        TDfmParseOptions options;
        // The parser is built outside the try block on purpose: reading the first token must
        // succeed, and just the check may throw.
        TDfmTextParser p(c.text, options);
        try {
            c.check(p);
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const EParserError &e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}

TEST(DfmTextParser, ComponentIdentJoinsDottedParts)
{
    TDfmParseOptions options;
    // Parts are joined only while the dot follows directly. The space after Inner ends the name,
    // and the dot behind it is left as the next token.
    TDfmTextParser p("Panel1.Edit1.Inner .x", options);
    EXPECT_EQ(p.TokenComponentIdent(), u"Panel1.Edit1.Inner");
    EXPECT_EQ(p.NextToken(), '.');
}

TEST(DfmTextParser, SymbolsAreComparedWithoutCase)
{
    TDfmParseOptions options;
    TDfmTextParser p("InHeRiTeD", options);
    EXPECT_TRUE(p.TokenSymbolIs("inherited"));
    EXPECT_TRUE(p.TokenSymbolIs("INHERITED"));
    // The whole symbol has to match: neither a shorter prefix nor a longer word is accepted.
    EXPECT_FALSE(p.TokenSymbolIs("inherit"));
    EXPECT_FALSE(p.TokenSymbolIs("inheritedx"));
}

} // namespace
