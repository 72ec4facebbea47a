/*
 * Tests the language manager from the bottom up: the key table, the search for language files,
 * loading them, applying texts to components, and the language ID tables. The file tests write
 * small files into a folder helper, set a language code, and then read the manager's tables,
 * active files and error text. The translation tests go one step further and run the loaded keys
 * against a tree of fake objects whose properties record what was set. Loading comes before
 * translating throughout, because a translation works on the tables the last load filled.
 */
#include "core/zelLangMan.h"
#include "test_langman_fake.h"
#include "test_langman_util.h"

#include "platform/vtree/VirtualTree.h"
#include "util/IniFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// Converts to a standard string so that a failed expectation prints readable text after its
// message.
std::string S(const QString &s)
{
    return s.toStdString();
}

// A manager searching only the given folder.
struct TManager : TLanguageManager
{
    // The program folder is set to a path that does not exist. A manager whose own folder is
    // missing falls back to the program folder, so without this a test could pick up files lying
    // beside the test binary.
    explicit TManager(const QString &folder)
    {
        SetFolder(folder);
        SetExeFolder(folder + QStringLiteral("/no-such-program-folder"));
    }
};

} // namespace

// ---------------------------------------------------------------- tables

TEST(LangTable, SortedInsertKeepsPrefixRunsTogether)
{
    // Covers both states of a table: unsorted, where entries stay as added, and sorted, where an
    // insert must land in key order so that keys sharing a prefix stay next to each other.
    TLangTable t;
    t.Add(QStringLiteral("TB.X"), QStringLiteral("1"));
    t.Add(QStringLiteral("TA.Y"), QStringLiteral("2"));
    t.Add(QStringLiteral("TA.X"), QStringLiteral("3"));
    t.Add(QStringLiteral("TA.X"), QStringLiteral("4"));
    EXPECT_EQ(t.IndexOf(QStringLiteral("TA.X")), 2); // unsorted: linear, first one
    t.Sort();
    t.Add(QStringLiteral("TA.Z"), QStringLiteral("5"));
    t.Add(QStringLiteral("TAB.A"), QStringLiteral("6"));
    // Put replaces the text of the first entry with this key and adds nothing. Of the two TA.X
    // entries 3 becomes 7, while 4 stays behind it.
    t.Put(QStringLiteral("TA.X"), QStringLiteral("7"));
    QStringList keys;
    for (const auto &e : t)
        keys << e.key + u'=' + e.text;
    // The dot sorts before letters, so TAB.A comes after the whole run of "TA." keys and does not
    // split it. The two TA.X entries also show that sorting keeps equal keys in the order they
    // were added.
    EXPECT_EQ(keys, QStringList({"TA.X=7", "TA.X=4", "TA.Y=2", "TA.Z=5", "TAB.A=6", "TB.X=1"}));
    EXPECT_EQ(t.FirstWithPrefix(QStringLiteral("TA.")), 0);
    // Five entries sort before TB.X, hence index 5. A prefix that no key has gives -1, not the
    // place where it would be inserted.
    EXPECT_EQ(t.FirstWithPrefix(QStringLiteral("TB.")), 5);
    EXPECT_EQ(t.FirstWithPrefix(QStringLiteral("TC.")), -1);
    EXPECT_EQ(t.IndexOf(QStringLiteral("TA.Q")), -1);
    // Look-ups follow inserts into the sorted table; keys compare as names.
    t.Add(QStringLiteral("TA.A"), QStringLiteral("8"));
    // Looks up each key in lower case and expects its own index. A key equal to the one before it
    // is skipped, because a look-up returns the first entry of such a run: the second TA.X could
    // never be found at its own place.
    for (int i = 0; i < t.Count(); ++i)
        if (i == 0 || t.Key(i) != t.Key(i - 1))
            EXPECT_EQ(t.IndexOf(t.Key(i).toLower()), i) << S(t.Key(i));
    EXPECT_EQ(t.Find(QStringLiteral("ta.a")) ? *t.Find(QStringLiteral("ta.a")) : QString(), QStringLiteral("8"));
}

// ---------------------------------------------------------------- finding files

class LangFiles : public ::testing::Test
{
protected:
    // The files differ in one respect each: case of code and extension, ordinary, user (.lngu) or
    // zipped (.lngz), in the folder or below it, with or without a language name, and one without
    // a code. The tests below count on exactly this set, so a file added here changes their
    // expected lists.
    void SetUp() override
    {
        F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"), {});
        F.Lang(QStringLiteral("Lib.DE.LNG"), QStringLiteral("Deutsch (Lib)"), {});
        F.Lang(QStringLiteral("App.de.lngu"), {}, {});
        F.Write(QStringLiteral("App.de.lngz"), QStringLiteral("not a zip"));
        F.Write(QStringLiteral("App.fr.lngz"), QStringLiteral("not a zip"));
        F.Lang(QStringLiteral("sub/App.it.lng"), QStringLiteral("Italiano"), {});
        F.Lang(QStringLiteral("sub/App.es.lngu"), QStringLiteral("Español"), {});
        F.Lang(QStringLiteral("NoName.es.lng"), {}, {});
        F.Lang(QStringLiteral("App.lng"), QStringLiteral("No code"), {});
        F.Write(QStringLiteral("readme.txt"), QStringLiteral("x"));
    }
    TLangFolder F;
};

