// The CSV export: golden cases, a real CSV reader over them, write
// failures, and the Export command with its scripts.
#include "export_cases.h"

#include "importexport/ExportCommand.h"
#include "importexport/ExportFormats.h"
#include "importexport/ImportFormats.h"
#include "tests/common/MainStateTestUtil.h"
#include "util/ErrorList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTemporaryDir>

#include <map>

namespace {

const QString kCasesDir = QStringLiteral(ZEL_TEST_DATA "/export");

// A file that cannot be opened reads as empty, which is why the golden test asks for a non-empty
// expected file before it compares.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList Cases()
{
    return QDir(kCasesDir).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

// The fields a reader should get back: the header, then per shown row its
// ID and the values of the shown columns (empty for an unchecked file).
QJsonArray ExpectedFields(const QJsonObject &input)
{
    QJsonArray rows, header{QStringLiteral("ID")};
    const QJsonArray langs = input.value("languages").toArray();
    // A language without the flags counts as shown and checked. Its header field is the name with
    // the code in brackets, as in Lang de (de).
    for (const QJsonValue &l : langs)
        if (!l.toObject().value("hidden").toBool(false))
            header.append(l.toObject().value("name").toString() + " (" + l.toObject().value("code").toString() +
                          ")");
    rows.append(header);
    for (const QJsonValue &v : input.value("items").toArray()) {
        const QJsonObject o = v.toObject();
        if (o.value("hidden").toBool(false))
            continue;
        // The ID of a message gets a leading exclamation mark, so message 5 is exported as !5; a
        // constant keeps its ID as it is.
        QJsonArray row{(o.value("kind").toString() == "message" ? "!" : "") + o.value("id").toString()};
        const QJsonArray values = o.value("values").toArray();
        // The values of an item are stored for every language, hidden ones included. The index
        // therefore runs over the full list and hidden ones are skipped inside the loop; counting
        // only the shown ones would shift the values into wrong columns.
        for (qsizetype i = 0; i < langs.size(); ++i) {
            const QJsonObject l = langs[i].toObject();
            // Hidden and unchecked differ: a hidden language has no field at all, an unchecked one
            // keeps its column with an empty field.
            if (!l.value("hidden").toBool(false))
                row.append(l.value("checked").toBool(true) ? values[i].toString() : QString());
        }
        rows.append(row);
    }
    return rows;
}

} // namespace

// Every folder under tests/data/export/ is one case; with ZEL_UPDATE_GOLDEN
// set the expected files are written instead (review them first).
TEST(ExportCsvGolden, Cases)
{
    const QStringList cases = Cases();
    ASSERT_FALSE(cases.isEmpty()) << "no cases in " << kCasesDir.toStdString();
    const bool update = qEnvironmentVariableIsSet("ZEL_UPDATE_GOLDEN");
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    for (const QString &name : cases) {
        SCOPED_TRACE(name.toStdString());
        const QString dir = kCasesDir + u'/' + name;
        TExportCase c;
        LoadExportCase(c, dir + "/input.json");
        ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
        const QString out = tmp.filePath(name + ".csv");
        TErrorList errors;
        ASSERT_TRUE(ExportCsvFile(*c.State, out, errors)) << errors.Text().toStdString();
        const QByteArray got = ReadAll(out);
        // The file must hold exactly the bytes the builder returns. This is checked in update mode
        // too, before anything is written over the expected file.
        EXPECT_EQ(got, BuildExportCsv(*c.State));
        if (update) {
            QFile f(dir + "/expected.csv");
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(got);
            continue;
        }
        const QByteArray expected = ReadAll(dir + "/expected.csv");
        ASSERT_FALSE(expected.isEmpty()) << "missing expected.csv";
        EXPECT_EQ(got.toStdString(), expected.toStdString());
        EXPECT_TRUE(got.startsWith("\xEF\xBB\xBF"));
        // Rows are separated by CR LF, not ended by it, so the last row has none after it.
        EXPECT_FALSE(got.endsWith("\r\n"));
    }
}

// Python's csv module (";" delimiter, utf-8-sig) reads every golden file
// into the fields the case describes.
TEST(ExportCsvGolden, PythonCsvReadsTheFields)
{
    // newline='' passes line breaks to the csv reader unchanged, so a CR or LF inside a quoted
    // field survives, and utf-8-sig takes off the byte order mark. json.dumps writes non-ASCII
    // characters as escapes, so the output does not depend on the console encoding.
    const char *script = R"(
import csv, json, sys
with open(sys.argv[1], newline='', encoding='utf-8-sig') as f:
    rows = [r for r in csv.reader(f, delimiter=';')]
sys.stdout.write(json.dumps(rows))
)";
    for (const QString &name : Cases()) {
        SCOPED_TRACE(name.toStdString());
        const QString dir = kCasesDir + u'/' + name;
        QProcess p;
        p.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script), dir + "/expected.csv"});
        // This is also false when the program could not be started, so a missing python3 fails
        // here and not at the exit code.
        ASSERT_TRUE(p.waitForFinished(30000)) << "python3 did not run";
        ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
        const QJsonArray got = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
        const QJsonArray expected = ExpectedFields(QJsonDocument::fromJson(ReadAll(dir + "/input.json")).object());
        EXPECT_EQ(QJsonDocument(got).toJson().toStdString(), QJsonDocument(expected).toJson().toStdString());
    }
}

