// CSV and text tables (and the output of import scripts): a header of
// language captions or codes, then one item a line.
#include "importexport/ImportFormats.h"

#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"
#include "util/StringList.h"

namespace {

QStringList SplitCsvFields(const QString &line)
{
    TStringList fields;
    fields.Delimiter = u';';
    fields.QuoteChar = u'"';
    fields.StrictDelimiter = false;
    fields.SetDelimitedText(line);
    return fields.List();
}

// The records of a CSV text: a line break ends a record only outside
// double quotes, so a quoted field may hold CR, LF or CR LF (a value with
// a lone line break, which its escaped form keeps as it is, reads back as
// one field). A final empty line is no record.
QStringList SplitCsvRecords(const QString &text)
{
    QStringList records;
    bool quoted = false;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'"') {
            quoted = !quoted; // a doubled quote toggles twice
        } else if (!quoted && (c == u'\r' || c == u'\n')) {
            records << text.mid(start, i - start);
            if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        records << text.mid(start);
    return records;
}

TLangItemKind KindOfCsvID(QString &id)
{
    if (id.startsWith(u'!')) {
        id.remove(0, 1);
        return likMessage;
    }
    if (id.startsWith(u'@'))
        return likConstant;
    return id.contains(u'.') ? likProperty : likConstant;
}

} // namespace

bool ImportCsvFile(TImportContext &ctx, const QString &fileName, const QString *converted)
{
    QString text;
    if (converted) {
        text = *converted;
    } else {
        QString error;
        if (!LoadTextFromFile(text, fileName, nullptr, &error)) {
            ctx.Errors.AddError(fileName, error);
            return false;
        }
    }
    const QStringList lines = SplitCsvRecords(text);
    if (lines.size() < 2)
        return true;

    // Header fields from the second on: "Caption (code)" or a bare code.
    TMainState &s = ctx.State;
    const QStringList header = SplitCsvFields(lines.front());
    QStringList wholes, codes;
    for (qsizetype i = 1; i < header.size(); ++i) {
        QString whole, inner;
        ExtractParenthesized(header[i], whole, inner);
        wholes << whole;
        codes << inner.trimmed();
        const QString clean = CleanImportLangCode(inner);
        if (!clean.isEmpty()) {
            if (s.ColumnOfLangCode(clean) < 1)
                ImportColumnOfCode(ctx, clean, false, fileName);
            continue;
        }
        bool isCaption = false;
        for (int c = 1; c < s.vstLangs.Header().Count() && !isCaption; ++c)
            isCaption = SameName(whole, s.vstLangs.Header().Column(c).Text);
        if (!isCaption)
            ctx.Errors.AddWarning(fileName, 1, QStringLiteral("\"%1\" is no language code").arg(inner));
    }
    // Each language column takes the first field of its caption or code.
    std::vector<std::pair<int, int>> map; // grid column, field index
    const TVTHeader &h = s.vstLangs.Header();
    for (int c = 1; c < h.Count(); ++c)
        for (qsizetype i = 0; i < wholes.size(); ++i)
            if (SameName(wholes[i], h.Column(c).Text) || SameName(codes[i], h.Column(c).Hint)) {
                map.emplace_back(c, int(i) + 1);
                break;
            }

    for (qsizetype l = 1; l < lines.size(); ++l) {
        const QStringList fields = SplitCsvFields(lines[l]);
        if (fields.size() < 2 || fields.front().isEmpty())
            continue;
        QString id = fields.front();
        const TLangItemKind kind = KindOfCsvID(id);
        if (id.isEmpty())
            continue; // a lone "!"
        bool added = false;
        const TNodeHandle row = s.CacheAddItemEx(kind, id, added);
        for (const auto &[column, field] : map) {
            // A short row fills the fields it has.
            if (field >= fields.size())
                continue;
            if (ImportWriteValue(ctx, row, added, column, fields[field], false) && ctx.Import.ImportedTag)
                s.SetItemTag(s.Item(row), ctx.Import.ImportedTag, false, column);
        }
    }
    return true;
}
