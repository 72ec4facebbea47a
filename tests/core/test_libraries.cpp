// Library files, the libraries list and the tags list.
#include "../common/MainStateTestUtil.h"
#include "core/GlobalUtils.h"
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "core/ProjectPrompts.h"
#include "core/UserPrompts.h"
#include "util/ErrorList.h"
#include "util/IniFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "tests/common/FileTestUtil.h"

namespace {

// Gives each test a fresh main state, a temporary templates folder and scripted answers in place
// of dialogs, and puts the global settings and lists back afterwards.
struct LibraryFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TMainState S;
    TScriptedUserPrompts Prompts;
    // The scope is given a pointer to Prompts, so it is declared after it: members are destroyed
    // in reverse order and the scope ends first. The Dialogs pair below follows the same order.
    TUserPromptsScope PromptsScope{&Prompts};
    TScriptedProjectPrompts Dialogs;
    TProjectPromptsScope DialogsScope{&Dialogs};
    TAppSettings SavedSettings;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // Copied before the folder is redirected, so that TearDown can restore the values from
        // before the test.
        SavedSettings = AppSettings;
        AppSettings.Folders.TemplatesFolder = Path("templates");
        AppSettings.BackupConfigFile = false;
        QDir().mkpath(Path("templates"));
    }
    void TearDown() override
    {
        AppSettings = SavedSettings;
        // These lists are globals rather than part of S, so entries read by one test would
        // otherwise still be there in the next.
        for (TStringList *l : {&LCNames, &LibConstants, &LibMessages, &NavigAllMasks})
            l->Clear();
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }
    QString Lib(const QString &name) const { return Path("templates/" + name); }
    // Compares the bare file name, not the full path. NoNode for an unlisted file lets tests use
    // the result as a presence check.
    TNodeHandle LibNode(const QString &name) const
    {
        for (TVTNode *n : S.vstLib.RootNode()->Children())
            if (QFileInfo(TVirtualTree<TLibraryInfo>::DataOf(n).FileName).fileName() == name)
                return n->Handle();
        return NoNode;
    }
    void LoadAll()
    {
        // Fills the libraries list with nothing excluded; this has to come first because
        // LoadLibraries() reads the libraries checked in that list.
        S.LoadExcludedLibraries({});
        TErrorList errors;
        S.LoadLibraries(false, &errors);
        EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
    }
};

const QByteArray kLibA = "[quorvel language library]\r\ntitle=Library A\r\ndescription=first\r\n\r\n"
                         "[lcnames]\r\nde=German\r\n\r\n[messages]\r\nOne message = with equals\r\n\r\n"
                         "[tag.Shared]\r\ncolor=#112233\r\nrow=1\r\n\r\n[tag.OnlyA]\r\nsystem=1\r\n\r\n"
                         "[navig.all]\r\nAll forms=Form*\r\n\r\n[VCL.skip.classes]\r\nTImage=\r\n";
// Repeats "de" and the shared tag of kLibA in another case, so loading both shows how entries
// differing only in case are merged.
const QByteArray kLibB = "[quorvel language library]\r\ntitle=Library B\r\n\r\n[lcnames]\r\nDE=German\r\n"
                         "fr=French\r\n\r\n[tag.shared]\r\ncolor=#445566\r\n";

} // namespace

TEST_F(LibraryFixture, LoadingReadsCheckedLibrariesInListOrder)
{
    WriteBytes(Lib("a.zlb"), kLibA);
    WriteBytes(Lib("b.zlb"), kLibB);
    // Holds a tag section but lacks the library extension; the count of 2 below shows that it is
    // not listed.
    WriteBytes(Lib("notes.txt"), "[tag.x]\r\n");
    LoadAll();
    ASSERT_EQ(S.vstLib.RootNodeCount(), 2);
    EXPECT_EQ(S.vstLib.Data(LibNode("a.zlb"))->Title, "Library A");
    EXPECT_EQ(S.vstLib.Data(LibNode("a.zlb"))->Description, "first");
    EXPECT_EQ(LCNames.List(), QStringList({"de=German", "fr=French"})); // duplicates ignoring case dropped
    // The blanks around the equals sign in kLibA are dropped, while those inside the name and the
    // value stay.
    EXPECT_EQ(LibMessages.List(), QStringList({"One message=with equals"}));
    EXPECT_EQ(NavigAllMasks.List(), QStringList({"All forms=Form*"}));
    // The later library sets the shared tag; its ID keeps that case.
    const TLangTag *shared = S.GetTag("SHARED");
    ASSERT_TRUE(shared);
    EXPECT_EQ(shared->ID, "shared");
    EXPECT_EQ(shared->Color, HtmlToColor("#445566"));
    // kLibA has row=1 for this tag and kLibB has no row key. False shows that the later section
    // replaces the earlier tag as a whole instead of being merged key by key.
    EXPECT_FALSE(shared->IsRowTag);
    EXPECT_EQ(shared->LibFile, Lib("b.zlb"));
    const TLangTag *onlyA = S.GetTag("OnlyA");
    ASSERT_TRUE(onlyA);
    EXPECT_TRUE(onlyA->IsSystemTag);
    // The OnlyA section has no color key, so this is the colour a tag gets when its file gives
    // none.
    EXPECT_EQ(onlyA->Color, HtmlToColor("#ABD173"));
}

