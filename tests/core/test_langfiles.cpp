// Language files: reading (a folder per case), writing, the round trip,
// errors and the zipped copies.
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "util/CodePageUtils.h"
#include "util/IniFiles.h"
#include "util/NameCompare.h"
#include "util/StrUtilsEx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <unordered_map>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>
#include "tests/common/FileTestUtil.h"

using namespace Qt::StringLiterals;

namespace {

// ZEL_TEST_DATA has to be a string literal macro, because it is joined to the rest of the path at
// compile time. Each case is a folder below this one holding input.lng and expected.txt, so a new
// case needs no code, just a new folder.
const QString kReadCases = QStringLiteral(ZEL_TEST_DATA "/langfiles/read");

// Gives a content as text in the layout of the expected.txt files: six header lines, then one
// "kind|ID|value" line per entry in the order the reader returned them. DescribeSorted counts on
// exactly six header lines and DescribeIni builds the same layout, so a change here must be made
// in both and in the data files.
QString Describe(const TLangFileContent &c)
{
    // Description, version and author go into one arg call, which fills its markers in a single
    // pass. A "%5" inside the description therefore stays text and is not taken for the place of
    // the version. The entry lines below do the same for ID and value, where "%s" and the like are
    // common.
    QString r = QStringLiteral("header=%1\nlanguagename=%2\nrtl=%3\ndescription=%4\nfileversion=%5\nauthor=%6\n")
                    .arg(c.HasHeader ? 1 : 0)
                    .arg(c.LangName)
                    .arg(c.BiDiRTL ? 1 : 0)
                    .arg(c.Description, c.Version, c.Author);
    for (const TLangFileEntry &e : c.Entries) {
        const char kind = e.Kind == likConstant ? 'C' : e.Kind == likProperty ? 'P' : 'M';
        r += QStringLiteral("%1|%2|%3\n").arg(QChar(kind), e.ID, e.Value);
    }
    return r;
}

// Stands in for the main window and keeps the reported percentages in the order they arrive, so a
// test can check the first and the last step of a save.
class TRecordingWindow : public IMainWindowLink
{
public:
    void SetStatusProgress(int percent) override { Progress.push_back(percent); }
    std::vector<int> Progress;
};

// Gives each test an empty project state and its own temporary folder, with helpers that fill the
// grid without going through files. CurrentProject and AppSettings are global and outlive the
// test, so SetUp puts them into a known state and TearDown sets them again for the tests that
// follow.
struct LangFileFixture : ::testing::Test
{
    TMainState S;
    QTemporaryDir Dir;
    TRecordingWindow Window;
    TProjectInfo SavedProject;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The copy must be taken before the clearing below, since TearDown puts it back.
        SavedProject = CurrentProject;
        ClearProjectInfo(&CurrentProject);
        // The project file itself is never created; its name alone matters. Relative file names
        // and save locations are resolved against its folder, and its base name "proj" becomes the
        // start of the zip archive names.
        CurrentProject.FileName = Path("proj.zpj");
        AppSettings.BackupFiles = false;
        S.SetWindowLink(&Window);
        S.AddTagNode(TMainState::TagTranslate, 0xFF, {}, "To translate", true, false);
    }
    void TearDown() override
    {
        // Window is declared after S and so is destroyed before it. Detaching it here keeps S from
        // holding a pointer to a window that no longer exists.
        S.SetWindowLink(nullptr);
        CurrentProject = SavedProject;
        AppSettings.BackupFiles = true;
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }
    // Adds a row and its language column but creates no file on disk. A test that loads the row
    // has to write the file itself.
    TNodeHandle AddFileRow(const QString &name, const QString &langName = QStringLiteral("Lang"))
    {
        TNodeHandle h;
        TLangFileInfo *f = S.vstLangFiles.AddChild(NoNode, &h);
        // Must come before AddLangColumn, because it sets the language code from the file name:
        // "app.de.lng" gives "de". A second file with the same code shares the column of the
        // first.
        SetLangFileInfoName(*f, Path(name), CurrentProject.FileName);
        f->LangName = langName;
        S.AddLangColumn(f->LangCode, langName, false, false);
        return h;
    }
    // Puts a text into the grid as if it had been loaded from the given file. The kind counts only
    // when the row is new; an ID that is already there keeps its kind. The file's language must
    // already have a column, which AddFileRow sees to.
    TLangItem *SetValue(TLangItemKind kind, const QString &id, TNodeHandle file, const QString &text)
    {
        TNodeHandle row = S.FindItemByID(id);
        if (!row)
            row = S.AddItemNode(kind, id);
        TLangItem *item = S.Item(row);
        // Language columns count from 1 while Values counts from 0, hence the "column - 1" here
        // and in the other tests. Column 0 would wrap round to a huge index.
        const int column = S.ColumnOfLangCode(S.vstLangFiles.Data(file)->LangCode);
        item->Values[size_t(column - 1)].Text = text;
        // The bound file decides where the value is saved. With two files of one language, the
        // value is written only to the one named here.
        item->Values[size_t(column - 1)].LangFile = file;
        return item;
    }
    QString Value(const QString &id, const QString &code, TNodeHandle *file = nullptr) const
    {
        const TLangItem *item = S.Item(S.FindItemByID(id));
        const int column = S.ColumnOfLangCode(code);
        if (!item || column < 1 || size_t(column) > item->Values.size())
            return QStringLiteral("<none>");
        if (file)
            *file = item->Values[size_t(column - 1)].LangFile;
        return item->Values[size_t(column - 1)].Text;
    }
};

} // namespace

// ---------------------------------------------------------------- reading

TEST(LangFileRead, FolderCases)
{
    const QStringList cases = QDir(kReadCases).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    // Without a lower bound, a wrong data path would give an empty list and the loop would pass
    // having checked nothing.
    ASSERT_GE(cases.size(), 15);
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString folder = kReadCases + u'/' + name;
        const QString expected = QString::fromUtf8(ReadBytes(folder + QStringLiteral("/expected.txt")));
        TLangFileContent content;
        TErrorList errors;
        const bool ok = ReadLangFileContent(folder + QStringLiteral("/input.lng"), content, &errors);
        const QString error = errors.Text();
        // An expected.txt that begins with "error|" marks a file the reader must refuse. The text
        // after those 6 characters, trimmed of its line end, must occur in the message, and so
        // must the file name.
        if (expected.startsWith(QStringLiteral("error|"))) {
            EXPECT_FALSE(ok);
            EXPECT_TRUE(error.contains(expected.mid(6).trimmed())) << error.toStdString();
            EXPECT_TRUE(error.contains(QStringLiteral("input.lng"))) << error.toStdString();
        } else {
            EXPECT_TRUE(ok) << error.toStdString();
            EXPECT_EQ(Describe(content).toStdString(), expected.toStdString());
        }
    }
}

// What the INI document reads from a language file, in the reader's terms:
// the header, and one "kind|ID|value" line per entry, sorted.
QString DescribeIni(const TMemIniFile &ini)
{
    const QString h = LangFileHeaderSection;
    QString r = QStringLiteral("header=%1\nlanguagename=%2\nrtl=%3\ndescription=%4\nfileversion=%5\nauthor=%6\n")
                    .arg(ini.SectionExists(h) ? 1 : 0)
                    .arg(ini.ReadString(h, "languagename"))
                    .arg(ini.ReadInteger(h, "rtl", 0) != 0 ? 1 : 0)
                    .arg(ini.ReadString(h, "description"), ini.ReadString(h, "fileversion"),
                         ini.ReadString(h, "author"));
    QStringList entries;
    for (const QString &section : ini.Sections()) {
        if (SameName(section, h))
            continue;
        if (SameName(section, LangFileMessagesSection)) {
            const QStringList lines = ini.ReadSectionValues(section);
            // Messages have no key: one line is the ID and the next its text. Five lines give the
            // pairs 0-1 and 2-3, and the fifth, having no partner, is dropped.
            for (int i = 0; i + 1 < lines.size(); i += 2)
                entries << QStringLiteral("M|%1|%2").arg(lines[i], lines[i + 1]);
            continue;
        }
        // In any section other than the header, messages and constants, the section name is the
        // first part of the ID: the key "Button1.Caption" in [TForm1] becomes
        // "P|TForm1.Button1.Caption|...". A constant keeps its bare key as ID.
        const bool constants = SameName(section, LangFileConstantsSection);
        for (const TMemIniFile::TLine &l : *ini.SectionLines(section))
            if (!l.raw && !l.key.isEmpty())
                entries << (constants ? QStringLiteral("C|%1|%2").arg(l.key, l.value)
                                      : QStringLiteral("P|%1.%2|%3").arg(section, l.key, l.value));
    }
    // Both descriptions are sorted, so this comparison covers which entries exist and what they
    // hold, not their order. The order is covered by FolderCases, which compares unsorted text.
    entries.sort();
    return r + entries.join(u'\n');
}

