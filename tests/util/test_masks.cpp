#include "util/Masks.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase
{
    const char16_t *name;
    const char16_t *mask;
    bool expected;
};

TEST(MatchesMask, Table)
{
    const MaskCase cases[] = {
        {u"Form1.Button1", u"Form1.*", true},
        {u"form1.button1", u"FORM1.*", true},          // case ignored
        {u"Form1.Button1", u"Form2.*", false},
        {u"abc", u"a?c", true},
        {u"ac", u"a?c", false},
        {u"abc", u"*", true},
        {u"", u"*", true},
        {u"", u"", true},
        {u"a", u"", false},
        {u"abc", u"ab", false},                         // the whole name must match
        {u"abc", u"*c", true},
        {u"abcbc", u"*bc", true},
        {u"abcbd", u"*bc", false},
        {u"a.b.c", u"*.*.*", true},
        {u"aXb", u"a[x-z]b", true},
        {u"aab", u"a[x-z]b", false},
        {u"aab", u"a[!x-z]b", true},
        {u"ayb", u"a[!x-z]b", false},
        {u"a-b", u"a[+-]b", true},                      // a hyphen before "]" is itself
        {u"a1b", u"a[0-9xy]b", true},
        {u"ayb", u"a[0-9xy]b", true},
        {u"a[b", u"a[b", false},                        // unclosed set: no match
        {u"ab", u"a[]b", false},
        {u"Gr\u00F6\u00DFe", u"GR\u00D6?E", true},      // one character for the sharp s
        {u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaab", u"*a*a*a*a*a*a*a*a*c", false},
        // The one comparison of names: characters folded one at a time.
        {u"Stra\u00DFe", u"STRASSE", false},            // no "SS" for a sharp s
        {u"\u0131d", u"ID", false},                     // dotless i is not I
        {u"\u03A3igma", u"\u03C3IGMA", true},           // Greek capital and small sigma
        {u"a\U0001F600b", u"a?b", true},                // "?" takes a whole character
        {u"aBb", u"a[A-_]b", true},                     // a range as written
    };
    for (const MaskCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " ~ " + QString::fromUtf16(c.mask).toStdString());
        EXPECT_EQ(MatchesMask(QString::fromUtf16(c.name), QString::fromUtf16(c.mask)), c.expected);
    }
}

struct MasksCase
{
    const char16_t *name;
    const char16_t *masks;
    char16_t delimiter;
    bool expected;
};

TEST(MatchesMasks, Table)
{
    const MasksCase cases[] = {
        {u"Form1.Button1", u"Form2.*,Form1.*", u',', true},
        {u"Form1.Button1", u",Form2.*,Form1.*", u',', true},   // leading delimiter ignored
        {u"Form1.Button1", u"Form2.*,Form3.*", u',', false},
        {u"Form1.Button1", u"Form2.* Form1.*,x", u',', true},  // a blank splits too
        {u"Form1.Button1", u"Form2.* Form1.*", u',', false},   // no delimiter: one mask
        {u"Form1.Button1", u"Form1.*", u',', true},
        {u"My Form.Label", u"x,\"My Form.*\"", u',', true},    // quotes group blanks
        {u"a,b", u"x,\"a,b\"", u',', true},                    // and delimiters
        {u"abc", u"x;a*", u';', true},
        {u"abc", u"x,a*", u';', false},                        // the comma is no delimiter here
        {u"abc", u",", u',', false},                           // no mask at all
        {u"", u",,", u',', true},                              // an empty mask matches an empty name
    };
    for (const MasksCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.name).toStdString() + " ~ " + QString::fromUtf16(c.masks).toStdString());
        EXPECT_EQ(MatchesMasks(QString::fromUtf16(c.name), QString::fromUtf16(c.masks), QChar(c.delimiter)),
                  c.expected);
    }
}

TEST(MatchesMasks, DefaultDelimiterIsSemicolon)
{
    EXPECT_TRUE(MatchesMasks(QStringLiteral("unit.pas"), QStringLiteral("*.dfm;*.pas")));
    EXPECT_FALSE(MatchesMasks(QStringLiteral("unit.txt"), QStringLiteral("*.dfm;*.pas")));
}

} // namespace

namespace {

TEST(TFoldedText, FoundIn)
{
    const struct
    {
        const char16_t *needle, *text;
        bool found;
    } cases[] = {
        {u"ok", u"Button OK", true},
        {u"OK", u"bo k", false},
        {u"k", u"\u212A", true},           // the Kelvin sign folds to k
        {u"stra", u"STRASSE", true},
        {u"\u00E9t\u00E9", u"L'\u00C9T\u00C9", true},
        {u"\U0001D400", u"x\U0001D400y", true}, // a surrogate pair
        {u"a", u"\U0001D400", false},
        {u"abc", u"ab", false},
        {u"", u"anything", true},
        {u"x", u"", false},
    };
    for (const auto &c : cases) {
        const QString needle = QString::fromUtf16(c.needle), text = QString::fromUtf16(c.text);
        EXPECT_EQ(TFoldedText(needle).FoundIn(text), c.found) << needle.toStdString() << " in " << text.toStdString();
        // The mask of a plain text agrees.
        if (!needle.isEmpty())
            EXPECT_EQ(TMaskMatcher(u'*' + needle + u'*').Matches(text), c.found) << needle.toStdString();
    }
}

TEST(TMaskMatcher, ParsedOnceMatchesLikeMatchesMask)
{
    const TMaskMatcher invalid(u"a[b");
    EXPECT_FALSE(invalid.IsValid());
    EXPECT_FALSE(invalid.Matches(u"ab"));
    const TMaskMatcher m(u"*99 in 2?");
    EXPECT_TRUE(m.Matches(u"Text 199 IN 23"));
    EXPECT_FALSE(m.Matches(u"Text 199 in 2"));
    EXPECT_FALSE(m.Matches(u"Text 19 in 23"));
    const TMasksMatcher list(QStringLiteral("*.button*,*.label*"), u',');
    EXPECT_TRUE(list.Matches(u"TForm1.Label1.Caption"));
    EXPECT_FALSE(list.Matches(u"TForm1.Edit1.Text"));
}

} // namespace
