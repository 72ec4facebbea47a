#include "ProgramMain.h"

#include "Main.h"
#include "ProjectDialogs.h"
#include "SingleInstance.h"

#include "core/GlobalDefs.h"
#include "core/LangConsts.h"
#include "core/Settings.h"
#include "core/StartUp.h"
#include "core/UserPrompts.h"
#include "core/ui/zelDialogs.h"
#include "editing/ui/About.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Copies the files under from into to (sub-folders kept) that are not
// there yet; what the user has is never written over.
void CopyMissingFiles(const QString &from, const QString &to)
{
    QDirIterator it(from, QDir::Files | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + u'/' + QDir(from).relativeFilePath(file);
        if (QFileInfo::exists(target))
            continue;
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(file, target);
    }
}

// The examples beside the program ("examples/<name>/") are copied into
// the examples folder on a first start, each only when it is not there.
void InstallExamples()
{
    const QDir source(AppInfo.ExeFolder + QStringLiteral("examples"));
    if (!source.exists())
        return;
    for (const QString &name : source.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = AppSettings.Folders.ExamplesFolder + name;
        if (!QFileInfo::exists(target))
            CopyMissingFiles(source.filePath(name), target);
    }
}

} // namespace

void InstallTemplates()
{
    const QString source = AppInfo.ExeFolder + QStringLiteral("templates");
    if (QFileInfo(source).isDir())
        CopyMissingFiles(source, AppSettings.Folders.TemplatesFolder);
}

const char *MainWindowClassName()
{
#ifdef ZEL_TRANSLATOR
    return "TfrmZelTranslator";
#else
    return "TfrmZelSuite";
#endif
}

TProgramDialogs::TProgramDialogs()
{
    SetUserPrompts(&QtUserPrompts());
    SetProjectPrompts(&FProjectPrompts);
    SetLangFilePrompts(&FLangFilePrompts);
    SetFileDialogs(&FFileDialogs);
}

TProgramDialogs::~TProgramDialogs()
{
    SetFileDialogs(nullptr);
    SetLangFilePrompts(nullptr);
    SetProjectPrompts(nullptr);
    SetUserPrompts(nullptr);
}

void TProgramDialogs::SetOwner(QWidget *owner)
{
    FProjectPrompts.Owner = owner;
    FLangFilePrompts.Owner = owner;
    FFileDialogs.Owner = owner;
}

int ProgramMain(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral(ZEL_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZEL_FILE_VERSION));
    const QStringList arguments = QCoreApplication::arguments();
    const QString serverName = InstanceServerName(QString::fromLatin1(MainWindowClassName()));

    // A running instance takes the command line; this one ends whatever
    // it answered.
    if (!HasNewInstanceSwitch(arguments) &&
        HandOverToRunningInstance(serverName, arguments) != THandOver::NoInstance)
        return 0;

    InitGlobals({QCoreApplication::applicationFilePath(), QStringLiteral(ZEL_PRODUCT_NAME),
                 QStringLiteral(ZEL_INTERNAL_NAME), QStringLiteral(ZEL_FILE_VERSION), QStringLiteral(ZEL_COPYRIGHT)});
    auto settings = std::make_unique<TSettingsFile>();
    const bool firstStart = !QFileInfo::exists(AppSettings.Files.IniFile);
    settings->Load(AppSettings.Files.IniFile);
    InitUILanguage(*settings);
    if (firstStart) {
        InstallExamples();
        // The standard class library and the run-time units, each file only
        // when the user's folder lacks it (a library the user deleted
        // later stays deleted).
        InstallTemplates();
    }

    TProgramDialogs dialogs;

    // The about box is the splash window until the main window has started.
    TfrmRAAbout splash(true);
    splash.ShowBuildInfo();
    splash.show();
    splash.ShowProgressMessage(PG_LOADING_SETTINGS);

#ifdef ZEL_TRANSLATOR
    SetPromptsApplicationTitle(QStringLiteral("ZEL Translator"));
#else
    SetPromptsApplicationTitle(QStringLiteral("ZEL Editor"));
#endif
    int result = 0;
    {
        TfrmZelSuite window(std::move(settings), &splash);
        dialogs.SetOwner(&window);
        // With -N a second window runs beside the first; only the first
        // one listens.
        window.StartInstanceServer(serverName);
        window.show();
        result = app.exec();
        dialogs.SetOwner(nullptr);
    }
    return result;
}