// The same of the language-file reader's content.
QString DescribeSorted(const TLangFileContent &c)
{
    // The split drops the empty part after the last line end. It cannot drop a header line, as
    // each has at least its name and "=", so the first six parts are the header even when all its
    // values are empty.
    QStringList lines = Describe(c).split(u'\n', Qt::SkipEmptyParts);
    const QStringList header = lines.mid(0, 6);
    QStringList entries = lines.mid(6);
    entries.sort();
    return header.join(u'\n') + u'\n' + entries.join(u'\n');
}

// Both readers of language files give the same keys and values for every
// file the language-file reader accepts (it refuses what the INI document
// would read with replacement characters or as nothing).
TEST(LangFileRead, TheIniDocumentReadsTheSameKeysAndValues)
{
    const QStringList cases = QDir(kReadCases).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    int compared = 0;
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString file = kReadCases + u'/' + name + QStringLiteral("/input.lng");
        TLangFileContent content;
        // Refused files are skipped, not counted as failures. The count at the end makes sure that
        // enough files still got compared, should the reader begin to refuse more than it ought
        // to.
        if (!ReadLangFileContent(file, content))
            continue;
        TMemIniFile ini;
        ASSERT_TRUE(ini.LoadFromFile(file));
        EXPECT_EQ(DescribeIni(ini).toStdString(), DescribeSorted(content).toStdString());
        ++compared;
    }
    EXPECT_GE(compared, 12);
}

TEST(LangFileRead, MissingOrFolderIsAnErrorNamingTheFile)
{
    QTemporaryDir dir;
    TLangFileContent content;
    // Returns the message of a read that has to fail with exactly one error. The checks inside are
    // EXPECT and not ASSERT, because ASSERT leaves with a plain return and cannot stand in a
    // lambda that returns a value.
    const auto errorOf = [&](const QString &fileName) {
        TErrorList errors;
        EXPECT_FALSE(ReadLangFileContent(fileName, content, &errors));
        EXPECT_EQ(errors.Errors().size(), 1);
        return errors.Text();
    };
    EXPECT_TRUE(errorOf(dir.path() + QStringLiteral("/none.de.lng")).contains(QStringLiteral("none.de.lng")));
    EXPECT_TRUE(errorOf(dir.path()).contains(QStringLiteral("folder")));
    const QString fifo = dir.path() + QStringLiteral("/pipe.de.lng");
    // Opening a FIFO for reading waits until somebody opens it for writing, and nobody does here.
    // A reader that opened the file before looking at its type would hang the test run instead of
    // failing the test.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    EXPECT_TRUE(errorOf(fifo).contains(QStringLiteral("regular file"))); // does not block
}

TEST(LangFileRead, OnlyTheFirstBytesAreAByteOrderMark)
{
    struct TCase
    {
        const char *what;
        QByteArray bytes;
        QString id, value; // empty id: the file is refused at line 1
    } cases[] = {
        {"UTF-8 value and key", "\xEF\xBB\xBF[constants]\r\n\xEF\xBB\xBFK=\xEF\xBB\xBFv\r\n", u"\uFEFFK"_s,
         u"\uFEFFv"_s},
        {"UTF-8 twice at the start", "\xEF\xBB\xBF\xEF\xBB\xBF[constants]\r\nK=v\r\n", {}, {}},
        {"UTF-16LE twice at the start", QByteArray("\xFF\xFE\xFF\xFE[\0c\0]\0\n\0K\0=\0v\0", 18), {}, {}},
        {"UTF-16BE value", QByteArray("\xFE\xFF\0[\0c\0]\0\n\0K\0=\xFE\xFF", 16), u"c.K"_s, u"\uFEFF"_s},
        {"UTF-16LE U+FFFE is text", QByteArray("\xFF\xFE[\0c\0]\0\n\0K\0=\0\xFE\xFF", 16), u"c.K"_s, u"\uFFFE"_s},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        TLangFileContent content;
        TErrorList errors;
        const bool ok = ParseLangFileBytes(c.bytes, u"x.de.lng"_s, content, &errors);
        if (c.id.isEmpty()) {
            EXPECT_FALSE(ok);
            ASSERT_EQ(errors.Entries().size(), 1u);
            EXPECT_EQ(errors.Entries()[0].Line, 1);
            EXPECT_TRUE(errors.Text().startsWith(u"x.de.lng: line 1: expected a section"_s)) << errors.Text().toStdString();
            continue;
        }
        ASSERT_TRUE(ok) << errors.Text().toStdString();
        ASSERT_EQ(content.Entries.size(), 1u);
        EXPECT_EQ(content.Entries[0].ID, c.id);
        EXPECT_EQ(content.Entries[0].Value, c.value);
    }
}

// UTF-8 files are split on their bytes, other files on their decoded text:
// the same text in UTF-8 and in UTF-16 reads alike, also in its errors.
TEST(LangFileRead, Utf8AndUtf16ReadTheSameText)
{
    // The pieces are those that matter to the parser: brackets, "=", ";", blanks, each kind of
    // line end, characters of two to four UTF-8 bytes, a mark in the middle, and section names
    // differing only in case or a trailing blank. A "\r" followed by a "\n" piece also makes a CR
    // LF by chance.
    static const QStringList pieces = {"[", "]", "=", ";", " ", "\t", "\r", "\n", "\r\n", u8"ä", u8"日本",
                                       "\U0001F600", "\uFEFF", "k", "v", "\r\n[messages]\r\n",
                                       "\r\n[constants]\r\n", "\r\n[TForm1]\r\n", "\r\n[tform1 ]\r\n",
                                       "\r\n[quorvel language file]\r\nlanguagename="};
    // The fixed seed produces the same texts in each run, so a failing round can be repeated. The
    // trace below shows its text.
    QRandomGenerator rng(20261226);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int n = int(rng.bounded(1, 40));
        for (int i = 0; i < n; ++i)
            text += pieces[int(rng.bounded(pieces.size()))];
        SCOPED_TRACE(text.toStdString());
        const QByteArray utf8 = "\xEF\xBB\xBF" + text.toUtf8();
        // The mark FF FE announces little-endian units, and the append below copies the string's
        // units as they lie in memory, so this needs a little-endian machine. The length doubles
        // because a unit has 2 bytes; the emoji counts as two units and so takes 4.
        QByteArray utf16("\xFF\xFE", 2);
        utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
        TLangFileContent a, b;
        TErrorList ea, eb;
        const bool okA = ParseLangFileBytes(utf8, "t.lng", a, &ea);
        const bool okB = ParseLangFileBytes(utf16, "t.lng", b, &eb);
        // Many random texts are no valid language file, so success is not demanded, only the same
        // outcome. The messages with their line numbers must agree as well, and so must the
        // contents, even after a refusal.
        ASSERT_EQ(okA, okB) << ea.Text().toStdString() << eb.Text().toStdString();
        EXPECT_EQ(ea.Text(), eb.Text());
        EXPECT_EQ(Describe(a).toStdString(), Describe(b).toStdString());
    }
}

