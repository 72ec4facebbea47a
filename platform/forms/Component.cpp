/*
 * Keeps a table of properties and events for each class and lets callers look up, read and write
 * them by name. Objects reach their table through ClassInfo, and a lookup climbs the Parent links
 * from the most derived class. Components form an ownership tree: an owner deletes what it owns,
 * and an event without a native handler climbs the same tree to the first sink. Values that a
 * class does not act on sit in a map inside each object. The functions at the end turn property
 * values into text and back.
 */
#include "platform/forms/Component.h"

#include "platform/forms/Graphics.h"

#include <algorithm>

namespace forms {

// The nearest class wins, so a class can redefine a property of an ancestor by adding one with the
// same name. The result points into Props and stays good only while nothing more is added to that
// class's table.
const TPropInfo *TClassInfo::FindProp(const QString &name) const
{
    for (const TClassInfo *c = this; c; c = c->Parent)
        for (const TPropInfo &p : c->Props)
            if (SameName(p.Name, name))
                return &p;
    return nullptr;
}

bool TClassInfo::HasEvent(const QString &name) const
{
    for (const TClassInfo *c = this; c; c = c->Parent)
        for (const QString &e : c->Events)
            if (SameName(e, name))
                return true;
    return false;
}

bool TClassInfo::InheritsFrom(const QString &className) const
{
    for (const TClassInfo *c = this; c; c = c->Parent)
        if (SameName(c->Name, className))
            return true;
    return false;
}

// Climbs to the root first and then walks the chain backwards, so for a control Name and Tag of
// TComponent come first. Unlike in FindProp, a redefined name appears once for each class that has
// it.
std::vector<const TPropInfo *> TClassInfo::AllProps() const
{
    std::vector<const TClassInfo *> chain;
    for (const TClassInfo *c = this; c; c = c->Parent)
        chain.push_back(c);
    std::vector<const TPropInfo *> result;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (const TPropInfo &p : (*it)->Props)
            result.push_back(&p);
    return result;
}

TClassRegistry::TClassRegistry() = default;

TClassRegistry &TClassRegistry::Instance()
{
    static TClassRegistry registry;
    return registry;
}

// A second call with the same name returns the existing entry and ignores parent, so a caller that
// adds its properties again would double them. Register a parent before its descendants: an
// unknown one leaves Parent null and cuts the class off from inherited properties.
TClassInfo *TClassRegistry::Add(const QString &name, const QString &parent)
{
    auto it = FByName.find(name);
    if (it != FByName.end())
        return it->second;
    auto ci = std::make_unique<TClassInfo>();
    ci->Name = name;
    if (!parent.isEmpty())
        ci->Parent = Find(parent);
    TClassInfo *raw = ci.get();
    FClasses.push_back(std::move(ci));
    FByName.emplace(name, raw);
    return raw;
}

const TClassInfo *TClassRegistry::Find(const QString &name) const
{
    auto it = FByName.find(name);
    return it == FByName.end() ? nullptr : it->second;
}

QStringList TClassRegistry::Names() const
{
    QStringList names;
    for (const auto &c : FClasses)
        names << c->Name;
    return names;
}

const TClassInfo *FindFormClass(const QString &name)
{
    RegisterFormClasses();
    return TClassRegistry::Instance().Find(name);
}

namespace {
std::map<int, std::function<void(TPersistent *)>> &DestroyObservers()
{
    static std::map<int, std::function<void(TPersistent *)>> observers;
    return observers;
}
} // namespace

// By now the derived parts are gone, so an observer may use the pointer as a key but not call
// ClassInfo or cast it down. It must not remove itself from inside the call either, since the loop
// stands on its entry.
TPersistent::~TPersistent()
{
    for (const auto &[id, fn] : DestroyObservers())
        fn(this);
}

int TPersistent::AddDestroyObserver(std::function<void(TPersistent *)> fn)
{
    static int next = 1;
    DestroyObservers()[next] = std::move(fn);
    return next++;
}

void TPersistent::RemoveDestroyObserver(int id)
{
    DestroyObservers().erase(id);
}

// An invalid QVariant means never written; AddStoredProp relies on it to tell that case from a
// stored 0 or empty text.
QVariant TPersistent::StoredValue(const QString &name) const
{
    auto it = FStored.find(name);
    return it == FStored.end() ? QVariant() : it->second;
}

void TPersistent::SetStoredValue(const QString &name, const QVariant &value)
{
    FStored[name] = value;
}

const TClassInfo *TPropertyBag::ClassInfo() const
{
    static const TClassInfo *ci = FindFormClass(QStringLiteral("TPropertyBag"));
    return ci;
}

void AddStoredProp(TClassInfo *ci, const QString &name, TPropType type, const QVariant &def,
                   const QStringList &enumNames)
{
    TPropInfo p;
    p.Name = name;
    p.Type = type;
    p.EnumNames = enumNames;
    // The default stays in the getter and is not written to the object, so StoredValue called
    // directly does not see it. Storing an invalid QVariant brings the default back.
    p.Get = [name, def](TPersistent *o) {
        const QVariant v = o->StoredValue(name);
        return v.isValid() ? v : def;
    };
    p.Set = [name](TPersistent *o, const QVariant &v) { o->SetStoredValue(name, v); };
    ci->Props.push_back(std::move(p));
}

// ---- TComponent

TComponent::TComponent(TComponent *owner) : FOwner(owner)
{
    RegisterFormClasses();
    if (owner)
        owner->FComponents.push_back(this);
}

TComponent::~TComponent()
{
    FDestroying = true;
    while (!FComponents.empty()) {
        TComponent *c = FComponents.back();
        FComponents.pop_back();
        // The entry is already popped, and with no owner the child's destructor will not come back
        // to RemoveComponent.
        c->FOwner = nullptr;
        delete c;
    }
    if (FOwner)
        FOwner->RemoveComponent(this);
}

// Unlinks c without deleting it. A component destroyed on its own calls this so that the owner
// does not delete it a second time.
void TComponent::RemoveComponent(TComponent *c)
{
    if (FDestroying)
        return;
    FComponents.erase(std::remove(FComponents.begin(), FComponents.end(), c), FComponents.end());
}

const TClassInfo *TComponent::ClassInfo() const
{
    static const TClassInfo *ci = FindFormClass(QStringLiteral("TComponent"));
    return ci;
}

void TComponent::SetName(const QString &name)
{
    FName = name;
}

// Looks at directly owned components only, not at theirs. Names are not checked for duplicates;
// the component created first wins.
TComponent *TComponent::FindComponent(const QString &name) const
{
    if (name.isEmpty())
        return nullptr;
    for (TComponent *c : FComponents)
        if (SameName(c->FName, name))
            return c;
    return nullptr;
}

void TComponent::SetEventHandlerName(const QString &event, const QString &handler)
{
    FEvents[event].Handler = handler;
}

QString TComponent::EventHandlerName(const QString &event) const
{
    auto it = FEvents.find(event);
    return it == FEvents.end() ? QString() : it->second.Handler;
}

void TComponent::SetNativeHandler(const QString &event, std::function<void(TComponent *)> fn)
{
    FEvents[event].Native = std::move(fn);
}

bool TComponent::HasHandler(const QString &event) const
{
    auto it = FEvents.find(event);
    return it != FEvents.end() && (it->second.Native || !it->second.Handler.isEmpty());
}

bool TComponent::FireEvent(const QString &event, QVariantList *args)
{
    for (const TComponent *c = this; c; c = c->FOwner)
        if (c->FDestroying || c->FNoEvents)
            return false;
    auto it = FEvents.find(event);
    if (it != FEvents.end() && it->second.Native) {
        auto fn = it->second.Native; // the handler may replace itself
        fn(this);
        return true;
    }
    const QString handler = it == FEvents.end() ? QString() : it->second.Handler;
    // The nearest sink, starting with this component itself, decides alone; sinks further up are
    // not asked when it returns false.
    for (TComponent *c = this; c; c = c->FOwner)
        if (c->FSink) {
            // The copy keeps the function alive if a handler replaces the sink while it runs.
            auto sink = c->FSink;
            return sink(this, event, handler, args);
        }
    return false;
}

void TComponent::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TComponent"), QString());
    AddProp<TComponent>(ci, QStringLiteral("Name"), TPropType::String,
                        [](TComponent *c) { return QVariant(c->Name()); },
                        [](TComponent *c, const QVariant &v) { c->SetName(v.toString()); });
    AddProp<TComponent>(ci, QStringLiteral("Tag"), TPropType::Integer,
                        [](TComponent *c) { return QVariant(c->Tag()); },
                        [](TComponent *c, const QVariant &v) { c->SetTag(v.toLongLong()); });
    TClassRegistry::Instance().Add(QStringLiteral("TPropertyBag"), QString())->AcceptsAnyProperty = true;
    // Design positions of non-visual components.
    AddStoredProp(ci, QStringLiteral("Left"), TPropType::Integer, 0);
    // TControl adds Left and Top properties of its own. As FindProp starts at the object's class,
    // these stored ones serve just the components that are not controls.
    AddStoredProp(ci, QStringLiteral("Top"), TPropType::Integer, 0);
}

