/*
 * Makes the native form classes usable from Pascal scripts. RegisterClasses turns the class
 * registry into script types, properties, events and methods, once per engine or shared library.
 * At run time each binding keeps a map from native objects to script wrappers: accessors go from
 * wrapper to native object, and results that are objects go back through Wrap. A destroy observer
 * clears a wrapper when its native object dies. In the other direction, a form's event sink leads
 * to DispatchEvent, which calls the script handler and copies changed arguments back.
 */
#include "platform/forms/ScriptBinding.h"

#include "platform/forms/ScriptBindingInternal.h"

#include "platform/forms/ComCtrls.h"
#include "platform/forms/Menus.h"
#include "platform/forms/PropertyPath.h"
#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PSTypes.h"

#include <QHash>
#include <set>

namespace forms {

using pscript::TPSCallArgs;
using pscript::TPSObject;
using pscript::TPSValue;
using pscript::VK;

namespace {

// Position in this list is the bit number in a shift set. The same list declares TShiftStateItem
// in RegisterClasses, so reordering it changes both sides together.
const QStringList ShiftStateNames = {QStringLiteral("ssShift"), QStringLiteral("ssAlt"), QStringLiteral("ssCtrl"),
                                     QStringLiteral("ssLeft"), QStringLiteral("ssRight"), QStringLiteral("ssMiddle"),
                                     QStringLiteral("ssDouble")};

// An event parameter as a script value; a list of names is a shift state.
TPSValue EventArg(const QVariant &v)
{
    // Types without a case of their own are read as integers, which covers coordinates and
    // enumeration ordinals.
    switch (v.typeId()) {
    case QMetaType::Bool: return TPSValue::Bool(v.toBool());
    case QMetaType::QString: return TPSValue::Str(v.toString());
    case QMetaType::QChar: return TPSValue::Char(v.value<QChar>().unicode());
    case QMetaType::QStringList: {
        auto *set = new pscript::SetObj;
        for (const QString &e : v.toStringList()) {
            // The names ssShift and ssLeft have positions 0 and 3, giving 1 + 8 = 9 in the first
            // word. Unknown names are dropped.
            const int bit = EnumValue(ShiftStateNames, e);
            if (bit >= 0)
                set->bits[0] |= uint64_t(1) << bit;
        }
        return TPSValue::Heap(VK::Set, set);
    }
    default: return TPSValue::Int(v.toLongLong());
    }
}

// The binding of each script.
std::map<const pscript::Engine *, TScriptBinding *> &Bindings()
{
    // Registered accessors receive just the call arguments, so this map is how they get from the
    // running engine to its binding. The pointers are not owned; the binding's destructor takes
    // its entry out.
    static std::map<const pscript::Engine *, TScriptBinding *> bindings;
    return bindings;
}

// Searches the engine and then its chain of libraries, so a script built on a library that has the
// classes reuses them instead of registering its own. Null when no engine in the chain has a set.
std::shared_ptr<TScriptClasses> ClassSetOf(pscript::Engine *e)
{
    // The engine keeps the class set registered with it.
    for (; e; e = e->library.get())
        if (e->hostClasses)
            return std::static_pointer_cast<TScriptClasses>(e->hostClasses);
    return nullptr;
}

} // namespace

// Raised in place of following a null native pointer, so that using a destroyed component becomes
// a script exception.
void AccessViolation()
{
    throw pscript::EPSError(QStringLiteral("EAccessViolation"), QStringLiteral("Access violation"));
}

// Class registration can be shared through a library while wrappers belong to a single script, so
// accessors must ask for the binding at call time and not capture one.
TScriptBinding &BindingOf(TPSCallArgs &a)
{
    auto it = Bindings().find(a.engine());
    if (it == Bindings().end())
        throw pscript::EPSError(QStringLiteral("Exception"), QStringLiteral("The form classes are not bound to this script"));
    return *it->second;
}

// State that may be reached after the binding object is gone, hence held by shared pointer, with
// weak pointers in the observer and in owning wrappers. Each entry in Wrappers counts as one
// reference to its wrapper, except for wrappers that own their native object: those entries are
// uncounted.
struct TScriptBinding::TState {
    std::map<TPersistent *, TNativeObj *> Wrappers;
    std::shared_ptr<TScriptClasses> Set;
    int Observer = 0;

