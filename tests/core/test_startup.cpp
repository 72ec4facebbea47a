// Start-up without widgets: the configuration folders, the help file, the
// command line and the files it names, and outside changes of source
// files.
#include "../common/MainStateTestUtil.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "core/StartUp.h"
#include "core/UserPrompts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include "tests/common/FileTestUtil.h"

namespace {

// Covers the start of the program without windows: finding the configuration folders and the help
// file, parsing the command line, opening or dropping files, noticing changed source files and
// encoding the message handed to a running instance. InitGlobals derives the folders from the
// program path and the user's configuration folder, which the fixture redirects into a temporary
// one. The command line is first parsed into a TCommandLineFiles and then applied to a TMainState.
// AppSettings, AppInfo, CurrentProject and the environment variable are shared by the whole
// process, so they are restored or cleared after each test.
struct StartUpFixture : ::testing::Test
{
    QTemporaryDir Dir;
    TAppSettings SavedSettings;
    TAppInfo SavedInfo;
    QByteArray SavedConfigHome;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        SavedSettings = AppSettings;
        SavedInfo = AppInfo;
        SavedConfigHome = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        ClearProjectInfo(&CurrentProject);
    }
    void TearDown() override
    {
        AppSettings = SavedSettings;
        AppInfo = SavedInfo;
        // A variable that was not set before comes back empty, which the XDG rules treat like an
        // unset one.
        qputenv("XDG_CONFIG_HOME", SavedConfigHome);
        ClearProjectInfo(&CurrentProject);
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }
    TProgramInfo Program() const { return {Path("bin/ZelSuite"), "ZelSuite", "ZelSuite", "1.2.3.4", "(c)"}; }
};

} // namespace

TEST_F(StartUpFixture, DefaultConfigurationFolderUnderTheUsersConfiguration)
{
    InitGlobals(Program());
    EXPECT_FALSE(AppSettings.IsPortable);
    EXPECT_EQ(AppSettings.Folders.AppDataFolder, Path("config/Quorvel/zelsuite/"));
    EXPECT_EQ(AppSettings.Files.IniFile, Path("config/Quorvel/zelsuite/zelsuite.ini"));
    EXPECT_EQ(AppSettings.Files.ExtensionsIniFile, Path("config/Quorvel/zelsuite/zelsuite.extras.ini"));
    EXPECT_EQ(AppSettings.Folders.LangsFolder, Path("config/Quorvel/zelsuite/Langs/"));
    EXPECT_EQ(AppSettings.Folders.TemplatesFolder, Path("config/Quorvel/zelsuite/Templates/"));
    // The default folder: the examples lie in the documents' "Lang projects".
    EXPECT_TRUE(AppSettings.Folders.ExamplesFolder.endsWith("/Lang projects/Examples/"));
    EXPECT_FALSE(AppSettings.Folders.ExamplesFolder.startsWith(Path("config")));
    EXPECT_EQ(AppInfo.ExeFolder, Path("bin/"));
    // No help file exists here, so the English name is what remains as the answer.
    EXPECT_EQ(AppSettings.Files.HelpFile, Path("config/Quorvel/zelsuite/Help/zelsuite.en.chm"));
    EXPECT_FALSE(QFileInfo::exists(Path("config/Quorvel"))); // nothing created
}

// A ConfigPath.ini beside the program overrides the default folder. Its path is relative to the
// program: "." keeps everything in bin/ and counts as portable, while "../cfg" leads to cfg/ and
// does not.
TEST_F(StartUpFixture, ConfigPathIniChoosesTheFolder)
{
    struct Case
    {
        const char *value;
        bool portable;
        bool projectsFolder; // a "Lang projects" folder exists there
        const char *appData, *examples;
    };
    const Case cases[] = {
        {".", true, false, "bin/", "bin/Examples/"},
        {".\\", true, true, "bin/", "bin/Lang projects/Examples/"},
        {"../cfg", false, false, "cfg/", "cfg/Lang projects/Examples/"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.value);
        // Removes the "Lang projects" folder of an earlier row, since its mere presence changes
        // the expected examples folder.
        QDir(Path("bin")).removeRecursively();
        WriteBytes(Path("bin/ConfigPath.ini"), QByteArray("[ConfigPath]\r\nPath=") + c.value + "\r\n");
        if (c.projectsFolder)
            QDir().mkpath(Path("bin/Lang projects"));
        InitGlobals(Program());
        EXPECT_EQ(AppSettings.IsPortable, c.portable);
        EXPECT_EQ(AppSettings.Folders.AppDataFolder, Path(c.appData));
        EXPECT_EQ(AppSettings.Folders.ExamplesFolder, Path(c.examples));
        EXPECT_EQ(AppSettings.Files.IniFile, Path(QString(c.appData) + "zelsuite.ini"));
    }
}

