// The constants unit generator: golden cases, the literal rules and the
// writer of the constants file.
#include "constsunit_cases.h"

#include "importexport/ConstsUnit.h"
#include "util/CodePageUtils.h"
#include "util/ErrorList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

const QString kCasesDir = QStringLiteral(ZEL_TEST_DATA "/constsunit");

// A file that cannot be opened reads as empty. The golden test relies on this: a case without
// expected.txt is a case that expects no messages.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString Messages(const TErrorList &errors)
{
    QString text;
    for (const TErrorEntry &e : errors.Entries())
        text += e.ToString() + u'\n';
    return text;
}

// The first line where two texts differ, for a readable failure.
QString FirstDifference(const QString &got, const QString &expected)
{
    const QStringList a = got.split(u'\n'), b = expected.split(u'\n');
    for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
        const QString x = a.value(i), y = b.value(i);
        if (x != y)
            return QStringLiteral("line %1:\n  got      [%2]\n  expected [%3]").arg(i + 1).arg(x, y);
    }
    // Texts that differ only by empty lines at the end also get here, so an empty result does not
    // prove them equal.
    return {};
}

} // namespace

// Every folder under tests/data/constsunit/ is one case. With
// ZEL_UPDATE_GOLDEN set the expected files are written instead (review
// them before committing).
TEST(ConstsUnitGolden, Cases)
{
    const QStringList cases = QDir(kCasesDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    ASSERT_FALSE(cases.isEmpty()) << "no cases in " << kCasesDir.toStdString();
    const bool update = qEnvironmentVariableIsSet("ZEL_UPDATE_GOLDEN");
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString dir = kCasesDir + u'/' + name;
        TConstsCase c;
        LoadConstsCase(c, dir + "/input.json");
        ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
        TErrorList errors;
        const QString unit = BuildLangConstsUnit(*c.State, c.Project, errors);
        const QString messages = Messages(errors);
        if (update) {
            QFile out(dir + "/expected.pas");
            ASSERT_TRUE(out.open(QIODevice::WriteOnly));
            out.write(unit.toUtf8());
            // The old message file goes first, so a case that no longer gives messages is left
            // without one, which the comparison reads as none expected.
            QFile::remove(dir + "/expected.txt");
            if (!messages.isEmpty()) {
                QFile m(dir + "/expected.txt");
                ASSERT_TRUE(m.open(QIODevice::WriteOnly));
                m.write(messages.toUtf8());
            }
            continue;
        }
        // No literal runs past its line: lines end only at CR LF, and each
        // holds an even number of quotes.
        const QStringList lines = unit.split(QStringLiteral("\r\n"));
        // An odd count would mean a literal left open at the line end. Doubled quotes keep the
        // count even: 'It''s' has four.
        for (qsizetype i = 0; i < lines.size(); ++i) {
            EXPECT_FALSE(lines[i].contains(u'\r') || lines[i].contains(u'\n')) << "line " << i + 1;
            EXPECT_EQ(lines[i].count(u'\'') % 2, 0) << "line " << i + 1 << ": " << lines[i].toStdString();
        }
        const QString expected = QString::fromUtf8(ReadAll(dir + "/expected.pas"));
        EXPECT_EQ(unit.toUtf8(), expected.toUtf8()) << name.toStdString() << ": "
                                                    << FirstDifference(unit, expected).toStdString();
        EXPECT_EQ(messages.toStdString(), QString::fromUtf8(ReadAll(dir + "/expected.txt")).toStdString())
            << name.toStdString();
    }
}

