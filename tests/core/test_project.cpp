// Projects: the project file read and written, opening and saving with
// their failures, save locations, backups and the project's commands.
#include "../common/MainStateTestUtil.h"
#include "core/GlobalUtils.h"
#include "core/LangFiles.h"
#include "core/MainState.h"
#include "core/ProjectCommands.h"
#include "core/ProjectFile.h"
#include "core/ProjectPrompts.h"
#include "core/UserPrompts.h"
#include "util/ErrorList.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <zip.h>
#include "tests/common/FileTestUtil.h"

namespace {

// Fired gets the ID of each event in firing order, and the answer is true unless the test has put
// that ID in Refuse. A refused event therefore still appears in Fired.
class TRecordingEvents : public IAppEvents
{
public:
    bool FireAppEvent(const QString &eventID, const QString &, TNodeHandle) override
    {
        Fired << eventID;
        return !Refuse.contains(eventID);
    }
    QStringList Fired, Refuse;
};

// Keeps the file names in call order without merging repeats, so Recent.last() is the newest call
// and an empty list means that no call was made.
class TRecordingProjectLink : public IProjectLink
{
public:
    void AddRecentFile(const QString &fileName, bool) override { Recent << fileName; }
    QStringList Recent;
};

// Keeps the answers in memory under the project path, a "|" and the command, so the same command
// in another project counts as a new question.
class TMemoryTrust : public ICommandTrust
{
public:
    // -1 means that no answer is known, which differs from 0, a remembered refusal. After 0 the
    // user is not asked again; after -1 they are.
    int Answer(const QString &p, const QString &c) override { return Answers.value(p + u'|' + c, -1); }
    void Remember(const QString &p, const QString &c, bool allowed) override
    {
        Answers[p + u'|' + c] = allowed ? 1 : 0;
    }
    QHash<QString, int> Answers;
};

// CurrentProject, AppSettings, the bookmarks and the command trust live outside the fixture and
// outlast a test. SetUp therefore puts them in a known state and TearDown puts them back, while
// the members below are new for each test.
struct ProjectFixture : ::testing::Test
{
    QTemporaryDir Dir;
    std::unique_ptr<TMainState> S = std::make_unique<TMainState>();
    TRecordingEvents Events;
    TRecordingProjectLink Link;
    TScriptedUserPrompts Prompts;
    // Must stay below Prompts: members are built in declaration order and destroyed in reverse, so
    // the scope ends while the object it points to still exists.
    TUserPromptsScope PromptsScope{&Prompts};
    TMemoryTrust Trust;
    ICommandTrust *PreviousTrust = nullptr;
    TAppSettings SavedSettings;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        // The copy has to be taken before the first change to AppSettings below, or TearDown would
        // restore the test's own values.
        SavedSettings = AppSettings;
        ClearProjectInfo(&CurrentProject);
        ClearBookmarks();
        // Off by default; the tests that look into __history switch it on and set how many copies
        // are kept.
        AppSettings.BackupFiles = false;
        AppSettings.Folders.TemplatesFolder = Path("templates");
        PreviousTrust = SetCommandTrust(&Trust);
        Attach(*S);
    }
    void TearDown() override
    {
        SetCommandTrust(PreviousTrust);
        // S is declared before Events and Link, so left to the destructors it would outlive them.
        // Resetting it here ends the main state while the objects it was given by address still
        // exist.
        S.reset();
        ClearProjectInfo(&CurrentProject);
        ClearBookmarks();
        AppSettings = SavedSettings;
    }
    // Passes plain addresses of fixture members. A new main state knows nothing of them, so this
    // has to be called for each one, as SetUp and Restart do.
    void Attach(TMainState &s)
    {
        s.SetAppEvents(&Events);
        s.SetProjectLink(&Link);
    }
    // A fresh main state (the window closed and opened again).
    void Restart()
    {
        // The new state is built before the assignment destroys the old one. The bookmarks hold
        // row handles of the old state, so they have to be cleared as well before the new one is
        // used.
        S = std::make_unique<TMainState>();
        ClearProjectInfo(&CurrentProject);
        ClearBookmarks();
        Attach(*S);
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }

    // Adds a language file row and its column together, so the nth call on an empty state gives
    // the file in column n. Nothing is written to disk; the file appears with the first save.
    TNodeHandle AddFile(const QString &name, const QString &langName, bool checked = true)
    {
        TNodeHandle h;
        TLangFileInfo *f = S->vstLangFiles.AddChild(NoNode, &h);
        // Has to come before AddLangColumn: LangCode is not set anywhere else here, and the column
        // is created from it. In the sample "p.de.lng" leads to the keys c_de_width and c_de_pos.
        SetLangFileInfoName(*f, Path(name), CurrentProject.FileName);
        f->LangName = langName;
        S->vstLangFiles.SetCheckType(h, TCheckType::ctCheckBox);
        S->vstLangFiles.SetCheckState(h, checked ? TCheckState::csCheckedNormal : TCheckState::csUncheckedNormal);
        S->AddLangColumn(f->LangCode, langName, false, false);
        return h;
    }
    // Finds the row or creates it, so a second call with the same ID gives the same item, which is
    // how a test changes a text between two saves. The kind counts only when the row is created.
    TLangItem *Item(TLangItemKind kind, const QString &id)
    {
        TNodeHandle row = S->FindItemByID(id);
        if (!row)
            row = S->AddItemNode(kind, id);
        return S->Item(row);
    }
    // Column 0 shows the ID and has no value, so column 3 is Values[2]. The range is not checked
    // and Values is not extended here: the files have to be added first.
    void SetValue(TLangItem *item, int column, TNodeHandle file, const QString &text)
    {
        item->Values[size_t(column - 1)].Text = text;
        item->Values[size_t(column - 1)].LangFile = file;
    }
    // Reuses a tag with this ID if there is one. The row argument counts only on creation, so a
    // tag stays the row or value tag it was first made as.
    TNodeHandle Tag(const QString &id, bool row)
    {
        TNodeHandle t = S->FindTagNode(id);
        return t ? t : S->AddTagNode(id, clInfoBk, {}, id, false, row);
    }

