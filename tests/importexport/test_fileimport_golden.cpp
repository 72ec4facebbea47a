// Golden cases of the Import command: each folder of tests/data/import
// holds the project before (before.txt), the files to import, the items
// after (expected.txt) and the messages (messages.txt).
//
// before.txt lines:
//   langs=en,de            language columns, each with a file App.<code>.lng
//   focus=2                focused language column
//   option=condimport | noimptag | notranslatetag | onefile
//   namespaces=Vcl;System  unit scope names
//   deflang=de             the project's default language
//   item=C|@U.S|en:Hello*# a row: kind (C, P, M), ID, values; "*" the
//                          translate tag, "#" bound to the column's file
//   extras=extras          the import scripts' folder (a sub-folder)
//   filter=3               the dialog filter chosen (0-based)
//   import=file.csv        files, in order
//   rule=1|TLabel=Caption  a class rule (category|name=value)
// The listing: "langs: en de", then one line a row:
//   "<kind> <ID> | <code>=<text> [+translate] [+imported] [-nofile] | ...".
#include "core/LangFileList.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "importexport/FileImport.h"
#include "importexport/FilePrompts.h"
#include "tests/common/MainStateTestUtil.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// ZEL_TEST_DATA must be a string literal, because the preprocessor joins it to the path. The
// result ends in a slash, so callers append a folder name directly.
QString CaseRoot()
{
    return QStringLiteral(ZEL_TEST_DATA "/import/");
}

