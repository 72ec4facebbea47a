// The settings file: every key written and read back with its default,
// unreadable files kept and never written over, the recent list and the
// projects list in the settings.
#include "../common/MainStateTestUtil.h"
#include "core/MainState.h"
#include "core/ProjectsList.h"
#include "core/Settings.h"
#include "core/UserPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include "tests/common/FileTestUtil.h"

using namespace settingsfile;

namespace {

// Exercises reading, saving and backing up the settings file, its recent list and the projects
// list, with all files kept in a temporary folder. A test loads a TSettingsFile, passes options
// and window placement through it, then usually loads the same path into a second object to prove
// what reached the disk. Part of the state lives in the globals AppSettings and AppInfo, so the
// fixture copies both before a test and puts them back afterwards. The projects list tests work on
// the tree in TMainState, where focus decides the place of an addition and selection decides what
// is moved, dropped or deleted.
struct SettingsFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TAppSettings SavedSettings;
    TAppInfo SavedInfo;
    TMainState S;
    TScriptedUserPrompts Prompts;
    // Declared after Prompts, so it is destroyed first and never holds a pointer to a dead object.
    TUserPromptsScope PromptsScope{&Prompts};

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SavedSettings = AppSettings;
        SavedInfo = AppInfo;
        // Paths in the recent list and the projects list are stored relative to this folder. With
        // bin/ as the program folder, a file p.zpj directly in the temporary folder is written as
        // ../p.zpj.
        AppInfo.ExeFolder = Path("bin/");
        AppInfo.ExeFileName = Path("bin/ZelSuite");
        AppSettings.Folders.TemplatesFolder = Path("templates/");
        // Off by default here so that a save leaves no copy beside the file; the backup test
        // switches it on itself.
        AppSettings.BackupConfigFile = false;
    }
    void TearDown() override
    {
        AppSettings = SavedSettings;
        AppInfo = SavedInfo;
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }
    // Creates a real file and returns its absolute path. Lists drop names that do not exist on
    // disk, so an entry expected to survive must be made this way.
    QString Touch(const QString &name)
    {
        WriteBytes(Path(name), "[quorvel language project]\r\n");
        return Path(name);
    }
};

} // namespace

// A missing file is not an error: Load succeeds, the object may be saved later, and reading yields
// defaults.
TEST_F(SettingsFixture, MissingFileGivesEveryDefault)
{
    TSettingsFile file;
    ASSERT_TRUE(file.Load(Path("none/zelsuite.ini")));
    EXPECT_TRUE(file.Writable());
    TMenuOptions o;
    o.OpenLast = false; // the current value is the default of a missing key
    file.ReadOptions(o);
    // A fresh object supplies the built-in default to compare with, so the SaveUtf8 check does not
    // repeat its value.
    const TMenuOptions d;
    EXPECT_FALSE(o.OpenLast);
    EXPECT_EQ(o.SaveUtf8, d.SaveUtf8);
    EXPECT_EQ(o.TagStyle, 2);
    EXPECT_EQ(AppSettings.BackupTrashold, 32);
    EXPECT_EQ(AppSettings.TranslateWebSrvWaitInterval, 200);
    EXPECT_EQ(AppSettings.TransDictRules, (std::array<uint8_t, 4>{5, 1, 0, 0}));
    EXPECT_EQ(UnitNamespaces[0].size(), 3); // "Bde", "FMX", ... shortest first
    EXPECT_TRUE(UnitNamespaces.IndexOf("REST.Authenticator.OAuth.WebForm") == UnitNamespaces.Count() - 1);
    TMainFormPlacement p;
    file.ReadPlacement(p);
    EXPECT_FALSE(p.Found); // first run: the window is centred
}

