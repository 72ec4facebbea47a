// The project's source files: adding, loading, deleting, the commands of
// the list and its display.
#include "core/LangFileList.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "importexport/FileImport.h"
#include "importexport/FilePrompts.h"
#include "importexport/SourceFiles.h"
#include "tests/common/MainStateTestUtil.h"
#include "util/ErrorList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <set>

namespace {

// Runs TSourceFiles on a TMainState with files written to a temporary folder, while scripted
// dialogs and prompts and a recording event sink answer for the user. Adding a file puts a row
// into vstVCL and loads its resource strings or form properties as items into vstLangs, so the
// tests mostly compare Names() and IDs() after a command. CurrentProject, ClassLibraryVCL and
// FormParserBatchFlag are globals shared with other tests; SetUp sets them before a file is added.
// Answers must be queued before the command that asks, because the prompt is answered inside that
// call.
struct TRecordingEvents : IAppEvents
{
    // Event IDs answered with false. While the set is empty, each event is allowed.
    std::set<QString> Refuse;
    QStringList Fired;
    bool FireAppEvent(const QString &eventID, const QString &param, TNodeHandle) override
    {
        // Logged before the answer is worked out, so refused events appear too. fileName() keeps
        // what follows the last slash, so a list such as "a.pas;b.pas" is logged whole only when
        // its names carry no folder.
        Fired << eventID + u' ' + QFileInfo(param).fileName();
        return !Refuse.count(eventID);
    }
};

struct TSourceFilesTest : ::testing::Test
{
    // Declared first because Links and Files take a reference to it; members are destroyed in
    // reverse order, so both are gone before S is.
    TMainState S;
    TLangFileListLink Links{S};
    TRecordingEvents Events;
    TSourceFiles Files{S};
    QTemporaryDir Dir;
    TScriptedUserPrompts Prompts;
    // Takes the address of Prompts and therefore has to follow it in the declaration order.
    TUserPromptsScope PromptsScope{&Prompts};
    TScriptedFileDialogPrompts Dialogs;
    QString PreviousProject;
    int FilterRuns = 0;
    QStringList Opened;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        PreviousProject = CurrentProject.FileName;
        // Names are stored and resolved relative to the folder of the project file, so pointing it
        // into Dir makes "Unit1.pas" mean the file written there. The project file itself is not
        // created.
        CurrentProject.FileName = Dir.filePath("Project.zpj");
        S.SetLangFileListLink(&Links);
        S.SetAppEvents(&Events);
        S.AddTagNode(TMainState::TagTranslate, 0xFF, {}, "To translate", true, false);
        // The only column is "en", so column 1 and Values[0] are the same place in these tests.
        AddTestLangs(S, {"en"});
        Files.FormOptions = {false, false};
        Files.Hooks.ApplyItemsFilter = [this] { ++FilterRuns; };
        Files.Hooks.FilePrompts = &Dialogs;
        // Records the bare name and reports success without opening anything.
        Files.Hooks.OpenDocument = [this](const QString &f, QString &) {
            Opened << QFileInfo(f).fileName();
            return true;
        };
        // The library is shared by the whole process, so TearDown clears it again.
        ClassLibraryVCL.AddEntries(nullptr, 1, "Caption", "TButton");
        ClassLibraryVCL.AddEntries(nullptr, 1, "Caption", "TForm1");
        // Set here so that a value left by an earlier test cannot carry over.
        FormParserBatchFlag = false;
    }
    void TearDown() override
    {
        // Events is declared after S and so destroyed before it; S must not keep a pointer to it.
        S.SetAppEvents(nullptr);
        CurrentProject.FileName = PreviousProject;
        // Adding files marks the project as modified, and that must not reach the next test.
        CurrentProject.Modified = false;
        ClassLibraryVCL.Clear();
    }
    QString Write(const QString &name, const QByteArray &data)
    {
        const QString path = Dir.filePath(name);
        // Creates the parent folders, so a name such as "src/sub/b.inc" works directly. The data
        // is flushed when f is closed on return, before the caller can read the file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
        return path;
    }
    // The text says "unit X" whatever the name is, because item IDs take the unit from the file
    // name: "Unit1.pas" with SHello gives "@Unit1.SHello". The text goes in unescaped, so a quote
    // in it has to be doubled by the caller.
    QString Unit(const QString &name, const QString &ident, const QString &text)
    {
        return Write(name, ("unit X;\ninterface\nresourcestring\n  " + ident + " = '" + text +
                            "';\nimplementation\nend.\n").toUtf8());
    }
    // Returns the IDs in tree order, so comparing the list also checks the order of the items.
    QStringList IDs() const
    {
        QStringList out;
        for (TVTNode *n : S.vstLangs.RootNode()->Children())
            out << TVirtualTree<TLangItem>::DataOf(n).ID;
        return out;
    }
    QStringList Names() const
    {
        QStringList out;
        for (TVTNode *n : S.vstVCL.RootNode()->Children())
            out << TVirtualTree<TVCLFileInfo>::DataOf(n).DisplayName;
        return out;
    }
    const TLangItem *ItemOf(const QString &id) const { return S.Item(S.FindItemByID(id)); }
};

} // namespace