    // Three language files (French unchecked), a constant, two properties
    // of one form and a message; tags on rows and values; comments with
    // line breaks and ";"; bookmarks; column widths and order.
    void BuildSample()
    {
        CurrentProject.Version = "2.1";
        CurrentProject.Author = "A. Author";
        CurrentProject.Description = "Sample; with a semicolon";
        CurrentProject.DefaultLangCode = "de";
        // These three are the opposite of what a project file without them gives (0, true and
        // true, see ReadingRulesOfTheFileLists), so a setting lost on the way shows up as a
        // difference.
        CurrentProject.APlatform = 1;
        CurrentProject.ShowSrcSyncInfos = false;
        CurrentProject.ConstsTexts = false;
        const TNodeHandle de = AddFile("lang/p.de.lng", "Deutsch");
        const TNodeHandle fr = AddFile("lang/p.fr.lng", "Francais", false);
        const TNodeHandle it = AddFile("p.it.lng", "Italiano");
        TLangItem *c = Item(likConstant, "SHello");
        SetValue(c, 1, de, "Hallo");
        SetValue(c, 2, fr, "Salut");
        SetValue(c, 3, it, "Ciao");
        TLangItem *p1 = Item(likProperty, "Form1.Button1.Caption");
        // Column 2 is left without a text here, as columns 1 and 3 are for the next item, so the
        // round trip also covers missing translations.
        SetValue(p1, 1, de, "Knopf");
        SetValue(p1, 3, it, "Bottone");
        TLangItem *p2 = Item(likProperty, "Form1.Label1.Caption");
        SetValue(p2, 2, fr, "Etiquette");
        TLangItem *m = Item(likMessage, "Message text");
        SetValue(m, 1, de, "Nachricht");

        c->RowTags.Add(Tag("reviewed", true));
        S->SetItemComment(c, "first line\r\nsecond; with semicolon\r\n\tindented");
        p1->RowTags.Add(Tag("reviewed", true));
        p1->RowTags.Add(Tag("ui", true));
        // Holds both characters that separate parts of a line in the project file. It comes back
        // whole only if the comment is read to the end of the line.
        S->SetItemComment(p2, "a=b;c");
        // Values[0] is the German text and Values[2] the Italian one. These tags belong to a
        // single translation and are saved in a section per language, apart from the row tags
        // above.
        c->Values[0].Tags.Add(Tag("checked", false));
        c->Values[2].Tags.Add(Tag("checked", false));
        c->Values[2].Tags.Add(Tag("long", false));
        p1->Values[2].Tags.Add(Tag("checked", false));

        // Slots 2 and 7 leave gaps on purpose: the file has to keep the slot numbers and not count
        // the bookmarks from 0.
        Bookmarks[2] = S->FindItemByID("Form1.Label1.Caption");
        Bookmarks[7] = S->FindItemByID("SHello");
        TVTHeader &h = S->vstLangs.Header();
        // Column 0 is the ID column, saved as clid_width. Column 2, the French one, keeps the
        // width it was created with.
        h.Modify(0, [](TVTColumn &col) { col.Width = 250; });
        h.Modify(1, [](TVTColumn &col) { col.Width = 140; });
        h.Modify(3, [](TVTColumn &col) { col.Width = 300; });
        // Moves the Italian column forward, so that column index and shown position differ.
        // Without this, a lost or mixed up position would go unnoticed.
        h.SetPosition(3, 1);
    }

    // What a project holds, as text, for comparing two states.
    QString Describe(TMainState &s) const
    {
        QString r = QStringLiteral("%1|%2|%3|%4|%5|%6|%7\n")
                        .arg(CurrentProject.Version, CurrentProject.Author, CurrentProject.Description,
                             CurrentProject.DefaultLangCode)
                        .arg(CurrentProject.APlatform)
                        .arg(CurrentProject.ShowSrcSyncInfos)
                        .arg(CurrentProject.ConstsTexts);
        for (TVTNode *n : s.vstLangFiles.RootNode()->Children()) {
            const TLangFileInfo &f = TVirtualTree<TLangFileInfo>::DataOf(n);
            // Relative to the temporary folder, so the text does not depend on where that folder
            // is.
            r += QStringLiteral("file %1 %2 %3\n")
                     .arg(QDir(Dir.path()).relativeFilePath(f.FileName))
                     .arg(int(n->CheckState()))
                     .arg(f.LangName);
        }
        const TVTHeader &h = s.vstLangs.Header();
        for (int c = 0; c < h.Count(); ++c)
            r += QStringLiteral("col %1 %2 %3\n").arg(s.ColumnLangCode(c)).arg(h.Column(c).Width).arg(h.Column(c).Position);
        auto tags = [&](const TTagRefs &refs) {
            QStringList ids;
            for (TNodeHandle t : refs)
                ids << s.vstTags.Data(t)->ID;
            // Sorted because only the set of tags matters for the comparison, not the order in
            // which they were added.
            ids.sort();
            return ids.join(u',');
        };
        QStringList items; // in ID order: loading orders rows by file section
        for (TVTNode *n : s.vstLangs.RootNode()->Children()) {
            const TLangItem &item = TVirtualTree<TLangItem>::DataOf(n);
            QString line = QStringLiteral("item %1 %2 [%3] {%4}").arg(item.Kind).arg(item.ID, tags(item.RowTags),
                                                                           item.Comment);
            for (const TLangItemTextValue &v : item.Values)
                line += QStringLiteral(" <%1 %2>").arg(v.Text, tags(v.Tags));
            items << line;
        }
        items.sort();
        r += items.join(u'\n') + u'\n';
        for (int b = 0; b < BookmarkCount; ++b)
            if (const TLangItem *item = s.Item(Bookmarks[size_t(b)]))
                r += QStringLiteral("bookmark %1 %2\n").arg(b).arg(item->ID);
        return r;
    }
};

