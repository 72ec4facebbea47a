// Form parsing speed over every form of the Lazarus sources (Debian package
// lazarus-src-2.2): the files are read into memory first, then parsed into
// form lines on one core. Prints the best of three runs. Then imports every
// form into one project with the suite's class library (templates/) and
// imports them all a second time, which must add nothing.
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "importexport/ClassLibrary.h"
#include "importexport/FormImport.h"
#include "importexport/zelDFM.h"
#include "tests/pasparse/LazarusForms.h"
#include "util/ErrorList.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// The time since a point of the steady clock, which does not jump when the system time is changed.
double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Counts the unknown properties put to the user, and answers Cancel.
struct TCountingPrompt : IUnknownPropsPrompt
{
    int Forms = 0;
    std::map<QString, int> Properties; // "Class.Property" -> forms
    // Called while an import runs, with the unknown classes and their properties in the manager.
    // It reads them without changing anything; a property raises its count by one for each call
    // that lists it.
    int Ask(TClassLibManager &manager, const QString &, const QString &) override
    {
        ++Forms;
        for (const TClassLibItem &c : manager.Unknown)
            for (const TClassLibItem &p : c.Children)
                ++Properties[c.Name + u'.' + p.Name];
        return kUnknownPropsCancel;
    }
};

// Imports every form once; the number of rows added.
int ImportAll(TMainState &state, const std::vector<QByteArray> &forms, const std::vector<QString> &names,
              TFormImportOptions options, int &failed)
{
    // The result is a difference of row counts, so a second import of the same forms gives 0 when
    // it adds nothing.
    const int before = state.vstLangs.RootNodeCount();
    const TNodeHandle imported = state.FindTagNode(TMainState::TagImported);
    // One batch serves all forms of the pass and carries the options.
    TFormImportBatch batch(state, options);
    TErrorList errors;
    // forms and names run in parallel: names[i] is the path of forms[i], so both must have the
    // same length and order.
    for (size_t i = 0; i < forms.size(); ++i)
        ImportFormText(state, forms[i], NoNode, names[i], imported, QStringLiteral("?"), errors, &batch);
    // Counts reported errors, not forms: a form with two errors adds two. The caller's earlier
    // value is overwritten.
    failed = int(errors.Errors().size());
    return state.vstLangs.RootNodeCount() - before;
}

// Three passes: a timed import into an empty project, a timed repeat into the same one, and an
// untimed pass that gathers unknown properties. Tags, languages and libraries are set up before
// the clock starts.
void BenchImport(const std::vector<QByteArray> &forms, const std::vector<QString> &names)
{
    AppSettings.Folders.TemplatesFolder = QStringLiteral(ZEL_TEMPLATES_DIR "/");
    TMainState state;
    state.AddTagNode(TMainState::TagTranslate, 0xFF, {}, QStringLiteral("To translate"), true, false);
    state.AddTagNode(TMainState::TagImported, 0xFF00, {}, QStringLiteral("Imported"), true, false);
    state.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    state.AddLangColumn(QStringLiteral("de"), QStringLiteral("German"), false, false);
    state.LoadExcludedLibraries({});
    TErrorList errors;
    state.LoadLibraries(false, &errors);
    // Library errors are printed but do not end the run; the imports then work with what was
    // loaded.
    if (!errors.IsEmpty())
        std::printf("library errors: %s\n", qPrintable(errors.Text()));

    int failed = 0;
    const Clock::time_point start = Clock::now();
    const int added = ImportAll(state, forms, names, {false, true}, failed);
    const double seconds = Seconds(start);
    std::printf("import: %.3f s\n", seconds);
    std::printf("items: %d\n", added);
    std::printf("import failed: %d\n", failed);

    // With a focused item every form asks which language file its values
    // go to (the proposal by form prefix).
    state.vstLangs.SetFocusedNode(state.vstLangs.GetFirst());
    const Clock::time_point again = Clock::now();
    const int addedAgain = ImportAll(state, forms, names, {false, true}, failed);
    std::printf("second import: %.3f s\n", Seconds(again));
    std::printf("second import items added: %d\n", addedAgain);

    // Which properties the library leaves unknown (not timed).
    TCountingPrompt prompt;
    // The prompt is a local object, so the previous one has to be put back before this function
    // returns, or a later import would call through a dangling pointer.
    IUnknownPropsPrompt *previous = SetUnknownPropsPrompt(&prompt);
    // A new project, because state already holds the rows of every form and would not show a first
    // import.
    TMainState fresh;
    fresh.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    fresh.LoadExcludedLibraries({});
    fresh.LoadLibraries(false, &errors);
    ImportAll(fresh, forms, names, {true, false}, failed);
    SetUnknownPropsPrompt(previous);
    std::printf("forms with unknown properties: %d\n", prompt.Forms);
    std::printf("unknown properties: %zu\n", prompt.Properties.size());
    // The list comes out sorted by name, as the map keeps its keys in order.
    if (std::getenv("BENCH_FORMS_LIST_UNKNOWN"))
        for (const auto &[name, count] : prompt.Properties)
            std::printf("  %s (%d)\n", qPrintable(name), count);
}

} // namespace

