// Writes screenshots of the dialogs as the editor's menus open them, over
// a copy of the example project, to the folder given (default
// "propdlgs-shots"): the project properties of the open project (General
// and Languages pages), the language-file properties, the about box, the
// splash, the New project dialog with two languages chosen, and the
// report viewer on an HTML report.
//   xvfb-run -a -s '-screen 0 1280x900x24' build/tests/ui/propdlgs/ui_propdlgs_shots out/
#include "Main.h"
#include "ProgramMain.h"

#include "core/GlobalDefs.h"
#include "core/LangFileList.h"
#include "core/MainState.h"
#include "core/Settings.h"
#include "core/StartUp.h"
#include "core/UserPrompts.h"
#include "core/ui/zelDialogs.h"
#include "editing/ui/About.h"
#include "editing/ui/PRJFile.h"
#include "editing/ui/Reports.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>

#include <cstdio>
#include <functional>

namespace {

// Starts the real main window in a temporary home and triggers its actions one after another,
// taking a picture of each dialog that opens. Shoot arms a timer, opens a modal dialog and lets
// the timer callback prepare, save and reject it, so main goes on only when the dialog has closed.
// Out and Ok are shared by the helpers: Out is set once in main before the first picture, and a
// failure in a helper turns Ok false for the exit code.
QString Out;
bool Ok = true;

// A null widget counts as a failed picture, because the && stops before grab. Ok is combined with
// &=, so a later success cannot hide an earlier failure.
bool Save(QWidget *w, const QString &name)
{
    QApplication::processEvents();
    const QString file = Out + u'/' + name;
    const bool ok = w && w->grab().save(file);
    if (!ok)
        std::fprintf(stderr, "cannot write %s\n", qPrintable(file));
    else
        std::printf("%s\n", qPrintable(file));
    Ok &= ok;
    return ok;
}

// Opens a modal dialog with open(); once it shows, prepare() runs on it,
// the picture is taken and the dialog is closed.
void Shoot(const QString &name, const std::function<void()> &open,
           const std::function<void(QWidget *)> &prepare = {})
{
    // Armed before open(), since a modal dialog blocks there and the timer has to fire inside its
    // event loop. The name and the function are copied because open() may return early, and the
    // parameters of Shoot would then be gone.
    QTimer::singleShot(300, [name, prepare] {
        QWidget *d = QApplication::activeModalWidget();
        if (!d) {
            std::fprintf(stderr, "no dialog for %s\n", qPrintable(name));
            Ok = false;
            return;
        }
        if (prepare)
            prepare(d);
        Save(d, name);
        // Ends the modal loop, which lets open() return and the next picture begin. Rejecting also
        // means that nothing entered in the dialog is accepted.
        if (auto *dialog = qobject_cast<QDialog *>(d))
            dialog->reject();
    });
    open();
}

// Finds actions by object name, so renaming one in the window also needs a change here.
QAction *Action(TfrmZelSuite &w, const char *name)
{
    auto *a = w.findChild<QAction *>(QString::fromLatin1(name));
    if (!a) {
        std::fprintf(stderr, "no action %s\n", name);
        Ok = false;
    }
    return a;
}

} // namespace

