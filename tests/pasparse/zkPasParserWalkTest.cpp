// Counters, properties and walk routines of the Pascal tokenizer.
#include "PasTokenTestUtil.h"

#include <gtest/gtest.h>

namespace {

// Scans the whole text.
void ScanAll(TzkPasParser &parser, const std::u16string &text)
{
    // Rewinds the parser but keeps its counters, so scanning a second text with the same parser
    // goes on from the earlier counts. The loop scans before it tests, because the token left by
    // an earlier scan may still be tkNull.
    parser.SetOrigin(text);
    do
        parser.NextToken();
    while (parser.Token().ID != tkNull);
}

// class, record, begin, case and object each raise the count and end lowers it. The seven words
// give 1, 2, 1, 2, 3, 4, 3.
TEST(TokenizerCounters, EndCount)
{
    TzkPasParser parser;
    parser.SetOrigin(u"class record end begin case object end");
    const int expected[] = {1, 2, 1, 2, 3, 4, 3};
    for (int e : expected) {
        parser.NextNonJunk();
        EXPECT_EQ(parser.EndCount(), e) << TokenKindName(parser.Token().ID);
    }
    // The value is set before the new text and is still 7 after it, so the single end brings it to
    // 6.
    parser.SetEndCount(7);
    parser.SetOrigin(u"try end");
    parser.NextNonJunk();
    EXPECT_EQ(parser.EndCount(), 7); // try does not count
    parser.NextNonJunk();
    EXPECT_EQ(parser.EndCount(), 6);
}

TEST(TokenizerCounters, PositionsOfIdentifierImplementationSemicolonComment)
{
    TzkPasParser parser;
    EXPECT_EQ(parser.ImplementationsPos(), 0);
    EXPECT_EQ(parser.Visibility(), tkUnknown);
    EXPECT_EQ(parser.Comments(), csNo);
    // The text ends in private at 38, after x at 35. A directive counted as an identifier would
    // therefore show up as 38 in LastIdentPos, and the word leaves Visibility unchanged as well.
    ScanAll(parser, u"unit A; implementation read { c } x; private");
    EXPECT_EQ(parser.ImplementationsPos(), 9);
    EXPECT_EQ(parser.LastIdentPos(), 35);   // x; directives are not identifiers
    EXPECT_EQ(parser.LastSemiColon(), 36);
    EXPECT_EQ(parser.LastComment(), 29);
    EXPECT_EQ(parser.Visibility(), tkUnknown);
}

TEST(TokenizerCounters, RoundAndSquareCounts)
{
    TzkPasParser parser;
    // Two "(" stay open, and "[", "]", "[" leave one square bracket open.
    ScanAll(parser, u"((a[1] [ (. .)");
    EXPECT_EQ(parser.RoundCount(), 2);
    EXPECT_EQ(parser.SquareCount(), 1); // "(." and ".)" do not count
    // Goes on from 2 and 1: one ")" gives 1, and two "]" give -1. The counts are not held at zero.
    ScanAll(parser, u")]]");
    EXPECT_EQ(parser.RoundCount(), 1);
    EXPECT_EQ(parser.SquareCount(), -1);
}

TEST(TokenizerCounters, CommentStateStaysOpenAcrossTokens)
{
    TzkPasParser parser;
    // The comment comes out as "{a", a break and "b}". Between these calls the open state alone
    // tells the scanner that it is still inside, so it lasts until the closing brace.
    parser.SetOrigin(u"{a\r\nb} c");
    parser.NextToken();
    EXPECT_EQ(parser.Comments(), csBor);
    parser.NextToken();
    EXPECT_EQ(parser.Token().ID, tkCRLFCo);
    EXPECT_EQ(parser.Comments(), csBor);
    // The break inside a comment is junk too, so NextNonJunk passes over all three parts.
    EXPECT_TRUE(parser.IsJunk());
    parser.NextToken();
    EXPECT_EQ(parser.Comments(), csNo);
    EXPECT_EQ(parser.Token().Data(), u"b}");

    // Setting the state continues a comment the caller knows is open.
    parser.SetOrigin(u"x *) y");
    parser.SetComments(csAnsi);
    parser.NextToken();
    EXPECT_EQ(parser.Token().ID, tkAnsiComment);
    EXPECT_EQ(parser.Token().Data(), u"x *)");
}

TEST(TokenizerProperties, OriginResetsOnlyTheRunPosition)
{
    TzkPasParser parser;
    parser.SetOrigin(u"a\r\nb {");
    parser.NextNonJunk();
    parser.NextNonJunk();
    // Just the unclosed brace is left, so this call runs to the end and leaves the comment state
    // open for the checks below.
    parser.NextNonJunk();
    ASSERT_EQ(parser.Comments(), csBor);
    // A copy, because a reference would follow the parser's token and compare it with itself.
    const TzkPasToken before = parser.Token();
    parser.SetOrigin(u"zz");
    EXPECT_EQ(parser.RunPos(), 1);
    EXPECT_EQ(parser.Token().ID, before.ID);
    EXPECT_EQ(parser.Token().LineNumber, 1);
    EXPECT_EQ(parser.Comments(), csBor);
}

TEST(TokenizerProperties, RunPosScansFromThere)
{
    TzkPasParser parser;
    parser.SetOrigin(u"one two three");
    // Setting the position scans a token at once: "two" is current without a NextToken, and the
    // run position is already 5 + 3 = 8.
    parser.SetRunPos(5);
    EXPECT_EQ(parser.Token().Data(), u"two");
    EXPECT_EQ(parser.RunPos(), 8);
    parser.SetRunPos(0); // below the text: from its start
    EXPECT_EQ(parser.Token().Data(), u"one");
}

TEST(TokenizerWalks, SkipRoutines)
{
    TzkPasParser parser;
    parser.SetOrigin(u"  {c}\r\n x");
    parser.NextNonSpace();
    EXPECT_EQ(parser.Token().ID, tkBorComment);
    // Moves on from the comment and stops at the break, which is neither comment nor blank.
    // NextNonJunk then skips break and blank together.
    parser.NextNonComment();
    EXPECT_EQ(parser.Token().ID, tkCRLF);
    parser.NextNonJunk();
    EXPECT_EQ(parser.Token().Data(), u"x");

    // The break between the braces is a tkCRLFCo and is skipped as part of the comment. The walk
    // stops at the break behind the closing brace.
    parser.SetOrigin(u"{\r\n}\r\n y");
    parser.NextNonComment();
    EXPECT_EQ(parser.Token().ID, tkCRLF);

    parser.SetOrigin(u"a ; b ; c");
    parser.NextID(tkSemiColon);
    EXPECT_EQ(parser.Token().Position, 3);
    // Looking for a kind that does not occur uses up the rest of the text and ends at tkNull.
    parser.NextID(tkBegin);
    EXPECT_EQ(parser.Token().ID, tkNull);

    parser.SetOrigin(u"x := 1 + y;");
    // Stops at whichever member of the set comes first in the text, here the plus ahead of the
    // semicolon.
    parser.NextIDInSet({tkPlus, tkSemiColon});
    EXPECT_EQ(parser.Token().ID, tkPlus);
    parser.NextIDInSet({tkBegin});
    EXPECT_EQ(parser.Token().ID, tkNull);
}

TEST(TokenizerWalks, ToLineStart)
{
    TzkPasParser parser;
    parser.SetOrigin(u"first\r\n  second third");
    parser.NextID(tkIdentifier);
    parser.NextID(tkIdentifier);
    parser.NextID(tkIdentifier);
    ASSERT_EQ(parser.Token().Data(), u"third");
    // Scans again from the line start at 8, so the blanks before "second" become the current
    // token. The line number must stay 1, although the scan went back.
    parser.ToLineStart();
    EXPECT_EQ(parser.Token().ID, tkSpace);
    EXPECT_EQ(parser.Token().Position, 8);
    EXPECT_EQ(parser.Token().LineNumber, 1);

    // On the first line the line start is 0: the scan starts at the text's start.
    TzkPasParser first;
    first.SetOrigin(u"ab cd");
    first.NextID(tkIdentifier);
    first.NextID(tkIdentifier);
    first.ToLineStart();
    EXPECT_EQ(first.Token().Data(), u"ab");
}

TEST(TokenizerWalks, GetSubString)
{
    TzkPasParser parser;
    // The second argument is the position after the last character wanted, but a line feed
    // standing there is added. Positions 1 to 3 are abc, CR and LF are 4 and 5, def is 6 to 8, the
    // next LF is 9 and x is 10.
    parser.SetOrigin(u"abc\r\ndef\nx");
    EXPECT_EQ(parser.GetSubString(1, 4), u"abc");
    EXPECT_EQ(parser.GetSubString(1, 5), u"abc\r\n"); // the LF at EndPos comes along
    EXPECT_EQ(parser.GetSubString(5, 6), u"\n");
    EXPECT_EQ(parser.GetSubString(6, 9), u"def\n");
    // An end beyond the text is cut to it. The last call does the same for a start below 1, which
    // moves up while the end stays at 2, leaving "a".
    EXPECT_EQ(parser.GetSubString(10, 50), u"x");
    EXPECT_EQ(parser.GetSubString(4, 4), u"");
    EXPECT_EQ(parser.GetSubString(-3, 2), u"a");
}

TEST(TokenizerWalks, NextClassLine)
{
    TzkPasParser parser;
    // The record and the plain alias are passed over. The record's own end brings the count back
    // to 0, so class makes it 1, and 43 is where the name TForm1 starts.
    parser.SetOrigin(u"type\r\n  TRec = record end;\r\n  TA = TB;\r\n  TForm1 = class(TForm)\r\n");
    parser.NextClassLine();
    EXPECT_EQ(parser.Token().ID, tkClass);
    EXPECT_EQ(parser.Token().LineNumber, 3);
    EXPECT_EQ(parser.LastIdentPos(), 43);
    EXPECT_EQ(parser.EndCount(), 1);
    parser.NextClassLine();
    EXPECT_EQ(parser.Token().ID, tkNull);

    // The walk starts at the current token: at the end it stays there.
    parser.SetOrigin(u"TB = class");
    parser.NextClassLine();
    EXPECT_EQ(parser.Token().ID, tkNull);

    // A directive word can name the type, and a name right after another
    // one is still looked at.
    TzkPasParser directive;
    directive.SetOrigin(u"x read = class");
    directive.NextClassLine();
    EXPECT_EQ(directive.Token().ID, tkClass);
    EXPECT_EQ(directive.LastIdentPos(), 3);

    TzkPasParser other;
    other.SetOrigin(u"IFoo = interface");
    other.NextClassLine();
    EXPECT_EQ(other.Token().ID, tkNull);
}

TEST(TokenizerWalks, NextObjectLine)
{
    for (const char16_t *text : {u"IFoo = interface", u"IFoo = dispinterface", u"TFoo = class"}) {
        // A new parser for each text: one whose token is still tkNull would stay there and not
        // search.
        TzkPasParser parser;
        parser.SetOrigin(text);
        parser.NextObjectLine();
        EXPECT_NE(parser.Token().ID, tkNull);
        EXPECT_EQ(parser.Token().Position, 8);
    }
    TzkPasParser parser;
    parser.SetOrigin(u"TFoo = record end;");
    parser.NextObjectLine();
    EXPECT_EQ(parser.Token().ID, tkNull);
}

TEST(TokenizerWalks, GetMethodImpLine)
{
    const std::u16string text =
        u"implementation\r\n"
        u"{ procedure TForm1.Hidden; }\r\n"
        u"procedure TOther.Click;\r\n"
        u"procedure TForm1 . Click(Sender: TObject);\r\n"
        u"class procedure TForm1.Make;\r\n"
        u"constructor tform1.CREATE;\n"
        u"function TForm1.Size: Integer;\r\n";
    struct { const char16_t *cls, *method; int line; } cases[] = {
        {u"TForm1", u"Click", 3},
        {u"tFORM1", u"click", 3},
        {u"TForm1", u"Make", 4},
        {u"TForm1", u"Create", 5},
        {u"TForm1", u"Size", 6},
        {u"TForm1", u"Hidden", -1},
        {u"TForm2", u"Click", -1},
    };
    for (const auto &c : cases) {
        // SetOrigin keeps the old token and line number, so reusing one parser would disturb the
        // next search and its result.
        TzkPasParser parser;
        parser.SetOrigin(text);
        EXPECT_EQ(parser.GetMethodImpLine(c.cls, c.method), c.line)
            << std::string(c.method, c.method + std::char_traits<char16_t>::length(c.method));
    }
}

} // namespace
