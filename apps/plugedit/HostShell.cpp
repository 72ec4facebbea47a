#include "HostShell.h"

#include "platform/pshost/PSHostGlobals.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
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

void TQtHostPrompts::ShowError(const QString &caption, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok);
    box.exec();
}

bool TQtHostPrompts::InputQuery(const QString &caption, const QString &prompt, QString &value)
{
    bool ok = false;
    const QString v = QInputDialog::getText(nullptr, caption, prompt, QLineEdit::Normal, value, &ok);
    if (ok)
        value = v;
    return ok;
}