int main(int argc, char **argv)
{
    // The environment is changed before QApplication and InitGlobals, so that paths derived from
    // the home folder lead into the temporary one. Declared first, the folder is removed last,
    // after the window is gone.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    qputenv("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/config")).toUtf8());
    QApplication app(argc, argv);
    Out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("propdlgs-shots");
    QDir().mkpath(Out);

    const QString project = home.path() + QStringLiteral("/Demo");
    QDir().mkpath(project);
    for (const QString &f : QDir(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/examples/Demo/") + f, project + u'/' + f);
    // Has to come before the first use of AppSettings, whose folders and ini file name are read
    // below.
    InitGlobals({QCoreApplication::applicationFilePath(), QStringLiteral("ZelSuite"), QStringLiteral("ZelSuite"),
                 QStringLiteral("1.0.0.0"), QStringLiteral("Copyright (C) 2026 the Quorvel team")});
    // The libraries that come with the suite (the language names among them).
    QDir().mkpath(AppSettings.Folders.TemplatesFolder);
    for (const QString &f : QDir(QStringLiteral(ZEL_SOURCE_DIR "/templates")).entryList(QDir::Files))
        QFile::copy(QStringLiteral(ZEL_SOURCE_DIR "/templates/") + f, AppSettings.Folders.TemplatesFolder + f);
    // Loaded here and not by the window, because the interface language is set from it before any
    // dialog is built. Ownership then moves to the window, so settings is null from there on.
    auto settings = std::make_unique<TSettingsFile>();
    settings->Load(AppSettings.Files.IniFile);
    InitUILanguage(*settings);
    TProgramDialogs dialogs;
    dialogs.FileDialogs().UseNativeDialog = false;

    {
        // The splash is not modal, so it is saved directly and not through Shoot. The block
        // destroys it before the main window is created.
        TfrmRAAbout splash(true);
        splash.ShowBuildInfo();
        splash.show();
        splash.ShowProgressMessage(QStringLiteral("Loading application settings ..."));
        Save(&splash, QStringLiteral("splash.png"));
    }

    TfrmZelSuite window(std::move(settings));
    dialogs.SetOwner(&window);
    // The project path is handed over before the start step, which is called by hand two lines
    // below. The pictures after that rely on the open project and its language files.
    window.CommandLine().ParseCommandLine({QStringLiteral("ZelSuite"), project + QStringLiteral("/Demo.zpj")});
    window.show();
    window.TimerStartTimer();
    QApplication::processEvents();

    Shoot(QStringLiteral("project-properties-general.png"), [&] { Action(window, "acPropsPRJ")->trigger(); });
    // Each picture triggers the action anew, since Shoot has closed the previous dialog. The page
    // is chosen in prepare: index 1 for the languages, 2 for the options.
    Shoot(QStringLiteral("project-properties-languages.png"), [&] { Action(window, "acPropsPRJ")->trigger(); },
          [](QWidget *d) { d->findChild<QTabWidget *>(QStringLiteral("ptMain"))->setCurrentIndex(1); });
    Shoot(QStringLiteral("project-properties-options.png"), [&] { Action(window, "acPropsPRJ")->trigger(); },
          [](QWidget *d) { d->findChild<QTabWidget *>(QStringLiteral("ptMain"))->setCurrentIndex(2); });
    TMainState &s = window.State();
    const TNodeHandle first = s.vstLangFiles.GetFirst();
    // The properties action works on a language file, so the first one is focused and selected.
    // UpdateActions then brings the actions in line with that selection before the trigger.
    s.vstLangFiles.SetFocusedNode(first);
    s.vstLangFiles.SetSelected(first, true);
    window.UpdateActions();
    Shoot(QStringLiteral("langfile-properties.png"), [&] { Action(window, "acPropsLF")->trigger(); });
    Shoot(QStringLiteral("about.png"), [&] { Action(window, "acAbout")->trigger(); });

    const QString report = home.path() + QStringLiteral("/report.html");
    QFile r(report);
    if (r.open(QIODevice::WriteOnly))
        r.write("<!DOCTYPE html><html><head><title>Translation report</title></head><body>"
                "<h2>Demo project</h2><table border=1 cellpadding=4><tr><th>Language</th><th>Items</th>"
                "<th>To translate</th></tr><tr><td>English</td><td>24</td><td>0</td></tr>"
                "<tr><td>Deutsch</td><td>24</td><td>3</td></tr></table>"
                "<p>See <a href=\"https://example.org/\">the project page</a>.</p></body></html>");
    // Closing writes out buffered data, so the viewer finds the whole report on disk.
    r.close();
    Shoot(QStringLiteral("report-viewer.png"), [&] { ShowReport(report); });

    Shoot(QStringLiteral("new-project.png"), [&] { Action(window, "acNew")->trigger(); },
          [&](QWidget *d) {
              d->findChild<QLineEdit *>(QStringLiteral("edName"))->setText(QStringLiteral("My: App"));
              // Set after the name, so this path stands even if a change of name should touch the
              // file field.
              d->findChild<QLineEdit *>(QStringLiteral("edFile"))->setText(home.path() + QStringLiteral("/New/MyApp.zpj"));
              d->findChild<QTabWidget *>(QStringLiteral("ptMain"))->setCurrentIndex(1);
              auto *avail = d->findChild<QListWidget *>(QStringLiteral("lbLangsAvail"));
              // Picks the first and third available language. Out of range, item() gives null, so
              // a list of two entries would have just its first one selected.
              for (int i : {0, 2})
                  if (avail->item(i))
                      avail->item(i)->setSelected(true);
              // Clicking the button takes the same way as a user would, through whatever is
              // connected to it.
              d->findChild<QToolButton *>(QStringLiteral("sbLAdd"))->click();
          });
    // No prepare function this time, so the dialog is shown as it opens.
    Shoot(QStringLiteral("new-project-empty.png"), [&] { Action(window, "acNew")->trigger(); });

    window.CloseDiscarding();
    // Clears the pointer while the window still exists. The window is destroyed before dialogs,
    // which was declared earlier and would otherwise keep a dead owner.
    dialogs.SetOwner(nullptr);
    return Ok ? 0 : 1;
}
