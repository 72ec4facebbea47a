#pragma once
// The host functions that need the component classes: property paths over
// components (and global roots), global components, actions, LoadDFMForm
// and the colour routines.
#include "platform/forms/Form.h"
#include "platform/pascalscript/PascalScript.h"
#include "platform/pshost/PSPropertyPaths.h"

#include <QStringList>
#include <functional>
#include <utility>
#include <memory>
#include <vector>

namespace pscript { class TPSScript; }
namespace forms { class TScriptBinding; }

namespace pshost {

// The property-path view of component objects. The views live as long as
// this pool (one host call).
class TFormPropObjects
{
public:
    IPropObject *Get(forms::TPersistent *object);
    // The object behind a view of this pool (null for null).
    static forms::TPersistent *ObjectOf(IPropObject *view);

private:
    std::vector<std::unique_ptr<IPropObject>> FViews;
};

// Global roots: the application's forms by name, and the application.
class TFormGlobals : public IGlobalObjects
{
public:
    explicit TFormGlobals(TFormPropObjects &pool) : FPool(pool) {}
    IPropObject *GlobalComponent(const QString &lowerCaseName) override;
    IPropObject *Application() override;

private:
    TFormPropObjects &FPool;
};

// A form or data module of the application by name; null when none.
forms::TComponent *FindGlobalComponent(const QString &name);

// The form of a file (a regular file, read shared), else of the raw data
// resource named by the upper-cased file part (as stored); null when
// neither exists or the form text cannot be read. Without an owner the
// form is an application form (the main form when there is none yet).
forms::TForm *LoadDFMForm(forms::TComponent *owner, const QString &fileName);

// Adds them with their routines to a list of declarations; each routine
// works on the calling wrapper (its binding, the forms it loads).
void AppendFormHostDeclarations(std::vector<std::pair<const char *, pscript::HostFn>> &list);

} // namespace pshost
