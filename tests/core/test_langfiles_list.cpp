// The language files of a project: finders, adding, deleting, renaming,
// the list's order and bands, and the list's commands.
#include "core/LangFileList.h"
#include "core/LangFilePrompts.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes the parent folders first, so a test can name a file in a folder that does not exist yet
// ("del.de.lng.bak/inside" creates the folder too). An existing file is overwritten. The ASSERT
// leaves just this helper: the test is marked as failed, but its body runs on.
void Write(const QString &fileName, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(fileName).absolutePath());
    QFile f(fileName);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Records "id:param" with the fixture's folder left out of the parameter
// ("a.de.lng;b.de.lng"), and the node each event carried.
class TEvents : public IAppEvents
{
public:
    // Returning false vetoes the operation that fired the event, so a test blocks a step by
    // putting the bare event id, without parameter, into Refuse. The call is recorded before that
    // decision, so a refused event still shows up in Fired.
    bool FireAppEvent(const QString &id, const QString &param, TNodeHandle node) override
    {
        // The replace covers each occurrence, so every name in a ";" list is shortened. It works
        // on a copy because param is const.
        Fired << id + u':' + QString(param).replace(Base + u'/', QString());
        Nodes.push_back(node);
        return !Refuse.contains(id);
    }
    // Has to be set before the first event arrives; with an empty Base the replace would strip
    // plain slashes instead of the folder.
    QString Base;
    QStringList Fired, Refuse;
    // Entry i belongs to Fired[i] as long as a test clears both lists together.
    std::vector<TNodeHandle> Nodes;
};

// An unreadable file gives "<missing>" and not an empty array, so a comparison can tell a lost
// file from an empty one.
QByteArray ReadAll(const QString &fileName)
{
    QFile f(fileName);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

struct LangFileListFixture : ::testing::Test
{
    // Declared before Link, because Link is constructed from it.
    TMainState S;
    TLangFileListLink Link{S};
    TEvents Events;
    QTemporaryDir Dir;
    TProjectInfo Saved;
    TScriptedUserPrompts Prompts;
    TScriptedLangFilePrompts FilePrompts;
    // Held by pointer so that the scopes start in SetUp. Being declared after the scripted prompts
    // they refer to, they are destroyed before them.
    std::unique_ptr<TUserPromptsScope> PromptsScope;
    std::unique_ptr<TLangFilePromptsScope> FilePromptsScope;
    // Counts calls of the ApplyItemsFilter hook installed in SetUp.
    int FilterRuns = 0;

    void SetUp() override
    {
        // CurrentProject is a global shared by all tests, so its state is kept here and put back
        // in TearDown.
        Saved = CurrentProject;
        ClearProjectInfo(&CurrentProject);
        // The project gets a name in the temporary folder, though no such file is written here.
        // Relative names expected in the tests, such as FileRelativePath "new.de.lng", are
        // relative to this folder.
        CurrentProject.FileName = Path("proj.zpj");
        S.SetLangFileListLink(&Link);
        Events.Base = Dir.path();
        S.SetAppEvents(&Events);
        PromptsScope = std::make_unique<TUserPromptsScope>(&Prompts);
        FilePromptsScope = std::make_unique<TLangFilePromptsScope>(&FilePrompts);
        LangFileListHooks().ApplyItemsFilter = [this] { ++FilterRuns; };
        // Off by default, so that no .bak copies appear among the test files; tests about backups
        // switch it on themselves.
        AppSettings.BackupFiles = false;
    }
    void TearDown() override
    {
        // The hooks are global and the filter lambda captures this fixture, so it must not outlive
        // the test.
        LangFileListHooks() = TLangFileListHooks();
        CurrentProject = Saved;
        // These two go back to fixed values, not to values saved in SetUp; a test may therefore
        // change them without cleaning up.
        AppSettings.BackupFiles = true;
        AppSettings.BackupTrashold = 32;
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }
    // Writes the file and adds it to the list, returning its row. No error list is passed, so a
    // test that cares about load errors has to call AddLangFiles itself.
    TNodeHandle Add(const QString &name, const QByteArray &content)
    {
        Write(Path(name), content);
        return AddLangFiles(S, Path(name));
    }
    QString Value(const QString &id, const QString &code) const
    {
        const TLangItem *item = S.Item(S.FindItemByID(id));
        const int column = S.ColumnOfLangCode(code);
        if (!item || column < 1)
            return QStringLiteral("<none>");
        // Language columns count from 1 but Values from 0: column 2 is Values[1].
        return item->Values[size_t(column - 1)].Text;
    }
    // The rows in list order as "FileID.LangCode/GroupBand", for example "a.de/0", so that one
    // comparison covers both sorting and bands.
    QStringList RowIDs() const
    {
        QStringList r;
        S.vstLangFiles.ForEach([&](TVTNode *, const TLangFileInfo &f) {
            r << f.FileID + u'.' + f.LangCode + u'/' + QString::number(f.GroupBand);
        });
        return r;
    }
};

} // namespace