TEST_F(StartUpFixture, HelpFileOfTheLanguageElseEnglish)
{
    InitGlobals(Program());
    const QString help = AppSettings.Folders.HelpFolder;
    WriteBytes(help + "zelsuite.en.chm", "x");
    // Set after InitGlobals, so the help file has to be looked up again for the new language.
    AppSettings.Options.LanguageCode = "de";
    LocateHelpFile();
    EXPECT_EQ(AppSettings.Files.HelpFile, help + "zelsuite.en.chm");
    WriteBytes(help + "zelsuite.de.chm", "x");
    // The German file now exists and wins over the English one, which is still there.
    LocateHelpFile();
    EXPECT_EQ(AppSettings.Files.HelpFile, help + "zelsuite.de.chm");
}

// The first argument is the program and is skipped, as are empty ones and the new instance switch.
// The first one left decides: a language file ending in any case goes to LangFile, anything else
// to ProjectFile, and a relative name is completed with the current folder.
TEST(StartUpCommandLine, ParseTakesTheFirstFileArgument)
{
    struct Case
    {
        QStringList args;
        QString project, lang;
    };
    const QString cwd = QDir::currentPath() + u'/';
    const Case cases[] = {
        {{"zs"}, {}, {}},
        {{"zs", "-N", "/N", "", "/home/u/p.zpj", "other.zpj"}, "/home/u/p.zpj", {}},
        {{"zs", "/n", "rel/de.LNGU"}, {}, cwd + "rel/de.LNGU"},
        {{"zs", "a b.lng"}, {}, cwd + "a b.lng"},
        {{"zs", "project"}, cwd + "project", {}},
    };
    // One object serves all rows, so each parse must also clear the result of the one before: the
    // row after the project expects an empty project name.
    TCommandLineFiles files;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.args.join(' ').toStdString());
        files.ParseCommandLine(c.args);
        EXPECT_EQ(files.ProjectFile(), c.project);
        EXPECT_EQ(files.LangFile(), c.lang);
    }
}

// The switch is accepted with a dash or a slash, in either case and at any place after the program
// name, but it must be the whole argument. "/N/p.zpj" is therefore a path.
TEST(StartUpCommandLine, NewInstanceSwitch)
{
    EXPECT_TRUE(HasNewInstanceSwitch({"zs", "-N"}));
    EXPECT_TRUE(HasNewInstanceSwitch({"zs", "p.zpj", "/n"}));
    EXPECT_FALSE(HasNewInstanceSwitch({"-N"})); // the program itself
    EXPECT_FALSE(HasNewInstanceSwitch({"zs", "/N/p.zpj"}));
    EXPECT_FALSE(HasNewInstanceSwitch({"zs", "-Nx"}));
    EXPECT_NE(InstanceServerName("TfrmZelSuite"), InstanceServerName("TfrmZelTranslator"));
}

// Leaves a saved and closed project on disk that holds the German file only. The French file lies
// beside it but is not part of the project, so tests can add it.
struct CommandLineFilesFixture : StartUpFixture
{
    TMainState S;
    TScriptedUserPrompts Prompts;
    TUserPromptsScope PromptsScope{&Prompts};
    QString Project;

    void SetUp() override
    {
        StartUpFixture::SetUp();
        AppSettings.BackupFiles = false;
        AppSettings.Folders.TemplatesFolder = Path("templates/");
        WriteBytes(Path("p/p.de.lng"), "[quorvel language file]\r\nLangCode=de\r\n\r\n[Constants]\r\nSHello=Hallo\r\n");
        WriteBytes(Path("p/p.fr.lng"), "[quorvel language file]\r\nLangCode=fr\r\n\r\n[Constants]\r\nSHello=Salut\r\n");
        // The file names are passed as one text, one name per line.
        ASSERT_TRUE(AddLangFiles(S, Path("p/p.de.lng") + "\n"));
        Project = Path("p/p.zpj");
        ASSERT_TRUE(S.SaveProject(false, Project));
        ASSERT_TRUE(S.CloseProject(false));
    }
};