TEST_F(LangFiles, SearchOrderAndCase)
{
    // An empty code accepts files of every language, but App.lng stays out even then because it
    // has no code in its name. Ordinary files come before zipped ones, and files of a subfolder
    // before those of the folder itself. User files go to a list of their own.
    struct Case
    {
        bool recursive;
        QString code;
        QStringList main, user;
    } cases[] = {
        {false, QStringLiteral("de"), {"App.de.lng", "Lib.DE.LNG", "App.de.lngz"}, {"App.de.lngu"}},
        {false, QStringLiteral("DE"), {"App.de.lng", "Lib.DE.LNG", "App.de.lngz"}, {"App.de.lngu"}},
        {false, QStringLiteral("it"), {}, {}},
        {true, QStringLiteral("it"), {"sub/App.it.lng"}, {}},
        {true, {}, {"sub/App.it.lng", "App.de.lng", "Lib.DE.LNG", "NoName.es.lng", "App.de.lngz", "App.fr.lngz"},
         {"sub/App.es.lngu", "App.de.lngu"}},
    };
    // Paths are compared relative to the test folder, so the expected lists hold wherever that
    // folder is created.
    for (const Case &c : cases) {
        QStringList main, user;
        FindLanguageFiles(F.Path(), main, user, c.recursive, c.code);
        EXPECT_EQ(F.Relative(main), c.main) << S(c.code) << c.recursive;
        EXPECT_EQ(F.Relative(user), c.user) << S(c.code) << c.recursive;
    }
}

TEST_F(LangFiles, PipesAndDevicesAreNotLanguageFiles)
{
    // Reading a pipe would wait forever; a link to a device never ends.
    ASSERT_EQ(::mkfifo(F.File(QStringLiteral("Pipe.de.lng")).toLocal8Bit().constData(), 0600), 0);
    // The name fits the pattern of a user file, so only the kind of file the link leads to can
    // keep it out.
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), F.File(QStringLiteral("Zero.de.lngu"))));
    // A link to a regular file still counts as a language file. The check has to follow the link
    // rather than reject links as such.
    ASSERT_TRUE(QFile::link(F.File(QStringLiteral("App.de.lng")), F.File(QStringLiteral("Link.de.lng"))));
    QStringList main, user;
    FindLanguageFiles(F.Path(), main, user, false, QStringLiteral("de"));
    // Checked before anything reads them, so a fault cannot hang the test.
    ASSERT_EQ(F.Relative(main), QStringList({"App.de.lng", "Lib.DE.LNG", "Link.de.lng", "App.de.lngz"}));
    ASSERT_EQ(F.Relative(user), QStringList({"App.de.lngu"}));

    TManager m(F.Path());
    m.SetLanguageCode(QStringLiteral("de"));
    // Four ordinary or zipped files and one user file. The pipe and the device link would make it
    // seven.
    EXPECT_EQ(m.ActiveFiles().size(), 5);
    QStringList list;
    EXPECT_TRUE(m.GetLanguages(list));
    // One line for each code: App.de.lng names the language first, so the other names found for
    // the same code, such as "Deutsch (Lib)", are not listed.
    EXPECT_EQ(list, QStringList({"de=Deutsch"}));
}

TEST_F(LangFiles, GetLanguagesSkipsZipsAndNamelessFiles)
{
    TManager m(F.Path());
    QStringList list;
    ASSERT_TRUE(m.GetLanguages(list));
    // fr exists only zipped; es only has a nameless .lng here.
    EXPECT_EQ(list, QStringList({"de=Deutsch"}));
    EXPECT_TRUE(m.LastError().isEmpty());

    // With subfolders the Italian file and the Spanish user file come into reach. User files are
    // looked at after the ordinary ones, which is why es ends the list although its file lies in
    // the same subfolder as the Italian one.
    m.RecursiveFolder = true;
    ASSERT_TRUE(m.GetLanguages(list));
    // es is listed from the user file once the nameless one gave nothing.
    EXPECT_EQ(list, QStringList({"it=Italiano", "de=Deutsch", "es=Español"}));
}

TEST_F(LangFiles, FileNameMasks)
{
    TManager m(F.Path());
    // A mask is compared with the file name without regard to case, and the folder plays no part:
    // sub/App.it.lng and app.DE.lngu both pass. App.lng is dropped because no code stands between
    // its name and its extension.
    m.FileNames << QStringLiteral("App");
    QStringList list = {F.File("App.de.lng"), F.File("Lib.DE.LNG"), F.File("sub/App.it.lng"),
                        F.File("app.DE.lngu"), F.File("App.lng")};
    m.FilterFileNames(list);
    EXPECT_EQ(F.Relative(list), QStringList({"App.de.lng", "sub/App.it.lng", "app.DE.lngu"}));

    // The same masks apply when a language is loaded, so Lib.DE.LNG is left out although its code
    // fits.
    m.SetLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(F.Relative(m.ActiveFiles()), QStringList({"App.de.lng", "App.de.lngz", "App.de.lngu"}));
    EXPECT_EQ(m.LanguageName(), QStringLiteral("Deutsch"));
}

TEST(LangFolderFallback, MissingFolderFallsBackToProgramFolder)
{
    TLangFolder exe;
    // A plain manager is used here, since TManager would point the program folder at nothing and
    // there would be no fallback to test.
    TLanguageManager m;
    m.SetExeFolder(exe.Path());
    m.SetFolder(exe.File(QStringLiteral("missing")));

    exe.Lang(QStringLiteral("Prog.de.lng"), QStringLiteral("Deutsch (exe)"), {});
    m.SetLanguageCode(QStringLiteral("de"));
    EXPECT_TRUE(m.LastError().isEmpty()) << S(m.LastError());
    EXPECT_EQ(exe.Relative(m.ActiveFiles()), QStringList({"Prog.de.lng"}));

    // Files in <program>/Langs hide those of the program folder.
    exe.Lang(QStringLiteral("Langs/Prog.de.lng"), QStringLiteral("Deutsch (Langs)"), {});
    // Setting the same code again searches the folders anew. The call is not skipped because the
    // code is unchanged, which is what lets the new file in Langs be found.
    m.SetLanguageCode(QStringLiteral("de"));
    EXPECT_EQ(exe.Relative(m.ActiveFiles()), QStringList({"Langs/Prog.de.lng"}));
    EXPECT_EQ(m.LanguageName(), QStringLiteral("Deutsch (Langs)"));

    // An existing Folder is searched alone, even when it holds nothing.
    TLangFolder other;
    m.SetFolder(other.Path());
    m.SetLanguageCode(QStringLiteral("de"));
    // The program folder still holds German files at this point. The error shows that they are not
    // consulted once the manager's own folder exists.
    EXPECT_EQ(m.LastError(), QStringLiteral("Language not found (de)"));
}

