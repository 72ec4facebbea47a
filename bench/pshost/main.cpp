// The script host's costs: a wrapper created, compiled and run for a short
// script, a script form of 500 controls built and shown, a syntax check of
// a long script through ZelPlugEdit, and ZelPlugEdit's start up to its
// first form (offscreen).

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PascalScriptWrapper.h"
#include "platform/pshost/ui/ScriptForms.h"

#include <algorithm>

namespace {

// The loop brings sum to 420 (twice 210). The Writeln is reached only if the variable reads back
// empty.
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
    // The counter starts at 1 and grows by 17 per routine, so the loop stops after 1,176 routines,
    // F0 to F1175. The number in the name keeps the declarations distinct.
    for (int r = 0; lines < 19990; ++r) {
        s += "function F" + QByteArray::number(r) + "(A: Integer; const S: string): Integer;\n"
             "var i, j: Integer; t: string;\nbegin\n  Result := A;\n  t := S + 'x';\n"
             "  for i := 1 to Length(t) do\n  begin\n    j := Ord(t[i]) mod 7;\n"
             "    if j > 3 then\n      Result := Result + j\n    else\n      Result := Result - 1;\n"
             "  end;\n  Total := Total + Result;\nend;\n\n";
        lines += 17;
    }
    // F0 is called so that the main block refers to a routine from the very start of the text.
    s += "begin\n  Total := F0(1, 'a');\nend.\n";
    return s;
}

// Create, compile and run the short script, averaged over 1,000 runs.
double WrapperMs()
{
    // Also the divisor of the result. One run is too short to time by itself, so this is an
    // average and not a best value as in FormMs.
    const int runs = 1000;
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < runs; ++i) {
        // Declared inside the loop, so that creating and destroying the wrapper is part of each
        // run's cost.
        pshost::TPascalScriptWrapper w;
        w.SetScriptText(QString::fromLatin1(kShort));
        if (!w.Execute()) {
            std::fprintf(stderr, "script failed: %s\n", qPrintable(w.ErrorText));
            return -1;
        }
    }
    return double(t.nsecsElapsed()) / 1e6 / runs;
}

// A form of 500 controls: panels holding labels, edits, buttons and check
// boxes, the buttons bound to one handler.
QByteArray BigForm()
{
    QByteArray s = "object BigForm: TForm\n  ClientWidth = 1000\n  ClientHeight = 800\n";
    int n = 0;
    // Each pass adds a panel and four children, which makes 100 panels for 500 controls. They fill
    // the form in five columns and twenty rows: the last, Panel99, lies at Left 800 and Top 760,
    // just inside 1000 by 800.
    for (int p = 0; n < 500; ++p) {
        s += "  object Panel" + QByteArray::number(p) + ": TPanel\n    Left = " + QByteArray::number(p % 5 * 200)
             + "\n    Top = " + QByteArray::number(p / 5 * 40) + "\n    Width = 200\n    Height = 40\n";
        ++n;
        const char *classes[] = {"TLabel", "TEdit", "TButton", "TCheckBox"};
        // n is tested here too, so the total cannot pass 500 in the middle of a panel.
        for (int c = 0; c < 4 && n < 500; ++c, ++n) {
            // Skips the T of the class name and appends the running count, which never repeats:
            // Label1, Edit2, Button3, CheckBox4, then Label6 on the next panel, as the panel
            // itself took 5.
            const QByteArray name = QByteArray(classes[c] + 1) + QByteArray::number(n);
            s += "    object " + name + ": " + classes[c] + "\n      Left = " + QByteArray::number(c * 48)
                 + "\n      Width = 46\n      Caption = '" + name + "'\n";
            if (c == 2)
                s += "      OnClick = AnyClick\n";
            s += "    end\n";
        }
        s += "  end\n";
    }
    return s + "end\n";
}