// Returns the keys between the first line, which is the section name, and the first empty line.
// "c_de_width=140" gives "c_de_width". The lines must end in CRLF, and a byte order mark has to be
// cut off by the caller.
QStringList HeaderKeys(const QByteArray &bytes)
{
    QStringList keys;
    const QStringList lines = QString::fromUtf8(bytes).split(QStringLiteral("\r\n"));
    for (int i = 1; i < lines.size() && !lines[i].isEmpty(); ++i)
        keys << lines[i].section(u'=', 0, 0);
    return keys;
}

} // namespace

// ---------------------------------------------------------------- round trip

TEST_F(ProjectFixture, RoundTripKeepsEverythingAndTheHeaderOrder)
{
    BuildSample();
    const QString first = Path("p.zpj");
    TErrorList errors;
    ASSERT_TRUE(S->SaveProject(false, first, &errors)) << errors.Text().toStdString();
    EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
    EXPECT_FALSE(CurrentProject.Modified);
    const QString before = Describe(*S);

    const QByteArray bytes = ReadBytes(first);
    // The file begins with the three bytes of the UTF-8 byte order mark, which is why mid(3) is
    // handed to HeaderKeys below.
    ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF[quorvel language project]\r\n"));
    // The order of the keys is part of the check. The column keys follow the column index (de, fr,
    // it), although the Italian column was moved to the front.
    EXPECT_EQ(HeaderKeys(bytes.mid(3)),
              QStringList({"fileversion", "author", "description", "constsfile", "constslc", "constsutf8", "deflc",
                           "savelocations", "zipfiles", "beforeopen", "aftersave", "platform", "srcsyncinfos",
                           "clid_width", "c_de_width", "c_de_pos", "c_fr_width", "c_fr_pos", "c_it_width",
                           "c_it_pos"}));
    const QString text = QString::fromUtf8(bytes);
    EXPECT_TRUE(text.contains("[Files]\r\n0=1;lang/p.de.lng\r\n1=0;lang/p.fr.lng\r\n2=1;p.it.lng\r\n"));
    EXPECT_TRUE(text.contains("[Bookmarks]\r\n2=Form1.Label1.Caption\r\n7=SHello\r\n"));
    // A line break is saved as the two characters \n and a tab as \t, so the entry stays on one
    // line. The comment is the last part, so its own ";" needs no escape.
    EXPECT_TRUE(text.contains("SHello=reviewed;comment=first line\\nsecond; with semicolon\\n\\tindented\r\n"));
    // The form's name becomes the section and the rest of the ID the key: Form1.Button1.Caption is
    // Button1.Caption in [Form1].
    EXPECT_TRUE(text.contains("[Form1]\r\nButton1.Caption=reviewed;ui\r\nLabel1.Caption=comment=a=b;c\r\n"));
    EXPECT_TRUE(text.contains("[constants.it]\r\nSHello=checked;long\r\n"));

    Restart();
    ASSERT_TRUE(S->OpenProject(first, &errors)) << errors.Text().toStdString();
    EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(CurrentProject.Title, "p");
    EXPECT_EQ(Describe(*S).toStdString(), before.toStdString());

    // Saved again by the reopened project: the same bytes.
    const QString second = Path("q.zpj");
    // Saved into the same folder as the first file, since the language files are stored relative
    // to the project and another folder would change the bytes.
    ASSERT_TRUE(S->SaveProject(false, second, &errors)) << errors.Text().toStdString();
    EXPECT_EQ(ReadBytes(second), bytes);
    EXPECT_EQ(Link.Recent.last(), second);
}

