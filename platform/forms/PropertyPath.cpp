/*
 * Reads and writes component properties by textual path. All four entry points share one course:
 * Resolve walks the path to the object holding the last segment, the property is looked up in that
 * object's class, and its accessor is called. The variant and text forms differ in how they
 * convert the value.
 */
#include "platform/forms/PropertyPath.h"

#include "platform/forms/Strings.h"

namespace forms {

namespace {

// The end point of a path. A null Holder means the path was not followed; Name is still unchecked,
// so callers look it up themselves.
struct TResolved {
    TPersistent *Holder = nullptr;
    QString Name;
};

TResolved Resolve(TComponent *root, const QString &path)
{
    if (!root || path.isEmpty())
        return {};
    const QStringList segments = path.split(QLatin1Char('.'));
    if (segments.size() == 1)
        return {root, path};
    TComponent *comp = root;
    int i = 0;
    // Owned components first.
    while (i + 1 < segments.size()) {
        // The loop stops before the last segment, which is a property name even if a component
        // shares it. The first segment that is no component switches the walk to properties.
        TComponent *next = comp->FindComponent(segments[i]);
        if (!next)
            break;
        comp = next;
        ++i;
    }
    TPersistent *holder = comp;
    for (; i + 1 < segments.size(); ++i) {
        QString seg = segments[i];
        int itemId = 0;
        bool indexed = false;
        const int open = seg.indexOf(QLatin1Char('['));
        if (open > 0 && seg.endsWith(QLatin1Char(']'))) {
            bool ok = false;
            // For "Panels[0]" the bracket is at 6 and the size is 9, so one character from
            // position 7 is read and the ID is 0.
            itemId = seg.mid(open + 1, seg.size() - open - 2).trimmed().toInt(&ok);
            if (!ok)
                itemId = -1;
            seg = seg.left(open);
            indexed = true;
        }
        const TPropInfo *info = holder->ClassInfo()->FindProp(seg);
        if (!info || info->Type != TPropType::Object || !info->GetObject)
            return {};
        holder = info->GetObject(holder);
        if (!holder)
            return {};
        if (indexed) {
            auto *coll = dynamic_cast<TCollection *>(holder);
            // The lookup goes by item ID, which need not equal the item's position.
            TCollectionItem *item = coll ? coll->FindItemID(itemId) : nullptr;
            if (!item)
                return {};
            holder = item;
        }
    }
    return {holder, segments.last()};
}

} // namespace

QVariant ReadProperty(TComponent *root, const QString &path)
{
    const TResolved r = Resolve(root, path);
    if (!r.Holder)
        return {};
    const TPropInfo *info = r.Holder->ClassInfo()->FindProp(r.Name);
    // An object has no value of its own to return; the path must go on to one of its properties.
    if (!info || !info->Get || info->Type == TPropType::Object)
        return {};
    const QVariant v = info->Get(r.Holder);
    // Enumerations and sets read as their names.
    if (info->Type == TPropType::Enum || info->Type == TPropType::Set)
        return PropValueToText(*info, v);
    return v;
}

QString ReadPropertyStr(TComponent *root, const QString &path)
{
    const TResolved r = Resolve(root, path);
    if (!r.Holder)
        return {};
    const TPropInfo *info = r.Holder->ClassInfo()->FindProp(r.Name);
    if (!info || !info->Get)
        return {};
    return PropValueToText(*info, info->Get(r.Holder));
}

bool WriteProperty(TComponent *root, const QString &path, const QVariant &value)
{
    const TResolved r = Resolve(root, path);
    if (!r.Holder)
        return false;
    const TPropInfo *info = r.Holder->ClassInfo()->FindProp(r.Name);
    if (!info || !info->Set)
        return false;
    QVariant v = value;
    if (value.typeId() == QMetaType::QString
        && (info->Type == TPropType::Enum || info->Type == TPropType::Set || info->Type == TPropType::Color
            || info->Type == TPropType::Boolean)) {
        // Text for these types is parsed into the property's own form, and text that does not
        // parse leaves the property unchanged. Other values reach the setter as given.
        if (!PropValueFromText(*info, value.toString(), v))
            return false;
    }
    info->Set(r.Holder, v);
    return true;
}

bool WritePropertyStr(TComponent *root, const QString &path, const QString &value)
{
    const TResolved r = Resolve(root, path);
    if (!r.Holder)
        return false;
    const TPropInfo *info = r.Holder->ClassInfo()->FindProp(r.Name);
    if (!info || !info->Set)
        return false;
    QVariant v;
    if (!PropValueFromText(*info, value, v))
        return false;
    info->Set(r.Holder, v);
    return true;
}

} // namespace forms
