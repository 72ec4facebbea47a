/*
 * Two utilities are checked here that share no state. The name cases tie equality, hash, ordering
 * and prefix test together, because names that count as the same must also hash alike to serve as
 * keys of one hash table. The error list case feeds a single list step by step, so each
 * expectation depends on the calls before it.
 */
#include "util/ErrorList.h"
#include "util/NameCompare.h"

#include <gtest/gtest.h>

TEST(NameCompare, FoldsOneCodePointAtATime)
{
    struct Case { const char16_t *a, *b; bool same; };
    const Case cases[] = {
        {u"Form1.Caption", u"FORM1.caption", true},
        {u"Straße", u"STRASSE", false}, // no expansion: two names
        {u"Ärger", u"äRGER", true},
        {u"\U0001D400x", u"\U0001D400X", true}, // surrogate pairs stay whole
        {u"a", u"ab", false},
        {u"", u"", true},
    };
    for (const Case &c : cases) {
        const QString a = QString::fromUtf16(c.a), b = QString::fromUtf16(c.b);
        EXPECT_EQ(SameName(a, b), c.same) << a.toStdString() << " / " << b.toStdString();
        if (c.same) {
            // Required of equal names only; different names may share a hash.
            EXPECT_EQ(NameHash(a), NameHash(b)) << a.toStdString();
        }
        // agrees with Qt's case-insensitive compare
        EXPECT_EQ(CompareNames(a, b) == 0, a.compare(b, Qt::CaseInsensitive) == 0) << a.toStdString();
    }
    EXPECT_LT(CompareNames(u"abc", u"ABD"), 0);
    // The first three letters fold equal, so the longer name sorts after its own prefix.
    EXPECT_GT(CompareNames(u"abcd", u"ABC"), 0);
    EXPECT_TRUE(NameStartsWith(u"Constants.X", u"CONSTANTS."));
    EXPECT_FALSE(NameStartsWith(u"Con", u"CONSTANTS."));
}

TEST(ErrorList, KeepsErrorsAndWarningsApart)
{
    TErrorList list;
    EXPECT_TRUE(list.Ok());
    list.AddWarning(QStringLiteral("a.lng"), QStringLiteral("value trimmed"));
    EXPECT_TRUE(list.Ok());
    list.AddError(QStringLiteral("b.lng"), 12, QStringLiteral("bad line"));
    list.AddError(QStringLiteral("disk full"));
    EXPECT_FALSE(list.Ok());
    EXPECT_EQ(list.FirstError(), QStringLiteral("b.lng: line 12: bad line"));
    EXPECT_EQ(list.Errors(), (QStringList{QStringLiteral("b.lng: line 12: bad line"), QStringLiteral("disk full")}));
    EXPECT_EQ(list.Warnings(), QStringList{QStringLiteral("a.lng: value trimmed")});
    // Errors come first, although the warning was added before them.
    EXPECT_EQ(list.Text(), QStringLiteral("b.lng: line 12: bad line\ndisk full\na.lng: value trimmed"));
    TErrorList more;
    more.Append(list);
    EXPECT_EQ(more.Entries().size(), 3u);
}