int main()
{
    if (!fs::is_directory(lazarusforms::SourceRoot)) {
        std::printf("The Lazarus sources are missing: install the Debian package lazarus-src-2.2.\n");
        return 1;
    }
    std::vector<QByteArray> forms;
    std::vector<QString> names;
    double bytes = 0;
    for (const fs::path &path : lazarusforms::FormFiles()) {
        const std::string data = lazarusforms::ReadBytes(path);
        // The length is passed along so that zero bytes inside a form do not cut it short.
        forms.emplace_back(data.data(), qsizetype(data.size()));
        names.push_back(QString::fromStdString(path.string()));
        bytes += double(data.size());
    }
    // Without this test the rates below would be computed from an empty run.
    if (forms.empty()) {
        std::printf("No forms found below %s.\n", lazarusforms::SourceRoot);
        return 1;
    }

    // -1 means that no run has been measured yet.
    double bestParse = -1, bestTotal = -1;
    int failed = 0;
    for (int run = 0; run < 3; ++run) {
        Clock::time_point start = Clock::now();
        for (const QByteArray &form : forms) {
            TDfmTree tree;
            // A form that does not parse must not end the run. It is not counted here; the failure
            // count comes from FormTextToLines below.
            try {
                ParseFormFile(std::string_view(form.constData(), std::size_t(form.size())), tree);
            } catch (const EParserError &) {
            }
        }
        const double parse = Seconds(start);

        // A fresh start: total covers the FormTextToLines loop alone and does not contain the
        // parse time above.
        start = Clock::now();
        // Reset in each run, so that the printed number is that of the last run and not the sum of
        // three.
        failed = 0;
        for (const QByteArray &form : forms) {
            TFormLines lines;
            QString formClass, error;
            if (!FormTextToLines(form, lines, formClass, error))
                ++failed;
        }
        const double total = Seconds(start);
        // The two minima are kept apart and may come from different runs.
        if (bestParse < 0 || parse < bestParse)
            bestParse = parse;
        if (bestTotal < 0 || total < bestTotal)
            bestTotal = total;
    }
    std::printf("forms: %zu\n", forms.size());
    std::printf("failed: %d\n", failed);
    std::printf("parse: %.3f s\n", bestParse);
    std::printf("total: %.3f s\n", bestTotal);
    // Both rates use the best FormTextToLines time, and a megabyte is 1,000,000 bytes: 20 MB in
    // 0.5 s would print 40.0.
    std::printf("forms/s: %.0f\n", double(forms.size()) / bestTotal);
    std::printf("MB/s: %.1f\n", bytes / 1e6 / bestTotal);
    BenchImport(forms, names);
    // The exit code reflects the forms that FormTextToLines refused; errors of the imports are
    // just printed.
    return failed ? 1 : 0;
}
