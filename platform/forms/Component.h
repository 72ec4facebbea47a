#pragma once
// The component model of script forms: persistent objects with one property
// table per class. The same table serves the form builder, the script
// binding and ReadProperty/WriteProperty: a property has a name, a type, a
// getter and (unless read-only) a setter on QVariant values.
//
// Nothing here needs a display; the visual classes build on it.
#include <QString>
#include <QStringList>
#include <QVariant>

#include "util/NameCompare.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace forms {

class TPersistent;
class TComponent;

enum class TPropType {
    Integer,  // qint64
    Float,    // double
    String,   // QString
    Boolean,  // bool
    Enum,     // int ordinal; EnumNames give the texts
    Set,      // QStringList of element names (EnumNames give the universe)
    Color,    // TColor as quint32 (0x00BBGGRR or a system colour)
    ShortCut, // int shortcut number
    Object,   // an owned sub-object (TFont, TStrings, a collection)
    Component,// a reference to another component, by name in form text
};

using TPropGetter = std::function<QVariant(TPersistent *)>;
using TPropSetter = std::function<void(TPersistent *, const QVariant &)>;
using TObjectGetter = std::function<TPersistent *(TPersistent *)>;

struct TPropInfo {
    QString Name;
    TPropType Type = TPropType::Integer;
    QStringList EnumNames; // Enum and Set
    TPropGetter Get;
    TPropSetter Set;       // empty: read-only
    TObjectGetter GetObject; // Object
    QString ObjectClass;     // Object: the sub-object's class when the name does not tell
};

class TClassInfo
{
public:
    QString Name;
    const TClassInfo *Parent = nullptr;
    // Creates an instance owned by owner; empty for abstract classes.
    std::function<TComponent *(TComponent *owner)> Create;
    std::vector<TPropInfo> Props;
    QStringList Events; // event properties (OnClick, ...)
    // Form text may give any property; unknown ones are kept as written.
    bool AcceptsAnyProperty = false;

    // Searches this class and its ancestors (names compared without case).
    const TPropInfo *FindProp(const QString &name) const;
    bool HasEvent(const QString &name) const;
    bool InheritsFrom(const QString &className) const;
    // Every property of the class and its ancestors, ancestors first.
    std::vector<const TPropInfo *> AllProps() const;
};

// The registry of classes by name.
class TClassRegistry
{
public:
    static TClassRegistry &Instance();
    TClassInfo *Add(const QString &name, const QString &parent);
    const TClassInfo *Find(const QString &name) const;
    QStringList Names() const;

private:
    TClassRegistry();
    std::vector<std::unique_ptr<TClassInfo>> FClasses;
    std::map<QString, TClassInfo *, TNameLess> FByName;
};

// Registers every class of the library once (idempotent).
void RegisterFormClasses();
const TClassInfo *FindFormClass(const QString &name);

// Base of everything with a property table.
class TPersistent
{
public:
    virtual ~TPersistent();
    // Observers told about every object that is being destroyed (the
    // script binding forgets its references).
    static int AddDestroyObserver(std::function<void(TPersistent *)> fn);
    static void RemoveDestroyObserver(int id);
    virtual const TClassInfo *ClassInfo() const = 0;
    QString ClassName() const { return ClassInfo()->Name; }

    // Values of properties that the class keeps without acting on them.
    QVariant StoredValue(const QString &name) const;
    void SetStoredValue(const QString &name, const QVariant &value);

private:
    std::map<QString, QVariant, TNameLess> FStored;
};

// A property kept as a stored value (read back as written, else def).
void AddStoredProp(TClassInfo *ci, const QString &name, TPropType type, const QVariant &def,
                   const QStringList &enumNames = {});

// A sub-object whose properties are all kept as written (scroll bar
// settings and similar groups that the widgets do not use).
class TPropertyBag : public TPersistent
{
public:
    const TClassInfo *ClassInfo() const override;
};

// Something that was told about a name-bound event of a component.
struct TEventBinding {
    QString Event;   // "OnClick"
    QString Handler; // the script routine's name
};

class TComponent : public TPersistent
{
public:
    explicit TComponent(TComponent *owner);
    ~TComponent() override;
    const TClassInfo *ClassInfo() const override;

    QString Name() const { return FName; }
    virtual void SetName(const QString &name);
    TComponent *Owner() const { return FOwner; }
    int ComponentCount() const { return int(FComponents.size()); }
    TComponent *Components(int i) const { return FComponents.at(std::size_t(i)); }
    TComponent *FindComponent(const QString &name) const;
    qint64 Tag() const { return FTag; }
    void SetTag(qint64 tag) { FTag = tag; }