// Large UTF-8 files are decoded a piece of lines at a time, and their
// bytes handed back as they are: lines at the pieces' edges, a line longer
// than a piece, CR-only line ends, characters of several bytes, repeated
// sections and message pairs split over two pieces read as the same text
// in UTF-16 (decoded at once), through the reader and into the grid.
TEST_F(LangFileFixture, LargeUtf8FilesReadAsTheirUtf16Text)
{
    static const QStringList ends = {"\r\n", "\n", "\r"};
    static const QStringList words = {u8"Größe", u8"日本", "\U0001F600", "a=b", "  ", "x", "\\n"};
    static const QStringList sections = {"\r\n[constants]\r\n", "\r\n[messages]\r\n", "\r\n[TForm1]\r\n",
                                         "\r\n[tform1]\n", "\r\n[TForm2]\r"};
    QRandomGenerator rng(20261226);
    QString text = u"[quorvel language file]\r\nlanguagename=Groß\r\n[messages]\r\n"_s;
    bool longLine = false, crRun = false;
    for (int i = 0; text.size() < 900000; ++i) {
        // About one line in 200 starts a new section. The values 1 and 2 each trigger a special
        // block the first time they come up; later they fall through to an ordinary line.
        const int what = int(rng.bounded(200));
        if (what == 0) {
            text += sections[int(rng.bounded(sections.size()))];
        } else if (what == 1 && !longLine) {
            longLine = true; // no line feed within a piece
            // Each of the 300000 characters takes two bytes in UTF-8, so this one line is about
            // 600000 bytes long.
            text += u"Long="_s + QString(300000, u'\u00E4') + u"\r\n"_s;
        } else if (what == 2 && !crRun) {
            crRun = true; // lines ended by CR alone over more than a piece
            for (int k = 0; k < 3000; ++k)
                text += u"cr%1="_s.arg(k) + QString(100, u'c') + u'\r';
        } else {
            // The keys start over after 5000 lines, which gives duplicates, often in a different
            // section or far away in the file. In a messages section such a line serves as an ID
            // or as a text, depending on its place in the pair.
            text += u"k%1="_s.arg(i % 5000);
            for (int k = int(rng.bounded(1, 12)); k > 0; --k)
                text += words[int(rng.bounded(words.size()))];
            text += ends[int(rng.bounded(ends.size()))];
        }
    }
    // Whether both blocks turn up depends on the random numbers. After a change to the seed or to
    // the pieces, this check tells that the text no longer covers both cases.
    ASSERT_TRUE(longLine && crRun);
    WriteBytes(Path("big.de.lng"), "\xEF\xBB\xBF" + text.toUtf8());
    QByteArray utf16("\xFF\xFE", 2);
    utf16.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    TLangFileContent expected, read;
    // The UTF-16 text, parsed from memory, supplies the expected content. The UTF-8 copy is read
    // from disk, so the two go different ways through the reader.
    ASSERT_TRUE(ParseLangFileBytes(utf16, "big.de.lng", expected));
    ASSERT_GT(expected.Entries.size(), 10000u);
    TErrorList errors;
    ASSERT_TRUE(ReadLangFileContent(Path("big.de.lng"), read, &errors)) << errors.Text().toStdString();
    EXPECT_EQ(Describe(read).toStdString(), Describe(expected).toStdString());

    const TNodeHandle row = AddFileRow("big.de.lng");
    ASSERT_TRUE(LoadLangFile(S, row, &errors)) << errors.Text().toStdString();
    // The map compares names by the same hash and equality helpers the program has for names, so
    // IDs differing only in case fall together as they do in the grid. Its size is thus the number
    // of rows expected after loading.
    std::unordered_map<QString, QString, TNameHasher, TNameEqual> last; // a later duplicate wins
    for (const TLangFileEntry &e : expected.Entries)
        last[e.ID] = e.Value;
    EXPECT_EQ(size_t(S.vstLangs.RootNodeCount()), last.size());
    int differ = 0;
    // Differences are counted rather than checked one by one, so a fault in decoding gives a
    // single failure and not thousands. Values.at(0) is the one language column; at() throws if a
    // row was left without a value.
    S.vstLangs.ForEach([&](TVTNode *, const TLangItem &item) {
        const auto it = last.find(item.ID);
        if (it == last.end() || item.Values.at(0).Text != it->second)
            ++differ;
    });
    EXPECT_EQ(differ, 0);
}

TEST(LangFileNames, ParseTable)
{
    // The code is the last dotted part before the extension and is returned in lower case:
    // "my.app.pt-BR.lng" gives the file ID "my.app" and the code "pt-br". A name with a single dot
    // has no code. The extension lngu marks a user file, in any case of letters, and an extension
    // other than these two is not native.
    struct TCase
    {
        const char *name, *fileID, *code;
        bool user, notNative;
    } cases[] = {
        {"/p/Project1.de.lng", "Project1", "de", false, false},
        {"C:\\x\\my.app.pt-BR.lng", "my.app", "pt-br", false, false},
        {"/p/over.FR.LNGU", "over", "fr", true, false},
        {"/p/single.lng", "single", "", false, false},
        {"/p/other.de.ini", "other", "de", false, true},
        {"/p/noext", "noext", "", false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TLangFileNameParts p = ParseLangFileName(QString::fromUtf8(c.name));
        EXPECT_EQ(p.FileID, QString::fromUtf8(c.fileID));
        EXPECT_EQ(p.LangCode, QString::fromUtf8(c.code));
        EXPECT_EQ(p.IsUserFile, c.user);
        EXPECT_EQ(p.NotNative, c.notNative);
    }
}

// ---------------------------------------------------------------- loading

TEST_F(LangFileFixture, LoadFillsGridHeaderAndBindsValues)
{
    // The sample is copied under a new name because the language code is taken from the file name,
    // and "input.lng" has none.
    WriteBytes(Path("app.de.lng"), ReadBytes(kReadCases + QStringLiteral("/utf8_bom/input.lng")));
    const TNodeHandle row = AddFileRow("app.de.lng");
    TErrorList errors;
    ASSERT_TRUE(LoadLangFile(S, row, &errors)) << errors.Text().toStdString();
    const TLangFileInfo *f = S.vstLangFiles.Data(row);
    EXPECT_EQ(f->LangName, "Deutsch");
    EXPECT_EQ(f->Version, "1.2");
    EXPECT_FALSE(f->NotFound);
    TNodeHandle bound;
    // The grid holds a line break as the two characters backslash and "n", just as the file does,
    // not as a real break.
    EXPECT_EQ(Value("TForm1.Button1.Caption", "de", &bound), "Schließen\\nJetzt");
    EXPECT_EQ(bound, row);
    EXPECT_EQ(S.Item(S.FindItemByID("Ask me=now"))->Kind, likMessage);
    EXPECT_EQ(S.Item(S.FindItemByID("tform2.label1.caption"))->Kind, likProperty);
    EXPECT_EQ(S.ItemCacheCount(), 0);
}

TEST_F(LangFileFixture, LaterDuplicateWinsAndExistingKindIsKept)
{
    WriteBytes(Path("d.de.lng"), ReadBytes(kReadCases + QStringLiteral("/duplicates/input.lng")));
    // The row exists as a message before the load, in different case. The file's constant "SKey"
    // must find this row, fill its value and leave the kind alone, so no second row appears and
    // the total below stays at 2.
    S.AddItemNode(likMessage, "SKEY");
    const TNodeHandle row = AddFileRow("d.de.lng");
    ASSERT_TRUE(LoadLangFile(S, row));
    EXPECT_EQ(Value("SKey", "de"), "third");
    EXPECT_EQ(S.Item(S.FindItemByID("SKey"))->Kind, likMessage);
    EXPECT_EQ(Value("TForm1.B.Caption", "de"), "two");
    int rows = 0;
    S.vstLangs.ForEachTop([&](TVTNode *, TLangItem &) { ++rows; });
    EXPECT_EQ(rows, 2);
}

TEST_F(LangFileFixture, TwoFilesOfOneLanguageTheLaterWinsAndSavingWritesOnlyThere)
{
    WriteBytes(Path("a.de.lng"), "[constants]\r\nShared=from a\r\nOnlyA=a\r\n");
    WriteBytes(Path("b.de.lng"), "[constants]\r\nShared=from b\r\n");
    const TNodeHandle a = AddFileRow("a.de.lng"), b = AddFileRow("b.de.lng");
    ASSERT_TRUE(LoadLangFile(S, a));
    ASSERT_TRUE(LoadLangFile(S, b));
    // Both files have the code "de", so they share a column, and each row has room for just one
    // value in it. Loading b replaces both the text and the file that the value is bound to.
    EXPECT_EQ(S.LangColumnCount(), 1);
    TNodeHandle bound;
    EXPECT_EQ(Value("Shared", "de", &bound), "from b");
    EXPECT_EQ(bound, b);
    ASSERT_TRUE(SaveLangFiles(S, {}));
    // Saving rewrites both files from the grid. "Shared" is now bound to b, so it disappears from
    // a, while "OnlyA" is still bound to a and stays there.
    EXPECT_FALSE(ReadBytes(Path("a.de.lng")).contains("Shared"));
    EXPECT_TRUE(ReadBytes(Path("a.de.lng")).contains("OnlyA=a"));
    EXPECT_TRUE(ReadBytes(Path("b.de.lng")).contains("Shared=from b"));
}

TEST_F(LangFileFixture, MalformedFileReportsFileAndLineAndKeepsLoadedItems)
{
    WriteBytes(Path("good.de.lng"), "[constants]\r\nA=alpha\r\n");
    WriteBytes(Path("bad.de.lng"), "\xEF\xBB\xBF[constants]\r\nA=over\r\nB=\xFF\xFE\r\n");
    const TNodeHandle good = AddFileRow("good.de.lng"), bad = AddFileRow("bad.de.lng");
    ASSERT_TRUE(LoadLangFile(S, good));
    TErrorList errors;
    EXPECT_FALSE(LoadLangFile(S, bad, &errors));
    const QString error = errors.Text();
    ASSERT_EQ(errors.Entries().size(), 1u);
    EXPECT_EQ(errors.Entries()[0].Line, 3);
    EXPECT_TRUE(error.contains(QStringLiteral("bad.de.lng"))) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("line 3"))) << error.toStdString();
    // NotFound is also set for a file that exists but could not be read, not just for a missing
    // one.
    EXPECT_TRUE(S.vstLangFiles.Data(bad)->NotFound);
    TNodeHandle bound;
    EXPECT_EQ(Value("A", "de", &bound), "alpha");
    EXPECT_EQ(bound, good);
    EXPECT_FALSE(S.FindItemByID("B"));
}

