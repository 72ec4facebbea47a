#include "platform/pshost/FormHostFunctions.h"

#include "platform/forms/FormBuilder.h"
#include "platform/forms/Graphics.h"
#include "platform/forms/Menus.h"
#include "platform/forms/ScriptBinding.h"
#include "platform/forms/Strings.h"
#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PSTypes.h"
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PSHostLib.h"
#include "platform/pshost/PascalScriptWrapper.h"
#include "platform/pshost/PSResources.h"
#include "util/Colors.h"
#include "util/NameCompare.h"

#include <QFileInfo>
#include <QRegularExpression>

using pscript::TPSCallArgs;
using pscript::TPSValue;
using pscript::VK;

namespace pshost {

namespace {

bool IsText(const TPSValue &v) { return v.k == VK::Str || v.k == VK::AStr || v.k == VK::Char; }

// A script value as the property's value; false when it does not fit.
bool ToPropValue(const forms::TPropInfo &info, const TPSValue &v, QVariant &out)
{
    using forms::TPropType;
    if (IsText(v) && info.Type != TPropType::String && info.Type != TPropType::Component)
        return forms::PropValueFromText(info, v.toString(), out);
    switch (info.Type) {
    case TPropType::Integer: out = qint64(v.toInt()); return true;
    case TPropType::Float: out = v.toFloat(); return true;
    case TPropType::String:
    case TPropType::Component: out = v.toString(); return true;
    case TPropType::Boolean: out = v.toBool(); return true;
    case TPropType::Enum:
    case TPropType::ShortCut: out = int(v.toInt()); return true;
    case TPropType::Color: out = quint32(v.toInt()); return true;
    case TPropType::Set: {
        if (v.k != VK::Set)
            return false;
        QStringList names;
        for (int i = 0; i < info.EnumNames.size(); ++i)
            if (pscript::setHas(v, i))
                names << info.EnumNames[i];
        out = names;
        return true;
    }
    case TPropType::Object: return false;
    }
    return false;
}

// The property's value for a script: enumerations and sets as text.
TPSValue FromPropValue(const forms::TPropInfo &info, const QVariant &v)
{
    using forms::TPropType;
    switch (info.Type) {
    case TPropType::Integer:
    case TPropType::ShortCut: return TPSValue::Int(v.toLongLong());
    case TPropType::Color: return TPSValue::Int(qint32(v.toUInt()));
    case TPropType::Float: return TPSValue::Float(v.toDouble());
    case TPropType::Boolean: return TPSValue::Bool(v.toBool());
    case TPropType::Enum:
    case TPropType::Set: return TPSValue::Str(forms::PropValueToText(info, v));
    case TPropType::String:
    case TPropType::Component: return TPSValue::Str(v.toString());
    case TPropType::Object: break;
    }
    return TPSValue();
}

class TFormPropObject : public IPropObject
{
public:
    TFormPropObject(forms::TPersistent *object, TFormPropObjects &pool) : Object(object), FPool(pool) {}

    IPropObject *OwnedComponent(const QString &name) override
    {
        auto *c = dynamic_cast<forms::TComponent *>(Object);
        return c ? FPool.Get(c->FindComponent(name)) : nullptr;
    }
    IPropObject *ObjectProperty(const QString &name) override { return FPool.Get(SubObject(name)); }
    IPropObject *CollectionItem(const QString &property, int id) override
    {
        auto *collection = dynamic_cast<forms::TCollection *>(SubObject(property));
        return collection ? FPool.Get(collection->FindItemID(id)) : nullptr;
    }
    bool ReadProperty(const QString &name, TPSValue &value) override
    {
        const forms::TPropInfo *info = Object->ClassInfo()->FindProp(name);
        if (!info || !info->Get || info->Type == forms::TPropType::Object)
            return false;
        value = FromPropValue(*info, info->Get(Object));
        return true;
    }
    bool WriteProperty(const QString &name, const TPSValue &value) override
    {
        const forms::TPropInfo *info = Object->ClassInfo()->FindProp(name);
        QVariant v;
        if (!info || !info->Set || !ToPropValue(*info, value.deref(), v))
            return false;
        info->Set(Object, v);
        return true;
    }

