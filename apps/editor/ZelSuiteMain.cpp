#include "Main.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "core/ui/LangQtAdapter.h"
#include "core/ui/zelDialogs.h"
#include "core/zelLangMan.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(ZEL_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZEL_FILE_VERSION));
    SetUserPrompts(&QtUserPrompts());

    TfrmZelSuite window;

    // The language folder is "Langs" beside the program (the build copies
    // the source tree's langs/ there). The English file is written from
    // the texts compiled in, before any language is applied.
    TFormTexts mainTexts{QStringLiteral("TfrmZelSuite"), {}};
    for (const auto &t : CollectFormTexts(&window))
        mainTexts.texts.emplace_back(t.first, t.second);
    // The file goes through a temporary file renamed into place; a
    // language folder that is missing or cannot be written (an installed
    // program's folder) only skips it. The folder is not created: a new
    // empty "Langs" would hide language files kept beside the program.
    WriteDefaultLanguageFile(LanguageManager.Folder() + QStringLiteral("/ZelSuite.en.lng"),
                             {mainTexts});
    if (!window.ApplyLanguage(GetUserLangCode(), true))
        window.ApplyLanguage(QStringLiteral("en"), true);
    window.FillLanguageMenu();
    window.show();

    // Lets scripts and tests start the program and have it close again.
    if (qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START"))
        QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