TEST_F(LibraryFixture, UncheckingALibraryDropsItsTagsUnlessItemsUseThem)
{
    WriteBytes(Lib("a.zlb"), kLibA);
    // Both tags come from the same library, so the only difference between them is the item that
    // refers to one.
    WriteBytes(Lib("b.zlb"), "[quorvel language library]\r\n[tag.used]\r\n\r\n[tag.unused]\r\n");
    LoadAll();
    AddTestLangs(S, {"de"});
    TLangItem *item = S.Item(S.AddItemNode(likConstant, "X"));
    item->Values[0].Tags.Add(S.FindTagNode("used"));
    S.vstLangs.SetVisible(S.FindItemByID("X"), false); // hidden by a filter: still used
    S.vstLib.SetCheckState(LibNode("b.zlb"), TCheckState::csUncheckedNormal);
    // The check state was set directly on the tree, so the handler is called by hand to bring the
    // tags into line with it.
    S.vstLibChecked(LibNode("b.zlb"));
    EXPECT_TRUE(S.FindTagNode("used"));
    EXPECT_FALSE(S.FindTagNode("unused"));
    EXPECT_TRUE(S.FindTagNode("OnlyA"));
    const QString exeFolder = AppInfo.ExeFolder;
    // Excluded libraries are expressed relative to this folder: from bin/ the path to
    // templates/b.zlb goes up one level, which gives ../templates/b.zlb.
    AppInfo.ExeFolder = Path("bin/");
    EXPECT_EQ(S.ExcludedLibraries(), QStringList{"../templates/b.zlb"});

    // Feeds the relative path back in, which must uncheck the same file again. The program folder
    // has to be unchanged between the two calls for the path to resolve.
    S.LoadExcludedLibraries(S.ExcludedLibraries());
    EXPECT_EQ(S.vstLib.CheckState(LibNode("b.zlb")), TCheckState::csUncheckedNormal);
    EXPECT_EQ(S.vstLib.CheckState(LibNode("a.zlb")), TCheckState::csCheckedNormal);
    // AppInfo is global and TearDown does not restore it, so it is put back here.
    AppInfo.ExeFolder = exeFolder;
}

TEST_F(LibraryFixture, InstallingAsksBeforeReplacingAndAddsNoSecondNode)
{
    WriteBytes(Path("in/new.zlb"), kLibB);
    // Same file name as the first but different contents, so the bytes in the templates folder
    // tell which of the two was installed.
    WriteBytes(Path("in2/new.zlb"), kLibA);
    // A folder named like a library, to show that the extension alone is not enough to be
    // installed.
    QDir().mkpath(Path("in/folder.zlb"));
    Dialogs.Answer(true, {Path("in/new.zlb"), Path("in/folder.zlb")});
    S.acInstLibExecute();
    EXPECT_EQ(ReadBytes(Lib("new.zlb")), kLibB);
    ASSERT_EQ(S.vstLib.RootNodeCount(), 1);
    ASSERT_EQ(Prompts.Asked.size(), 1u); // the folder was refused
    EXPECT_TRUE(Prompts.Asked[0].text.contains("folder.zlb"));

    Dialogs.Answer(true, {Path("in2/new.zlb")});
    // Answering No must leave the first copy in place. The question is the second prompt recorded,
    // after the one about the folder, hence index 1 below.
    Prompts.Answer(mrNo);
    S.acInstLibExecute();
    EXPECT_EQ(ReadBytes(Lib("new.zlb")), kLibB);
    EXPECT_TRUE(Prompts.Asked[1].text.contains("installed already"));

    Dialogs.Answer(true, {Path("in2/new.zlb")});
    Prompts.Answer(mrYes);
    S.acInstLibExecute();
    EXPECT_EQ(ReadBytes(Lib("new.zlb")), kLibA);
    EXPECT_EQ(S.vstLib.RootNodeCount(), 1);
    // Only kLibA defines OnlyA, so finding it shows that replacing the file also loaded the new
    // tags.
    EXPECT_TRUE(S.FindTagNode("OnlyA"));
}

