// Generates the constants unit for 100,000 constants (a tenth of them in
// arrays with gaps) and 10,000 resource strings from 100 units, and, when
// fpc is installed, compiles it with the run-time language manager.
// --no-fpc: the generator alone. --scale F: F times the items.
#include "importexport/ConstsUnit.h"

#include "core/MainState.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

// Shared by Generate, which names SText0 to SText99 of a unit in its item IDs, and Compile, which
// declares the same strings. Both loops have to use this one count, or the items would name
// strings that the written units lack.
constexpr int PerUnit = 100;

struct TBenchUnit
{
    // Compile saves this text as BenchConsts.pas and writes as many BenchRes units as Units says,
    // so the two have to come from the same Generate call.
    QString Text;
    int Items = 0;
    int Units = 0;
    double Seconds = 0;
};

// Fills a model, then times BuildLangConstsUnit on it. Returns false when the builder reported
// errors; unit is filled in even then.
bool Generate(double scale, TBenchUnit &unit)
{
    // At scale 0.1 this gives 9,000 plain constants and 100 arrays; fractions are cut off.
    const int plain = int(90000 * scale), arrays = int(1000 * scale);
    // At least one resource unit is kept: a scale of 0.005 would otherwise round down to none.
    unit.Units = std::max(1, int(100 * scale));
    // Ten elements per array, every third index missing.
    const int indexes[] = {0, 1, 2, 4, 5, 7, 8, 10, 11, 13};

    TMainState state;
    state.ReserveLangColumns(2);
    state.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    state.AddLangColumn(QStringLiteral("de"), QStringLiteral("German"), false, false);
    // Values follow the order in which the columns were added: index 0 is en, index 1 is de.
    const auto add = [&](const QString &id, const QString &text) {
        TLangItem *item = state.Item(state.AddItemNode(likConstant, id));
        item->Values[0].Text = text;
        item->Values[1].Text = text + QStringLiteral(" (de)");
    };
    // 7919 is prime, so as long as plain is not a multiple of it the IDs are a permutation: each
    // number comes once, but out of order. With 90,000 constants, i = 1 gives str_Const7919 and i
    // = 12 gives str_Const5028.
    for (int i = 0; i < plain; ++i)
        add(QStringLiteral("str_Const%1").arg(i * 7919 % plain), QStringLiteral("Text number %1 with a 'quote'").arg(i));
    for (int a = 0; a < arrays; ++a)
        for (int i : indexes)
            add(QStringLiteral("arr_List%1_%2").arg(a).arg(i), QStringLiteral("Element %1 of %2").arg(i).arg(a));
    // These IDs have the form @unit.name and no source text; the text stands in the resourcestring
    // section that Compile writes.
    for (int u = 0; u < unit.Units; ++u)
        for (int r = 0; r < PerUnit; ++r)
            add(QStringLiteral("@BenchRes%1.SText%2").arg(u).arg(r), QString());
    // Worked out from the loops above, not asked of the model: at scale 1 it is 90,000 + 10,000 +
    // 10,000 = 110,000. A change to a loop or to the index list has to be repeated here.
    unit.Items = plain + arrays * 10 + unit.Units * PerUnit;

    TProjectInfo project;
    project.ConstsFile = QStringLiteral("BenchConsts.pas");
    project.DefaultLangCode = QStringLiteral("en");
    project.ConstsTexts = true;
    TErrorList errors;
    QElapsedTimer t;
    // Started after the model is filled, so that the figure covers the builder alone.
    t.start();
    unit.Text = BuildLangConstsUnit(state, project, errors);
    unit.Seconds = t.nsecsElapsed() / 1e9;
    if (!errors.IsEmpty())
        std::fprintf(stderr, "generation reported: %s\n", qPrintable(errors.Text()));
    return errors.IsEmpty();
}

