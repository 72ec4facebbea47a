// The translation engine's dictionary and script rows.
#include "importexport/zelTranslate.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The tests read this folder without changing it; the one that rewrites a language file works on a
// copy.
const QString kDictFolder = QStringLiteral(ZEL_TEST_DATA "/importexport/translate");

// The rule slots and the dictionary caches are global, so each test sets them up afresh and puts
// them back at the end. The rows to search are in Sources, and Translate hands them to the engine
// without a callback, a chosen row or an HTTP client, which leaves the dictionary as the one thing
// that can answer.
class TranslateDict : public ::testing::Test
{
protected:
    void SetUp() override
    {
        FSavedRules = AppSettings.TransDictRules;
        // The slots are tried from left to right, and a slot of 0 is empty and finds nothing.
        // These values are the default that the test names and cases refer to.
        AppSettings.TransDictRules = {5, 1, 0, 0};
        // Cached dictionaries outlive a test, so they are dropped here as well as in TearDown; a
        // test then starts by reading the files.
        FreeDictCaches();
        Row.Caption = QStringLiteral("dict");
        Row.SubItems[0] = kDictFolder + QStringLiteral("/dict.zpj");
        // The vector gets a copy, so a test that wants to change the row has to change Sources[0],
        // not Row.
        Sources.push_back(Row);
    }
    void TearDown() override
    {
        AppSettings.TransDictRules = FSavedRules;
        FreeDictCaches();
    }
    int Translate(const QString &text, const TLangItem *item, QString &result, const QString &target = QStringLiteral("de"),
                  const QString &source = QStringLiteral("en"))
    {
        return TranslateText(text, source, target, nullptr, nullptr, Sources, nullptr, item, result);
    }

    TranslationSource Row;
    std::vector<TranslationSource> Sources;

private:
    std::array<uint8_t, 4> FSavedRules{};
};

// Sets just the kind and the ID. The text to translate is passed separately, so a case can pair an
// ID with a text that does not belong to it and show which of the two led to the answer.
TLangItem MakeItem(TLangItemKind kind, const char *id)
{
    TLangItem item;
    item.Kind = kind;
    item.ID = QString::fromUtf8(id);
    return item;
}

} // namespace

// Texts without an item, under the default rule slots.
TEST_F(TranslateDict, TextsByTheDefaultRules)
{
    struct TCase
    {
        const char *Text;
        int Code;
        const char *Result;
    };
    // For "&File" the engine looks up "File", finds "Datei" and puts the accelerator back in
    // front. "File" and "file" reach the same entry, and the first letter then follows the text
    // asked for, hence "datei". The doubled backslash in the two-line case puts a backslash and an
    // n into the text, while the result holds a real line break.
    const TCase cases[] = {
        {"&File", 1, "&Datei"},                  // accelerator taken off and put back
        {"Save &As", 1, "Speichern unter"},      // no match of its own: without "&", no prefix
        {"OK", 1, "Ja"},                         // first letter follows the text: upper
        {"yes", 1, "ja"},                        // ... and lower
        {"file", 1, "datei"},                    // values compare without regard to case
        {"Line one\\nLine two", 1, "Zeile eins\r\nZeile zwei"}, // the value comes back unescaped
        {"Fil", 0, ""},                          // whole values only
        {"Hello", 0, ""},                        // messages are never looked up
        {"Open", 1, "\u00d6ffnen"},              // the first section holding the text
    };
    for (const TCase &c : cases) {
        QString result;
        EXPECT_EQ(Translate(QString::fromUtf8(c.Text), nullptr, result), c.Code) << c.Text;
        EXPECT_EQ(result, QString::fromUtf8(c.Result)) << c.Text;
    }
}