TEST_F(LangFileListFixture, AddLangFilesSplitsNamesLoadsAndReturnsTheFirst)
{
    Write(Path("a.de.lng"), "[constants]\r\nS=de\r\n");
    Write(Path("a.fr.lng"), "[constants]\r\nS=fr\r\n");
    // A file without any section: it reports an error with its line number, yet it still gets a
    // row, which is why three rows are expected below.
    Write(Path("bad.it.lng"), "no sections here\r\n");
    TErrorList list;
    const TNodeHandle first =
        AddLangFiles(S, Path("a.de.lng") + ";" + Path("a.fr.lng") + ";" + Path("bad.it.lng"), &list);
    const QStringList errors = list.Errors();
    ASSERT_TRUE(first);
    EXPECT_EQ(S.vstLangFiles.Data(first)->LangCode, "de");
    EXPECT_EQ(S.vstLangFiles.FocusedNode(), first);
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), 3);
    EXPECT_EQ(Value("S", "fr"), "fr");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains("bad.it.lng") && errors[0].contains("line 1")) << errors[0].toStdString();
    EXPECT_TRUE(CurrentProject.Modified);
    // One filter run for the whole call, not one for each of the three files.
    EXPECT_EQ(FilterRuns, 1);
    EXPECT_EQ(S.ItemCacheCount(), 0);
    EXPECT_TRUE(Events.Fired.contains("OnBeforeAddLangFile:a.fr.lng"));
    EXPECT_TRUE(Events.Fired.contains("OnAfterLoadLangFile:a.fr.lng"));
    // Already present: the same row, nothing added.
    CurrentProject.Modified = false;
    // Commas separate names just as semicolons do. The result follows the order of the names
    // given, not of the rows: a.fr is named first and sits at index 1, behind a.de.
    EXPECT_EQ(AddLangFiles(S, Path("a.fr.lng") + "," + Path("a.de.lng")), S.vstLangFiles.ChildAt(NoNode, 1));
    EXPECT_FALSE(CurrentProject.Modified);
}

TEST_F(LangFileListFixture, DeletingFilesRemovesValuesItemsAndColumns)
{
    // Each item stands for one case: Shared also has a French value, Only1 has nothing else to
    // keep it, and Src gets a source file below.
    const TNodeHandle de1 = Add("one.de.lng", "[constants]\r\nShared=1\r\nOnly1=x\r\nSrc=s\r\n");
    const TNodeHandle de2 = Add("two.de.lng", "[constants]\r\nShared2=2\r\n");
    const TNodeHandle fr = Add("one.fr.lng", "[constants]\r\nShared=fr\r\n");
    // A bare node is enough here; the item counts as used by a source file once the handle is set.
    S.Item(S.FindItemByID("Src"))->SourceFile = TNodeHandle(S.vstVCL.AddChildNode());
    // Three files but two languages: both German files share one column.
    ASSERT_EQ(S.LangColumnCount(), 2);
    bool removed = false;
    // One of two German files: the column stays.
    ASSERT_TRUE(DeleteLangFile(S, de1, removed, false, true));
    EXPECT_TRUE(removed);
    EXPECT_EQ(S.LangColumnCount(), 2);
    EXPECT_FALSE(S.FindItemByID("Only1"));            // no other value, no source file
    EXPECT_TRUE(S.FindItemByID("Src"));               // has a source file
    EXPECT_EQ(Value("Shared", "de"), "");             // emptied
    EXPECT_EQ(Value("Shared", "fr"), "fr");           // still bound to French
    EXPECT_TRUE(QFileInfo::exists(Path("one.de.lng"))); // not deleted on disk
    // The last German file: the column goes, French values move down.
    ASSERT_TRUE(DeleteLangFile(S, de2, removed, false, true));
    EXPECT_EQ(S.LangColumnCount(), 1);
    // French was column 2 and becomes column 1.
    EXPECT_EQ(S.ColumnOfLangCode("fr"), 1);
    // Value now reads Values[0], so this fails if the header column was removed without moving the
    // items' values along.
    EXPECT_EQ(Value("Shared", "fr"), "fr");
    EXPECT_TRUE(S.vstLangFiles.IsValid(fr));
    // A veto from the before event makes the deletion return false.
    Events.Refuse << "OnBeforeDelLangFile";
    EXPECT_FALSE(DeleteLangFile(S, fr, removed, false, true));
}

TEST_F(LangFileListFixture, DeletingWithTheFileMovesItToTheTrashAfterABackup)
{
    QTemporaryDir xdg;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    // The desktop trash lives below XDG_DATA_HOME. Pointing it at a temporary folder keeps test
    // files out of the real trash of whoever runs the tests.
    qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
    AppSettings.BackupFiles = true;
    AppSettings.BackupTrashold = 1;
    const TNodeHandle row = Add("gone.de.lng", "[constants]\r\nA=1\r\n");
    bool removed = false;
    ASSERT_TRUE(DeleteLangFile(S, row, removed, true, true));
    EXPECT_FALSE(QFileInfo::exists(Path("gone.de.lng")));
    // The backup stays beside the original place under the full name plus ".bak", although the
    // file itself has gone to the trash.
    EXPECT_TRUE(QFileInfo::exists(Path("gone.de.lng.bak")));
    qputenv("XDG_DATA_HOME", oldXdg);
}