// ---------------------------------------------------------------- loading

class LangLoad : public ::testing::Test
{
protected:
    // Each test gets a new manager with an empty folder and writes its files before setting a
    // code. The handler counts the change events, which are raised for a load that leaves no error
    // text.
    void SetUp() override
    {
        m = std::make_unique<TManager>(F.Path());
        m->OnLanguageChanged = [this](TLanguageManager *sender) {
            ++events;
            EXPECT_EQ(sender, m.get());
        };
    }
    TLangFolder F;
    std::unique_ptr<TManager> m;
    int events = 0;
};

TEST_F(LangLoad, UserFileOverridesAndAdds)
{
    // The user file spells its keys and its section in other cases than the ordinary file. They
    // must still meet the same entries, as the counts below check.
    F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"),
           QStringLiteral("[constants]\r\nHello=Hallo\r\nBye=Tschüss\r\n\r\n"
                          "[TForm1]\r\nButton1.Caption=OK-Knopf\r\n"));
    F.Lang(QStringLiteral("App.de.lngu"), {},
           QStringLiteral("[constants]\r\nhello=Servus\r\nOnlyUser=Neu\r\n"
                          "[tform1]\r\nbutton1.caption=Mein Knopf\r\n"));
    m->SetLanguageCode(QStringLiteral("de"));
    EXPECT_TRUE(m->LastError().isEmpty()) << S(m->LastError());
    EXPECT_EQ(events, 1);
    EXPECT_EQ(m->LanguageCode(), QStringLiteral("de"));
    EXPECT_EQ(m->LanguageName(), QStringLiteral("Deutsch"));
    EXPECT_EQ(m->LangText(QStringLiteral("HELLO"), {}), QStringLiteral("Servus"));
    EXPECT_EQ(m->LangText(QStringLiteral("Bye"), {}), QStringLiteral("Tschüss"));
    EXPECT_EQ(m->LangText(QStringLiteral("onlyuser"), {}), QStringLiteral("Neu"));
    EXPECT_EQ(m->LangText(QStringLiteral("TForm1.Button1.Caption"), {}), QStringLiteral("Mein Knopf"));
    // Hello, Bye and OnlyUser. The user file's "hello" took the place of Hello; had it been added,
    // there would be four.
    EXPECT_EQ(m->Constants().Count(), 3); // replaced, not added
    EXPECT_EQ(m->Properties().Count(), 1);
    EXPECT_TRUE(m->Constants().Sorted() && m->Properties().Sorted());
}

TEST_F(LangLoad, KeysAreNamesAndAFeffInsideTheTextIsKept)
{
    // Only the first bytes of a file can be a byte-order mark (the helper
    // writes one); a U+FEFF that begins a key or a value is text.
    F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"),
           QStringLiteral("[constants]\r\n\uFEFFMarked=\uFEFFText\r\nStraße=Weg\r\nİ=dotted\r\n"
                          "[TfrmÄ]\r\nlblÖ.Caption=Ü\r\n"));
    m->SetLanguageCode(QStringLiteral("de"));
    ASSERT_TRUE(m->LastError().isEmpty()) << S(m->LastError());
    struct Case
    {
        // The default "-" is passed with every look-up, so an expected "-" means that the name was
        // not found.
        QString name, expected;
    } cases[] = {
        {QStringLiteral("\uFEFFMarked"), QStringLiteral("\uFEFFText")},
        {QStringLiteral("\uFEFFmarked"), QStringLiteral("\uFEFFText")},
        {QStringLiteral("Marked"), QStringLiteral("-")},
        // One comparison of names: ß is not "SS", and upper-casing the key
        // for the table keeps it one name with what the file says.
        {QStringLiteral("STRASSE"), QStringLiteral("-")},
        {QStringLiteral("strasse"), QStringLiteral("-")},
        {QStringLiteral("straße"), QStringLiteral("Weg")},
        {QStringLiteral("STRAßE"), QStringLiteral("Weg")},
        {QStringLiteral("tfrmä.LBLö.caption"), QStringLiteral("Ü")},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m->LangText(c.name, QStringLiteral("-")), c.expected) << S(c.name);
}

TEST_F(LangLoad, TwoOrdinaryFilesKeepBothEntries)
{
    F.Lang(QStringLiteral("A.de.lng"), QStringLiteral("Deutsch"), QStringLiteral("[constants]\r\nX=a\r\n"));
    F.Lang(QStringLiteral("B.de.lng"), QStringLiteral("German"), QStringLiteral("[constants]\r\nX=b\r\n"));
    m->SetLanguageCode(QStringLiteral("de"));
    // Replacing is reserved for user files. Two ordinary files with the same key both keep their
    // entry, so X is there twice.
    ASSERT_EQ(m->Constants().Count(), 2);
    EXPECT_EQ(m->Constants().Key(0), QStringLiteral("X"));
    EXPECT_EQ(m->Constants().Key(1), QStringLiteral("X"));
    EXPECT_EQ(m->LanguageName(), QStringLiteral("Deutsch")); // the first file that names one
}