TEST_F(LangFileFixture, MissingFileIsMarkedNotFoundAndClearsHeader)
{
    const TNodeHandle row = AddFileRow("gone.de.lng");
    S.vstLangFiles.Data(row)->Author = "x";
    TErrorList errors;
    EXPECT_FALSE(LoadLangFile(S, row, &errors));
    // A missing file makes the load return false without reporting an error, unlike a malformed
    // one. A caller therefore has to look at the result and not just at the error list.
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_TRUE(S.vstLangFiles.Data(row)->NotFound);
    EXPECT_TRUE(S.vstLangFiles.Data(row)->Author.isEmpty());
}

// ---------------------------------------------------------------- writing

TEST_F(LangFileFixture, WriteCases)
{
    // A case is filled in by its function after the grid has been emptied. The table is built
    // before that, so the functions capture nothing and get the fixture and the file's row as
    // arguments.
    struct TCase
    {
        const char *name;
        bool utf8, byIDs;
        std::function<void(LangFileFixture &, TNodeHandle)> fill;
        QByteArray expected; // the bytes after the header
    };
    // The "ansi" case expects the bytes of Windows-1252: E9 for "é", E0 for "à" and 80 for the
    // euro sign.
    const TCase cases[] = {
        {"utf8 with mark", true, false,
         [](LangFileFixture &f, TNodeHandle h) { f.SetValue(likConstant, "S1", h, u8"日本語 é"); },
         "[constants]\r\nS1=\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E \xC3\xA9\r\n\r\n"},
        {"ansi", false, false, [](LangFileFixture &f, TNodeHandle h) { f.SetValue(likConstant, "S1", h, u8"déjà €"); },
         "[constants]\r\nS1=d\xE9j\xE0 \x80\r\n\r\n"},
        {"sections in order of first item, property without dot to constants", true, false,
         [](LangFileFixture &f, TNodeHandle h) {
             // A section is placed where its first item comes, and later items join it:
             // "TForm1.Edit.Text" goes to the [TForm1] already begun, although "NoDot" lies
             // between. The first dot parts section from key, so a property without one has no
             // section of its own and goes to [constants].
             f.SetValue(likMessage, "M1", h, "Text = x");
             f.SetValue(likProperty, "TForm1.Btn.Caption", h, "Go");
             f.SetValue(likProperty, "NoDot", h, "nd");
             f.SetValue(likProperty, "TForm1.Edit.Text", h, "E");
         },
         "[messages]\r\nM1\r\nText = x\r\n\r\n\r\n[TForm1]\r\nBtn.Caption=Go\r\nEdit.Text=E\r\n\r\n"
         "[constants]\r\nNoDot=nd\r\n\r\n"},
        {"sorted by IDs in natural order", true, true,
         [](LangFileFixture &f, TNodeHandle h) {
             // Natural order compares runs of digits as numbers and ignores case. Plain text order
             // would put "Item10" before "item2".
             f.SetValue(likConstant, "Item10", h, "10");
             f.SetValue(likConstant, "item2", h, "2");
             f.SetValue(likConstant, "Item1", h, "1");
         },
         "[constants]\r\nItem1=1\r\nitem2=2\r\nItem10=10\r\n\r\n"},
        {"donotsave as a row tag", true, false,
         [](LangFileFixture &f, TNodeHandle h) {
             const TNodeHandle tag = f.S.AddTagNode(TMainState::TagDoNotSave, 0, {}, "dns", true, true);
             // Column 0 puts the tag on the row itself. The test for value tags below uses the
             // number of a language column instead.
             f.S.SetItemTag(f.SetValue(likConstant, "Hidden", h, "x"), tag, false, 0);
             f.SetValue(likConstant, "Shown", h, "y");
         },
         "[constants]\r\nShown=y\r\n\r\n"},
        {"empty bound value and unbound values", true, false,
         [](LangFileFixture &f, TNodeHandle h) {
             // What gets written depends on the binding, not on the text. The empty value belongs
             // to the file and gives "Empty=", while the row added next has no file and leaves no
             // line.
             f.SetValue(likConstant, "Empty", h, "");
             f.S.AddItemNode(likConstant, "Unbound");
         },
         "[constants]\r\nEmpty=\r\n\r\n"},
        {"lone line breaks stay on one line", true, false,
         [](LangFileFixture &f, TNodeHandle h) { f.SetValue(likConstant, "L", h, "a\nb\rc"); },
         "[constants]\r\nL=a\\nb\\nc\r\n\r\n"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp runs once per test and not once per table entry, so rows, files and columns of the
        // last case are removed here by hand. Removing column 1 until none is left works because
        // the others move down.
        S.vstLangs.Clear();
        S.vstLangFiles.Clear();
        while (S.LangColumnCount() > 0)
            S.RemoveLangColumn(1);
        const TNodeHandle h = AddFileRow("w.de.lng");
        c.fill(*this, h);
        TErrorList errors;
        ASSERT_TRUE(SaveLangFiles(S, {c.utf8, c.byIDs}, &errors)) << errors.Text().toStdString();
        const QByteArray bytes = ReadBytes(Path("w.de.lng"));
        EXPECT_EQ(bytes.startsWith("\xEF\xBB\xBF"), c.utf8);
        const QByteArray header = "[quorvel language file]\r\nlanguagename=Lang\r\nrtl=0\r\ndescription=\r\n"
                                  "fileversion=\r\nauthor=\r\n\r\n";
        EXPECT_EQ(bytes.mid(c.utf8 ? 3 : 0).toStdString(), (header + c.expected).toStdString());
    }
}

TEST_F(LangFileFixture, DoNotSaveAsValueTagLeavesTheItemOutOfEveryFile)
{
    const TNodeHandle de = AddFileRow("v.de.lng"), fr = AddFileRow("v.fr.lng");
    const TNodeHandle tag = S.AddTagNode(TMainState::TagDoNotSave, 0, {}, "dns", true, false);
    TLangItem *item = SetValue(likConstant, "Tagged", de, "x");
    SetValue(likConstant, "Tagged", fr, "y");
    // Columns are numbered in the order the languages were added, so German is 1 and French is 2.
    // The German value has no tag of its own, yet it must be left out too.
    S.SetItemTag(item, tag, false, 2); // on the French value only
    SetValue(likConstant, "Plain", de, "p");
    ASSERT_TRUE(SaveLangFiles(S, {}));
    EXPECT_FALSE(ReadBytes(Path("v.de.lng")).contains("Tagged"));
    EXPECT_FALSE(ReadBytes(Path("v.fr.lng")).contains("Tagged"));
    EXPECT_TRUE(ReadBytes(Path("v.de.lng")).contains("Plain=p"));
}

TEST_F(LangFileFixture, HeaderFallsBackToTheProjectAndProgressRuns20To90)
{
    CurrentProject.Description = "Project text";
    CurrentProject.Version = "2.0";
    CurrentProject.Author = "Team";
    const TNodeHandle h = AddFileRow("h.ar.lng", "Arabic");
    // Only the author is set on the file's row. The description and the version are empty there
    // and come from the project, while "Own" must win over the project's "Team".
    S.vstLangFiles.Data(h)->Author = "Own";
    S.vstLangFiles.Data(h)->BiDiRTL = true;
    for (int i = 0; i < 120; ++i)
        SetValue(likConstant, QStringLiteral("S%1").arg(i), h, "v");
    ASSERT_TRUE(SaveLangFiles(S, {}));
    TLangFileContent c;
    ASSERT_TRUE(ReadLangFileContent(Path("h.ar.lng"), c));
    EXPECT_EQ(c.Description, "Project text");
    EXPECT_EQ(c.Version, "2.0");
    EXPECT_EQ(c.Author, "Own");
    EXPECT_TRUE(c.BiDiRTL);
    ASSERT_GE(Window.Progress.size(), 3u);
    // Writing the items covers the range from 20 to 90, which is 70 wide. After 50 of 120 items
    // that is 50 * 70 / 120 = 29.17, cut to 29, so 49 is reported.
    EXPECT_EQ(Window.Progress[0], 20 + 29); // after 50 of 120
    EXPECT_EQ(Window.Progress.back(), 90);
    // The document a save builds for a row must not stay attached to it afterwards.
    EXPECT_EQ(S.vstLangFiles.Data(h)->SaveIni, nullptr);
}

TEST_F(LangFileFixture, LinesThatWouldBeMisreadAreRefusedAndNamed)
{
    const TNodeHandle h = AddFileRow("r.de.lng");
    // A message is written as two bare lines, ID and text, so each must survive as a line of its
    // own. One starting with ";" would be taken for a comment, "[section]" for a section, and a
    // blank line would vanish and shift the pairs after it.
    SetValue(likMessage, ";Comment-like", h, "v");
    SetValue(likMessage, "Bracket value", h, "[section]");
    SetValue(likMessage, "[Bracketed ID]", h, "v");
    SetValue(likMessage, " Padded", h, "v");
    SetValue(likMessage, "Blank text", h, "   ");
    SetValue(likMessage, "Empty text", h, "");
    // Blanks around the first "=" of a message line are lost on reading, so this ID would come
    // back as "a=b" and name another item. In a text the same loss is only worth a warning, as
    // with "Fine" below.
    SetValue(likMessage, "a = b", h, "v");
    // The key ends at the first "=", so the line "Has=Equals=v" would come back as the key "Has"
    // with the value "Equals=v".
    SetValue(likConstant, "Has=Equals", h, "v");
    SetValue(likConstant, "[Section-like", h, "value]"); // the line "[Section-like=value]"
    // The property's section is taken off first, which leaves the line "[Button1.Caption=Go ]" in
    // [TForm1]. It begins with "[" and ends with "]", so it would read as a section.
    SetValue(likProperty, "TForm1.[Button1.Caption", h, "Go ]");
    // The class name becomes the section, so this property would land in [messages] and be read
    // there as a line of a pair.
    SetValue(likProperty, "messages.Button1.Caption", h, "v");
    SetValue(likProperty, "constants.Button1.Caption", h, "v"); // would come back as a constant
    SetValue(likMessage, "Fine", h, "a = b ; [x]");
    SetValue(likConstant, "Kept", h, "ok");
    // Beginning with "[" reads back as a section only when the line also
    // ends with "]".
    SetValue(likMessage, "[Beta] New version", h, "[Beta] Neue Version");
    SetValue(likConstant, "[Open", h, "[x] y");
    SetValue(likProperty, "TForm1.[Label1.Caption", h, "]x");
    TErrorList errors;
    // The save returns false because of the refused lines, yet the file is still written with the
    // remaining five items, as the reading below shows.
    EXPECT_FALSE(SaveLangFiles(S, {}, &errors));
    const QStringList refused = errors.Errors();
    EXPECT_EQ(refused.size(), 12) << errors.Text().toStdString();
    for (const char *id : {";Comment-like", "Bracket value", "[Bracketed ID]", " Padded", "Blank text", "Empty text",
                           "a = b", "Has=Equals", "[Section-like", "TForm1.[Button1.Caption",
                           "messages.Button1.Caption", "constants.Button1.Caption"})
        EXPECT_TRUE(refused.join('\n').contains(QStringLiteral("\"%1\"").arg(id))) << id;
    for (const TErrorEntry &e : errors.Entries())
        EXPECT_EQ(e.File, Path("r.de.lng"));
    ASSERT_EQ(errors.Warnings().size(), 1) << "the written line that reads back changed";
    EXPECT_TRUE(errors.Warnings()[0].contains(QStringLiteral("\"Fine\"")));
    // What was written reads back as written.
    TLangFileContent c;
    ASSERT_TRUE(ReadLangFileContent(Path("r.de.lng"), c));
    QStringList back;
    for (const TLangFileEntry &e : c.Entries)
        back << e.ID + u'=' + e.Value;
    // The list follows the order in which the reader returns the entries, not the order of adding:
    // here constants and form properties come before the messages, although "Fine" was added
    // before "Kept".
    EXPECT_EQ(back, QStringList({"Kept=ok", "[Open=[x] y", "TForm1.[Label1.Caption=]x", "Fine=a=b ; [x]",
                                 "[Beta] New version=[Beta] Neue Version"}));
    // The same rule for a single line.
    EXPECT_TRUE(LangLineProblem(likMessage, "[Beta] New version", "v").isEmpty());
    EXPECT_FALSE(LangLineProblem(likMessage, "[Beta]", "v").isEmpty());
    EXPECT_FALSE(LangLineProblem(likMessage, "Beta", " [x] ").isEmpty());
    EXPECT_TRUE(LangLineProblem(likConstant, "[a", "b").isEmpty());
    // The blank after "]" does not help, since lines are trimmed on reading. The rule therefore
    // has to judge the trimmed line, as it does for " [x] " above.
    EXPECT_FALSE(LangLineProblem(likConstant, "[a", "b] ").isEmpty());
}

TEST_F(LangFileFixture, FormClassesShareASectionWhenTheyAreOneName)
{
    const TNodeHandle h = AddFileRow("forms.de.lng");
    SetValue(likProperty, "TFörm1.L.Caption", h, "a");
    // Names are compared without regard to case beyond ASCII too, but "ß" and "SS" remain
    // different. The section keeps the spelling of its first item, so this property is written
    // under [TFörm1] and comes back as "TFörm1.M.Caption".
    SetValue(likProperty, "TFÖRM1.M.Caption", h, "b"); // one name with TFörm1
    SetValue(likProperty, "TStraße.L.Caption", h, "c");
    SetValue(likProperty, "TSTRASSE.L.Caption", h, "d"); // another name
    TErrorList errors;
    ASSERT_TRUE(SaveLangFiles(S, {}, &errors)) << errors.Text().toStdString();
    const QString text = QString::fromUtf8(ReadBytes(Path("forms.de.lng")));
    EXPECT_EQ(text.count(u8"[TFörm1]"), 1);
    EXPECT_FALSE(text.contains(u8"[TFÖRM1]"));
    EXPECT_EQ(text.count("[TSTRASSE]"), 1);
    // A fresh state makes sure that the rows counted below come from the file and not from the
    // grid that wrote it.
    TMainState back;
    TNodeHandle row;
    SetLangFileInfoName(*back.vstLangFiles.AddChild(NoNode, &row), Path("forms.de.lng"), CurrentProject.FileName);
    ASSERT_TRUE(LoadLangFile(back, row));
    EXPECT_EQ(back.vstLangs.RootNodeCount(), 4);
    for (const QString &id : QStringList{u8"TFörm1.L.Caption", u8"TFörm1.M.Caption", u8"TStraße.L.Caption",
                                         u8"TSTRASSE.L.Caption"})
        EXPECT_TRUE(back.FindItemByID(id)) << id.toStdString();
}

TEST_F(LangFileFixture, AnsiThatCannotHoldTheTextIsReportedAndTheOldFileKept)
{
    WriteBytes(Path("j.ja.lng"), "[constants]\r\nOld=1\r\n");
    const TNodeHandle ja = AddFileRow("j.ja.lng");
    const TNodeHandle de = AddFileRow("j.de.lng");
    SetValue(likConstant, "S", ja, u8"日本");
    SetValue(likConstant, "S", de, "gut");
    TErrorList list;
    // The first option turns UTF-8 off. The Japanese text has no place in the ANSI code page,
    // while the German value of the same row can be written.
    EXPECT_FALSE(SaveLangFiles(S, {false, false}, &list));
    const QStringList errors = list.Errors();
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(Path("j.ja.lng")));
    EXPECT_TRUE(errors[0].contains(u8"日本")) << errors[0].toStdString();
    // The file that cannot be encoded keeps its old bytes, being neither emptied nor partly
    // written, and the German file is saved all the same.
    EXPECT_EQ(ReadBytes(Path("j.ja.lng")), QByteArray("[constants]\r\nOld=1\r\n"));
    EXPECT_TRUE(ReadBytes(Path("j.de.lng")).contains("S=gut"));
}