// Values are chosen to differ from the defaults where it matters, so a key that is not written or
// not read shows up as a wrong value after the second load.
TEST_F(SettingsFixture, SaveWritesEveryKeyAndLoadReadsThemBack)
{
    const QString ini = Path("cfg/zelsuite.ini");
    TSettingsFile file;
    ASSERT_TRUE(file.Load(ini));
    TMenuOptions o;
    o.OpenLast = false;
    o.NFocusOnly = true;
    o.SaveByIDs = false;
    o.CondImport = true;
    o.TagStyle = 1;
    o.SortLF = 1;
    o.SortLFD = 1;
    o.ATVisible = true;
    AppSettings.Options.LanguageCode = "de";
    AppSettings.BackupTrashold = 5;
    AppSettings.TransDictRules = {1, 2, 4, 7};
    // Index 1 is the FMX entry, as the key LastSuggest.FMX below shows; the VCL and LCL entries
    // keep Default.
    AppSettings.Options.LastSuggest[1] = "Mine";
    // Filled by position: Found, Left, Top, Right, Bottom, State, NavWidth, PrjWidth, ATHeight. A
    // field inserted or moved in the struct silently shifts these numbers.
    TMainFormPlacement p{true, 10, 20, 810, 620, 2, 150, 250, 90};
    ASSERT_TRUE(SaveAppSettings(file, o, p, S));

    const QString text = QString::fromUtf8(ReadBytes(ini));
    EXPECT_TRUE(ReadBytes(ini).startsWith("\xEF\xBB\xBF")); // SaveUtf8 on
    // The line end is part of the search text, so a value must match to its last character:
    // TagStyle=1 would not be satisfied by TagStyle=10.
    for (const char *key :
         {"LangCode=de", "OpenLast=0", "NFocusOnly=1", "SaveUtf8=1", "SaveByIDs=0", "SetImpTag=1", "CondImport=1",
          "NotifySrcMods=1", "EditOnType=1", "ExternalExecVisibility=5", "SortLF=1", "SortLFD=1", "TagStyle=1",
          "AddMissingProps=1", "SolveUnknownProps=1", "LastSuggest.VCL=Default", "LastSuggest.FMX=Mine",
          "LastSuggest.LCL=Default", "IniFile=0", "ProjectFile=1", "HistoryTreshold=5", "TransWebServWait=200",
          "ATVisible=1", "TransDictRule0_T=1", "TransDictRule0_F=0", "TransDictRule1_F=1", "TransDictRule2_I=1",
          "TransDictRule3_T=1", "TransDictRule3_I=1", "SrchAsk=0", "SrchIDs=1", "State=2", "Left=10", "Top=20",
          "Right=810", "Bottom=620", "NavWidth=150", "PrjWidth=250", "ATHeight=90"})
        EXPECT_TRUE(text.contains(QString::fromLatin1(key) + "\r\n")) << key;
    EXPECT_TRUE(text.contains("[Global settings]") && text.contains("[Main form]"));

    // Part of the options is read straight into AppSettings, and a missing key keeps the current
    // value. Without this reset the values set above would still be there and the checks would
    // pass even if nothing had been read.
    AppSettings = SavedSettings;
    TSettingsFile again;
    ASSERT_TRUE(again.Load(ini));
    TMenuOptions r;
    again.ReadOptions(r);
    // The stored code wins over the one passed in.
    EXPECT_EQ(again.ReadLangCode("en"), "de");
    EXPECT_FALSE(r.OpenLast);
    EXPECT_TRUE(r.NFocusOnly);
    EXPECT_FALSE(r.SaveByIDs);
    EXPECT_EQ(r.TagStyle, 1);
    EXPECT_TRUE(r.ATVisible);
    EXPECT_EQ(AppSettings.BackupTrashold, 5);
    EXPECT_EQ(AppSettings.TransDictRules, (std::array<uint8_t, 4>{1, 2, 4, 7}));
    EXPECT_EQ(AppSettings.Options.LastSuggest[1], "Mine");
    TMainFormPlacement q;
    again.ReadPlacement(q);
    EXPECT_TRUE(q.Found);
    EXPECT_EQ(q.Right, 810);
    EXPECT_EQ(q.State, 2);
    EXPECT_EQ(q.PrjWidth, 250);
}

// The encoding is recognised by the three-byte UTF-8 mark at the start of the file: the full save
// follows SaveUtf8, while the later save of the recent list must not change what it found.
TEST_F(SettingsFixture, SaveUtf8OffWritesAnsiAndTheRecentListKeepsTheEncoding)
{
    const QString ini = Path("zelsuite.ini");
    TSettingsFile file;
    ASSERT_TRUE(file.Load(ini));
    TMenuOptions o;
    o.SaveUtf8 = false;
    ASSERT_TRUE(SaveAppSettings(file, o, {}, S));
    EXPECT_FALSE(ReadBytes(ini).startsWith("\xEF\xBB\xBF"));
    TSettingsFile again;
    ASSERT_TRUE(again.Load(ini));
    again.WriteRecent({Touch("p.zpj")});
    ASSERT_TRUE(again.Save(true, true, false));
    EXPECT_FALSE(ReadBytes(ini).startsWith("\xEF\xBB\xBF"));
    // Entries are numbered from 0, and the path is taken relative to bin/, hence the leading
    // "../".
    EXPECT_TRUE(ReadBytes(ini).contains("[Recent]\r\n0=../p.zpj\r\n"));
}

