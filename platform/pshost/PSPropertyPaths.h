#pragma once
// Property paths of the host library ("Panel1.Font.Size", "Items[3].Caption"):
// resolved from a root component, or from a global root (a form or data
// module of the application, else the application object). The component
// classes give their objects through IPropObject.
#include "platform/pascalscript/PSValue.h"

#include <QString>

class TStringList;

namespace pshost {

class IPropObject
{
public:
    virtual ~IPropObject() = default;
    // A component owned by this one, by name (case-insensitive); null if none.
    virtual IPropObject *OwnedComponent(const QString &name) = 0;
    // The object held by an object-valued property; null if none.
    virtual IPropObject *ObjectProperty(const QString &name) = 0;
    // The item of a collection property whose ID is id; null if none.
    virtual IPropObject *CollectionItem(const QString &property, int id) = 0;
    // The list behind a string-list object; null for other objects.
    virtual TStringList *StringList() { return nullptr; }
    // Published-property access; enumerations and sets read as text.
    virtual bool ReadProperty(const QString &name, pscript::TPSValue &value) = 0;
    virtual bool WriteProperty(const QString &name, const pscript::TPSValue &value) = 0;
};

// The application's global components and the application object.
class IGlobalObjects
{
public:
    virtual ~IGlobalObjects() = default;
    virtual IPropObject *GlobalComponent(const QString &lowerCaseName) = 0;
    virtual IPropObject *Application() = 0;
};

struct TPropertyTarget
{
    IPropObject *Holder = nullptr;
    QString Name;
};

// False when a segment cannot be followed (or anything fails on the way).
bool ResolvePropertyPath(IPropObject *root, const QString &path, TPropertyTarget &target);

// Unresolved paths: nothing written; reads give unassigned or empty.
void WriteProperty(IPropObject *root, const QString &path, const pscript::TPSValue &value);
pscript::TPSValue ReadProperty(IPropObject *root, const QString &path);
void WritePropertyStr(IPropObject *root, const QString &path, const QString &value);
QString ReadPropertyStr(IPropObject *root, const QString &path);

// The root of a global path and the rest of the path to resolve under it.
IPropObject *GlobalRoot(IGlobalObjects &globals, const QString &path, QString &rest);
void WriteGlobalProperty(IGlobalObjects &globals, const QString &path, const pscript::TPSValue &value);
pscript::TPSValue ReadGlobalProperty(IGlobalObjects &globals, const QString &path);
IPropObject *FindGlobalObject(IGlobalObjects &globals, const QString &path);

} // namespace pshost
