// Writes screenshots of the class library dialog to the folder given
// (default "classlibman-shots"): manager mode on each tab, and the
// unknown-properties mode fed the lines of a Lazarus form.
//   xvfb-run -a build/tests/ui/classlibman/ui_classlibman_shots out/
#include "core/GlobalDefs.h"
#include "core/MainState.h"
#include "importexport/ui/ClassLibMan.h"
#include "importexport/zelDFM.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

// Loads a temporary copy of the test libraries into one TMainState and renders the dialog over it
// twice, each time in a block with its own manager. The first dialog loads its libraries itself,
// while the second calls LoadTreesOnly because its manager was loaded and filled beforehand. Both
// go through shot, whose count of saved pictures decides the exit code.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("classlibman-shots");
    QDir().mkpath(out);
    QTemporaryDir templates;
    const QString input = QStringLiteral(ZEL_TEST_DATA "/importexport_ui/classlibman/input");
    for (const QString &name : QDir(input).entryList(QDir::Files))
        QFile::copy(input + u'/' + name, templates.filePath(name));
    // Set before the state loads its libraries, with a closing slash for code that appends file
    // names directly.
    AppSettings.Folders.TemplatesFolder = templates.path() + u'/';
    TMainState state;
    state.LoadExcludedLibraries({});
    state.LoadLibraries(false, nullptr);

    int written = 0;
    // Pending events run first so that layout and painting are done before the grab. A failed save
    // only leaves the count short.
    const auto shot = [&](QWidget &w, const QString &name) {
        QApplication::processEvents();
        if (w.grab().save(out + u'/' + name))
            ++written;
    };
    {
        TClassLibManager manager;
        TfrmClassLibMan dialog(state, manager, false);
        dialog.LoadLibraries(0);
        dialog.show();
        for (int tab = 0; tab < dialog.pcLibs->count(); ++tab) {
            dialog.pcLibs->setCurrentIndex(tab);
            shot(dialog, QStringLiteral("manager-tab%1.png").arg(tab));
        }
    }
    {
        QFile form(QStringLiteral(ZEL_TEST_DATA "/importexport/formimport/ordinary.lfm"));
        form.open(QIODevice::ReadOnly);
        TFormLines lines;
        QString formClass, error;
        FormTextToLines(form.readAll(), lines, formClass, error);
        TClassLibManager manager;
        manager.LoadLibraries(state, 2);
        manager.FillUnknownProperties(lines, formClass, QStringLiteral("TForm"));
        TfrmClassLibMan dialog(state, manager, true);
        dialog.SetUnknownCaption(formClass, QStringLiteral("ordinary.lfm"));
        dialog.LoadTreesOnly();
        dialog.show();
        shot(dialog, QStringLiteral("unknown.png"));
    }
    std::printf("%d screenshots in %s\n", written, qPrintable(out));
    // Four manager tabs and the unknown-properties picture make five, so a fifth tab would give 6
    // and exit code 1.
    return written == 5 ? 0 : 1;
}
