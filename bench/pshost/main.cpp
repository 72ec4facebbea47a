// The script host's costs: a wrapper created, compiled and run for a short
// script, and a syntax check of a long script through ZelPlugEdit.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PascalScriptWrapper.h"

namespace {

const char *kShort = R"PAS(var i, sum: Integer; s: string;
begin
  sum := 0;
  for i := 1 to 20 do
    sum := sum + i * 2;
  s := 'sum=' + IntToStr(sum);
  SetVariable('Result', s);
  if GetVariable('Result') = '' then
    Writeln(s);
end.)PAS";

// About 20,000 lines: routines with loops, strings and conditions.
QByteArray LongScript()
{
    QByteArray s = "var Total: Integer;\n";
    int lines = 1;
    for (int r = 0; lines < 19990; ++r) {
        s += "function F" + QByteArray::number(r) + "(A: Integer; const S: string): Integer;\n"
             "var i, j: Integer; t: string;\nbegin\n  Result := A;\n  t := S + 'x';\n"
             "  for i := 1 to Length(t) do\n  begin\n    j := Ord(t[i]) mod 7;\n"
             "    if j > 3 then\n      Result := Result + j\n    else\n      Result := Result - 1;\n"
             "  end;\n  Total := Total + Result;\nend;\n\n";
        lines += 17;
    }
    s += "begin\n  Total := F0(1, 'a');\nend.\n";
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    pshost::InitHostGlobals(QString());
    const int runs = 1000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) {
        pshost::TPascalScriptWrapper w;
        w.SetScriptText(QString::fromLatin1(kShort));
        if (!w.Execute()) {
            std::fprintf(stderr, "script failed: %s\n", qPrintable(w.ErrorText));
            return 1;
        }
    }
    std::printf("wrapper: %.2f ms\n", double(t.nsecsElapsed()) / 1e6 / runs);

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("long.dpas"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(LongScript()) < 0)
        return 1;
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    t.restart();
    p.start(QStringLiteral(ZEL_PLUGEDIT), {script, QStringLiteral("-vosc")});
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "check failed: %s\n", p.readAllStandardOutput().constData());
        return 1;
    }
    std::printf("check: %.3f s\n", double(t.nsecsElapsed()) / 1e9);
    return 0;
}
