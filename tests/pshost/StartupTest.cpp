// The start-up steps in-process: the script beside the program, library
// folders, the ignore-block switch, boxes, the log file and the build hook.
#include "HostTestSupport.h"
#include "platform/dialogs/UserPrompts.h"
#include "platform/pshost/voScriptIntf.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pshost;

namespace {

// Runs the host's start-up in-process, with a fake shell, recorded message boxes and a temporary
// folder standing for the place where the program is installed. The fixture points the global
// program path into that folder, and each test writes its scripts there, builds a TvoScriptIntf
// from an argument list and calls Run. Results are then read from the return value, the shell's
// fields, the recorded error boxes, the log file or the request given to the build hook. The fake
// shell counts message loops instead of entering one, so Run comes back without a user.
class TFakeShell : public IHostShell
{
public:
    QString Title() const override { return FTitle; }
    void SetTitle(const QString &title) override { FTitle = title; }
    void SetHideFromTaskbar(bool hide) override { Hidden = hide; }
    void RunMessageLoop(TPascalScriptWrapper &) override { ++Loops; }
    QString FTitle = QStringLiteral("ZelPlugEdit");
    bool Hidden = false;
    int Loops = 0;
};

// Answers every box at once, so a test never waits for a user. Error boxes alone are kept, as
// "caption: text"; other kinds are answered with mrOk and leave no trace, and both input queries
// report false.
class TRecordingPrompts : public IUserPrompts
{
public:
    int MessageDlgEx(const QString &caption, const QString &text, TMsgDlgType type,
                     const TMessageOptions &) override
    {
        if (type == TMsgDlgType::mtError)
            Errors << caption + ": " + text;
        return mrOk;
    }
    bool InputQueryEx(const QString &, const QString &, QString &, bool, bool, const QStringList *) override
    {
        return false;
    }
    bool InputQueryMemo(const QString &, const QString &, QString &, int, int, int) override { return false; }
    QStringList Errors;
};

struct TStartup : ::testing::Test
{
    // The host state is global to the process, so it is reset first and then given this test's
    // program path and prompts.
    void SetUp() override
    {
        pshosttest::ResetHost();
        HostGlobals().ProgramPath = Dir.filePath(QStringLiteral("ZelPlugEdit"));
        SetUserPrompts(&Prompts);
    }
    void TearDown() override
    {
        // Prompts is a member of the fixture, so the global pointer to it must be dropped before
        // the fixture is destroyed.
        SetUserPrompts(nullptr);
        pshosttest::ResetHost();
    }
    void Write(const QString &name, const QByteArray &bytes)
    {
        QFile f(Dir.filePath(name));
        // A fatal assertion leaves this helper only; the calling test goes on and fails later on
        // the absent file.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    QByteArray Read(const QString &name)
    {
        QFile f(Dir.filePath(name));
        // The marker text keeps a log that was never written apart from one that is empty.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QTemporaryDir Dir;
    TRecordingPrompts Prompts;
    TFakeShell Shell;
};

TEST_F(TStartup, ScriptBesideTheProgramWithLibraryFoldersAndNoIgnoreFilter)
{
    Write(QStringLiteral("ZelPlugEdit.dpas"),
          "begin\n  Writeln(ExtractFileName(ParamStr(0)));\n  Writeln(GetVariable('LibraryPath'));\n"
          "  {$zvk ignore}Writeln('not ignored');{$end zvk ignore}\n  ExitCode := 4;\nend.\n");
    // The program path is the sole argument, so the script has to be found by the program's own
    // name with .dpas added.
    TvoScriptIntf host({HostGlobals().ProgramPath});
    host.HideFromTaskbar = true;
    host.LogFile = Dir.filePath(QStringLiteral("out.log"));
    EXPECT_EQ(host.Run(Shell), 4);
    EXPECT_TRUE(Shell.Hidden);
    EXPECT_EQ(Shell.Loops, 0); // no form: no message loop
    const QStringList data = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
    // Two library folders are expected, in this order: one under the last generic data location of
    // the platform, then Lib beside the program. GetVariable joins them with a line break and puts
    // none after the last.
    const QString libs = QDir::cleanPath(data.last()) + "/voScript/Lib/\r\n" + Dir.path() + "/Lib/";
    EXPECT_EQ(QString::fromLatin1(Read(QStringLiteral("out.log"))),
              "ZelPlugEdit.dpas\r\n" + libs + "\r\nnot ignored\r\n");
    EXPECT_TRUE(Prompts.Errors.isEmpty());
}

TEST_F(TStartup, FailuresInNormalMode)
{
    // With a log file set, the error text goes to the log and no box appears; without one, it goes
    // to a box. A script that is not given or not found still returns 0. The first row relies on
    // the fresh folder having no ZelPlugEdit.dpas. In the third, "begin " takes six columns, so
    // Nope is reported at 1:7.
    struct { QStringList args; bool log; int code; const char *box; const char *logText; } rows[] = {
        {{}, false, 0, "ZelPlugEdit: No script file specified !", nullptr},
        {{"gone.dpas"}, false, 0, "ZelPlugEdit: File not found \"gone.dpas\" !", nullptr},
        {{"bad.dpas"}, true, 1, nullptr, "[Error] (1:7): Unknown identifier 'Nope'\r\n[Fatal Error]: Syntax check failed!"},
        {{"one.dpas"}, false, 1, "ZelPlugEdit: ", nullptr}, // ExitCode 1 fails without a text
        {{"one.dpas"}, true, 1, nullptr, "out\r\n"}, // the empty error text after a line break
    };
    Write(QStringLiteral("bad.dpas"), "begin Nope; end.");
    Write(QStringLiteral("one.dpas"), "begin Write('out'); ExitCode := 1; end.");
    for (auto &r : rows) {
        // The rows share one fixture, so boxes and log from the row before are cleared here.
        Prompts.Errors.clear();
        QFile::remove(Dir.filePath(QStringLiteral("out.log")));
        QStringList args{HostGlobals().ProgramPath};
        for (const QString &a : r.args)
            args << Dir.filePath(a);
        TvoScriptIntf host(args);
        if (r.log)
            host.LogFile = Dir.filePath(QStringLiteral("out.log"));
        EXPECT_EQ(host.Run(Shell), r.code) << r.args.join(' ').toStdString();
        if (r.box) {
            ASSERT_EQ(Prompts.Errors.size(), 1);
            // The table holds the bare file name, while the message shows the full path that was
            // passed in.
            EXPECT_EQ(Prompts.Errors[0], QString::fromLatin1(r.box).replace(QLatin1String("gone.dpas"), Dir.filePath("gone.dpas")));
        } else {
            EXPECT_TRUE(Prompts.Errors.isEmpty());
        }
        if (r.logText)
            EXPECT_EQ(Read(QStringLiteral("out.log")), QByteArray(r.logText));
    }
}

TEST_F(TStartup, BuildHookGetsTheCheckedScript)
{
    Write(QStringLiteral("tool.dpas"), "program Tool;\n{$I part.inc}\n{$R data.bin}\nbegin\nend.\n");
    Write(QStringLiteral("part.inc"), "const X = 1;");
    Write(QStringLiteral("data.bin"), "x");
    Write(QStringLiteral("tool.lfm"), "object F: TForm end");
    TvoScriptIntf host({HostGlobals().ProgramPath, Dir.filePath(QStringLiteral("tool.dpas")),
                        QStringLiteral("-vos{build=true;build-path=out;build-encrypt=true;conditionals=A}")});
    TBuildRequest seen;
    host.BuildHook = [&](const TBuildRequest &r, QString &) {
        // The request is copied because it is only a reference during the call, and the checks
        // come after Run has returned.
        seen = r;
        return 0;
    };
    EXPECT_EQ(host.Run(Shell), 0);
    EXPECT_EQ(seen.TemplatePath, HostGlobals().ProgramPath);
    EXPECT_EQ(seen.ScriptFile, Dir.filePath(QStringLiteral("tool.dpas")));
    EXPECT_EQ(seen.FormFile, Dir.filePath(QStringLiteral("tool.lfm")));
    EXPECT_TRUE(seen.Encrypt);
    // The build path arrives as it was written in the option, whereas the include, resource and
    // form files arrive with their full paths.
    EXPECT_EQ(seen.BuildPath, QStringLiteral("out"));
    EXPECT_EQ(seen.Defines, QStringList{QStringLiteral("A")});
    EXPECT_EQ(seen.Includes, QStringList{Dir.filePath(QStringLiteral("part.inc"))});
    EXPECT_EQ(seen.ResourceFiles, QStringList{Dir.filePath(QStringLiteral("data.bin"))});

    // The second hook fails, and its -1 must come out of Run unchanged. It captures nothing, so
    // the other host can hold a copy of it.
    host.BuildHook = [](const TBuildRequest &, QString &error) {
        error = QStringLiteral("Cannot create destination folder !");
        return -1;
    };
    TvoScriptIntf again({HostGlobals().ProgramPath, Dir.filePath(QStringLiteral("tool.dpas")),
                         QStringLiteral("-vos{build=true}")});
    again.BuildHook = host.BuildHook;
    EXPECT_EQ(again.Run(Shell), -1);
}

} // namespace