// Export, then the suite's own CSV import into a fresh project with the
// same languages: the shown items come back with their IDs and the values
// of the shown columns, also values holding a lone CR or LF (a quoted
// field reads across line breaks).
TEST(ExportCsvGolden, ImportReadsTheExportBack)
{
    QTemporaryDir tmp;
    for (const QString &name : Cases()) {
        SCOPED_TRACE(name.toStdString());
        const QString dir = kCasesDir + u'/' + name;
        const QJsonObject input = QJsonDocument::fromJson(ReadAll(dir + "/input.json")).object();
        const QJsonArray fields = ExpectedFields(input);
        TExportCase c;
        LoadExportCase(c, dir + "/input.json");
        const QString file = tmp.filePath(name + ".csv");
        TErrorList errors;
        ASSERT_TRUE(ExportCsvFile(*c.State, file, errors));

        TMainState fresh;
        // Hidden languages are added as well, so the values of an imported item have the same
        // indexes as the languages in the input.
        for (const QJsonValue &l : input.value("languages").toArray())
            fresh.AddLangColumn(l.toObject().value("code").toString(), l.toObject().value("name").toString(), false,
                                false);
        TImportState import;
        TImportContext ctx{fresh, import, {}, errors};
        ctx.Options.SetImpTag = false;
        {
            TItemCacheScope cache(fresh);
            ASSERT_TRUE(ImportCsvFile(ctx, file, nullptr)) << errors.Text().toStdString();
        }
        // Back into rows of fields, the way the export wrote them.
        QJsonArray got{fields[0]};
        // The result already starts with the expected header itself, so the comparison below
        // really tests the item rows only.
        const QJsonArray langs = input.value("languages").toArray();
        for (TVTNode *n : fresh.vstLangs.RootNode()->Children()) {
            const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
            // The mark is put back from the kind, so the import must have taken it off the ID and
            // made the item a message: !5 has to arrive as a message with the ID 5.
            QJsonArray row{(item.Kind == likMessage ? "!" : "") + item.ID};
            for (qsizetype i = 0; i < langs.size(); ++i)
                if (!langs[i].toObject().value("hidden").toBool(false))
                    row.append(item.Values[size_t(i)].Text);
            got.append(row);
        }
        EXPECT_EQ(QJsonDocument(got).toJson().toStdString(), QJsonDocument(fields).toJson().toStdString());
    }
}

// The column order of the header and the rows is the grid's display order.
TEST(ExportCsv, ColumnsInDisplayOrder)
{
    TMainState s;
    AddTestLangs(s, {"en", "de"});
    s.Item(s.AddItemNode(likConstant, "S1"))->Values = {{"One", NoNode, {}}, {"Eins", NoNode, {}}};
    // Column 0 is the ID, 1 is en and 2 is de. Moving column 2 to position 1 puts de first in the
    // file, while Values keeps the order in which the languages were added.
    s.vstLangs.Header().SetPosition(2, 1);
    EXPECT_EQ(BuildExportCsv(s),
              QByteArray("\xEF\xBB\xBF\"ID\";\"Lang de (de)\";\"Lang en (en)\"\r\n\"S1\";\"Eins\";\"One\""));
}