// A file that can't be opened reads as empty text, the same as an empty file. A case folder
// without messages.txt therefore expects no messages.
QString ReadAll(const QString &fileName)
{
    QFile f(fileName);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// A script file holds its listing, a line "---", and the CSV it gives
// for any file.
struct TCannedScriptRunner : IImportScriptRunner
{
    // One entry for each RunScriptFile call, in call order. The golden test prints the list into
    // the messages, so an extra, dropped or reordered run fails the case.
    QStringList Runs;
    bool ScriptEngineAvailable() override { return true; }
    // Serves two kinds of call, told apart by the parameters: if they start with a quote the call
    // converts a file, otherwise it asks for the script's listing. The run is recorded before the
    // script is read, so a failing run is listed too.
    int RunScriptFile(const QString &script, const QString &, const QString &params, QString &output) override
    {
        Runs << QFileInfo(script).fileName() + (params.startsWith(u'"') ? QStringLiteral(" convert") : QString());
        const QString text = ReadAll(script);
        const qsizetype sep = text.indexOf(QStringLiteral("---\n"));
        // A script whose text starts with "fail" returns 1 for both kinds of call and leaves
        // output untouched.
        if (text.startsWith(QStringLiteral("fail")))
            return 1;
        // The offset 4 skips the separator "---\n". With "Foo\n---\na;b\n" sep is 4: a listing
        // call gets "Foo\n", a conversion gets "a;b\n". Each half is cut at the separator, so a
        // script needs that line, with plain \n line ends.
        output = params.startsWith(u'"') ? text.mid(sep + 4) : text.left(sep);
        return 0;
    }
};

// Walks the children of the root in grid order, so the order of new rows is part of what a case
// checks. Each kind other than property and message is written as C.
QString ListItems(const TMainState &s)
{
    QStringList out;
    QStringList langs;
    for (int c = 1; c <= s.LangColumnCount(); ++c)
        langs << s.ColumnLangCode(c);
    out << QStringLiteral("langs: ") + langs.join(u' ');
    for (TVTNode *n : s.vstLangs.RootNode()->Children()) {
        const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
        QString line = QString(item.Kind == likProperty ? u'P' : item.Kind == likMessage ? u'M' : u'C') + u' ' + item.ID;
        // Columns count from 1 while Values counts from 0, hence the c - 1 here and wherever a
        // value is addressed by its column.
        for (int c = 1; c <= int(item.Values.size()); ++c) {
            const TLangItemTextValue &v = item.Values[size_t(c - 1)];
            line += QStringLiteral(" | ") + s.ColumnLangCode(c) + u'=' + v.Text;
            if (s.ItemHasTag(&item, c, false, TMainState::TagTranslate))
                line += QStringLiteral(" +translate");
            if (s.ItemHasTag(&item, c, false, TMainState::TagImported))
                line += QStringLiteral(" +imported");
            // Only the missing binding is printed, so a value without this mark has a language
            // file.
            if (!v.LangFile)
                line += QStringLiteral(" -nofile");
        }
        out << line;
    }
    return out.join(u'\n') + u'\n';
}

QString ListMessages(const TErrorList &errors)
{
    QString out;
    for (const TErrorEntry &e : errors.Entries()) {
        out += e.Kind == TErrorEntry::Error ? QStringLiteral("error: ") : QStringLiteral("warning: ");
        if (!e.File.isEmpty())
            out += QFileInfo(e.File).fileName() + QStringLiteral(": ");
        if (e.Line > 0)
            out += QStringLiteral("line %1: ").arg(e.Line);
        out += e.Text + u'\n';
    }
    return out;
}

// Holds no state of its own; the parameter is the name of a case folder below CaseRoot.
struct TGoldenImport : ::testing::TestWithParam<QString>
{
};

TEST_P(TGoldenImport, Case)
{
    const QString folder = CaseRoot() + GetParam() + u'/';
    SCOPED_TRACE(folder.toStdString());
    QTemporaryDir project;
    ASSERT_TRUE(project.isValid());

    TMainState s;
    TLangFileListLink files(s);
    s.SetLangFileListLink(&files);
    // These globals outlive the test, so their values are kept here and put back after the
    // comparison.
    const QString previousProject = CurrentProject.FileName, previousDef = CurrentProject.DefaultLangCode;
    const QStringList previousScopes = UnitNamespaces.List();
    // Must be set before the "langs" lines are read, since SetLangFileInfoName is given this
    // project name along with each language file's path.
    CurrentProject.FileName = project.path() + QStringLiteral("/Project.zpj");
    CurrentProject.DefaultLangCode.clear();
    UnitNamespaces.Clear();
    FormParserBatchFlag = false;

    TFileImport imp(s);
    TCannedScriptRunner runner;
    QStringList toImport;
    int filterIndex = 0;
    bool translateTag = true;
    const QStringList before = SplitImportLines(ReadAll(folder + QStringLiteral("before.txt")));
    // The options are read in a pass of their own, because they decide which tags exist, and the
    // rows of the second pass may already use the translate tag.
    for (const QString &line : before) {
        // Cuts at the first "=", so a value may hold further ones: "rule=1|TLabel=Caption" gives
        // the key "rule" and the value "1|TLabel=Caption". An empty line matches no key and is
        // passed over.
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("option")) {
            if (value == QLatin1String("condimport"))
                imp.Options.CondImport = true;
            else if (value == QLatin1String("noimptag"))
                imp.Options.SetImpTag = false;
            else if (value == QLatin1String("notranslatetag"))
                translateTag = false;
        }
    }
    if (translateTag)
        s.AddTagNode(TMainState::TagTranslate, 0xFF, {}, "To translate", true, false);
    s.AddTagNode(TMainState::TagImported, 0xFF00, {}, "Imported", true, false);
    // This pass acts on each line as it comes, so the order in before.txt matters: "langs" has to
    // stand before the "item" lines that name its columns.
    for (const QString &line : before) {
        const qsizetype eq = line.indexOf(u'=');
        const QString key = line.left(eq), value = line.mid(eq + 1);
        if (key == QLatin1String("langs")) {
            // Each code gets both a grid column and a row in the language file list. A later "#"
            // finds its file through that row.
            for (const QString &code : value.split(u',')) {
                s.AddLangColumn(code, QStringLiteral("Lang ") + code, false, false);
                TNodeHandle h;
                TLangFileInfo *f = s.vstLangFiles.AddChild(NoNode, &h);
                SetLangFileInfoName(*f, project.path() + QStringLiteral("/App.") + code + QStringLiteral(".lng"),
                                    CurrentProject.FileName);
            }
        } else if (key == QLatin1String("focus")) {
            s.vstLangs.SetFocusedColumn(value.toInt());
        } else if (key == QLatin1String("namespaces")) {
            for (const QString &n : value.split(u';'))
                UnitNamespaces.Add(n);
        } else if (key == QLatin1String("deflang")) {
            CurrentProject.DefaultLangCode = value;
        } else if (key == QLatin1String("item")) {
            const QStringList parts = value.split(u'|');
            const TLangItemKind kind = parts[0] == u'P' ? likProperty : parts[0] == u'M' ? likMessage : likConstant;
            // For "C|@U.S|en:Hello*#" the parts are "C", "@U.S" and "en:Hello*#". The last one
            // splits at its first colon into column "en" and "Hello*#"; the loop then strips "#"
            // (bound) and "*" (tagged) and leaves "Hello". Columns that aren't named keep the
            // value AddItemNode gave them.
            TLangItem *item = s.Item(s.AddItemNode(kind, parts[1]));
            for (qsizetype i = 2; i < parts.size(); ++i) {
                QString v = parts[i];
                const qsizetype colon = v.indexOf(u':');
                const int column = s.ColumnOfLangCode(v.left(colon));
                // An unknown code would give a column below 1 and so an index outside Values; the
                // case ends here instead.
                ASSERT_GE(column, 1) << v.toStdString();
                QString text = v.mid(colon + 1);
                bool bound = false, tagged = false;
                // Takes the marks in either order. A text that itself ends in "#" or "*" can't be
                // written in before.txt.
                while (text.endsWith(u'#') || text.endsWith(u'*')) {
                    (text.endsWith(u'#') ? bound : tagged) = true;
                    text.chop(1);
                }
                item->Values[size_t(column - 1)].Text = text;
                if (bound)
                    item->Values[size_t(column - 1)].LangFile =
                        files.FindLangFileByLangCode(s.ColumnLangCode(column), NoNode, QString());
                if (tagged)
                    s.SetItemTagByID(item, TMainState::TagTranslate, false, column);
            }
        } else if (key == QLatin1String("extras")) {
            imp.ExtrasFolder = folder + value;
            imp.ScriptRunner = &runner;
        } else if (key == QLatin1String("filter")) {
            filterIndex = value.toInt();
        } else if (key == QLatin1String("import")) {
            // A path starting with "/" is taken as it stands; other names are looked up in the
            // case folder.
            toImport << (value.startsWith(u'/') ? value : folder + value);
        } else if (key == QLatin1String("rule")) {
            // For "1|TLabel=Caption" bar is 1 and eq2 is 8: the category is "1", the value starts
            // at 9 ("Caption"), and the name is the 8 - 1 - 1 = 6 characters from 2 ("TLabel").
            // AddEntries takes the value before the name.
            const qsizetype bar = value.indexOf(u'|'), eq2 = value.indexOf(u'=');
            ClassLibraryVCL.AddEntries(nullptr, value.left(bar).toInt(), value.mid(eq2 + 1),
                                       value.mid(bar + 1, eq2 - bar - 1));
        }
    }
    // Both are off so that a form import neither asks about unknown properties nor adds rows for
    // properties the form lacks.
    imp.FormOptions.SolveUnknownProps = false;
    imp.FormOptions.AddMissingProps = false;

    TImportScripts scripts;
    // Has to run before ImportFiles: it gets the still empty scripts object, and filterIndex
    // counts the entries of the string it returns.
    const QString filter = imp.DialogFilter(scripts);
    TErrorList errors;
    imp.ImportFiles(toImport, filterIndex, filter, scripts, &errors);

    QString messages = ListMessages(errors);
    if (!runner.Runs.isEmpty())
        messages += QStringLiteral("scripts: ") + runner.Runs.join(QStringLiteral(", ")) + u'\n';
    if (!scripts.Filters.isEmpty())
        messages += QStringLiteral("filter: ") + filter + u'\n';
    const QString expectedItems = ReadAll(folder + QStringLiteral("expected.txt"));
    const QString expectedMessages = ReadAll(folder + QStringLiteral("messages.txt"));
    const QString items = ListItems(s);
    // The expected texts were read above, before this write. A run that changes them therefore
    // still fails against the old ones, and the next run compares with the new.
    if (qEnvironmentVariableIsSet("ZEL_GOLDEN_WRITE")) {
        QFile f(folder + QStringLiteral("expected.txt"));
        if (f.open(QIODevice::WriteOnly))
            f.write(items.toUtf8());
        QFile m(folder + QStringLiteral("messages.txt"));
        if (m.open(QIODevice::WriteOnly))
            m.write(messages.toUtf8());
    }
    // Compared as std::string because GoogleTest prints those as text and shows a line diff when
    // they differ.
    EXPECT_EQ(items.toStdString(), expectedItems.toStdString());
    EXPECT_EQ(messages.toStdString(), expectedMessages.toStdString());

    CurrentProject.FileName = previousProject;
    CurrentProject.DefaultLangCode = previousDef;
    ClassLibraryVCL.Clear();
    UnitNamespaces.Clear();
    for (const QString &n : previousScopes)
        UnitNamespaces.Add(n);
}

