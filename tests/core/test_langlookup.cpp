#include "core/LangLookup.h"
#include "core/zelLangMan.h"
#include "test_langman_util.h"

#include "util/IniFiles.h"
#include "util/NameCompare.h"

#include <gtest/gtest.h>
#include <algorithm>
#include <string_view>

namespace {

std::string S(const QString &s)
{
    return s.toStdString();
}

// Units as they are, lone surrogates too.
QString Units(std::initializer_list<char16_t> units)
{
    return QString(reinterpret_cast<const QChar *>(units.begin()), qsizetype(units.size()));
}

QString WithNul()
{
    return QStringLiteral("second") + QChar(0) + QStringLiteral("with a NUL");
}

QString Found(const TLangLookup &lookup, const QString &name)
{
    QString text;
    return lookup.Find(name, text) ? text : QStringLiteral("<none>");
}

// Names whose folding is easy to get wrong: every length around the four
// units read at once, the characters just outside 'A'-'Z' and 'a'-'z'
// (they differ by 0x20 as letters of two cases do), non-ASCII at each
// place in a word, supplementary characters, lone surrogates, a NUL where
// the last word is padded, and names longer than any buffer.
QStringList TrickyNames()
{
    const QString longA(300, u'a');
    QStringList names = {
        QString(),
        QStringLiteral("a"),
        QStringLiteral("AB"),
        QStringLiteral("abC"),
        QStringLiteral("ABCD"),
        QStringLiteral("abcdE"),
        QStringLiteral("ABCDEFGH"),
        QStringLiteral("abcdefghI"),
        QStringLiteral("Hello.World"),
        QStringLiteral("HELLO.WORLD"),
        QStringLiteral("Straße"),
        QStringLiteral("STRASSE"),
        QStringLiteral("\u0130"),
        QStringLiteral("i"),
        QStringLiteral("\u0131"),
        QStringLiteral("\u212A"), // Kelvin sign, one name with "k"
        QStringLiteral("\u017Fx"), // long s
        QStringLiteral("\u03A3\u03C3\u03C2"),
        QStringLiteral("\u01C4\u01C5"),
        QStringLiteral("\u00E9ABCDEFGH"),
        QStringLiteral("a\u00E9BCDEFGHI"),
        QStringLiteral("ab\u00E9CDEFGHIJ"),
        QStringLiteral("abc\u00E9DEFGHIJK"),
        QStringLiteral("abcd\u00E9EFGHIJKL"),
        QStringLiteral("ab\U00010400cd"),
        QStringLiteral("\U00010428"),
        Units({0xD800}),
        Units({0xDC00}),
        Units({'a', 0xD800, 'b'}),
        Units({0xD800, 0xDC00}),
        QStringLiteral("\uFEFFMarked"),
        QStringLiteral("abc"),
        QStringLiteral("abc") + QChar(0),
        longA + u'X',
        longA + QStringLiteral("\u00C4x"),
        longA + QStringLiteral("\U00010400"),
    };
    // Each character next to the letters, alone and at the end of a word,
    // beside the one 0x20 above it.
    for (const char16_t c : std::u16string_view(u"@[\\]^_`{|}~\x7F")) {
        names << QString(QChar(c));
        names << QStringLiteral("ABC") + QChar(c);
    }
    return names;
}

// The names as other cases, shorter, longer, or changed in one unit.
QStringList Variants(const QStringList &names)
{
    QStringList out;
    for (const QString &n : names) {
        out << n << n.toUpper() << n.toLower() << n + u'a' << n.left(n.size() - 1);
        if (!n.isEmpty()) {
            QString changed = n;
            changed[changed.size() - 1] = QChar(changed.back().unicode() ^ 1);
            out << changed;
        }
    }
    out << QStringLiteral("k") << QStringLiteral("SX") << QStringLiteral("\u03C3\u03C3\u03C3")
        << QStringLiteral("\u01C6\u01C6") << Units({0xD800, 0xDC01}) << QStringLiteral("\U00010000");
    return out;
}

} // namespace

TEST(LangLookup, NamesAreOneNameExactlyAsSameNameSays)
{
    const QStringList keys = TrickyNames();
    TLangTable table;
    for (int i = 0; i < keys.size(); ++i)
        table.Add(keys[i], QString::number(i));
    TLangLookup lookup;
    ASSERT_TRUE(lookup.Build({&table}));
    for (const QString &q : Variants(keys)) {
        QString expected = QStringLiteral("<none>");
        for (int i = 0; i < keys.size(); ++i) {
            if (SameName(keys[i], q)) {
                expected = QString::number(i); // the first of one name
                break;
            }
        }
        EXPECT_EQ(Found(lookup, q), expected) << S(q);
    }
}