TEST_F(TSourceFilesTest, AddingAFileTwiceKeepsOneRow)
{
    const QString unit = Unit("Unit1.pas", "SHello", "Hello");
    const TNodeHandle first = Files.AddSourceFiles(unit);
    ASSERT_TRUE(first);
    // The same row comes back for the absolute name and, below, for the relative one, so a file is
    // identified by the place it resolves to and not by its spelling.
    EXPECT_EQ(Files.AddSourceFiles(unit), first);
    EXPECT_EQ(Files.AddSourceFiles("Unit1.pas"), first) << "relative to the project";
    EXPECT_EQ(Names(), QStringList{"Unit1.pas"});
    const TVCLFileInfo *info = S.vstVCL.Data(first);
    // Added by its absolute path, but stored relative to the project folder.
    EXPECT_EQ(info->FileName, "Unit1.pas");
    EXPECT_EQ(info->FileExtension, ".pas");
    EXPECT_FALSE(info->NotFound);
    // An age of 0 belongs to a row whose file was not loaded; RefusedEventsStopTheOperation checks
    // that side.
    EXPECT_NE(info->FileAge, 0);
    const TLangItem *item = ItemOf("@Unit1.SHello");
    ASSERT_TRUE(item);
    EXPECT_EQ(item->SourceValue, "Hello");
    EXPECT_EQ(item->SourceFile, first);
    EXPECT_TRUE(S.ItemHasTag(item, 1, false, TMainState::TagTranslate));
    EXPECT_TRUE(CurrentProject.Modified);
}

TEST_F(TSourceFilesTest, NamesSplitAtLineBreaksElseSemicolonsElseCommas)
{
    const QString a = Unit("a.pas", "SA", "aa"), b = Unit("b.pas", "SB", "bb"), c = Unit("c.pas", "SC", "cc");
    // Without a line break the semicolon separates. The next call has neither, so the comma does,
    // and its second name finds the row of a.pas again: four names give three rows.
    Files.AddSourceFiles(a + ";" + b);
    Files.AddSourceFiles(c + "," + a);
    EXPECT_EQ(Names(), (QStringList{"a.pas", "b.pas", "c.pas"}));
}

TEST_F(TSourceFilesTest, BinaryAndTextFormsLoadAlike)
{
    QFile bin(ZEL_TEST_DATA "/forms/basic/form.bin"), text(ZEL_TEST_DATA "/forms/basic/form.dfm");
    ASSERT_TRUE(bin.open(QIODevice::ReadOnly) && text.open(QIODevice::ReadOnly));
    // Both copies are called Form1.dfm, in different folders, so only the format of the content
    // differs.
    const QString binName = Write("bin/Form1.dfm", bin.readAll());
    const QString textName = Write("text/Form1.dfm", text.readAll());
    TErrorList errors;
    const TNodeHandle b = Files.AddSourceFiles(binName, &errors);
    EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
    const QStringList fromBinary = IDs();
    ASSERT_FALSE(fromBinary.isEmpty());
    EXPECT_EQ(ItemOf("TForm1.Button1.Caption")->SourceValue, "&OK");
    EXPECT_EQ(ItemOf("TForm1.Button1.Caption")->SourceFile, b);
    bool deleted = false;
    // The items of the first load must go first. If they stayed, the comparison after the text
    // form is loaded would hold even if that load produced nothing.
    ASSERT_TRUE(Files.DeleteSourceFile(b, deleted, true));
    EXPECT_TRUE(deleted);
    EXPECT_TRUE(IDs().isEmpty());
    Files.AddSourceFiles(textName, &errors);
    EXPECT_EQ(IDs(), fromBinary);
    // A .dfm row has its own image; the .pas row in SortingHintsAndSearch expects 53.
    EXPECT_EQ(Files.ImageIndex(S.vstVCL.GetFirst()), 23);
}

