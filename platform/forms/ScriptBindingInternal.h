#pragma once
// Pieces shared by the script binding's files: the script object behind a
// native object, the binding of the calling script, and the shared set of
// registered classes.
#include "platform/forms/ScriptBinding.h"
#include "platform/pascalscript/PSTypes.h"

#include <map>
#include <set>

namespace forms {

// A script object standing for a native object; Native is cleared when the
// object is destroyed. An object the script made (a constructor) is Owned:
// the script object frees it, and the binding's map holds no reference.
class TNativeObj : public pscript::TPSObject
{
public:
    ~TNativeObj() override { Drop(); }
    void Released() override { Drop(); }
    void Drop();
    TPersistent *Native = nullptr;
    std::unique_ptr<TPersistent> Owned;
    std::weak_ptr<TScriptBinding::TState> State;
};

[[noreturn]] void AccessViolation();

template <class T>
T *NativeOf(pscript::TPSObject *self)
{
    auto *o = static_cast<TNativeObj *>(self);
    if (!o || !o->Native)
        AccessViolation();
    T *t = dynamic_cast<T *>(o->Native);
    if (!t)
        throw pscript::EPSError(QStringLiteral("EInvalidCast"), QStringLiteral("Invalid class typecast"));
    return t;
}

template <class T>
T *NativeSelf(pscript::TPSCallArgs &a)
{
    return NativeOf<T>(a.Self());
}

// The binding of the script making the call.
TScriptBinding &BindingOf(pscript::TPSCallArgs &a);

struct TEnumType {
    QString TypeName;   // empty: declared as Integer
    QString SetName;    // for sets
};

// The classes registered with one script (a library shared by many, or the
// script itself).
struct TScriptClasses {
    std::map<const TClassInfo *, pscript::TPSClassInfo *> Classes;
    // Collection classes by item class (TStatusPanels for TStatusPanel).
    std::map<const TClassInfo *, pscript::TPSClassInfo *> Collections;
    std::map<QString, TEnumType> Enums; // key: names joined
    std::set<QString, TNameLess> Constants;
};

// Constructors and methods of the non-visual classes (graphics, streams,
// INI files, clipboard), their types, constants and functions.
void RegisterImportMethods(pscript::TPSScript &script, TScriptClasses &classes);

} // namespace forms