    forms::TPersistent *Object;

private:
    forms::TPersistent *SubObject(const QString &name) const
    {
        const forms::TPropInfo *info = Object->ClassInfo()->FindProp(name);
        return info && info->Type == forms::TPropType::Object && info->GetObject ? info->GetObject(Object) : nullptr;
    }
    TFormPropObjects &FPool;
};

forms::TComponent *ComponentArg(forms::TScriptBinding &binding, TPSCallArgs &a, int i)
{
    return dynamic_cast<forms::TComponent *>(binding.Unwrap(a[i]));
}

forms::TBasicAction *ActionArg(forms::TScriptBinding &binding, TPSCallArgs &a)
{
    return dynamic_cast<forms::TBasicAction *>(binding.Unwrap(a[0]));
}

using TLoaded = std::function<void(forms::TForm *)>;

struct TFormDecl
{
    const char *decl;
    std::function<void(forms::TScriptBinding &, TPSCallArgs &, const TLoaded &)> fn;
};

const std::vector<TFormDecl> &FormDecls()
{
    using B = forms::TScriptBinding;
    static const std::vector<TFormDecl> decls = {
        {"procedure WriteProperty(const Root:TComponent;const PropertyPath:string;Value:Variant);",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             TFormPropObjects pool;
             pshost::WriteProperty(pool.Get(ComponentArg(b, a, 0)), a.Str(1), a[2]);
         }},
        {"function ReadProperty(const Root:TComponent;const PropertyPath:string):Variant;",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             TFormPropObjects pool;
             a.SetResult(pshost::ReadProperty(pool.Get(ComponentArg(b, a, 0)), a.Str(1)));
         }},
        {"procedure WritePropertyStr(const Root:TComponent;const PropertyPath:string;const Value:string);",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             TFormPropObjects pool;
             pshost::WritePropertyStr(pool.Get(ComponentArg(b, a, 0)), a.Str(1), a.Str(2));
         }},
        {"function ReadPropertyStr(const Root:TComponent;const PropertyPath:string):string;",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             TFormPropObjects pool;
             a.SetResult(TPSValue::Str(pshost::ReadPropertyStr(pool.Get(ComponentArg(b, a, 0)), a.Str(1))));
         }},
        {"procedure WriteGlobalProperty(PropertyPath:string;Value:Variant);",
         [](B &, TPSCallArgs &a, const TLoaded &) {
             TFormPropObjects pool;
             TFormGlobals globals(pool);
             pshost::WriteGlobalProperty(globals, a.Str(0), a[1]);
         }},
        {"function ReadGlobalProperty(PropertyPath:string):Variant;",
         [](B &, TPSCallArgs &a, const TLoaded &) {
             TFormPropObjects pool;
             TFormGlobals globals(pool);
             a.SetResult(pshost::ReadGlobalProperty(globals, a.Str(0)));
         }},
        {"function FindGlobalObject(Path:string):TObject;",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             TFormPropObjects pool;
             TFormGlobals globals(pool);
             a.SetResult(b.Wrap(TFormPropObjects::ObjectOf(pshost::FindGlobalObject(globals, a.Str(0)))));
         }},
        {"function FindGlobalComponent(const Name: string): TComponent;",
         [](B &b, TPSCallArgs &a, const TLoaded &) { a.SetResult(b.Wrap(FindGlobalComponent(a.Str(0)))); }},
        {"function ActionEnabled(Sender:TObject):Boolean;",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             forms::TBasicAction *action = ActionArg(b, a);
             const QVariant enabled = action ? action->StoredValue(QStringLiteral("Enabled")) : QVariant();
             a.SetResult(TPSValue::Bool(action && (!enabled.isValid() || enabled.toBool())));
         }},
        {"function ActionUpdate(Sender:TObject):Boolean;",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             forms::TBasicAction *action = ActionArg(b, a);
             a.SetResult(TPSValue::Bool(action && action->Update()));
         }},
        {"function ActionExecute(Sender:TObject):Boolean;",
         [](B &b, TPSCallArgs &a, const TLoaded &) {
             forms::TBasicAction *action = ActionArg(b, a);
             a.SetResult(TPSValue::Bool(action && action->Execute()));
         }},
        {"function LoadDFMForm(AOwner:TComponent; const FileName:string):TForm;",
         [](B &b, TPSCallArgs &a, const TLoaded &loaded) {
             forms::TForm *form = LoadDFMForm(ComponentArg(b, a, 0), a.Str(1));
             if (form)
                 loaded(form);
             a.SetResult(b.Wrap(form));
         }},
        {"function ColorToRGB(Color: TColor): Longint;",
         [](B &, TPSCallArgs &a, const TLoaded &) { a.SetResult(TPSValue::Int(qint32(::ColorToRGB(TColor(a.Int(0)))))); }},
        {"function StringToColor(const S: string): TColor;",
         [](B &, TPSCallArgs &a, const TLoaded &) { a.SetResult(TPSValue::Int(qint32(forms::StringToColor(a.Str(0))))); }},
    };
    return decls;
}

} // namespace

IPropObject *TFormPropObjects::Get(forms::TPersistent *object)
{
    if (!object)
        return nullptr;
    FViews.push_back(std::make_unique<TFormPropObject>(object, *this));
    return FViews.back().get();
}

forms::TPersistent *TFormPropObjects::ObjectOf(IPropObject *view)
{
    auto *v = dynamic_cast<TFormPropObject *>(view);
    return v ? v->Object : nullptr;
}

IPropObject *TFormGlobals::GlobalComponent(const QString &lowerCaseName)
{
    return FPool.Get(FindGlobalComponent(lowerCaseName));
}

IPropObject *TFormGlobals::Application() { return FPool.Get(forms::TApplication::Instance()); }

forms::TComponent *FindGlobalComponent(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    for (forms::TForm *f : forms::TApplication::Instance()->Forms())
        if (SameName(f->Name(), name))
            return f;
    return nullptr;
}

forms::TForm *LoadDFMForm(forms::TComponent *owner, const QString &fileName)
{
    forms::TFormBuildResult result;
    if (QFileInfo(fileName).isFile()) {
        result = forms::LoadFormFile(fileName, owner);
    } else if (const TResourceEntry *entry = FindRawResource(QFileInfo(fileName).fileName())) {
        result = forms::BuildFormFromData(entry->Data, owner);
    }
    if (result.Form && !owner && !forms::TApplication::Instance()->MainForm())
        forms::TApplication::Instance()->SetMainForm(result.Form);
    return result.Form;
}

void AppendFormHostDeclarations(std::vector<std::pair<const char *, pscript::HostFn>> &list)
{
    for (const TFormDecl &d : FormDecls()) {
        auto fn = d.fn;
        // The calling wrapper's binding; a form the script loads is its.
        list.emplace_back(d.decl, [fn](TPSCallArgs &a) {
            TPascalScriptWrapper &w = Caller(a);
            fn(w.Binding(), a, [&w](forms::TForm *form) { w.FormLoaded(form); });
        });
    }
}

} // namespace pshost