// Best of five runs in milliseconds, from creating the wrapper to the form being shown, or -1 when
// the script fails. InstallScriptForms must have been called before.
double FormMs()
{
    const QString dfm = QString::fromLatin1(BigForm());
    // AnyClick must keep the name that BigForm writes into the OnClick lines.
    const QString script = QStringLiteral("procedure AnyClick(Sender: TObject);\nbegin\nend;\n"
                                          "begin\n  Self.Caption := 'big';\nend.\n");
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer t;
        t.start();
        {
            pshost::TPascalScriptWrapper w;
            // The form is fetched and shown after Execute has returned, so it must outlive the
            // script's run.
            w.FreeFormAfterRun = false;
            w.SetDfmText(dfm);
            w.SetScriptText(script);
            if (!w.Execute()) {
                std::fprintf(stderr, "form failed: %s\n", qPrintable(w.ErrorText));
                return -1;
            }
            forms::TForm *form = pshost::ApplicationMainForm();
            form->Show();
            // Show leaves work in the event queue; handling it here brings it into the measured
            // time.
            QCoreApplication::processEvents();
            best = std::min(best, double(t.nsecsElapsed()) / 1e6);
        }
        // Handles events left over from the wrapper's end after the time was taken, so that they
        // do not slow the next run's measurement.
        QCoreApplication::processEvents();
    }
    return best;
}

// Process start until the script's form has been shown: its OnShow
// handler closes it, so the process ends right after.
double StartSeconds(const QTemporaryDir &dir)
{
    const QString script = dir.filePath(QStringLiteral("start.dpas"));
    QFile s(script), f(dir.filePath(QStringLiteral("start.dfm")));
    // The conditions are evaluated from left to right, so nothing is written unless both files are
    // open.
    if (!s.open(QIODevice::WriteOnly) || !f.open(QIODevice::WriteOnly)
        || s.write("procedure FormShow(Sender: TObject);\nbegin\n  Writeln('shown');\n  Self.Close;\nend;\n"
                   "begin\nend.\n") < 0
        || f.write("object Form1: TForm\n  OnShow = FormShow\n  object Button1: TButton\n  end\nend\n") < 0)
        return -1;
    // Closing writes out the buffered text, which the child process is about to read.
    s.close();
    f.close();
    const QString log = dir.filePath(QStringLiteral("start.log"));
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child is always started offscreen, even when this process was given another platform
        // by the caller.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        p.setProcessEnvironment(env);
        QElapsedTimer t;
        t.start();
        p.start(QStringLiteral(ZEL_PLUGEDIT), {script, QStringLiteral("-vosl") + log});
        if (!p.waitForFinished(30000) || p.exitCode() != 0) {
            std::fprintf(stderr, "start failed\n");
            return -1;
        }
        // Taken before the log is read, so that checking the run adds nothing to its time.
        best = std::min(best, double(t.nsecsElapsed()) / 1e9);
        QFile out(log);
        // An exit code of 0 does not prove that the form appeared; the word written by the OnShow
        // handler does.
        if (!out.open(QIODevice::ReadOnly) || !out.readAll().startsWith("shown")) {
            std::fprintf(stderr, "start: the form was not shown\n");
            return -1;
        }
    }
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // Must come before QApplication, which picks its platform plugin on construction. A value
    // already set is kept, so the forms can be watched on a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    pshost::InitHostGlobals(QString());
    // Measured before InstallScriptForms, as nothing here takes the form factory away again. The
    // same measurement after it shows what the forms add to each wrapper.
    const double wrapper = WrapperMs();
    if (wrapper < 0)
        return 1;
    std::printf("wrapper: %.2f ms\n", wrapper);
    QElapsedTimer t;

    QTemporaryDir dir;
    const QString script = dir.filePath(QStringLiteral("long.dpas"));
    QFile f(script);
    if (!f.open(QIODevice::WriteOnly) || f.write(LongScript()) < 0)
        return 1;
    // The script has to be complete on disk before the other process opens it.
    f.close();
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    t.restart();
    p.start(QStringLiteral(ZEL_PLUGEDIT), {script, QStringLiteral("-vosc")});
    // The time includes the start of the program and not only the check. The limit is two minutes,
    // as Qt's default of 30 seconds might not do for a long script.
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
        std::fprintf(stderr, "check failed: %s\n", p.readAllStandardOutput().constData());
        return 1;
    }
    std::printf("check: %.3f s\n", double(t.nsecsElapsed()) / 1e9);

    // The form factory from here on, as in ZelPlugEdit: each wrapper adds
    // its own form state (the classes are in the shared host library).
    pshost::InstallScriptForms();
    std::printf("wrapper-forms: %.2f ms\n", WrapperMs());
    std::printf("form: %.1f ms\n", FormMs());
    std::printf("start: %.3f s\n", StartSeconds(dir));
    return 0;
}
