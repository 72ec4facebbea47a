#pragma once
// The form classes offered to a script: every class of the registry with
// the scalar, object and component properties of its table, its events
// (TNotifyEvent) and a few methods; enumeration and set types with their
// constants, TColor and the colour constants. Form components become
// script objects that forget their component when it is destroyed.
#include "platform/forms/Form.h"
#include "platform/pascalscript/PascalScript.h"

namespace forms {

class TScriptBinding
{
public:
    // Binds the classes to the script (before it compiles): those of its
    // library when RegisterLibrary gave it them, else they are registered
    // with the script itself. The binding must outlive every run and call
    // of the script.
    explicit TScriptBinding(pscript::TPSScript &script);
    // Registers the classes once with a library that many scripts share
    // (each still needs its own binding).
    static void RegisterLibrary(pscript::TPSScript &library);
    ~TScriptBinding();
    TScriptBinding(const TScriptBinding &) = delete;
    TScriptBinding &operator=(const TScriptBinding &) = delete;

    // The script class a component is declared with; empty when the script
    // does not know the class.
    QString ScriptClassName(const TPersistent *object) const;
    // The script value of an object (nil for null).
    pscript::TPSValue Wrap(TPersistent *object);
    // The object behind a script value; null for nil, other objects and
    // components already destroyed.
    TPersistent *Unwrap(const pscript::TPSValue &value) const;

    // Declares Self and one variable per component of the form (before
    // compiling), bound to the components, and routes the form's events to
    // the script: a handler assigned by the script first, else the routine
    // named in form text.
    void DeclareFormComponents(TForm *form);
    // Binds the variables declared for a form (Self and the components, by
    // name without case) to this form's objects and routes its events:
    // the same form text built again after the script compiled.
    void BindFormComponents(TForm *form);
    // Routes the events of a form to the script without declaring anything
    // (a form the script loads while it runs).
    void RouteEvents(TForm *form);
    // Makes native the object behind a script object that a constructor
    // made; the script object frees it.
    void Adopt(pscript::TPSObject *self, TPersistent *native);
    // Run-time errors of event handlers (the text of the script's error).
    std::function<void(const QString &)> OnError;

    struct TState;

private:
    static void RegisterClasses(pscript::TPSScript &script, struct TScriptClasses &classes);
    bool DispatchEvent(TComponent *sender, const QString &event, const QString &handler, QVariantList *args);
    pscript::TPSScript &FScript;
    std::shared_ptr<TState> FState;
};

} // namespace forms