TEST_F(ProjectFixture, ReadingRulesOfTheFileLists)
{
    // Gap in the numbering, check parts, both separators, defaults.
    const QByteArray text = "[quorvel language project]\r\nplatform=XYZ\r\nsavelocations=out; ../b ;\r\n\r\n"
                            "[VCL Files]\r\n0=0;src\\Unit1.PAS\r\n\r\n"
                            "[Files]\r\n0=x;a\\p.de.lng\r\n1=0;p.fr.lng\r\n3=1;p.it.lng\r\n\r\n"
                            "[files]\r\n2=p.es.lng\r\n";
    TProjectFileContent c;
    TErrorList errors;
    ASSERT_TRUE(ParseProjectFileBytes(text, "t.zpj", c, errors));
    ASSERT_EQ(c.LangFiles.size(), 4u); // the later [files] fills the gap
    // The check part is "x" here, and only "0" in this list unchecks a file. The parser also
    // leaves the backslash in the path as it is; it is resolved when the project is opened.
    EXPECT_TRUE(c.LangFiles[0].Checked);
    EXPECT_EQ(c.LangFiles[0].Path, "a\\p.de.lng");
    EXPECT_FALSE(c.LangFiles[1].Checked);
    // This entry is 2=p.es.lng, without any check part, which also counts as checked.
    EXPECT_TRUE(c.LangFiles[2].Checked);
    EXPECT_EQ(c.LangFiles[2].Path, "p.es.lng");
    ASSERT_EQ(c.SourceFiles.size(), 1u);
    EXPECT_FALSE(c.SourceFiles[0].Checked);
    // XYZ is no known platform name, so the value falls back to 0. The two flags below are not in
    // the text at all and come out as true.
    EXPECT_EQ(c.Info.APlatform, 0);
    EXPECT_TRUE(c.Info.ConstsTexts);
    EXPECT_TRUE(c.Info.ShowSrcSyncInfos);
    // "out; ../b ;" is split at the semicolons, the blanks around each part are removed, the empty
    // last part is dropped and the rest is joined with CRLF.
    EXPECT_EQ(c.Info.AdditionalSavePaths, "out\r\n../b");

    TProjectFileContent gap;
    ASSERT_TRUE(ParseProjectFileBytes("[quorvel language project]\n[Files]\n0=a.de.lng\n1=b.de.lng\n3=c.de.lng\n",
                                      "g.zpj", gap, errors));
    // Reading stops at the first missing number: 0 and 1 are taken, 2 is missing, so 3 is not
    // reached. The plain LF line ends are accepted too.
    EXPECT_EQ(gap.LangFiles.size(), 2u);
}

TEST_F(ProjectFixture, OpenResolvesBackslashPathsAndSourceFiles)
{
    WriteBytes(Path("sub/p.de.lng"), "[quorvel language file]\r\nlanguagename=Deutsch\r\n\r\n[constants]\r\nA=x\r\n");
    // "Gone" has a tag but no row, as the language file has only A. Opening has to succeed all the
    // same.
    WriteBytes(Path("p.zpj"), "[quorvel language project]\r\n[Files]\r\n0=1;sub\\p.de.lng\r\n"
                              "[VCL Files]\r\n0=0;src\\Main.DFM\r\n[constants]\r\nA=newtag;comment=c\r\n"
                              "[constants.de]\r\nA=valtag\r\nGone=valtag\r\n");
    TErrorList errors;
    ASSERT_TRUE(S->OpenProject(Path("p.zpj"), &errors)) << errors.Text().toStdString();
    ASSERT_EQ(S->vstLangFiles.RootNodeCount(), 1);
    EXPECT_EQ(S->vstLangFiles.Data(S->vstLangFiles.GetFirst())->FileName, Path("sub/p.de.lng"));
    const TVCLFileInfo *src = S->vstVCL.Data(S->vstVCL.GetFirst());
    ASSERT_TRUE(src);
    EXPECT_EQ(src->DisplayName, "Main.DFM");
    EXPECT_EQ(src->FileExtension, ".dfm");
    const TLangItem *a = S->Item(S->FindItemByID("A"));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->Comment, "c");
    const TLangTag *newTag = S->GetTag("newtag");
    ASSERT_TRUE(newTag);
    // A tag that no one has defined yet is created while the project is read. The section decides
    // its type: [constants] makes a row tag, [constants.de] a value tag.
    EXPECT_TRUE(newTag->IsRowTag);
    EXPECT_TRUE(newTag->LibFile.isEmpty());
    EXPECT_EQ(newTag->Color, clInfoBk);
    ASSERT_EQ(a->Values.size(), 1u);
    // The lookup uses other letter case than the file, so tag IDs have to match regardless of
    // case.
    EXPECT_TRUE(a->Values[0].Tags.Contains(S->FindTagNode("VALTAG")));
    EXPECT_FALSE(S->GetTag("valtag")->IsRowTag);
}

TEST_F(ProjectFixture, OpeningTheOpenProjectDoesNothing)
{
    WriteBytes(Path("p.zpj"), "[quorvel language project]\r\n");
    ASSERT_TRUE(S->OpenProject(Path("p.zpj")));
    // With unsaved changes, closing and loading again would bring up a question or lose the flag,
    // so the checks below can tell that nothing was done.
    S->SetModified(true);
    Events.Fired.clear();
    EXPECT_TRUE(S->OpenProject(Path("p.zpj")));
    EXPECT_TRUE(Prompts.Asked.empty());
    EXPECT_TRUE(Events.Fired.isEmpty());
    EXPECT_TRUE(CurrentProject.Modified);
}

// ---------------------------------------------------------------- bad files