TEST_F(LangFileFixture, FailedWriteIsReportedAndOtherFilesAreWritten)
{
    // Two ways to make a write fail: a folder already has the name of the file, and further down a
    // regular file stands where a parent folder would be needed. Neither relies on access rights,
    // so both also fail when the tests run as root.
    QDir().mkpath(Path("taken.de.lng")); // a folder where the file should go
    WriteBytes(Path("blocker"), "file");
    const TNodeHandle bad = AddFileRow("taken.de.lng");
    TNodeHandle noFolder;
    TLangFileInfo *f = S.vstLangFiles.AddChild(NoNode, &noFolder);
    SetLangFileInfoName(*f, Path("blocker/sub/x.fr.lng"), CurrentProject.FileName);
    S.AddLangColumn("fr", "French", false, false);
    const TNodeHandle ok = AddFileRow("fine.it.lng");
    SetValue(likConstant, "S", bad, "a");
    SetValue(likConstant, "S", noFolder, "b");
    SetValue(likConstant, "S", ok, "c");
    TErrorList list;
    EXPECT_FALSE(SaveLangFiles(S, {}, &list));
    const QStringList errors = list.Errors();
    ASSERT_EQ(errors.size(), 2) << errors.join('\n').toStdString();
    EXPECT_TRUE(errors.join('\n').contains(Path("taken.de.lng")));
    EXPECT_TRUE(errors.join('\n').contains(Path("blocker/sub/x.fr.lng")));
    EXPECT_TRUE(ReadBytes(Path("fine.it.lng")).contains("S=c"));
}