TEST_F(LangFileListFixture, RemoveLangColumnMovesValuesAndTags)
{
    for (const char *c : {"de", "fr", "it", "es"})
        S.AddLangColumn(c, c, false, false);
    const TNodeHandle tag = S.AddTagNode("t", 0, {}, "t", false, false);
    // Added after the four columns, so Values already has a slot for each of them.
    TLangItem *item = S.Item(S.AddItemNode(likConstant, "X"));
    // Index 2 is the third language, "it", in column 3.
    item->Values[2].Text = "it-text";
    item->Values[2].Tags.Add(tag);
    // Takes out column 2, "fr". "it" moves from column 3 to column 2, so its text and tags must
    // move from Values[2] to Values[1].
    S.RemoveLangColumn(2);
    ASSERT_EQ(item->Values.size(), 3u);
    EXPECT_EQ(item->Values[1].Text, "it-text");
    EXPECT_TRUE(item->Values[1].Tags.Contains(tag));
    EXPECT_EQ(S.ColumnLangCode(2), "it");
}

TEST_F(LangFileListFixture, RenameByFileIDDropsInvalidCharsAndNeverReplacesAFile)
{
    const TNodeHandle row = Add("old.de.lng", "[constants]\r\nA=1\r\n");
    // The text is taken as a file ID: the colon is dropped, giving "new", and the row's code and
    // extension are added again to make "new.de.lng".
    ASSERT_TRUE(RenameLangFile(S, row, "ne:w", false));
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileID, "new");
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileName, Path("new.de.lng"));
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileRelativePath, "new.de.lng");
    EXPECT_TRUE(QFileInfo::exists(Path("new.de.lng")));
    EXPECT_FALSE(QFileInfo::exists(Path("old.de.lng")));

    // This file has no row in the list, so the refusal has to come from looking at the disk.
    Write(Path("taken.de.lng"), "keep");
    QString why;
    EXPECT_FALSE(RenameLangFile(S, row, "taken", false, &why));
    EXPECT_FALSE(why.isEmpty());
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileID, "new");
    QFile f(Path("taken.de.lng"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "keep");

    // With true the text is a whole file name. The path is cleaned before use, so "sub" need not
    // exist, and the file ID is taken anew from the resulting name.
    ASSERT_TRUE(RenameLangFile(S, row, Path("sub/../moved.de.lng"), true));
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileName, Path("moved.de.lng"));
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileID, "moved");
}

TEST_F(LangFileListFixture, InPlaceRenameFailureShowsTheMessage)
{
    const TNodeHandle row = Add("old.de.lng", "[constants]\r\nA=1\r\n");
    Write(Path("taken.de.lng"), "keep");
    TLangFileActions actions(S);
    // The handler for in-place editing returns nothing, so a failed rename can be seen just
    // through the message box.
    actions.vstLangFilesNewText(row, "taken");
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    // Only the start is compared; the text may go on with a reason.
    EXPECT_TRUE(Prompts.Asked[0].text.startsWith("Cannot rename file!\n\nold\n -> \ntaken"));
    EXPECT_EQ(Prompts.Asked[0].dialogType, TMsgDlgType::mtError);
}

TEST_F(LangFileListFixture, FindersAndListHelpers)
{
    const TNodeHandle a = Add("p.de.lng", "[quorvel language file]\r\nlanguagename=Deutsch\r\n");
    const TNodeHandle b = Add("q.de.lng", "[quorvel language file]\r\nlanguagename=Deutsch\r\n");
    const TNodeHandle c = Add("p.fr.lng", "[quorvel language file]\r\nlanguagename=Francais\r\n");
    // File names are compared without regard to case.
    EXPECT_EQ(FindLangFileNode(S, Path("P.DE.LNG")), a);
    // The row passed as third argument no longer counts as a match, which lets a caller look for
    // another row with the same file.
    EXPECT_EQ(FindLangFileNode(S, Path("p.de.lng"), a), NoNode);
    EXPECT_EQ(FindLangFileByLangCode(S, "DE", NoNode, {}), a);
    // With the first German row passed, the search moves on to the second one.
    EXPECT_EQ(FindLangFileByLangCode(S, "de", a, {}), b);
    // The last argument narrows the search to a file ID, again regardless of case; an empty one
    // accepts any ID.
    EXPECT_EQ(FindLangFileByLangCode(S, "de", NoNode, "Q"), b);
    EXPECT_EQ(FindLangFileByLangCode(S, "fr", c, {}), NoNode);
    EXPECT_EQ(Link.FindLangFileByLangCode("fr", NoNode, {}), c);

    TStringList list;
    GetLangFileList(S, list);
    // One "code=name" line for each language, although two German files are loaded.
    EXPECT_EQ(list.Text(), "de=Deutsch\r\nfr=Francais\r\n");

    CurrentProject.Version = "9";
    // Versions are brought in line with the project by hand; then one author is put out of step
    // for the sync to correct.
    S.vstLangFiles.ForEach([](TVTNode *, TLangFileInfo &f) { f.Version = "9"; });
    S.vstLangFiles.Data(b)->Author = "other";
    EXPECT_TRUE(SyncLangFilesInfo(S));
    EXPECT_EQ(S.vstLangFiles.Data(b)->Author, "");
    // The result tells whether something was changed, so a second run right after the first
    // reports false.
    EXPECT_FALSE(SyncLangFilesInfo(S));

    TVCLFileInfo *src = S.vstVCL.AddChild();
    src->FileName = "src/Unit1.pas";
    // A source file is found by its relative name in any case, and on the next check by its full
    // path, which is matched against the project's folder.
    EXPECT_TRUE(FindSourceFileNode(S, "SRC/unit1.pas"));
    EXPECT_TRUE(FindSourceFileNode(S, Path("src/Unit1.pas")));
    // First line ID and code, second line the file name without the temporary folder.
    EXPECT_EQ(LangFileRowHint(*S.vstLangFiles.Data(a)), "p (de)\np.de.lng");
}

