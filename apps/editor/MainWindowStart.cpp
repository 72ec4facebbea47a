// The window's start (first show, the start timer), what later starts
// hand over, the check for outside changes, the close query and close.
#include "Main.h"
#include "MainWindowLinks.h"
#include "MainWindowTranslate.h"
#include "SingleInstance.h"

#include "core/LangConsts.h"
#include "core/MainState.h"
#include "core/StartUp.h"
#include "core/UserPrompts.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QFileInfo>
#include <QPixmap>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace {

// A dialog of the program is open over the window.
bool DialogOpen()
{
    return QApplication::activeModalWidget() != nullptr;
}

} // namespace

void TfrmZelSuite::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (FFirstShow) {
        FFirstShow = false;
        ReadPlacement();
        FitProjectTabs();
    }
}

void TfrmZelSuite::TimerStartTimer()
{
    TimerStart->stop();
    if (FStarted)
        return;
    FStarted = true;
    try {
        LoadAppSettings(*FSettings, FOptions, *FState);
        OptionsToMenu();
        FTranslate->SettingsLoaded(FSettings->Ini(), FOptions);
        if (FSplash)
            FSplash->close();
        if (!FSettings->Problem().isEmpty())
            MessageDlgEx(QString(), FSettings->Problem(), TMsgDlgType::mtWarning);
        FState->FireAppEvent(QStringLiteral("OnAppInit"));
        if (!FCommandLine.OpenCommandLineFiles(*FState)) {
            if (FOptions.OpenLast && !FRecent.isEmpty() && QFileInfo(FRecent.first()).isFile())
                FState->OpenProject(FRecent.first());
            if (CurrentProject.FileName.isEmpty()) {
                // A first start opens the example project.
                const QString demo = AppSettings.Folders.ExamplesFolder + QStringLiteral("Demo/Demo.zpj");
                if (!FSettings->Ini().SectionExists(settingsfile::kGlobal) && QFileInfo(demo).isFile())
                    FState->OpenProject(demo);
                else if (!FRecent.isEmpty() || FState->vstProjects.TotalCount() > 0 ||
                         qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START"))
                    FState->NewProject(); // an unattended start asks nothing
                else
                    acNewExecute();
            }
        }
    } catch (const std::exception &e) {
        MessageDlgEx(QString(), QString::fromLocal8Bit(e.what()), TMsgDlgType::mtError);
    }
    UpdateActions();
    RefreshItemCounts();
    // Lets scripts, tests and benchmarks start the program with a project
    // and have it close again (settings written, changes not kept).
    if (qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START"))
        QTimer::singleShot(0, this, &TfrmZelSuite::CloseDiscarding);
    // A picture of the screen (or of the window where the platform has no
    // screen to grab) for the screenshot script, then the same close.
    if (const QString shot = qEnvironmentVariable("ZEL_SCREENSHOT"); !shot.isEmpty())
        QTimer::singleShot(1500, this, [this, shot] {
            QPixmap pm;
            if (QScreen *s = screen())
                pm = s->grabWindow(0);
            if (pm.isNull() || QGuiApplication::platformName() == QStringLiteral("offscreen"))
                pm = grab();
            pm.save(shot, "PNG");
            CloseDiscarding();
        });
}

// ---------------------------------------------------------------- later starts

bool TfrmZelSuite::StartInstanceServer(const QString &serverName)
{
    auto *server = new TInstanceServer(this);
    if (!server->Listen(serverName)) {
        delete server;
        return false;
    }
    server->OnHandOver = [this](int kind, const QStringList &arguments) { HandOver(kind, arguments); };
    return true;
}

void TfrmZelSuite::HandOver(int kind, const QStringList &arguments)
{
    if (kind == 0) {
        ActivateRunningInstance();
        return;
    }
    if (kind != 1 || arguments.isEmpty())
        return;
    ActivateRunningInstance();
    // Not under an open dialog of the program: the files wait until it is
    // closed.
    if (DialogOpen()) {
        QTimer::singleShot(300, this, [this, arguments] { HandOver(1, arguments); });
        return;
    }
    FCommandLine.ParseCommandLine(arguments);
    FCommandLine.OpenCommandLineFiles(*FState);
    UpdateMainCaption();
    UpdateActions();
}

void TfrmZelSuite::ActivateRunningInstance()
{
    if (isMinimized()) {
        if (QWidget *popup = QApplication::activeModalWidget(); popup && popup->isEnabled() && popup->isVisible()) {
            popup->raise();
            popup->activateWindow();
            return;
        }
        showNormal();
    }
    raise();
    activateWindow();
}

void TfrmZelSuite::DoAppActivate()
{
    if (!FStarted || FCheckingChanges || !FOptions.NotifySrcMods || CurrentProject.FileName.isEmpty())
        return;
    FCheckingChanges = true;
    try {
        if (CheckExternalChanges(*FState))
            ReloadChangedProject(*FState, DialogOpen());
    } catch (...) {
    }
    FCheckingChanges = false;
    UpdateActions();
}

// ---------------------------------------------------------------- dropped files

namespace {

QStringList DroppedFiles(const QMimeData *data)
{
    QStringList files;
    if (data)
        for (const QUrl &url : data->urls())
            if (url.isLocalFile())
                files << url.toLocalFile();
    return files;
}

} // namespace

void TfrmZelSuite::dragEnterEvent(QDragEnterEvent *event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    if (std::any_of(files.begin(), files.end(), IsDroppableFile))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TfrmZelSuite::dropEvent(QDropEvent *event)
{
    const QStringList files = DroppedFiles(event->mimeData());
    event->acceptProposedAction();
    try {
        DropFiles(*FState, files);
    } catch (const std::exception &e) {
        MessageDlgEx(QString(), QString::fromLocal8Bit(e.what()), TMsgDlgType::mtError);
    }
    UpdateActions();
}

// ---------------------------------------------------------------- close

bool TfrmZelSuite::FormCloseQuery()
{
    if (!FDiscardOnClose && !FState->QuerySaveChanges())
        return false;
    return FState->FireAppEvent(QStringLiteral("OnAppCloseQuery"), CurrentProject.FileName);
}

void TfrmZelSuite::FormClose()
{
    FState->FireAppEvent(QStringLiteral("OnAppClose"), CurrentProject.FileName);
    TimerStart->stop();
    SetStatusText(PG_SAVING_SETTINGS);
    SaveSettingsNow();
    SetStatusText(QString());
    FClosed = true;
}

void TfrmZelSuite::closeEvent(QCloseEvent *event)
{
    if (FClosed) {
        event->accept();
        return;
    }
    // A translation run is under way (this close came from its event
    // processing): it stops before its next item, and the window closes
    // once it has ended, so nothing the run uses goes away under it.
    if (FTranslate && FTranslate->Translator.Running()) {
        FTranslate->Translator.sbStopAutoTransClick();
        FCloseAfterRun = true;
        FCloseAfterRunDiscarding = FDiscardOnClose;
        event->ignore();
        return;
    }
    bool close = false;
    try {
        close = FormCloseQuery();
        if (close)
            FormClose();
    } catch (const std::exception &e) {
        MessageDlgEx(QString(), QString::fromLocal8Bit(e.what()), TMsgDlgType::mtError);
    }
    if (close)
        event->accept();
    else
        event->ignore();
}

void TfrmZelSuite::CloseDiscarding()
{
    FDiscardOnClose = true;
    close();
    FDiscardOnClose = false;
}

void TfrmZelSuite::TranslationRunEnded()
{
    UpdateActions();
    if (!FCloseAfterRun)
        return;
    FCloseAfterRun = false;
    // After the run's command has returned.
    QMetaObject::invokeMethod(
        this, [this, discard = FCloseAfterRunDiscarding] { discard ? CloseDiscarding() : void(close()); },
        Qt::QueuedConnection);
}