    // Events. A handler is either native (tests, the binding layer) or a
    // script routine's name that the root's event sink dispatches.
    void SetEventHandlerName(const QString &event, const QString &handler);
    QString EventHandlerName(const QString &event) const;
    void SetNativeHandler(const QString &event, std::function<void(TComponent *)> fn);
    bool HasHandler(const QString &event) const;
    // Runs the handler of the event; false when none is assigned.
    // args: the parameters after Sender (var parameters are written back).
    bool FireEvent(const QString &event, QVariantList *args = nullptr);
    // Receives the events without a native handler, with the name of the
    // routine given in form text (empty when none); set on a root. True
    // when something handled the event.
    using TEventSink = std::function<bool(TComponent *sender, const QString &event, const QString &handler,
                                          QVariantList *args)>;
    void SetEventSink(TEventSink sink) { FSink = std::move(sink); }

    // Called by the form builder once every property of the component and
    // its children is read.
    virtual void Loaded() {}
    // A component of form text nested in this one's block: controls get
    // this as their parent, menu items join this menu. False when this
    // component takes no children of that kind.
    virtual bool InsertChild(TComponent *child) { (void)child; return false; }
    bool Loading() const { return FLoading; }
    void SetLoading(bool on) { FLoading = on; }

    static void RegisterClass();

protected:
    // Set first thing by destructors: no events fire from then on.
    void MarkDestroying() { FNoEvents = true; }

private:
    friend class TComponentAccess;
    void RemoveComponent(TComponent *c);

    QString FName;
    TComponent *FOwner = nullptr;
    std::vector<TComponent *> FComponents;
    qint64 FTag = 0;
    bool FLoading = false;
    bool FDestroying = false;
    bool FNoEvents = false;
    struct TEvent {
        QString Handler;
        std::function<void(TComponent *)> Native;
    };
    std::map<QString, TEvent, TNameLess> FEvents;
    TEventSink FSink;
};

// Helpers for class tables.
template <class T>
TPropInfo &AddProp(TClassInfo *ci, const QString &name, TPropType type, std::function<QVariant(T *)> get,
                   std::function<void(T *, const QVariant &)> set = {}, const QStringList &enumNames = {})
{
    TPropInfo p;
    p.Name = name;
    p.Type = type;
    p.EnumNames = enumNames;
    p.Get = [get](TPersistent *o) { return get(static_cast<T *>(o)); };
    if (set)
        p.Set = [set](TPersistent *o, const QVariant &v) { set(static_cast<T *>(o), v); };
    ci->Props.push_back(std::move(p));
    return ci->Props.back();
}

template <class T>
TPropInfo &AddObjectProp(TClassInfo *ci, const QString &name, std::function<TPersistent *(T *)> get)
{
    TPropInfo p;
    p.Name = name;
    p.Type = TPropType::Object;
    p.GetObject = [get](TPersistent *o) { return get(static_cast<T *>(o)); };
    p.Get = [get](TPersistent *o) { return QVariant::fromValue(static_cast<void *>(get(static_cast<T *>(o)))); };
    ci->Props.push_back(std::move(p));
    return ci->Props.back();
}

// The class info of T, registered under its name with the factory.
template <class T>
TClassInfo *AddClass(const QString &name, const QString &parent)
{
    TClassInfo *ci = TClassRegistry::Instance().Add(name, parent);
    ci->Create = [](TComponent *owner) -> TComponent * { return new T(owner); };
    return ci;
}

// Text of a property value (enumerations and sets as names, colours as
// their identifier or hex number, objects empty).
QString PropValueToText(const TPropInfo &prop, const QVariant &value);
// Value of a property from text; false when the text does not fit the type.
bool PropValueFromText(const TPropInfo &prop, const QString &text, QVariant &value);

// The ordinal of an enumeration name; -1 when unknown.
int EnumValue(const QStringList &names, const QString &name);

} // namespace forms

// Declares the class info of a component class: the table registered under
// the class's name.
#define FORMS_CLASS_INFO(cls)                                                                      \
public:                                                                                            \
    const forms::TClassInfo *ClassInfo() const override                                            \
    {                                                                                              \
        static const forms::TClassInfo *ci = forms::FindFormClass(QStringLiteral(#cls));           \
        return ci;                                                                                 \
    }                                                                                              \
    static void RegisterClass();