TEST(LangLookup, BuiltBeforeTheSortFindsWhatTheSortedTableFinds)
{
    // Keys that are one name and differ as keys (other cases, the Kelvin
    // sign, the long s), listed out of order and more than once.
    QStringList keys = TrickyNames();
    keys += Variants(TrickyNames());
    std::reverse(keys.begin(), keys.end());
    TLangTable listed;
    for (int i = 0; i < keys.size(); ++i)
        listed.Add(keys[i], QString::number(i));
    TLangTable sorted = listed;
    sorted.Sort();
    TLangLookup before, after;
    ASSERT_TRUE(before.Build({&listed}, true));
    ASSERT_TRUE(after.Build({&sorted}));
    for (const QString &q : keys)
        EXPECT_EQ(Found(before, q), Found(after, q)) << S(q);

    TLangTable kelvin;
    kelvin.Add(QStringLiteral("\u212A"), QStringLiteral("kelvin"));
    kelvin.Add(QStringLiteral("k"), QStringLiteral("small"));
    kelvin.Add(QStringLiteral("K"), QStringLiteral("capital"));
    kelvin.Add(QStringLiteral("K"), QStringLiteral("second capital"));
    TLangLookup lookup;
    ASSERT_TRUE(lookup.Build({&kelvin}));
    EXPECT_EQ(Found(lookup, QStringLiteral("k")), QStringLiteral("kelvin")) << "first as listed";
    ASSERT_TRUE(lookup.Build({&kelvin}, true));
    EXPECT_EQ(Found(lookup, QStringLiteral("k")), QStringLiteral("capital")) << "first once sorted";
    // An earlier table still comes first.
    TLangTable first;
    first.Add(QStringLiteral("\u212A"), QStringLiteral("first table"));
    ASSERT_TRUE(lookup.Build({&first, &kelvin}, true));
    EXPECT_EQ(Found(lookup, QStringLiteral("K")), QStringLiteral("first table"));
}

TEST(LangLookup, EarlierTablesFirst)
{
    TLangTable constants, properties, empty;
    constants.Add(QStringLiteral("X"), QStringLiteral("constant"));
    properties.Add(QStringLiteral("x"), QStringLiteral("property"));
    properties.Add(QStringLiteral("Y"), QStringLiteral("only property"));
    TLangLookup lookup;
    EXPECT_EQ(Found(lookup, QStringLiteral("X")), QStringLiteral("<none>")) << "nothing built";
    ASSERT_TRUE(lookup.Build({&empty, &constants, &properties}));
    EXPECT_EQ(Found(lookup, QStringLiteral("x")), QStringLiteral("constant"));
    EXPECT_EQ(Found(lookup, QStringLiteral("y")), QStringLiteral("only property"));
    ASSERT_TRUE(lookup.Build({&empty}));
    EXPECT_EQ(Found(lookup, QStringLiteral("x")), QStringLiteral("<none>"));
    lookup.Clear();
    EXPECT_FALSE(lookup.IsBuilt());
    EXPECT_EQ(Found(lookup, QStringLiteral("x")), QStringLiteral("<none>"));
}

TEST(LangLookup, TextsAreKeptOnceAndOutliveTheIndex)
{
    TLangTable table;
    table.Add(QStringLiteral("NULL"), QString());
    table.Add(QStringLiteral("EMPTY"), QStringLiteral(""));
    table.Add(QStringLiteral("A"), QStringLiteral("first"));
    table.Add(QStringLiteral("B"), WithNul());
    table.Add(QStringLiteral("b"), QStringLiteral("hidden"));
    QString found;
    {
        TLangLookup lookup;
        ASSERT_TRUE(lookup.Build({&table}));
        QString text;
        ASSERT_TRUE(lookup.Find(QStringLiteral("null"), text));
        EXPECT_TRUE(text.isNull());
        ASSERT_TRUE(lookup.Find(QStringLiteral("empty"), text));
        EXPECT_TRUE(text.isEmpty());
        EXPECT_FALSE(text.isNull());
        ASSERT_TRUE(lookup.Find(QStringLiteral("a"), found));
        ASSERT_TRUE(lookup.Find(QStringLiteral("b"), text));
        EXPECT_EQ(text, WithNul());
        // Each text ends as a string's data does, for callers that rely on it.
        EXPECT_EQ(found.utf16()[found.size()], 0);
        EXPECT_EQ(text.utf16()[text.size()], 0);

        // The tables' texts are the same texts, kept in the shared block.
        EXPECT_TRUE(table.Text(0).isNull());
        EXPECT_FALSE(table.Text(1).isNull());
        EXPECT_EQ(table.Text(2), QStringLiteral("first"));
        EXPECT_EQ(table.Text(4), QStringLiteral("hidden"));
        EXPECT_EQ(table.Text(2).constData(), found.constData());

        // Changing a text found changes nothing else.
        text[0] = u'S';
        text += QStringLiteral(" and more");
        QString again;
        ASSERT_TRUE(lookup.Find(QStringLiteral("B"), again));
        EXPECT_EQ(again, WithNul());
        EXPECT_EQ(table.Text(4), QStringLiteral("hidden"));

        // A rebuild copies the texts again; the old ones stay valid.
        ASSERT_TRUE(lookup.Build({&table}));
        EXPECT_EQ(Found(lookup, QStringLiteral("A")), QStringLiteral("first"));
    }
    table.Clear();
    EXPECT_EQ(found, QStringLiteral("first"));
    found += QStringLiteral(", the only holder now");
    EXPECT_EQ(found, QStringLiteral("first, the only holder now"));
}

