// Token kinds, token texts and line positions of the Pascal tokenizer.
#include "PasTokenTestUtil.h"

#include <gtest/gtest.h>

#include <cctype>
#include <random>
#include <string>

namespace {

// Feeds UTF-16 texts to the Pascal tokenizer and compares what comes out with hand-written lists
// or with values worked out from the text. The table rows go through the Tokens helper and check
// kinds and texts, while the keyword test also asks KeywordKind and TokenKindName directly. The
// position tests use ExpectPlaces, which steps one parser with NextToken and compares the token it
// overwrites in place. The last two tests need no expected lists: they check that the tokens join
// up without gap or overlap, and the random one recounts the line breaks itself.
struct TKindsCase
{
    // Becomes the last part of the test's name, so it has to be unique in the table and made of
    // letters, digits and underscores.
    const char *name;
    // A string object rather than a pointer, because the Unknown row puts a zero character in the
    // middle, where a plain literal would be cut off.
    std::u16string text;
    // The whole expected list in text order. Entries go by UTF-16 unit, not by code point: U+1F600
    // is expected as two tkUnknown tokens, D83D and DE00.
    std::vector<TTok> tokens;
};

class TokenKinds : public testing::TestWithParam<TKindsCase> {};

// Compares whole lists, so a missing, extra or split token fails as well as a wrong kind. The
// closing tkNull is not part of the list: the empty text expects no tokens at all.
TEST_P(TokenKinds, GivesTheTokens)
{
    EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens);
}