TEST_F(CommandLineFilesFixture, ProjectOpensAndALanguageFileJoinsTheOpenProject)
{
    TCommandLineFiles files;
    files.ParseCommandLine({"zs", Path("p/p.fr.lng")});
    EXPECT_FALSE(files.OpenCommandLineFiles(S)); // no project open: ignored
    EXPECT_EQ(S.vstLangFiles.TotalCount(), 0);

    files.ParseCommandLine({"zs", Path("p/missing.zpj")});
    // True although nothing was opened: a project named on the command line counts as handled even
    // if its file is missing.
    EXPECT_TRUE(files.OpenCommandLineFiles(S));
    EXPECT_TRUE(CurrentProject.FileName.isEmpty());

    files.ParseCommandLine({"zs", Project});
    EXPECT_TRUE(files.OpenCommandLineFiles(S));
    EXPECT_EQ(CurrentProject.FileName, Project);
    EXPECT_FALSE(CurrentProject.Modified);
    // Opening uses up the name, so a later call does not open the project again.
    EXPECT_TRUE(files.ProjectFile().isEmpty());

    files.ParseCommandLine({"zs", Path("p/p.fr.lng")});
    EXPECT_TRUE(files.OpenCommandLineFiles(S));
    EXPECT_EQ(S.vstLangFiles.TotalCount(), 2);
    // Joining a language file changes the project, while merely opening it above did not.
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_EQ(S.vstLangFiles.Data(S.vstLangFiles.FocusedNode())->LangCode, "fr");

    // The same file again adds nothing.
    files.ParseCommandLine({"zs", Path("p/p.fr.lng")});
    EXPECT_FALSE(files.OpenCommandLineFiles(S));
    EXPECT_EQ(S.vstLangFiles.TotalCount(), 2);
}

TEST_F(CommandLineFilesFixture, SourceFileChangesSeenFromTheirStamps)
{
    ASSERT_TRUE(S.OpenProject(Project));
    const QString src = Path("p/Unit1.dfm");
    WriteBytes(src, "object Form1: TForm1\r\nend\r\n");
    TNodeHandle row;
    TVCLFileInfo *f = S.vstVCL.AddChild(NoNode, &row);
    // Only the bare name is stored; the file is found in the folder of the open project, which is
    // why src lies in p/.
    f->FileName = "Unit1.dfm";
    struct Case
    {
        const char *name;
        bool exists, notFound;
        int32_t age; // -1: the file's own
        bool changed;
    };
    // A present file is unchanged if it is not marked missing and its stamp matches. A missing one
    // is unchanged only if it is marked and its age is 0, so the marked file with age 7 still
    // counts as a change.
    const Case cases[] = {
        {"unchanged", true, false, -1, false}, {"other age", true, false, 5, true},
        {"marked missing but there", true, true, -1, true}, {"gone", false, false, 0, true},
        {"gone with an age", false, true, 7, true}, {"known missing", false, true, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.exists)
            WriteBytes(src, "object Form1: TForm1\r\nend\r\n");
        else
            QFile::remove(src);
        f = S.vstVCL.Data(row);
        f->NotFound = c.notFound;
        // The stamp is taken after the file has been written for this row; taken earlier, it could
        // belong to the previous copy.
        f->FileAge = c.age < 0 ? FileAgeStamp(src) : c.age;
        EXPECT_EQ(CheckExternalChanges(S), c.changed);
    }
}

TEST_F(CommandLineFilesFixture, ReloadAsksAndSavesFirst)
{
    ASSERT_TRUE(S.OpenProject(Project));
    EXPECT_FALSE(ReloadChangedProject(S, true)); // a dialog is open: only told
    ASSERT_EQ(Prompts.Asked.size(), 1u);
    EXPECT_EQ(Prompts.Asked[0].dialogType, TMsgDlgType::mtInformation);
    EXPECT_TRUE(Prompts.Asked[0].text.contains("\nReload your project"));

    Prompts.Answer(mrNo);
    EXPECT_FALSE(ReloadChangedProject(S, false));
    // An edit in memory only; the file still says Hallo. Reloading without saving first would
    // bring Hallo back.
    S.Item(S.FindItemByID("SHello"))->Values[0].Text = "Servus";
    S.SetModified(true);
    Prompts.Answer(mrYes);
    EXPECT_TRUE(ReloadChangedProject(S, false));
    EXPECT_EQ(CurrentProject.FileName, Project);
    EXPECT_FALSE(CurrentProject.Modified);
    EXPECT_EQ(S.Item(S.FindItemByID("SHello"))->Values[0].Text, "Servus"); // saved, then read back
}