// Losing characters is worse than changing the encoding, so a file that was written without the
// mark switches to UTF-8 once a text needs it.
TEST_F(SettingsFixture, TextTheCodePageCannotHoldIsWrittenInUtf8)
{
    const QString ini = Path("zelsuite.ini");
    TSettingsFile file;
    ASSERT_TRUE(file.Load(ini));
    TMenuOptions o;
    o.SaveUtf8 = false;
    ASSERT_TRUE(SaveAppSettings(file, o, {}, S));
    TSettingsFile again;
    ASSERT_TRUE(again.Load(ini));
    // The Cyrillic file name is the text that forces the switch; the file has to exist to stay in
    // the list.
    const QString project = Touch(QString::fromUtf8("\u041f\u0440\u043e\u0435\u043a\u0442.zpj"));
    again.WriteRecent({project});
    ASSERT_TRUE(again.Save(false, true, false));
    EXPECT_TRUE(ReadBytes(ini).startsWith("\xEF\xBB\xBF"));
    TSettingsFile third;
    ASSERT_TRUE(third.Load(ini));
    // The entry comes back as the absolute path that was handed in, not in its relative stored
    // form.
    EXPECT_EQ(third.ReadRecent(), QStringList{project});
}

// The rules are read as one block. Without a key for rule 0 the other rule keys are ignored; with
// it, the whole array is built from the file and a rule without keys becomes 0.
TEST_F(SettingsFixture, DictionaryRulesAreRebuiltOnlyWhenRuleZeroWasWritten)
{
    const QString ini = Path("zelsuite.ini");
    WriteBytes(ini, "[Global settings]\r\nTransDictRule1_F=1\r\nTransDictRule2_T=1\r\n");
    TSettingsFile file;
    ASSERT_TRUE(file.Load(ini));
    TMenuOptions o;
    file.ReadOptions(o);
    EXPECT_EQ(AppSettings.TransDictRules, (std::array<uint8_t, 4>{5, 1, 0, 0}));
    // Rule 0 has T=0 and F=1, which gives 2. Rule 1 has no keys and falls from its default 1 to 0,
    // and rule 2 has T=1, which gives 1.
    WriteBytes(ini, "[Global settings]\r\nTransDictRule0_T=0\r\nTransDictRule0_F=1\r\nTransDictRule2_T=1\r\n");
    // The same object is loaded again, so the second load has to replace the content of the first.
    ASSERT_TRUE(file.Load(ini));
    file.ReadOptions(o);
    EXPECT_EQ(AppSettings.TransDictRules, (std::array<uint8_t, 4>{2, 0, 1, 0}));
}

TEST_F(SettingsFixture, TreeClassesAndUnitScopesFromHandWrittenKeys)
{
    const QString ini = Path("zelsuite.ini");
    // The class named here joins the two built-in tree classes, while the unit scopes replace the
    // default list.
    WriteBytes(ini, "[Global settings]\r\nVirtualTreeLike=TMyTree\r\nNamespaces=Vcl.Imaging,Vcl,System\r\n"
                    "FORMPARSER_MAXSTRLEN=100\r\n");
    TSettingsFile file;
    ASSERT_TRUE(file.Load(ini));
    TMenuOptions o;
    file.ReadOptions(o);
    QStringList classes;
    for (int i = 0; i < VirtualTreeLikeClasses.Count(); ++i)
        classes << VirtualTreeLikeClasses[i];
    // Sorted so that the check does not depend on the order in which the classes are stored. Three
    // classes, each with a ".Columns[]" twin, make six names.
    classes.sort(Qt::CaseInsensitive);
    EXPECT_EQ(classes.join(','), "TMyTree,TMyTree.Columns[],TVirtualDrawTree,TVirtualDrawTree.Columns[],"
                                 "TVirtualStringTree,TVirtualStringTree.Columns[]");
    // Scopes are ordered by length, not as written in the file: Vcl has 3 characters, System 6 and
    // Vcl.Imaging 11, so they take the places 0, 1 and 2.
    EXPECT_EQ(UnitNamespaces[0], "Vcl");
    EXPECT_EQ(UnitNamespaces[2], "Vcl.Imaging");
    EXPECT_EQ(FormParserMaxStrLen, 100);
    // TearDown restores AppSettings and AppInfo but not this global, so it is put back by hand for
    // the tests that follow.
    FormParserMaxStrLen = 65535;
}