// Many rows pin where a token stops. A point joins a number unless a second point follows:
// "1.5..2" gives 1.5, two points and 2, yet in "(.1.).)" the point before ")" is taken and gives
// the float "1.". The "*" of "(*" cannot also serve as the "*" of the close, so "(*)*)" is one
// comment. A line break inside a comment is a tkCRLFCo of its own, one after a // comment is a
// plain tkCRLF, and one that cuts off a string belongs to the tkBadString.
const TKindsCase KindsCases[] = {
    {"Empty", u"", {}},
    // Numbers, ranges, hexadecimal numbers and character codes.
    {"Float", u"1.5", {{tkFloat, u"1.5"}}},
    {"Exponent", u"1e5", {{tkNumber, u"1e5"}}},
    {"Number", u"12", {{tkNumber, u"12"}}},
    {"ExponentSignSeparate", u"1E-5", {{tkNumber, u"1E"}, {tkMinus, u"-"}, {tkNumber, u"5"}}},
    {"Range", u"1..2", {{tkNumber, u"1"}, {tkPoint, u"."}, {tkPoint, u"."}, {tkNumber, u"2"}}},
    {"FloatRange", u"1.5..2", {{tkFloat, u"1.5"}, {tkPoint, u"."}, {tkPoint, u"."}, {tkNumber, u"2"}}},
    {"Hex", u"$1F", {{tkInteger, u"$1F"}}},
    {"HexStopsAtNonHex", u"$1FG", {{tkInteger, u"$1F"}, {tkIdentifier, u"G"}}},
    {"DollarAlone", u"$", {{tkInteger, u"$"}}},
    {"CharCode", u"#13#10", {{tkAsciiChar, u"#13"}, {tkAsciiChar, u"#10"}}},
    {"HexCharCode", u"#$0D#$20AC", {{tkAsciiChar, u"#$0D"}, {tkAsciiChar, u"#$20AC"}}},
    {"HashAlone", u"#", {{tkAsciiChar, u"#"}}},
    {"HashDollarWithoutDigits", u"#$x", {{tkAsciiChar, u"#"}, {tkInteger, u"$"}, {tkIdentifier, u"x"}}},
    // Strings.
    {"String", u"'abc'", {{tkString, u"'abc'"}}},
    {"EmptyString", u"''", {{tkString, u"''"}}},
    {"DoubledQuote", u"'It''s'x", {{tkString, u"'It''s'"}, {tkIdentifier, u"x"}}},
    {"OnlyDoubledQuote", u"''''", {{tkString, u"''''"}}},
    {"StringsSideBySide", u"'a''b' 'c'", {{tkString, u"'a''b'"}, {tkSpace, u" "}, {tkString, u"'c'"}}},
    {"BadStringCrLf", u"'abc\r\nx", {{tkBadString, u"'abc\r\n"}, {tkIdentifier, u"x"}}},
    {"BadStringLf", u"'abc\nx", {{tkBadString, u"'abc\n"}, {tkIdentifier, u"x"}}},
    {"BadStringCr", u"'abc\rx", {{tkBadString, u"'abc\r"}, {tkIdentifier, u"x"}}},
    {"OpenStringAtEnd", u"'abc", {{tkString, u"'abc"}}},
    {"OpenStringEndsWithDoubledQuote", u"'ab''", {{tkString, u"'ab''"}}},
    {"QuoteAlone", u"'", {{tkString, u"'"}}},
    // Comments of the three kinds, on one line and across lines.
    {"BraceComment", u"{ a }x", {{tkBorComment, u"{ a }"}, {tkIdentifier, u"x"}}},
    {"BraceCommentThreeLines", u"{a\r\nb\r\nc}x",
     {{tkBorComment, u"{a"}, {tkCRLFCo, u"\r\n"}, {tkBorComment, u"b"}, {tkCRLFCo, u"\r\n"},
      {tkBorComment, u"c}"}, {tkIdentifier, u"x"}}},
    {"BraceCommentLfLines", u"{a\nb\n}",
     {{tkBorComment, u"{a"}, {tkCRLFCo, u"\n"}, {tkBorComment, u"b"}, {tkCRLFCo, u"\n"}, {tkBorComment, u"}"}}},
    {"BraceCommentCrLines", u"{a\rb}",
     {{tkBorComment, u"{a"}, {tkCRLFCo, u"\r"}, {tkBorComment, u"b}"}}},
    {"BraceCommentEmptyLines", u"{\r\n\r\n}",
     {{tkBorComment, u"{"}, {tkCRLFCo, u"\r\n"}, {tkCRLFCo, u"\r\n"}, {tkBorComment, u"}"}}},
    {"BraceCommentOpenAtEnd", u"{ab", {{tkBorComment, u"{ab"}}},
    {"BraceCommentOpenAfterLineBreak", u"{a\r\n", {{tkBorComment, u"{a"}, {tkCRLFCo, u"\r\n"}}},
    {"ParenStarComment", u"(* a *)x", {{tkAnsiComment, u"(* a *)"}, {tkIdentifier, u"x"}}},
    {"ParenStarNeedsItsOwnClose", u"(*)*)", {{tkAnsiComment, u"(*)*)"}}},
    {"ParenStarCommentLines", u"(*a\r\n*)", {{tkAnsiComment, u"(*a"}, {tkCRLFCo, u"\r\n"}, {tkAnsiComment, u"*)"}}},
    {"ParenStarHoldsBrace", u"(* } *)", {{tkAnsiComment, u"(* } *)"}}},
    {"BraceHoldsParenStar", u"{ *) }", {{tkBorComment, u"{ *) }"}}},
    {"SlashesCrLf", u"// c\r\nx", {{tkSlashesComment, u"// c"}, {tkCRLF, u"\r\n"}, {tkIdentifier, u"x"}}},
    {"SlashesLf", u"// c\nx", {{tkSlashesComment, u"// c"}, {tkCRLF, u"\n"}, {tkIdentifier, u"x"}}},
    {"SlashesCr", u"// c\rx", {{tkSlashesComment, u"// c"}, {tkCRLF, u"\r"}, {tkIdentifier, u"x"}}},
    {"SlashesEmpty", u"//\nx", {{tkSlashesComment, u"//"}, {tkCRLF, u"\n"}, {tkIdentifier, u"x"}}},
    {"SlashesAtEnd", u"// c", {{tkSlashesComment, u"// c"}}},
    {"StringInComment", u"{ 'a' } // 'b'", {{tkBorComment, u"{ 'a' }"}, {tkSpace, u" "}, {tkSlashesComment, u"// 'b'"}}},
    // Line breaks and blanks.
    {"CrLf", u"a\r\nb", {{tkIdentifier, u"a"}, {tkCRLF, u"\r\n"}, {tkIdentifier, u"b"}}},
    {"LoneCrAndLf", u"a\rb\nc", {{tkIdentifier, u"a"}, {tkCRLF, u"\r"}, {tkIdentifier, u"b"}, {tkCRLF, u"\n"}, {tkIdentifier, u"c"}}},
    {"LfCr", u"\n\r", {{tkCRLF, u"\n"}, {tkCRLF, u"\r"}}},
    {"Spaces", u" \t\x01\x0B\x0C\x1F x", {{tkSpace, u" \t\x01\x0B\x0C\x1F "}, {tkIdentifier, u"x"}}},
    // Punctuation, with the text ending after each.
    {"EndPoint", u"end.", {{tkEnd, u"end"}, {tkPoint, u"."}}},
    {"EndPointThenText", u"end.\r\nrest 'x", {{tkEnd, u"end"}, {tkPoint, u"."}, {tkCRLF, u"\r\n"}, {tkIdentifier, u"rest"}, {tkSpace, u" "}, {tkString, u"'x"}}},
    {"FinalColon", u":", {{tkColon, u":"}}},
    {"FinalLower", u"<", {{tkLower, u"<"}}},
    {"FinalGreater", u">", {{tkGreater, u">"}}},
    {"FinalRoundOpen", u"(", {{tkRoundOpen, u"("}}},
    {"FinalSlash", u"/", {{tkSymbol, u"/"}}},
    {"TwoCharacterOperators", u":=<=<>>=",
     {{tkAssign, u":="}, {tkLowerEqual, u"<="}, {tkNotEqual, u"<>"}, {tkGreaterEqual, u">="}}},
    {"ParenPointBrackets", u"(.1.).)", {{tkSquareOpen, u"(."}, {tkFloat, u"1."}, {tkRoundClose, u")"}, {tkSquareClose, u".)"}}},
    {"SingleCharacters", u"()*+,-;=[]",
     {{tkRoundOpen, u"("}, {tkRoundClose, u")"}, {tkStar, u"*"}, {tkPlus, u"+"}, {tkComma, u","},
      {tkMinus, u"-"}, {tkSemiColon, u";"}, {tkEqual, u"="}, {tkSquareOpen, u"["}, {tkSquareClose, u"]"}}},
    {"Symbols", u"!\"%&?@\\^`~",
     {{tkSymbol, u"!"}, {tkSymbol, u"\""}, {tkSymbol, u"%"}, {tkSymbol, u"&"}, {tkSymbol, u"?"},
      {tkSymbol, u"@"}, {tkSymbol, u"\\"}, {tkSymbol, u"^"}, {tkSymbol, u"`"}, {tkSymbol, u"~"}}},
    {"Unknown", std::u16string(u"}|\x7F") + char16_t(0) + u"\u00E9\U0001F600",
     {{tkUnknown, u"}"}, {tkUnknown, u"|"}, {tkUnknown, u"\x7F"}, {tkUnknown, std::u16string(1, char16_t(0))},
      {tkUnknown, u"\u00E9"}, {tkUnknown, u"\xD83D"}, {tkUnknown, u"\xDE00"}}},
    // Words.
    {"Identifier", u"_a1 B_2", {{tkIdentifier, u"_a1"}, {tkSpace, u" "}, {tkIdentifier, u"B_2"}}},
    {"Underscore", u"_(", {{tkIdentifier, u"_"}, {tkRoundOpen, u"("}}},
    {"WordStopsAtNonAscii", u"ab\u00E9", {{tkIdentifier, u"ab"}, {tkUnknown, u"\u00E9"}}},
    {"KeywordsAnyCase", u"BEGIN Begin begin",
     {{tkBegin, u"BEGIN"}, {tkSpace, u" "}, {tkBegin, u"Begin"}, {tkSpace, u" "}, {tkBegin, u"begin"}}},
    {"SharedKeys", u"resourcestring stringresource",
     {{tkResourcestring, u"resourcestring"}, {tkSpace, u" "}, {tkStringresource, u"stringresource"}}},
    {"SameKeyOtherLetters", u"dne nigeb", {{tkIdentifier, u"dne"}, {tkSpace, u" "}, {tkIdentifier, u"nigeb"}}},
    {"KeywordWithSuffix", u"end1 begin_", {{tkIdentifier, u"end1"}, {tkSpace, u" "}, {tkIdentifier, u"begin_"}}},
    {"StringKeyword", u"string", {{tkKeyString, u"string"}}},
    {"Directives", u"read write index", {{tkRead, u"read"}, {tkSpace, u" "}, {tkWrite, u"write"}, {tkSpace, u" "}, {tkIndex, u"index"}}},
};