TEST_F(ProjectFixture, FilesThatAreNoProjectLeaveTheOpenProjectAlone)
{
    BuildSample();
    ASSERT_TRUE(S->SaveProject(false, Path("good.zpj")));
    // Marked as modified so that any attempt to close the open project before the new file has
    // been checked would show up as a question in Prompts.Asked.
    S->SetModified(true);
    const QString before = Describe(*S);
    // Opening a pipe for reading waits until someone writes to it, so this file has to be turned
    // down by its type before it is opened; otherwise the test would hang.
    ASSERT_EQ(mkfifo(Path("fifo.zpj").toLocal8Bit().constData(), 0600), 0);
    QDir().mkpath(Path("folder.zpj"));
    WriteBytes(Path("wrong.zpj"), "; comment\r\n\r\n[quorvel language file]\r\nlanguagename=x\r\n");
    // The literal is split after \x7F because E is a hex digit and would be taken into the escape.
    // The zero bytes come from a QByteArray of their own since a literal is read only up to its
    // first zero.
    WriteBytes(Path("binary.zpj"), QByteArray("[quorvel language project]\r\nauthor=a\r\n\x7F" "ELF") +
                                       QByteArray(4, '\0') + "\x01\x02");
    WriteBytes(Path("badutf8.zpj"), "\xEF\xBB\xBF[quorvel language project]\r\n\r\nauthor=\xC3\x28\r\n");
    WriteBytes(Path("empty.zpj"), "");

    struct TCase
    {
        const char *file;
        const char *says; // part of the message
        int line;         // 0: no line
    };
    const TCase cases[] = {
        {"missing.zpj", "does not exist", 0},         {"folder.zpj", "folder", 0},
        {"fifo.zpj", "not a regular file", 0},       {"wrong.zpj", "[quorvel language file]", 3},
        {"binary.zpj", "binary", 3},                 {"badutf8.zpj", "UTF-8", 3},
        {"empty.zpj", "is missing", 1},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.file);
        TErrorList errors;
        EXPECT_FALSE(S->OpenProject(Path(c.file), &errors));
        ASSERT_EQ(errors.Entries().size(), 1u);
        const TErrorEntry &e = errors.Entries().front();
        EXPECT_EQ(e.File, Path(c.file));
        EXPECT_EQ(e.Line, c.line);
        EXPECT_TRUE(e.Text.contains(c.says)) << e.Text.toStdString();
        EXPECT_EQ(CurrentProject.FileName, Path("good.zpj"));
        EXPECT_TRUE(CurrentProject.Modified);
        EXPECT_EQ(Describe(*S).toStdString(), before.toStdString());
    }
    EXPECT_TRUE(Prompts.Asked.empty()); // not even asked to save
}

// ---------------------------------------------------------------- save steps

TEST_F(ProjectFixture, UntitledSaveAsksForANameWithoutInvalidCharacters)
{
    CurrentProject.Title = "My: project?";
    AddFile("m.de.lng", "Deutsch");
    S->SetModified(true);
    TScriptedProjectPrompts dialogs;
    TProjectPromptsScope scope(&dialogs);
    // Stands for a cancelled dialog. The name it was offered is the title without ":" and "?".
    dialogs.Answer(false);
    EXPECT_FALSE(S->SaveProject(false, QString()));
    EXPECT_EQ(dialogs.Asked, QStringList{"save|My project"});
    EXPECT_TRUE(CurrentProject.Modified);

    // The name has no extension, so the save has to add .zpj; the new title is the file name
    // without it.
    dialogs.Answer(true, {Path("named")});
    ASSERT_TRUE(S->SaveProject(false, QString()));
    EXPECT_EQ(CurrentProject.FileName, Path("named.zpj"));
    EXPECT_EQ(CurrentProject.Title, "named");
    EXPECT_TRUE(QFileInfo(Path("named.zpj")).isFile());
    // Just one pair although there were two attempts: the cancelled one ended before OnBeforeSave
    // was fired.
    EXPECT_EQ(Events.Fired, QStringList({"OnBeforeSave", "OnAfterSave"}));
    // The projects list has the entry once.
    ASSERT_TRUE(S->SaveProject(false, QString()));
    EXPECT_EQ(S->vstProjects.RootNodeCount(), 1);
    EXPECT_EQ(S->vstProjects.Data(S->vstProjects.GetFirst())->ImageIndex, 19);
}

TEST_F(ProjectFixture, RefusedBeforeSaveWritesNothing)
{
    AddFile("r.de.lng", "Deutsch");
    S->SetModified(true);
    Events.Refuse << "OnBeforeSave";
    EXPECT_FALSE(S->SaveProject(false, Path("r.zpj")));
    EXPECT_FALSE(QFileInfo::exists(Path("r.zpj")));
    EXPECT_FALSE(QFileInfo::exists(Path("r.de.lng")));
    EXPECT_TRUE(CurrentProject.Modified);
}

TEST_F(ProjectFixture, LanguageFileThatCannotBeWrittenFailsTheSave)
{
    BuildSample();
    CurrentProject.ExecAfterSave = "touch " + Path("after-save-ran");
    // The command is allowed beforehand for the very path used below, so only the failed save can
    // keep it from running.
    Trust.Remember(Path("p.zpj"), CurrentProject.ExecAfterSave, true);
    QDir().mkpath(Path("lang/p.fr.lng")); // a folder where the file goes
    S->SetModified(true);
    Link.Recent.clear();
    TErrorList errors;
    EXPECT_FALSE(S->SaveProject(false, Path("p.zpj"), &errors));
    EXPECT_TRUE(errors.HasErrors());
    EXPECT_TRUE(errors.Text().contains(Path("lang/p.fr.lng"))) << errors.Text().toStdString();
    EXPECT_TRUE(CurrentProject.Modified);
    // The project had no name before, and a failed save must not give it one, nor add it to the
    // recent files or the projects list.
    EXPECT_TRUE(CurrentProject.FileName.isEmpty());
    EXPECT_TRUE(Link.Recent.isEmpty());
    EXPECT_FALSE(Events.Fired.contains("OnAfterSave"));
    EXPECT_EQ(S->vstProjects.RootNodeCount(), 0);
    // The files without problems are written all the same.
    EXPECT_TRUE(QFileInfo(Path("lang/p.de.lng")).isFile());
    EXPECT_FALSE(QFileInfo::exists(Path("after-save-ran")));
}

