/*
 * Exercises the string list from four sides: delimited text, line-broken text, sorted order with
 * its duplicate rules, and name=value lines. Modes such as the delimiter, strictness and sorting
 * belong to each list object, and they are set before the text is given because they decide how it
 * is split and placed. Several tests compare two routes to the same content, for example writing
 * and reading back, or adding in bulk and line by line. Others change one list in steps, so their
 * expectations follow the order of the calls.
 */
#include "util/StringList.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Turns UTF-16 literals into the lists to compare with. Each item is read up to its terminating
// NUL.
QStringList L(std::initializer_list<const char16_t *> items)
{
    QStringList result;
    for (const char16_t *s : items)
        result.append(QString::fromUtf16(s));
    return result;
}

// One reading case. With strict set, the delimiter alone splits; without it, blanks and control
// characters do so as well. An empty expected list means no lines at all, which differs from a
// list with one empty line.
struct DelimitedCase
{
    const char16_t *text;
    bool strict;
    QStringList expected;
};

TEST(StringListDelimited, Reading)
{
    const DelimitedCase cases[] = {
        {u"a,b,c", false, L({u"a", u"b", u"c"})},
        {u"a b,c", false, L({u"a", u"b", u"c"})},             // blanks split too
        {u"a b,c", true, L({u"a b", u"c"})},
        {u"  a ,  b  ", false, L({u"a", u"b"})},
        {u"  a ,  b  ", true, L({u"  a ", u"  b  "})},
        {u"\"a b\",c", false, L({u"a b", u"c"})},
        {u"\"a,b\",c", true, L({u"a,b", u"c"})},
        {u"\"say \"\"hi\"\"\",x", false, L({u"say \"hi\"", u"x"})},
        {u"\"ab\"cd", false, L({u"ab", u"cd"})},               // text after the closing quote is a field
        {u"\"open", false, L({u"open"})},                      // unclosed quote takes the rest
        {u"a,,b", false, L({u"a", u"", u"b"})},
        {u"a,", false, L({u"a", u""})},
        {u",a", false, L({u"", u"a"})},
        {u"a, ", false, L({u"a"})},                            // blanks after the last comma are skipped
        {u"a, ", true, L({u"a", u" "})},
        {u"", false, {}},
        {u"   ", false, {}},
        {u"\"\"", false, L({u""})},
        {u"a\tb\nc", false, L({u"a", u"b", u"c"})},           // control characters split
        // A quote inside an unquoted field is plain text; the blank still splits.
        {u"x=1,y=\"two words\"", false, L({u"x=1", u"y=\"two", u"words\""})},
    };
    for (const DelimitedCase &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.text).toStdString() + (c.strict ? " strict" : ""));
        TStringList list;
        list.StrictDelimiter = c.strict;
        list.SetDelimitedText(QString::fromUtf16(c.text));
        EXPECT_EQ(list.List(), c.expected);
    }
}

TEST(StringListDelimited, OtherDelimiterAndQuote)
{
    TStringList list;
    list.Delimiter = u';';
    list.QuoteChar = u'\'';
    // The list is not strict, so the blank splits as well as the semicolon: the fields are a;b,
    // then c, then it's with its doubled quote read as one.
    list.SetDelimitedText(QStringLiteral("'a;b' c;'it''s'"));
    EXPECT_EQ(list.List(), L({u"a;b", u"c", u"it's"}));
    // Writing puts quotes only where they are needed: the first field holds the delimiter and the
    // last one the quote, while c stays bare. The blank that split on reading comes back as a
    // semicolon.
    EXPECT_EQ(list.DelimitedText(), QStringLiteral("'a;b';c;'it''s'"));
    // Comma text ignores the list's own delimiter and quote.
    EXPECT_EQ(list.CommaText(), QStringLiteral("a;b,c,it's"));
    // Read with comma and double quote although Delimiter is still a semicolon. The text right
    // after the closing quote starts a field of its own, hence ";z".
    list.SetCommaText(QStringLiteral("\"x,y\";z,w"));
    EXPECT_EQ(list.List(), L({u"x,y", u";z", u"w"}));
}

