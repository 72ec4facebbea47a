#pragma once
// The host of ZelPlugEdit: reads the command line and the embedded script
// information, chooses the main script, runs or checks it and gives the
// exit code. The window side (title, message loop, boxes) comes through
// IHostShell so that everything else runs without widgets.
#include "platform/pshost/PascalScriptWrapper.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace pshost {

class IHostShell
{
public:
    virtual ~IHostShell() = default;
    virtual QString Title() const = 0;
    virtual void SetTitle(const QString &title) = 0;
    virtual void SetHideFromTaskbar(bool hide) = 0;
    // Runs the message loop until the script's main form closes.
    virtual void RunMessageLoop(TPascalScriptWrapper &wrapper) = 0;
};

// The build of a stand-alone program: 0 on success, else -1 and a message.
struct TBuildRequest
{
    QString TemplatePath, ScriptFile, FormFile, BuildPath, ProgramName;
    bool Encrypt = false;
    QStringList Defines, ResourceFiles, Includes;
};
using TBuildHook = std::function<int(const TBuildRequest &request, QString &errorText)>;

class TvoScriptIntf
{
public:
    // args: the process's arguments, args[0] the program path. The
    // process-wide state (HostGlobals) must be set up for this program.
    explicit TvoScriptIntf(const QStringList &args);
    ~TvoScriptIntf();

    std::unique_ptr<TPascalScriptWrapper> MainWrapper;
    QString ScriptFile;
    QString ErrorText;
    bool SyntaxCheck = false;
    QString LogFile;
    bool Build = false;
    bool BuildEncrypt = false;
    QString BuildPath;
    bool HideFromTaskbar = false;
    QString LangCode;
    qint32 HostAppHandle = 0;
    // The dispatch object the scripts reach through the Variant named
    // HostInterfaceName; unassigned when none is lent (PSHostInterface.h).
    pscript::TPSValue HostInterface;
    QString HostInterfaceName = QStringLiteral("HostApp");

    bool Embedded() const { return FEmbedded; }
    TBuildHook BuildHook;

    // Start-up steps 3 to 9; gives the exit code (signed, as printed).
    int Run(IHostShell &shell);

    // A new wrapper with the host's hooks and the main wrapper's defines.
    std::unique_ptr<TPascalScriptWrapper> CreateWrapper();
    // Loads a script (file, resource or inline code) with its form into
    // the wrapper, then checks or compiles and runs it.
    bool RunScript(const QString &fileName, TPascalScriptWrapper &wrapper, const QString &dfmText = {},
                   const QString *code = nullptr);
    // The form file of a script: language variant first, .dfm before .lfm.
    QString FindFormFile(const QString &scriptFile, bool fromResources) const;

    // The host's answers of GetVariable and SetVariable.
    void HostGetVariable(TPascalScriptWrapper &wrapper, const QString &name, QString &value);
    void HostSetVariable(TPascalScriptWrapper &wrapper, const QString &name, const QString &value);

    // The library folders of this program (system data, then program folder).
    static QStringList DefaultLibraryFolders(const QString &programPath);

private:
    void SetHooks(TPascalScriptWrapper &wrapper);
    void ReadInfoResource();
    void ReadCommandLine(const QStringList &args);
    void ReadKeyList(const QString &keys);
    int RunSyntaxCheck(bool ok, int exitCode);

    bool FEmbedded = false;
};

} // namespace pshost
