#pragma once
// The link between a script wrapper and the form classes: the wrapper
// builds its form from form text through the factory set here, declares
// the form's components to the compiler and binds them before a run.
#include <QString>
#include <QStringList>
#include <memory>

namespace pscript { class TPSScript; }
namespace forms { class TForm; }

namespace pshost {

class TPascalScriptWrapper;

class IScriptForm
{
public:
    virtual ~IScriptForm() = default;
    virtual bool Visible() const = 0;
    virtual bool HasWindow() const = 0;
    virtual QString Caption() const = 0;
    // Clears the form's close event and closes it.
    virtual void CloseWithoutEvent() = 0;
    // DeclareFormComponents: Self and one variable per component of a class
    // the compiler knows (named as the component).
    virtual void DeclareFormComponents(pscript::TPSScript &engine) = 0;
    // Binds Self and the component variables for a run (names compared
    // without case), and routes the form's events to the script.
    virtual void BindFormComponents(pscript::TPSScript &engine) = 0;
    // Once the script has compiled: the error of every event handler named
    // in form text that the script lacks.
    virtual QStringList CheckEventHandlers(pscript::TPSScript &engine) = 0;
};

// One wrapper's part of the form classes (the classes themselves and the
// host declarations over them are in the shared host library): the
// application's variables bound through the wrapper's binding, and the
// forms the script loaded. Created with the wrapper (before its first
// compile) and freed before its binding.
class IScriptFormClasses
{
public:
    virtual ~IScriptFormClasses() = default;
    // The variables of the application: Application, Screen, and MainForm
    // when the application has a main form; called before each compile.
    virtual void DeclareVariables(pscript::TPSScript &engine) = 0;
    // Binds those variables before a run or call.
    virtual void BindVariables(pscript::TPSScript &engine) = 0;
    // Builds the script's form from form text; on failure gives null and
    // the message (without the "[DFM Error]: " prefix).
    virtual std::unique_ptr<IScriptForm> BuildForm(const QString &dfmText, QString &error) = 0;
    // A form the script loaded (LoadDFMForm): routes its events; one
    // without an owner is freed with these classes.
    virtual void FormLoaded(forms::TForm *form) = 0;
};

class IScriptFormFactory
{
public:
    virtual ~IScriptFormFactory() = default;
    // The per-wrapper part, over the wrapper's binding.
    virtual std::unique_ptr<IScriptFormClasses> CreateClasses(TPascalScriptWrapper &wrapper) = 0;
    // Whether the application has a main form (the message loop runs for it).
    virtual bool HasMainForm() const = 0;
};

// The process's form builder; null until the form classes are linked in.
IScriptFormFactory *ScriptFormFactory();
void SetScriptFormFactory(IScriptFormFactory *factory);

// What a script with a form gets while no form builder is set.
QString FormsNotAvailableText();

} // namespace pshost
