/*
 * Builds a live form from a parsed form description. LoadFormFile reads the bytes,
 * BuildFormFromData parses them into a tree, and both end in BuildForm, which works out the scale
 * and hands the tree to TBuilder. TBuilder sets a component's own properties before it creates the
 * children, and sends each value through AssignDfmProperty, which finds the target object and
 * converts the value to the property's declared type. References between components wait in a list
 * until the whole tree exists; only then does each component leave its loading state. Errors
 * gather in the result, and the options decide whether the first one ends the build. Event
 * handlers are recorded by name, so CheckEventHandlers can test them afterwards.
 */
#include "platform/forms/FormBuilder.h"

#include "platform/forms/ComCtrls.h"

#include <QFile>
#include <QFileInfo>

#include <cmath>

namespace forms {

namespace {

QString Q(const std::u16string &s)
{
    return QString::fromStdU16String(s);
}

// Layout properties of the other form designer that have no meaning here,
// and design-time positions.
bool IsSkippedProperty(const QString &path)
{
    static const char *const skipped[] = {"LCLVersion", "BorderSpacing", "ChildSizing", "DesignTimePPI",
                                          "AnchorSideLeft", "AnchorSideTop", "AnchorSideRight",
                                          "AnchorSideBottom", "DesignSize", "ExplicitLeft", "ExplicitTop", "ExplicitWidth",
                                          "ExplicitHeight", "DesignLeft", "DesignTop"};
    // Only the part before the first dot is compared, so BorderSpacing.Left is skipped through
    // BorderSpacing.
    const QString head = path.section(QLatin1Char('.'), 0, 0);
    for (const char *s : skipped)
        if (SameName(head, QString::fromLatin1(s)))
            return true;
    return false;
}

// The flag is looked for up the parent chain, so a class inherits it from any ancestor. Such
// classes store unknown properties as text where others report an error.
bool AcceptsAny(const TClassInfo *ci)
{
    for (const TClassInfo *c = ci; c; c = c->Parent)
        if (c->AcceptsAnyProperty)
            return true;
    return false;
}

// The text of a value for properties that keep text.
QString ValueText(const TDfmProperty &p)
{
    switch (p.Kind) {
    case dpkIdent:
    case dpkString: return Q(p.StringValue);
    case dpkInteger: return QString::number(p.IntValue);
    // Fifteen significant digits keep 0.1 as "0.1"; seventeen would give 0.10000000000000001.
    case dpkFloat: return QString::number(double(p.FloatValue), 'g', 15);
    case dpkSet: {
        QStringList l;
        for (const auto &e : p.SetElements)
            l << Q(e);
        // A set becomes one bracketed text, such as [akLeft,akTop], which ConvertValue passes on
        // to PropValueFromText.
        return QLatin1Char('[') + l.join(QLatin1Char(',')) + QLatin1Char(']');
    }
    case dpkList: {
        QStringList l;
        for (const auto &e : p.ListItems)
            l << ValueText(e);
        return l.join(QLatin1Char('\n'));
    }
    // Binary data and collections have no text form and give an empty string.
    default: return QString();
    }
}

// Converts a parsed value to the type the property table declares. False means the kind of value
// does not fit that type, and the caller words the error. Numbers are taken directly, while
// booleans, enums, colours and sets go through their text, so that PropValueFromText is the one
// place that resolves names.
bool ConvertValue(const TPropInfo &info, const TDfmProperty &p, QVariant &value)
{
    switch (info.Type) {
    case TPropType::Integer:
    case TPropType::ShortCut:
        if (p.Kind == dpkInteger) {
            value = info.Type == TPropType::Integer ? QVariant(qint64(p.IntValue)) : QVariant(int(p.IntValue));
            return true;
        }
        // A shortcut written as a string is accepted but set to 0, so the text itself is dropped.
        if (info.Type == TPropType::ShortCut && p.Kind == dpkString) {
            value = 0;
            return true;
        }
        return false;
    case TPropType::Float:
        if (p.Kind == dpkFloat || p.Kind == dpkInteger) {
            // Whole numbers are valid here too: a float property written as 2 has the integer
            // kind.
            value = p.Kind == dpkFloat ? double(p.FloatValue) : double(p.IntValue);
            return true;
        }
        return false;
    case TPropType::String:
    case TPropType::Component:
        if (p.Kind == dpkBinary || p.Kind == dpkCollection) {
            value = QString();
            return true;
        }
        // For a component reference this text is the name of the other component; the property's
        // setter receives that name, not a pointer.
        value = ValueText(p);
        return true;
    case TPropType::Boolean:
    case TPropType::Enum:
    case TPropType::Color:
        if (p.Kind == dpkIdent || p.Kind == dpkInteger)
            return PropValueFromText(info, ValueText(p), value);
        return false;
    case TPropType::Set:
        if (p.Kind == dpkSet)
            return PropValueFromText(info, ValueText(p), value);
        return false;
    // Properties that are objects cannot be replaced by a value. AssignDfmProperty fills their
    // contents before it gets here.
    case TPropType::Object:
        return false;
    }
    return false;
}

// Replaces the collection's contents with the items of the form data. The first bad value ends it
// with false and a message, leaving the items added so far in place.
bool AssignCollection(TCollection *coll, const TDfmProperty &prop, QString &error)
{
    coll->Clear();
    for (const TDfmCollectionItem &item : prop.CollectionItems) {
        TCollectionItem *it = coll->Add();
        for (const TDfmProperty &p : item.Properties) {
            const QString name = Q(p.Name);
            if (IsSkippedProperty(name))
                continue;
            // The whole name is looked up at once, dots included; there is no walk through
            // sub-objects as in AssignDfmProperty.
            const TPropInfo *info = it->ClassInfo()->FindProp(name);
            QVariant v;
            if (!info) {
                // Item properties beyond the table are kept as written.
                it->SetValue(name, ValueText(p));
                continue;
            }
            if (!ConvertValue(*info, p, v)) {
                error = QStringLiteral("Invalid property value of %1").arg(name);
                return false;
            }
            if (info->Set)
                info->Set(it, v);
        }
    }
    return true;
}

} // namespace

QString DfmErrorText(const QString &message, const QString &component, int line)
{
    QString text = component.isEmpty() ? message : component + QLatin1String(": ") + message;
    if (line > 0)
        text += QStringLiteral(" (line %1)").arg(line);
    return text;
}

// Sets one property, whose name may be a dotted path. The path is followed object by object, and
// the last segment is then set on the object reached. With a fixups list, component references are
// queued there and true only means they were accepted; without one they are set at once.
bool AssignDfmProperty(TComponent *component, const TDfmProperty &prop, QString &error,
                       std::vector<std::pair<std::function<void()>, int>> *fixups)
{
    const QString path = Q(prop.Name);
    const QStringList segments = path.split(QLatin1Char('.'));
    TPersistent *holder = component;
    // The loop stops before the last segment: for Font.Height it steps from the component into
    // Font and leaves Height to be set below. A name without dots never enters the loop.
    for (int i = 0; i + 1 < segments.size(); ++i) {
        const TPropInfo *info = holder->ClassInfo()->FindProp(segments[i]);
        if (!info || info->Type != TPropType::Object || !info->GetObject) {
            if (AcceptsAny(holder->ClassInfo())) {
                // The value is stored under the whole dotted path, so the rest of the path is not
                // lost when the walk ends early.
                holder->SetStoredValue(path, ValueText(prop));
                return true;
            }
            error = QStringLiteral("Property %1 does not exist").arg(path);
            return false;
        }
        holder = info->GetObject(holder);
        if (!holder) {
            error = QStringLiteral("Property %1 does not exist").arg(path);
            return false;
        }
    }
    const QString last = segments.last();

    // Values of sub-objects: string lists, pictures, collections.
    if (auto *strings = dynamic_cast<TStrings *>(holder); strings && SameName(last, u"Strings")) {
        if (prop.Kind != dpkList) {
            error = QStringLiteral("Invalid property value of %1").arg(path);
            return false;
        }
        QStringList lines;
        for (const TDfmProperty &e : prop.ListItems)
            lines << ValueText(e);
        strings->SetList(lines);
        return true;
    }
    if (auto *picture = dynamic_cast<TPicture *>(holder); picture && SameName(last, u"Data")) {
        if (prop.Kind != dpkBinary) {
            error = QStringLiteral("Invalid property value of %1").arg(path);
            return false;
        }
        // Unreadable image data leaves the picture empty.
        picture->LoadFromStreamData(QByteArray::fromStdString(prop.BinaryValue));
        return true;
    }

    const TPropInfo *info = holder->ClassInfo()->FindProp(last);
    if (!info) {
        if (AcceptsAny(holder->ClassInfo())) {
            holder->SetStoredValue(path, ValueText(prop));
            return true;
        }
        error = QStringLiteral("Property %1 does not exist").arg(path);
        return false;
    }
    // Here the path names the object as a whole, so its contents are filled in place: a collection
    // from item data, a string list from a list value.
    if (info->Type == TPropType::Object) {
        auto *coll = info->GetObject ? dynamic_cast<TCollection *>(info->GetObject(holder)) : nullptr;
        if (coll && prop.Kind == dpkCollection)
            return AssignCollection(coll, prop, error);
        if (auto *strings = info->GetObject ? dynamic_cast<TStrings *>(info->GetObject(holder)) : nullptr;
            strings && prop.Kind == dpkList) {
            QStringList lines;
            for (const TDfmProperty &e : prop.ListItems)
                lines << ValueText(e);
            strings->SetList(lines);
            return true;
        }
        // Other object data (image lists' bitmaps, tree items) is not read.
        if (prop.Kind == dpkBinary)
            return true;
        error = QStringLiteral("Invalid property value of %1").arg(path);
        return false;
    }
    QVariant value;
    if (!ConvertValue(*info, prop, value)) {
        error = QStringLiteral("Invalid property value of %1").arg(path);
        return false;
    }
    if (!info->Set) {
        error = QStringLiteral("Property %1 is read-only").arg(path);
        return false;
    }
    if (info->Type == TPropType::Component && fixups) {
        // The component named may come later in the form.
        auto set = info->Set;
        // The setter, holder and value are captured by copy because this call's locals and the
        // property passed in may be gone when the fixup runs. The holder is a plain pointer and
        // must live until then.
        fixups->push_back({[set, holder, value] { set(holder, value); }, prop.Line});
        return true;
    }
    info->Set(holder, value);
    return true;
}

namespace {

// Holds the state shared by the recursive Load calls: the created components, the queued
// references and the scale. Options and result are kept as references, so both must outlive the
// builder. FResult.Form must be set before Load, since children are created with it. Finish comes
// last, and only after Load has succeeded.
class TBuilder
{
public:
    TBuilder(const TFormBuildOptions &options, TFormBuildResult &result) : FOptions(options), FResult(result) {}

