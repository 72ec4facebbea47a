#pragma once
// One Pascal script ready to compile and run: the script component, its
// text, an optional form built from form text, the output text, the
// parameters and the variables shared with the host.
#include "platform/pascalscript/PascalScript.h"
#include "platform/pshost/PSScriptForms.h"
#include "util/StringList.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

namespace forms { class TScriptBinding; class TForm; }

namespace pshost {

class TPascalScriptWrapper
{
public:
    using TEngineHook = std::function<void(TPascalScriptWrapper &, pscript::TPSScript &)>;
    using TFindIncludeHook = std::function<bool(TPascalScriptWrapper &, QString &name)>;
    using TWriteHook = std::function<void(TPascalScriptWrapper &, const QString &)>;
    using TReadHook = std::function<void(TPascalScriptWrapper &, QString &value, const QString &prompt)>;
    using TGetVariableHook = std::function<void(TPascalScriptWrapper &, const QString &name, QString &value)>;
    using TSetVariableHook = std::function<void(TPascalScriptWrapper &, const QString &name, const QString &value)>;

    TPascalScriptWrapper();
    ~TPascalScriptWrapper();
    TPascalScriptWrapper(const TPascalScriptWrapper &) = delete;
    TPascalScriptWrapper &operator=(const TPascalScriptWrapper &) = delete;

    // ---- fields
    bool UseForm() const { return FUseForm; }
    void SetUseForm(bool on);
    QString DfmText() const { return FDfmText; }
    void SetDfmText(const QString &text);
    bool Compiled = false;
    bool Executed = false;
    QString ErrorText;

    TEngineHook OnExecImportEarly;
    TEngineHook OnCompImportExt;
    TEngineHook OnCompileExt;
    TEngineHook OnExecuteExt;
    TFindIncludeHook OnFindInclude;
    TWriteHook OnWrite;
    TReadHook OnRead;
    TGetVariableHook OnGetVariable;
    TSetVariableHook OnSetVariable;

    TStringList Includes{true, false, TDuplicates::dupIgnore};
    TStringList ResourceFiles{false, false, TDuplicates::dupIgnore};
    pscript::TPSScript &Engine() { return *FEngine; }
    // The binding of the form classes to this wrapper's script.
    forms::TScriptBinding &Binding() { return *FBinding; }
    // A form the script loaded while it runs: its events go to this script,
    // and a form of its own goes with the wrapper's form classes.
    void FormLoaded(forms::TForm *form);
    IScriptForm *Form() const { return FForm.get(); }
    bool FreeFormAfterRun = true;
    int ExitCode() const;
    void SetExitCode(int code);
    QString StdOut() const;
    void SetStdOut(const QString &text);
    TStringList &ScriptVars();
    bool IsCalled() const;
    void SetIsCalled(bool on);
    bool IsEmbedded() const;
    void SetIsEmbedded(bool on);
    bool ShowMainForm() const;
    void SetShowMainForm(bool on);
    QStringList Params;
    QString BaseFolder;
    QStringList ExtraPaths;

    // The compile-time defines and the main file name of the component.
    QStringList Defines;
    QString MainFileName;

    // ---- operations
    void SetScriptText(const QString &text);
    QString GetScriptText() const;
    bool PreprocessorOn() const { return FPreprocessor; }
    bool Compile(bool keepForm);
    bool Execute();
    bool CallFunction(const QString &name, std::vector<pscript::TPSValue> &values, pscript::TPSValue &result);
    bool CallFunctionVar(const QString &name, std::vector<pscript::TPSValue> &values, pscript::TPSValue &result);
    QString GetMessages() const;
    void ReleaseRunState();
    QString FindIncludeFile(const QString &name, bool &fromResource);

    // ---- methods offered to scripts
    void Cls();
    void Write(const QString &s);
    void Writeln(const QString &s);
    void Read(QString &s);
    void Readln(QString &s);
    int ParamCount() const { return int(Params.size()) - 1; }
    QString ParamStr(int index) const;
    QString GetVariable(const QString &name);
    void SetVariable(const QString &name, const QString &value);

    // The console flag: Write and Read use the process's standard streams.
    static bool IsConsole;

private:
    void Register();
    void BindHostVariables();
    bool NeedFile(const QString &name, QString &text, QString &resolved);
    bool Directive(const QString &name, const QString &param, int row, int col, QString &error);
    // declare: before compiling (the components become variables);
    // otherwise the compiled script's handlers are checked.
    bool BuildForm(QString &dfmError, bool declare);
    void FreeForm(bool ignoreErrors);
    QString RunErrorEntry() const;
    bool CallAny(const QString &name, std::vector<pscript::TPSValue> &values, pscript::TPSValue &result);
    QString PromptText(bool line) const;

    std::unique_ptr<pscript::TPSScript> FEngine;
    // Freed in this order: the form, the form classes, the binding of the
    // form library's classes to this script, the engine.
    std::unique_ptr<forms::TScriptBinding> FBinding;
    std::unique_ptr<IScriptFormClasses> FFormClasses;
    std::unique_ptr<IScriptForm> FForm;
    bool FUseForm = true;
    QString FDfmText;
    QString FScriptText;
    bool FPreprocessor = false;
    bool FRegistered = false;
    bool FCompileFailed = false;
    // Cells of the script variables.
    pscript::TPSValue *FExitCode = nullptr;
    pscript::TPSValue *FStdOut = nullptr;
    pscript::TPSValue *FIsCalled = nullptr;
    pscript::TPSValue *FIsEmbedded = nullptr;
    pscript::TPSValue *FShowMainForm = nullptr;
    pscript::TPSValue *FScriptVarsCell = nullptr;
    pscript::TPSValue *FEngineCell = nullptr;
    pscript::TPSValue *FHInstance = nullptr;
    pscript::TPSValue FScriptVars;  // the TStringList object
    pscript::TPSValue FEngineObject; // the object behind _ScriptEngine
};

// Inserts a comment around the first ignore block of a text.
QString CommentOutIgnoredBlock(const QString &text);

} // namespace pshost
