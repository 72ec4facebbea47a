// Resource scripts (.rc) and string tables (.drc): the STRINGTABLE entries
// become constants.
#include "importexport/ImportFormats.h"

#include "core/GlobalDefs.h"
#include "core/zelLangMan.h"
#include "util/CodePageUtils.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {

// The code page of "#pragma code_page(N)", or 0.
int PragmaCodePage(const QString &text)
{
    static const QString pragma = QStringLiteral("#pragma code_page(");
    const qsizetype at = text.indexOf(pragma, 0, Qt::CaseInsensitive);
    if (at < 0)
        return 0;
    const qsizetype from = at + pragma.size();
    const qsizetype close = text.indexOf(u')', from);
    if (close < 0)
        return 0;
    bool ok = false;
    const int cp = text.mid(from, close - from).trimmed().toInt(&ok);
    return ok ? cp : 0;
}

// "$...$0407 ..." in the first line: a Windows language identifier.
QString LangIDCode(const QString &firstLine)
{
    const QString line = firstLine.trimmed();
    const qsizetype first = line.indexOf(u'$');
    if (first < 0)
        return {};
    const qsizetype second = line.indexOf(u'$', first + 1);
    if (second < 0)
        return {};
    // The number runs from the second "$" to the next blank or the end of the line. "$0407" is
    // read as hexadecimal, giving 1031.
    qsizetype end = second;
    while (end < line.size() && line[end] != u' ' && line[end] != u'\t')
        ++end;
    const QString number = line.mid(second, end - second);
    bool ok = false;
    const int id = number.startsWith(u'$') ? number.mid(1).toInt(&ok, 16) : number.toInt(&ok);
    return ok && id > 0 ? CleanImportLangCode(LangIDToLangCode(id)) : QString();
}

// target-language="de-DE" of the .rcn file beside an .rc file.
QString RcnCode(const QString &rcFile)
{
    const QFileInfo fi(rcFile);
    const QString rcn = fi.path() + u'/' + fi.completeBaseName() + QStringLiteral(".rcn");
    if (!QFileInfo(rcn).isFile())
        return {};
    QFile f(rcn);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QString text = DecodeUtf8Text(f.readAll());
    static const QString key = QStringLiteral("target-language=");
    const qsizetype at = text.indexOf(key);
    if (at < 0)
        return {};
    const qsizetype quote = text.indexOf(u'"', at + key.size());
    if (quote < 0)
        return {};
    const qsizetype close = text.indexOf(u'"', quote + 1);
    // When the closing quote is missing, at most 15 characters are taken.
    QString code = close < 0 ? text.mid(quote + 1, 15) : text.mid(quote + 1, close - quote - 1);
    // Only the language part is kept: "de-DE" becomes "de".
    const qsizetype dash = code.indexOf(u'-');
    if (dash >= 0)
        code.truncate(dash);
    return CleanImportLangCode(code);
}

// Turns the rest of the line, from the opening quote on, into plain text. Just one quote is taken
// off each end, so an escaped quote at the end of the text stays.
QString RcValue(const QString &line, qsizetype quote)
{
    QString value = line.mid(quote).trimmed();
    if (value.size() <= 1)
        return value;
    if (value.startsWith(u'"'))
        value.remove(0, 1);
    if (value.endsWith(u'"'))
        value.chop(1);
    value.remove(QStringLiteral("\\r"));
    // Quotes are unescaped before the backslash test below, which relies on it: a\\\"b first
    // becomes a\\"b, then a\"b. Without a double backslash in front of a quote, double backslashes
    // stay as they are.
    value.replace(QStringLiteral("\\\""), QStringLiteral("\""));
    if (value.contains(QStringLiteral("\\\\\"")))
        value.replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
    return value;
}

// For a line such as IDS_OK, L"Fine" the part before the quote loses the L of the wide string,
// then the blanks, then the comma, leaving IDS_OK. The comma can be seen at the end only after the
// blanks are gone.
QString RcKey(const QString &line, qsizetype quote)
{
    QString key = line.left(quote);
    if (key.endsWith(u'L'))
        key.chop(1);
    key.remove(u' ').remove(u'\t').remove(u'\r').remove(u'\n');
    if (key.endsWith(u','))
        key.chop(1);
    return key;
}