TEST_F(TSourceFilesTest, DeletingKeepsItemsWithStoredValues)
{
    // Written by hand because Unit() makes one string only, and this test needs one item to keep
    // and one to lose.
    const TNodeHandle file = Files.AddSourceFiles(Write("U.pas", "unit U;\ninterface\nresourcestring\n"
                                                                 "  SKeep = 'keep';\n  SGone = 'gone';\n"
                                                                 "implementation\nend.\n"));
    const TNodeHandle langFile = AddTestLangFile(S, "App", "en");
    // Binding the value to a language file is enough to make it count as stored; its text stays
    // empty. SGone has no such binding and is deleted with the file.
    S.Item(S.FindItemByID("@U.SKeep"))->Values[0].LangFile = langFile;
    bool deleted = false;
    EXPECT_TRUE(Files.DeleteSourceFile(file, deleted, true));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(IDs(), QStringList{"@U.SKeep"});
    // The surviving item no longer refers to a live row.
    EXPECT_FALSE(S.vstVCL.IsValid(ItemOf("@U.SKeep")->SourceFile));
    EXPECT_TRUE(Names().isEmpty());
}

// A row that no longer resolves must not stand for "every file".
TEST_F(TSourceFilesTest, DeletingADeadRowDoesNothing)
{
    const TNodeHandle file = Files.AddSourceFiles(Unit("U.pas", "SA", "aa"));
    // An item without a source file or a stored value. It would be lost if the dead handle were
    // taken as "no particular file".
    S.AddItemNode(likConstant, "Unsaved");
    TNodeHandle dead;
    // Adding a row and deleting it at once gives a handle that was valid but no longer resolves,
    // which differs from NoNode.
    S.vstVCL.AddChild(NoNode, &dead);
    S.vstVCL.DeleteNode(dead);
    // Starts as true so that the check below proves the call itself resets it.
    bool deleted = true;
    EXPECT_FALSE(Files.DeleteSourceFile(dead, deleted, true));
    EXPECT_FALSE(deleted);
    EXPECT_EQ(IDs(), (QStringList{"@U.SA", "Unsaved"}));
    EXPECT_TRUE(S.vstVCL.IsValid(file));
}

TEST_F(TSourceFilesTest, DeleteCommandTakesTheSelectionInOnePass)
{
    const TNodeHandle a = Files.AddSourceFiles(Unit("a.pas", "SA", "aa"));
    const TNodeHandle b = Files.AddSourceFiles(Unit("b.pas", "SB", "bb"));
    const TNodeHandle c = Files.AddSourceFiles(Unit("c.pas", "SC", "cc"));
    S.vstVCL.ClearSelection();
    S.vstVCL.SetSelected(a, true);
    S.vstVCL.SetSelected(b, true);
    // Drops the events of the three additions, so the list compared below holds those of the
    // deletion alone.
    Events.Fired.clear();
    Prompts.Answer(mrYes);
    Files.acDelVCLExecute();
    // Two files, but a single question that names both.
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.contains("a.pas,\nb.pas)"));
    EXPECT_EQ(Names(), QStringList{"c.pas"});
    EXPECT_EQ(IDs(), QStringList{"@c.SC"});
    EXPECT_EQ(S.vstVCL.FocusedNode(), c);
    // The events for the whole list enclose those for single files and name the files in list
    // order. The single events run from the bottom row up, and both "before" events come ahead of
    // the first "after", so each file can still be refused before a row goes.
    EXPECT_EQ(Events.Fired, (QStringList{"OnBeforeDelSourceFiles a.pas;b.pas", "OnBeforeDelSourceFile b.pas",
                                         "OnBeforeDelSourceFile a.pas", "OnAfterDelSourceFile b.pas",
                                         "OnAfterDelSourceFile a.pas", "OnAfterDelSourceFiles a.pas;b.pas"}));
}

