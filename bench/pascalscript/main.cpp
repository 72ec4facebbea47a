// Runs a loop-heavy Pascal program (integer arithmetic, string building, a
// recursive function) in the script engine and, compiled by Free Pascal
// (fpc -O2), as a native program, and prints both times and their ratio.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/pascalscript/PascalScript.h"

namespace {

// One text for both: the engine ignores the mode switches and the unit list.
const char* kProgram = R"PAS({$mode delphi}{$H+}
program Bench;
uses SysUtils;

function Fib(N: Integer): Integer;
begin
  if N < 2 then Result := N else Result := Fib(N - 1) + Fib(N - 2);
end;

function Checksum(const S: string): Integer;
var i: Integer;
begin
  Result := 0;
  for i := 1 to Length(S) do Result := (Result * 31 + Ord(S[i])) mod 1000003;
end;

var i, sum, count, j: Integer; s: string;
begin
  sum := 0;
  for i := 1 to 3000000 do
    sum := (sum + i * 7 + (i xor 5)) mod 1000003;
  s := '';
  count := 0;
  for i := 1 to 300000 do
  begin
    s := s + IntToStr(i mod 97);
    if Length(s) > 2000 then
    begin
      count := (count + Checksum(s)) mod 1000003;
      s := '';
    end;
  end;
  j := Fib(27);
  Writeln(IntToStr(sum) + ' ' + IntToStr(count) + ' ' + IntToStr(j));
end.
)PAS";

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // The program text is plain ASCII, so going through Latin-1 here and back with toLatin1 below
  // changes nothing: the engine and fpc get the same characters.
  const QString source = QString::fromLatin1(kProgram);

  QString scriptOut;
  QElapsedTimer t;
  // The script time covers the creation of the engine, the compilation and the run. The native
  // time further down covers only the run of the finished program, including its process start.
  t.start();
  pscript::TPSScript script;
  // The output is collected instead of printed, to be compared with the native program's at the
  // end. The lambda holds a reference, so scriptOut is declared before script and outlives it.
  script.SetOnWrite([&scriptOut](const QString& s) { scriptOut += s; });
  if (!script.Compile(source, QStringLiteral("bench.dpas"))) {
    std::printf("compile failed: %s\n", qPrintable(script.MessagesText()));
    return 1;
  }
  if (!script.Run()) {
    std::printf("run failed: %s\n", qPrintable(script.ErrorText()));
    return 1;
  }
  double scriptSec = t.nsecsElapsed() / 1e9;
  std::printf("script: %.3f s\n", scriptSec);

  QString fpc = QStandardPaths::findExecutable(QStringLiteral("fpc"));
  // Without the compiler the script time already printed still counts as a result, so this ends
  // with 0 and only the comparison is left out.
  if (fpc.isEmpty()) {
    std::printf("fpc not found: install the Debian package fpc\n");
    return 0;
  }
  QTemporaryDir dir;
  if (!dir.isValid()) {
    std::printf("cannot create a temporary folder\n");
    return 1;
  }
  const QString pas = dir.filePath(QStringLiteral("bench.pas"));
  {
    // The inner block ends the life of the QFile, which flushes and closes it; fpc would otherwise
    // find an empty or partial file.
    QFile f(pas);
    if (!f.open(QIODevice::WriteOnly)) {
      std::printf("cannot write %s\n", qPrintable(pas));
      return 1;
    }
    f.write(source.toLatin1());
  }
  QProcess compile;
  compile.setWorkingDirectory(dir.path());
  // -FE sends the executable to the temporary folder, where it is started as "bench" below and
  // removed together with dir.
  compile.start(fpc, {QStringLiteral("-O2"), QStringLiteral("-FE") + dir.path(), pas});
  if (!compile.waitForFinished(120000) || compile.exitCode() != 0) {
    std::printf("fpc failed: %s\n", compile.readAllStandardOutput().constData());
    return 1;
  }
  QProcess run;
  // Restarted after the compilation, so that fpc's own working time stays out of the ratio.
  t.restart();
  run.start(dir.filePath(QStringLiteral("bench")), {});
  if (!run.waitForFinished(120000) || run.exitCode() != 0) {
    std::printf("native program failed\n");
    return 1;
  }
  double fpcSec = t.nsecsElapsed() / 1e9;
  QString native = QString::fromLocal8Bit(run.readAllStandardOutput()).trimmed();
  std::printf("fpc: %.3f s\n", fpcSec);
  // Different results mean the two did not do the same work. That is reported, but the ratio is
  // still printed and the exit code stays 0.
  if (native != scriptOut.trimmed())
    std::printf("outputs differ: script %s, fpc %s\n", qPrintable(scriptOut.trimmed()), qPrintable(native));
  std::printf("ratio script/fpc: %.1f\n", scriptSec / fpcSec);
  return 0;
}
