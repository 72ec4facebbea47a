// The generated constants unit in a real program: written for a project,
// compiled by Free Pascal together with templates/zelLangMan.pas and a
// console program (tests/data/constsunit_run/), and run against language
// files in two languages. Needs fpc (Debian package fpc).
#include "constsunit_cases.h"

#include "importexport/ConstsUnit.h"
#include "util/ErrorList.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

const QString kRunDir = QStringLiteral(ZEL_TEST_DATA "/constsunit_run");
const QString kTemplates = QStringLiteral(ZEL_TEST_DATA "/../../templates");

bool CopyInto(const QString &file, const QString &folder)
{
    return QFile::copy(file, folder + u'/' + QFileInfo(file).fileName());
}

struct TRun
{
    int ExitCode = -1;
    QString Output;
};

TRun RunProgram(const QString &program, const QStringList &args, const QString &folder)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    TRun r;
    if (!p.waitForStarted(10000) || !p.waitForFinished(120000)) {
        r.Output = p.errorString();
        return r;
    }
    r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.Output = QString::fromUtf8(p.readAll());
    r.Output.remove(u'\r');
    return r;
}

} // namespace

TEST(ConstsUnitFpc, ProgramPrintsTranslatedTexts)
{
    const QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
    // scripts/deps.sh installs fpc, so a missing compiler is a failure.
    ASSERT_FALSE(fpc.isEmpty()) << "fpc is not installed (Debian package fpc; scripts/deps.sh installs it)";

    QFile expectedFile(kRunDir + "/expected.txt");
    ASSERT_TRUE(expectedFile.open(QIODevice::ReadOnly));
    const QString expected = QString::fromUtf8(expectedFile.readAll());

    // Both platform forms of the resource-string registration, in both
    // compiler modes, with the unit in UTF-8 and in ANSI.
    struct Variant { const char *platform, *mode; bool utf8; };
    for (const Variant &v : {Variant{"VCL", "-Mdelphi", true}, Variant{"LCL", "-Mobjfpc", false},
                             Variant{"LCL", "-Mdelphi", true}, Variant{"FMX", "-Mobjfpc", false}}) {
        const std::string name = std::string(v.platform) + " " + v.mode + (v.utf8 ? " UTF-8" : " ANSI");
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        TConstsCase c;
        LoadConstsCase(c, kRunDir + "/input.json");
        ASSERT_TRUE(c.Error.isEmpty()) << c.Error.toStdString();
        c.Project.FileName = dir.filePath("Demo.zpj");
        c.Project.APlatform = uint8_t(PlatformFromName(v.platform));
        c.Project.ConstsUTF8 = v.utf8;
        TErrorList errors;
        ASSERT_TRUE(WriteConstsUnitFile(*c.State, c.Project, errors)) << errors.Text().toStdString();
        EXPECT_TRUE(errors.IsEmpty()) << errors.Text().toStdString();

        for (const QString &f : {kTemplates + "/zelLangMan.pas", kTemplates + "/zelLangIDs.inc",
                                 kRunDir + "/DemoRes.pas", kRunDir + "/Demo.pas"})
            ASSERT_TRUE(CopyInto(f, dir.path())) << f.toStdString();
        for (const QString &sub : {QStringLiteral("Langs"), QStringLiteral("Langs/sub")}) {
            ASSERT_TRUE(QDir(dir.path()).mkpath(sub));
            for (const QString &f : QDir(kRunDir + u'/' + sub).entryList(QDir::Files))
                ASSERT_TRUE(CopyInto(kRunDir + u'/' + sub + u'/' + f, dir.filePath(sub)));
        }

        // -Sh: long strings in units without {$H+}, as LCL projects are
        // compiled.
        const TRun compile = RunProgram(fpc, {v.mode, "-Sh", "-vew", "-FE.", "Demo.pas"}, dir.path());
        ASSERT_EQ(compile.ExitCode, 0) << compile.Output.toStdString();
        const TRun run = RunProgram(dir.filePath("Demo"), {dir.filePath("Langs")}, dir.path());
        EXPECT_EQ(run.ExitCode, 0);
        EXPECT_EQ(run.Output.toStdString(), expected.toStdString());
    }
}