// Takes the row's name in place of a running index, so a failure reads
// Tokenizer/TokenKinds.GivesTheTokens/Range and stays the same when rows are inserted above it.
INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenKinds, testing::ValuesIn(KindsCases),
                         [](const testing::TestParamInfo<TKindsCase> &info) { return info.param.name; });

// Every keyword, in three spellings, gives the kind named after it.
TEST(TokenizerKeywords, EveryKeywordGivesItsKind)
{
    // Written in lower case, which the spellings built below rely on: the mixed form raises the
    // odd letters and leaves the others as they stand here.
    const char *const words[] = {
        "absolute", "abstract", "and", "array", "as", "asm", "assembler", "automated", "begin",
        "case", "cdecl", "class", "const", "constructor", "default", "destructor", "dispid",
        "dispinterface", "div", "do", "downto", "dynamic", "else", "end", "except", "export",
        "exports", "external", "far", "file", "finalization", "finally", "for", "forward",
        "function", "goto", "if", "implementation", "in", "index", "inherited", "initialization",
        "inline", "interface", "is", "label", "library", "message", "mod", "name", "near", "nil",
        "nodefault", "not", "object", "of", "or", "out", "override", "packed", "pascal",
        "private", "procedure", "program", "property", "protected", "public", "published",
        "raise", "read", "readonly", "record", "register", "repeat", "resident",
        "resourcestring", "safecall", "set", "shl", "shr", "stdcall", "stored", "strict",
        "string", "stringresource", "then", "threadvar", "to", "try", "type", "unit", "until",
        "uses", "var", "virtual", "while", "with", "write", "writeonly", "xor"};
    // Catches a word dropped from or added to the list by accident. Adding a keyword means
    // changing this number too.
    ASSERT_EQ(std::size(words), 100u);
    for (const char *w : words) {
        // The expected name differs from the enumerator in case alone: "begin" gives "tkbegin",
        // which matches "tkBegin" in the letter-by-letter comparison below.
        std::string expected = std::string("tk") + w;
        // The kind tkString is already taken by quoted literals, so the keyword has a name that
        // does not follow the pattern.
        if (expected == "tkstring")
            expected = "tkKeyString";
        // For "end" these become end, END and eNd. The mixed form catches a lookup that handles
        // all-lower and all-upper words but not a blend of both.
        std::u16string lower, upper, mixed;
        for (std::size_t i = 0; w[i]; ++i) {
            lower += char16_t(w[i]);
            upper += char16_t(std::toupper(w[i]));
            mixed += char16_t(i % 2 ? std::toupper(w[i]) : w[i]);
        }
        for (const std::u16string &s : {lower, upper, mixed}) {
            // Asks the lookup by itself first. The Tokens call further down then checks that a
            // full scan reaches the same kind.
            const TTokenKind kind = KeywordKind(s);
            std::string name = TokenKindName(kind);
            // Has to stop the test on a mismatch, because the loop below uses the length of name
            // to index expected.
            ASSERT_EQ(name.size(), expected.size()) << w;
            for (std::size_t i = 0; i < name.size(); ++i)
                EXPECT_EQ(std::tolower(name[i]), std::tolower(expected[i])) << w;
            // The word must come back as a single token in the spelling it was given, not folded
            // to lower case.
            EXPECT_EQ(Tokens(s), (std::vector<TTok>{{kind, s}})) << w;
        }
    }
    // Words that are not keywords fall back to tkIdentifier. "initializations" has 15 letters, one
    // more than the longest keywords in the list above, so it also tries a length beyond them.
    EXPECT_EQ(KeywordKind(u"x"), tkIdentifier);
    EXPECT_EQ(KeywordKind(u"initializations"), tkIdentifier);
}