// A receiver gets the message in pieces, so decoding has to tell "not all here yet" from "broken".
// Both return false, and complete tells them apart.
TEST(StartUpHandOver, MessagesRoundTripAndBrokenOnesAreRefused)
{
    int kind = -1;
    QStringList args;
    bool complete = false;
    // Covers a blank in a path, an empty argument and characters outside ASCII, none of which may
    // be lost or split.
    const QStringList sent{"/usr/bin/ZelSuite", "/home/u/a b.zpj", QString(), "\u00e4\u4e2d"};
    const QByteArray one = EncodeHandOver(1, sent);
    ASSERT_TRUE(DecodeHandOver(one, kind, args, complete));
    EXPECT_EQ(kind, 1);
    EXPECT_EQ(args, sent);
    ASSERT_TRUE(DecodeHandOver(EncodeHandOver(0, {}), kind, args, complete));
    EXPECT_EQ(kind, 0);
    // Every shorter piece is incomplete, never a message.
    for (qsizetype n = 0; n < one.size(); ++n) {
        EXPECT_FALSE(DecodeHandOver(one.left(n), kind, args, complete));
        EXPECT_FALSE(complete) << n;
    }
    struct Case
    {
        const char *name;
        QByteArray bytes;
    };
    QByteArray badMagic = one;
    badMagic[0] = 'X';
    QByteArray badKind = EncodeHandOver(0, {});
    badKind[7] = 5;
    QByteArray hugeCount = EncodeHandOver(1, {});
    // A message without arguments ends with its four-byte count, so the last four bytes are
    // replaced. The huge count must be refused rather than waited for.
    hugeCount.replace(hugeCount.size() - 4, 4, QByteArray("\x7f\xff\xff\xff", 4));
    QByteArray hugeString = EncodeHandOver(1, {"x"});
    // With one argument, its size field starts at byte 12, directly after the count.
    hugeString.replace(12, 4, QByteArray("\x7f\xff\xff\xfe", 4));
    const Case cases[] = {{"magic", badMagic},
                          {"kind", badKind},
                          {"count", hugeCount},
                          {"string size", hugeString},
                          {"trailing bytes", one + "x"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(DecodeHandOver(c.bytes, kind, args, complete));
        // Complete is true for a broken message, so the receiver can give up instead of waiting
        // for more bytes.
        EXPECT_TRUE(complete);
    }
}

TEST_F(CommandLineFilesFixture, DroppedFiles)
{
    for (const char *name : {"a.pas", "b.DFM", "c.inc"})
        WriteBytes(Path(QString("p/") + name), "unit a;\r\n");
    EXPECT_TRUE(IsDroppableFile("x.LNGU"));
    EXPECT_FALSE(IsDroppableFile("x.inc"));

    // Language files first: every dropped file is taken.
    ASSERT_TRUE(S.OpenProject(Project));
    // The first file decides. As it is a language file, the project later in the list is ignored,
    // and c.inc and the missing gone.pas are left out too, which leaves one language file and two
    // sources.
    EXPECT_TRUE(DropFiles(S, {Path("p/p.fr.lng"), Path("p/a.pas"), Path("p/c.inc"), Path("p/b.DFM"), Project,
                              Path("p/gone.pas")}));
    EXPECT_EQ(S.vstLangFiles.TotalCount(), 2);
    ASSERT_EQ(S.vstVCL.TotalCount(), 2);
    EXPECT_EQ(S.vstVCL.Data(S.vstVCL.GetFirst())->FileName, "a.pas");
    // The ending is stored in lower case, though the file is named b.DFM.
    EXPECT_EQ(S.vstVCL.Data(S.vstVCL.GetLast())->FileExtension, ".dfm");
    EXPECT_EQ(S.vstVCL.FocusedNode(), S.vstVCL.GetFirst());
    EXPECT_TRUE(CurrentProject.Modified);
    EXPECT_FALSE(DropFiles(S, {Path("p/a.pas")})); // already there

    // A project first: only it is opened, after the save question.
    ASSERT_TRUE(QFile::copy(Project, Path("p/q.zpj")));
    Prompts.Asked.clear();
    // The project is still modified from the first drop, so the save question comes up; No
    // discards those changes.
    Prompts.Answer(mrNo);
    EXPECT_TRUE(DropFiles(S, {Path("p/q.zpj"), Path("p/b.DFM")}));
    EXPECT_EQ(Prompts.Asked.size(), 1u); // asked once, not again by the open
    EXPECT_EQ(CurrentProject.FileName, Path("p/q.zpj"));
    EXPECT_EQ(S.vstVCL.TotalCount(), 0);
    EXPECT_FALSE(CurrentProject.Modified);
}
