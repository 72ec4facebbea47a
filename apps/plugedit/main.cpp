#include "HostShell.h"

#include "platform/dialogs/ui/zelDialogs.h"
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PSHostPrompts.h"
#include "platform/pshost/ui/ScriptForms.h"
#include "util/CodePageUtils.h"
#include "util/FileVerInfo.h"

#include <QApplication>
#include <QFileInfo>
#include <cstdio>
#include <exception>

// The exit code seen by the shell is the host's code modulo 256 (-1 gives
// 255); printed texts keep the signed number.
int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    ZEL_REGISTER_VERSION_INFO();
    QApplication::setApplicationName(QStringLiteral(ZEL_PRODUCT_NAME));
    QApplication::setApplicationVersion(QStringLiteral(ZEL_FILE_VERSION));
    const QString programPath = QCoreApplication::applicationFilePath();

    THostShell shell;
    shell.SetTitle(QFileInfo(programPath).completeBaseName());

    // The dialogs keep their English texts. Tests and unattended starts
    // get the prompts on standard error.
    const bool unattended =
        qEnvironmentVariableIsSet("ZEL_TEST_DIALOGS") || qEnvironmentVariableIsSet("ZEL_QUIT_AFTER_START");
    TUserPromptsScope prompts(unattended ? static_cast<IUserPrompts *>(&StderrUserPrompts())
                                         : &QtUserPrompts());
    // The host's boxes keep the caption as their title.
    SetTaskDialogLook(false);

    // The ANSI code page of the log file and of script files without a
    // byte-order mark.
    const QByteArray ansi = qgetenv("ZEL_ANSI_CODEPAGE");
    if (!ansi.isEmpty() && !SetAnsiCodePage(ansi))
        std::fprintf(stderr, "ZelPlugEdit: unknown code page in ZEL_ANSI_CODEPAGE: %s\n", ansi.constData());
    pshost::InitHostGlobals(programPath);
    // Every wrapper knows the component classes and builds script forms.
    pshost::InstallScriptForms();
    int code = 0;
    try {
        pshost::TvoScriptIntf host(QCoreApplication::arguments());
        code = host.Run(shell);
    } catch (const std::exception &e) {
        // Script errors never get here; this is the host itself failing.
        pshost::ShowHostError(shell.Title(), QString::fromLocal8Bit(e.what()));
        code = -1;
    }
    return code & 0xFF;
}
