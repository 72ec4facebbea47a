/*
 * Turns a form into text lines in two steps: ParseFormFile builds a tree, then TLineWriter walks
 * it depth first and appends to the caller's list. The class part and the path prefix travel down
 * as arguments, so the writer itself holds just the output list and the length limit. Parsing is
 * complete before the first line is added, which is why a malformed form leaves the list
 * untouched.
 */
#include "zelDFM.h"

#include "core/GlobalDefs.h"
#include "util/CodePageUtils.h"
#include "util/StrUtilsEx.h"

namespace {

inline QString Q(const std::u16string &s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}

class TLineWriter
{
public:
    TLineWriter(TFormLines &lines, int maxStrLen) : FLines(lines), FMaxStrLen(maxStrLen) {}

    void WriteObject(const TDfmObject &object, const QString &className, const QString &name);

private:
    void WriteProperty(const QString &classPart, const QString &pathPrefix, const TDfmProperty &prop);
    void Add(const QString &classPart, const QString &pathPrefix, const TDfmProperty &prop,
             const QString &value, TDfmPropertyKind kind)
    {
        QString text;
        // The extra 2 are the "|" and the "=".
        text.reserve(classPart.size() + pathPrefix.size() + qsizetype(prop.Name.size()) + value.size() + 2);
        text += classPart;
        text += u'|';
        text += pathPrefix;
        text += QStringView(prop.Name.data(), qsizetype(prop.Name.size()));
        text += u'=';
        text += value;
        FLines.append({text, kind});
    }
    // A length equal to the limit still passes. Callers measure UTF-16 units before escaping, so
    // the written value can be longer than the limit.
    bool TooLong(qsizetype length) const { return length > FMaxStrLen; }

    TFormLines &FLines;
    int FMaxStrLen;
};

// The class part of a collection's items: the holder's class part grown by
// ".Name[]", unless it already ends in the same collection after its first
// ".".
QString CollectionClass(const QString &classPart, const QString &name)
{
    // With "TGrid" and "Columns" this gives "TGrid.Columns[]". A collection "Columns" inside that
    // one keeps the class part, while "Items" inside it gives "TGrid.Columns[].Items[]".
    const QString inner = name + QStringLiteral("[]");
    const qsizetype dot = classPart.indexOf(u'.');
    if (dot >= 0 && QStringView(classPart).mid(dot + 1).compare(inner, Qt::CaseInsensitive) == 0)
        return classPart;
    return classPart + u'.' + inner;
}

void TLineWriter::WriteProperty(const QString &classPart, const QString &pathPrefix, const TDfmProperty &prop)
{
    switch (prop.Kind) {
    case dpkIdent:
        Add(classPart, pathPrefix, prop, Q(prop.StringValue), dpkIdent);
        break;
    case dpkString:
        Add(classPart, pathPrefix, prop,
            TooLong(qsizetype(prop.StringValue.size())) ? QStringLiteral(" ") : EscapeLangText(Q(prop.StringValue)),
            dpkString);
        break;
    case dpkInteger:
        Add(classPart, pathPrefix, prop, QString::number(prop.IntValue), dpkInteger);
        break;
    case dpkList: {
        // Only the first element's kind decides; later ones add their StringValue without a check.
        if (prop.ListItems.empty() || prop.ListItems.front().Kind != dpkString)
            break;
        std::u16string joined = prop.ListItems.front().StringValue;
        for (std::size_t i = 1; i < prop.ListItems.size(); ++i) {
            joined += u"\r\n";
            joined += prop.ListItems[i].StringValue;
            // Checked every 256 elements so that a huge list is given up early instead of being
            // joined in full first. Returning equals leaving the switch, as nothing follows it.
            if (i % 256 == 0 && TooLong(qsizetype(joined.size())))
                return;
        }
        if (TooLong(qsizetype(joined.size())))
            break;
        Add(classPart, pathPrefix, prop, EscapeLangText(Q(joined)), dpkList);
        break;
    }
    case dpkCollection: {
        const QString name = Q(prop.Name);
        const QString itemClass = CollectionClass(classPart, name);
        for (std::size_t i = 0; i < prop.CollectionItems.size(); ++i) {
            // The number is the position in the vector, not the Index stored with the item. Prefix
            // "Self." and collection "Columns" give "Self.Columns[0]." for the first item, and a
            // nested collection extends that prefix.
            const QString itemPrefix = pathPrefix + name + u'[' + QString::number(i) + QStringLiteral("].");
            for (const TDfmProperty &p : prop.CollectionItems[i].Properties)
                WriteProperty(itemClass, itemPrefix, p);
        }
        break;
    }
    case dpkFloat:
    case dpkSet:
    case dpkBinary:
        break;
    }
}

void TLineWriter::WriteObject(const TDfmObject &object, const QString &className, const QString &name)
{
    // An object without a name gives no lines of its own, but its children are still visited. Each
    // child starts a new path from its own name, so paths do not contain the parents.
    if (!name.isEmpty()) {
        const QString prefix = name + u'.';
        for (const TDfmProperty &prop : object.Properties)
            WriteProperty(className, prefix, prop);
    }
    for (const TDfmObject &child : object.Objects)
        WriteObject(child, Q(child.ClassName), Q(child.Name));
}

} // namespace

TDfmParseOptions FormParseOptions()
{
    TDfmParseOptions options;
    options.AnsiDecoder = [](std::string_view bytes) {
        const QString text = DecodeText(QByteArray(bytes.data(), qsizetype(bytes.size())), TTextEncoding::ansi());
        return text.toStdU16String();
    };
    return options;
}

void DfmTreeToLines(const TDfmTree &tree, TFormLines &lines, QString &formClass, int maxStrLen)
{
    if (formClass.isEmpty())
        formClass = Q(tree.ClassName);
    // The fixed name "Self" also makes sure that a root without a name gets its lines.
    TLineWriter(lines, maxStrLen).WriteObject(tree, formClass, QStringLiteral("Self"));
}

bool FormTextToLines(const QByteArray &form, TFormLines &lines, QString &formClass, QString &error,
                     int maxStrLen)
{
    TDfmTree tree;
    try {
        // Only EParserError becomes a false result; other exceptions pass to the caller.
        ParseFormFile(std::string_view(form.constData(), std::size_t(form.size())), tree, FormParseOptions());
    } catch (const EParserError &e) {
        error = QString::fromUtf8(e.what());
        return false;
    }
    DfmTreeToLines(tree, lines, formClass, maxStrLen);
    return true;
}

bool FormTextToLines(const QByteArray &form, TFormLines &lines, QString &formClass, QString &error)
{
    return FormTextToLines(form, lines, formClass, error, FormParserMaxStrLen);
}