TEST_F(LangFileListFixture, SortingAndGroupBands)
{
    Add("b.fr.lng", "");
    Add("a.de.lng", "");
    Add("b.de.lng", "");
    Add("a.fr.lng", "");
    // Added in mixed order, the rows come out sorted by ID and then by code. The band goes up by
    // one where the ID changes, so files of one ID share a band.
    EXPECT_EQ(RowIDs(), QStringList({"a.de/0", "a.fr/0", "b.de/1", "b.fr/1"}));
    TLangFileActions actions(S);
    actions.vstLangFilesHeaderClick(1);
    // Sorting by the code column also groups by it: now the bands follow de and fr instead of a
    // and b.
    EXPECT_EQ(RowIDs(), QStringList({"a.de/0", "b.de/0", "a.fr/1", "b.fr/1"}));
    actions.vstLangFilesHeaderClick(1);
    // A second click on the same column turns the whole order round, the IDs within a code
    // included. Bands are counted again from the top, so fr now has band 0.
    EXPECT_EQ(RowIDs(), QStringList({"b.fr/0", "a.fr/0", "b.de/1", "a.de/1"}));
}

TEST_F(LangFileListFixture, ShiftCheckLeavesOnlyThatFileChecked)
{
    const TNodeHandle a = Add("a.de.lng", ""), b = Add("b.de.lng", "");
    TLangFileActions actions(S);
    actions.vstLangFilesChecked(b, true);
    EXPECT_EQ(S.vstLangFiles.CheckState(a), TCheckState::csUncheckedNormal);
    EXPECT_EQ(S.vstLangFiles.CheckState(b), TCheckState::csCheckedNormal);
    // Inverting checks a and unchecks b, so the last check below shows that "check all" really
    // switched b on again.
    actions.acInvCheckLFExecute();
    EXPECT_EQ(S.vstLangFiles.CheckState(a), TCheckState::csCheckedNormal);
    actions.acCheckAllLFExecute();
    EXPECT_EQ(S.vstLangFiles.CheckState(b), TCheckState::csCheckedNormal);
}

TEST_F(LangFileListFixture, DeleteActionAsksListsNamesAndMovesFilesWhenAsked)
{
    QTemporaryDir xdg;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
    const TNodeHandle a = Add("a.de.lng", "[constants]\r\nA=1\r\n");
    const TNodeHandle b = Add("b.de.lng", "[constants]\r\nB=1\r\n");
    const TNodeHandle c = Add("c.de.lng", "[constants]\r\nC=1\r\n");
    // Starts from an empty selection, so that just a and b are deleted, whatever adding the files
    // left selected.
    S.vstLangFiles.ClearSelection();
    S.vstLangFiles.SetSelected(a, true);
    S.vstLangFiles.SetSelected(b, true);
    // Answers are used up in the order of the questions: first removing the rows, then moving the
    // files.
    Prompts.Answer(mrYes); // remove
    Prompts.Answer(mrYes); // and into the trash
    TLangFileActions actions(S);
    CurrentProject.Modified = false;
    actions.acDelFileExecute();
    ASSERT_EQ(Prompts.Asked.size(), 2u);
    EXPECT_EQ(Prompts.Asked[0].text.toStdString(),
              "Do you really want to remove selected items?\n\n(a.de,\nb.de)");
    // The question about the files on disk has No as its default button, so a hasty Enter does not
    // move them.
    EXPECT_EQ(Prompts.Asked[1].options.DefaultButton, TMsgDlgBtn::mbNo);
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), 1);
    // The focused row may be among the deleted ones; focus ends up on the row that remains.
    EXPECT_EQ(S.vstLangFiles.FocusedNode(), c);
    EXPECT_FALSE(QFileInfo::exists(Path("a.de.lng")));
    EXPECT_TRUE(QFileInfo::exists(Path("c.de.lng")));
    EXPECT_FALSE(S.FindItemByID("A"));
    EXPECT_TRUE(CurrentProject.Modified);
    // The batch event carries all names in one parameter, joined by semicolons; the folder was
    // stripped from each by TEvents.
    EXPECT_TRUE(Events.Fired.contains("OnBeforeDelLangFiles:a.de.lng;b.de.lng"));
    EXPECT_TRUE(Events.Fired.contains("OnAfterDelLangFiles:a.de.lng;b.de.lng"));
    // The trash holds the files.
    int trashed = 0;
    QDirIterator it(xdg.path(), QDir::Files, QDirIterator::Subdirectories);
    // The trash also keeps an information file for each entry, named with ".trashinfo" at the end.
    // Testing the ending counts the language files alone.
    while (it.hasNext())
        trashed += it.next().endsWith(".de.lng") ? 1 : 0;
    EXPECT_EQ(trashed, 2);
    qputenv("XDG_DATA_HOME", oldXdg);
}