// Unit scope names, longest first, so "Vcl.Imaging" wins over "Vcl".
QStringList ScopeNamesLongestFirst()
{
    QStringList names;
    for (const QString &line : UnitNamespaces.List())
        if (!line.trimmed().isEmpty())
            names.prepend(line.trimmed()); // last to first among equal lengths
    // The sort must be stable to keep the order among equal lengths made by prepending.
    std::stable_sort(names.begin(), names.end(),
                     [](const QString &a, const QString &b) { return a.size() > b.size(); });
    return names;
}

// The underscores of a key stand for dots only in the scope name and after the unit name. With the
// scope "Vcl.Imaging", "Vcl_Imaging_jpeg_sError" becomes "Vcl.Imaging.jpeg_sError" and then
// "@Vcl.Imaging.jpeg.sError". Without a matching scope, "Unit1_sHello_World" becomes
// "@Unit1.sHello_World".
QString RcKeyToID(const QString &key, const QStringList &scopes)
{
    if (!key.contains(u'_'))
        return u'@' + key;
    QString text = key;
    for (const QString &scope : scopes) {
        QString prefix = scope;
        prefix.replace(u'.', u'_');
        prefix += u'_';
        if (NameStartsWith(text, prefix)) {
            text = scope + u'.' + text.mid(prefix.size());
            break;
        }
    }
    const qsizetype us = text.indexOf(u'_');
    if (us < 0)
        return u'@' + text;
    return u'@' + text.left(us) + u'.' + text.mid(us + 1);
}

} // namespace

bool ImportRcFile(TImportContext &ctx, const QString &fileName, const QString *)
{
    const bool isRc = fileName.endsWith(QLatin1String(".rc"), Qt::CaseInsensitive);
    QString text, error;
    TTextEncoding found;
    if (!LoadTextFromFile(text, fileName, &found, &error)) {
        ctx.Errors.AddError(fileName, error);
        return false;
    }
    if (isRc && found.kind == TTextEncoding::Ansi) {
        const int cp = PragmaCodePage(text);
        const TTextEncoding enc = cp > 0 ? EncodingFromCodePage(cp) : TTextEncoding::ansi();
        if (!(enc == TTextEncoding::ansi()) && enc.iconvName != AnsiCodePage()) {
            QString again;
            if (LoadStrFromFileEx(again, fileName, enc, &error))
                text = again;
        }
    }
    const QStringList lines = SplitImportLines(text);

    int column = -1;
    if (!isRc) {
        column = UnitImportColumn(ctx, fileName, true);
    } else {
        // The language is taken from the first line, else from the .rcn file, else from the
        // focused column, else from column 1.
        QString code = LangIDCode(lines.value(0));
        if (code.isEmpty())
            code = RcnCode(fileName);
        if (!code.isEmpty()) {
            column = ImportColumnOfCode(ctx, code, true, fileName);
        } else {
            column = ctx.State.vstLangs.FocusedColumn();
            if (column < 1 || column > ctx.State.LangColumnCount())
                column = 1;
        }
    }
    // Also catches a grid without language columns, where column 1 does not exist.
    if (column < 1 || column > ctx.State.LangColumnCount())
        return true;
    ctx.Import.ImportColumn = column;

    const QStringList scopes = ScopeNamesLongestFirst();
    // Entries are read only between BEGIN and END of a string table. Lines between STRINGTABLE and
    // BEGIN are passed over.
    enum { Outside, Announced, Inside } where = Outside;
    for (const QString &raw : lines) {
        QString right = raw;
        // Only trailing space is dropped, so STRINGTABLE and BEGIN must start their line and stand
        // alone on it.
        while (!right.isEmpty() && right.back().isSpace())
            right.chop(1);
        switch (where) {
        case Outside:
            if (right == QLatin1String("STRINGTABLE"))
                where = Announced;
            continue;
        case Announced:
            if (right == QLatin1String("BEGIN"))
                where = Inside;
            continue;
        case Inside:
            break;
        }
        // END may be indented. Going back to Outside lets a further table in the same file be
        // read.
        if (raw.trimmed() == QLatin1String("END")) {
            where = Outside;
            continue;
        }
        if (raw.isEmpty() || raw.startsWith(u'/'))
            continue;
        const qsizetype quote = raw.indexOf(u'"');
        if (quote < 0)
            continue;
        // The key and its text must share a line; a line that starts with the quote has no key and
        // is skipped.
        const QString key = RcKey(raw, quote);
        if (key.isEmpty())
            continue;
        // The line Unit1_sHello, "Say \"Hi\"" is stored as the constant "@Unit1.sHello" with the
        // text Say "Hi".
        ImportItemValue(ctx, likConstant, RcKeyToID(key, scopes), column, RcValue(raw, quote));
    }
    return true;
}