TEST_F(LibraryFixture, DeletingTwentyListsSixteenTitles)
{
    // Numbers are padded to two digits, l00 to l19, so sorting by file name gives the same order
    // as the titles T0 to T19.
    for (int i = 0; i < 20; ++i)
        WriteBytes(Lib(QString("l%1.zlb").arg(i, 2, 10, QChar('0'))),
                   "[quorvel language library]\r\ntitle=T" + QByteArray::number(i) + "\r\n");
    LoadAll();
    for (TVTNode *n : S.vstLib.RootNode()->Children())
        S.vstLib.SetSelected(n->Handle(), true);
    Prompts.Answer(mrNo);
    S.acDelLibExecute();
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    const QString text = Prompts.Asked[0].text;
    EXPECT_TRUE(text.contains("(T0,\r\nT1,\r\n"));
    // T0 to T15 make sixteen titles; the remaining four are replaced by the dots.
    EXPECT_TRUE(text.contains("T15,\r\n... )"));
    EXPECT_FALSE(text.contains("T16"));
    EXPECT_EQ(S.vstLib.RootNodeCount(), 20);

    // Leaves only row 3 selected, which is l03.zlb with the title T3.
    for (int i = 0; i < 20; ++i)
        if (i != 3)
            S.vstLib.SetSelected(S.vstLib.ChildAt(NoNode, i), false);
    Prompts.Answer(mrYes);
    S.acDelLibExecute();
    EXPECT_EQ(S.vstLib.RootNodeCount(), 19);
    EXPECT_FALSE(QFileInfo::exists(Lib("l03.zlb")));
    // Focus passes to the row that followed the deleted one, so T4 and not T2.
    EXPECT_EQ(S.vstLib.Data(S.vstLib.FocusedNode())->Title, "T4");
}

// ---------------------------------------------------------------- tags

TEST_F(LibraryFixture, TagIDsAreChecked)
{
    // Pairs each ID with a fragment its message must contain, so the wording around the fragment
    // can change without breaking the test.
    const struct
    {
        QString id;
        const char *says; // empty: accepted
    } cases[] = {
        {"", "needs"},          {"a]b", "\"]\""},       {"a;b", "\";\""},          {"line\nbreak", "control"},
        {"tab\tx", "control"},  {" lead", "blank"},    {"comment=x", "comment="}, {"Fine tag.1", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        const QString problem = TMainState::TagIDProblem(c.id);
        if (!*c.says)
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(c.says)) << problem.toStdString();
    }
    // The same check through the command: a refused ID adds no tag and ends in a warning.
    Prompts.Answer(mrOk, "bad]id");
    S.acAddTagExecute();
    EXPECT_EQ(S.vstTags.RootNodeCount(), 0);
    EXPECT_EQ(Prompts.Asked.back().dialogType, TMsgDlgType::mtWarning);
}

