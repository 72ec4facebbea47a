/*
 * Covers the free text helpers: replacing, escaping, identifiers, quoting, searching, file dialog
 * filters and code page conversion. Most tests run a table of inputs and expected outputs and
 * trace the input, so a failure names its row. Functions that change their argument in place get a
 * fresh copy for each call. The conversion test has to set both code pages first, since the
 * conversions themselves take no page as argument.
 */
#include "util/CodePageUtils.h"
#include "util/StrUtilsEx.h"
#include "util/StringList.h"

#include <gtest/gtest.h>

namespace {

// One replacement; all set to false changes the first occurrence only.
struct ReplaceCase
{
    const char16_t *s;
    const char16_t *find;
    const char16_t *replace;
    bool all;
    const char16_t *expected;
};

TEST(StrReplace, Table)
{
    // Matches are taken from left to right without overlap: in "xaaay" the first two a's become
    // "-" and the third stays, giving "x-ay".
    const ReplaceCase cases[] = {
        {u"aaaa", u"aa", u"b", true, u"bb"},
        {u"abc", u"b", u"bb", true, u"abbc"},
        {u"abab", u"b", u"bb", true, u"abbabb"},
        {u"abab", u"ab", u"abab", true, u"abababab"},   // inserted text is not searched again
        {u"abab", u"ab", u"x", false, u"xab"},
        {u"abab", u"b", u"c", false, u"acab"},          // one character, first only
        {u"abab", u"b", u"c", true, u"acac"},           // one character, every one
        {u"abab", u"b", u"b", true, u"abab"},
        {u"abc", u"", u"x", true, u"abc"},              // an empty find never occurs
        {u"abc", u"d", u"x", true, u"abc"},
        {u"aBc", u"b", u"x", true, u"aBc"},             // case-sensitive
        {u"abc", u"abc", u"", true, u""},
        {u"xaaay", u"aa", u"-", true, u"x-ay"},
        {u"", u"a", u"b", true, u""},
    };
    for (const ReplaceCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.s).toStdString() + " / " + QString::fromUtf16(c.find).toStdString());
        // Two functions do the same job and must agree on each row; each works on its own copy
        // because both change the text in place.
        QString s = QString::fromUtf16(c.s);
        StrReplaceInPlace(s, QString::fromUtf16(c.find), QString::fromUtf16(c.replace), c.all);
        EXPECT_EQ(s, QString::fromUtf16(c.expected));
        QString t = QString::fromUtf16(c.s);
        ReplaceSubText(t, QString::fromUtf16(c.find), QString::fromUtf16(c.replace), c.all);
        EXPECT_EQ(t, QString::fromUtf16(c.expected));
    }
}

TEST(LangTextEscaping, EscapeAndBack)
{
    const QString text = QStringLiteral("a\r\nb\tc");
    const QString escaped = EscapeLangText(text);
    // The CR LF pair becomes one escape, a backslash and an n, not one escape for each character.
    EXPECT_EQ(escaped, QStringLiteral("a\\nb\\tc"));
    QString back = escaped;
    UnescapeLangText(back);
    EXPECT_EQ(back, text);
}