TEST_F(LangLoad, ZipsAreListedButNeverRead)
{
    // The content is plain language text on purpose: if the manager opened the file despite its
    // extension, X would turn up in the constants.
    F.Write(QStringLiteral("App.pt.lngz"), QStringLiteral("[constants]\r\nX=never\r\n"));
    m->SetLanguageCode(QStringLiteral("pt"));
    EXPECT_EQ(F.Relative(m->ActiveFiles()), QStringList({"App.pt.lngz"}));
    EXPECT_TRUE(m->Constants().IsEmpty());
    EXPECT_TRUE(m->LastError().isEmpty()) << S(m->LastError());
    EXPECT_EQ(m->LanguageCode(), QStringLiteral("pt"));
    EXPECT_EQ(events, 1) << "an empty error text is no error";

    // Beside a readable file the zip adds one empty error line.
    F.Lang(QStringLiteral("App.pt.lng"), QStringLiteral("Português"), QStringLiteral("[constants]\r\nX=sim\r\n"));
    // App.pt.lngz is still in the folder, so two zips now match. The error text becomes a bare
    // line break, which is not empty, and so this load raises no event: the count stays at the 1
    // from the load before. The readable file is applied all the same.
    F.Write(QStringLiteral("Other.pt.lngz"), QStringLiteral("zip"));
    m->SetLanguageCode(QStringLiteral("pt"));
    EXPECT_EQ(m->LastError(), QStringLiteral("\r\n"));
    EXPECT_EQ(events, 1);
    EXPECT_EQ(m->LangText(QStringLiteral("X"), {}), QStringLiteral("sim"));
}

TEST_F(LangLoad, LanguageNotFound)
{
    F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"), QStringLiteral("[constants]\r\nX=1\r\n"));
    m->SetLanguageCode(QStringLiteral("de"));
    ASSERT_EQ(events, 1);
    // A failed search does not keep the old language. The code and the constants of "de" are gone,
    // yet no event tells the program so; a caller has to look at the error text.
    m->SetLanguageCode(QStringLiteral("xx"));
    EXPECT_EQ(m->LastError(), QStringLiteral("Language not found (xx)"));
    EXPECT_EQ(m->LanguageCode(), QString());
    EXPECT_EQ(events, 1);
    EXPECT_TRUE(m->Constants().IsEmpty());
    // The emptied table still counts as sorted, so it is in the same state as after a successful
    // load.
    EXPECT_TRUE(m->Constants().Sorted());
}

TEST_F(LangLoad, EmptyCodeChangesNothing)
{
    F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"), QStringLiteral("[constants]\r\nX=1\r\n"));
    m->SetLanguageCode(QStringLiteral("de"));
    // An empty code is not a search for all languages here. The call returns with the loaded
    // texts, the code and the event count as they were.
    m->SetLanguageCode({});
    EXPECT_EQ(events, 1);
    EXPECT_EQ(m->LanguageCode(), QStringLiteral("de"));
    EXPECT_EQ(m->LangText(QStringLiteral("X"), {}), QStringLiteral("1"));
}

TEST_F(LangLoad, UnreadableFileIsReportedAndOthersLoad)
{
    F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"), QStringLiteral("[constants]\r\nX=1\r\n"));
    // A dangling link is listed but cannot be read.
    ASSERT_TRUE(QFile::link(F.File(QStringLiteral("gone")), F.File(QStringLiteral("Broken.de.lng"))));
    m->SetLanguageCode(QStringLiteral("de"));
    // A single failed file gives one line of error text without a line break before or after it.
    // The log entry also carries the full path, so that a program can tell which file failed.
    EXPECT_FALSE(m->LastError().isEmpty());
    EXPECT_FALSE(m->LastError().startsWith(QStringLiteral("\r\n")));
    EXPECT_FALSE(m->LastError().contains(u'\n'));
    ASSERT_EQ(m->Errors().Errors().size(), 1);
    EXPECT_EQ(m->Errors().Entries()[0].File, F.File(QStringLiteral("Broken.de.lng")));
    // One unreadable file is enough to hold back the event, although the texts of the other file
    // are loaded and can be looked up.
    EXPECT_EQ(events, 0);
    EXPECT_EQ(m->LangText(QStringLiteral("X"), {}), QStringLiteral("1"));
    EXPECT_EQ(m->ActiveFiles().size(), 2);
}

TEST_F(LangLoad, RightToLeftOnlySwitchesOn)
{
    // The two numbers are the reading order flags of two files of one language. Any value other
    // than 0 switches to right to left, and a 0 in the other file does not switch back, whichever
    // of the two is read first.
    struct Case
    {
        int first, second;
        TBiDiMode expected;
    } cases[] = {
        {0, 0, TBiDiMode::bdLeftToRight},
        {1, 0, TBiDiMode::bdRightToLeft},
        {0, 1, TBiDiMode::bdRightToLeft},
        {2, 0, TBiDiMode::bdRightToLeft},
    };
    for (const Case &c : cases) {
        F.Lang(QStringLiteral("A.ar.lng"), QStringLiteral("Arabic"), {}, c.first);
        F.Lang(QStringLiteral("B.ar.lng"), QStringLiteral("Arabic"), {}, c.second);
        m->SetLanguageCode(QStringLiteral("ar"));
        EXPECT_EQ(m->BiDiMode(), c.expected) << c.first << c.second;
        // One reading order for the manager and the grid's columns.
        TVTColumn column;
        // The mode is assigned without a conversion, so this also stops compiling if the manager
        // and the tree column cease to share one type.
        column.BiDiMode = m->BiDiMode();
        EXPECT_EQ(column.BiDiMode, c.expected);
    }
    // A new language starts left to right again.
    F.Lang(QStringLiteral("A.en.lng"), QStringLiteral("English"), {});
    // The last case left the manager right to left, and this file sets no flag, so the mode must
    // have been reset before the load.
    m->SetLanguageCode(QStringLiteral("en"));
    EXPECT_EQ(m->BiDiMode(), TBiDiMode::bdLeftToRight);
}