TEST_F(TSourceFilesTest, RefusedEventsStopTheOperation)
{
    const QString unit = Unit("U.pas", "SA", "aa");
    Events.Refuse = {"OnBeforeAddSourceFile"};
    EXPECT_FALSE(Files.AddSourceFiles(unit));
    EXPECT_TRUE(Names().isEmpty());

    // Replacing the set lifts the previous refusal. A refused load, unlike a refused addition,
    // still leaves the row, with no items and an age of 0.
    Events.Refuse = {"OnBeforeLoadSourceFile"};
    const TNodeHandle node = Files.AddSourceFiles(unit);
    ASSERT_TRUE(node);
    EXPECT_TRUE(IDs().isEmpty()) << "nothing loaded";
    EXPECT_EQ(S.vstVCL.Data(node)->FileAge, 0);

    Events.Refuse = {"OnBeforeDelSourceFile"};
    bool deleted = true;
    EXPECT_FALSE(Files.DeleteSourceFile(node, deleted, true));
    EXPECT_FALSE(deleted);
    EXPECT_TRUE(S.vstVCL.IsValid(node));

    Events.Refuse = {"OnBeforeDelSourceFiles"};
    S.vstVCL.SetSelected(node, true);
    // The answer is yes, so only the refused event can be what keeps the row.
    Prompts.Answer(mrYes);
    Files.acDelVCLExecute();
    EXPECT_TRUE(S.vstVCL.IsValid(node));
}

TEST_F(TSourceFilesTest, MissingAndBrokenFilesAreNotFoundWithTheirErrors)
{
    const QString missing = Dir.filePath("Gone.pas");
    const QString broken = Write("Bad.lfm", "object F: TForm1\n  Caption = 'open\nend\n");
    const QString good = Unit("Good.pas", "SA", "aa");
    TErrorList errors;
    Files.AddSourceFiles(missing + "\n" + broken + "\n" + good, &errors);
    ASSERT_EQ(Names(), (QStringList{"Gone.pas", "Bad.lfm", "Good.pas"}));
    const TNodeHandle gone = S.vstVCL.ChildAt(NoNode, 0), bad = S.vstVCL.ChildAt(NoNode, 1),
                      fine = S.vstVCL.ChildAt(NoNode, 2);
    EXPECT_TRUE(S.vstVCL.Data(gone)->NotFound);
    EXPECT_TRUE(S.vstVCL.Data(bad)->NotFound);
    EXPECT_FALSE(S.vstVCL.Data(fine)->NotFound);
    // Grey needs both conditions: the row is marked NotFound and is not selected.
    EXPECT_TRUE(Files.IsGreyed(bad));
    S.vstVCL.SetSelected(bad, true);
    EXPECT_FALSE(Files.IsGreyed(bad)) << "selected rows are drawn as usual";
    // The hint is the display name, the file name and then the error, each on its own line. The
    // first two are equal because the file lies directly in the project folder.
    EXPECT_TRUE(Files.Hint(bad).startsWith("Bad.lfm\r\nBad.lfm\r\n"));
    EXPECT_TRUE(Files.Hint(bad).contains("line 2")) << Files.Hint(bad).toStdString();
    // Only the broken file reports an error. The missing one is just marked NotFound.
    ASSERT_EQ(errors.Errors().size(), 1);
    EXPECT_TRUE(errors.Errors()[0].contains("Bad.lfm"));

    // Without an error list the batch shows its errors together.
    S.vstVCL.Clear();
    Files.AddSourceFiles(broken + "\n" + Write("Bad2.lfm", "object F: TForm1\n  Caption = 'x\nend\n"));
    // Two broken files give one prompt that holds both errors.
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.contains("Bad.lfm"));
    EXPECT_TRUE(Prompts.Asked[0].text.contains("Bad2.lfm"));
}