// Pins the numeric values at a few points of the enumeration. An enumerator inserted before
// tkIdentifier, for example, moves it from 52 to 53 and fails here.
TEST(TokenizerKinds, DeclaredOrder)
{
    EXPECT_EQ(int(tkAbsolute), 0);
    EXPECT_EQ(int(tkIdentifier), 52);
    EXPECT_EQ(int(tkNone), 75);
    EXPECT_EQ(int(tkStrict), 138);
    // Checks that the name table keeps step with the enumeration. A name missing from it would
    // shift the later ones, which the final enumerator tkStrict would show.
    EXPECT_STREQ(TokenKindName(tkCRLFCo), "tkCRLFCo");
    EXPECT_STREQ(TokenKindName(tkStrict), "tkStrict");
}

// Position, length, line number and line start of each token.
struct TPlace
{
    TTokenKind kind;
    // position counts from 1 and line from 0. linePos is the position of the line's first
    // character, except on the first line, where it is 0 and not 1.
    int position, length, line, linePos;
};

// Calls NextToken once per entry and does not look beyond the last one. A caller that wants the
// end of the text checked too adds a tkNull entry of length 0.
void ExpectPlaces(const std::u16string &text, const std::vector<TPlace> &places)
{
    TzkPasParser parser;
    parser.SetOrigin(text);
    for (std::size_t i = 0; i < places.size(); ++i) {
        parser.NextToken();
        const TzkPasToken &t = parser.Token();
        const TPlace &p = places[i];
        // The comparisons below are shared by all entries, so the trace is what tells which token
        // of the text failed.
        SCOPED_TRACE(testing::Message() << "token " << i << " " << TokenKindName(t.ID));
        EXPECT_EQ(t.ID, p.kind);
        EXPECT_EQ(t.Position, p.position);
        EXPECT_EQ(t.Length, p.length);
        EXPECT_EQ(t.LineNumber, p.line);
        EXPECT_EQ(t.LinePos, p.linePos);
    }
}