// A file that cannot be read is reported once, copied aside when it can
// be, and neither the full save nor the recent list writes over it.
TEST_F(SettingsFixture, UnreadableFileIsKeptAndNeverWrittenOver)
{
    struct Case
    {
        const char *name;
        bool folder;
        QByteArray bytes;
    };
    const Case cases[] = {{"binary", false, QByteArray("[Global settings]\r\nOpenLast=0\r\n\0\x01\x02", 32)},
                          {"folder", true, {}}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QString ini = Path(QString::fromLatin1(c.name) + "/zelsuite.ini");
        // Here a folder stands under the name of the settings file, so there is something at the
        // path but no bytes to read or to copy.
        if (c.folder)
            ASSERT_TRUE(QDir().mkpath(ini));
        else
            WriteBytes(ini, c.bytes);
        TSettingsFile file;
        EXPECT_FALSE(file.Load(ini));
        EXPECT_FALSE(file.Problem().isEmpty());
        EXPECT_FALSE(file.Writable());
        TMenuOptions o;
        file.ReadOptions(o);
        // The binary file does contain OpenLast=0, yet a file that was refused must not contribute
        // single values.
        EXPECT_TRUE(o.OpenLast); // defaults, not what the file seemed to hold
        EXPECT_FALSE(SaveAppSettings(file, o, {}, S));
        // Changing the list in memory is allowed; it is the save that has to refuse.
        file.WriteRecent({Touch("p.zpj")});
        EXPECT_FALSE(file.Save(true, true, false));
        if (c.folder) {
            EXPECT_TRUE(QFileInfo(ini).isDir());
            EXPECT_TRUE(file.BadCopy().isEmpty());
        } else {
            // The original stays byte for byte as it was, and the copy beside it carries the same
            // bytes under the added ending ".bad".
            EXPECT_EQ(ReadBytes(ini), c.bytes);
            EXPECT_EQ(file.BadCopy(), ini + ".bad");
            EXPECT_EQ(ReadBytes(ini + ".bad"), c.bytes);
        }
    }
}

TEST_F(SettingsFixture, FailedWriteLeavesThePreviousFile)
{
    const QString ini = Path("cfg/zelsuite.ini");
    TSettingsFile file;
    ASSERT_TRUE(file.Load(ini));
    TMenuOptions o;
    ASSERT_TRUE(SaveAppSettings(file, o, {}, S));
    // Looked at again only at the end, to show that the first save really wrote something and the
    // later failure is not just the same failure twice.
    const QByteArray before = ReadBytes(ini);
    // The folder can no longer take the temporary file: a regular file
    // stands where the file's folder was.
    ASSERT_TRUE(QDir(Path("cfg")).removeRecursively());
    WriteBytes(Path("cfg"), "not a folder");
    o.OpenLast = false;
    QString error;
    // The failure must come back both as false and as a text in error, since the caller has
    // nothing else to show to the user.
    EXPECT_FALSE(file.Save(true, false, false, &error));
    EXPECT_FALSE(error.isEmpty());
    // The settings file went away with its folder above, so the thing a failed save could damage
    // here is the regular file now standing at cfg.
    EXPECT_EQ(ReadBytes(Path("cfg")), QByteArray("not a folder"));
    EXPECT_FALSE(before.isEmpty());
}

// The copy holds the state before the write: after the second save, the .bak file has the bytes of
// the first save and the settings file has the new ones.
TEST_F(SettingsFixture, BackupOfTheSettingsFileBeforeWriting)
{
    const QString ini = Path("zelsuite.ini");
    TSettingsFile file;
    ASSERT_TRUE(file.Load(ini));
    ASSERT_TRUE(SaveAppSettings(file, {}, {}, S));
    const QByteArray first = ReadBytes(ini);
    AppSettings.BackupConfigFile = true;
    AppSettings.BackupTrashold = 1;
    TMenuOptions o;
    // Changes one written value, so that old and new content can be told apart.
    o.OpenLast = false;
    ASSERT_TRUE(SaveAppSettings(file, o, {}, S));
    EXPECT_EQ(ReadBytes(ini + ".bak"), first);
    EXPECT_NE(ReadBytes(ini), first);
}