TEST_F(LangFileListFixture, NewFileActionUsesTheDialogsAndWritesTheHeader)
{
    const TNodeHandle focused = Add("app.de.lng", "[quorvel language file]\r\nlanguagename=Deutsch\r\nauthor=A\r\n");
    S.vstLangFiles.SetFocusedNode(focused);
    // The scripted dialog edits the record it is given, and returning true stands for OK. The
    // first checks show that a new file starts with the code and author of the focused row.
    FilePrompts.LangFileAnswers.push_back([](TLangFileInfo &info, bool isNew) {
        EXPECT_TRUE(isNew);
        EXPECT_EQ(info.LangCode, "de");
        EXPECT_EQ(info.Author, "A");
        info.LangCode = "he";
        info.LangName = "Hebrew";
        info.FileID = "app";
        return true;
    });
    // Accepted, with the chosen file name.
    FilePrompts.SaveAnswers.push_back({true, {Path("app.he.lng")}});
    TLangFileActions actions(S);
    actions.acNewFileExecute();
    ASSERT_EQ(FilePrompts.Asked.size(), 2);
    // Asked[0] was the language file dialog. The save dialog then proposes the name built from the
    // ID and code entered there.
    EXPECT_EQ(FilePrompts.Asked[1], "save|New language file|" + Dir.path() + "|app.he.lng");
    const TNodeHandle row = S.vstLangFiles.FocusedNode();
    ASSERT_TRUE(row);
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileName, Path("app.he.lng"));
    EXPECT_GT(S.ColumnOfLangCode("he"), 0);
    TLangFileContent c;
    // Reads the file back from disk, to show that the header was written and not just kept in the
    // row.
    ASSERT_TRUE(ReadLangFileContent(Path("app.he.lng"), c));
    EXPECT_EQ(c.LangName, "Hebrew");

    // Cancelled: no row is left behind.
    const int rows = S.vstLangFiles.RootNodeCount();
    // The scripted answers were used up by the first run, so this dialog counts as cancelled.
    actions.acNewFileExecute();
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), rows);
}

TEST_F(LangFileListFixture, ProjectPropertiesPassNewValuesToFilesThatHadTheOldOnes)
{
    // Has to match the author in a.de.lng: files holding the project's old value follow a change,
    // others keep their own.
    CurrentProject.Author = "Old";
    const TNodeHandle a = Add("a.de.lng", "[quorvel language file]\r\nauthor=Old\r\n");
    const TNodeHandle b = Add("b.de.lng", "[quorvel language file]\r\nauthor=Own\r\n");
    FilePrompts.ProjectAnswers.push_back([](TProjectInfo &p, const TStringList &langs) {
        // Two files but one language, so the dialog gets one entry.
        EXPECT_EQ(langs.Count(), 1);
        p.Author = "New";
        return true;
    });
    TLangFileActions(S).acPropsPRJExecute();
    EXPECT_EQ(S.vstLangFiles.Data(a)->Author, "New");
    EXPECT_EQ(S.vstLangFiles.Data(b)->Author, "Own");
}

TEST_F(LangFileListFixture, NewProjectMakesAFileForEachChosenLanguage)
{
    // Drops the project name given by SetUp, so that the empty name checked below shows that
    // cancelling set nothing.
    ClearProjectInfo(&CurrentProject);
    // Cancelled: nothing changes.
    EXPECT_FALSE(TLangFileActions(S).NewProjectProperties());
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), 0);
    EXPECT_TRUE(CurrentProject.FileName.isEmpty());

    const QString file = Path("new/App.zpj");
    FilePrompts.ProjectAnswers.push_back([file](TProjectInfo &p, TStringList &langs) {
        EXPECT_EQ(langs.Count(), 0) << "a new project starts without languages";
        p.Title = "App";
        p.FileName = file;
        // Languages are passed as "code=name", the format GetLangFileList also gives.
        langs.Add("de=Deutsch");
        langs.Add("he=Hebrew");
        return true;
    });
    ASSERT_TRUE(TLangFileActions(S).NewProjectProperties());
    EXPECT_EQ(CurrentProject.FileName, file);
    EXPECT_TRUE(CurrentProject.Modified);
    // The folder "new" did not exist before. File names are made from the project file's base name
    // and the language code.
    EXPECT_TRUE(QFileInfo(Path("new/App.de.lng")).isFile());
    EXPECT_TRUE(QFileInfo(Path("new/App.he.lng")).isFile());
    EXPECT_GT(S.ColumnOfLangCode("de"), 0);
    EXPECT_GT(S.ColumnOfLangCode("he"), 0);
    EXPECT_TRUE(S.vstLangFiles.IsValid(S.vstLangFiles.FocusedNode())) << "a language file is focused";
}

