/*
 * Reads and writes properties of objects reached by dotted paths. ResolvePropertyPath walks a path
 * to a holder object and keeps the last segment as a plain property name, which ReadTarget or
 * WriteTarget then applies to that holder. The global variants first let GlobalRoot turn the
 * leading segment into a root object, then take the same route. Exceptions during the walk or the
 * access are swallowed: the write is dropped, and the read gives an unassigned value.
 */
#include "platform/pshost/PSPropertyPaths.h"

#include "util/NameCompare.h"
#include "util/StringList.h"

namespace pshost {

using pscript::TPSValue;

namespace {

// "Items[3]": the property name and the item ID (-1 when not a number).
bool SplitIndexed(const QString &segment, QString &name, int &id)
{
    // For "Items[3]" open is 5 and the size is 8, so mid(6, 1) yields "3". "Items[x]" still counts
    // as indexed, but passes the ID -1 on to CollectionItem.
    const qsizetype open = segment.indexOf(QLatin1Char('['));
    if (open < 0 || !segment.endsWith(QLatin1Char(']')))
        return false;
    name = segment.left(open);
    bool ok = false;
    id = segment.mid(open + 1, segment.size() - open - 2).trimmed().toInt(&ok);
    if (!ok)
        id = -1;
    return true;
}

// The text forms that a string list serves itself; None sends the access on to the holder's
// published properties.
enum class TListText { None, Text, Comma, Delimited };

TListText ListTextKind(const QString &name)
{
    if (SameName(name, QStringLiteral("Text")))
        return TListText::Text;
    if (SameName(name, QStringLiteral("CommaText")))
        return TListText::Comma;
    if (SameName(name, QStringLiteral("DelimitedText")))
        return TListText::Delimited;
    return TListText::None;
}

bool ReadTarget(const TPropertyTarget &t, TPSValue &value)
{
    // When the holder is backed by a string list, these names are answered from the list and never
    // reach the holder's own ReadProperty.
    if (TStringList *list = t.Holder->StringList()) {
        switch (ListTextKind(t.Name)) {
        case TListText::Text: value = TPSValue::Str(list->Text()); return true;
        case TListText::Comma: value = TPSValue::Str(list->CommaText()); return true;
        case TListText::Delimited: value = TPSValue::Str(list->DelimitedText()); return true;
        case TListText::None: break;
        }
    }
    return t.Holder->ReadProperty(t.Name, value);
}

void WriteTarget(const TPropertyTarget &t, const TPSValue &value)
{
    if (TStringList *list = t.Holder->StringList()) {
        switch (ListTextKind(t.Name)) {
        case TListText::Text: list->SetText(value.toString()); return;
        case TListText::Comma: list->SetCommaText(value.toString()); return;
        case TListText::Delimited: list->SetDelimitedText(value.toString()); return;
        case TListText::None: break;
        }
    }
    t.Holder->WriteProperty(t.Name, value);
}

} // namespace

// Only the segments before the last are followed; whether the last one names an existing property
// is not checked here. The target is filled just before success, so a false result leaves it with
// a null Holder.
bool ResolvePropertyPath(IPropObject *root, const QString &path, TPropertyTarget &target)
{
    target = TPropertyTarget();
    if (!root || path.isEmpty())
        return false;
    try {
        const QStringList segments = path.split(QLatin1Char('.'));
        IPropObject *current = root;
        qsizetype i = 0;
        const qsizetype last = segments.size() - 1;
        // Owned components first, then object-valued properties.
        while (i < last) {
            // The first segment that is no owned component ends this loop, and components are not
            // tried again after it. In "Panel1.Font.Size", Panel1 is taken here, Font by
            // ObjectProperty below, and Size stays as the target's name.
            IPropObject *owned = current->OwnedComponent(segments[i]);
            if (!owned)
                break;
            current = owned;
            ++i;
        }
        for (; i < last; ++i) {
            QString name;
            int id = -1;
            IPropObject *next = SplitIndexed(segments[i], name, id) ? current->CollectionItem(name, id)
                                                                     : current->ObjectProperty(segments[i]);
            if (!next)
                return false;
            current = next;
        }
        // A trailing dot, as in "Panel1.", splits into an empty last segment, which names no
        // property.
        if (segments[last].isEmpty())
            return false;
        target.Holder = current;
        target.Name = segments[last];
        return true;
    } catch (...) {
        target = TPropertyTarget();
        return false;
    }
}

void WriteProperty(IPropObject *root, const QString &path, const TPSValue &value)
{
    TPropertyTarget t;
    if (!ResolvePropertyPath(root, path, t))
        return;
    try {
        WriteTarget(t, value);
    } catch (...) {
    }
}

TPSValue ReadProperty(IPropObject *root, const QString &path)
{
    TPropertyTarget t;
    TPSValue value;
    if (!ResolvePropertyPath(root, path, t))
        return TPSValue();
    try {
        if (!ReadTarget(t, value))
            return TPSValue();
    } catch (...) {
        return TPSValue();
    }
    return value;
}

void WritePropertyStr(IPropObject *root, const QString &path, const QString &value)
{
    WriteProperty(root, path, TPSValue::Str(value));
}

QString ReadPropertyStr(IPropObject *root, const QString &path)
{
    const TPSValue v = ReadProperty(root, path);
    return v.k == pscript::VK::Empty || v.k == pscript::VK::Null ? QString() : v.toString();
}

IPropObject *GlobalRoot(IGlobalObjects &globals, const QString &path, QString &rest)
{
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0) {
        rest = path;
        return globals.Application();
    }
    // "Form1.Panel1.Caption" looks up "form1" and leaves "Panel1.Caption". The first segment is
    // dropped even when no component matches, so "Application.Title" then reaches the application
    // object as "Title".
    rest = path.mid(dot + 1);
    IPropObject *component = globals.GlobalComponent(path.left(dot).toLower());
    return component ? component : globals.Application();
}

void WriteGlobalProperty(IGlobalObjects &globals, const QString &path, const TPSValue &value)
{
    QString rest;
    IPropObject *root = GlobalRoot(globals, path, rest);
    WriteProperty(root, rest, value);
}

TPSValue ReadGlobalProperty(IGlobalObjects &globals, const QString &path)
{
    QString rest;
    IPropObject *root = GlobalRoot(globals, path, rest);
    return ReadProperty(root, rest);
}

IPropObject *FindGlobalObject(IGlobalObjects &globals, const QString &path)
{
    // A bare "Form1" gives null, while "Form1." gives the component itself. Unlike GlobalRoot, an
    // unknown component does not fall back to the application object.
    const qsizetype dot = path.indexOf(QLatin1Char('.'));
    if (dot < 0)
        return nullptr;
    IPropObject *component = globals.GlobalComponent(path.left(dot).toLower());
    if (!component)
        return nullptr;
    const QString rest = path.mid(dot + 1);
    if (rest.isEmpty())
        return component;
    TPropertyTarget t;
    // The added ".Name" makes the resolver follow the whole of rest: for "Form1.Panel1" it
    // resolves "Panel1.Name", and the holder is Panel1. The Name property itself is never read.
    return ResolvePropertyPath(component, rest + QStringLiteral(".Name"), t) ? t.Holder : nullptr;
}

} // namespace pshost
