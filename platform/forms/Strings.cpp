/*
 * Implements the string list behind multi-line properties and the collections of items with named
 * values. Edits to a list or collection end in Changed, which calls OnChange after the data is in
 * its new state. The text forms of a list (line breaks, comma text, delimited text) are parsed
 * into a local list and handed to SetList, so the owner hears of one change, not one per line.
 * Collection items keep their values in a map by property name, and AddItemClass describes those
 * names and their types to the class registry.
 */
#include "platform/forms/Strings.h"

#include "util/Colors.h"

namespace forms {

void TStrings::Changed()
{
    if (OnChange)
        OnChange();
}

void TStrings::Put(int i, const QString &s)
{
    // Out-of-range indexes are ignored without an error, and OnChange is not called.
    if (i < 0 || i >= FLines.size())
        return;
    FLines[i] = s;
    Changed();
}

int TStrings::Add(const QString &s)
{
    FLines << s;
    Changed();
    return int(FLines.size()) - 1;
}

void TStrings::Insert(int i, const QString &s)
{
    // Unlike Put and Delete, this clamps the index: with 3 lines, 9 appends and -1 inserts at the
    // front.
    FLines.insert(qBound(0, i, int(FLines.size())), s);
    Changed();
}

void TStrings::Delete(int i)
{
    if (i < 0 || i >= FLines.size())
        return;
    FLines.removeAt(i);
    Changed();
}

void TStrings::Clear()
{
    FLines.clear();
    Changed();
}

// Matches by SameName, not by ==, and returns the lowest index when several lines match.
int TStrings::IndexOf(const QString &s) const
{
    for (int i = 0; i < FLines.size(); ++i)
        if (SameName(FLines[i], s))
            return i;
    return -1;
}

void TStrings::SetList(const QStringList &lines)
{
    FLines = lines;
    Changed();
}

// The last line gets a line break too. That keeps an empty list ("") apart from a list of one
// empty line ("\n"), and SetText reads both back correctly.
QString TStrings::Text() const
{
    QString t;
    for (const QString &l : FLines) {
        t += l;
        t += QLatin1Char('\n');
    }
    return t;
}

void TStrings::SetText(const QString &text)
{
    QString t = text;
    // The pair must be replaced first; the other way round, each "\r\n" would become two line
    // breaks.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QStringList lines = t.split(QLatin1Char('\n'));
    // A final line break ends the last line and does not start another. Only one empty entry is
    // dropped, so "a\n\n" gives "a" and an empty line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    SetList(lines);
}

QString TStrings::Delimited(QChar delimiter, bool quoteBlanks) const
{
    QStringList parts;
    for (const QString &l : FLines) {
        // An empty line is written as a pair of quotes, otherwise a list of one empty line would
        // look like an empty list.
        bool quote = l.isEmpty() || l.contains(delimiter) || l.contains(QuoteChar);
        // Blanks are all characters up to the space, so tabs and control characters force quotes
        // as well.
        if (quoteBlanks)
            for (QChar c : l)
                if (c.unicode() <= ' ')
                    quote = true;
        if (quote) {
            QString q = l;
            // Inner quotes are doubled before the outer ones are added; SetDelimited undoes this
            // pair by pair.
            q.replace(QuoteChar, QString(QuoteChar) + QuoteChar);
            parts << QuoteChar + q + QuoteChar;
        } else {
            parts << l;
        }
    }
    return parts.join(delimiter);
}

// With a double quote as QuoteChar, a comma as delimiter and blanks splitting, the text x, "a
// ""b""", gives three lines: x, then a "b", then an empty one for the trailing comma.
void TStrings::SetDelimited(const QString &text, QChar delimiter, bool blanksSplit)
{
    QStringList lines;
    int i = 0;
    const int n = int(text.size());
    auto isSep = [&](QChar c) { return c == delimiter || (blanksSplit && c.unicode() <= ' '); };
    while (i < n && blanksSplit && text[i].unicode() <= ' ')
        ++i;
    while (i < n) {
        QString item;
        if (text[i] == QuoteChar) {
            ++i;
            // A doubled quote is one literal quote and a single one closes the item. A quote that
            // is never closed takes in the rest of the text.
            while (i < n) {
                if (text[i] == QuoteChar) {
                    if (i + 1 < n && text[i + 1] == QuoteChar) {
                        item += QuoteChar;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                item += text[i++];
            }
            // Text directly after the closing quote still belongs to the item: "ab"cd gives abcd.
            while (i < n && !isSep(text[i]))
                item += text[i++];
        } else {
            while (i < n && !isSep(text[i]))
                item += text[i++];
        }
        lines << item;
        // One delimiter (and blanks around it) ends the item.
        while (i < n && blanksSplit && text[i].unicode() <= ' ' && text[i] != delimiter)
            ++i;
        // Takes a single delimiter, so "a,,b" yields an empty item in the middle. Items parted by
        // blanks alone skip this step.
        if (i < n && text[i] == delimiter) {
            ++i;
            while (i < n && blanksSplit && text[i].unicode() <= ' ')
                ++i;
            // A delimiter at the very end is followed by an empty item that the outer loop would
            // not reach.
            if (i == n)
                lines << QString();
        }
    }
    SetList(lines);
}

QString TStrings::CommaText() const
{
    // Uses a comma whatever Delimiter is set to. The true here quotes blanks, matching the true in
    // SetCommaText that splits on them; change both together or lines with spaces no longer
    // survive the round trip.
    return Delimited(QLatin1Char(','), true);
}

void TStrings::SetCommaText(const QString &text)
{
    SetDelimited(text, QLatin1Char(','), true);
}

QString TStrings::DelimitedText() const
{
    return Delimited(Delimiter, true);
}

void TStrings::SetDelimitedText(const QString &text)
{
    SetDelimited(text, Delimiter, true);
}

void TStrings::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TStrings"), QString());
    AddProp<TStrings>(ci, QStringLiteral("Text"), TPropType::String, [](TStrings *s) { return QVariant(s->Text()); },
                      [](TStrings *s, const QVariant &v) { s->SetText(v.toString()); });
    AddProp<TStrings>(ci, QStringLiteral("CommaText"), TPropType::String,
                      [](TStrings *s) { return QVariant(s->CommaText()); },
                      [](TStrings *s, const QVariant &v) { s->SetCommaText(v.toString()); });
    AddProp<TStrings>(ci, QStringLiteral("DelimitedText"), TPropType::String,
                      [](TStrings *s) { return QVariant(s->DelimitedText()); },
                      [](TStrings *s, const QVariant &v) { s->SetDelimitedText(v.toString()); });
    AddProp<TStrings>(ci, QStringLiteral("Count"), TPropType::Integer,
                      [](TStrings *s) { return QVariant(s->Count()); });
    TClassRegistry::Instance().Add(QStringLiteral("TStringList"), QStringLiteral("TStrings"));
}

// ---- collections

TCollectionItem::TCollectionItem(TCollection *collection, const TClassInfo *itemClass, int id)
    : FCollection(collection), FClass(itemClass), FID(id)
{
}

// Searched for on each call and not stored, so it stays right when earlier items are deleted. The
// cost grows with the collection.
int TCollectionItem::Index() const
{
    for (int i = 0; i < FCollection->Count(); ++i)
        if (FCollection->Items(i) == this)
            return i;
    return -1;
}

QVariant TCollectionItem::Value(const QString &name) const
{
    auto it = FValues.find(name);
    // An invalid QVariant means the value was never set, which the getters made by AddItemClass
    // rely on.
    return it == FValues.end() ? QVariant() : it->second;
}

void TCollectionItem::SetValue(const QString &name, const QVariant &value)
{
    FValues[name] = value;
    // Notifies even when the new value equals the old one.
    FCollection->Changed();
}

TCollection::TCollection(const QString &itemClass) : FItemClass(FindFormClass(itemClass))
{
    // An unknown class name falls back to the plain item class, so the classes have to be
    // registered before a collection is made.
    if (!FItemClass)
        FItemClass = FindFormClass(QStringLiteral("TCollectionItem"));
}

TCollectionItem *TCollection::FindItemID(int id) const
{
    for (const auto &item : FItems)
        if (item->ID() == id)
            return item.get();
    return nullptr;
}

TCollectionItem *TCollection::Add()
{
    // IDs count up and a deleted item's ID is not handed out again here, while Index shifts. Items
    // are held by pointer, so growing the vector does not move them and a returned item stays
    // valid until it is deleted.
    FItems.push_back(std::make_unique<TCollectionItem>(this, FItemClass, FNextID++));
    Changed();
    return FItems.back().get();
}

void TCollection::Delete(int i)
{
    if (i < 0 || i >= Count())
        return;
    FItems.erase(FItems.begin() + i);
    Changed();
}

void TCollection::Clear()
{
    // Leaves FNextID alone, so numbering goes on where it was.
    FItems.clear();
    Changed();
}

void TCollection::Changed()
{
    if (OnChange)
        OnChange();
}

void TCollection::RegisterClass()
{
    TClassInfo *ci = TClassRegistry::Instance().Add(QStringLiteral("TCollection"), QString());
    AddProp<TCollection>(ci, QStringLiteral("Count"), TPropType::Integer,
                         [](TCollection *c) { return QVariant(c->Count()); });
    TClassInfo *item = TClassRegistry::Instance().Add(QStringLiteral("TCollectionItem"), QString());
    AddProp<TCollectionItem>(item, QStringLiteral("Index"), TPropType::Integer,
                             [](TCollectionItem *c) { return QVariant(c->Index()); });
    AddProp<TCollectionItem>(item, QStringLiteral("ID"), TPropType::Integer,
                             [](TCollectionItem *c) { return QVariant(c->ID()); });
}

TClassInfo *AddItemClass(const QString &name, const std::vector<std::pair<QString, TPropType>> &props)
{
    TClassInfo *ci = TClassRegistry::Instance().Add(name, QStringLiteral("TCollectionItem"));
    for (const auto &[propName, type] : props) {
        // A named copy, captured by value below, because the accessors outlive both this loop and
        // props.
        const QString n = propName;
        QVariant def;
        // The default has the property's own type, so an unset Integer reads as 0 and an unset
        // Boolean as false, not as an invalid value. Types not listed read as an empty string.
        switch (type) {
        case TPropType::Integer: def = qint64(0); break;
        case TPropType::Boolean: def = false; break;
        case TPropType::Color: def = quint32(clWindow); break;
        default: def = QString(); break;
        }
        AddProp<TCollectionItem>(ci, n, type,
                                 [n, def](TCollectionItem *c) {
                                     const QVariant v = c->Value(n);
                                     // Reading an unset value returns the default without storing
                                     // it, so it causes no change notification.
                                     return v.isValid() ? v : def;
                                 },
                                 [n](TCollectionItem *c, const QVariant &v) { c->SetValue(n, v); });
    }
    return ci;
}

} // namespace forms