TEST_F(ProjectFixture, FullDiskKeepsThePreviousFileAndItsBackup)
{
    AppSettings.BackupFiles = true;
    AppSettings.BackupTrashold = 5;
    const TNodeHandle de = AddFile("d.de.lng", "Deutsch");
    SetValue(Item(likConstant, "A"), 1, de, "small");
    ASSERT_TRUE(S->SaveProject(false, Path("d.zpj")));
    // The first save finds no older file to copy, so it takes a second one to get something into
    // __history.
    ASSERT_TRUE(S->SaveProject(false, Path("d.zpj"))); // the first backup
    const QByteArray previous = ReadBytes(Path("d.de.lng"));
    const QStringList backupsBefore = QDir(Path("__history")).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(backupsBefore.isEmpty());

    // 300000 characters are well above the limit of 100000 bytes set below, so writing breaks off
    // in the middle as on a full disk.
    SetValue(Item(likConstant, "A"), 1, de, QString(300000, u'x'));
    S->SetModified(true);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    // Going over the file size limit raises SIGXFSZ, which ends the process by default. With the
    // signal ignored, the write call fails instead and the save can report it.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    // Only the soft limit is lowered; the hard one stays, so the process may raise it again
    // afterwards.
    small.rlim_cur = 100000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    TErrorList errors;
    // The result is kept and checked later: a failing ASSERT here would leave the function before
    // the limit, which applies to the whole process, is put back.
    const bool saved = S->SaveProject(false, QString(), &errors);
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    EXPECT_TRUE(errors.Text().contains(Path("d.de.lng"))) << errors.Text().toStdString();
    EXPECT_TRUE(CurrentProject.Modified);
    // The old content has to be intact byte for byte, which rules out cutting the file short
    // before the new content is complete.
    EXPECT_EQ(ReadBytes(Path("d.de.lng")), previous);
    for (const QString &b : backupsBefore)
        EXPECT_TRUE(QFileInfo(Path("__history/" + b)).isFile()) << b.toStdString();
    const QStringList backups = QDir(Path("__history")).entryList({"d.de.lng.*"}, QDir::Files, QDir::Name);
    ASSERT_FALSE(backups.isEmpty());
    EXPECT_EQ(ReadBytes(Path("__history/" + backups.last())), previous);
}

TEST_F(ProjectFixture, SaveLocationsZipCopiesAndRotatingBackups)
{
    AppSettings.BackupFiles = true;
    AppSettings.BackupTrashold = 2;
    const TNodeHandle de = AddFile("z.de.lng", "Deutsch");
    SetValue(Item(likConstant, "A"), 1, de, "eins");
    // A relative location is taken from the project's folder, an absolute one as it is. In memory
    // they are separated by CRLF, in the file by ";". Neither folder exists before the save.
    CurrentProject.AdditionalSavePaths = "copies\r\n" + Path("abs");
    ASSERT_TRUE(S->SaveProject(false, Path("z.zpj")));
    EXPECT_EQ(ReadBytes(Path("copies/z.de.lng")), ReadBytes(Path("z.de.lng")));
    EXPECT_EQ(ReadBytes(Path("abs/z.de.lng")), ReadBytes(Path("z.de.lng")));
    EXPECT_TRUE(QString::fromUtf8(ReadBytes(Path("z.zpj"))).contains("savelocations=copies;" + Path("abs") + "\r\n"));

    CurrentProject.ZipFiles = true;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(S->SaveProject(false, QString()));
    const QString archive = Path("copies/z.de.lngz");
    int err = 0;
    zip_t *za = zip_open(archive.toLocal8Bit().constData(), ZIP_RDONLY, &err);
    ASSERT_TRUE(za) << archive.toStdString();
    int len = 0;
    // The language name is stored as the archive's comment. ZIP_FL_ENC_RAW returns the bytes as
    // stored, without conversion.
    EXPECT_STREQ(zip_get_archive_comment(za, &len, ZIP_FL_ENC_RAW), "Deutsch");
    // Still one entry after three zipped saves, so a later save replaces the file in the archive
    // and does not add a second one.
    ASSERT_EQ(zip_get_num_entries(za, 0), 1);
    EXPECT_STREQ(zip_get_name(za, 0, ZIP_FL_ENC_RAW), "z.de.lng");
    zip_close(za);
    // Three saves over an existing file, two copies kept: the newest ones.
    const QStringList backups = QDir(Path("__history")).entryList({"z.zpj.*"}, QDir::Files, QDir::Name);
    // The first of the four saves had nothing to copy, the others made ~1~, ~2~ and ~3~. With a
    // limit of two the oldest goes, and the numbers go on counting.
    EXPECT_EQ(backups, QStringList({"z.zpj.~2~", "z.zpj.~3~"}));
}

TEST_F(ProjectFixture, SaveAsKeepsSourceFilesAndConstsUnitFound)
{
    TNodeHandle src;
    TVCLFileInfo *f = S->vstVCL.AddChild(NoNode, &src);
    f->FileName = "src/Main.pas";
    CurrentProject.ConstsFile = "src/Consts.pas";
    ASSERT_TRUE(S->SaveProject(false, Path("a/p.zpj")));
    ASSERT_TRUE(S->SaveProject(false, Path("b/c/p.zpj")));
    // The first save makes the path relative to a/, so it means a/src/Main.pas. From b/c/ that is
    // two levels up and then into a/. The source file itself need not exist.
    EXPECT_EQ(S->vstVCL.Data(src)->FileName, "../../a/src/Main.pas");
    EXPECT_EQ(CurrentProject.ConstsFile, "../../a/src/Consts.pas");
}