    // False when an error stops the build.
    bool Load(TComponent *component, const TDfmObject &object)
    {
        // Taken once for the error texts and event records, so the name has to be set on the
        // component before Load.
        const QString name = component->Name();
        for (const TDfmProperty &p : object.Properties) {
            const QString pname = Q(p.Name);
            if (IsSkippedProperty(pname))
                continue;
            const TClassInfo *ci = component->ClassInfo();
            // Classes that accept any property have no full event list, so a name starting with On
            // whose value is an identifier counts as an event there. Without this it would be
            // stored as plain text.
            const bool isEvent = ci->HasEvent(pname)
                                 || (AcceptsAny(ci) && pname.startsWith(QLatin1String("On")) && p.Kind == dpkIdent);
            if (isEvent) {
                if (p.Kind != dpkIdent) {
                    if (!Fail(QStringLiteral("Invalid property value"), name + QLatin1Char('.') + pname, p.Line))
                        return false;
                    continue;
                }
                component->SetEventHandlerName(pname, Q(p.StringValue));
                FResult.Events.push_back({component, name, pname, Q(p.StringValue), p.Line});
                continue;
            }
            QString error;
            // Lengths are scaled on a copy, because the tree is const. Only integers are scaled;
            // the same property with another kind of value takes the normal path below.
            if (FScale != 1.0 && IsGeometry(pname) && p.Kind == dpkInteger) {
                TDfmProperty scaled = p;
                // Rounds to the nearest pixel, halves away from zero, which also suits negative
                // font heights: at 120 ppi the scale is 0.8, so -11 becomes -8.8 and then -9.
                scaled.IntValue = std::llround(double(p.IntValue) * FScale);
                if (!AssignDfmProperty(component, scaled, error, &FFixups))
                    if (!Fail(error, name + QLatin1Char('.') + pname.section(QLatin1Char('.'), 0, 0), p.Line))
                        return false;
                continue;
            }
            if (!AssignDfmProperty(component, p, error, &FFixups))
                if (!Fail(error, name + QLatin1Char('.') + pname.section(QLatin1Char('.'), 0, 0), p.Line))
                    return false;
        }
        for (const TDfmObject &child : object.Objects) {
            const QString className = Q(child.ClassName);
            const QString childName = Q(child.Name);
            const TClassInfo *ci = FindFormClass(className);
            // An unknown class, or one without a Create function, is skipped together with
            // everything nested in it.
            if (!ci || !ci->Create) {
                if (!Fail(QStringLiteral("Class %1 not found").arg(className), childName, child.Line))
                    return false;
                continue;
            }
            // The name is looked up on the form, not on the direct parent, because children at
            // every depth are created with the form. Unnamed children are exempt from the check.
            if (!childName.isEmpty() && FResult.Form->FindComponent(childName)) {
                if (!Fail(QStringLiteral("A component named %1 already exists").arg(childName), childName,
                          child.Line))
                    return false;
                continue;
            }
            TComponent *c = ci->Create(FResult.Form);
            c->SetLoading(true);
            c->SetName(childName);
            // A parent is listed before its children, an order Finish depends on.
            FCreated.push_back(c);
            component->InsertChild(c);
            // A false result is passed up through every level, so one fatal error ends the whole
            // walk.
            if (!Load(c, child))
                return false;
        }
        return true;
    }