// A slot is a set of flags, and the first slot that finds something ends the lookup. Flags in one
// slot narrow it: drText with drFullID needs the text to match at that very ID.
// TForm1.Label1.Caption with "Open" tells the orders apart, since the ID leads to "Schließen" and
// the text alone to "Öffnen" in an earlier section.
TEST_F(TranslateDict, ItemRulesAndTheirOrder)
{
    struct TCase
    {
        const char *Name;
        std::array<uint8_t, 4> Rules;
        TLangItemKind Kind;
        const char *ID;
        const char *Text;
        int Code;
        const char *Result;
    };
    // The item ID is what remains without the section, so TFormX.Button1.Caption is found although
    // the answer comes from another form. A constant has no section, which makes its item ID and
    // full ID the same. With drFullID alone the text plays no part, as "Anything" shows.
    const TCase cases[] = {
        {"full ID", {drFullID, 0, 0, 0}, likProperty, "TForm2.Button1.Caption", "Anything", 1, "Drucken"},
        {"full ID needs a section", {drFullID, 0, 0, 0}, likProperty, "Button1", "Print", 0, ""},
        {"item ID in any section, first in order", {drItemID, 0, 0, 0}, likProperty, "TFormX.Button1.Caption", "X", 1,
         "\u00d6ffnen"},
        {"item ID of a constant is its full ID", {drItemID, 0, 0, 0}, likConstant, "SFile", "Anything", 1, "Datei"},
        {"text at the full ID", {drText | drFullID, 0, 0, 0}, likProperty, "TForm2.Button1.Caption", "print", 1,
         "drucken"},
        {"text at the full ID must match", {drText | drFullID, 0, 0, 0}, likProperty, "TForm2.Button1.Caption", "Open",
         0, ""},
        {"text at the item ID in any section", {drText | drItemID, 0, 0, 0}, likProperty, "TFormX.Label9.Caption",
         "Open", 1, "Aufmachen"},
        {"text alone takes the first section", {drText, 0, 0, 0}, likProperty, "TFormX.Label9.Caption", "Open", 1,
         "\u00d6ffnen"},
        {"slots in order: full ID first", {drFullID, drText, 0, 0}, likProperty, "TForm1.Label1.Caption", "Open", 1,
         "Schlie\u00dfen"},
        {"slots in order: text first", {drText, drFullID, 0, 0}, likProperty, "TForm1.Label1.Caption", "Open", 1,
         "\u00d6ffnen"},
        {"an empty slot gives nothing, the next one answers", {0, drFullID, 0, 0}, likProperty,
         "TForm1.Label1.Caption", "Open", 1, "Schlie\u00dfen"},
        {"sets without a lookup", {drFullID | drItemID, drText | drFullID | drItemID, 0, 0}, likProperty,
         "TForm1.Label1.Caption", "Close", 0, ""},
        {"default slots: a constant at its own key", {5, 1, 0, 0}, likConstant, "SSaveAs", "Save As", 1,
         "Speichern unter"},
        {"default slots: a constant by its text elsewhere", {5, 1, 0, 0}, likConstant, "SOther", "Print", 1,
         "Drucken"},
        {"a message never", {5, 1, 2, 4}, likMessage, "Hello", "Hello", 0, ""},
    };
    for (const TCase &c : cases) {
        // The engine reads the rules from the global settings at each call, so they are set before
        // Translate; TearDown restores them after the last case.
        AppSettings.TransDictRules = c.Rules;
        const TLangItem item = MakeItem(c.Kind, c.ID);
        QString result;
        EXPECT_EQ(Translate(QString::fromUtf8(c.Text), &item, result), c.Code) << c.Name;
        EXPECT_EQ(result, QString::fromUtf8(c.Result)) << c.Name;
    }
}

// A language pair the dictionary cannot serve gives 0 with an empty result, not an error code,
// because an error would end the search before later rows are asked.
TEST_F(TranslateDict, LanguagesTheDictionaryLacksSkipTheRow)
{
    struct TCase
    {
        const char *Source;
        const char *Target;
    };
    // fr is disabled in the project, cs has no file, xx is not listed.
    const TCase cases[] = {{"en", "fr"}, {"en", "cs"}, {"xx", "de"}, {"en", "xx"}};
    for (const TCase &c : cases) {
        QString result;
        EXPECT_EQ(Translate(QStringLiteral("File"), nullptr, result, QString::fromUtf8(c.Target),
                            QString::fromUtf8(c.Source)),
                  0)
            << c.Source << "->" << c.Target;
        EXPECT_TRUE(result.isEmpty());
    }
    // The other direction works as well.
    QString result;
    // Language codes compare without regard to case: "DE" finds the column listed for "de".
    EXPECT_EQ(Translate(QStringLiteral("Datei"), nullptr, result, QStringLiteral("en"), QStringLiteral("DE")), 1);
    EXPECT_EQ(result, QStringLiteral("File"));
}

// The Checked flag counts when the engine goes through the list. A row passed as an argument of
// its own is used even when it is unchecked.
TEST_F(TranslateDict, CheckedRowsAndTheGivenRow)
{
    Sources[0].Checked = false;
    // The old text shows that a search without an answer empties the result.
    QString result = QStringLiteral("old");
    EXPECT_EQ(Translate(QStringLiteral("File"), nullptr, result), 0);
    EXPECT_TRUE(result.isEmpty());
    EXPECT_EQ(TranslateText(QStringLiteral("File"), QStringLiteral("en"), QStringLiteral("de"), nullptr, &Sources[0],
                            Sources, nullptr, nullptr, result),
              1);
    EXPECT_EQ(result, QStringLiteral("Datei"));
    // A missing dictionary file is skipped.
    Sources[0].SubItems[0] = kDictFolder + QStringLiteral("/none.zpj");
    // Checked again, so that the missing file is the one reason left for the 0 below.
    Sources[0].Checked = true;
    EXPECT_EQ(Translate(QStringLiteral("File"), nullptr, result), 0);
}

