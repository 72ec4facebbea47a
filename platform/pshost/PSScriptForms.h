#pragma once
// The link between a script wrapper and the form classes: the wrapper
// builds its form from form text through the factory set here, declares
// the form's components to the compiler and binds them before a run.
#include <QString>
#include <memory>

namespace pscript { class TPSScript; }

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
    // Binds Self and the component variables for a run.
    virtual void BindFormComponents(pscript::TPSScript &engine) = 0;
};

class IScriptFormFactory
{
public:
    virtual ~IScriptFormFactory() = default;
    // Builds a form from form text; on failure gives null and the message.
    virtual std::unique_ptr<IScriptForm> BuildForm(const QString &dfmText, TPascalScriptWrapper &wrapper,
                                                   QString &error) = 0;
};

// The process's form builder; null until the form classes are linked in.
IScriptFormFactory *ScriptFormFactory();
void SetScriptFormFactory(IScriptFormFactory *factory);

// What a script with a form gets while no form builder is set.
QString FormsNotAvailableText();

} // namespace pshost