TEST(TokenizerPositions, CrLfCountsOneLineAtTheLineFeed)
{
    ExpectPlaces(u"ab\r\ncd\r\n", {{tkIdentifier, 1, 2, 0, 0}, {tkCRLF, 3, 2, 0, 0},
                                    {tkIdentifier, 5, 2, 1, 5}, {tkCRLF, 7, 2, 1, 5},
                                    {tkNull, 9, 0, 2, 9}});
}

TEST(TokenizerPositions, LoneLineFeedsAndCarriageReturnsCountLines)
{
    ExpectPlaces(u"a\nb\rc\n\nd", {{tkIdentifier, 1, 1, 0, 0}, {tkCRLF, 2, 1, 0, 0},
                                   {tkIdentifier, 3, 1, 1, 3}, {tkCRLF, 4, 1, 1, 3},
                                   {tkIdentifier, 5, 1, 2, 5}, {tkCRLF, 6, 1, 2, 5},
                                   {tkCRLF, 7, 1, 3, 7}, {tkIdentifier, 8, 1, 4, 8}});
}

TEST(TokenizerPositions, CommentPartsEachOnTheirLine)
{
    ExpectPlaces(u"{a\r\nbb\r\nc} x", {{tkBorComment, 1, 2, 0, 0}, {tkCRLFCo, 3, 2, 0, 0},
                                       {tkBorComment, 5, 2, 1, 5}, {tkCRLFCo, 7, 2, 1, 5},
                                       {tkBorComment, 9, 2, 2, 9}, {tkSpace, 11, 1, 2, 9},
                                       {tkIdentifier, 12, 1, 2, 9}});
    ExpectPlaces(u"(*\n*)", {{tkAnsiComment, 1, 2, 0, 0}, {tkCRLFCo, 3, 1, 0, 0}, {tkAnsiComment, 4, 2, 1, 4}});
}