    void Finish()
    {
        // References are set before any Loaded call, so Loaded can already use them. For a form
        // holding a panel with a button, the loop below then runs button, panel, form.
        for (auto &[fn, line] : FFixups)
            fn();
        // Children first: a container aligns once its children are in place.
        for (auto it = FCreated.rbegin(); it != FCreated.rend(); ++it) {
            (*it)->SetLoading(false);
            (*it)->Loaded();
        }
    }

    std::vector<TComponent *> FCreated;
    // Design resolution / 96: forms designed at another resolution are
    // brought to 96-ppi pixels.
    double FScale = 1.0;

private:
    // Compares the full path, so Font.Height is scaled while other Font properties are not.
    static bool IsGeometry(const QString &name)
    {
        static const char *const names[] = {"Left", "Top", "Width", "Height", "ClientWidth", "ClientHeight",
                                            "Font.Height", "Constraints.MinWidth", "Constraints.MinHeight",
                                            "Constraints.MaxWidth", "Constraints.MaxHeight"};
        for (const char *n : names)
            if (SameName(name, QString::fromLatin1(n)))
                return true;
        return false;
    }

    // Records the error and returns whether to go on. On true the caller drops only the faulty
    // property or child and continues with the next one.
    bool Fail(const QString &message, const QString &component, int line)
    {
        FResult.Errors << DfmErrorText(message, component, line);
        return !FOptions.StopOnError;
    }