TEST_F(LibraryFixture, UserTagsFileIsWrittenAfterEachChange)
{
    const QString file = TMainState::UserTagsFile();
    Prompts.Answer(mrOk, "MyTag");
    S.acAddTagExecute();
    const TNodeHandle tag = S.FindTagNode("MyTag");
    ASSERT_TRUE(tag);
    EXPECT_EQ(S.vstTags.FocusedNode(), tag);
    {
        // A new reader is opened after each change, so the checks see what was written to disk and
        // not what S holds in memory.
        TMemIniFile ini(file);
        EXPECT_EQ(ini.ReadString("quorvel language library", "title"), "User tags");
        EXPECT_EQ(ini.ReadString("quorvel language library", "description"),
                  "User defined tags for localized items");
        EXPECT_EQ(ini.ReadString("tag.MyTag", "color"), ColorToHtml(clInfoBk));
        EXPECT_EQ(ini.ReadString("tag.MyTag", "row"), "0");
    }
    // The new file joined the libraries list: reloading keeps the tag.
    ASSERT_TRUE(LibNode("usertags.zlb"));
    S.LoadLibraries(false);
    // Reloading must keep the existing node, because handles taken earlier stay in use; this one
    // is used again for the rename below.
    EXPECT_TRUE(S.vstTags.IsValid(tag));
    EXPECT_EQ(S.vstLib.Data(LibNode("usertags.zlb"))->Title, "User tags");

    // Differs from MyTag only in case, which counts as the same identifier, so the tag count stays
    // at 1.
    Prompts.Answer(mrOk, "MYTAG");
    S.acAddTagExecute();
    EXPECT_TRUE(Prompts.Asked.back().text.contains("Identifier \"MYTAG\" already exists."));
    EXPECT_EQ(S.vstTags.RootNodeCount(), 1);

    // Another library's sections stay when a tag of it is rewritten.
    WriteBytes(Lib("rules.zlb"), kLibA);
    TNodeHandle onlyA;
    S.LoadExcludedLibraries({});
    S.LoadLibraries(false);
    // This is the handle of Shared, which belongs to rules.zlb, so renaming it has to rewrite that
    // file and not the user tags file.
    onlyA = S.FindTagNode("Shared");
    ASSERT_TRUE(S.RenameTag(onlyA, "Renamed"));
    ASSERT_TRUE(S.RenameTag(tag, "NewName"));
    ASSERT_TRUE(S.SetTagColor(tag, 0x123456));
    {
        TMemIniFile ini(file);
        EXPECT_FALSE(ini.SectionExists("tag.MyTag"));
        // The colour value keeps red in its low byte: 0x123456 has red 56, green 34 and blue 12,
        // and HTML writes red first.
        EXPECT_EQ(ini.ReadString("tag.NewName", "color"), "#563412");
        TMemIniFile rules(Lib("rules.zlb"));
        EXPECT_FALSE(rules.SectionExists("tag.Shared"));
        EXPECT_EQ(rules.ReadString("tag.Renamed", "row"), "1");
        // The key exists with an empty value. The default "missing" tells that apart from a key
        // lost in the rewrite.
        EXPECT_EQ(rules.ReadString("VCL.skip.classes", "TImage", "missing"), "");
        EXPECT_EQ(rules.ReadString("navig.all", "All forms"), "Form*");
    }
    // The name is held by a tag of another library, so identifiers must be unique across files,
    // not just within one.
    EXPECT_FALSE(S.RenameTag(tag, "Renamed")); // taken
    EXPECT_TRUE(Prompts.Asked.back().text.contains("\"Renamed\" already exists"));
}

TEST_F(LibraryFixture, DeletingATagInUseTakesItOffItsItems)
{
    AddTestLangs(S, {"de", "fr"});
    const TNodeHandle tag = S.AddUserTag("gone", clRed, TMainState::UserTagsFile(), "Gone tag", false, false);
    TLangItem *item = S.Item(S.AddItemNode(likConstant, "X"));
    item->Values[1].Tags.Add(tag);
    S.vstTags.SetFocusedNode(tag);
    Prompts.Answer(mrYes);
    S.acDelTagExecute();
    // The question ends with the tag's description followed by its ID in parentheses.
    EXPECT_TRUE(Prompts.Asked.back().text.endsWith("\r\n\r\nGone tag (gone)"));
    EXPECT_FALSE(S.vstTags.IsValid(tag));
    EXPECT_TRUE(item->Values[1].Tags.IsEmpty());
    // Taking the tag off an item changes project data, so the project counts as modified.
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_FALSE(TMemIniFile(TMainState::UserTagsFile()).SectionExists("tag.gone"));
    // The flag belongs to a global project that TearDown does not reset, so it is cleared before
    // the next test.
    CurrentProject.Modified = false;
}

TEST_F(LibraryFixture, GotoNextTaggedItemWalksColumnsThenWraps)
{
    AddTestLangs(S, {"de", "fr", "it"});
    const TNodeHandle tag = S.AddTagNode("v", clRed, {}, "v", false, false);
    // The last argument makes this a row tag, which is kept in RowTags for the whole item instead
    // of in one language's Tags.
    const TNodeHandle rowTag = S.AddTagNode("r", clRed, {}, "r", false, true);
    const TNodeHandle a = S.AddItemNode(likConstant, "A"), b = S.AddItemNode(likConstant, "B"),
                      c = S.AddItemNode(likConstant, "C");
    S.Item(a)->Values[0].Tags.Add(tag);
    S.Item(a)->Values[2].Tags.Add(tag);
    S.Item(c)->Values[1].Tags.Add(tag);
    S.Item(a)->RowTags.Add(rowTag);
    S.Item(c)->RowTags.Add(rowTag);
    S.vstLangs.SetFocusedNode(a);
    S.vstLangs.SetFocusedColumn(1);
    // Values[i] is shown in column i + 1. The start cell, A in column 1, carries the tag itself,
    // but the search begins after it: A column 3, then C column 2, then round to A column 1 and on
    // to column 3.
    const std::pair<TNodeHandle, int> expected[] = {{a, 3}, {c, 2}, {a, 1}, {a, 3}};
    for (const auto &[row, column] : expected) {
        ASSERT_TRUE(S.GotoNextTaggedItem(tag));
        EXPECT_EQ(S.vstLangs.FocusedNode(), row);
        EXPECT_EQ(S.vstLangs.FocusedColumn(), column);
        EXPECT_TRUE(S.vstLangs.IsSelected(row));
    }
    ASSERT_TRUE(S.GotoNextTaggedItem(rowTag));
    EXPECT_EQ(S.vstLangs.FocusedNode(), c);
    // A row tag belongs to no language, so column 0 is focused.
    EXPECT_EQ(S.vstLangs.FocusedColumn(), 0);
    ASSERT_TRUE(S.GotoNextTaggedItem(rowTag));
    EXPECT_EQ(S.vstLangs.FocusedNode(), a);
    // Hidden rows are passed over. B is still visible but has no tag, so nothing is left to find.
    S.vstLangs.SetVisible(a, false);
    S.vstLangs.SetVisible(c, false);
    EXPECT_FALSE(S.GotoNextTaggedItem(rowTag));
    (void)b;
}