TEST(TokenizerPositions, BadStringTakesItsLineBreak)
{
    // The break is inside the string token, so its length is 1 + 1 + 2 = 4 for CR LF and 3 for a
    // lone LF or CR. The token keeps the line it began on, and the next one starts a new line
    // right behind it.
    ExpectPlaces(u"'a\r\nb", {{tkBadString, 1, 4, 0, 0}, {tkIdentifier, 5, 1, 1, 5}});
    ExpectPlaces(u"'a\nb", {{tkBadString, 1, 3, 0, 0}, {tkIdentifier, 4, 1, 1, 4}});
    ExpectPlaces(u"'a\rb", {{tkBadString, 1, 3, 0, 0}, {tkIdentifier, 4, 1, 1, 4}});
}

TEST(TokenizerPositions, NullRepeatsAtTheEnd)
{
    // Reading past the end is harmless to the state: once tkNull is reached, further calls leave
    // it at 5, one past the four characters, with length 0.
    TzkPasParser parser;
    parser.SetOrigin(u"end.");
    parser.NextToken();
    parser.NextToken();
    EXPECT_EQ(parser.Token().ID, tkPoint);
    for (int i = 0; i < 3; ++i) {
        parser.NextToken();
        EXPECT_EQ(parser.Token().ID, tkNull);
        EXPECT_EQ(parser.Token().Position, 5);
        EXPECT_EQ(parser.Token().Length, 0);
        EXPECT_TRUE(parser.Token().Data().empty());
    }
}

TEST(TokenizerPositions, NewTokenAndEmptyText)
{
    TzkPasParser parser;
    // Taken once, before any scan, and read again after NextToken below. Token gives a reference
    // to the parser's own token, which each scan overwrites.
    const TzkPasToken &t = parser.Token();
    EXPECT_EQ(t.ID, tkNone);
    EXPECT_EQ(t.Position, 1);
    EXPECT_EQ(t.Length, 0);
    EXPECT_EQ(t.LineNumber, 0);
    EXPECT_EQ(t.LinePos, 0);
    EXPECT_EQ(t.Parser, &parser);
    // No origin has been set, so the parser scans an empty text and the first token is already
    // tkNull.
    parser.NextToken();
    EXPECT_EQ(t.ID, tkNull);
    EXPECT_TRUE(t.Data().empty());

    // This token belongs to no parser and so has no text to take characters from. Data has to come
    // back empty although Length says 3.
    TzkPasToken orphan;
    orphan.Length = 3;
    EXPECT_TRUE(orphan.Data().empty());
}

// Every character belongs to exactly one token, whatever the line ends.
TEST(TokenizerPositions, TokensPutTogetherGiveTheText)
{
    // Puts the three kinds of line break next to each other, as in "\r\r\n", which is a lone CR
    // followed by one CR LF, and ends texts right after an opening "{", "(*", "'" or "//".
    const std::u16string texts[] = {
        u"unit U;\r\ninterface\r\n{ a\r\n b }\r\n(* c\n d *)\n// e\rf := 'g''h' + #13#$0A;\r\n'bad\r\n'bad2\n'bad3\r",
        u"{\r\r\n\n\r}(*\n\r\n*)'\r\n\r\n//\r\n\n",
        u"end.\r\n\r\n", u"\r", u"\n", u"{", u"(*", u"'", u"//", u"#$", u"\r\n\r\n"};
    for (const std::u16string &text : texts) {
        TzkPasParser parser;
        parser.SetOrigin(text);
        std::u16string joined;
        std::int32_t expected = 1;
        // A token takes at least one character, so a text of n characters needs at most n calls
        // plus one for tkNull. The bound turns a scan that sticks into a failure instead of a
        // hang.
        for (std::size_t n = 0; n <= text.size() + 1; ++n) {
            parser.NextToken();
            const TzkPasToken &t = parser.Token();
            // Compared before the test for tkNull, so the end token is also held to its place, one
            // past the last character.
            ASSERT_EQ(t.Position, expected);
            if (t.ID == tkNull)
                break;
            // A token of length 0 before the end would leave the position where it was and repeat
            // without end.
            ASSERT_GT(t.Length, 0);
            joined += t.DataView();
            expected = t.Position + t.Length;
        }
        // Tells a proper end from a loop that ran out of its bound.
        EXPECT_EQ(parser.Token().ID, tkNull);
        EXPECT_EQ(joined, text);
    }
}