// ---------------------------------------------------------------- the manager

TEST(LangLookupManager, EveryWayOfLoadingIsLookedUp)
{
    TLangFolder F;
    F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"),
           QStringLiteral("[constants]\r\nHello=Hallo\r\nTForm1.Title=constant wins\r\n"
                          "[TForm1]\r\nTitle=property\r\nButton1.Caption=Knopf\r\n"));
    F.Lang(QStringLiteral("App.fr.lng"), QStringLiteral("Français"),
           QStringLiteral("[constants]\r\nHello=Bonjour\r\n"));
    TLanguageManager m;
    m.SetFolder(F.Path());
    m.SetLanguageCode(QStringLiteral("de"));
    ASSERT_TRUE(m.LastError().isEmpty()) << S(m.LastError());
    EXPECT_EQ(m.LangText(QStringLiteral("hello"), {}), QStringLiteral("Hallo"));
    EXPECT_EQ(m.LangText(QStringLiteral("tform1.title"), {}), QStringLiteral("constant wins"));
    EXPECT_EQ(m.LangText(QStringLiteral("TForm1.Button1.Caption"), {}), QStringLiteral("Knopf"));
    const QString kept = m.LangText(QStringLiteral("Hello"), {});

    // A text found stays what it was after the language changed.
    m.SetLanguageCode(QStringLiteral("fr"));
    EXPECT_EQ(kept, QStringLiteral("Hallo"));
    EXPECT_EQ(m.LangText(QStringLiteral("Hello"), {}), QStringLiteral("Bonjour"));
    EXPECT_EQ(m.LangText(QStringLiteral("TForm1.Button1.Caption"), QStringLiteral("def")), QStringLiteral("def"));

    // Files and documents read one by one are looked up at once.
    QString name;
    TErrorList errors;
    ASSERT_TRUE(m.LoadLanguageFile(F.File(QStringLiteral("App.de.lng")), name, errors));
    EXPECT_EQ(m.LangText(QStringLiteral("TForm1.Button1.Caption"), {}), QStringLiteral("Knopf"));
    EXPECT_EQ(m.LangText(QStringLiteral("Hello"), {}), QStringLiteral("Bonjour")) << "the first entry";
    TMemIniFile ini;
    ini.SetText(QStringLiteral("[constants]\r\nHello=Servus\r\nNew=Neu\r\n"));
    ASSERT_TRUE(m.LoadFromIni(&ini, true, name));
    EXPECT_EQ(m.LangText(QStringLiteral("hello"), {}), QStringLiteral("Servus"));
    EXPECT_EQ(m.LangText(QStringLiteral("new"), {}), QStringLiteral("Neu"));

    // Clearing the constants alone keeps the properties.
    m.ClearTables(true, false, false, false);
    EXPECT_EQ(m.LangText(QStringLiteral("Hello"), QStringLiteral("def")), QStringLiteral("def"));
    EXPECT_EQ(m.LangText(QStringLiteral("TForm1.Title"), {}), QStringLiteral("property"));
    m.ClearTables(false, true, false, false);
    EXPECT_EQ(m.LangText(QStringLiteral("TForm1.Title"), QStringLiteral("def")), QStringLiteral("def"));

    // Of keys that are one name: after a language change the first once the
    // tables are sorted (as Constants() lists them); after a file read on
    // its own, the first as listed.
    F.Lang(QStringLiteral("App.el.lng"), QStringLiteral("Greek"),
           QStringLiteral("[constants]\r\n\u212A=kelvin\r\nK=capital\r\n"));
    m.SetLanguageCode(QStringLiteral("el"));
    EXPECT_EQ(m.LangText(QStringLiteral("k"), {}), QStringLiteral("capital"));
    TLanguageManager listed;
    ASSERT_TRUE(listed.LoadLanguageFile(F.File(QStringLiteral("App.el.lng")), name, errors));
    EXPECT_EQ(listed.LangText(QStringLiteral("k"), {}), QStringLiteral("kelvin"));
}