TEST_F(LangLoad, SectionsAndEscapes)
{
    // One file with every kind of line. In [constants] a key with "@" goes to the resource
    // strings, and lines without a name or without an equals sign are dropped, which leaves Two
    // and Eq. In [messages] lines are read in pairs, a key and then its text; blank lines and
    // comments do not count, and the unpaired "Lonely" at the end is dropped.
    F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"),
           QStringLiteral("[constants]\r\n"
                          "Two=Line\\nTwo\\tTab\r\n"
                          "@MyUnit.SHello=Hallo Welt\r\n"
                          "=no name\r\n"
                          "no equals sign\r\n"
                          "Eq = a = b \r\n"
                          "\r\n"
                          "[TfrmPRJFile]\r\n"
                          "cbPlatform.Items.Text=Eins\\nZwei\r\n"
                          "\r\n"
                          "[messages]\r\n"
                          "MSG1\r\n"
                          "Erste\\nZeile\r\n"
                          "\r\n"
                          "; a comment\r\n"
                          "MSG=2\r\n"
                          "Zweite = Nachricht\r\n"
                          "Lonely\r\n"));
    m->SetLanguageCode(QStringLiteral("de"));
    ASSERT_TRUE(m->LastError().isEmpty()) << S(m->LastError());

    EXPECT_EQ(m->Constants().Count(), 2);
    EXPECT_EQ(m->Constants().IndexOf(QStringLiteral("TWO")) >= 0, true);
    EXPECT_EQ(m->ResourceStrings().Count(), 1);
    EXPECT_EQ(m->ResourceStrings().Key(0), QStringLiteral("@MYUNIT.SHELLO"));
    EXPECT_EQ(m->Properties().Key(0), QStringLiteral("TFRMPRJFILE.CBPLATFORM.ITEMS.TEXT"));

    struct Case
    {
        // A default is decoded just like a text from the file, so "Default\\n" comes back with a
        // real line break. An empty name finds nothing and gives the default. Resource strings are
        // found only with their "@". For "Eq = a = b " the first equals sign divides, and the
        // blanks around the value are cut off.
        QString name, def, expected;
    } cases[] = {
        {"Two", {}, "Line\r\nTwo\tTab"},
        {"two", "x", "Line\r\nTwo\tTab"},
        {"Eq", {}, "a = b"},
        {"@myunit.shello", "default", "Hallo Welt"},
        {"MyUnit.SHello", "not without @", "not without @"},
        {"@Other.S", "Line\\nTwo", "Line\r\nTwo"},
        {"", "Empty\\tname", "Empty\tname"},
        {"Missing", "Default\\n", "Default\r\n"},
        {"TfrmPRJFile.cbPlatform.Items.Text", {}, "Eins\r\nZwei"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(m->LangText(c.name, c.def), c.expected) << S(c.name);

    const TLangTable &msgs = m->Messages();
    ASSERT_EQ(msgs.Count(), 2);
    EXPECT_EQ(msgs.Find(QStringLiteral("MSG1")) ? *msgs.Find(QStringLiteral("MSG1")) : QString(),
              QStringLiteral("Erste\r\nZeile"));
    // A message key is a whole line, equals sign included, so "MSG=2" is the key and not a key
    // with a value. The blanks around the equals sign of the text line are lost: "Zweite =
    // Nachricht" arrives as "Zweite=Nachricht".
    EXPECT_EQ(msgs.Find(QStringLiteral("MSG=2")) ? *msgs.Find(QStringLiteral("MSG=2")) : QString(),
              QStringLiteral("Zweite=Nachricht"));
}

TEST_F(LangLoad, OddFilesLoadWithoutHarm)
{
    const QString longText(300000, u'x');
    struct Case
    {
        const char *what;
        // The bytes are written as they stand. The folder helper would put a byte-order mark and a
        // language name in front, and these cases need files without them.
        QByteArray bytes;
        // Expected entries in each table. For "brackets only" that is one property, A, in the
        // section "[ ]": a bracket alone on a line opens no section, so B=0 belongs to none and is
        // dropped.
        int constants, properties, messages;
    } cases[] = {
        {"empty file", {}, 0, 0, 0},
        {"only a byte-order mark", "\xEF\xBB\xBF", 0, 0, 0},
        {"no header, no sections", "X=1\r\nY\r\n", 0, 0, 0},
        // "[]" opens a section without a name: a form section like any other.
        {"brackets only", "[\r\n]\r\nB=0\r\n[]\r\n[ ]\r\nA=1\r\n", 0, 1, 0},
        {"empty sections", "[constants]\r\n[messages]\r\n[TForm1]\r\n", 0, 0, 0},
        {"odd number of message lines", "[messages]\r\nM1\r\nText 1\r\nM2\r\n", 0, 0, 1},
        {"one lonely message line", "[messages]\r\nM1\r\n", 0, 0, 0},
        {"very long lines",
         "[constants]\r\nLong=" + longText.toLatin1() + "\r\n[T" + longText.toLatin1()
             + "]\r\nA.Caption=" + longText.toLatin1() + "\r\n",
         1, 1, 0},
        {"no line end at the end", "[constants]\r\nLast=end", 1, 0, 0},
    };
    for (const Case &c : cases) {
        // Every case overwrites the same file and loads it with the same manager, so each count
        // also proves that the entries of the case before are gone.
        QFile f(F.File(QStringLiteral("Odd.de.lng")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.bytes);
        f.close();
        events = 0;
        m->SetLanguageCode(QStringLiteral("de"));
        EXPECT_TRUE(m->LastError().isEmpty()) << c.what << S(m->LastError());
        EXPECT_EQ(events, 1) << c.what;
        EXPECT_EQ(m->Constants().Count(), c.constants) << c.what;
        EXPECT_EQ(m->Properties().Count(), c.properties) << c.what;
        EXPECT_EQ(m->Messages().Count(), c.messages) << c.what;
        EXPECT_TRUE(m->LanguageName().isEmpty()) << c.what;
    }
    // Relies on the last case of the table being the one without a final line end.
    EXPECT_EQ(m->LangText(QStringLiteral("Last"), {}), QStringLiteral("end"));
    QStringList list;
    EXPECT_TRUE(m->GetLanguages(list));
    // None of these files names its language, so the last one is found but has nothing to be
    // listed by. That is an empty result, not a failure.
    EXPECT_TRUE(list.isEmpty());
}

TEST(LangLoadFromIni, NoDocumentAndMergeMode)
{
    TLanguageManager m;
    QString name;
    EXPECT_FALSE(m.LoadFromIni(nullptr, false, name));

    TMemIniFile ini;
    ini.SetText(QStringLiteral("[quorvel language file]\r\nlanguagename=Test\r\n"
                               "[constants]\r\nA=1\r\nA=2\r\n"));
    ASSERT_TRUE(m.LoadFromIni(&ini, false, name));
    EXPECT_EQ(name, QStringLiteral("Test"));
    // Without merging, a key given twice in one document is stored twice.
    EXPECT_EQ(m.Constants().Count(), 2);
    name = QStringLiteral("Kept");
    ASSERT_TRUE(m.LoadFromIni(&ini, true, name));
    EXPECT_EQ(name, QStringLiteral("Kept"));
    EXPECT_EQ(m.Constants().Count(), 2);
    // Merging puts each entry in turn onto the first A: 1, 2 becomes 1, 2 with A=1 and then 2, 2
    // with A=2. The count therefore stays at 2, and the first text is the last one given.
    EXPECT_EQ(m.Constants().Text(0), QStringLiteral("2"));

    m.LangResourceStr(QStringLiteral("@U.S"), QStringLiteral("given"));
    EXPECT_EQ(m.LangText(QStringLiteral("@u.s"), {}), QStringLiteral("given"));
    // With all four flags false the constants stay, but the resource strings are cleared.
    m.ClearTables(false, false, false, false);
    EXPECT_TRUE(m.ResourceStrings().IsEmpty());
    EXPECT_EQ(m.Constants().Count(), 2);
}

// ---------------------------------------------------------------- translating

class LangTranslate : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The tree is one form with a button, a menu item, a memo and a list view, each holding
        // just the properties the tests set. A property missing here is reported as an error when
        // a key asks for it, which the error test uses.
        form = TFakeObject::Make(QStringLiteral("TForm1"), QStringLiteral("Form1"));
        form->Text(QStringLiteral("Caption"), QStringLiteral("Form"));
        button = form->Own(QStringLiteral("TButton"), QStringLiteral("Button1"));
        button->Text(QStringLiteral("Caption")).Text(QStringLiteral("Hint")).Int(QStringLiteral("Tag"));
        button->Object(QStringLiteral("Font"), QStringLiteral("TFont"))->Text(QStringLiteral("Name"));
        menuSave = form->Own(QStringLiteral("TMenuItem"), QStringLiteral("MenuSave"));
        menuSave->Text(QStringLiteral("Caption")).Int(QStringLiteral("ShortCut"));
        memo = form->Own(QStringLiteral("TMemo"), QStringLiteral("Memo1"));
        lines = memo->Strings(QStringLiteral("Lines"));
        // A delimiter other than the comma, so that setting DelimitedText and setting CommaText
        // give different results.
        lines->Delimiter = u';';
        list = form->Own(QStringLiteral("TListView"), QStringLiteral("ListView1"));
        columns = list->Collection(QStringLiteral("Columns"));
        // The arguments are item IDs, chosen to differ from the positions at both ends: ID 5 at
        // position 0, ID 1 at position 1, ID 7 at position 2.
        col0 = columns->AddItem(5);
        col1 = columns->AddItem(1);
        col2 = columns->AddItem(7);
        for (auto &c : {col0, col1, col2}) {
            c->Text(QStringLiteral("Caption"));
            c->Object(QStringLiteral("Font"), QStringLiteral("TFont"))->Text(QStringLiteral("Name"));
        }
        // Stands outside the form's tree and must stay untouched when the form is translated.
        other = TFakeObject::Make(QStringLiteral("TForm2"), QStringLiteral("Form2"));
        other->Text(QStringLiteral("Caption"), QStringLiteral("Other"));
    }

    // Writes the body below one section header and loads it into a new manager, so no texts,
    // errors or settings carry over from an earlier call. Settings of the manager must therefore
    // be changed after this call. The section is filled in before the body is appended, so a
    // percent sign in the body is left alone.
    bool Load(const QString &body, const QString &section = QStringLiteral("TForm1"))
    {
        F.Lang(QStringLiteral("App.de.lng"), QStringLiteral("Deutsch"),
               QStringLiteral("[%1]\r\n").arg(section) + body);
        m = std::make_unique<TManager>(F.Path());
        m->SetLanguageCode(QStringLiteral("de"));
        return m->LastError().isEmpty();
    }

    TLangFolder F;
    std::unique_ptr<TManager> m;
    TFakeObject::P form, button, menuSave, memo, lines, list, columns, col0, col1, col2, other;
};