TEST_F(LangFileListFixture, DeleteLangFileFiresBeforeWithTheRowAndAfterWithout)
{
    const TNodeHandle row = Add("ev.de.lng", "[constants]\r\nA=1\r\n");
    // Adding the file fired events of its own, which would otherwise come first in both lists.
    Events.Fired.clear();
    Events.Nodes.clear();
    bool removed = false;
    ASSERT_TRUE(DeleteLangFile(S, row, removed, false, true));
    EXPECT_EQ(Events.Fired, QStringList({"OnBeforeDelLangFile:ev.de.lng", "OnAfterDelLangFile:ev.de.lng"}));
    ASSERT_EQ(Events.Nodes.size(), 2u);
    EXPECT_EQ(Events.Nodes[0], row);
    // By the time of the after event the row is gone, so no handle is passed.
    EXPECT_EQ(Events.Nodes[1], NoNode);
}

// The file on disk when the trash works or not, with and without a backup
// copy: the file may only go without a trace into the trash, or once its
// backup was written.
TEST_F(LangFileListFixture, DeletedFileIsRemovedOnlyIntoTheTrashOrAfterAWrittenBackup)
{
    struct TCase
    {
        const char *name;
        bool trashWorks;
        int backupCount; // 0 no backups
        bool bakBlocked; // a folder in the way of the .bak copy
        bool fileGone;
    };
    const TCase cases[] = {
        {"trash", true, 0, false, true},
        {"no trash, no backup", false, 0, false, false},
        {"no trash, backup written", false, 1, false, true},
        {"no trash, backup failed", false, 1, true, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = Path("del.de.lng");
        // All cases use the same file name, so what an earlier case left at the .bak path, a
        // folder or a file, is cleared first. The cases can thus stand in any order.
        QDir(Path("del.de.lng.bak")).removeRecursively();
        QFile::remove(Path("del.de.lng.bak"));
        const TNodeHandle row = Add("del.de.lng", "[constants]\r\nA=1\r\n");
        // A folder that is not empty now sits where the copy should go, so the backup cannot be
        // written.
        if (c.bakBlocked)
            Write(Path("del.de.lng.bak/inside"), "x");
        AppSettings.BackupFiles = c.backupCount > 0;
        AppSettings.BackupTrashold = c.backupCount;
        QStringList trashed;
        // Stands in for the real trash: on success it removes the file and notes its name,
        // otherwise it returns false and leaves the file alone. In the third case that false is
        // followed by a written backup, so the file goes; in the fourth the backup fails as well
        // and the file stays.
        LangFileListHooks().MoveToTrash = [&](const QString &name) {
            if (!c.trashWorks)
                return false;
            trashed << name;
            return QFile::remove(name);
        };
        bool removed = false;
        ASSERT_TRUE(DeleteLangFile(S, row, removed, true, true));
        // The row goes in all four cases, even where the file has to stay on disk.
        EXPECT_FALSE(S.vstLangFiles.IsValid(row));
        EXPECT_EQ(!QFileInfo::exists(file), c.fileGone);
        EXPECT_EQ(trashed, c.trashWorks ? QStringList({file}) : QStringList());
        if (c.backupCount > 0 && !c.bakBlocked) {
            EXPECT_EQ(ReadAll(Path("del.de.lng.bak")), "[constants]\r\nA=1\r\n");
        }
        QFile::remove(file);
        // The lambda refers to locals of this loop, so it is taken out before they end.
        LangFileListHooks().MoveToTrash = nullptr;
    }
}

TEST_F(LangFileListFixture, DeletingASymlinkedFileTrashesTheLinkNotItsTarget)
{
    QTemporaryDir xdg, elsewhere;
    const QByteArray oldXdg = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
    // The target has another name and ending than the link, and lies in another folder.
    const QString target = elsewhere.path() + "/real.txt";
    Write(target, "[constants]\r\nA=1\r\n");
    ASSERT_TRUE(QFile::link(target, Path("link.de.lng")));
    const TNodeHandle row = AddLangFiles(S, Path("link.de.lng"));
    ASSERT_TRUE(row);
    bool removed = false;
    ASSERT_TRUE(DeleteLangFile(S, row, removed, true, true));
    // Asks about the link itself. exists() would follow it and could not tell a removed link from
    // one whose target is lost.
    EXPECT_FALSE(QFileInfo(Path("link.de.lng")).isSymLink());
    // The content behind the link must be untouched; trashing the target would lose a file outside
    // the project.
    EXPECT_EQ(ReadAll(target), "[constants]\r\nA=1\r\n");
    qputenv("XDG_DATA_HOME", oldXdg);
}

TEST_F(LangFileListFixture, DeleteConfirmationListsAtMostSixteenNames)
{
    // Seventeen files, one more than the message lists. Two digits keep the names in order when
    // sorted: f00 to f16.
    for (int i = 0; i < 17; ++i)
        Add(QStringLiteral("f%1.de.lng").arg(i, 2, 10, QChar(u'0')), "");
    S.vstLangFiles.ForEach([&](TVTNode *n, TLangFileInfo &) { S.vstLangFiles.SetSelected(n->Handle(), true); });
    Prompts.Answer(mrNo);
    TLangFileActions(S).acDelFileExecute();
    // After No there is no second question about the files.
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    QString expected = "Do you really want to remove selected items?\n\n(";
    // Names f00 to f15, each followed by a comma and a line break; "... )" then stands for f16.
    for (int i = 0; i < 16; ++i)
        expected += QStringLiteral("f%1.de,\n").arg(i, 2, 10, QChar(u'0'));
    expected += "... )";
    EXPECT_EQ(Prompts.Asked[0].text.toStdString(), expected.toStdString());
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), 17); // No keeps every row
}

