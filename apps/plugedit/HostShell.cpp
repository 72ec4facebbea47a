#include "HostShell.h"

#include "platform/pshost/PSHostGlobals.h"

#include <QApplication>
#include <QTimer>

QString THostShell::Title() const { return QApplication::applicationDisplayName(); }

void THostShell::SetTitle(const QString &title)
{
    QApplication::setApplicationDisplayName(title);
    pshost::HostGlobals().AppTitle = title;
}

void THostShell::SetHideFromTaskbar(bool hide)
{
    // Applied to the script's windows as they are shown (skip-taskbar hint).
    HideFromTaskbar = hide;
}

void THostShell::RunMessageLoop(pshost::TPascalScriptWrapper &)
{
    if (qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START"))
        QTimer::singleShot(0, qApp, &QApplication::quit);
    QApplication::exec();
}