TEST_F(LangTranslate, PropertyPaths)
{
    ASSERT_TRUE(Load(QStringLiteral("self.Caption=Formular\r\n"
                                    "button1.caption=Knopf\r\n"
                                    "Button1.Hint=Tipp\\nzwei\r\n"
                                    "Button1.Tag=42\r\n"
                                    "Button1.Font.Name=Sans\r\n"
                                    "Memo1.Lines.Text=Eins\\nZwei\r\n"
                                    "Memo1.Lines.Caption=ignored\r\n"
                                    "ListView1.Columns[1].Caption=Spalte ID 1\r\n"
                                    "ListView1.Columns[2].Caption=Spalte Position 2\r\n"
                                    "ListView1.Columns[7].Font.Name=Mono\r\n"
                                    "ListView1.Columns[x].Caption=skipped\r\n"
                                    "Unknown1.Caption=skipped\r\n"
                                    "MenuSave.ShortCut=Ctrl+S\r\n")));
    // The result is true although three keys lead nowhere: a component that is not there, an index
    // that is no number, and a string list property other than the known ones are passed over
    // without an error.
    ASSERT_TRUE(m->TranslateComponent(form.get())) << S(m->LastError());
    EXPECT_EQ(form->TextProps["CAPTION"], QStringLiteral("Formular"));
    EXPECT_EQ(button->TextProps["CAPTION"], QStringLiteral("Knopf"));
    EXPECT_EQ(button->TextProps["HINT"], QStringLiteral("Tipp\r\nzwei"));
    EXPECT_EQ(button->IntProps["TAG"], 42);
    EXPECT_EQ(button->ObjectProps["FONT"]->TextProps["NAME"], QStringLiteral("Sans"));
    EXPECT_EQ(lines->Lines, QStringList({"Eins", "Zwei"}));
    EXPECT_EQ(col1->TextProps["CAPTION"], QStringLiteral("Spalte ID 1"));
    // An index is first taken as an item ID and then as a position. No item has ID 2, so the item
    // at position 2 is used, the one with ID 7; Columns[7] reaches the same item by its ID.
    EXPECT_EQ(col2->TextProps["CAPTION"], QStringLiteral("Spalte Position 2"));
    EXPECT_EQ(col0->TextProps["CAPTION"], QString());
    EXPECT_EQ(col2->ObjectProps["FONT"]->TextProps["NAME"], QStringLiteral("Mono"));
    EXPECT_EQ(menuSave->IntProps["SHORTCUT"], TextToShortCut(QStringLiteral("Ctrl+S")));
    // Without this the comparison above would also hold if the conversion failed on both sides and
    // gave 0.
    EXPECT_NE(menuSave->IntProps["SHORTCUT"], 0);
    EXPECT_EQ(ShortCutToText(menuSave->IntProps["SHORTCUT"]), QStringLiteral("Ctrl+S"));
    EXPECT_EQ(other->TextProps["CAPTION"], QStringLiteral("Other"));
}