// A rename never points a row at a file that is already there, nor at
// another row's file, even while the row's own file is missing.
TEST_F(LangFileListFixture, RenameRefusesTargetsThatExistEvenWithoutTheOldFile)
{
    // Calls AddLangFiles directly because Add would write the file. A name without a file still
    // gets a row.
    const TNodeHandle row = AddLangFiles(S, Path("missing.de.lng"));
    const TNodeHandle other = AddLangFiles(S, Path("other.de.lng")); // missing too
    ASSERT_TRUE(row && other);
    Write(Path("taken.de.lng"), "keep");
    struct TCase
    {
        QString text;
        bool asFileName;
    };
    // In turn: a file on disk named by its ID, the file of another row that is not on disk, and a
    // file on disk given by its full name. The second can be caught only by looking through the
    // rows.
    const TCase refused[] = {{"taken", false}, {"other", false}, {Path("taken.de.lng"), true}};
    for (const TCase &c : refused) {
        SCOPED_TRACE(c.text.toStdString());
        QString why;
        EXPECT_FALSE(RenameLangFile(S, row, c.text, c.asFileName, &why));
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(S.vstLangFiles.Data(row)->FileName, Path("missing.de.lng"));
    }
    EXPECT_EQ(ReadAll(Path("taken.de.lng")), "keep");
    // A missing file may take a free name.
    EXPECT_TRUE(RenameLangFile(S, row, "free", false));
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileName, Path("free.de.lng"));
}

TEST_F(LangFileListFixture, RenameBuildsTheNameFromAPlainCodeOnly)
{
    // No code: no empty code part in the new name.
    const TNodeHandle plain = Add("plain.lng", "[constants]\r\nA=1\r\n");
    // The result is "renamed.lng" and not "renamed..lng".
    ASSERT_TRUE(RenameLangFile(S, plain, "renamed", false));
    EXPECT_EQ(S.vstLangFiles.Data(plain)->FileName, Path("renamed.lng"));
    EXPECT_TRUE(QFileInfo::exists(Path("renamed.lng")));
    // A code that is not a plain code does not become part of a new name.
    const TNodeHandle odd = Add("odd.a b.lng", "[constants]\r\nB=1\r\n");
    // The code read from this name is "a b", and its space makes it unfit for a new name. The
    // rename is refused as a whole, leaving file and ID as they were.
    EXPECT_FALSE(RenameLangFile(S, odd, "new", false));
    EXPECT_TRUE(QFileInfo::exists(Path("odd.a b.lng")));
    EXPECT_EQ(S.vstLangFiles.Data(odd)->FileID, "odd");
}