TEST_F(TSourceFilesTest, FolderCommandTakesTypedMasks)
{
    Unit("src/a.pas", "SA", "aa");
    Unit("src/sub/b.inc", "SB", "bb");
    Unit("src/c.pp", "SC", "cc");
    Write("src/d.lfm", "object F: TForm1\nend\n");
    Dialogs.Folder = Dir.filePath("src");
    // The typed text is split into masks. a.pas and sub/b.inc match, which also shows that
    // subfolders are searched; c.pp and d.lfm do not.
    Prompts.Answer(mrOk, "*.pas, *.inc");
    Files.acAddVCLFolderExecute();
    QStringList names = Names();
    // Sorted because the test does not depend on the order in which the folder is walked.
    names.sort();
    EXPECT_EQ(names, (QStringList{"a.pas", "b.inc"}));
    EXPECT_EQ(Dialogs.LastStartFolder, Dir.path()) << "the project's folder";

    // A description of the filter takes its masks; the start folder is the
    // selected file's.
    S.vstVCL.ClearSelection();
    S.vstVCL.SetSelected(S.vstVCL.GetFirst(), true);
    Prompts.Answer(mrOk, "FreePascal/Lazarus forms (*.lfm)");
    Files.acAddVCLFolderExecute();
    EXPECT_TRUE(Names().contains("d.lfm"));
    EXPECT_FALSE(Names().contains("c.pp"));
    // Only the beginning is compared, since the first row may be src/a.pas or src/sub/b.inc.
    EXPECT_TRUE(Dialogs.LastStartFolder.startsWith(Dir.filePath("src")));
}

TEST_F(TSourceFilesTest, ShiftCheckLeavesOnlyThatFile)
{
    Files.AddSourceFiles(Unit("a.pas", "SA", "aa") + "\n" + Unit("b.pas", "SB", "bb") + "\n" +
                         Unit("c.pas", "SC", "cc"));
    const TNodeHandle b = S.vstVCL.ChildAt(NoNode, 1);
    // Leaves out any filter runs caused by adding the files.
    FilterRuns = 0;
    // The state is changed first and the handler called afterwards, so the handler sees the row
    // already checked. It then has to uncheck the others.
    S.vstVCL.SetCheckState(b, TCheckState::csCheckedNormal);
    Files.vstVCLChecked(b, true);
    std::vector<bool> checked;
    for (TVTNode *n : S.vstVCL.RootNode()->Children())
        checked.push_back(n->CheckState() == TCheckState::csCheckedNormal);
    EXPECT_EQ(checked, (std::vector<bool>{false, true, false}));
    EXPECT_EQ(FilterRuns, 1);
    Files.acInvCheckVCLExecute();
    EXPECT_EQ(S.vstVCL.CheckState(b), TCheckState::csUncheckedNormal);
    Files.acCheckAllVCLExecute();
    EXPECT_EQ(S.vstVCL.CheckState(b), TCheckState::csCheckedNormal);
    // One run for the shift check, one for the inversion and one for checking all, however many
    // rows each of them changes.
    EXPECT_EQ(FilterRuns, 3) << "one filter run a command";
}

TEST_F(TSourceFilesTest, SortingHintsAndSearch)
{
    Files.AddSourceFiles(Unit("beta.pas", "SA", "aa") + "\n" + Unit("Alpha.pas", "SB", "bb") + "\n" +
                         Write("gamma.lfm", "object F: TForm1\nend\n"));
    Files.SortSourceFiles();
    EXPECT_EQ(Names(), (QStringList{"Alpha.pas", "beta.pas", "gamma.lfm"}));
    const TNodeHandle first = S.vstVCL.GetFirst();
    EXPECT_EQ(Files.Hint(first), "Alpha.pas\r\nAlpha.pas");
    EXPECT_EQ(Files.ImageIndex(first), 53);
    QString status;
    Files.Hooks.SetStatusPanelText = [&](int, const QString &t) { status = t; };
    // The search ignores case: "BE" finds beta.pas, which is row 1 after sorting.
    EXPECT_EQ(Files.IncrementalSearch("BE"), S.vstVCL.ChildAt(NoNode, 1));
    EXPECT_EQ(status, "Searching for: BE");
    EXPECT_FALSE(Files.IncrementalSearch("zz"));
}

TEST_F(TSourceFilesTest, OpenTakesOnlyFormsAndPascalSources)
{
    const QString form = Write("Main.lfm", "object F: TForm1\nend\n");
    // Has the base name of the form and lies beside it, which is how the form leads to its unit.
    Unit("Main.pp", "SA", "aa");
    const QString script = Write("run.sh", "#!/bin/sh\n");
    EXPECT_TRUE(Files.OpenSourceFile(form));
    EXPECT_EQ(Opened, QStringList{"Main.pp"}) << "a form opens its unit";
    EXPECT_FALSE(Files.OpenSourceFile(script));
    EXPECT_EQ(Opened.size(), 1);
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].dialogType, TMsgDlgType::mtError);

    // The focused item's source file.
    const TNodeHandle unit = Files.AddSourceFiles(Dir.filePath("Main.pp"));
    // This command starts from the focused item and follows its source file, while
    // acOpenVCLExecute further down uses the row focused in the file list.
    S.vstLangs.SetFocusedNode(S.FindItemByID("@Main.SA"));
    ASSERT_TRUE(Files.acOpenVCL2Enabled());
    EXPECT_TRUE(Files.acOpenVCL2Execute());
    EXPECT_EQ(Opened.back(), "Main.pp");
    S.vstVCL.SetFocusedNode(unit);
    EXPECT_TRUE(Files.acOpenVCLExecute());
}