TEST_F(ProjectFixture, QuerySaveChangesAnswers)
{
    WriteBytes(Path("q.zpj"), "[quorvel language project]\r\n");
    ASSERT_TRUE(S->OpenProject(Path("q.zpj")));
    S->SetModified(true);
    Prompts.Answer(mrCancel);
    EXPECT_FALSE(S->CloseProject(true));
    EXPECT_EQ(CurrentProject.FileName, Path("q.zpj"));
    EXPECT_TRUE(Prompts.Asked.back().text.contains("Project \"q\" has been modified"));
    Prompts.Answer(mrNo);
    // Cancel left the project open and modified, so the question comes again here. "No" drops the
    // changes and lets the new project start.
    EXPECT_TRUE(S->NewProject());
    EXPECT_TRUE(CurrentProject.FileName.isEmpty());
    EXPECT_EQ(CurrentProject.Version, "1.0");
    EXPECT_FALSE(S->acCloseEnabled());
}

TEST_F(ProjectFixture, OpenDialogCancelledOrRefusedOpenLeavesNoProject)
{
    WriteBytes(Path("p.zpj"), "[quorvel language project]\r\nauthor=me\r\n");
    // The folder does not exist, so the dialog gets no start folder; this is the empty part after
    // "open|" below.
    AppSettings.Folders.ExamplesFolder = Path("examples-missing");
    TScriptedProjectPrompts dialogs;
    TProjectPromptsScope scope(&dialogs);
    dialogs.Answer(true, {Path("p.zpj")});
    ASSERT_TRUE(S->OpenProject(QString()));
    EXPECT_EQ(dialogs.Asked, QStringList{"open|"});
    EXPECT_EQ(CurrentProject.Author, "me");
    EXPECT_EQ(Link.Recent, QStringList{Path("p.zpj")});
    EXPECT_EQ(Events.Fired, QStringList({"OnBeforeOpen", "OnAfterOpen"}));

    // Cancelled: the dialog started in the previous project's folder.
    EXPECT_FALSE(S->OpenProject(QString()));
    EXPECT_EQ(dialogs.Asked.last(), "open|" + Dir.path());
    EXPECT_TRUE(CurrentProject.FileName.isEmpty());

    Events.Refuse << "OnBeforeOpen";
    EXPECT_FALSE(S->OpenProject(Path("p.zpj")));
    EXPECT_TRUE(CurrentProject.FileName.isEmpty());
    EXPECT_TRUE(CurrentProject.Author.isEmpty());
}

TEST_F(ProjectFixture, ConstsUnitThatCannotBeWrittenFailsTheSave)
{
    // Stands in for the writer of the constants unit: it reports an error and returns false, as
    // the save expects from a failed write.
    struct TFailingWriter : IConstsUnitWriter
    {
        bool WriteConstsUnit(TMainState &, TErrorList &errors) override
        {
            errors.AddError("consts.pas", "cannot write");
            return false;
        }
    } writer;
    S->SetConstsUnitWriter(&writer);
    CurrentProject.ConstsFile = "consts.pas";
    S->SetModified(true);
    TErrorList errors;
    EXPECT_FALSE(S->SaveProject(false, Path("c.zpj"), &errors));
    EXPECT_TRUE(errors.Text().contains("consts.pas: cannot write"));
    EXPECT_TRUE(CurrentProject.Modified);
    // The writer is a local object while S lives until TearDown, so its address must be taken
    // back. Without a writer the same project can be saved, though ConstsFile is still set.
    S->SetConstsUnitWriter(nullptr);
    EXPECT_TRUE(S->SaveProject(false, Path("c.zpj"), &errors));
}

TEST_F(ProjectFixture, CommentLineBreaksOfAnyKindStayOnOneLine)
{
    const TNodeHandle de = AddFile("n.de.lng", "Deutsch");
    TLangItem *item = Item(likConstant, "A");
    SetValue(item, 1, de, "x");
    S->SetItemComment(item, "one\ntwo\rthree\r\nfour");
    ASSERT_TRUE(S->SaveProject(false, Path("n.zpj")));
    // LF, CR and CRLF each become one \n; the CRLF must not count as two breaks.
    EXPECT_TRUE(ReadBytes(Path("n.zpj")).contains("\r\nA=comment=one\\ntwo\\nthree\\nfour\r\n"));
    Restart();
    ASSERT_TRUE(S->OpenProject(Path("n.zpj")));
    // The kind of break is not kept: after reading, each one is CRLF.
    EXPECT_EQ(S->Item(S->FindItemByID("A"))->Comment, "one\r\ntwo\r\nthree\r\nfour");
}

// ---------------------------------------------------------------- commands

TEST_F(ProjectFixture, CommandTextIsSplitWithoutAShell)
{
    TProjectCommand cmd;
    // Quotes keep the blank in the program's path, the placeholder is replaced inside a quoted
    // argument and in any letter case, and ";" is an ordinary character.
    ASSERT_TRUE(ParseProjectCommand("  \"/opt/my tools/gen\" -in \"%file%.bak\" x;y  ", "/p/q.zpj", cmd));
    EXPECT_EQ(cmd.Program, "/opt/my tools/gen");
    EXPECT_EQ(cmd.Arguments, QStringList({"-in", "/p/q.zpj.bak", "x;y"}));
    ASSERT_TRUE(ParseProjectCommand("../bin/tool %FILE%", "/p/sub/q.zpj", cmd));
    // A relative program is looked up from the project's folder: ../bin/tool seen from /p/sub is
    // /p/bin/tool.
    EXPECT_EQ(cmd.Program, "/p/bin/tool");
    EXPECT_FALSE(ParseProjectCommand("   ", "/p/q.zpj", cmd));
}

