// Literal routines and the marked-literal scan of the string-scan tool.
#include "pasparse/StrScan.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Checks how Pascal literals are taken from tokens, joined and printed, up to the scan that lists
// those marked by a lone underscore. UnquoteLiteral works on one token, while CollectLiteral moves
// a parser over the parts of a literal and leaves it on the first token that does not belong. The
// scan gets its source through JoinLinesCRLF, so LF and CR sources reach it with CR LF line ends.
// Narrow serves the failure messages, with ? for characters outside ASCII.
std::string Narrow(const std::u16string &s)
{
    std::string out;
    for (char16_t c : s)
        out += c < 0x80 ? char(c) : '?';
    return out;
}

TEST(UnquoteLiteral, Table)
{
    // Codes are decimal or, after $, hexadecimal: #8364 and #$20AC are the same character. 128512
    // needs two UTF-16 units. A code without digits gives a space, and one that is too large gives
    // U+FFFD. Other token kinds, a bad string included, give an empty text.
    struct { TTokenKind kind; std::u16string text, expected; } cases[] = {
        {tkString, u"'abc'", u"abc"},
        {tkString, u"'It''s'", u"It''s"}, // doubled quotes stay
        {tkString, u"''", u""},
        {tkString, u"'abc", u"abc"},      // left open at the end of the text
        {tkString, u"'", u""},
        {tkAsciiChar, u"#65", u"A"},
        {tkAsciiChar, u"#13", u"\r"},
        {tkAsciiChar, u"#0", std::u16string(1, char16_t(0))},
        {tkAsciiChar, u"#$41", u"A"},
        {tkAsciiChar, u"#$0d", u"\r"},
        {tkAsciiChar, u"#$20AC", u"\u20AC"},
        {tkAsciiChar, u"#8364", u"\u20AC"},
        {tkAsciiChar, u"#128512", u"\U0001F600"},
        {tkAsciiChar, u"#", u" "},
        {tkAsciiChar, u"#$", u" "},
        {tkAsciiChar, u"#99999999999999999999", u"\uFFFD"},
        {tkIdentifier, u"abc", u""},
        {tkBadString, u"'abc\r", u""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(UnquoteLiteral(c.kind, c.text), c.expected) << Narrow(c.text);
}

TEST(IsUnderscore, OnlyARealUnderscoreToken)
{
    TzkPasParser parser;
    parser.SetOrigin(u"_ __ _a");
    EXPECT_FALSE(IsUnderscore(parser.Token())); // tkNone
    parser.NextToken();
    EXPECT_TRUE(IsUnderscore(parser.Token()));
    parser.NextNonJunk();
    EXPECT_FALSE(IsUnderscore(parser.Token()));
    parser.NextNonJunk();
    EXPECT_FALSE(IsUnderscore(parser.Token()));

    TzkPasToken copy;
    // Positions count from 1, so this makes the first underscore the current token again, without
    // a call of NextToken.
    parser.SetRunPos(1);
    copy.Assign(parser.Token());
    EXPECT_TRUE(IsUnderscore(copy));
    // The copied text is still an underscore; changing the kind alone must turn the answer to
    // false, so both are tested.
    copy.ID = tkNone;
    EXPECT_FALSE(IsUnderscore(copy));
}

TEST(CollectLiteral, JoinsPartsAndStopsAtTheFirstOtherToken)
{
    // The parser must already stand on the literal. Blanks, comments and plus signs between parts
    // are skipped, even two plus signs in a row. Doubled quotes become one inside a quoted part,
    // but #39#39 stays two quotes. An empty stopsAt means that the text has ended.
    struct { std::u16string text, literal, stopsAt; } cases[] = {
        {u"'a' + 'b';", u"ab", u";"},
        {u"'a'#13#10'b')", u"a\\nb", u")"},
        {u"'a' { c } + (* d *)\r\n // e\r\n 'b' x", u"ab", u"x"},
        {u"'It''s' + '''q'''", u"It's'q'", u""},
        {u"'a'#39#39'b'", u"a''b", u""},       // character codes are not undoubled
        {u"'a'#9'b'", u"a\\tb", u""},
        {u"#10'x'", u"\nx", u""},              // a lone LF is kept
        {u"'a' 'b' - 'c'", u"ab", u"-"},
        {u"'a' + + 'b'", u"ab", u""},
        {u"'a' + _('b')", u"a", u"_"},
    };
    for (const auto &c : cases) {
        TzkPasParser parser;
        parser.SetOrigin(c.text);
        parser.NextToken();
        EXPECT_EQ(CollectLiteral(parser), c.literal) << Narrow(c.text);
        EXPECT_EQ(parser.Token().Data(), c.stopsAt) << Narrow(c.text);
    }
}

TEST(EscapeLiteralText, CrLfAndTabOnly)
{
    // A backslash followed by n that is already in the text stays as it is. EscapeLiteralText
    // leaves a lone CR or LF alone, while OneLineLiteral turns these into \n as well.
    EXPECT_EQ(EscapeLiteralText(u"a\r\nb\tc\\n\r\n"), u"a\\nb\\tc\\n\\n");
    EXPECT_EQ(EscapeLiteralText(u"a\nb\rc\n\r"), u"a\nb\rc\n\r");
    EXPECT_EQ(OneLineLiteral(u"a\nb\rc\\n"), u"a\\nb\\nc\\n");
}

TEST(JoinLinesCRLF, EveryLineEndsWithCrLf)
{
    // A missing final line break is added, but empty text stays empty. In a, CR, CR, LF, b the
    // first CR is a break of its own and the CR LF after it a second one.
    struct { std::u16string text, joined; } cases[] = {
        {u"", u""},
        {u"a", u"a\r\n"},
        {u"a\r\n", u"a\r\n"},
        {u"a\nb\rc\r\nd", u"a\r\nb\r\nc\r\nd\r\n"},
        {u"\n\n", u"\r\n\r\n"},
        {u"a\r\r\nb", u"a\r\n\r\nb\r\n"},
        {u"a\n\rb", u"a\r\n\r\nb\r\n"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(JoinLinesCRLF(c.text), c.joined) << Narrow(c.text);
}

struct TScanCase
{
    const char *name;
    std::u16string source;
    std::vector<std::u16string> lines;
};

class MarkedLiterals : public testing::TestWithParam<TScanCase> {};

TEST_P(MarkedLiterals, PrintsTheLines)
{
    EXPECT_EQ(ScanMarkedLiterals(JoinLinesCRLF(GetParam().source)), GetParam().lines);
}

// The length rule counts the printed text: _(#9) prints as the two characters \t and is kept,
// while 'A' is dropped. Taking a literal clears the mark, so the second argument in _('ab', 'cd')
// is not listed, but := or a keyword in between leaves it set. In the nested call, collecting 'ab'
// stops at the inner underscore, which then does not mark 'cd'.
const TScanCase ScanCases[] = {
    {"Simple", u"ShowMessage(_('Hello'));", {u"Hello"}},
    {"OneCharacterOrLessSkipped", u"_('A'); _(''); _(#65); _('ab');", {u"ab"}},
    {"OneCharacterRuleCountsThePrintedText", u"_(#9); _(#10); _(#13); _(#13#10); _('A')", {u"\\t", u"\\n", u"\\n", u"\\n"}},
    {"CharCodesAsLineBreak", u"_('Line one'#13#10'Line two')", {u"Line one\\nLine two"}},
    {"HexCharCodes", u"_('Line one'#$0D#$0A'Line two'#$20AC)", {u"Line one\\nLine two\u20AC"}},
    {"DoubledQuotes", u"_('It''s')", {u"It's"}},
    {"Concatenation", u"_('Part one' + ' part two')", {u"Part one part two"}},
    {"CommentsAndLinesBetweenParts", u"_('Part one' { a }\n  + (* b *) // c\n  ' part two')", {u"Part one part two"}},
    {"CommentSpanningLinesBetweenParts", u"_('a' {\n x\n } + 'b')", {u"ab"}},
    {"OtherIdentifierBefore", u"Caption := 'Hello';", {}},
    {"KeywordsBetweenKeepTheMark", u"_ := 'ab'; _ then 'cd'", {u"ab", u"cd"}},
    {"MarkInsideFormat", u"Format(_('%d files'), [n]);", {u"%d files"}},
    {"LiteralInComments", u"{ _('a1') } (* _('b1') *) // _('c1')\n_('d1')", {u"d1"}},
    {"TwoCalls", u"_('ab') + _('cd')", {u"ab", u"cd"}},
    {"NestedCallSkipped", u"_('ab' + _('cd'))", {u"ab"}},
    {"UnderscoreInsideIdentifier", u"My_('ab'); _x('cd'); x_('ef'); __('gh')", {}},
    {"LiteralResetsTheMark", u"_('ab', 'cd')", {u"ab"}},
    {"LoneLineBreakStaysOnOneLine", u"_('a'#10'b'); _('c'#13); _(#10#13)", {u"a\\nb", u"c\\n", u"\\n\\n"}},
    {"TabEscaped", u"_('a'#9'b')", {u"a\\tb"}},
    {"BadStringNotTaken", u"_('open\n_('ok')", {u"ok"}},
    {"LfOnlySourceCommentEndsAtLineEnd", u"// note\n_('after')", {u"after"}},
    {"CrOnlySource", u"x := 1;\r// note\r_('after')\r", {u"after"}},
    {"EndOfUnit", u"begin end.\n_('tail')", {u"tail"}},
};

// The case name becomes part of the test name, so it must be unique and consist of letters, digits
// and underscores, as GoogleTest demands.
INSTANTIATE_TEST_SUITE_P(StrScan, MarkedLiterals, testing::ValuesIn(ScanCases),
                         [](const testing::TestParamInfo<TScanCase> &info) { return info.param.name; });

} // namespace