    const TFormBuildOptions &FOptions;
    TFormBuildResult &FResult;
    std::vector<std::pair<std::function<void()>, int>> FFixups;
};

} // namespace

TFormBuildResult BuildForm(const TDfmTree &tree, TComponent *owner, const TFormBuildOptions &options)
{
    TFormBuildResult result;
    auto *form = new TForm(owner);
    // Loading is switched on before any property is set and stays on until Finish. The form is
    // first in FCreated, so it is the last to leave that state.
    form->SetLoading(true);
    form->SetName(Q(tree.Name));
    result.Form = form;
    TBuilder builder(options, result);
    builder.FCreated.push_back(form);
    // The design resolution is written after the sizes it applies to.
    bool scaled = true;
    int ppi = 96;
    for (const TDfmProperty &p : tree.Properties) {
        const QString n = Q(p.Name);
        if (SameName(n, u"Scaled") && p.Kind == dpkIdent && SameName(Q(p.StringValue), u"False"))
            scaled = false;
        // Values outside 24 to 960 are ignored and leave 96, which keeps the scale between 0.1 and
        // 4 and rules out a division by zero. If both names occur, the later valid one counts.
        if ((SameName(n, u"PixelsPerInch") || SameName(n, u"DesignTimePPI")) && p.Kind == dpkInteger
            && p.IntValue >= 24 && p.IntValue <= 960)
            ppi = int(p.IntValue);
    }
    if (scaled && ppi != 96)
        builder.FScale = 96.0 / ppi;
    const bool ok = builder.Load(form, tree);
    if (!ok) {
        // The event records hold component pointers, so they are cleared along with the form. The
        // errors stay, to tell the caller why there is no form.
        delete form;
        result.Form = nullptr;
        result.Events.clear();
        return result;
    }
    builder.Finish();
    return result;
}

// A parse error is caught here and returned as the only entry in Errors, so callers find syntax
// errors in the same place as build errors.
TFormBuildResult BuildFormFromData(const QByteArray &data, TComponent *owner, const TFormBuildOptions &options)
{
    TDfmTree tree;
    try {
        ParseFormFile(std::string_view(data.constData(), std::size_t(data.size())), tree);
    } catch (const EParserError &e) {
        TFormBuildResult result;
        result.Errors << QString::fromUtf8(e.what());
        return result;
    }
    return BuildForm(tree, owner, options);
}

TFormBuildResult LoadFormFile(const QString &fileName, TComponent *owner, const TFormBuildOptions &options)
{
    TFormBuildResult result;
    const QFileInfo info(fileName);
    // The canonical path resolves symbolic links and is empty for a missing file. The isFile test
    // also turns away directories, and the message quotes the name as the caller gave it.
    QFile file(info.canonicalFilePath());
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        result.Errors << QStringLiteral("Cannot open file \"%1\"").arg(fileName);
        return result;
    }
    return BuildFormFromData(file.readAll(), owner, options);
}

// Tests the handler names collected in a build's Events against whatever the caller can look up. A
// missing handler is reported once for each event that names it, in the order of the events, and
// an empty list means all were found.
QStringList CheckEventHandlers(const std::vector<TFormEvent> &events,
                               const std::function<bool(const QString &)> &hasHandler)
{
    QStringList errors;
    for (const TFormEvent &e : events)
        if (!hasHandler(e.Handler))
            errors << DfmErrorText(QStringLiteral("Method %1 not found").arg(e.Handler),
                                   e.ComponentName + QLatin1Char('.') + e.Event, e.Line);
    return errors;
}

} // namespace forms