// Runs when the tests are registered, so a new folder becomes a case without a change here.
// Sorting by name keeps the order the same on each machine.
std::vector<QString> Cases()
{
    std::vector<QString> out;
    for (const QString &d : QDir(CaseRoot()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        out.push_back(d);
    return out;
}

INSTANTIATE_TEST_SUITE_P(Import, TGoldenImport, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<QString> &info) {
                             // GoogleTest allows only letters, digits and underscores in a test
                             // name, so "error-stops" becomes "error_stops". Two folders that
                             // differ only in "-" and "_" would clash.
                             QString name = info.param;
                             name.replace(u'-', u'_');
                             return name.toStdString();
                         });

// The command through its dialog: the scripts' filters stand before the
// last entry, the chosen filter decides, an error is shown with its file
// and line.
TEST(ImportCommand, DialogFiltersAndErrors)
{
    TMainState s;
    TLangFileListLink links(s);
    s.SetLangFileListLink(&links);
    TFileImport imp(s);
    TScriptedFileDialogPrompts dialog;
    TCannedScriptRunner runner;
    TScriptedUserPrompts prompts;
    TUserPromptsScope scope(&prompts);
    imp.FilePrompts = &dialog;
    imp.ScriptRunner = &runner;
    imp.ExtrasFolder = CaseRoot() + QStringLiteral("script-chosen-filter/extras");

    EXPECT_FALSE(imp.acImportEnabled()) << "no language column";
    EXPECT_FALSE(imp.acImportExecute());
    EXPECT_TRUE(dialog.LastFilters.isEmpty()) << "no dialog shown";

    s.AddLangColumn("en", "English", false, false);
    EXPECT_TRUE(imp.acImportEnabled());
    EXPECT_FALSE(imp.acImportEnabled(true)) << "a cell is being edited";

    dialog.Accept = false;
    EXPECT_FALSE(imp.acImportExecute());
    // Guards the index size() - 2 below. Three entries are the least that can hold an own filter,
    // the script's and the last one.
    ASSERT_GE(dialog.LastFilters.size(), 3);
    EXPECT_EQ(dialog.LastFilters.back(), "All files (*.*) (*)");
    EXPECT_EQ(dialog.LastFilters[dialog.LastFilters.size() - 2], "Foo files (*.foo)");
    EXPECT_EQ(dialog.LastTitle, imp.acImportHint);
    EXPECT_EQ(imp.Filter, TFileImport::DefaultFilter()) << "the own filter stays as it was";

    dialog.Accept = true;
    // The place before the last entry, counted from 0; with three entries that is 1.
    dialog.ChosenFilter = int(dialog.LastFilters.size()) - 2;
    dialog.Files = {CaseRoot() + QStringLiteral("script-chosen-filter/data.foo")};
    EXPECT_TRUE(imp.acImportExecute());
    // The canned runner ignores the name of the file it is to convert, so this item comes from the
    // CSV half of the script, not from data.foo.
    EXPECT_TRUE(s.FindItemByID("@Foo.S1"));
    EXPECT_EQ(imp.ImportedCount(), 1);
    EXPECT_TRUE(CurrentProject.Modified);

    // Without an engine no script is listed.
    struct TNoEngine : TCannedScriptRunner
    {
        bool ScriptEngineAvailable() override { return false; }
    } none;
    imp.ScriptRunner = &none;
    dialog.Accept = false;
    imp.acImportExecute();
    EXPECT_FALSE(dialog.LastFilters.contains("Foo files (*.foo)"));
    // The runner records listing calls too, so an empty list shows that no script was even asked
    // for its filter.
    EXPECT_TRUE(none.Runs.isEmpty());

    dialog.Accept = true;
    dialog.ChosenFilter = 0;
    // The bad form has to come first: only then does the missing item "C" show that the file after
    // it wasn't read.
    dialog.Files = {CaseRoot() + QStringLiteral("error-stops/bad.lfm"), CaseRoot() + QStringLiteral("error-stops/c.csv")};
    EXPECT_FALSE(imp.acImportExecute());
    ASSERT_EQ(prompts.Asked.size(), 1u);
    EXPECT_EQ(prompts.Asked[0].dialogType, TMsgDlgType::mtError);
    EXPECT_TRUE(prompts.Asked[0].text.contains("bad.lfm")) << prompts.Asked[0].text.toStdString();
    EXPECT_TRUE(prompts.Asked[0].text.contains("line 2")) << prompts.Asked[0].text.toStdString();
    EXPECT_FALSE(s.FindItemByID("C")) << "the command stopped";
    // The successful import above set this global flag; clearing it keeps it out of later tests.
    CurrentProject.Modified = false;
}

// The tail is the last label and mask pair with the bar before it. Of the three pairs in
// "A|*.a|B|*.b|All|*.*" two stay in the head, while a lone pair stays there whole. In each row
// head and tail joined give the input back, so entries can be put between them.
TEST(SplitFilterTail, Cases)
{
    const struct { const char *filter, *head, *tail; } cases[] = {
        {"", "", ""},
        {"A|*.a", "A|*.a", ""},
        {"A|*.a|All|*.*", "A|*.a", "|All|*.*"},
        {"A|*.a|B|*.b|All|*.*", "A|*.a|B|*.b", "|All|*.*"},
    };
    for (const auto &c : cases) {
        const auto [head, tail] = SplitFilterTail(QString::fromUtf8(c.filter));
        EXPECT_EQ(head, QString::fromUtf8(c.head)) << c.filter;
        EXPECT_EQ(tail, QString::fromUtf8(c.tail)) << c.filter;
    }
}

} // namespace