TEST_F(LangTranslate, StringListSetters)
{
    struct Case
    {
        // CommaText divides at blanks as well as commas unless they are quoted, so "d e" becomes
        // two lines. DelimitedText divides at the list's own delimiter, here the semicolon, and
        // keeps "b,c" whole. Strings sets nothing, and this is no error.
        QString line;
        QStringList expected;
    } cases[] = {
        {"Memo1.Lines.Text=a\\nb c", {"a", "b c"}},
        {"Memo1.Lines.CommaText=a,\"b c\",d e", {"a", "b c", "d", "e"}},
        {"Memo1.Lines.DelimitedText=a;b,c", {"a", "b,c"}},
        {"Memo1.Lines.Strings=x", {"unchanged"}},
    };
    for (const Case &c : cases) {
        // The fake list outlives each pass, so it is reset; otherwise the last case would see the
        // lines of the one before.
        lines->Lines = QStringList({"unchanged"});
        ASSERT_TRUE(Load(c.line + QStringLiteral("\r\n")));
        EXPECT_TRUE(m->TranslateComponent(form.get())) << S(m->LastError());
        EXPECT_EQ(lines->Lines, c.expected) << S(c.line);
    }
}

TEST_F(LangTranslate, SectionNameAndTarget)
{
    ASSERT_TRUE(Load(QStringLiteral("Self.Caption=Fremd\r\nButton1.Caption=B\r\n"
                                    "ListView1.Columns[1].Caption=C1\r\n"),
                     QStringLiteral("TOther")));
    ASSERT_TRUE(m->TranslateComponent(form.get())); // own class: no keys
    EXPECT_EQ(form->TextProps["CAPTION"], QStringLiteral("Form"));

    // The section name replaces the form's class name in the keys and is compared without regard
    // to case. With a target, the other keys of the section are left out, so the form and the
    // column keep their texts.
    ASSERT_TRUE(m->TranslateComponent(form.get(), QStringLiteral("tother"), button.get()));
    EXPECT_EQ(button->TextProps["CAPTION"], QStringLiteral("B"));
    EXPECT_EQ(form->TextProps["CAPTION"], QStringLiteral("Form"));
    EXPECT_EQ(col1->TextProps["CAPTION"], QString());

    // Keys with a path count for the object that holds the property.
    ASSERT_TRUE(m->TranslateComponent(form.get(), QStringLiteral("TOther"), list.get()));
    EXPECT_EQ(col1->TextProps["CAPTION"], QStringLiteral("C1"));

    ASSERT_TRUE(m->TranslateComponent(form.get(), QStringLiteral("TOther")));
    EXPECT_EQ(form->TextProps["CAPTION"], QStringLiteral("Fremd"));
}