// Runs one compile in folder and returns the whole output; ok tells whether it succeeded.
QByteArray RunFpc(const QString &fpc, const QString &folder, const QString &file, bool &ok)
{
    QProcess p;
    p.setWorkingDirectory(folder);
    // Errors and ordinary messages arrive in one stream, so a single readAll gets both.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // -FE. puts the compiled files into the working folder, where the later compiles find the
    // units they use.
    p.start(fpc, {QStringLiteral("-Mdelphi"), QStringLiteral("-FE."), file});
    // Waits up to 15 minutes. A timeout or an fpc that does not start makes the first test false;
    // the exit code is looked at last because it means nothing after a crash.
    ok = p.waitForFinished(900000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    return p.readAll();
}

// Compiles the unit (its resource units and the manager first, so that
// the figure is the constants unit's own); -1 when fpc fails.
double Compile(const QString &fpc, const TBenchUnit &unit, QByteArray &log)
{
    QTemporaryDir dir;
    // With ZEL_BENCH_KEEP set the folder outlives the run, so that the sources can be looked at or
    // compiled by hand.
    dir.setAutoRemove(!qEnvironmentVariableIsSet("ZEL_BENCH_KEEP"));
    // The file name has to agree with the ConstsFile set in Generate, since Pascal finds a unit by
    // its file name.
    if (!SaveTextToFile(unit.Text, dir.filePath(QStringLiteral("BenchConsts.pas")))
        || !QFile::copy(QStringLiteral(ZEL_TEMPLATES_DIR "/zelLangMan.pas"), dir.filePath(QStringLiteral("zelLangMan.pas")))
        || !QFile::copy(QStringLiteral(ZEL_TEMPLATES_DIR "/zelLangIDs.inc"), dir.filePath(QStringLiteral("zelLangIDs.inc")))) {
        log = "cannot write the sources";
        return -1;
    }
    bool ok = false;
    log = RunFpc(fpc, dir.path(), QStringLiteral("zelLangMan.pas"), ok);
    // Stops at the first unit that fails, which leaves that unit's output in log for the caller.
    for (int u = 0; ok && u < unit.Units; ++u) {
        QString res = QStringLiteral("unit BenchRes%1;\r\n\r\ninterface\r\n\r\nresourcestring\r\n").arg(u);
        for (int r = 0; r < PerUnit; ++r)
            res += QStringLiteral("  SText%1 = 'Resource %1 of unit %2';\r\n").arg(r).arg(u);
        res += QStringLiteral("\r\nimplementation\r\n\r\nend.\r\n");
        const QString name = QStringLiteral("BenchRes%1.pas").arg(u);
        ok = SaveTextToFile(res, dir.filePath(name));
        if (ok)
            log = RunFpc(fpc, dir.path(), name, ok);
    }
    if (!ok)
        return -1;
    QElapsedTimer t;
    t.start();
    log = RunFpc(fpc, dir.path(), QStringLiteral("BenchConsts.pas"), ok);
    return ok ? t.nsecsElapsed() / 1e9 : -1;
}

// The compiler's error lines.
QByteArray Errors(const QByteArray &log)
{
    QByteArray lines;
    for (const QByteArray &line : log.split('\n'))
        if (line.contains("Fatal:") || line.contains("Error:"))
            lines += line + '\n';
    return lines;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Index 0 is the program itself and -1 means the option is absent, hence the test for > 0.
    const qsizetype scaleAt = args.indexOf(QStringLiteral("--scale"));
    const double scale = scaleAt > 0 ? args.value(scaleAt + 1).toDouble() : 1.0;

    TBenchUnit unit;
    if (!Generate(scale, unit))
        return 1;
    std::printf("items: %d items\n", unit.Items);
    std::printf("unit size: %.1f MB\n", unit.Text.size() / 1e6);
    std::printf("generate: %.3f s\n", unit.Seconds);
    // Shows the generator's figures before a compile that may take minutes.
    std::fflush(stdout);

    // An empty path stands for both cases, --no-fpc and no fpc found; neither counts as a failure
    // of the benchmark.
    const QString fpc =
        args.contains(QStringLiteral("--no-fpc")) ? QString() : QStandardPaths::findExecutable(QStringLiteral("fpc"));
    if (fpc.isEmpty()) {
        std::printf("fpc compile: not measured (install the Debian package fpc)\n");
        return 0;
    }
    QByteArray log;
    const double seconds = Compile(fpc, unit, log);
    if (seconds >= 0) {
        std::printf("fpc compile: %.2f s\n", seconds);
        return 0;
    }
    // Free Pascal 3.2.2 gives up on units of this size (a procedure too
    // complex, or an internal error writing the object file): measure a
    // tenth of it as well.
    std::fprintf(stderr, "fpc failed on the full unit:\n%s", Errors(log).constData());
    // Built anew and not cut from the large text, because the number of resource units shrinks
    // along with the constants.
    TBenchUnit small;
    if (!Generate(scale / 10, small))
        return 1;
    const double smallSeconds = Compile(fpc, small, log);
    if (smallSeconds < 0) {
        std::fprintf(stderr, "fpc failed:\n%s", Errors(log).constData());
        return 1;
    }
    std::printf("fpc compile %d items: %.2f s\n", small.Items, smallSeconds);
    // Success although the full unit failed: the compile of the tenth is a valid result.
    return 0;
}