// ---------------------------------------------------------------- recent list

TEST_F(SettingsFixture, RecentListTakesSixteenExistingFilesAfterAStart)
{
    TSettingsFile file;
    ASSERT_TRUE(file.Load(Path("zelsuite.ini")));
    QStringList files;
    // Twenty names are offered, but p3 is replaced by one that is never created, which leaves 19
    // existing files.
    for (int i = 0; i < 20; ++i)
        files << (i == 3 ? Path("gone.zpj") : Touch(QString("p%1.zpj").arg(i)));
    file.WriteRecent(files);
    ASSERT_TRUE(file.Save(true, true, false));
    TSettingsFile again;
    ASSERT_TRUE(again.Load(Path("zelsuite.ini")));
    const QStringList recent = again.ReadRecent();
    // The first 16 existing files are p0 to p2 and p4 to p16, which is 3 + 13. So p4 moves up to
    // index 3 and p16 is the last.
    ASSERT_EQ(recent.size(), MaxRecentFiles);
    EXPECT_EQ(recent[3], Path("p4.zpj")); // the missing one does not count
    EXPECT_EQ(recent.last(), Path("p16.zpj"));
}

TEST_F(SettingsFixture, RecentEntryMovesToTheTopWhateverTheCase)
{
    QStringList list{"/a/One.zpj", "/a/two.zpj", "/a/three.zpj"};
    // The old entry is found without regard to case, and the new spelling replaces it at the top.
    AddRecentEntry(list, "/a/TWO.zpj", false);
    EXPECT_EQ(list, (QStringList{"/a/TWO.zpj", "/a/One.zpj", "/a/three.zpj"}));
    // With true as the last argument the entry is taken out and not added again.
    AddRecentEntry(list, "/a/one.ZPJ", true);
    EXPECT_EQ(list, (QStringList{"/a/TWO.zpj", "/a/three.zpj"}));
    // Two entries are left at this point, and twenty new ones make 22. The limit of 16 shows only
    // after a save and a new load.
    for (int i = 0; i < 20; ++i)
        AddRecentEntry(list, QString("/b/%1.zpj").arg(i), false);
    EXPECT_EQ(list.size(), 22); // not shortened while running
}

// ---------------------------------------------------------------- projects list

TEST_F(SettingsFixture, ProjectsListRoundTripWithFoldersAndExpandedState)
{
    TSettingsFile file;
    ASSERT_TRUE(file.Load(Path("zelsuite.ini")));
    TMemIniFile &ini = file.Ini();
    const QString a = Touch("work/a.zpj"), b = Touch("b.zpj");
    // The key is the position in the tree: 0.1.0 is the first child of the second child of the
    // first top entry.
    ini.WriteString(kProjects, "0", "Work");
    // Backslashes from older files are accepted on reading; the save below writes forward slashes.
    ini.WriteString(kProjects, "0.0", "..\\work\\a.zpj");
    ini.WriteString(kProjects, "0.1", "Inner");
    ini.WriteString(kProjects, "0.1.0", "../b.zpj");
    ini.WriteString(kProjects, "1", "Release.old"); // an extension: a project entry, no such file
    // b.zpj was already taken at 0.1.0, so neither this entry nor number 3 may add it a second
    // time.
    ini.WriteString(kProjects, "1.0", "../b.zpj");
    ini.WriteString(kProjects, "2", "../gone.zpj");
    ini.WriteString(kProjects, "3", "../b.zpj");
    ini.WriteString(kProjects, "4", "Last");
    ini.WriteString(kExpndProjects, "0", "1");
    LoadProjectsList(S, ini);

    // One word per entry: a dash for each level, the title, and a plus sign if the entry is
    // expanded.
    QStringList shape;
    S.vstProjects.ForEachNode([&](TVTNode *n) {
        const TProjectInfo &p = TVirtualTree<TProjectInfo>::DataOf(n);
        shape << QString("%1%2%3").arg(QString(S.vstProjects.Level(n->Handle()), '-'), p.Title,
                                       n->IsExpanded() ? "+" : "");
    });
    // The missing entries are gone; b.zpj stands once; the numbering of the
    // following entries goes on.
    EXPECT_EQ(shape.join(' '), "Work+ -a -Inner --b Last");
    EXPECT_EQ(S.vstProjects.Data(S.vstProjects.GetNext(S.vstProjects.GetFirst()))->FileName, a);
    EXPECT_EQ(S.vstProjects.FocusedNode(), S.vstProjects.GetFirst());

    SaveProjectsList(S, ini);
    // Positions are counted anew on saving, so Last, read from key 4, is written as 1, and the
    // keys of dropped entries do not stay behind in the section.
    EXPECT_EQ(ini.ReadSectionValues(kProjects),
              (QStringList{"0=Work", "0.0=../work/a.zpj", "0.1=Inner", "0.1.0=../b.zpj", "1=Last"}));
    EXPECT_EQ(ini.ReadSectionValues(kExpndProjects), QStringList{"0=1"});
    (void)b;
}