TEST(LangTextEscaping, Table)
{
    struct Case { const char16_t *text; const char16_t *escaped; };
    // Escaping touches only the CR LF pair and the tab. In "a\n\r\nb" the first LF stands alone
    // and stays, while the pair after it becomes an escape.
    const Case cases[] = {
        {u"a\nb", u"a\nb"},                 // lone LF stays
        {u"a\rb", u"a\rb"},                 // lone CR stays
        {u"a\n\r\nb", u"a\n\\nb"},
        {u"back\\slash", u"back\\slash"},   // a backslash is never escaped
        {u"\t\t", u"\\t\\t"},
        {u"", u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(EscapeLangText(QString::fromUtf16(c.text)), QString::fromUtf16(c.escaped));
    }
}

TEST(LangTextEscaping, BackslashNInTextBecomesLineBreak)
{
    // Escaping leaves backslashes alone, so reading back cannot tell a path from an escape: the n
    // of "new" and the t of "table" are consumed. Text that holds such sequences as plain
    // characters does not survive the round trip.
    QString path = QStringLiteral("C:\\new\\table");
    UnescapeLangText(path);
    EXPECT_EQ(path, QStringLiteral("C:\r\new\table"));
    EXPECT_EQ(path, QString::fromUtf16(u"C:" u"\r\n" u"ew" u"\t" u"able"));
}

TEST(StrUtils, CharCount)
{
    EXPECT_EQ(CharCount(QStringLiteral("a.b.c"), u'.'), 2);
    EXPECT_EQ(CharCount(QStringLiteral("abc"), u'.'), 0);
    EXPECT_EQ(CharCount(QString(), u'.'), 0);
    // Case counts: the capital A is not included.
    EXPECT_EQ(CharCount(QStringLiteral("aA"), u'a'), 1);
}

TEST(StrUtils, MakeIdentifier)
{
    struct Case { const char16_t *text; const char16_t *expected; };
    // Each character other than an ASCII letter, a digit or an underscore turns into one
    // underscore, so the two special letters of the second row give two. A digit in front gets an
    // underscore before it, and empty text stays empty.
    const Case cases[] = {
        {u"1st value", u"_1st_value"},
        {u"Gr\u00F6\u00DFe", u"Gr__e"},
        {u"", u""},
        {u"_ok_9", u"_ok_9"},
        {u"a-b.c", u"a_b_c"},
        {u"\u0416x", u"_x"},
        {u"9", u"_9"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString());
        EXPECT_EQ(MakeIdentifier(QString::fromUtf16(c.text)), QString::fromUtf16(c.expected));
    }
}

TEST(StrUtils, CharacterRemovalAndSlashes)
{
    EXPECT_EQ(SlashToBackslash(QStringLiteral("a/b//c")), QStringLiteral("a\\b\\\\c"));
    // The semicolon and the comma are removed along with the characters Windows forbids in file
    // names; the blank and the dot stay.
    EXPECT_EQ(StripInvalidFileNameChars(QStringLiteral("a\\b/c:d*e?f\"g<h>i|j;k,l m.txt")),
              QStringLiteral("abcdefghijkl m.txt"));
    // The second argument is a set of characters, not a word: each l and each o goes, wherever it
    // stands.
    EXPECT_EQ(StripChars(QStringLiteral("hello world"), QStringLiteral("lo")), QStringLiteral("he wrd"));
    EXPECT_EQ(StripChars(QStringLiteral("abc"), QString()), QStringLiteral("abc"));
}

TEST(StrUtils, AnsiQuotedStrCheck)
{
    struct Case { const char16_t *s; char16_t quote; const char16_t *expected; };
    // Text that already begins and ends with the quote is left as it is; a lone quote counts as
    // both ends, and empty text stays empty. Otherwise inner quotes are doubled and the whole is
    // enclosed: 'abc has a quote in front only, so it gets one for doubling and one for enclosing,
    // three in all.
    const Case cases[] = {
        {u"'abc'", u'\'', u"'abc'"},
        {u"it's", u'\'', u"'it''s'"},
        {u"", u'\'', u""},
        {u"'", u'\'', u"'"},
        {u"'abc", u'\'', u"'''abc'"},
        {u"a b", u'"', u"\"a b\""},
        {u"\"x\"", u'"', u"\"x\""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.s).toStdString());
        EXPECT_EQ(AnsiQuotedStrCheck(QString::fromUtf16(c.s), QChar(c.quote)), QString::fromUtf16(c.expected));
    }
}