TEST_F(LangFileFixture, ValuesThatReadBackChangedAreWrittenWithAWarning)
{
    // The warning field holds the beginning of the expected message, so an entry may stop early.
    // "SBoth" has two reasons, which are joined by "; " in a fixed order.
    struct TCase
    {
        TLangItemKind kind;
        const char *id, *value, *warning; // warning empty: none
    } cases[] = {
        {likConstant, "SLead", "  lead", "leading or trailing blanks are not kept"},
        {likConstant, "STrail", "trail\t", "leading or trailing blanks are not kept"},
        {likConstant, "SBlank", "   ", "leading or trailing blanks are not kept"},
        {likProperty, "TForm1.Label1.Caption", "Name: ", "leading or trailing blanks are not kept"},
        {likMessage, "STotal", "Total = %d", "the blanks around the first \"=\" of its text are not kept"},
        {likMessage, "SBoth", " a =b", "leading or trailing blanks are not kept; the blanks around"},
        {likMessage, "SLater", "a=b = c", ""},   // only the first "=" splits
        {likConstant, "SEq", "x = y", ""},       // the key's "=" comes first
        {likMessage, "SBreak", "a\r\n=b", ""},  // a line break is written as \n: no blank
        {likConstant, "SEndBreak", "end\r\n", ""},
        // A lone CR or LF is written as \n and reads back as CR LF.
        {likMessage, "SLoneLF", "a\n=b", "a lone CR or LF is written as \"\\n\" and reads back as CR LF"},
        {likConstant, "SLoneCR", "a\rb", "a lone CR or LF is written as \"\\n\" and reads back as CR LF"},
        {likProperty, "TForm1.Memo1.Text", "x\r\ny\nz", "a lone CR or LF is written as"},
        // A surrogate without its partner cannot be encoded: written as "?".
        {likConstant, "SHigh", "a\xED\xA0\x80", "a lone UTF-16 surrogate is written as \"?\""},
        {likConstant, "SPair", "a\xF0\x9F\x98\x80", ""},
        {likConstant, "SInner", "in  side", ""},
    };
    const TNodeHandle h = AddFileRow("warn.de.lng");
    // "\xED\xA0\x80" stands for a lone high surrogate, which UTF-8 cannot carry.
    const auto valueOf = [](const char *v) {
        // Decoding turns the invalid bytes into replacement characters, and each of these then
        // becomes the high surrogate D800. Well-formed text such as the emoji of "SPair" passes
        // unchanged, so a table entry must not contain a real U+FFFD.
        QString t = QString::fromUtf8(v);
        t.replace(QChar(QChar::ReplacementCharacter), QChar(0xD800));
        return t;
    };
    for (const TCase &c : cases)
        SetValue(c.kind, c.id, h, valueOf(c.value));
    TErrorList result;
    // Warnings do not make a save fail: it returns true and the lines are in the file, though they
    // will read back differently.
    EXPECT_TRUE(SaveLangFiles(S, {}, &result)) << result.Text().toStdString();
    EXPECT_FALSE(result.HasErrors());
    TLangFileContent back;
    ASSERT_TRUE(ReadLangFileContent(Path("warn.de.lng"), back));
    EXPECT_EQ(back.Entries.size(), std::size(cases)) << "every line is written";
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.id);
        const QString warning = LangLineWarning(c.kind, c.id, valueOf(c.value));
        // A warning that is an empty string has the terminating zero as its first character, so
        // "!*c.warning" means that none is expected.
        EXPECT_EQ(warning.isEmpty(), !*c.warning) << warning.toStdString();
        if (*c.warning) {
            EXPECT_TRUE(warning.startsWith(QString::fromUtf8(c.warning))) << warning.toStdString();
        }
        const QString prefix = Path("warn.de.lng") + QStringLiteral(": item \"%1\": ").arg(c.id);
        // Picks the warnings for this item by file name and quoted ID. There must be exactly one
        // even when a line has several reasons, and its text must agree with what LangLineWarning
        // says about the single line.
        const QStringList mine = result.Warnings().filter(prefix);
        if (*c.warning) {
            ASSERT_EQ(mine.size(), 1) << result.Text().toStdString();
            EXPECT_TRUE(mine[0].startsWith(prefix + QString::fromUtf8(c.warning))) << mine[0].toStdString();
        } else {
            EXPECT_TRUE(mine.isEmpty()) << mine.join('\n').toStdString();
        }
    }
    TErrorList built;
    // Building the text of the same row must give the same warnings in the same order as the save
    // did.
    BuildLangFileText(S, h, {}, &built);
    EXPECT_FALSE(built.HasErrors());
    EXPECT_EQ(built.Warnings(), result.Warnings());
}

TEST_F(LangFileFixture, WarningsOfAFileNotWrittenAreLeftOutErrorsStillFail)
{
    const TNodeHandle ja = AddFileRow("x.ja.lng"), de = AddFileRow("x.de.lng");
    // Both texts start with a blank and would each cause a warning. The Japanese file is not
    // written, so its warning would describe a line that does not exist; just its error remains.
    SetValue(likConstant, "S", ja, u8" 日本");
    SetValue(likConstant, "S", de, " gut");
    TErrorList result;
    EXPECT_FALSE(SaveLangFiles(S, {false, false}, &result)) << "the ANSI code page cannot hold the Japanese file";
    ASSERT_EQ(result.Errors().size(), 1);
    EXPECT_TRUE(result.Errors()[0].startsWith(Path("x.ja.lng")));
    ASSERT_EQ(result.Warnings().size(), 1) << result.Text().toStdString();
    EXPECT_TRUE(result.Warnings()[0].startsWith(Path("x.de.lng") + QStringLiteral(": item \"S\"")));
}

