// The editor started as processes, each test in a home of its own: a later
// start hands its argument to the running one and ends, "-N" starts a
// second instance, and "ConfigPath.ini" makes the program portable.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <unistd.h>
#include "tests/common/FileTestUtil.h"

namespace {

const QString kEditor = QStringLiteral(ZEL_BINARY_DIR "/apps/editor/ZelSuite");

// Waits (processing events) until done() or about 20 s have passed.
bool WaitFor(const std::function<bool()> &done)
{
    for (int i = 0; i < 1000; ++i) {
        if (done())
            return true;
        QTest::qWait(20);
    }
    return done();
}

struct ProcessFixture : ::testing::Test
{
    QTemporaryDir Dir;
    QProcess First;

    void SetUp() override
    {
        ASSERT_TRUE(Dir.isValid());
        ASSERT_TRUE(QFileInfo(kEditor).isExecutable());
        QDir().mkpath(Path("p"));
        for (const char *f : {"Demo.en.lng", "Demo.de.lng", "Demo.fr.lng", "Demo.zpj"}) {
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo/") + f, Path("p/") + f));
            ASSERT_TRUE(QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo/") + f,
                                    Path("p/") + QString::fromLatin1(f).replace("Demo", "Other")));
        }
        QByteArray other = ReadBytes(Path("p/Other.zpj"));
        other.replace("Demo.", "Other.");
        QFile out(Path("p/Other.zpj"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(other);
    }
    void TearDown() override
    {
        if (First.state() != QProcess::NotRunning) {
            First.kill();
            First.waitForFinished(5000);
        }
    }
    QString Path(const QString &name) const { return Dir.path() + u'/' + name; }
    QString Ini() const { return Path("config/Quorvel/zelsuite/zelsuite.ini"); }
    QProcessEnvironment Env(bool quitAfterStart) const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("HOME", Dir.path());
        env.insert("XDG_CONFIG_HOME", Path("config"));
        env.insert("XDG_DATA_HOME", Path("data"));
        env.insert("XDG_RUNTIME_DIR", Dir.path()); // the instance socket's folder, 0700
        if (quitAfterStart)
            env.insert("ZEL_QUIT_AFTER_START", "1");
        else
            env.remove("ZEL_QUIT_AFTER_START");
        return env;
    }
    // Runs a start to its end; its exit code.
    int Run(const QString &program, const QStringList &args, bool quitAfterStart)
    {
        QProcess p;
        p.setProcessEnvironment(Env(quitAfterStart));
        p.start(program, args);
        if (!p.waitForFinished(30000)) {
            p.kill();
            p.waitForFinished();
            return -1;
        }
        return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -2;
    }
    // The first instance, running until the test ends; true once it
    // listens and has its project open (the recent list holds it).
    bool StartFirst(const QString &project)
    {
        First.setProcessEnvironment(Env(false));
        First.start(kEditor, {project});
        return First.waitForStarted() && WaitFor([&] {
                   return QFileInfo::exists(Path("TfrmZelSuite-") + QString::number(getuid())) &&
                          ReadBytes(Ini()).contains("Demo.zpj");
               });
    }
};

} // namespace

TEST_F(ProcessFixture, SecondStartHandsItsArgumentToTheFirstAndEnds)
{
    ASSERT_TRUE(StartFirst(Path("p/Demo.zpj")));
    // A name relative to the second start's folder reaches the first one
    // as the same file.
    QProcess second;
    second.setProcessEnvironment(Env(false));
    second.setWorkingDirectory(Path("p"));
    second.start(kEditor, {"Other.zpj"});
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitCode(), 0);
    // The first instance opened it: its recent list now begins with it.
    const QByteArray top =
        "[Recent]\r\n0=" + QDir(QFileInfo(kEditor).absolutePath()).relativeFilePath(Path("p/Other.zpj")).toUtf8();
    EXPECT_TRUE(WaitFor([&] { return ReadBytes(Ini()).contains(top); }));
    EXPECT_EQ(First.state(), QProcess::Running);
    // The second start wrote no settings of its own.
    EXPECT_FALSE(ReadBytes(Ini()).contains("[Global settings]"));
}

TEST_F(ProcessFixture, NewInstanceSwitchStartsASecondWindow)
{
    ASSERT_TRUE(StartFirst(Path("p/Demo.zpj")));
    EXPECT_EQ(Run(kEditor, {"-N", Path("p/Other.zpj")}, true), 0);
    // It ran its own start and close: the settings it wrote at exit.
    const QByteArray ini = ReadBytes(Ini());
    EXPECT_TRUE(ini.contains("[Global settings]"));
    EXPECT_TRUE(ini.contains("Other.zpj"));
    EXPECT_EQ(First.state(), QProcess::Running);
}

TEST_F(ProcessFixture, PortableConfigPathPutsTheSettingsBesideTheProgram)
{
    // A copy of the program with its own ConfigPath.ini.
    QDir().mkpath(Path("app"));
    ASSERT_TRUE(QFile::copy(kEditor, Path("app/ZelSuite")));
    QFile::setPermissions(Path("app/ZelSuite"), QFile::permissions(kEditor));
    QFile cfg(Path("app/ConfigPath.ini"));
    ASSERT_TRUE(cfg.open(QIODevice::WriteOnly));
    cfg.write("[ConfigPath]\r\nPath=.\\\r\n");
    cfg.close();
    EXPECT_EQ(Run(Path("app/ZelSuite"), {"-N", Path("p/Demo.zpj")}, true), 0);
    const QByteArray ini = ReadBytes(Path("app/zelsuite.ini"));
    EXPECT_TRUE(ini.contains("[Global settings]"));
    EXPECT_TRUE(ini.contains("[Recent]\r\n0=../p/Demo.zpj\r\n"));
    EXPECT_FALSE(QFileInfo::exists(Path("config/Quorvel")));
}

TEST_F(ProcessFixture, StartWithAProjectOpensItAndKeepsTheSettingsKeys)
{
    EXPECT_EQ(Run(kEditor, {Path("p/Demo.zpj")}, true), 0);
    const QString ini = QString::fromUtf8(ReadBytes(Ini()));
    for (const char *key : {"LangCode=", "OpenLast=", "NFocusOnly=", "SaveUtf8=", "SaveByIDs=", "SetImpTag=",
                            "CondImport=", "NotifySrcMods=", "EditOnType=", "ExternalExecVisibility=", "SortLF=",
                            "SortLFD=", "TagStyle=", "AddMissingProps=", "SolveUnknownProps=", "LastSuggest.VCL=",
                            "LastSuggest.FMX=", "LastSuggest.LCL=", "IniFile=", "ProjectFile=", "HistoryTreshold=",
                            "TransWebServWait=", "ATVisible=", "TransDictRule0_T=", "TransDictRule3_I=", "SrchAsk=",
                            "SrchIDs=", "[Main form]", "State=", "Left=", "Top=", "Right=", "Bottom=", "NavWidth=",
                            "PrjWidth=", "ATHeight=", "[Recent]"})
        EXPECT_TRUE(ini.contains(QString::fromLatin1(key))) << key;
    EXPECT_TRUE(ini.contains("Demo.zpj"));
}