TEST_F(LibraryFixture, CheckCommandsOfTheTagsList)
{
    const TNodeHandle t1 = S.AddTagNode("t1", clRed, {}, {}, false, false),
                      t2 = S.AddTagNode("t2", clRed, {}, {}, false, false),
                      t3 = S.AddTagNode("t3", clRed, {}, {}, false, false);
    // Gives one digit per tag in the order t1, t2, t3, so a single comparison covers all three.
    auto checked = [&] {
        QString r;
        for (TNodeHandle t : {t1, t2, t3})
            r += S.vstTags.CheckState(t) == TCheckState::csCheckedNormal ? '1' : '0';
        return r;
    };
    S.vstTagsChecked(t2, true);
    EXPECT_EQ(checked(), "010");
    S.miInvCheckTagsClick();
    EXPECT_EQ(checked(), "101");
    // The next command works from the focused tag: it keeps t1 and unchecks t3, turning 101 into
    // 100.
    S.vstTags.SetFocusedNode(t1);
    S.miUncheckOtherTagsClick();
    EXPECT_EQ(checked(), "100");
    EXPECT_FALSE(S.ShowItemsWithoutTags);
    // With t1 already the only one checked, the same command does the reverse: it checks all three
    // and also turns on items without tags.
    S.miUncheckOtherTagsClick();
    EXPECT_EQ(checked(), "111");
    EXPECT_TRUE(S.ShowItemsWithoutTags);
}

TEST_F(LibraryFixture, SystemListColourDialogAndEditor)
{
    // The blank line must be skipped and the spaces around fmx trimmed.
    WriteBytes(Lib("syszlb.lst"), "vcl\r\n\r\n  fmx  \r\n");
    EXPECT_EQ(SystemLibraryNames(), QStringList({"vcl", "fmx"}));

    const TNodeHandle tag = S.AddUserTag("c", clRed, TMainState::UserTagsFile(), {}, false, false);
    Dialogs.Answer(true, {}, 0x00FF8040);
    S.EditTagColor(tag);
    EXPECT_EQ(S.vstTags.Data(tag)->Color, 0x00FF8040u);
    // Low byte first, 0x00FF8040 is red 40, green 80 and blue ff. The file has the new colour at
    // once, without a separate save.
    EXPECT_EQ(TMemIniFile(TMainState::UserTagsFile()).ReadString("tag.c", "color"), "#4080ff");
    // A cancelled dialog must leave the colour as it was.
    Dialogs.Answer(false);
    S.EditTagColor(tag);
    EXPECT_EQ(S.vstTags.Data(tag)->Color, 0x00FF8040u);

    // Records the file names it is asked to open and returns whatever Result holds, so one object
    // serves both the success and the failure case.
    struct TEditorLink : IProjectLink
    {
        bool OpenInEditor(const QString &fileName) override
        {
            Opened << fileName;
            return Result;
        }
        QStringList Opened;
        bool Result = true;
    } link;
    S.SetProjectLink(&link);
    S.LoadExcludedLibraries({});
    S.vstLib.SetFocusedNode(LibNode("usertags.zlb"));
    S.acEditLibFileExecute();
    EXPECT_EQ(link.Opened, QStringList{TMainState::UserTagsFile()});
    // When the editor reports failure, the user must get a message naming the file.
    link.Result = false;
    S.acEditLibFileExecute();
    EXPECT_TRUE(Prompts.Asked.back().text.contains(TMainState::UserTagsFile()));
    // The link is a local object while S lives until the fixture is destroyed, so it is detached
    // before it goes out of scope.
    S.SetProjectLink(nullptr);
}