TEST_F(LangFileListFixture, PropertiesRenameStaysInTheFolderAndKeepsTheFileKind)
{
    const TNodeHandle row = Add("app.de.lng", "[quorvel language file]\r\nlanguagename=Deutsch\r\n");
    S.vstLangFiles.SetFocusedNode(row);
    const int column = S.ColumnOfLangCode("de");
    ASSERT_GT(column, 0);
    FilePrompts.LangFileAnswers.push_back([](TLangFileInfo &info, bool isNew) {
        EXPECT_FALSE(isNew);
        info.FileID = "../up";   // a dialog that let a separator through
        info.IsUserFile = true;  // not editable for an existing file
        info.LangCode = "fr";    // nor is the code
        info.LangName = "German";
        info.BiDiRTL = true;
        return true;
    });
    TLangFileActions actions(S);
    actions.acPropsLFExecute();
    const TLangFileInfo *info = S.vstLangFiles.Data(row);
    // Only the separator is dropped from "../up". What is left, "..up", is an ordinary name in the
    // same folder and no longer a step upwards.
    EXPECT_EQ(info->FileID, "..up");
    EXPECT_EQ(info->FileName, Path("..up.de.lng"));
    EXPECT_TRUE(QFileInfo::exists(Path("..up.de.lng")));
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/../up.de.lng"));
    EXPECT_FALSE(info->IsUserFile);
    EXPECT_EQ(info->LangCode, "de");
    // The column takes the new language name but keeps the old code, since the code "fr" from the
    // dialog was ignored.
    EXPECT_EQ(S.vstLangs.Header().Column(column).Text, "German (de)");
    EXPECT_EQ(S.vstLangs.Header().Column(column).BiDiMode, TBiDiMode::bdRightToLeft);
    EXPECT_TRUE(Prompts.Asked.empty());

    // A missing file is not pointed at an existing one: error, old ID back.
    const TNodeHandle gone = AddLangFiles(S, Path("gone.de.lng"));
    S.vstLangFiles.SetFocusedNode(gone);
    Write(Path("taken.de.lng"), "keep");
    FilePrompts.LangFileAnswers.push_back([](TLangFileInfo &i, bool) {
        i.FileID = "taken";
        return true;
    });
    actions.acPropsLFExecute();
    EXPECT_EQ(S.vstLangFiles.Data(gone)->FileID, "gone");
    EXPECT_EQ(S.vstLangFiles.Data(gone)->FileName, Path("gone.de.lng"));
    EXPECT_EQ(ReadAll(Path("taken.de.lng")), "keep");
    // One message in all: the first, successful rename showed none.
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    // This message shows full file names, whereas the one for in-place editing shows the IDs.
    EXPECT_EQ(Prompts.Asked[0].text, "Cannot rename file!\n\n" + Path("gone.de.lng") + "\n->\n" + Path("taken.de.lng"));

    // Right-to-left switched off again: the column reads left to right.
    S.vstLangFiles.SetFocusedNode(row);
    FilePrompts.LangFileAnswers.push_back([](TLangFileInfo &i, bool) {
        i.BiDiRTL = false;
        return true;
    });
    actions.acPropsLFExecute();
    EXPECT_EQ(S.vstLangs.Header().Column(column).BiDiMode, TBiDiMode::bdLeftToRight);
}

TEST_F(LangFileListFixture, CreateLanguageFileTakesOnlyPlainCodesIntoFileNames)
{
    const TNodeHandle focused = Add("app.de.lng", "");
    S.vstLangFiles.SetFocusedNode(focused);
    // Put into a name unchecked, the first would give "app./../../up.lng", which leads out of the
    // project's folder. The others hold a separator, a space or nothing at all.
    for (const char *code : {"/../../up", "../up", "a b", "", "x/y", "de\\x"}) {
        SCOPED_TRACE(code);
        Events.Fired.clear();
        TErrorList why;
        EXPECT_EQ(CreateLanguageFile(S, code, "Name", true, false, &why), -1);
        EXPECT_TRUE(why.HasErrors());
        // The code is checked before any event is fired, so listeners never hear of a refused
        // file.
        EXPECT_TRUE(Events.Fired.isEmpty());
    }
    EXPECT_EQ(S.vstLangFiles.RootNodeCount(), 1);
    EXPECT_FALSE(QFileInfo::exists(Dir.path() + "/../up.lng"));
    const int column = CreateLanguageFile(S, "pt-BR", "Portuguese", false, false);
    EXPECT_GT(column, 0);
    // The file ID comes from the focused row, and the code goes into the name in lower case.
    EXPECT_TRUE(QFileInfo::exists(Path("app.pt-br.lng")));
}

TEST_F(LangFileListFixture, NewFileWithoutACodeInTheChosenNameKeepsTheDialogsCode)
{
    FilePrompts.LangFileAnswers.push_back([](TLangFileInfo &info, bool) {
        info.FileID = "plain";
        info.LangCode = "de";
        info.LangName = "Deutsch";
        return true;
    });
    // The chosen name holds no code. Taking ID and code from the name alone would leave the row
    // without a language.
    FilePrompts.SaveAnswers.push_back({true, {Path("plain.lng")}});
    TLangFileActions(S).acNewFileExecute();
    const TNodeHandle row = S.vstLangFiles.FocusedNode();
    ASSERT_TRUE(row);
    EXPECT_EQ(S.vstLangFiles.Data(row)->FileID, "plain");
    EXPECT_EQ(S.vstLangFiles.Data(row)->LangCode, "de");
    EXPECT_GT(S.ColumnOfLangCode("de"), 0);
    // Picks out the two events about creating the file; others fired on the way do not matter
    // here. Their parameter shows that the chosen name is kept, with no code added to it.
    EXPECT_EQ(Events.Fired.filter("NewLangFile"),
              QStringList({"OnBeforeNewLangFile:plain.lng", "OnAfterNewLangFile:plain.lng"}));
}