    ~TState()
    {
        // The registration lives outside this object and would otherwise remain after it.
        TPersistent::RemoveDestroyObserver(Observer);
        for (auto &[native, w] : Wrappers) {
            if (w->Owned)
                continue; // the script object keeps its own object
            // Script values can still refer to the wrapper. With Native null, a later property
            // access raises the access violation instead of reaching a component this binding no
            // longer tracks.
            w->Native = nullptr;
            // Gives back the map's reference: a wrapper also held by one script variable goes from
            // 2 to 1 and stays, one held by the map alone goes to 0 and is deleted.
            if (--w->rc == 0)
                delete w;
        }
    }
};

// Destroys the native object a script object owns and forgets it in the map. For a wrapper around
// an object owned elsewhere it does nothing.
void TNativeObj::Drop()
{
    if (!Owned)
        return;
    // The entry must go before the object is destroyed. Otherwise the destroy observer would find
    // it and release a reference that Adopt did not take.
    if (auto state = State.lock())
        state->Wrappers.erase(Owned.get());
    Native = nullptr;
    Owned.reset();
}

// Starts watching for destroyed objects, makes sure the classes are registered, then enters the
// binding in the engine map.
TScriptBinding::TScriptBinding(pscript::TPSScript &script) : FScript(script), FState(std::make_shared<TState>())
{
    // A strong pointer here would let the observer keep the state alive, and the state's
    // destructor, which removes the observer, would not run.
    std::weak_ptr<TState> weak = FState;
    FState->Observer = TPersistent::AddDestroyObserver([weak](TPersistent *p) {
        auto state = weak.lock();
        if (!state)
            return;
        // The observer hears of destroyed objects whether or not a script has seen them; those
        // without a wrapper end here.
        auto it = state->Wrappers.find(p);
        if (it == state->Wrappers.end())
            return;
        TNativeObj *w = it->second;
        // Same release as in the destructor of the state: detach first, then drop the map's
        // reference, so wrappers still held by script values survive without a native object.
        w->Native = nullptr;
        state->Wrappers.erase(it);
        if (--w->rc == 0)
            delete w;
    });
    pscript::Engine *engine = script.engine();
    FState->Set = ClassSetOf(engine);
    // Neither the engine nor its libraries have the classes yet, so they are registered with this
    // script. The second lookup then finds the set just stored on the engine.
    if (!FState->Set) {
        RegisterLibrary(script);
        FState->Set = ClassSetOf(engine);
    }
    // A later binding for the same engine replaces the earlier one here.
    Bindings()[engine] = this;
}

TScriptBinding::~TScriptBinding()
{
    auto it = Bindings().find(FScript.engine());
    // The entry may already belong to a newer binding of the same engine, and that one must stay.
    if (it != Bindings().end() && it->second == this)
        Bindings().erase(it);
}

// Registers the form classes with a script or library engine. The set stored on the engine marks
// the work as done, so a second call returns at once and the types are not declared twice.
void TScriptBinding::RegisterLibrary(pscript::TPSScript &library)
{
    if (library.engine()->hostClasses)
        return;
    auto set = std::make_shared<TScriptClasses>();
    library.engine()->hostClasses = set;
    RegisterClasses(library, *set);
}

// Gives a script-created object its native object and makes it the owner. The script object must
// be a TNativeObj, as the factories in RegisterClasses create; an object it owned before is
// destroyed first.
void TScriptBinding::Adopt(pscript::TPSObject *self, TPersistent *native)
{
    auto *o = static_cast<TNativeObj *>(self);
    o->Drop();
    o->Owned.reset(native);
    o->Native = native;
    o->State = FState;
    // Lets Wrap return this same script object for the native one. The reference count is left
    // alone, so the map does not keep the script object alive.
    FState->Wrappers[native] = o;
}

// Name of the nearest registered class, going up from the object's own class. Empty for null and
// when no ancestor is registered.
QString TScriptBinding::ScriptClassName(const TPersistent *object) const
{
    for (const TClassInfo *c = object ? object->ClassInfo() : nullptr; c; c = c->Parent) {
        auto it = FState->Set->Classes.find(c);
        if (it != FState->Set->Classes.end())
            return it->second->name;
    }
    return QString();
}

// Returns the script object for a native one, creating it at first use. One wrapper per object
// keeps identity comparisons in scripts meaningful and keeps the handlers a script has assigned,
// since those are stored in the wrapper. Null, or an object without a registered class, gives nil.
TPSValue TScriptBinding::Wrap(TPersistent *object)
{
    if (!object)
        return TPSValue::Nil();
    auto it = FState->Wrappers.find(object);
    TNativeObj *w = nullptr;
    if (it != FState->Wrappers.end()) {
        w = it->second;
    } else {
        const TClassInfo *ci = object->ClassInfo();
        pscript::TPSClassInfo *cls = nullptr;
        for (const TClassInfo *c = ci; c && !cls; c = c->Parent) {
            auto ct = FState->Set->Classes.find(c);
            if (ct != FState->Set->Classes.end())
                cls = ct->second;
        }
        // A collection is of the class named after its items.
        if (auto *coll = dynamic_cast<TCollection *>(object)) {
            // The walk above follows the collection's own class and would miss the typed class,
            // whose Items and Add return the concrete item type.
            auto ct = FState->Set->Collections.find(coll->ItemClass());
            if (ct != FState->Set->Collections.end())
                cls = ct->second;
        }
        if (!cls)
            return TPSValue::Nil();
        w = new TNativeObj; // the map's reference
        w->Class = cls;
        w->Native = object;
        FState->Wrappers[object] = w;
    }
    // The returned value takes its own reference on top of the map's.
    w->rc++;
    return TPSValue::Heap(VK::Obj, w);
}

// Finds the native object by comparing addresses with the known wrappers, without casting the
// script object first. Nil and objects of other script classes therefore give null. The search is
// linear in the number of wrappers.
TPersistent *TScriptBinding::Unwrap(const TPSValue &value) const
{
    TPSObject *o = value.deref().toObject();
    for (const auto &[native, w] : FState->Wrappers)
        if (w == o)
            return w->Native;
    return nullptr;
}

namespace {

// The index argument of a list property, checked against the list's count;
// out of range raises the class library's list error.
int ListIndex(const TPSCallArgs &a, int count, const char *errorClass = "EListError")
{
    // The test runs on the 64-bit value before narrowing; cast first, 4294967296 would turn into 0
    // and pass.
    const int64_t i = a.Int(0);
    if (i < 0 || i >= count)
        throw pscript::EPSError(QLatin1String(errorClass), QStringLiteral("List index out of bounds (%1)").arg(i));
    return int(i);
}

// Returns the script type for an enumeration or set property, registering it at first use.
// Properties with the same list of names share a type, whichever class they belong to. An empty
// result means no type could be registered.
QString TypeOfEnum(TScriptClasses &state, pscript::TPSScript &script, const TClassInfo *cls,
                   const TPropInfo &p, bool isSet)
{
    const QString key = p.EnumNames.join(QLatin1Char(','));
    auto it = state.Enums.find(key);
    if (it == state.Enums.end()) {
        TEnumType t;
        bool clash = false;
        // Enumeration members are global names in the script, so a list that reuses one declared
        // earlier gets no type. The caller then falls back to Integer for an enumeration and
        // leaves out a set property.
        for (const QString &n : p.EnumNames)
            if (state.Constants.count(n))
                clash = true;
        if (!clash) {
            static const std::map<QString, std::pair<QString, QString>> known = {
                {QStringLiteral("Align"), {QStringLiteral("TAlign"), QString()}},
                {QStringLiteral("Anchors"), {QStringLiteral("TAnchorKind"), QStringLiteral("TAnchors")}},
                {QStringLiteral("BorderIcons"), {QStringLiteral("TBorderIcon"), QStringLiteral("TBorderIcons")}},
                {QStringLiteral("Position"), {QStringLiteral("TPosition"), QString()}},
                {QStringLiteral("Alignment"), {QStringLiteral("TAlignment"), QString()}},
            };
            // The default name joins class and property: Kind in a class TGauge gives TGaugeKind,
            // and TGaugeKindSet for the set. The table and the special cases below replace it with
            // the names scripts expect.
            QString name = QStringLiteral("T") + cls->Name.mid(1) + p.Name;
            QString setName = name + QStringLiteral("Set");
            auto k = known.find(p.Name);
            if (k != known.end()) {
                name = k->second.first;
                if (!k->second.second.isEmpty())
                    setName = k->second.second;
            } else if (cls->Name == QLatin1String("TFont") && p.Name == QLatin1String("Style")) {
                name = QStringLiteral("TFontStyle");
                setName = QStringLiteral("TFontStyles");
            } else if (cls->Name == QLatin1String("TForm") && p.Name == QLatin1String("BorderStyle")) {
                name = QStringLiteral("TFormBorderStyle");
            }
            if (script.RegisterType(name, QLatin1Char('(') + p.EnumNames.join(QStringLiteral(", ")) + QLatin1Char(')'))) {
                // Names are recorded after the type is accepted, so a refused type does not block
                // later ones. The set type builds on the enumeration and is tried after it.
                t.TypeName = name;
                for (const QString &n : p.EnumNames)
                    state.Constants.insert(n);
                if (script.RegisterType(setName, QStringLiteral("set of ") + name))
                    t.SetName = setName;
            }
        }
        // Stored even when both names are empty, so that a failed list is not tried again for the
        // next property that has it.
        it = state.Enums.emplace(key, t).first;
    }
    return isSet ? it->second.SetName : it->second.TypeName;
}

} // namespace

// Declares everything a script can see of the form classes. The order matters: a declaration can
// name only types that exist, so simple types come first, then classes and typed collections, then
// properties and events, then methods. Names entered in Constants along the way are the ones
// TypeOfEnum must not declare again.
void TScriptBinding::RegisterClasses(pscript::TPSScript &s, TScriptClasses &st)
{
    s.RegisterType(QStringLiteral("TColor"), QStringLiteral("Integer"));
    s.RegisterType(QStringLiteral("TShortCut"), QStringLiteral("Integer"));
    s.RegisterType(QStringLiteral("TModalResult"), QStringLiteral("Integer"));
    for (const char *name : {"clBlack", "clMaroon", "clGreen", "clOlive", "clNavy", "clPurple", "clTeal", "clGray",
                             "clSilver", "clRed", "clLime", "clYellow", "clBlue", "clFuchsia", "clAqua", "clWhite",
                             "clBtnFace", "clWindow", "clWindowText", "clHighlight", "clHighlightText", "clBtnText",
                             "clGrayText", "clInfoBk", "clInfoText", "clNone", "clDefault", "clMenu", "clMenuText"}) {
        TColor c = 0;
        TextToColor(QLatin1String(name), c);
        // TColor is a signed Integer in the script, so a color with the top bit set becomes
        // negative: 0x80000005 is -2147483643. The property getter converts the same way, which
        // lets a color compare equal to its constant.
        s.RegisterConst(QLatin1String(name), QStringLiteral("TColor"), TPSValue::Int(qint32(c)));
    }
    const char *const mr[] = {"mrNone", "mrOk", "mrCancel", "mrAbort", "mrRetry", "mrIgnore", "mrYes", "mrNo",
                              "mrClose", "mrHelp", "mrTryAgain", "mrContinue", "mrAll", "mrNoToAll", "mrYesToAll"};
    // The position in the array is the constant's value: mrNone is 0, mrOk 1, mrYesToAll 14. New
    // names belong at the end.
    for (int i = 0; i < int(std::size(mr)); ++i) {
        s.RegisterConst(QLatin1String(mr[i]), QStringLiteral("Integer"), TPSValue::Int(i));
        st.Constants.insert(QLatin1String(mr[i]));
    }
    s.RegisterType(QStringLiteral("TCloseAction"), QStringLiteral("(caNone, caHide, caFree, caMinimize)"));
    for (const char *n : {"caNone", "caHide", "caFree", "caMinimize"})
        st.Constants.insert(QLatin1String(n));
    // Declared as a script class so that scripts can name it in an exception handler; the
    // data-access methods and the property setters raise it.
    s.RegisterClass(QStringLiteral("EDatabaseError"), QStringLiteral("Exception"));
    s.RegisterClass(QStringLiteral("TPersistent"), QStringLiteral("TObject"));
    s.RegisterType(QStringLiteral("TShiftStateItem"), QLatin1Char('(') + ShiftStateNames.join(QStringLiteral(", ")) + QLatin1Char(')'));
    s.RegisterType(QStringLiteral("TShiftState"), QStringLiteral("set of TShiftStateItem"));
    for (const QString &n : ShiftStateNames)
        st.Constants.insert(n);
    s.RegisterType(QStringLiteral("TMouseButton"), QStringLiteral("(mbLeft, mbRight, mbMiddle)"));
    for (const char *n : {"mbLeft", "mbRight", "mbMiddle"})
        st.Constants.insert(QLatin1String(n));
    // Parameters after Sender must match, in order and kind, the argument list the control passes
    // with the event. Those marked var are read back by DispatchEvent after the call.
    s.RegisterType(QStringLiteral("TMouseEvent"),
                   QStringLiteral("procedure(Sender: TObject; Button: TMouseButton; Shift: TShiftState; X, Y: Integer) of object"));
    s.RegisterType(QStringLiteral("TMouseMoveEvent"),
                   QStringLiteral("procedure(Sender: TObject; Shift: TShiftState; X, Y: Integer) of object"));
    s.RegisterType(QStringLiteral("TKeyEvent"),
                   QStringLiteral("procedure(Sender: TObject; var Key: Word; Shift: TShiftState) of object"));
    s.RegisterType(QStringLiteral("TKeyPressEvent"),
                   QStringLiteral("procedure(Sender: TObject; var Key: Char) of object"));
    s.RegisterType(QStringLiteral("TCloseEvent"),
                   QStringLiteral("procedure(Sender: TObject; var Action: TCloseAction) of object"));
    s.RegisterType(QStringLiteral("TCloseQueryEvent"),
                   QStringLiteral("procedure(Sender: TObject; var CanClose: Boolean) of object"));

    // Classes in registry order: ancestors come first. The engine has its
    // own TStrings; control lines and items are TControlStrings.
    const TClassRegistry &reg = TClassRegistry::Instance();
    for (const QString &name : reg.Names()) {
        const TClassInfo *ci = reg.Find(name);
        if (name == QLatin1String("TPropertyBag") || name == QLatin1String("TStringList"))
            continue;
        QString scriptName = name == QLatin1String("TStrings") ? QStringLiteral("TControlStrings") : name;
        QString parent = QStringLiteral("TPersistent");
        if (ci->Parent) {
            // Works because the parent was registered in an earlier pass. A class without a
            // parent, or whose parent was skipped, hangs directly under TPersistent.
            auto pt = st.Classes.find(ci->Parent);
            if (pt != st.Classes.end())
                parent = pt->second->name;
        }
        // The factory makes an empty shell; Adopt supplies the native object.
        st.Classes[ci] = s.RegisterClass(scriptName, parent, [] { return new TNativeObj; });
    }
    const TClassInfo *baseItem = reg.Find(QStringLiteral("TCollectionItem"));
    for (const auto &[ci, cls] : st.Classes)
        if (ci != baseItem && ci->InheritsFrom(QStringLiteral("TCollectionItem")))
            st.Collections[ci] = s.RegisterClass(ci->Name + QLatin1Char('s'), QStringLiteral("TCollection"),
                                                 [] { return new TNativeObj; });

    // Properties, after every class exists so that object properties can
    // name any class.
    for (const auto &[ci, cls] : st.Classes) {
        // Each property becomes a script property with a type name, a getter and, where writable,
        // a setter.
        for (const TPropInfo &p : ci->Props) {
            QString type;
            switch (p.Type) {
            case TPropType::Integer: type = QStringLiteral("Integer"); break;
            case TPropType::Float: type = QStringLiteral("Double"); break;
            case TPropType::String: type = QStringLiteral("string"); break;
            case TPropType::Boolean: type = QStringLiteral("Boolean"); break;
            case TPropType::Color: type = QStringLiteral("TColor"); break;
            case TPropType::ShortCut: type = QStringLiteral("TShortCut"); break;
            case TPropType::Component: type = QStringLiteral("TComponent"); break;
            case TPropType::Enum:
                // ModalResult takes the integer type so that the mr constants, which are integers,
                // can be assigned to it.
                type = p.Name == QLatin1String("ModalResult") ? QStringLiteral("TModalResult")
                                                              : TypeOfEnum(st, s, ci, p, false);
                // Getter and setter exchange ordinals, so an enumeration without a type of its own
                // still works as a number.
                if (type.isEmpty())
                    type = QStringLiteral("Integer");
                break;
            case TPropType::Set:
                type = TypeOfEnum(st, s, ci, p, true);
                break;
            case TPropType::Object: {
                // The class of the sub-object: asked of a fresh instance is
                // not possible here, so by name.
                static const std::map<QString, QString> objectClasses = {
                    {QStringLiteral("Font"), QStringLiteral("TFont")},
                    {QStringLiteral("Constraints"), QStringLiteral("TSizeConstraints")},
                    {QStringLiteral("Picture"), QStringLiteral("TPicture")},
                    {QStringLiteral("Glyph"), QStringLiteral("TPicture")},
                    {QStringLiteral("Icon"), QStringLiteral("TPicture")},
                    {QStringLiteral("Bitmap"), QStringLiteral("TPicture")},
                    {QStringLiteral("Lines"), QStringLiteral("TControlStrings")},
                    {QStringLiteral("Items"), QStringLiteral("TControlStrings")},
                    {QStringLiteral("Panels"), QStringLiteral("TStatusPanels")},
                    {QStringLiteral("Columns"), QStringLiteral("TListColumns")},
                };
                auto oc = objectClasses.find(p.Name);
                // A class stated by the property wins over the table by property name. When
                // neither knows it, the type stays empty.
                if (!p.ObjectClass.isEmpty())
                    type = p.ObjectClass;
                else if (oc != objectClasses.end())
                    type = oc->second;
                break;
            }
            }
            // A property whose type cannot be named in the script is left out altogether.
            if (type.isEmpty())
                continue;
            // The accessors keep this pointer for as long as the script classes exist, so the
            // registry's property lists must not change or move after registration.
            const TPropInfo *info = &p;
            const TPropType kind = p.Type;
            pscript::HostFn getter = [info, kind](TPSCallArgs &a) {
                // The cast relies on wrappers of these classes being created as TNativeObj, both
                // by Wrap and by the class factories.
                auto *o = static_cast<TNativeObj *>(a.Self());
                if (!o || !o->Native)
                    AccessViolation();
                if (kind == TPropType::Object) {
                    // The sub-object gets a wrapper of its own, so a chained access such as
                    // Font.Size runs a second getter on it.
                    a.SetResult(BindingOf(a).Wrap(info->GetObject(o->Native)));
                    return;
                }
                const QVariant v = info->Get(o->Native);
                switch (kind) {
                case TPropType::Integer:
                case TPropType::ShortCut:
                case TPropType::Enum: a.SetResult(TPSValue::Int(v.toLongLong())); break;
                case TPropType::Color: a.SetResult(TPSValue::Int(qint32(v.toUInt()))); break;
                case TPropType::Float: a.SetResult(TPSValue::Float(v.toDouble())); break;
                case TPropType::Boolean: a.SetResult(TPSValue::Bool(v.toBool())); break;
                case TPropType::String: a.SetResult(TPSValue::Str(v.toString())); break;
                case TPropType::Component: {
                    auto *holder = dynamic_cast<TComponent *>(o->Native);
                    // A component reference is kept as a name and resolved at each read, so it
                    // follows whatever component has that name now. Wrap turns a null result into
                    // nil.
                    a.SetResult(BindingOf(a).Wrap(holder ? FindSibling(holder, v.toString()) : nullptr));
                    break;
                }
                case TPropType::Set: {
                    auto *set = new pscript::SetObj;
                    for (const QString &e : v.toStringList()) {
                        const int bit = EnumValue(info->EnumNames, e);
                        // Bits are spread over 64-bit words: position 70 is bit 6 of word 1.
                        if (bit >= 0)
                            set->bits[bit / 64] |= uint64_t(1) << (bit % 64);
                    }
                    a.SetResult(TPSValue::Heap(VK::Set, set));
                    break;
                }
                default: break;
                }
            };
            pscript::HostFn setter;
            // Object properties get no setter: a script changes the sub-object through its own
            // properties and cannot replace it.
            if (p.Set && kind != TPropType::Object) {
                setter = [info, kind](TPSCallArgs &a) {
                    auto *o = static_cast<TNativeObj *>(a.Self());
                    if (!o || !o->Native)
                        AccessViolation();
                    QVariant v;
                    switch (kind) {
                    case TPropType::Integer: v = qint64(a.Int(0)); break;
                    case TPropType::ShortCut:
                    case TPropType::Enum: v = int(a.Int(0)); break;
                    case TPropType::Color: v = quint32(a.Int(0)); break;
                    case TPropType::Float: v = a.Float(0); break;
                    case TPropType::Boolean: v = a.Bool(0); break;
                    case TPropType::String: v = a.Str(0); break;
                    case TPropType::Component: {
                        // Reverse of the getter: the component's name is stored. Nil, or an object
                        // that is no component, clears the reference.
                        auto *c = dynamic_cast<TComponent *>(BindingOf(a).Unwrap(a[0]));
                        v = c ? c->Name() : QString();
                        break;
                    }
                    case TPropType::Set: {
                        QStringList l;
                        // Builds the list in declaration order, so equal sets give equal lists.
                        for (int i = 0; i < info->EnumNames.size(); ++i)
                            if (pscript::setHas(a[0], i))
                                l << info->EnumNames[i];
                        v = l;
                        break;
                    }
                    default: break;
                    }
                    try {
                        info->Set(o->Native, v);
                    } catch (const EDatabaseError &e) {
                        // Translates the C++ exception into the script class of the same name,
                        // which a script can catch.
                        throw pscript::EPSError(QStringLiteral("EDatabaseError"), QString::fromUtf8(e.what()));
                    }
                };
            }
            s.RegisterProperty(cls, p.Name + QStringLiteral(": ") + type, getter, setter);
        }
        for (const QString &e : ci->Events) {
            // Events not named below pass just the sender. The close events get their own
            // signature on TForm alone, because a var parameter there lets the handler decide the
            // outcome.
            QString type = QStringLiteral("TNotifyEvent");
            if (e == QLatin1String("OnMouseDown") || e == QLatin1String("OnMouseUp"))
                type = QStringLiteral("TMouseEvent");
            else if (e == QLatin1String("OnMouseMove"))
                type = QStringLiteral("TMouseMoveEvent");
            else if (e == QLatin1String("OnKeyDown") || e == QLatin1String("OnKeyUp"))
                type = QStringLiteral("TKeyEvent");
            else if (e == QLatin1String("OnKeyPress"))
                type = QStringLiteral("TKeyPressEvent");
            else if (ci->Name == QLatin1String("TForm") && e == QLatin1String("OnClose"))
                type = QStringLiteral("TCloseEvent");
            else if (ci->Name == QLatin1String("TForm") && e == QLatin1String("OnCloseQuery"))
                type = QStringLiteral("TCloseQueryEvent");
            s.RegisterEvent(cls, e, type);
        }
    }

    // Methods.
    auto cls = [&](const char *name) { return st.Classes[FindFormClass(QLatin1String(name))]; };
    // Adds a method to a form class. The class goes by its registry name, so it is "TStrings" here
    // although scripts see TControlStrings.
    auto M = [&](const char *className, const char *decl, pscript::HostFn fn) {
        s.RegisterMethod(cls(className), QLatin1String(decl), std::move(fn));
    };
    auto P = [&](const char *className, const char *decl, pscript::HostFn get, pscript::HostFn set = nullptr,
                 bool def = false) {
        // Adds a property beyond those in the registry. Without a setter it is read-only, and def
        // makes it the default property, used when an object is indexed directly.
        s.RegisterProperty(cls(className), QLatin1String(decl), std::move(get), std::move(set), def);
    };
    P("TComponent", "ComponentCount: Integer",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(NativeSelf<TComponent>(a)->ComponentCount())); });
    P("TComponent", "Components[Index: Integer]: TComponent", [](TPSCallArgs &a) {
        TComponent *c = NativeSelf<TComponent>(a);
        // The bounds check comes first because Components is given the index as it is; a bad index
        // becomes EListError in the script.
        const int i = ListIndex(a, c->ComponentCount());
        a.SetResult(BindingOf(a).Wrap(c->Components(i)));
    });
    P("TComponent", "Owner: TComponent",
      [](TPSCallArgs &a) { a.SetResult(BindingOf(a).Wrap(NativeSelf<TComponent>(a)->Owner())); });
    M("TComponent", "function FindComponent(const AName: string): TComponent;",
      [](TPSCallArgs &a) { a.SetResult(BindingOf(a).Wrap(NativeSelf<TComponent>(a)->FindComponent(a.Str(0)))); });
    P("TControl", "Parent: TWinControl",
      [](TPSCallArgs &a) { a.SetResult(BindingOf(a).Wrap(NativeSelf<TControl>(a)->Parent())); });
    M("TControl", "procedure SetBounds(ALeft, ATop, AWidth, AHeight: Integer);", [](TPSCallArgs &a) {
        NativeSelf<TControl>(a)->SetBounds(int(a.Int(0)), int(a.Int(1)), int(a.Int(2)), int(a.Int(3)));
    });
    // Show and Hide are shorthand for setting the control's visibility.
    M("TControl", "procedure Show;", [](TPSCallArgs &a) { NativeSelf<TControl>(a)->SetVisible(true); });
    M("TControl", "procedure Hide;", [](TPSCallArgs &a) { NativeSelf<TControl>(a)->SetVisible(false); });
    M("TWinControl", "procedure SetFocus;", [](TPSCallArgs &a) { NativeSelf<TWinControl>(a)->SetFocus(); });
    M("TWinControl", "function Focused: Boolean;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(NativeSelf<TWinControl>(a)->Focused())); });
    P("TWinControl", "ControlCount: Integer",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(NativeSelf<TWinControl>(a)->ControlCount())); });
    M("TForm", "procedure Close;", [](TPSCallArgs &a) { NativeSelf<TForm>(a)->Close(); });
    M("TForm", "function ShowModal: Integer;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(NativeSelf<TForm>(a)->ShowModal())); });
    P("TApplication", "MainForm: TForm",
      [](TPSCallArgs &a) { a.SetResult(BindingOf(a).Wrap(NativeSelf<TApplication>(a)->MainForm())); });
    M("TApplication", "procedure ProcessMessages;", [](TPSCallArgs &a) { NativeSelf<TApplication>(a)->ProcessMessages(); });
    M("TApplication", "procedure Terminate;", [](TPSCallArgs &a) { NativeSelf<TApplication>(a)->Terminate(); });
    P("TScreen", "Forms[Index: Integer]: TForm", [](TPSCallArgs &a) {
        TScreen *s = NativeSelf<TScreen>(a);
        const int i = ListIndex(a, s->FormCount());
        a.SetResult(BindingOf(a).Wrap(s->Forms(i)));
    });
    P("TScreen", "ActiveForm: TForm",
      [](TPSCallArgs &a) { a.SetResult(BindingOf(a).Wrap(NativeSelf<TScreen>(a)->ActiveForm())); });
    M("TButton", "procedure Click;", [](TPSCallArgs &a) { NativeSelf<TButton>(a)->Click(); });
    P("TCheckListBox", "Checked[Index: Integer]: Boolean",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(NativeSelf<TCheckListBox>(a)->Checked(int(a.Int(0))))); },
      [](TPSCallArgs &a) { NativeSelf<TCheckListBox>(a)->SetChecked(int(a.Int(0)), a.Bool(1)); });
    M("TBasicAction", "function Execute: Boolean;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(NativeSelf<TBasicAction>(a)->Execute())); });
    M("TMenuItem", "procedure Click;", [](TPSCallArgs &a) { NativeSelf<TMenuItem>(a)->Click(); });
    M("TOpenDialog", "function Execute: Boolean;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(NativeSelf<TOpenDialog>(a)->Execute())); });

    // Lines and items.
    P("TStrings", "Strings[Index: Integer]: string",
      [](TPSCallArgs &a) {
          TStrings *l = NativeSelf<TStrings>(a);
          // Lines report a bad index as EStringListError, unlike the component, form and
          // collection lists, which use the default EListError.
          const int i = ListIndex(a, l->Count(), "EStringListError");
          a.SetResult(TPSValue::Str(l->Strings(i)));
      },
      [](TPSCallArgs &a) {
          TStrings *l = NativeSelf<TStrings>(a);
          const int i = ListIndex(a, l->Count(), "EStringListError");
          // An indexed setter receives the index as argument 0 and the new value as argument 1.
          l->Put(i, a.Str(1));
      },
      true);
    M("TStrings", "function Add(const S: string): Integer;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(NativeSelf<TStrings>(a)->Add(a.Str(0)))); });
    M("TStrings", "procedure Insert(Index: Integer; const S: string);",
      [](TPSCallArgs &a) { NativeSelf<TStrings>(a)->Insert(int(a.Int(0)), a.Str(1)); });
    M("TStrings", "procedure Delete(Index: Integer);",
      [](TPSCallArgs &a) { NativeSelf<TStrings>(a)->Delete(int(a.Int(0))); });
    M("TStrings", "procedure Clear;", [](TPSCallArgs &a) { NativeSelf<TStrings>(a)->Clear(); });
    M("TStrings", "function IndexOf(const S: string): Integer;",
      [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(NativeSelf<TStrings>(a)->IndexOf(a.Str(0)))); });

    // Collections: the items typed by their class.
    for (const auto &[item, cls] : st.Collections) {
        const QString itemName = item->Name;
        // Scripts index a collection by position, whereas a property path selects an item by its
        // ID.
        auto itemAt = [](TPSCallArgs &a) {
            TCollection *c = NativeSelf<TCollection>(a);
            const int i = ListIndex(a, c->Count());
            a.SetResult(BindingOf(a).Wrap(c->Items(i)));
        };
        // Being the default property, it allows Panels[0].Text, and the concrete item type makes
        // Text known to the compiler.
        s.RegisterProperty(cls, QStringLiteral("Items[Index: Integer]: ") + itemName, itemAt, nullptr, true);
        s.RegisterMethod(cls, QStringLiteral("function Add: ") + itemName + QLatin1Char(';'),
                         [](TPSCallArgs &a) { a.SetResult(BindingOf(a).Wrap(NativeSelf<TCollection>(a)->Add())); });
    }
    M("TCollection", "procedure Clear;", [](TPSCallArgs &a) { NativeSelf<TCollection>(a)->Clear(); });
    M("TCollection", "procedure Delete(Index: Integer);",
      [](TPSCallArgs &a) { NativeSelf<TCollection>(a)->Delete(int(a.Int(0))); });

    RegisterImportMethods(s, st);

    // Data access.
    for (const char *name : {"TDataSet", "TSQLConnection", "TADOConnection", "TRDSConnection", "TADOCommand"}) {
        // Opening or executing raises an error the script can catch, with the common data-access
        // message. Close does nothing, so cleanup code in a script runs through without an error.
        auto fail = [](TPSCallArgs &) {
            throw pscript::EPSError(QStringLiteral("EDatabaseError"), QLatin1String(DataAccessUnavailable));
        };
        M(name, "procedure Open;", fail);
        M(name, "procedure ExecSQL;", fail);
        M(name, "procedure Close;", [](TPSCallArgs &) {});
    }
}

// Creates script variables for a form: Self, and one for each named component, filled with its
// wrapper. Events are then routed to the script. BindFormComponents is the counterpart for
// variables that the script already has.
void TScriptBinding::DeclareFormComponents(TForm *form)
{
    if (!form)
        return;
    if (TPSValue *cell = FScript.RegisterVariable(QStringLiteral("Self"), QStringLiteral("TForm")))
        *cell = Wrap(form);
    for (int i = 0; i < form->ComponentCount(); ++i) {
        TComponent *c = form->Components(i);
        // A component whose exact class is not registered is declared as its nearest registered
        // ancestor. Without a name or such a class it gets no variable.
        const QString cls = ScriptClassName(c);
        if (c->Name().isEmpty() || cls.isEmpty())
            continue;
        // The registration can yield no cell; the component then has no variable and the loop goes
        // on.
        if (TPSValue *cell = FScript.RegisterVariable(c->Name(), cls))
            *cell = Wrap(c);
    }
    RouteEvents(form);
}

// Fills variables that already exist in the engine with the form's objects and creates none.
// Components without a matching variable are passed over.
void TScriptBinding::BindFormComponents(TForm *form)
{
    if (!form)
        return;
    const QHash<QString, pscript::Symbol> &symbols = FScript.engine()->system;
    auto bind = [&](const QString &name, TComponent *c) {
        // Symbols are stored in upper case, since Pascal names ignore case: Button1 is found as
        // BUTTON1.
        auto it = symbols.constFind(name.toUpper());
        // Only a variable of a class type that has storage is filled. An Integer variable that
        // happens to share a component's name keeps its value, as does one whose component has no
        // script class.
        if (it != symbols.constEnd() && it->k == pscript::SymK::Var && it->loc.cell && it->type
            && it->type->k == pscript::TK::Class && !ScriptClassName(c).isEmpty())
            *it->loc.cell = Wrap(c);
    };
    bind(QStringLiteral("Self"), form);
    for (int i = 0; i < form->ComponentCount(); ++i)
        if (!form->Components(i)->Name().isEmpty())
            bind(form->Components(i)->Name(), form->Components(i));
    // Done even if no variable matched, because handlers are found by function name or by
    // assignment and do not depend on the variables.
    RouteEvents(form);
}

// The sink captures this binding by bare pointer, so the binding must live for as long as the form
// can fire events through it.
void TScriptBinding::RouteEvents(TForm *form)
{
    form->SetEventSink([this](TComponent *sender, const QString &event, const QString &handler, QVariantList *args) {
        return DispatchEvent(sender, event, handler, args);
    });
}

// Runs the script handler for a component event. The result tells whether a handler was found, not
// whether it succeeded: a script error goes to OnError and the event still counts as handled.
bool TScriptBinding::DispatchEvent(TComponent *sender, const QString &event, const QString &handler,
                                   QVariantList *extra)
{
    // Looked up before Wrap may add an entry. A wrapper created just now cannot carry a handler
    // assigned by the script, so missing it here loses nothing.
    auto it = FState->Wrappers.find(sender);
    // Sender is argument 0. The value also holds a reference, which keeps the wrapper alive if the
    // handler destroys the sender.
    std::vector<TPSValue> args{Wrap(sender)};
    if (extra)
        for (const QVariant &v : *extra)
            args.push_back(EventArg(v));
    bool ok = true;
    if (it != FState->Wrappers.end() && it->second->Events.contains(event.toUpper())) {
        // An assignment made in the script takes precedence over the handler named by the form. If
        // the stored value is empty, as after assigning nil, the event is unhandled and the form's
        // name is not tried.
        const TPSValue &h = it->second->Events.value(event.toUpper());
        if (!((h.k == VK::Proc && h.p) || (h.k == VK::Method && h.h)))
            return false;
        ok = FScript.CallEvent(it->second, event, args);
    } else if (!handler.isEmpty() && FScript.HasFunction(handler)) {
        // Without an assignment, the handler name given by the form is used, provided the script
        // has such a function.
        ok = FScript.CallFunction(handler, args);
    } else {
        return false;
    }
    if (!ok && OnError)
        OnError(FScript.ErrorText());
    // Var parameters come back in the arguments.
    if (extra)
        for (int i = 0; i < extra->size(); ++i) {
            // The offset of 1 skips Sender, so extra item 0 is argument 1. A var parameter may be
            // held as a reference, hence the deref.
            const TPSValue &v = args[std::size_t(i) + 1].deref();
            QVariant &out = (*extra)[i];
            // Each value returns in the type it was sent with, so the caller can read it as
            // before; numbers come back as int. If a key handler sets Key from 13 to 0, the caller
            // sees 0. A shift state is not converted back and keeps its original list.
            out = out.typeId() == QMetaType::Bool      ? QVariant(v.toBool())
                  : out.typeId() == QMetaType::QString ? QVariant(v.toString())
                  : out.typeId() == QMetaType::QChar   ? QVariant::fromValue(QChar(char16_t(v.toInt())))
                  : out.typeId() == QMetaType::QStringList ? out
                                                           : QVariant(int(v.toInt()));
        }
    return true;
}

} // namespace forms