TEST(DialogFilter, PairsBecomeQtNameFilters)
{
    // The input alternates descriptions and masks, separated by bars. Semicolons between masks
    // become spaces, and "*.*" becomes "*", since as a plain wildcard it would miss names without
    // a dot.
    EXPECT_EQ(DialogFilterToNameFilters("Forms (*.dfm)|*.dfm;*.lfm|All files (*.*)|*.*"),
              (QStringList{"Forms (*.dfm) (*.dfm *.lfm)", "All files (*.*) (*)"}));
    EXPECT_EQ(GetFilterMask("A|*.a|B|*.b", "B"), "*.b");
    // An unknown description gives an empty mask, not the first one.
    EXPECT_TRUE(GetFilterMask("A|*.a", "C").isEmpty());
}

// Opening a project loads its source files through the project link; the
// errors of the batch come back with the opening's.
TEST_F(TSourceFilesTest, OpeningAProjectLoadsItsSourceFiles)
{
    // Passes each row that the main state wants loaded to the TSourceFiles under test, along with
    // the caller's error list.
    struct TLink : IProjectLink
    {
        TSourceFiles *Files = nullptr;
        void LoadSourceFile(TNodeHandle row, TErrorList &errors) override { Files->LoadSourceFile(row, &errors); }
    } link;
    link.Files = &Files;
    S.SetProjectLink(&link);
    CurrentProject.Modified = false;
    Unit("src/Unit1.pas", "SHello", "Hello");
    Write("src/Bad.lfm", "object F: TForm1\n  Caption = 'open\nend\n");
    // Each entry is a check flag and a path: "1=0;src/Bad.lfm" gives an unchecked row, as the last
    // line of the test confirms. The first path has a backslash and must still be found.
    const QString project = Write("Other.zpj", "[quorvel language project]\r\n[VCL Files]\r\n0=1;src\\Unit1.pas\r\n"
                                               "1=0;src/Bad.lfm\r\n2=1;src/Gone.pas\r\n");
    TErrorList errors;
    ASSERT_TRUE(S.OpenProject(project, &errors));
    // The link is local to this test, so S has to let go of it before it goes out of scope.
    S.SetProjectLink(nullptr);
    EXPECT_EQ(Names(), (QStringList{"Unit1.pas", "Bad.lfm", "Gone.pas"}));
    EXPECT_EQ(ItemOf("@Unit1.SHello")->SourceValue, "Hello");
    ASSERT_EQ(errors.Errors().size(), 1) << errors.Text().toStdString();
    EXPECT_TRUE(errors.Errors()[0].contains("Bad.lfm"));
    EXPECT_TRUE(Files.Hint(S.vstVCL.ChildAt(NoNode, 1)).contains("line 2"));
    EXPECT_TRUE(S.vstVCL.Data(S.vstVCL.ChildAt(NoNode, 2))->NotFound);
    EXPECT_EQ(S.vstVCL.CheckState(S.vstVCL.ChildAt(NoNode, 1)), TCheckState::csUncheckedNormal);
}

TEST_F(TSourceFilesTest, AddCommandTakesTheChosenFiles)
{
    // Sets what the file dialog will return; the files are written at the same time.
    Dialogs.Files = {Unit("a.pas", "SA", "aa"), Unit("b.pas", "SB", "bb")};
    Files.acAddVCLExecute();
    EXPECT_EQ(Names(), (QStringList{"a.pas", "b.pas"}));
    EXPECT_EQ(Dialogs.LastTitle, Files.acAddVCLHint);
    EXPECT_EQ(Dialogs.LastFilters.size(), 6) << "supported, two form kinds, two unit kinds, all files";
    Dialogs.Accept = false;
    Files.acAddVCLExecute();
    EXPECT_EQ(Names().size(), 2);
}