// The expected texts leave out the outer quotes, so an empty text stays empty. A control character
// closes the literal and opens it again, as in a'#13'b, and neighbours are chained without an
// empty literal between them: CR LF gives '#13#10'.
TEST(ConstsUnitLiteral, QuotesAndBreaks)
{
    struct Case { QString text, quoted; };
    // These are the lengths of the pieces: the first holds 128 plain characters, a later one 125.
    // The 300 characters at the end therefore split into 128, 125 and 47, which makes two breaks.
    // A text of exactly 128 gets no break after it.
    const QString a128(128, u'a'), a125(125, u'b');
    const QString brk = QStringLiteral("'+\r\n      '");
    const Case cases[] = {
        {"", ""},
        {"It's", "It''s"},
        {"''", "''''"},
        {"Line\\nTwo\\t", "Line\\nTwo\\t"}, // stored escapes stay for LangText to undo
        {"a\rb", "a'#13'b"},
        {"a\nb", "a'#10'b"},
        {"\r\n", "'#13#10'"},
        {"a\r\r'", "a'#13#13'''"},
        {a128, a128},
        {a128 + "c", a128 + brk + "c"},
        {a128 + a125 + "d", a128 + brk + a125 + brk + "d"},
        // A doubled quote across the break position goes whole before it.
        {QString(127, u'a') + "'x", QString(127, u'a') + "''" + brk + "x"},
        {QString(127, u'a') + "\nx", QString(127, u'a') + "'#10'" + brk + "x"},
        {QString(127, u'a') + u"\U0001F600x"_qs, QString(127, u'a') + u"\U0001F600"_qs + brk + "x"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(QuotePascalString(c.text).toStdString(), c.quoted.toStdString()) << c.text.toStdString();

    // 300 characters give three pieces.
    EXPECT_EQ(QuotePascalString(QString(300, u'x')).count(brk), 2);
}

TEST(ConstsUnitNames, IdentifiersAndUnitNames)
{
    for (const char *ok : {"A", "_a1", "Caption_0", "zel_Vcl_Consts_S"})
        EXPECT_TRUE(IsPascalIdentifier(QString(ok))) << ok;
    // Reserved words are refused in any case of letters, and a letter outside ASCII is refused
    // although it is a letter.
    for (const char *bad : {"", "1a", "a.b", "a-b", "begin", "End", "string", "\xC3\xA4"})
        EXPECT_FALSE(IsPascalIdentifier(QString::fromUtf8(bad))) << bad;
    // 127 characters is the longest name accepted.
    EXPECT_TRUE(IsPascalIdentifier(QString(127, u'a')));
    EXPECT_FALSE(IsPascalIdentifier(QString(128, u'a')));

    struct Case { const char *file, *unit; };
    // The folder is dropped with either kind of slash, then the .pas ending; other dots belong to
    // the unit name, so src\My.Consts.pas gives My.Consts. Without a file the name is LangConsts.
    for (const Case &c : {Case{"", "LangConsts"}, Case{"Consts.pas", "Consts"}, Case{"src\\My.Consts.pas", "My.Consts"},
                          Case{"src/UConsts", "UConsts"}}) {
        TProjectInfo p;
        p.ConstsFile = c.file;
        EXPECT_EQ(ConstsUnitName(p), c.unit) << c.file;
    }
}

namespace {

// A project in a temporary folder with one language and one constant. ConstsFile is relative and
// is resolved against the folder of the project file. The src folder is not created here, so the
// writer has to make it.
struct TWriterFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TMainState State;
    TProjectInfo Project;

    void SetUp() override
    {
        State.AddLangColumn("en", "English", false, false);
        TLangItem *item = State.Item(State.AddItemNode(likConstant, "SHello"));
        item->Values[0].Text = QString::fromUtf8("Gr\xC3\xBC\xC3\x9F dich \xE2\x82\xAC");
        Project.FileName = Dir.filePath("App.zpj");
        Project.ConstsFile = "src/AppConsts.pas";
        Project.DefaultLangCode = "en";
    }
    QString Target() const { return Dir.filePath("src/AppConsts.pas"); }
};

} // namespace

TEST_F(TWriterFixture, WritesUtf8WithMarkOrAnsi)
{
    struct Case { bool utf8; QByteArray start; };
    for (const Case &c : {Case{true, "\xEF\xBB\xBFunit AppConsts;"}, Case{false, "unit AppConsts;"}}) {
        Project.ConstsUTF8 = c.utf8;
        TErrorList errors;
        ASSERT_TRUE(WriteConstsUnitFile(State, Project, errors)) << errors.Text().toStdString();
        const QByteArray bytes = ReadAll(Target());
        EXPECT_TRUE(bytes.startsWith(c.start)) << c.utf8;
        // The second build has its own list, so its messages cannot mix with those of the write,
        // which are checked below.
        TErrorList again;
        const QByteArray body = c.utf8 ? BuildLangConstsUnit(State, Project, again).toUtf8()
                                       : EncodeText(BuildLangConstsUnit(State, Project, again), TTextEncoding::ansi());
        // Only the end is compared because the UTF-8 file has three more bytes, the mark, before
        // the text.
        EXPECT_TRUE(bytes.endsWith(body)) << c.utf8;
        // The euro sign is in windows-1252; nothing was lost.
        EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
    }
}

TEST_F(TWriterFixture, AnsiReportsCharactersItCannotHold)
{
    // This Chinese character has no place in windows-1252. The file is still written, and the loss
    // counts as a warning, not as an error.
    State.Item(State.vstLangs.GetFirst())->Values[0].Text = QString::fromUtf8("\xE4\xB8\xAD");
    TErrorList errors;
    ASSERT_TRUE(WriteConstsUnitFile(State, Project, errors));
    ASSERT_TRUE(errors.HasWarnings());
    EXPECT_FALSE(errors.HasErrors());
}

TEST_F(TWriterFixture, FailuresAreReportedAndLeaveNoFile)
{
    // A regular file where the folder should be, a folder and a FIFO where
    // the file should be, and no constants file at all.
    struct Case { const char *consts; const char *prepare; };
    QFile blocker(Dir.filePath("block"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    ASSERT_TRUE(QDir(Dir.path()).mkpath("folder.pas"));
    // Opening a FIFO for writing waits until something reads from it, so the writer has to refuse
    // it before opening or this test would hang.
    ASSERT_EQ(mkfifo(Dir.filePath("fifo.pas").toLocal8Bit().constData(), 0600), 0);
    for (const char *consts : {"block/Consts.pas", "folder.pas", "fifo.pas", ""}) {
        Project.ConstsFile = consts;
        TErrorList errors;
        EXPECT_FALSE(WriteConstsUnitFile(State, Project, errors)) << consts;
        EXPECT_TRUE(errors.HasErrors()) << consts;
    }
    // What stood in the way must still be there: a writer that removed the target before failing
    // would be caught here.
    EXPECT_TRUE(QFileInfo(Dir.filePath("block")).isFile());
    EXPECT_TRUE(QFileInfo(Dir.filePath("folder.pas")).isDir());
}

TEST_F(TWriterFixture, WriterLinkUsesTheOpenProject)
{
    const TProjectInfo saved = CurrentProject;
    // The link takes no project, so it works on the global one. That is swapped for the call and
    // put back, and the check between is an EXPECT so that a failure still reaches the restoring
    // line.
    CurrentProject = Project;
    TConstsUnitWriter writer;
    IConstsUnitWriter &link = writer;
    TErrorList errors;
    EXPECT_TRUE(link.WriteConstsUnit(State, errors)) << errors.Text().toStdString();
    CurrentProject = saved;
    EXPECT_TRUE(ReadAll(Target()).contains("SHello := LangText('SHello',SHello);"));
}