// The first lookup fills the cache from copied files. After the rewrite the same lookup still
// gives "Datei", and "Akte" appears only once FreeDictCaches has run. Code that changes a
// dictionary file therefore has to free the caches for the change to show.
TEST_F(TranslateDict, CachesAreReadAgainOnlyAfterFreeDictCaches)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const char *name : {"dict.zpj", "dict.en.lng", "dict.de.lng"})
        ASSERT_TRUE(QFile::copy(kDictFolder + u'/' + QLatin1String(name), dir.filePath(QLatin1String(name))));
    Sources[0].SubItems[0] = dir.filePath(QStringLiteral("dict.zpj"));
    QString result;
    ASSERT_EQ(Translate(QStringLiteral("File"), nullptr, result), 1);
    EXPECT_EQ(result, QStringLiteral("Datei"));

    QFile de(dir.filePath(QStringLiteral("dict.de.lng")));
    ASSERT_TRUE(de.open(QIODevice::WriteOnly | QIODevice::Truncate));
    de.write("[constants]\r\nSFile=Akte\r\n");
    // Closing writes out the buffered text, so the new content is on disk before the next lookups.
    de.close();
    ASSERT_EQ(Translate(QStringLiteral("File"), nullptr, result), 1);
    EXPECT_EQ(result, QStringLiteral("Datei"));
    FreeDictCaches();
    ASSERT_EQ(Translate(QStringLiteral("File"), nullptr, result), 1);
    EXPECT_EQ(result, QStringLiteral("Akte"));
}

// Maps the callback's code to the engine's: 0 gives 1 with text and 0 without, 1 gives -1, 3 gives
// -2, and 7 counts as no answer. For an error or a missing key the callback's text comes back
// unchanged as the message.
TEST(TranslateScript, CallbackCodesAndTheAccelerator)
{
    struct TCase
    {
        const char *Name;
        int Code;
        const char *Answer;
        int Result;
        const char *Text;
    };
    const TCase cases[] = {
        {"done", 0, "\u00d6ffnen", 1, "&\u00f6ffnen"}, // first letter of "open", "&" put back
        {"done without text", 0, "", 0, ""},
        {"error", 1, "script failed", -1, "script failed"},
        {"key required", 3, "Needs a key", -2, "Needs a key"},
        {"anything else", 7, "", 0, ""},
    };
    for (const TCase &c : cases) {
        std::vector<TranslationSource> sources(1);
        sources[0].SubItems[0] = QStringLiteral("/x/Translator.dpas");
        QString seenText;
        QString seenFile;
        // The callback gets the text with the accelerator removed and the escape turned into a
        // real tab. Its answer then takes the lower-case first letter of "open" and gets the "&"
        // back.
        TTranslateCallback callback = [&](const QString &src, const QString &tgt, TranslationSource *row,
                                          const QString &file, QString &result, const QString &text) {
            EXPECT_EQ(src, QStringLiteral("en"));
            EXPECT_EQ(tgt, QStringLiteral("de"));
            // Compares addresses: the callback receives the caller's own row, not a copy, so what
            // it stores there stays in the list.
            EXPECT_EQ(row, &sources[0]);
            seenText = text;
            seenFile = file;
            result = QString::fromUtf8(c.Answer);
            return c.Code;
        };
        QString result;
        EXPECT_EQ(TranslateText(QStringLiteral("&open\\tnow"), QStringLiteral("en"), QStringLiteral("de"), callback,
                                nullptr, sources, nullptr, nullptr, result),
                  c.Result)
            << c.Name;
        EXPECT_EQ(result, QString::fromUtf8(c.Text)) << c.Name;
        EXPECT_EQ(seenText, QStringLiteral("open\tnow")) << c.Name;
        EXPECT_EQ(seenFile, QStringLiteral("/x/Translator.dpas")) << c.Name;
    }
    // Without a callback the row is skipped.
    std::vector<TranslationSource> sources(1);
    sources[0].SubItems[0] = QStringLiteral("/x/Translator.dpas");
    QString result;
    EXPECT_EQ(TranslateText(QStringLiteral("x"), QStringLiteral("en"), QStringLiteral("de"), nullptr, nullptr, sources,
                            nullptr, nullptr, result),
              0);
}

// The first script returns 0 and leaves the result empty, which counts as no answer, so the second
// is asked. That one returns the same code with a text, and the third is never called.
TEST(TranslateScript, TheFirstRowThatAnswersEndsTheSearch)
{
    std::vector<TranslationSource> sources(3);
    for (int i = 0; i < 3; ++i)
        sources[size_t(i)].SubItems[0] = QStringLiteral("/x/s%1.js").arg(i);
    QStringList asked;
    TTranslateCallback callback = [&](const QString &, const QString &, TranslationSource *, const QString &file,
                                      QString &result, const QString &) {
        asked << file;
        if (file.endsWith(QStringLiteral("s0.js")))
            return 0; // nothing
        result = QStringLiteral("Eins");
        return 0;
    };
    QString result;
    EXPECT_EQ(TranslateText(QStringLiteral("one"), QStringLiteral("en"), QStringLiteral("de"), callback, nullptr,
                            sources, nullptr, nullptr, result),
              1);
    // The first letter rule holds for script answers too: "one" is in lower case, so "Eins"
    // becomes "eins".
    EXPECT_EQ(result, QStringLiteral("eins"));
    EXPECT_EQ(asked, QStringList({QStringLiteral("/x/s0.js"), QStringLiteral("/x/s1.js")}));
}
