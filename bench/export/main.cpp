// The CSV export of 100,000 items x 30 languages (a tenth of the rows
// filtered out, two columns hidden), and the class library manager's
// load and save of 2,000 classes with 10 rules each.
// The CSV is then read back into a fresh project by the CSV import.
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "importexport/ClassLibrary.h"
#include "importexport/ExportFormats.h"
#include "importexport/ImportFormats.h"
#include "util/ErrorList.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>

namespace {

constexpr int Items = 100000, Languages = 30;

// Exports a filled model, then imports the file into a second one; false when either step fails or
// the row count is off.
bool BenchExport(const QString &folder)
{
    TMainState state;
    state.ReserveLangColumns(Languages);
    for (int l = 0; l < Languages; ++l)
        state.AddLangColumn(QStringLiteral("l%1").arg(l), QStringLiteral("Language %1").arg(l), false, false);
    for (int c : {3, 17})
        state.vstLangs.Header().Modify(c, [](TVTColumn &col) { col.Visible = false; });
    // The running number in the label keeps every ID unique: i = 120 gives Form2.Label120.Caption.
    for (int i = 0; i < Items; ++i) {
        const TNodeHandle row = state.AddItemNode(i % 7 == 0 ? likMessage : likConstant, QStringLiteral("Form%1.Label%2.Caption").arg(i / 50).arg(i));
        TLangItem *item = state.Item(row);
        // The quotes and the semicolon are there to make the CSV writer and reader deal with
        // quoting. The \\n is a backslash and an n in the text, not a line break.
        for (int l = 0; l < Languages; ++l)
            item->Values[size_t(l)].Text = QStringLiteral("Text %1 in \"language\" %2; with\\nbreak").arg(i).arg(l);
        // Hides rows 0, 10, 20 and so on, 10,000 in all; the row count after the reimport relies
        // on this share.
        if (i % 10 == 0)
            state.vstLangs.SetVisible(row, false);
    }
    const QString file = folder + QStringLiteral("/bench.csv");
    TErrorList errors;
    QElapsedTimer t;
    t.start();
    const bool ok = ExportCsvFile(state, file, errors);
    const double seconds = t.nsecsElapsed() / 1e9;
    // The first figure includes writing the file; this second pass times the building of the CSV
    // alone. It runs before ok is tested, so its line is printed even after a failed export.
    t.restart();
    const QByteArray built = BuildExportCsv(state);
    std::printf("export build: %.3f s\n", t.nsecsElapsed() / 1e9);
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(errors.Text()));
        return false;
    }
    std::printf("export: %.3f s\n", seconds);
    std::printf("export size: %.1f MB\n", QFileInfo(file).size() / 1e6);

    // Has the same language codes, l0 to l29, as the exported model, but no rows.
    TMainState fresh;
    fresh.ReserveLangColumns(Languages);
    for (int l = 0; l < Languages; ++l)
        fresh.AddLangColumn(QStringLiteral("l%1").arg(l), QStringLiteral("Language %1").arg(l), false, false);
    TImportState import;
    TImportContext ctx{fresh, import, {}, errors};
    ctx.Options.SetImpTag = false;
    t.restart();
    bool read = false;
    {
        // The item cache lives just for the import. The time is read after the block, so setting
        // the cache up and releasing it both count.
        TItemCacheScope cache(fresh);
        read = ImportCsvFile(ctx, file, nullptr);
    }
    const double reimport = t.nsecsElapsed() / 1e9;
    // 100,000 - 10,000 = 90,000 rows: fewer would mean lost or merged rows, more would mean that
    // hidden ones were exported.
    if (!read || fresh.vstLangs.RootNodeCount() != Items - Items / 10) {
        std::fprintf(stderr, "reimport: %d rows read\n%s\n", fresh.vstLangs.RootNodeCount(), qPrintable(errors.Text()));
        return false;
    }
    std::printf("reimport: %.3f s\n", reimport);
    return true;
}

// Writes the libraries into a folder of its own, then loads and saves them through the manager.
bool BenchLibMan(const QString &folder)
{
    // The closing slash is needed: the library file names are appended directly to this folder.
    AppSettings.Folders.TemplatesFolder = folder + QStringLiteral("/templates/");
    QDir().mkpath(AppSettings.Folders.TemplatesFolder);
    // Four libraries of 500 classes; each class with 10 rules across the
    // categories.
    for (int lib = 0; lib < 4; ++lib) {
        QByteArray text = "[quorvel language library]\ntitle=Bench\n";
        const char *sections[] = {"VCL.skip.classes", "VCL.class.properties", "VCL.skip.properties"};
        for (int s = 0; s < 3; ++s) {
            text += QByteArray("[") + sections[s] + "]\n";
            for (int c = 0; c < 500; ++c) {
                text += "TBench" + QByteArray::number(lib) + "_" + QByteArray::number(c) + "=";
                // 3 + 4 + 3 rules over the three sections make the 10 of each class.
                const int rules = s == 1 ? 4 : 3;
                // The first section gets values, as in TBench0_0=Prop0=v*,Prop1=v*,Prop2=v*; the
                // other two list bare names, as in TBench0_0=Prop0,Prop1,Prop2,Prop3.
                for (int r = 0; r < rules; ++r)
                    text += (r ? "," : "") + QByteArray(s == 0 ? "Prop" : "Prop") + QByteArray::number(r) +
                            (s == 0 ? "=v*" : "");
                text += "\n";
            }
        }
        QFile f(AppSettings.Folders.TemplatesFolder + QStringLiteral("lib%1.zlb").arg(lib));
        // A short write counts as a failure. The file is closed at the end of each round, so its
        // content is on disk before the manager loads it.
        if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size())
            return false;
    }
    TMainState state;
    state.LoadExcludedLibraries({});
    QElapsedTimer t;
    t.start();
    TClassLibManager manager;
    manager.LoadLibraries(state, 0);
    std::printf("libman load: %.1f ms\n", t.nsecsElapsed() / 1e6);
    TErrorList errors;
    const bool ok = manager.SaveLibraries(state, errors);
    // The timer was not restarted after the load, so this figure is load and save together.
    const double ms = t.nsecsElapsed() / 1e6;
    if (!ok) {
        std::fprintf(stderr, "%s\n", qPrintable(errors.Text()));
        return false;
    }
    std::printf("libman: %.1f ms\n", ms);
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return 1;
    // The library part is skipped when the export part fails. Both work in the same temporary
    // folder, which is removed on exit.
    const bool ok = BenchExport(tmp.path()) && BenchLibMan(tmp.path());
    return ok ? 0 : 1;
}