TEST_F(ProjectFixture, BeforeOpenRunsOnlyAfterTheUserSaidYesAndIsWaitedFor)
{
    // The command replaces the project file: what opens shows whether it
    // ran, and that it ended before the file was read.
    const QString command = "cp " + Path("other.zpj") + " %FILE%";
    const QByteArray original = "[quorvel language project]\r\nauthor=original\r\nbeforeopen=" + command.toUtf8() +
                                "\r\n";
    // This file has no beforeopen line. Once it has been copied over p.zpj the command is gone
    // from there, so the original is written again before the last part.
    WriteBytes(Path("other.zpj"), "[quorvel language project]\r\nauthor=rewritten\r\n");
    WriteBytes(Path("p.zpj"), original);

    Prompts.Answer(mrNo);
    ASSERT_TRUE(S->OpenProject(Path("p.zpj")));
    EXPECT_EQ(CurrentProject.Author, "original");
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_TRUE(Prompts.Asked[0].text.contains(command));
    // Refused once: not asked again, not run.
    ASSERT_TRUE(S->CloseProject(true));
    ASSERT_TRUE(S->OpenProject(Path("p.zpj")));
    EXPECT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(CurrentProject.Author, "original");

    // Forgets the remembered refusal; otherwise the mrYes below would never be asked for.
    Trust.Answers.clear();
    ASSERT_TRUE(S->CloseProject(true));
    Prompts.Answer(mrYes);
    ASSERT_TRUE(S->OpenProject(Path("p.zpj")));
    EXPECT_EQ(Prompts.Asked.size(), 2u);
    EXPECT_EQ(CurrentProject.Author, "rewritten");
    // Allowed once: runs again without a question.
    WriteBytes(Path("p.zpj"), original);
    ASSERT_TRUE(S->CloseProject(true));
    ASSERT_TRUE(S->OpenProject(Path("p.zpj")));
    EXPECT_EQ(Prompts.Asked.size(), 2u);
    EXPECT_EQ(CurrentProject.Author, "rewritten");
}

TEST_F(ProjectFixture, CommandsNeverGoThroughAShell)
{
    // In a shell each of these lines would create a file x. Started directly, the special
    // characters are just arguments of echo or true.
    const char *commands[] = {"echo hi; touch x", "true ; touch x", "echo `touch x` $(touch x) | touch x && touch x"};
    for (const char *command : commands) {
        SCOPED_TRACE(command);
        // The same file name is used in each round, so without a restart the second open would
        // find the project already open and not run the command.
        Restart();
        Trust.Answers.clear();
        WriteBytes(Path("s.zpj"), QByteArray("[quorvel language project]\r\nbeforeopen=") + command + "\r\n");
        Prompts.Answer(mrYes);
        ASSERT_TRUE(S->OpenProject(Path("s.zpj")));
        // A relative x would be created in the command's working directory, so both the project's
        // folder and the test's own directory are checked.
        EXPECT_FALSE(QFileInfo::exists(Path("x")));
        EXPECT_FALSE(QFileInfo::exists("x"));
    }
}

TEST_F(ProjectFixture, TrustAnswersAreKeptInTheSettingsFile)
{
    AppSettings.Files.IniFile = Path("cfg/settings.ini");
    WriteBytes(AppSettings.Files.IniFile, "[Recent]\r\n0=a.zpj\r\n");
    auto name = [] { return AppSettings.Files.IniFile; };
    {
        // The plus turns the lambda, which captures nothing, into a plain function pointer. The
        // object goes out of scope before the checks below, so the second one can know the answers
        // only from the file.
        TIniCommandTrust trust(+name);
        EXPECT_EQ(trust.Answer("/p/a.zpj", "tool %FILE%"), -1);
        trust.Remember("/p/a.zpj", "tool %FILE%", true);
        trust.Remember("/p/b.zpj", "tool %FILE%", false);
    }
    TIniCommandTrust later(+name);
    EXPECT_EQ(later.Answer("/p/a.zpj", "tool %FILE%"), 1);
    EXPECT_EQ(later.Answer("/p/b.zpj", "tool %FILE%"), 0);
    // The same project with another command is unknown again: an answer holds for the exact pair.
    EXPECT_EQ(later.Answer("/p/a.zpj", "other %FILE%"), -1);
    const QString text = QString::fromUtf8(ReadBytes(AppSettings.Files.IniFile));
    EXPECT_TRUE(text.contains("[Recent]\r\n0=a.zpj")); // the rest of the file stays
    EXPECT_FALSE(text.contains("tool")); // no project text as a key
}

// The status bar's progress shows while a project opens or saves and is
// hidden (-1) at the end, whether the step worked or not.
TEST_F(ProjectFixture, ProgressIsHiddenAfterOpenAndSave)
{
    struct TProgressWindow : IMainWindowLink
    {
        std::vector<int> Steps;
        void SetStatusProgress(int percent) override { Steps.push_back(percent); }
    } window;
    S->SetWindowLink(&window);
    WriteBytes(Path("p.de.lng"), "[quorvel language file]\r\nlanguagename=Deutsch\r\n\r\n[constants]\r\nA=x\r\n");
    WriteBytes(Path("p.zpj"), "[quorvel language project]\r\n[Files]\r\n0=1;p.de.lng\r\n");
    TErrorList errors;
    ASSERT_TRUE(S->OpenProject(Path("p.zpj"), &errors)) << errors.Text().toStdString();
    ASSERT_FALSE(window.Steps.empty());
    EXPECT_EQ(window.Steps.back(), -1);
    // Cleared so that the -1 left by opening cannot pass for the one expected from saving.
    window.Steps.clear();
    ASSERT_TRUE(S->SaveProject(false, QString(), &errors)) << errors.Text().toStdString();
    ASSERT_FALSE(window.Steps.empty());
    EXPECT_EQ(window.Steps.back(), -1);
    // The window is a local object and S outlives this function, so the link is removed before the
    // window is gone.
    S->SetWindowLink(nullptr);
}