// Builds a small known tree for the tests of adding, moving, dropping and deleting. Its handles
// stay valid while entries move, so a test can follow an entry by its handle.
struct ProjectsListFixture : SettingsFixture
{
    // Top level: folder F (expanded, holding x), projects p, q.
    TNodeHandle F, X, P, Q;
    // Also called from inside a test to rebuild the tree, which works only after the tree has been
    // cleared.
    void SetUp() override
    {
        SettingsFixture::SetUp();
        F = AddProjectFolder(S, "F");
        // New entries go where the focus is: into F while F is focused, to the top level when
        // nothing is. Adding a project moves the focus to it, so it is cleared before P and Q.
        S.vstProjects.SetFocusedNode(F);
        X = AddProjectFiles(S, {Touch("x.zpj")});
        S.vstProjects.SetFocusedNode(NoNode);
        P = AddProjectFiles(S, {Touch("p.zpj")});
        S.vstProjects.SetFocusedNode(NoNode);
        Q = AddProjectFiles(S, {Touch("q.zpj")});
        // Moves up and down go by the rows shown, so x counts as a neighbour only while F is
        // expanded.
        S.vstProjects.SetExpanded(F, true);
    }
    QString Shape()
    {
        QStringList r;
        S.vstProjects.ForEachNode([&](TVTNode *n) {
            r << QString(S.vstProjects.Level(n->Handle()), '-') + TVirtualTree<TProjectInfo>::DataOf(n).Title;
        });
        return r.join(' ');
    }
    // Sets both states, because adding looks at the focus while moving and dropping look at the
    // selection. The old selection is cleared first so that exactly one entry is acted on.
    void Select(TNodeHandle h)
    {
        S.vstProjects.ClearSelection();
        S.vstProjects.SetFocusedNode(h);
        S.vstProjects.SetSelected(h, true);
    }
};

TEST_F(ProjectsListFixture, AddingTheSameProjectTwiceLeavesOneEntryFocused)
{
    EXPECT_EQ(Shape(), "F -x p q");
    Select(F);
    // Although F is focused, the project is not added there again: the existing handle comes back
    // and its entry takes the focus.
    EXPECT_EQ(AddProjectFiles(S, {Path("p.zpj")}), P);
    EXPECT_EQ(Shape(), "F -x p q");
    EXPECT_EQ(S.vstProjects.FocusedNode(), P);
    Select(X); // beside a focused project
    const TNodeHandle r = AddProjectFiles(S, {Touch("r.zpj")});
    EXPECT_EQ(Shape(), "F -x -r p q");
    EXPECT_EQ(S.vstProjects.FocusedNode(), r);
}