TEST(StringListDelimited, Writing)
{
    struct Case { QStringList items; bool strict; const char16_t *expected; };
    // A field gets quotes when reading it back would otherwise change it, so a blank needs them in
    // non-strict mode only. A single empty line is written as a pair of quotes, because empty text
    // reads back as no lines; beside another field the comma is enough, as in "a,".
    const Case cases[] = {
        {L({u"a", u"b"}), false, u"a,b"},
        {L({u"a b", u"c"}), false, u"\"a b\",c"},
        {L({u"a b", u"c"}), true, u"a b,c"},
        {L({u"a,b"}), true, u"\"a,b\""},
        {L({u"say \"hi\""}), false, u"\"say \"\"hi\"\"\""},
        {L({u"tab\there"}), false, u"\"tab\there\""},
        {L({u""}), false, u"\"\""},
        {L({u"a", u""}), false, u"a,"},
        {{}, false, u""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.items.join(u'|').toStdString());
        TStringList list;
        list.StrictDelimiter = c.strict;
        list.AddStrings(c.items);
        EXPECT_EQ(list.DelimitedText(), QString::fromUtf16(c.expected));
    }
}

TEST(StringListDelimited, RoundTrip)
{
    // Each item strains a different rule: blanks inside and at either end, an empty line, the
    // delimiter, quotes at the start and in the middle, and a control character.
    const QStringList items = L({u"plain", u"with blank", u"", u"comma,inside", u"\"quoted\"",
                                 u" lead", u"trail ", u"a\"b", u"x\ty", u"=", u"last"});
    for (const bool strict : {false, true}) {
        SCOPED_TRACE(strict ? "strict" : "non-strict");
        TStringList list;
        list.StrictDelimiter = strict;
        list.AddStrings(items);
        TStringList back;
        back.StrictDelimiter = strict;
        back.SetDelimitedText(list.DelimitedText());
        EXPECT_EQ(back.List(), items);
    }
    TStringList list;
    list.AddStrings(items);
    TStringList back;
    back.SetCommaText(list.CommaText());
    EXPECT_EQ(back.List(), items);
}

