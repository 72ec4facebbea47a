// Import and source-file speed: a CSV of 100,000 rows x 30 languages into
// an empty project, then again with "import only into values to
// translate"; every .pas and .pp of the Free Pascal sources (Debian package
// fpc-source-3.2.2) added as source files of one project, then all deleted
// with the delete command; every .lfm of the Lazarus sources (Debian
// package lazarus-src-2.2) added as source files.
#include "core/LangFileList.h"
#include "core/LibraryFiles.h"
#include "core/MainState.h"
#include "core/UserPrompts.h"
#include "importexport/FileImport.h"
#include "importexport/SourceFiles.h"
#include "util/ErrorList.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

// The clock is monotonic, so a change of the system time during a run cannot distort the figure.
// The duration counts in double seconds, so fractions survive.
double Seconds(Clock::time_point since)
{
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Paths of all files below root that match one of the masks. A root that does not exist gives an
// empty list rather than an error, and the callers take an empty list to mean that the package is
// not installed.
QStringList FilesBelow(const QString &root, const QStringList &masks)
{
    QStringList out;
    QDirIterator it(root, masks, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    // The iterator promises no order; sorting gives each run the same sequence of files, so their
    // timings can be compared.
    out.sort();
    return out;
}

// The header and every row loop over this one array, so the columns of the CSV always line up.
const char *const Codes[] = {"en", "de", "fr", "es", "it", "pt", "nl", "sv", "da", "fi", "nb", "pl", "cs", "sk", "hu",
                             "ro", "bg", "el", "tr", "ru", "uk", "ja", "zh", "ko", "ar", "he", "th", "vi", "id", "ms"};

void BenchCsv(const QString &folder)
{
    const QString csv = folder + QStringLiteral("/big.csv");
    {
        // The block ends the life of the file object, which flushes and closes it before the
        // import opens the same path.
        QFile f(csv);
        if (!f.open(QIODevice::WriteOnly))
            return;
        QByteArray header = "ID";
        // Gives ID;"Language (en)";"Language (de)" and so on. The language names are quoted, the
        // ID column is not.
        for (const char *c : Codes)
            header += QByteArray(";\"Language (") + c + ")\"";
        f.write(header + "\r\n");
        QByteArray line;
        for (int r = 0; r < 100000; ++r) {
            // Fifty labels per form: row 123 becomes TForm2.Label23.Caption. The pair of quotient
            // and remainder is different for each row, so no ID occurs twice.
            line = "TForm" + QByteArray::number(r / 50) + ".Label" + QByteArray::number(r % 50) + ".Caption";
            // Row 123 holds "Text 123 de" in the German column. The texts contain neither quotes
            // nor semicolons, so nothing needs escaping.
            for (const char *c : Codes)
                line += QByteArray(";\"Text ") + QByteArray::number(r) + ' ' + c + "\"";
            f.write(line + "\r\n");
        }
    }
    CurrentProject.FileName = folder + QStringLiteral("/Project.zpj");
    TMainState s;
    TLangFileListLink links(s);
    s.SetLangFileListLink(&links);
    s.AddTagNode(TMainState::TagTranslate, 0xFF, {}, QStringLiteral("To translate"), true, false);
    s.AddTagNode(TMainState::TagImported, 0xFF00, {}, QStringLiteral("Imported"), true, false);
    TFileImport imp(s);
    // Both imports report into this list, which is printed once at the end.
    TErrorList errors;
    Clock::time_point start = Clock::now();
    imp.ImportFiles({csv}, 0, imp.Filter, {}, &errors);
    std::printf("csv new: %.3f s\n", Seconds(start));
    std::printf("csv items: %d\n", s.vstLangs.RootNodeCount());
    std::printf("csv languages: %d\n", s.LangColumnCount());
    // The grid is not emptied and the importer is kept, so the second pass meets the rows that the
    // first one made, and this option is the one thing that changes between them.
    imp.Options.CondImport = true;
    start = Clock::now();
    imp.ImportFiles({csv}, 0, imp.Filter, {}, &errors);
    std::printf("csv update: %.3f s\n", Seconds(start));
    std::printf("csv values written on update: %d\n", imp.ImportedCount());
    if (errors.HasErrors())
        std::printf("csv errors: %s\n", qPrintable(errors.Text()));
}

// Answers Yes to each message box, so that the delete command can run unattended; other kinds of
// prompt keep the behaviour of the base class.
struct TYes : TScriptedUserPrompts
{
    int MessageDlgEx(const QString &, const QString &, TMsgDlgType, const TMessageOptions &) override { return mrYes; }
};

void BenchUnits(const QString &folder)
{
    const QStringList units = FilesBelow(QStringLiteral("/usr/share/fpcsrc/3.2.2"), {"*.pas", "*.pp"});
    if (units.isEmpty()) {
        std::printf("The Free Pascal sources are missing: install the Debian package fpc-source-3.2.2.\n");
        return;
    }
    // Each project-based benchmark sets its own name in the shared temporary folder, since
    // CurrentProject is global and would otherwise still hold the previous one.
    CurrentProject.FileName = folder + QStringLiteral("/Units.zpj");
    TMainState s;
    s.AddTagNode(TMainState::TagTranslate, 0xFF, {}, QStringLiteral("To translate"), true, false);
    s.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    TSourceFiles files(s);
    TErrorList errors;
    // Started after the list of files was gathered, so walking the directory tree is not part of
    // the figure.
    Clock::time_point start = Clock::now();
    // The list is passed as a single string with one path per line.
    files.AddSourceFiles(units.join(u'\n'), &errors);
    std::printf("add units: %.3f s\n", Seconds(start));
    std::printf("unit files: %d\n", s.vstVCL.RootNodeCount());
    std::printf("unit items: %d\n", s.vstLangs.RootNodeCount());
    std::printf("unit load errors: %d\n", int(errors.Errors().size()));
    // The delete command takes no arguments and works from the selection, so every top-level node
    // has to be selected first. This is done before the timer starts.
    for (TVTNode *n : s.vstVCL.RootNode()->Children())
        s.vstVCL.SetSelected(n->Handle(), true);
    TYes yes;
    // Declared after the prompts object, so it is destroyed first and never refers to a dead one.
    TUserPromptsScope scope(&yes);
    start = Clock::now();
    files.acDelVCLExecute();
    std::printf("delete units: %.3f s\n", Seconds(start));
    std::printf("items after delete: %d\n", s.vstLangs.RootNodeCount());
}

void BenchForms(const QString &folder)
{
    const QStringList forms = FilesBelow(QStringLiteral("/usr/lib/lazarus/2.2.6"), {"*.lfm"});
    if (forms.isEmpty()) {
        std::printf("The Lazarus sources are missing: install the Debian package lazarus-src-2.2.\n");
        return;
    }
    CurrentProject.FileName = folder + QStringLiteral("/Forms.zpj");
    // The macro must expand to a string literal, because it is joined with the slash at compile
    // time.
    AppSettings.Folders.TemplatesFolder = QStringLiteral(ZEL_TEMPLATES_DIR "/");
    TMainState s;
    s.AddTagNode(TMainState::TagTranslate, 0xFF, {}, QStringLiteral("To translate"), true, false);
    s.AddLangColumn(QStringLiteral("en"), QStringLiteral("English"), false, false);
    s.LoadExcludedLibraries({});
    // The library loading and the adding of forms share this list, so the number of load errors
    // printed below can include errors from the libraries.
    TErrorList errors;
    s.LoadLibraries(false, &errors);
    TSourceFiles files(s);
    files.FormOptions = {false, true};
    Clock::time_point start = Clock::now();
    files.AddSourceFiles(forms.join(u'\n'), &errors);
    std::printf("add forms: %.3f s\n", Seconds(start));
    std::printf("form files: %d\n", s.vstVCL.RootNodeCount());
    std::printf("form items: %d\n", s.vstLangs.RootNodeCount());
    std::printf("form load errors: %d\n", int(errors.Errors().size()));
}

} // namespace

int main()
{
    QTemporaryDir folder;
    if (!folder.isValid())
        return 1;
    // The three parts share one temporary folder, which is removed when main returns. A missing
    // source package only prints a hint, so the exit code is still 0.
    BenchCsv(folder.path());
    BenchUnits(folder.path());
    BenchForms(folder.path());
    return 0;
}
