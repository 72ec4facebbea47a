#pragma once
// The string lists of controls (Lines, Items) and collections (status
// panels, list columns, header sections).
#include "platform/forms/Component.h"

namespace forms {

class TStrings : public TPersistent
{
    FORMS_CLASS_INFO(TStrings)

public:
    int Count() const { return int(FLines.size()); }
    QString Strings(int i) const { return i >= 0 && i < FLines.size() ? FLines[i] : QString(); }
    void Put(int i, const QString &s);
    int Add(const QString &s);
    void Insert(int i, const QString &s);
    void Delete(int i);
    void Clear();
    int IndexOf(const QString &s) const;
    const QStringList &List() const { return FLines; }
    void SetList(const QStringList &lines);
    // Lines joined by LF (a final line break after the last line).
    QString Text() const;
    void SetText(const QString &text);
    QString CommaText() const;
    void SetCommaText(const QString &text);
    QString DelimitedText() const;
    void SetDelimitedText(const QString &text);
    QChar Delimiter = QLatin1Char(',');
    QChar QuoteChar = QLatin1Char('"');

    // Called after every change; the owning control refreshes its widget.
    std::function<void()> OnChange;

private:
    void Changed();
    QString Delimited(QChar delimiter, bool quoteBlanks) const;
    void SetDelimited(const QString &text, QChar delimiter, bool blanksSplit);
    QStringList FLines;
};

class TCollection;

// One item of a collection: a property bag whose names come from the
// collection's item class.
class TCollectionItem : public TPersistent
{
public:
    TCollectionItem(TCollection *collection, const TClassInfo *itemClass, int id);
    const TClassInfo *ClassInfo() const override { return FClass; }
    int ID() const { return FID; }
    int Index() const;
    TCollection *Collection() const { return FCollection; }
    QVariant Value(const QString &name) const;
    void SetValue(const QString &name, const QVariant &value);

private:
    TCollection *FCollection;
    const TClassInfo *FClass;
    int FID;
    std::map<QString, QVariant, TNameLess> FValues;
};

class TCollection : public TPersistent
{
    FORMS_CLASS_INFO(TCollection)

public:
    explicit TCollection(const QString &itemClass = QStringLiteral("TCollectionItem"));
    int Count() const { return int(FItems.size()); }
    TCollectionItem *Items(int i) const { return FItems.at(std::size_t(i)).get(); }
    TCollectionItem *FindItemID(int id) const;
    TCollectionItem *Add();
    void Delete(int i);
    void Clear();
    const TClassInfo *ItemClass() const { return FItemClass; }
    std::function<void()> OnChange;
    void Changed();

private:
    const TClassInfo *FItemClass;
    std::vector<std::unique_ptr<TCollectionItem>> FItems;
    int FNextID = 0;
};

// Registers an item class whose properties are stored values with these
// names and types (defaults: empty of the type).
TClassInfo *AddItemClass(const QString &name, const std::vector<std::pair<QString, TPropType>> &props);

} // namespace forms