TEST(StringListText, SplitAndJoin)
{
    TStringList list;
    // CR LF, a lone LF and a lone CR each end one line, and the break at the end adds no empty
    // line. Writing uses CR LF throughout and also puts it after the last line.
    list.SetText(QStringLiteral("a\r\nb\nc\rd\r\n"));
    EXPECT_EQ(list.List(), L({u"a", u"b", u"c", u"d"}));
    EXPECT_EQ(list.Text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n"));

    list.SetText(QStringLiteral("a\r\n\r\nb"));
    EXPECT_EQ(list.List(), L({u"a", u"", u"b"}));
    // LF followed by CR is not a pair but two breaks, so two empty lines result.
    list.SetText(QStringLiteral("\n\r"));
    EXPECT_EQ(list.List(), L({u"", u""}));
    list.SetText(QString());
    EXPECT_TRUE(list.IsEmpty());
    EXPECT_EQ(list.Text(), QString());
}

TEST(StringListSorted, CaseInsensitiveIgnoresDuplicates)
{
    // The arguments are sorted, case-sensitive and the handling of duplicates. Add returns the
    // place where the line lands, so Apple also gets 0 and pushes banana to 1.
    TStringList list(true, false, TDuplicates::dupIgnore);
    EXPECT_EQ(list.Add(QStringLiteral("banana")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("Apple")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("cherry")), 2);
    EXPECT_EQ(list.Add(QStringLiteral("APPLE")), 0); // equal line found, not added
    EXPECT_EQ(list.List(), L({u"Apple", u"banana", u"cherry"}));
    EXPECT_EQ(list.IndexOf(QStringLiteral("BANANA")), 1);
    EXPECT_EQ(list.IndexOf(QStringLiteral("date")), -1);

    // Find sets the index even when it fails, to the place where the line would go: blueberry
    // belongs between banana at 1 and cherry at 2, so 2; zz belongs at the end, so 3.
    int index = -1;
    EXPECT_FALSE(list.Find(QStringLiteral("blueberry"), index));
    EXPECT_EQ(index, 2);
    EXPECT_TRUE(list.Find(QStringLiteral("CHERRY"), index));
    EXPECT_EQ(index, 2);
    EXPECT_FALSE(list.Find(QStringLiteral("zz"), index));
    EXPECT_EQ(index, 3);
}

TEST(StringListSorted, OrdinalOnFoldedCase)
{
    // Ordinal comparison of the case-folded (lower-case) texts: "_" (0x5F)
    // sorts before every letter.
    TStringList list(true, false, TDuplicates::dupAccept);
    list.AddStrings(L({u"b", u"_", u"A", u"a"}));
    EXPECT_EQ(list.Compare(QStringLiteral("a"), QStringLiteral("A")), 0);
    EXPECT_LT(list.Compare(QStringLiteral("_"), QStringLiteral("a")), 0);
    // All four lines are kept. "A" and "a" compare equal and fill places 1 and 2 in an order that
    // is not checked; only the two ends are fixed.
    EXPECT_EQ(list.Count(), 4);
    EXPECT_EQ(list[0], QStringLiteral("_"));
    EXPECT_EQ(list[3], QStringLiteral("b"));
}

TEST(StringListSorted, CaseSensitiveAndDuplicateModes)
{
    TStringList sensitive(true, true, TDuplicates::dupIgnore);
    sensitive.Add(QStringLiteral("a"));
    sensitive.Add(QStringLiteral("A"));
    sensitive.Add(QStringLiteral("a"));
    // By code value "A" (0x41) comes before "a" (0x61). The second "a" is the only duplicate when
    // case counts.
    EXPECT_EQ(sensitive.List(), L({u"A", u"a"}));
    EXPECT_EQ(sensitive.IndexOf(QStringLiteral("a")), 1);

    TStringList accept(true, false, TDuplicates::dupAccept);
    accept.Add(QStringLiteral("x"));
    accept.Add(QStringLiteral("X"));
    EXPECT_EQ(accept.Count(), 2);

    TStringList error(true, false, TDuplicates::dupError);
    error.Add(QStringLiteral("x"));
    EXPECT_THROW(error.Add(QStringLiteral("X")), std::runtime_error);
    // The refused line must leave no trace in the list.
    EXPECT_EQ(error.Count(), 1);

    // Duplicates apply to sorted lists only.
    TStringList unsorted(false, false, TDuplicates::dupError);
    unsorted.Add(QStringLiteral("x"));
    // The equal line is simply appended, and 1 is its index.
    EXPECT_EQ(unsorted.Add(QStringLiteral("x")), 1);
}

TEST(StringListSorted, BulkAddBehavesAsLineByLine)
{
    // More lines than the merge threshold, with equal lines in the batch
    // and in the list already.
    QStringList batch;
    // The 40 lines use only 13 numbers, and the letter follows the parity of i, so each number
    // returns in both cases: i = 0 gives k0a, i = 13 gives k0A and i = 26 gives k0a again.
    for (int i = 0; i < 40; ++i)
        batch.append(QStringLiteral("k%1").arg(i % 13) + (i % 2 ? QStringLiteral("A") : QStringLiteral("a")));
    for (const TDuplicates dup : {TDuplicates::dupIgnore, TDuplicates::dupAccept}) {
        SCOPED_TRACE(int(dup));
        TStringList oneByOne(true, false, dup);
        TStringList bulk(true, false, dup);
        // k3a and k7A meet equal lines in the batch, while m meets none. With dupIgnore the
        // spelling that is in the list first has to stay.
        for (const QString &pre : L({u"k3a", u"k7A", u"m"})) {
            oneByOne.Add(pre);
            bulk.Add(pre);
        }
        for (const QString &s : batch)
            oneByOne.Add(s);
        bulk.AddStrings(batch);
        // The lists are compared exactly, so the bulk route must also keep the same spelling and
        // the same order among lines that compare equal.
        EXPECT_EQ(bulk.List(), oneByOne.List());

        // SetText on an empty list is another way to fill it in bulk, held to the same result.
        TStringList fromText(true, false, dup);
        fromText.SetText(batch.join(u'\n'));
        TStringList fresh(true, false, dup);
        for (const QString &s : batch)
            fresh.Add(s);
        EXPECT_EQ(fromText.List(), fresh.List());
    }
}

TEST(StringListSorted, ModesChangeOrder)
{
    TStringList list;
    list.AddStrings(L({u"c", u"B", u"a"}));
    // Switching sorting on orders the lines that are already there.
    list.SetSorted(true);
    EXPECT_EQ(list.List(), L({u"a", u"B", u"c"}));
    // A new comparison rule reorders at once, otherwise later searches would run on a list in the
    // wrong order: "B" (0x42) now goes before "a" (0x61).
    list.SetCaseSensitive(true);
    EXPECT_EQ(list.List(), L({u"B", u"a", u"c"}));
    // A place chosen by the caller could break the order, so a sorted list refuses Insert.
    EXPECT_THROW(list.Insert(0, QStringLiteral("z")), std::runtime_error);

    // Put on a sorted list moves the line to its place.
    list.Put(0, QStringLiteral("d"));
    // "B" at index 0 was replaced, but "d" belongs behind "c", so index 0 now holds "a".
    EXPECT_EQ(list.List(), L({u"a", u"c", u"d"}));

    TStringList copy;
    // Assign takes over the modes along with the lines.
    copy.Assign(list);
    EXPECT_TRUE(copy.Sorted());
    EXPECT_TRUE(copy.CaseSensitive());
    EXPECT_EQ(copy.List(), list.List());
}

TEST(StringListSorted, FailedPutKeepsTheLine)
{
    TStringList list(true, false, TDuplicates::dupError);
    list.AddStrings(L({u"a", u"b"}));
    // The new text equals the "b" at index 1. The "a" it was to replace must survive the
    // exception, so it may not be lost when the duplicate is found.
    EXPECT_THROW(list.Put(0, QStringLiteral("B")), std::runtime_error);
    EXPECT_EQ(list.List(), L({u"a", u"b"}));
}

TEST(StringListNames, NameValueAccess)
{
    // Lookup by name must answer alike whether or not the list is sorted.
    for (const bool sorted : {false, true}) {
        SCOPED_TRACE(sorted ? "sorted" : "unsorted");
        TStringList list(sorted, false, TDuplicates::dupIgnore);
        // A name ends at the first separator, so the value of alpha is "first=x", and "=empty" has
        // an empty name. In the sorted list "alpha!=3" stands before "alpha=first=x", because "!"
        // (0x21) is below "=" (0x3D), although alpha is the shorter name. A search therefore
        // cannot assume that the bare names are in order.
        list.AddStrings(L({u"Zeta=1", u"alpha=first=x", u"noseparator", u"alphabet=2", u"alpha!=3", u"=empty"}));
        const int i = list.IndexOfName(QStringLiteral("ALPHA"));
        ASSERT_GE(i, 0);
        EXPECT_EQ(list.Names(i), QStringLiteral("alpha"));
        EXPECT_EQ(list.ValueFromIndex(i), QStringLiteral("first=x"));
        EXPECT_EQ(list.Values(QStringLiteral("zeta")), QStringLiteral("1"));
        EXPECT_EQ(list.Values(QStringLiteral("alpha!")), QStringLiteral("3"));
        EXPECT_EQ(list.Values(QStringLiteral("")), QStringLiteral("empty"));
        // A line without a separator has no name, so it is not found by its text, and a mere
        // prefix of a name is no match either.
        EXPECT_EQ(list.IndexOfName(QStringLiteral("noseparator")), -1);
        EXPECT_EQ(list.IndexOfName(QStringLiteral("alph")), -1);
        const int ns = list.IndexOf(QStringLiteral("noseparator"));
        EXPECT_EQ(list.Names(ns), QString());
        EXPECT_EQ(list.ValueFromIndex(ns), QString());
        // An index before the first or past the last line gives empty text instead of failing.
        EXPECT_EQ(list.ValueFromIndex(-1), QString());
        EXPECT_EQ(list.Names(list.Count()), QString());

        list.SetValue(QStringLiteral("alpha"), QStringLiteral("changed"));
        EXPECT_EQ(list.Values(QStringLiteral("alpha")), QStringLiteral("changed"));
        // A name that is not there yet is added as a new line, which the next lookup finds without
        // regard to case.
        list.SetValue(QStringLiteral("new"), QStringLiteral("v"));
        EXPECT_EQ(list.Values(QStringLiteral("NEW")), QStringLiteral("v"));
        const int before = list.Count();
        list.SetValue(QStringLiteral("zeta"), QString()); // empty value removes the line
        EXPECT_EQ(list.Count(), before - 1);
        EXPECT_EQ(list.IndexOfName(QStringLiteral("zeta")), -1);
        // Removing a name that is not there changes nothing and adds no line.
        list.SetValue(QStringLiteral("missing"), QString());
        EXPECT_EQ(list.Count(), before - 1);
    }
}

TEST(StringListNames, OtherSeparator)
{
    TStringList list;
    // With another separator "=" is plain text, so it stays in the value.
    list.NameValueSeparator = u':';
    list.Add(QStringLiteral("key:value=x"));
    EXPECT_EQ(list.Values(QStringLiteral("key")), QStringLiteral("value=x"));
    EXPECT_EQ(list.IndexOfName(QStringLiteral("key:value")), -1);
}

TEST(StringListSorted, LargeListStaysSorted)
{
    // 100,000 distinct names in scrambled order, read as one text.
    constexpr int count = 100000;
    QStringList lines;
    lines.reserve(count);
    int valueOf42 = -1;
    for (int i = 0; i < count; ++i) {
        // 7919 shares no factor with 100,000, so each key from 0 to 99,999 comes up exactly once:
        // i = 1 gives 7919, i = 13 gives 102947 and thus 2947.
        const int key = int((qint64(i) * 7919) % count);
        // Remembers the value paired with key 42, to be looked up by name later.
        if (key == 42)
            valueOf42 = i;
        lines.append(QStringLiteral("Item%1=%2").arg(key).arg(i));
    }
    TStringList list(true, false, TDuplicates::dupIgnore);
    list.SetText(lines.join(u'\n'));
    ASSERT_EQ(list.Count(), count);
    // Strictly less for each pair of neighbours proves the order and the absence of equal lines
    // together.
    for (int i = 1; i < list.Count(); ++i)
        ASSERT_LT(list.Compare(list[i - 1], list[i]), 0);
    EXPECT_EQ(list.Values(QStringLiteral("item42")), QString::number(valueOf42));
    for (int i = 0; i < count; i += 97)
        ASSERT_GE(list.IndexOf(lines.at(i)), 0);
    // Adding one line more goes to its place.
    EXPECT_EQ(list.Add(QStringLiteral("Item0")), 0);
    // Equal to the Item0 just added when case is ignored, so its index comes back and the count
    // has grown by one only. Both stand at 0 because a text sorts before longer ones that begin
    // with it.
    EXPECT_EQ(list.Add(QStringLiteral("item0")), 0);
    EXPECT_EQ(list.Count(), count + 1);
}

} // namespace