TEST_F(LangTranslate, ShortCutWithoutSpecialProps)
{
    ASSERT_TRUE(Load(QStringLiteral("MenuSave.ShortCut=Ctrl+S\r\n")));
    // Shortcut texts are translated by default. Switched off, "Ctrl+S" is treated as the number an
    // integer property expects, which fails and leaves the property at 0.
    m->AllowSpecialProps = false;
    EXPECT_FALSE(m->TranslateComponent(form.get()));
    EXPECT_EQ(m->LastError(),
              QStringLiteral("\r\n\r\nTLanguageManager (TFORM1.MENUSAVE.SHORTCUT):\r\n"
                             "      'Ctrl+S' is not a valid integer value"));
    EXPECT_EQ(menuSave->IntProps["SHORTCUT"], 0);
}

TEST_F(LangTranslate, ErrorLogPerKey)
{
    // A key that fails is logged and the next one is tried, so the valid caption is set although
    // the line before it in the file fails.
    ASSERT_TRUE(Load(QStringLiteral("Button1.Width=10\r\n"
                                    "Button1.Caption=Still applied\r\n"
                                    "Button1.Nothing.Name=x\r\n"
                                    "ListView1.Columns[9].Caption=no such item\r\n"
                                    "ListView1.Columns[9].Font.Name=no such item\r\n")));
    EXPECT_FALSE(m->TranslateComponent(form.get()));
    EXPECT_EQ(button->TextProps["CAPTION"], QStringLiteral("Still applied"));
    const QString head = QStringLiteral("\r\n\r\nTLanguageManager (");
    // Errors follow the sorted keys, not the file: NOTHING.NAME comes before WIDTH although Width
    // is the first line. Both keys with index 9 are reported, since neither an ID nor a position 9
    // exists.
    EXPECT_EQ(m->LastError(),
              head + QStringLiteral("TFORM1.BUTTON1.NOTHING.NAME):\r\n      Object property \"NOTHING\" not found")
                  + head + QStringLiteral("TFORM1.BUTTON1.WIDTH):\r\n      Property WIDTH does not exist")
                  + head + QStringLiteral("TFORM1.LISTVIEW1.COLUMNS[9].CAPTION):\r\n      Collection item 9 not found in \"COLUMNS\"")
                  + head + QStringLiteral("TFORM1.LISTVIEW1.COLUMNS[9].FONT.NAME):\r\n      Collection item 9 not found in \"COLUMNS\""));

    // A clean run clears the log again.
    EXPECT_TRUE(m->TranslateComponent(other.get()));
    EXPECT_TRUE(m->LastError().isEmpty());
    // With no component there is no key to name, so the message has no parentheses after the class
    // name.
    EXPECT_FALSE(m->TranslateComponent(nullptr));
    EXPECT_EQ(m->LastError(), QStringLiteral("\r\n\r\nTLanguageManager:\r\n      No component to translate"));
}

// ---------------------------------------------------------------- language IDs

TEST(LangIDs, Tables)
{
    struct Case
    {
        // The low ten bits of an ID hold the language and the bits above them the region: 0x0407
        // and 0x0c07 share 0x07, German, and differ in the region, 1 and 3. The low bits do not
        // always settle the language, as bs and sr both end in 0x1a. These two have a language but
        // no country, and an unknown ID gives two empty codes.
        int id;
        const char *lang, *country;
    } cases[] = {
        {0x0407, "de", "de"}, {0x0c07, "de", "at"}, {0x0409, "en", "us"}, {0x0809, "en", "gb"},
        {0x2409, "en", "029"}, {0x0416, "pt", "br"}, {0x0816, "pt", "pt"}, {0x085f, "tmz", "dz"},
        {0x781a, "bs", ""}, {0x7c1a, "sr", ""}, {0x0000, "", ""}, {0x0401, "ar", "sa"},
        {0x500a, "es", "pr"}, {0x0464, "fil", "ph"}, {0x1234, "", ""},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(LangIDToLangCode(c.id), QString::fromLatin1(c.lang)) << std::hex << c.id;
        EXPECT_EQ(LangIDToCountryCode(c.id), QString::fromLatin1(c.country)) << std::hex << c.id;
    }
}

TEST(LangIDs, FromLocaleNames)
{
    struct Case
    {
        // Underscore and hyphen both divide language from country, and an encoding after a dot is
        // ignored. A language alone, or with an unknown country as in "de_XX", gets its default
        // ID, here 0x0407. Names without a known language give 0.
        const char *locale;
        int id;
    } cases[] = {
        {"de_AT", 0x0c07}, {"de_DE.UTF-8", 0x0407}, {"de", 0x0407}, {"pt-BR", 0x0416},
        {"pt_PT", 0x0816}, {"nb_NO", 0x0414}, {"en_GB", 0x0809}, {"C", 0}, {"", 0},
        {"de_XX", 0x0407},
    };
    for (const Case &c : cases)
        EXPECT_EQ(LocaleNameToLangID(QString::fromLatin1(c.locale)), c.id) << c.locale;
    // The system's locale differs between machines, so the result is compared with the same
    // conversion done by hand instead of a fixed code.
    EXPECT_EQ(LangIDToLangCode(LocaleNameToLangID(QLocale::system().name())), GetUserLangCode());
}