// Random texts made of the characters that start or end tokens: every scan
// and walk ends, the tokens give the text back, and each token's line
// number and line start follow from the line breaks before it.
TEST(TokenizerPositions, RandomTextsEndAndKeepTheirLines)
{
    // Pieces can join into longer tokens across their seams: "\r" then "\n" becomes one CR LF, and
    // "(" then "*" opens a comment. The two surrogate halves are listed apart, so they also turn
    // up unpaired.
    const std::u16string pieces[] = {
        u"'", u"#", u"$", u"{", u"}", u"(", u"*", u")", u"/", u".", u":", u"=", u"<", u">",
        u"_", u"a", u"e", u"9", u"0", u" ", u"\t", u"\r", u"\n", u"\r\n", u"(*", u"*)", u"//",
        u"..", u"#$", u"begin", u"end", u"class", u"procedure", std::u16string(1, char16_t(0)),
        u"\u00E9", u"\xD83D", u"\xDE00"};
    // A fixed seed and plain remainders give the same texts on each run and with each standard
    // library, so a failing round can be repeated.
    std::mt19937 random(4101);
    for (int round = 0; round < 3000; ++round) {
        std::u16string text;
        // Draws the number of pieces once, from 0 to 29, and counts down; 0 leaves the text empty.
        for (int n = int(random() % 30); n > 0; --n)
            text += pieces[random() % std::size(pieces)];
        SCOPED_TRACE(testing::Message() << "round " << round);

        TzkPasParser parser;
        parser.SetOrigin(text);
        std::u16string joined;
        // The test's own count of where the next token must be. It is moved on from the text
        // alone, never from what the parser reports about lines.
        std::int32_t expected = 1, line = 0, linePos = 0;
        for (std::size_t n = 0;; ++n) {
            ASSERT_LE(n, text.size() + 1) << "the scan does not end";
            parser.NextToken();
            const TzkPasToken &t = parser.Token();
            ASSERT_EQ(t.Position, expected);
            if (t.ID == tkNull)
                break;
            // Line and line start are compared before the breaks of this token are counted,
            // because a token carries the line on which it begins.
            ASSERT_EQ(t.LineNumber, line);
            ASSERT_EQ(t.LinePos, linePos);
            ASSERT_GT(t.Length, 0);
            joined += t.DataView();
            expected = t.Position + t.Length;
            // The line breaks in the token: CR LF, a lone CR or a lone LF.
            for (std::int32_t i = t.Position; i < expected; ++i) {
                // Positions count from 1 and the string from 0, so the character at position i is
                // text[i - 1] and text[i] is the one after it.
                const char16_t c = text[std::size_t(i - 1)];
                // A CR followed by LF is passed over and the LF counts, so the pair makes one
                // line. In "a\r\nb" position 2 is skipped, position 3 raises the line to 1 and
                // sets the line start to 4, where b stands.
                if (c == u'\n' || (c == u'\r' && !(std::size_t(i) < text.size() && text[std::size_t(i)] == u'\n'))) {
                    ++line;
                    linePos = i + 1;
                }
            }
        }
        ASSERT_EQ(joined, text);

        // Each walk gets a parser of its own, since SetOrigin would not clear the token and
        // counters left by the one before. What matters for these texts is that the walks return;
        // the class and object results are not compared.
        TzkPasParser classes, objects, methods;
        classes.SetOrigin(text);
        classes.NextClassLine();
        objects.SetOrigin(text);
        objects.NextObjectLine();
        methods.SetOrigin(text);
        // The result is a line number from 0, or -1 when the method is not found, so nothing below
        // -1 may come back.
        EXPECT_GE(methods.GetMethodImpLine(u"a", u"e"), -1);
    }
}

} // namespace
