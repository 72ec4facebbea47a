/*
 * Keeps a form-like tree in memory behind ILangObject, so that a test can build it, hand it over
 * and then read back what was written. Builder calls fill the component list, the property maps
 * and the item list, and the overrides search and change those same containers. Property names are
 * turned to upper case both when stored and when looked up, so a new accessor has to do the same
 * to find them.
 */
#pragma once
// A tree of plain objects standing in for forms and their components.
#include "core/LangComponent.h"

#include <QMap>
#include <vector>

class TFakeObject : public ILangObject, public std::enable_shared_from_this<TFakeObject>
{
public:
    using P = std::shared_ptr<TFakeObject>;

    explicit TFakeObject(QString className, QString name = {})
        : FClassName(std::move(className)), Name(std::move(name)) {}

    static P Make(const QString &className, const QString &name = {})
    {
        return std::make_shared<TFakeObject>(className, name);
    }

    // Builders.
    P Own(const QString &className, const QString &name)
    {
        P c = Make(className, name);
        Components.push_back(c);
        return c;
    }
    TFakeObject &Text(const QString &prop, const QString &value = {})
    {
        TextProps[prop.toUpper()] = value;
        return *this;
    }
    TFakeObject &Int(const QString &prop, int value = 0)
    {
        IntProps[prop.toUpper()] = value;
        return *this;
    }
    P Object(const QString &prop, const QString &className)
    {
        P o = Make(className);
        ObjectProps[prop.toUpper()] = o;
        return o;
    }
    P Strings(const QString &prop)
    {
        // Object() has already put the node in the map, and both share it, so setting the flag
        // afterwards still reaches the stored object.
        P o = Object(prop, QStringLiteral("TStringList"));
        o->FStringList = true;
        return o;
    }
    P Collection(const QString &prop)
    {
        P o = Object(prop, QStringLiteral("TCollection"));
        o->FCollection = true;
        return o;
    }
    // IDs are not checked for duplicates; CollectionItemByID() would return the one added first.
    P AddItem(int id)
    {
        P item = Make(QStringLiteral("TCollectionItem"));
        item->ItemID = id;
        Items.push_back(item);
        return item;
    }

    QString ClassName() const override { return FClassName; }
    const void *Identity() const override { return this; }

    // Looks at direct children only, and the first match wins. Names keep their case here, so the
    // comparison ignores it instead.
    PLangObject FindComponent(const QString &name) override
    {
        for (const P &c : Components)
            if (c->Name.compare(name, Qt::CaseInsensitive) == 0)
                return c;
        return {};
    }
    PLangObject GetObjectProp(const QString &name) override
    {
        return ObjectProps.value(name.toUpper());
    }
    // A name present in both maps is treated as text. For an integer property "12" stores 12,
    // while "12x" throws before the old value is touched.
    void SetPropText(const QString &name, const QString &text) override
    {
        const QString n = name.toUpper();
        if (TextProps.contains(n)) {
            TextProps[n] = text;
        } else if (IntProps.contains(n)) {
            bool ok = false;
            const int v = text.toInt(&ok);
            if (!ok)
                throw ELangPropError(QStringLiteral("'%1' is not a valid integer value").arg(text));
            IntProps[n] = v;
        } else {
            throw ELangPropError(QStringLiteral("Property %1 does not exist").arg(name));
        }
    }
    // Text properties do not accept ordinals: a name found only in TextProps throws as if it did
    // not exist.
    void SetPropOrdinal(const QString &name, int value) override
    {
        const QString n = name.toUpper();
        if (!IntProps.contains(n))
            throw ELangPropError(QStringLiteral("Property %1 does not exist").arg(name));
        IntProps[n] = value;
    }

    bool IsStringList() const override { return FStringList; }
    void SetStringListLines(const QStringList &lines) override { Lines = lines; }
    QChar StringListDelimiter() const override { return Delimiter; }

    bool IsCollection() const override { return FCollection; }
    int CollectionCount() const override { return int(Items.size()); }
    PLangObject CollectionItemByID(int id) override
    {
        for (const P &i : Items)
            if (i->ItemID == id)
                return i;
        return {};
    }
    PLangObject CollectionItem(int index) override
    {
        // The sign is tested before the cast, since -1 as size_t would become a huge index.
        return index >= 0 && index < int(Items.size()) ? Items[size_t(index)] : nullptr;
    }

    QString FClassName;
    QString Name;
    std::vector<P> Components;
    QMap<QString, QString> TextProps;
    QMap<QString, int> IntProps;
    QMap<QString, P> ObjectProps;
    QStringList Lines;
    QChar Delimiter = u',';
    std::vector<P> Items;
    int ItemID = -1;

private:
    bool FStringList = false;
    bool FCollection = false;
};