// ---------------------------------------------------------------- round trip

namespace {

QString RandomText(QRandomGenerator &rng)
{
    // Besides several scripts, the pieces contain what the file format gives a meaning to: "=",
    // ";", brackets, a backslash, an already escaped "\n", a real line break and blanks that can
    // end up at either end.
    static const QStringList pieces = {"a", "Z", "0", " ", "=", ";", "[", "]", "\\", "\\n", "\t", "\r\n",
                                       u8"ä", u8"Ω", u8"日本", u8"עברית", u8"русский", u8"😀", ".", "%s", "&"};
    QString s;
    const int n = int(rng.bounded(1, 12));
    for (int i = 0; i < n; ++i)
        s += pieces[int(rng.bounded(pieces.size()))];
    return s;
}

QString RandomName(QRandomGenerator &rng, int length)
{
    static const QString chars = QStringLiteral("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_");
    QString s;
    for (int i = 0; i < length; ++i)
        s += chars[int(rng.bounded(chars.size()))];
    // The leading "x" makes the name one character longer than asked for.
    return u'x' + s;
}

// What the reader gives back for a stored value: the line trimmed; a
// message line also loses the blanks around its first "=".
QString Expected(TLangItemKind kind, const QString &stored)
{
    // The characters up to 0x20 count as blanks here, which takes in the tab as well as the space.
    QString v = stored;
    while (!v.isEmpty() && v.front().unicode() <= 0x20)
        v.remove(0, 1);
    while (!v.isEmpty() && v.back().unicode() <= 0x20)
        v.chop(1);
    if (kind == likMessage) {
        const qsizetype eq = v.indexOf(u'=');
        // For a message, " a = b=c " first becomes "a = b=c" and then "a=b=c"; blanks around a
        // later "=" would stay. Constants and properties skip this step, because the "=" after
        // their key comes first in the line.
        if (eq >= 0)
            v = v.left(eq).trimmed() + u'=' + v.mid(eq + 1).trimmed();
    }
    return v;
}

} // namespace

TEST_F(LangFileFixture, RandomItemsSurviveWriteThenRead)
{
    QRandomGenerator rng(20240611);
    const TNodeHandle de = AddFileRow("rt.de.lng", u8"Deutsch"), ja = AddFileRow("rt.ja.lng", u8"日本語");
    struct TWant
    {
        TLangItemKind kind;
        QString id, de, ja;
    };
    std::vector<TWant> wants;
    for (int i = 0; i < 600; ++i) {
        // Runs through the three kinds in turn, which requires their enumerators to have the
        // values 0 to 2.
        const TLangItemKind kind = TLangItemKind(i % 3);
        // The IDs must differ, since the number of rows is compared at the end; constants and
        // messages carry i for this. Odd constants contain a dot and must still come back as
        // constants. A message ID looks like "xAbCd msg=; [5]": the blanks around "=" are removed,
        // because an ID that changes on reading is refused.
        QString id;
        if (kind == likProperty)
            id = QStringLiteral("TForm%1.%2.Caption").arg(rng.bounded(5)).arg(RandomName(rng, 6));
        else if (kind == likConstant)
            id = (i % 2 ? QStringLiteral("@Unit1.") : QString()) + RandomName(rng, 8) + QString::number(i);
        else
            id = RandomName(rng, 4) + QStringLiteral(" msg = ; [%1]").arg(i).replace(" = ", "=");
        // The grid stores escaped text, so a CR LF among the pieces must be turned into the
        // written "\n" first. Otherwise one value would take up two lines.
        const QString d = EscapeLangText(RandomText(rng)), j = EscapeLangText(RandomText(rng));
        // A message text that would not read back is refused; keep them out.
        if (!LangLineProblem(kind, id, d).isEmpty() || !LangLineProblem(kind, id, j).isEmpty())
            continue;
        // A warning exactly when the value comes back changed.
        EXPECT_EQ(!LangLineWarning(kind, id, d).isEmpty(), Expected(kind, d) != d) << d.toStdString();
        SetValue(kind, id, de, d);
        SetValue(kind, id, ja, j);
        wants.push_back({kind, id, d, j});
    }
    // Items that would be refused are skipped above, so this makes sure that enough are left for
    // the test to mean something.
    ASSERT_GT(wants.size(), 400u);
    {
        TErrorList errors;
        ASSERT_TRUE(SaveLangFiles(S, {true, false}, &errors)) << errors.Text().toStdString();
        TMainState back;
        TNodeHandle rows[2];
        for (int k = 0; k < 2; ++k) {
            TLangFileInfo *f = back.vstLangFiles.AddChild(NoNode, &rows[k]);
            SetLangFileInfoName(*f, Path(k ? "rt.ja.lng" : "rt.de.lng"), CurrentProject.FileName);
            // No column is added by hand in this state: loading the file creates it, which is why
            // the column numbers are asked for only after both loads.
            ASSERT_TRUE(LoadLangFile(back, rows[k]));
        }
        EXPECT_EQ(back.vstLangFiles.Data(rows[1])->LangName, u8"日本語");
        EXPECT_EQ(back.vstLangs.RootNodeCount(), int(wants.size()));
        const int cde = back.ColumnOfLangCode("de"), cja = back.ColumnOfLangCode("ja");
        for (const TWant &w : wants) {
            const TLangItem *item = back.Item(back.FindItemByID(w.id));
            ASSERT_NE(item, nullptr) << w.id.toStdString();
            EXPECT_EQ(item->Kind, w.kind);
            EXPECT_EQ(item->ID, w.id);
            EXPECT_EQ(item->Values[size_t(cde - 1)].Text, Expected(w.kind, w.de)) << w.id.toStdString();
            EXPECT_EQ(item->Values[size_t(cja - 1)].Text, Expected(w.kind, w.ja)) << w.id.toStdString();
            EXPECT_EQ(item->Values[size_t(cja - 1)].LangFile, rows[1]);
        }
    }
}

// ---------------------------------------------------------------- new files

TEST_F(LangFileFixture, NewLangFileWritesHeaderKeepsContentAndAddsColumn)
{
    // LCNames is a global list of "code=name" entries from which the new file gets its language
    // name. It is emptied at the end so that other tests do not see the entry.
    LCNames.Add("de=German");
    WriteBytes(Path("n.de.lng"), "\xEF\xBB\xBF[constants]\r\nKeep=me\r\n");
    // A bare file name is taken relative to the project's folder, so this is the file just
    // written.
    const TNodeHandle row = NewLangFile(S, "n.de.lng", false, "3.1", "Au", "Desc");
    ASSERT_TRUE(row);
    const TLangFileInfo *f = S.vstLangFiles.Data(row);
    EXPECT_EQ(f->FileName, Path("n.de.lng"));
    EXPECT_EQ(f->LangName, "German");
    EXPECT_FALSE(f->NotFound);
    EXPECT_GT(S.ColumnOfLangCode("de"), 0);
    EXPECT_TRUE(CurrentProject.Modified);
    const QByteArray bytes = ReadBytes(Path("n.de.lng"));
    // The file had no header section, so one is added at its end after a blank line, and the mark
    // and the old lines stay as they were. The header keys come in a different order here than in
    // a saved file.
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF[constants]\r\nKeep=me\r\n\r\n[quorvel language file]\r\n"
                                 "languagename=German\r\nrtl=0\r\nfileversion=3.1\r\nauthor=Au\r\n"
                                 "description=Desc\r\n"))
        << bytes.toStdString();
    // A file that is already in the project gives back its existing row and not a second one.
    EXPECT_EQ(NewLangFile(S, Path("n.de.lng"), false, {}, {}, {}), row);
    LCNames.Clear();
}