TEST(StrUtils, LastPos)
{
    // The text sought comes first. Positions count from 1, with 0 for not found, and matches may
    // overlap: the last "aa" in "aaa" begins at 2.
    EXPECT_EQ(LastPos(QStringLiteral("aa"), QStringLiteral("aaa")), 2);
    EXPECT_EQ(LastPos(QStringLiteral("b"), QStringLiteral("abcb")), 4);
    EXPECT_EQ(LastPos(QStringLiteral("x"), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QString(), QStringLiteral("abc")), 0);
    EXPECT_EQ(LastPos(QStringLiteral("B"), QStringLiteral("abc")), 0);
    // The search ends at the first NUL.
    const QString withNul = QStringLiteral("ab") + QChar(u'\0') + QStringLiteral("ab");
    // The second "ab" begins at position 4, behind the NUL at 3, so the first one is the answer.
    EXPECT_EQ(LastPos(QStringLiteral("ab"), withNul), 1);
}

TEST(DialogFilter, Pieces)
{
    // Bars divide the filter into pairs of description and mask, and pairs count from 1. A number
    // outside the range gives empty text.
    const QString filter = QStringLiteral("Text files (*.txt)|*.txt|All files (*.*)|*.*");
    EXPECT_EQ(GetFilterMask(filter, 2), QStringLiteral("*.*"));
    EXPECT_EQ(GetFilterMask(filter, 1), QStringLiteral("*.txt"));
    EXPECT_EQ(GetFilterMask(filter, 3), QString());
    EXPECT_EQ(GetFilterPair(filter, 1), QStringLiteral("Text files (*.txt)|*.txt"));
    EXPECT_EQ(GetFilterPair(filter, 0), QString());
    EXPECT_EQ(GetFilterPair(filter, -1), QString());
    // Without a bar there is no pair to return.
    EXPECT_EQ(GetFilterPair(QStringLiteral("Only a description"), 1), QString());
    EXPECT_EQ(GetFilterPair(QString(), 1), QString());
    // A pair with an empty mask still has its bar.
    EXPECT_EQ(GetFilterPair(QStringLiteral("Nothing|"), 1), QStringLiteral("Nothing|"));
    EXPECT_EQ(GetFilterMask(QStringLiteral("Nothing|"), 1), QString());
}

TEST(DialogFilter, Descriptions)
{
    // A null list is refused with false.
    EXPECT_FALSE(GetFilterDescriptions(QStringLiteral("a|*.a"), nullptr));

    TStringList list;
    list.Add(QStringLiteral("old"));
    // The call fails on an empty filter but still empties the list, so the old line is gone.
    EXPECT_FALSE(GetFilterDescriptions(QString(), &list));
    EXPECT_EQ(list.Count(), 0);

    // Blanks do not split and quotes are plain text.
    ASSERT_TRUE(GetFilterDescriptions(
        QStringLiteral("Text files (*.txt)|*.txt|\"Quoted\" all|*.*|Odd"), &list));
    // The pieces at even places, counted from 0, are descriptions; the last one is listed although
    // no mask follows it.
    EXPECT_EQ(list.List(), QStringList({QStringLiteral("Text files (*.txt)"),
                                        QStringLiteral("\"Quoted\" all"), QStringLiteral("Odd")}));
}

TEST(OemConversion, BytesBetweenCodePages)
{
    // Both pages are fixed here so that the expected bytes do not depend on the machine's
    // settings.
    ASSERT_TRUE(SetOemCodePage("CP850"));
    ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1252"));
    // u with diaeresis: 0x81 in the OEM page, 0xFC in the ANSI one.
    const QByteArray oem("A\x81z", 3);
    const QByteArray ansi("A\xFCz", 3);
    EXPECT_EQ(OemToAnsi(oem), ansi);
    EXPECT_EQ(AnsiToOem(ansi), oem);
    EXPECT_EQ(OemToAnsi(QByteArray()), QByteArray());
    // A character the target page lacks keeps its place.
    const QByteArray box("\xC9", 1); // box drawing corner in the OEM page
    // Only the length is checked, because the substitute character is left open.
    EXPECT_EQ(OemToAnsi(box).size(), 1);
}

} // namespace