// A file that cannot be written is reported with its name, and an existing
// file stays as it was.
TEST(ExportCsv, WriteFailuresNameTheFile)
{
    QTemporaryDir tmp;
    TMainState s;
    AddTestLangs(s, {"en"});
    s.AddItemNode(likConstant, "S1");
    const QString folder = tmp.filePath("folder.csv");
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString blocker = tmp.filePath("plain");
    // Opening for writing creates the empty file. It then stands where the second target needs a
    // folder, so plain/sub.csv cannot be created.
    QFile(blocker).open(QIODevice::WriteOnly);
    for (const QString &target : {folder, blocker + "/sub.csv"}) {
        TErrorList errors;
        EXPECT_FALSE(ExportCsvFile(s, target, errors));
        EXPECT_TRUE(errors.Text().contains(target)) << errors.Text().toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}

// ---------------------------------------------------------------- the command

namespace {

// Stands in for the script engine: it runs nothing, answers from the Scripts table and notes each
// call in Runs. The tests read from Runs which scripts were listed or asked to convert, and in
// which order.
class TRecordingRunner : public IImportScriptRunner
{
public:
    struct TScript
    {
        QString Listing;
        int ListCode = 0;
        int ConvertCode = 0;
        QString Answer; // "%f" replaced by the CSV's bare name
    };
    bool Available = true;
    std::map<QString, TScript> Scripts; // by bare file name
    QStringList Runs;                   // "list:<name>" / "convert:<name>"
    QString LastParams;

    bool ScriptEngineAvailable() override { return Available; }
    int RunScriptFile(const QString &scriptFile, const QString &, const QString &params, QString &output) override
    {
        const QString name = QFileInfo(scriptFile).fileName();
        // A name without an entry gets a default one here, with empty answers and the code 0,
        // which counts as success.
        const TScript &s = Scripts[name];
        // The two kinds of call are told apart by the parameters alone: the host parameters by
        // themselves ask for the listing, while a conversion has the quoted CSV path before them.
        if (params == HostParams()) {
            Runs += "list:" + name;
            output = s.Listing;
            return s.ListCode;
        }
        Runs += "convert:" + name;
        LastParams = params;
        // Takes the text between the first two quotes: for "/tmp/Out.XYZ" host that is
        // /tmp/Out.XYZ.
        const QString csv = params.section(u'"', 1, 1);
        // The replacement respects case, so the two placeholders stay distinct: for Out.XYZ, %f
        // gives Out.XYZ and %F gives OUT.XYZ.
        output = QString(s.Answer).replace("%f", QFileInfo(csv).fileName()).replace("%F", QFileInfo(csv).fileName().toUpper());
        return s.ConvertCode;
    }
    QString HostParams() override { return QStringLiteral("host"); }
};

class TRecordingPrompts : public IExportPrompts
{
public:
    bool Accept = true;
    QString Chosen;
    QString ShownFilter, ShownExt, Proposed;
    bool SaveExportFile(const QString &filter, const QString &defaultExt, QString &fileName) override
    {
        ShownFilter = filter;
        ShownExt = defaultExt;
        // fileName comes in as the proposal and goes out as the choice, so it has to be noted
        // before it is overwritten.
        Proposed = fileName;
        fileName = Chosen;
        return Accept;
    }
};

class ExportCommandTest : public ::testing::Test
{
protected:
    // The settings and the current project are global. They are copied before the test changes
    // them, and TearDown puts the copies back so that later tests do not see the temporary folder.
    void SetUp() override
    {
        ASSERT_TRUE(Tmp.isValid());
        SavedFolders = AppSettings.Folders;
        SavedProject = CurrentProject;
        AppSettings.Folders.ExtensionsFolder = Tmp.filePath("extras");
        QDir().mkpath(AppSettings.Folders.ExtensionsFolder + "/sub");
        CurrentProject.FileName = Tmp.filePath("App.zpj");
        AddTestLangs(S, {"en"});
        S.Item(S.AddItemNode(likConstant, "S1"))->Values[0].Text = "One";
        Command.Runner = &Runner;
        Command.Filter = "CSV files|*.csv|All files|*.*";
    }
    void TearDown() override
    {
        AppSettings.Folders = SavedFolders;
        CurrentProject = SavedProject;
    }
    // The file is created empty, only so that the folder listing finds it; what the script does
    // comes from the runner. The runner knows scripts by bare name, so two scripts with one name
    // in different folders would share an entry.
    void AddScript(const QString &relative, const TRecordingRunner::TScript &script)
    {
        QFile(AppSettings.Folders.ExtensionsFolder + u'/' + relative).open(QIODevice::WriteOnly);
        Runner.Scripts[QFileInfo(relative).fileName()] = script;
    }
    QTemporaryDir Tmp;
    TAppFolders SavedFolders;
    TProjectInfo SavedProject;
    TMainState S;
    TRecordingRunner Runner;
    TRecordingPrompts Prompts;
    // Declared last because it keeps hold of the state, the prompts and the runner above: members
    // are built in this order and destroyed in reverse, so those outlive the command.
    TExportCommand Command{S, Prompts};
};

} // namespace

TEST_F(ExportCommandTest, UpdateNeedsARowAndALanguage)
{
    EXPECT_TRUE(Command.Update());
    // Hiding the only row is enough to switch the command off; the row still exists but there
    // would be nothing to export.
    S.vstLangs.SetVisible(S.vstLangs.GetFirst(), false);
    EXPECT_FALSE(Command.Update());
    TMainState empty;
    empty.AddItemNode(likConstant, "S1");
    TExportCommand other(empty, Prompts);
    EXPECT_FALSE(other.Update());
}

// Script filters go before the last pair; the filter is put back on every
// way out; the project's name is proposed with the csv extension.
TEST_F(ExportCommandTest, FiltersAndTheirRestoration)
{
    // A listing gives the filter first and then the extension. The three scripts vary what must
    // not matter: the case of the filter key and CR LF or LF as line end. The third fails its
    // listing with code 1, so its filter must not appear.
    AddScript("sub/b.Export.dpas", {"filter=XML files|*.xml\r\nxml", 0, 0, {}});
    AddScript("a.Export.dpas", {"FILTER=Text|*.txt\ntxt", 0, 0, {}});
    AddScript("broken.Export.dpas", {"filter=Never|*.nv\nnv", 1, 0, {}});
    const QString original = Command.Filter;
    struct TRun
    {
        const char *Name;
        bool Accept;
        QString Chosen;
        bool Result;
    };
    const QString blocker = Tmp.filePath("plain");
    QFile(blocker).open(QIODevice::WriteOnly);
    // The ways out are a cancelled dialog, a finished export and a failed write. The out folder
    // does not exist before the second run, so the export has to create it.
    for (const TRun &run : {TRun{"cancelled", false, {}, false}, TRun{"csv", true, Tmp.filePath("out/a.csv"), true},
                            TRun{"no folder", true, blocker + "/x.csv", false}}) {
        SCOPED_TRACE(run.Name);
        Prompts.Accept = run.Accept;
        Prompts.Chosen = run.Chosen;
        TErrorList errors;
        EXPECT_EQ(Command.Execute(&errors), run.Result) << errors.Text().toStdString();
        EXPECT_EQ(Prompts.ShownFilter, "CSV files|*.csv|XML files|*.xml|Text|*.txt|All files|*.*");
        EXPECT_EQ(Prompts.ShownExt, "csv");
        // The proposed name has lost .zpj and has no new extension; csv is handed to the dialog
        // separately as the default.
        EXPECT_EQ(Prompts.Proposed, Tmp.path() + "/App");
        EXPECT_EQ(Command.Filter, original);
        // Cancelling is not an error, so only a failure after the dialog was accepted has to name
        // the file.
        if (!run.Result && run.Accept)
            EXPECT_TRUE(errors.Text().contains(run.Chosen)) << errors.Text().toStdString();
    }
    EXPECT_TRUE(QFileInfo::exists(Tmp.filePath("out/a.csv")));
}

TEST_F(ExportCommandTest, NoEngineNoScripts)
{
    AddScript("a.Export.dpas", {"filter=XML files|*.xml\nxml", 0, 0, "done"});
    // Without an engine the script is not even asked for its listing. The chosen a.xml is then
    // written by the plain export and stays, since no conversion follows that could delete it.
    Runner.Available = false;
    Prompts.Chosen = Tmp.filePath("a.xml");
    EXPECT_TRUE(Command.Execute());
    EXPECT_EQ(Prompts.ShownFilter, "CSV files|*.csv|All files|*.*");
    EXPECT_TRUE(Runner.Runs.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(Prompts.Chosen));
}

// Scripts of the chosen extension run in listing order until one succeeds;
// the CSV is deleted only after a success whose non-empty answer does not
// name the file; when all fail it stays and the last answer is the error.
TEST_F(ExportCommandTest, ConversionAndTheCsvDeletionRule)
{
    struct TCase
    {
        const char *Name;
        int FirstCode;
        QString FirstAnswer;
        int SecondCode;
        QString SecondAnswer;
        QStringList Converted;
        bool Result;
        bool CsvKept;
    };
    // In the first case the answer out.X is not the name Out.XYZ, so the CSV goes. The comparison
    // ignores case, as KEPT OUT.XYZ shows, and an empty answer keeps the file although the script
    // succeeded.
    const TCase cases[] = {
        {"first succeeds, own output", 0, "wrote out.X", 0, "", {"convert:one.Export.dpas"}, true, false},
        {"first fails, second runs", 2, "bad", 0, "wrote", {"convert:one.Export.dpas", "convert:two.Export.dpas"},
         true, false},
        {"answer names the file", 0, "kept %f as is", 0, "", {"convert:one.Export.dpas"}, true, true},
        {"answer names it in other case", 0, "KEPT %F", 0, "", {"convert:one.Export.dpas"}, true, true},
        {"empty answer", 0, "", 0, "", {"convert:one.Export.dpas"}, true, true},
        {"both fail", 1, "first broke", 3, "second broke",
         {"convert:one.Export.dpas", "convert:two.Export.dpas"}, false, true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Name);
        Runner.Scripts.clear();
        Runner.Runs.clear();
        // The folder and the runner are shared by the cases, so both are emptied first; otherwise
        // scripts and calls of the previous case would count again.
        QDir(AppSettings.Folders.ExtensionsFolder).removeRecursively();
        QDir().mkpath(AppSettings.Folders.ExtensionsFolder + "/sub");
        // Sub-folders are listed before the folder's own files.
        AddScript("sub/one.Export.dpas", {"xyz\nother", 0, c.FirstCode, c.FirstAnswer});
        // Extensions are matched without regard to case: xyz and XYZ both serve Out.XYZ. The first
        // script lists two extensions and neither has a filter line, so that line is optional.
        AddScript("two.Export.dpas", {"XYZ", 0, c.SecondCode, c.SecondAnswer});
        Prompts.Chosen = Tmp.filePath("Out.XYZ");
        // A CSV kept by the previous case must go, or the check for its existence would not speak
        // for this run.
        QFile::remove(Prompts.Chosen);
        TErrorList errors;
        EXPECT_EQ(Command.Execute(&errors), c.Result);
        QStringList converted;
        // Runs holds the listing calls as well, which the table leaves out.
        for (const QString &r : Runner.Runs)
            if (r.startsWith("convert:"))
                converted += r;
        EXPECT_EQ(converted, c.Converted);
        EXPECT_EQ(Runner.LastParams, "\"" + Prompts.Chosen + "\" host");
        EXPECT_EQ(QFileInfo::exists(Prompts.Chosen), c.CsvKept);
        // Only the last answer has to be reported when both fail. If the second script succeeds
        // after the first has failed, the first failure must leave no error behind.
        if (!c.Result)
            EXPECT_TRUE(errors.Text().contains("second broke")) << errors.Text().toStdString();
        else
            EXPECT_FALSE(errors.HasErrors());
    }
}