// ---- value texts

int EnumValue(const QStringList &names, const QString &name)
{
    for (int i = 0; i < names.size(); ++i)
        if (SameName(names[i], name))
            return i;
    return -1;
}

QString PropValueToText(const TPropInfo &prop, const QVariant &value)
{
    switch (prop.Type) {
    case TPropType::Integer:
        return QString::number(value.toLongLong());
    case TPropType::Float:
        return QString::number(value.toDouble(), 'g', 15);
    case TPropType::String:
    case TPropType::Component:
        return value.toString();
    case TPropType::Boolean:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case TPropType::Enum: {
        const int i = value.toInt();
        // An ordinal without a name is written as a number, which PropValueFromText refuses for
        // the same table.
        return i >= 0 && i < prop.EnumNames.size() ? prop.EnumNames[i] : QString::number(i);
    }
    case TPropType::Set:
        return QLatin1Char('[') + value.toStringList().join(QLatin1Char(',')) + QLatin1Char(']');
    case TPropType::Color:
        return ColorToString(TColor(value.toUInt()));
    case TPropType::ShortCut:
        return QString::number(value.toInt());
    case TPropType::Object:
        return QString();
    }
    return QString();
}

// On false, value must not be used: a failed number has already put 0 into it, while other types
// leave it as it was.
bool PropValueFromText(const TPropInfo &prop, const QString &text, QVariant &value)
{
    const QString t = text.trimmed();
    bool ok = true;
    switch (prop.Type) {
    case TPropType::Integer:
    case TPropType::ShortCut: {
        const qint64 n = t.toLongLong(&ok);
        value = prop.Type == TPropType::Integer ? QVariant(n) : QVariant(int(n));
        return ok;
    }
    case TPropType::Float:
        value = t.toDouble(&ok);
        return ok;
    case TPropType::String:
    case TPropType::Component:
        value = text;
        return true;
    case TPropType::Boolean:
        if (SameName(t, u"True") || t == QLatin1String("1"))
            value = true;
        else if (SameName(t, u"False") || t == QLatin1String("0"))
            value = false;
        else
            return false;
        return true;
    case TPropType::Enum: {
        // A name is tried first, then an ordinal. With the seven Align names both alLeft and 3
        // give 3, while 7 is refused because the ordinals end at 6.
        int i = EnumValue(prop.EnumNames, t);
        if (i < 0) {
            i = t.toInt(&ok);
            if (!ok || i < 0 || i >= prop.EnumNames.size())
                return false;
        }
        value = i;
        return true;
    }
    case TPropType::Set: {
        QString inner = t;
        if (inner.startsWith(QLatin1Char('[')) && inner.endsWith(QLatin1Char(']')))
            inner = inner.mid(1, inner.size() - 2);
        QStringList elements;
        for (const QString &part : inner.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const int i = EnumValue(prop.EnumNames, part.trimmed());
            if (i < 0)
                return false;
            // Stores the spelling of the table, so [AKLEFT, aktop] becomes akLeft and akTop. One
            // unknown name rejects the whole set.
            elements << prop.EnumNames[i];
        }
        value = elements;
        return true;
    }
    case TPropType::Color: {
        TColor c = 0;
        if (!TextToColor(t, c))
            return false;
        value = quint32(c);
        return true;
    }
    case TPropType::Object:
        return false;
    }
    return false;
}

} // namespace forms
