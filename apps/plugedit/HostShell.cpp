#include "HostShell.h"

#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/ui/ScriptForms.h"
#include "platform/pshost/ui/TaskbarHint.h"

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
    pshost::SetHideFromTaskbar(hide);
}

void THostShell::RunMessageLoop(pshost::TPascalScriptWrapper &)
{
    // Unattended starts end the loop as soon as it runs (whatever the
    // script's close handlers would say).
    if (qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START"))
        QTimer::singleShot(0, qApp, [] { forms::TApplication::Instance()->Terminate(); });
    pshost::RunScriptMessageLoop();
}
