// The import dialog on the offscreen platform: the real file dialog shows
// the scripts' entry before "All files", and the chosen filter comes back.
#include "tests/common/TestApplication.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "importexport/FileImport.h"
#include "importexport/ui/FileDialogPrompts.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

namespace {

// Runs the import command through a real Qt file dialog and follows a script's file filter from
// the runner to the dialog and back. An empty script in the extras folder makes the import ask the
// fake runner, whose answer becomes an entry in the dialog. Choosing that entry sends the data
// file through the runner, and the listing it returns ends up in the main state.
QApplication &App()
{
    return TestApplication("test_importexport_ui");
}

struct TListingRunner : IImportScriptRunner
{
    bool ScriptEngineAvailable() override { return true; }
    int RunScriptFile(const QString &, const QString &, const QString &params, QString &output) override
    {
        // Parameters that start with a quote get a converted listing; all others get the filter
        // description.
        output = params.startsWith(u'"') ? QStringLiteral("ID;en\n@Foo.S;converted\n")
                                         : QStringLiteral("filter=Foo files|*.foo\nfoo\n");
        return 0;
    }
};

// Runs check on the file dialog once it is shown, then lets act close it.
void OnDialog(const std::function<void(QFileDialog &)> &act)
{
    // The action is copied into the timer, because this function returns before the dialog exists.
    // It must be called before the import, which blocks until the dialog closes.
    QTimer::singleShot(0, [act] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *d = qobject_cast<QFileDialog *>(w); d && d->isVisible()) {
                act(*d);
                return;
            }
        ADD_FAILURE() << "no file dialog shown";
    });
}

} // namespace

TEST(ImportFileDialog, ScriptFilterBeforeAllFilesAndTheChosenIndex)
{
    App();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir().mkpath(dir.filePath("extras"));
    QFile script(dir.filePath("extras/Foo.Import.dpas"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.close();
    QFile data(dir.filePath("data.foo"));
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("x");
    data.close();

    TMainState s;
    TLangFileListLink links(s);
    s.SetLangFileListLink(&links);
    TFileImport imp(s);
    TQtFileDialogPrompts prompts;
    // Only Qt's own dialog has widgets and filters that the test can reach.
    prompts.UseNativeDialog = false;
    prompts.Folder = dir.path();
    TListingRunner runner;
    imp.FilePrompts = &prompts;
    imp.ScriptRunner = &runner;
    imp.ExtrasFolder = dir.filePath("extras");
    s.AddLangColumn("en", "English", false, false);

    QStringList shown;
    OnDialog([&](QFileDialog &d) {
        shown = d.nameFilters();
        d.reject();
    });
    EXPECT_FALSE(imp.acImportExecute());
    ASSERT_GE(shown.size(), 2);
    EXPECT_EQ(shown.back(), "All files (*.*) (*)");
    EXPECT_EQ(shown[shown.size() - 2], "Foo files (*.foo)");

    OnDialog([&](QFileDialog &d) {
        d.selectNameFilter("Foo files (*.foo)");
        d.selectFile(dir.filePath("data.foo"));
        // accept() is protected in QFileDialog but public in QDialog; the virtual call still runs
        // the file dialog's version.
        static_cast<QDialog &>(d).accept();
    });
    EXPECT_TRUE(imp.acImportExecute());
    EXPECT_TRUE(s.FindItemByID("@Foo.S")) << "the script's filter was chosen";
    // The project is global, so the mark must not outlive the test.
    CurrentProject.Modified = false;
}