TEST_F(LangFileFixture, NewLangFileLeavesAFileTheReaderRefusesUntouched)
{
    // The UTF-8 sample breaks off after C3, which needs a following byte that "(" cannot be. The
    // UTF-16 sample is 9 bytes long: the mark, three whole units and one half.
    struct TCase
    {
        const char *what, *name;
        QByteArray bytes;
        const char *error;
    } cases[] = {
        {"invalid UTF-8 after a mark", "bad.de.lng", "\xEF\xBB\xBF[constants]\r\nA=ok\r\nB=\xC3(\r\n",
         "line 3: the bytes are not valid UTF-8"},
        {"UTF-16 cut short", "cut.fr.lng", QByteArray("\xFF\xFE[\0c\0]\0x", 9), "ends in the middle"},
        {"text without a section", "plain.it.lng", "just text\r\n", "line 1: expected a section"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.what);
        WriteBytes(Path(c.name), c.bytes);
        TErrorList errors;
        EXPECT_FALSE(NewLangFile(S, c.name, false, "1", "A", "D", &errors));
        ASSERT_EQ(errors.Errors().size(), 1) << errors.Text().toStdString();
        EXPECT_TRUE(errors.Text().startsWith(Path(c.name) + ": ")) << errors.Text().toStdString();
        EXPECT_TRUE(errors.Text().contains(QString::fromUtf8(c.error))) << errors.Text().toStdString();
        EXPECT_EQ(ReadBytes(Path(c.name)), c.bytes);
    }
    // A FIFO is refused without reading it and stays a FIFO.
    const QString fifo = Path("pipe.de.lng");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    TErrorList errors;
    EXPECT_FALSE(NewLangFile(S, "pipe.de.lng", false, "1", "A", "D", &errors));
    EXPECT_TRUE(errors.Text().contains("regular file")) << errors.Text().toStdString();
    EXPECT_FALSE(QFileInfo(fifo).isFile());
    // After the refusals the project must look as if nothing had been tried: no row is left behind
    // and it is not marked as modified.
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), 0);
    EXPECT_FALSE(CurrentProject.Modified);
}

TEST_F(LangFileFixture, NewLangFileOnAFullDiskKeepsTheOldFile)
{
    // A file larger than the process may write: the header rewrite fails
    // at the flush before the commit, and the old file stays whole.
    QByteArray old = "[constants]\r\n";
    // The old file has to be larger than the limit of 4096 bytes set below, so that a rewrite
    // which keeps its content cannot fit.
    for (int i = 0; old.size() < 9000; ++i)
        old += "Key" + QByteArray::number(i) + "=Some text of the old file\r\n";
    WriteBytes(Path("full.de.lng"), old);
    struct rlimit saved;
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Going over the file size limit raises SIGXFSZ, which by default ends the process. With the
    // signal ignored, the write fails with an error that the code under test can report.
    const auto oldHandler = signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    // Only the soft limit is lowered. The hard limit stays, so the process can raise the soft one
    // again without special rights.
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TErrorList errors;
    const TNodeHandle row = NewLangFile(S, "full.de.lng", false, "1", "A", "D", &errors);
    // Limit and handler apply to the whole process, so they are restored before the first check. A
    // failure message written to a log file could otherwise run into the limit itself.
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(row);
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_TRUE(errors.Text().contains(Path("full.de.lng"))) << errors.Text().toStdString();
    EXPECT_EQ(ReadBytes(Path("full.de.lng")), old);
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), 0);
}

TEST_F(LangFileFixture, CreateLanguageFileNextToTheFocusedFile)
{
    const TNodeHandle de = AddFileRow("app.de.lng");
    S.vstLangFiles.SetFocusedNode(de);
    CurrentProject.Author = "Team";
    // The new file takes folder and base name from the focused file: "app.de.lng" and the code
    // "AR" give "app.ar.lng". The result is the column of the language, or -1 on failure, and the
    // focus moves to the new row.
    const int column = CreateLanguageFile(S, "AR", "Arabic", true, false);
    ASSERT_GT(column, 0);
    EXPECT_EQ(S.ColumnLangCode(column), "ar");
    const TNodeHandle ar = S.vstLangFiles.FocusedNode();
    const TLangFileInfo *f = S.vstLangFiles.Data(ar);
    EXPECT_EQ(f->FileName, Path("app.ar.lng"));
    EXPECT_TRUE(f->BiDiRTL);
    EXPECT_EQ(f->Version, "1.0");
    TLangFileContent c;
    ASSERT_TRUE(ReadLangFileContent(Path("app.ar.lng"), c));
    EXPECT_EQ(c.LangName, "Arabic");
    EXPECT_EQ(c.Author, "Team");
    EXPECT_TRUE(c.BiDiRTL);
    EXPECT_EQ(CreateLanguageFile(S, "ar", {}, false, false), -1); // that file is in the project now
}

// ---------------------------------------------------------------- zip copies

TEST_F(LangFileFixture, ZipCopiesOneArchivePerCodeWithTheLanguageName)
{
    CurrentProject.ZipFiles = true;
    // Save locations stand one to a line. A relative one such as "copies" lies below the project's
    // folder, an absolute one is used as it is, and the save creates both folders.
    CurrentProject.AdditionalSavePaths = "copies\r\n" + Path("abs");
    const TNodeHandle a = AddFileRow("one.de.lng", u8"Deutsch"), b = AddFileRow("two.de.lng", u8"Deutsch");
    const TNodeHandle c = AddFileRow("one.fr.lng", u8"Français");
    SetValue(likConstant, "A", a, "1");
    SetValue(likConstant, "B", b, "2");
    SetValue(likConstant, "C", c, "3");
    TErrorList errors;
    ASSERT_TRUE(SaveLangFiles(S, {}, &errors)) << errors.Text().toStdString();
    for (const QString &folder : {Path("copies"), Path("abs")}) {
        // The archive is named after the project and the language code, not after the files in it.
        // Both German files thus share one archive, in the order of their rows, and the French
        // file gets its own.
        const QString archive = folder + QStringLiteral("/proj.de.lngz");
        int err = 0;
        zip_t *za = zip_open(archive.toLocal8Bit().constData(), ZIP_RDONLY, &err);
        ASSERT_NE(za, nullptr) << archive.toStdString();
        int len = 0;
        const char *comment = zip_get_archive_comment(za, &len, ZIP_FL_ENC_RAW);
        // The comment is read with the length that libzip returns and not as a zero-terminated
        // string. The raw flag keeps the bytes as stored, so this also checks that the name was
        // stored as UTF-8.
        EXPECT_EQ(QString::fromUtf8(comment, len), u8"Deutsch");
        ASSERT_EQ(zip_get_num_entries(za, 0), 2);
        EXPECT_STREQ(zip_get_name(za, 0, ZIP_FL_ENC_RAW), "one.de.lng");
        EXPECT_STREQ(zip_get_name(za, 1, ZIP_FL_ENC_RAW), "two.de.lng");
        zip_stat_t st;
        ASSERT_EQ(zip_stat_index(za, 1, 0, &st), 0);
        const QByteArray want = ReadBytes(Path("two.de.lng"));
        // st.size is the size after unpacking, so it can be compared with the file on disk and
        // used for the buffer below.
        EXPECT_EQ(qint64(st.size), want.size());
        zip_file_t *zf = zip_fopen_index(za, 1, 0);
        QByteArray got(qsizetype(st.size), '\0');
        EXPECT_EQ(zip_fread(zf, got.data(), st.size), zip_int64_t(st.size));
        zip_fclose(zf);
        EXPECT_EQ(got, want);
        zip_close(za);
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/proj.fr.lngz")));
        // With zipping on, the save location gets the archives alone and no loose copies of the
        // language files.
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/one.de.lng")));
    }
}

TEST_F(LangFileFixture, PlainCopiesGoToEachSaveLocation)
{
    CurrentProject.AdditionalSavePaths = "out";
    const TNodeHandle a = AddFileRow("one.de.lng");
    SetValue(likConstant, "A", a, "1");
    ASSERT_TRUE(SaveLangFiles(S, {}));
    // Without zipping, the copy has the same name and the same bytes as the main file. The folder
    // "out" did not exist before and is created by the save.
    EXPECT_EQ(ReadBytes(Path("out/one.de.lng")), ReadBytes(Path("one.de.lng")));
}
