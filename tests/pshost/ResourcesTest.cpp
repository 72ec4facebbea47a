// The resource payload appended to a program, and a program copy that
// runs its embedded script.
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PSResources.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace pshost;

namespace {

// Checks the payload of typed, named entries that follows a program's own bytes: how it is written
// and read back, how damaged forms are refused, how an old one is replaced, and how a program copy
// runs the script it carries. The in-process tests pass entries through Add and then Serialize or
// WriteProgram, and read them back with a separate payload object, so no answer comes from the
// writer's memory. The last test starts the copy as a real process and judges it by exit code,
// standard output and log file.
TResourceEntry Entry(const char *name, const QByteArray &data, quint32 type = RT_RCDATA_TYPE)
{
    TResourceEntry e;
    e.Type = type;
    e.Name = QString::fromLatin1(name);
    e.Data = data;
    return e;
}

TEST(Resources, RoundTripAfterProgramBytes)
{
    TResourcePayload p;
    p.Add(Entry("tool.dpas", "begin end."));
    p.Add(Entry("ICON", QByteArray(300, '\0'), 3));
    // Same type and, apart from case, the same name as the first entry, so it takes that entry's
    // place instead of becoming a third one.
    p.Add(Entry("Tool.DPAS", "replaced"));
    // The literal is split after \x7f because E is a hex digit and would be read as part of the
    // escape. The program part is 1 + 17 = 18 bytes, the offset PayloadStart must return.
    const QByteArray file = QByteArray("\x7f" "ELF program bytes") + p.Serialize();
    TResourcePayload q;
    ASSERT_TRUE(q.Parse(file));
    ASSERT_NE(q.Find(RT_RCDATA_TYPE, QStringLiteral("tool.dpas")), nullptr);
    EXPECT_EQ(q.Find(RT_RCDATA_TYPE, QStringLiteral("TOOL.DPAS"))->Data, QByteArray("replaced"));
    EXPECT_EQ(q.Find(3, QStringLiteral("icon"))->Data.size(), 300);
    // The type is part of the lookup: ICON was stored under type 3, so the same name under another
    // type finds nothing.
    EXPECT_EQ(q.Find(RT_RCDATA_TYPE, QStringLiteral("ICON")), nullptr);
    EXPECT_EQ(PayloadStart(file), 18);
}

TEST(Resources, DamagedPayloadsAreRefused)
{
    TResourcePayload p;
    p.Add(Entry("A", "abc"));
    const QByteArray good = QByteArray("prog") + p.Serialize();
    const qsizetype footer = good.size() - TResourcePayload::FooterSize;
    // Each lambda changes one byte in its own copy of the good file. A program with no footer
    // parses well and has no entries, while a refused payload returns false and must leave no
    // entries behind. With the count set to 0, the bytes of the one stored entry are left over,
    // which is refused too.
    struct { const char *name; QByteArray bytes; bool ok; bool empty; } rows[] = {
        {"no footer", QByteArray("plain program"), true, true},
        {"empty file", QByteArray(), true, true},
        {"payload longer than the file", [&] { QByteArray b = good; b[footer + 4] = char(0x7f); return b; }(), false, true},
        {"count beyond the entries", [&] { QByteArray b = good; b[footer] = 2; return b; }(), false, true},
        {"name length beyond the payload", [&] { QByteArray b = good; b[4 + 8] = char(0x40); return b; }(), false, true},
        {"bytes left over", [&] { QByteArray b = good; b[footer] = 0; return b; }(), false, true},
        {"good", good, true, false},
    };
    for (auto &r : rows) {
        TResourcePayload q;
        EXPECT_EQ(q.Parse(r.bytes), r.ok) << r.name;
        EXPECT_EQ(q.Entries().empty(), r.empty) << r.name;
    }
}

TEST(Resources, WriteProgramReplacesAnOldPayload)
{
    QTemporaryDir dir;
    const QString tpl = dir.filePath(QStringLiteral("tpl")), out = dir.filePath(QStringLiteral("out"));
    TResourcePayload first;
    first.Add(Entry("OLD", "1"));
    {
        // The inner block closes the file, so the buffered bytes are written before WriteProgram
        // reads the template.
        QFile f(tpl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("program") + first.Serialize());
    }
    QFile::setPermissions(tpl, QFile::permissions(tpl) | QFile::ExeOwner);
    TResourcePayload second;
    second.Add(Entry("NEW", "2"));
    QString error;
    ASSERT_TRUE(second.WriteProgram(tpl, out, &error)) << error.toStdString();
    TResourcePayload read;
    ASSERT_TRUE(read.LoadFromFile(out));
    // The template carried OLD, so finding it here would mean its payload was copied along with
    // the program bytes.
    EXPECT_EQ(read.Find(RT_RCDATA_TYPE, QStringLiteral("OLD")), nullptr);
    EXPECT_EQ(read.Find(RT_RCDATA_TYPE, QStringLiteral("NEW"))->Data, QByteArray("2"));
    EXPECT_TRUE(QFile::permissions(out) & QFile::ExeOwner);
    EXPECT_FALSE(second.WriteProgram(dir.filePath(QStringLiteral("missing")), out, &error));
    EXPECT_FALSE(second.WriteProgram(tpl, dir.filePath(QStringLiteral("no/such/dir/out")), &error));
}

// A copy of the host carrying an enciphered script with a language variant
// and an include: the embedded-only rules seen from outside.
TEST(Resources, EmbeddedProgramCopy)
{
    QTemporaryDir dir;
    const QString program = dir.filePath(QStringLiteral("tool"));
    const QByteArray info = "TOOL.DPAS\r\nEMB\r\n1";
    // The three lines of the info entry joined without their line breaks: TOOL.DPAS, EMB and 1.
    // EMB is also the conditional that the script tests.
    const QByteArray key = "TOOL.DPASEMB1";
    const QByteArray script =
        "{$I *.inc}\n"
        "{$R missing.res}\n"
        "var i: Integer;\nbegin\n"
        "  Writeln(Greeting);\n"
        "  {$IFDEF EMB}Writeln('defined');{$ENDIF}\n"
        "  for i := 0 to ParamCount do Writeln(IntToStr(i) + '=' + ExtractFileName(ParamStr(i)));\n"
        "  if IsEmbedded then Writeln('embedded');\n"
        "end.\n";
    TResourcePayload p;
    p.Add(Entry("VOSCRIPTINFO", info));
    p.Add(Entry("TOOL.DPAS", EncipherEmbedded(script, key)));
    QByteArray variant = script;
    // The added exclamation mark shows in the log which of the two scripts ran.
    variant.replace("Writeln(Greeting);", "Writeln(Greeting + '!');");
    p.Add(Entry("TOOL.DE.DPAS", EncipherEmbedded(variant, key)));
    p.Add(Entry("TOOL.INC", EncipherEmbedded("function Greeting: string; begin Result := 'hello'; end;", key)));
    p.Add(Entry("TOOL.DE.INC", EncipherEmbedded("function Greeting: string; begin Result := 'hallo'; end;", key)));
    QString error;
    ASSERT_TRUE(p.WriteProgram(QStringLiteral(ZEL_BINARY_DIR "/apps/plugedit/ZelPlugEdit"), program, &error))
        << error.toStdString();

    // Options are taken out before the script sees its parameters, so x.dpas becomes parameter 1
    // and is not run as a script. In the second row -vosc follows a braced block and is handed on
    // as a plain parameter. There lang-code=de selects both the script variant and its include,
    // giving "hallo" plus "!", and conditionals=NONE does not take away EMB.
    struct { QStringList args; const char *log; } rows[] = {
        {{"-vosc", "-voslout.log", "x.dpas"}, "hello\r\ndefined\r\n0=TOOL.DPAS\r\n1=x.dpas\r\nembedded\r\n"},
        {{"-vos{syntax-check=true;conditionals=NONE;lang-code=de;log-file=out.log}", "-vosc"},
         "hallo!\r\ndefined\r\n0=TOOL.DPAS\r\n1=-vosc\r\nembedded\r\n"},
    };
    for (auto &r : rows) {
        // A log left by the previous row could otherwise pass for the output of this one.
        QFile::remove(dir.filePath(QStringLiteral("out.log")));
        QProcess proc;
        // The log is named without a folder, so the working directory decides where it lands.
        proc.setWorkingDirectory(dir.path());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("ZEL_TEST_DIALOGS"), QStringLiteral("1"));
        proc.setProcessEnvironment(env);
        proc.start(program, r.args);
        ASSERT_TRUE(proc.waitForFinished(30000));
        EXPECT_EQ(proc.exitCode(), 0) << proc.readAllStandardError().toStdString();
        EXPECT_EQ(proc.readAllStandardOutput(), QByteArray()); // no syntax check when embedded
        QFile log(dir.filePath(QStringLiteral("out.log")));
        ASSERT_TRUE(log.open(QIODevice::ReadOnly));
        EXPECT_EQ(log.readAll(), QByteArray(r.log));
    }
}

} // namespace