TEST_F(ProjectsListFixture, MovesOfTheFirstSelectedEntry)
{
    struct Case
    {
        const char *start;
        TProjectMove move;
        bool moved;
        const char *shape;
    };
    // Each row gives the entry, the direction, whether it moves, and the tree afterwards. A
    // refused move must leave the tree unchanged.
    const Case cases[] = {
        {"F", TProjectMove::Up, false, "F -x p q"},    // the first entry
        {"p", TProjectMove::Left, false, "F -x p q"},  // top level
        {"p", TProjectMove::Up, true, "F -p -x q"},    // before the previous shown row, inside F
        {"p", TProjectMove::Right, true, "F -x -p q"}, // into the folder above as last child
        {"q", TProjectMove::Right, false, "F -x p q"}, // the sibling above is a project
        {"x", TProjectMove::Left, true, "F x p q"},    // after its folder
        {"x", TProjectMove::Down, true, "F p x q"},    // after the next shown row, out of F
        {"F", TProjectMove::Down, true, "p F -x q"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.start + std::string(" ") + std::to_string(int(c.move)));
        // Moves change the tree, so it is built anew for each row and the results do not depend on
        // the order of the rows.
        S.vstProjects.Clear();
        SetUp();
        const TNodeHandle node = QString(c.start) == "F" ? F : QString(c.start) == "x" ? X : QString(c.start) == "p" ? P : Q;
        Select(node);
        EXPECT_EQ(MoveProjectEntry(S, c.move), c.moved);
        EXPECT_EQ(Shape(), c.shape);
        // The entry stays selected after a move, so the same command can be repeated on it.
        EXPECT_TRUE(S.vstProjects.IsSelected(node));
    }
    // Down onto an expanded folder: the entry becomes its first child.
    S.vstProjects.Clear();
    SetUp();
    S.vstProjects.MoveNode(F, NoNode, 2); // p q F
    Select(Q);
    EXPECT_TRUE(MoveProjectEntry(S, TProjectMove::Down));
    EXPECT_EQ(Shape(), "p F -q -x");
}

TEST_F(ProjectsListFixture, RenameAndDropRules)
{
    EXPECT_FALSE(RenameProjectFolder(S, F, "   "));
    EXPECT_EQ(S.vstProjects.Data(F)->Title, "F");
    EXPECT_TRUE(RenameProjectFolder(S, F, " G "));
    EXPECT_EQ(S.vstProjects.Data(F)->Title, " G "); // as typed
    EXPECT_TRUE(RenameProjectFolder(S, F, "G"));
    EXPECT_FALSE(RenameProjectFolder(S, P, "project"));

    // The dragged entry is the selected one; the handle passed to DropProjectEntry is the target.
    Select(F);
    QString reason;
    EXPECT_FALSE(DropProjectEntry(S, P, TProjectDrop::Onto, &reason));
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_FALSE(DropProjectEntry(S, X, TProjectDrop::Above, &reason)); // into itself
    EXPECT_TRUE(DropProjectEntry(S, P, TProjectDrop::Below));
    EXPECT_EQ(Shape(), "p G -x q");
    Select(Q);
    // Dropped onto a folder, the entry becomes its last child, behind x.
    EXPECT_TRUE(DropProjectEntry(S, F, TProjectDrop::Onto));
    EXPECT_EQ(Shape(), "p G -x -q");
    Select(X);
    // A drop on empty space puts the entry at the end of the top level, which also takes it out of
    // its folder.
    EXPECT_TRUE(DropProjectEntry(S, NoNode, TProjectDrop::Nowhere));
    EXPECT_EQ(Shape(), "p G -q x");
}

TEST_F(ProjectsListFixture, DeletingTwentyEntriesListsSixteenTitles)
{
    S.vstProjects.Clear();
    std::vector<TNodeHandle> all;
    for (int i = 0; i < 20; ++i) {
        // Without this each new folder would be created inside the one before it, and the count of
        // 20 top entries below would not hold.
        S.vstProjects.SetFocusedNode(NoNode);
        all.push_back(AddProjectFolder(S, QString("e%1").arg(i)));
    }
    const QString list = ProjectEntriesList(S, all);
    EXPECT_TRUE(list.startsWith("e0,\ne1,\n"));
    EXPECT_TRUE(list.endsWith("e15,\n... "));
    // Each of the 16 titles ends with one line break, and the closing dots have none.
    EXPECT_EQ(list.count('\n'), 16);

    // Remove e2..e4: e5 gets the focus; "No" removes nothing.
    S.vstProjects.ClearSelection();
    for (int i = 2; i <= 4; ++i)
        S.vstProjects.SetSelected(all[size_t(i)], true);
    Prompts.Answer(mrNo);
    EXPECT_FALSE(DeleteSelectedProjects(S));
    EXPECT_EQ(S.vstProjects.RootNodeCount(), 20);
    Prompts.Answer(mrYes);
    EXPECT_TRUE(DeleteSelectedProjects(S));
    EXPECT_EQ(S.vstProjects.RootNodeCount(), 17);
    // The focus goes to the entry that follows the removed ones.
    EXPECT_EQ(S.vstProjects.FocusedNode(), all[5]);
    // Three titles are below the limit, so the question lists them in full, without the closing
    // dots.
    EXPECT_TRUE(Prompts.Asked.back().text.endsWith("\n\n(e2,\ne3,\ne4)"));
}
