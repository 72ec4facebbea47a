// The format table of the Import command and the rules its readers share.
#include "importexport/ImportFormats.h"

#include "core/LangConsts.h"
#include "core/LangFileList.h"
#include "core/LangFiles.h"
#include "util/ErrorList.h"

#include <QRegularExpression>

// The table is built on the first call and lives until the program ends, so pointers handed out by
// FindImportFormat stay valid.
const std::vector<TImportFormat> &ImportFormats()
{
    static const std::vector<TImportFormat> formats = {
        {"csv", {QStringLiteral(".csv"), QStringLiteral(".txt")}, &ImportCsvFile},
        {"form", {QStringLiteral(".dfm"), QStringLiteral(".fmx"), QStringLiteral(".lfm")}, &ImportFormFile},
        {"unit",
         {QStringLiteral(".pas"), QStringLiteral(".inc"), QStringLiteral(".dpr"), QStringLiteral(".pp"),
          QStringLiteral(".lpr")},
         &ImportUnitFile},
        {"rc", {QStringLiteral(".rc"), QStringLiteral(".drc")}, &ImportRcFile},
        {"dklang", {QStringLiteral(".dklang")}, &ImportDKLangFile},
        {"lng", {QStringLiteral(".lng"), QStringLiteral(".lngu")}, &ImportLngFile},
        {"ini", {QStringLiteral(".ini"), QStringLiteral(".lst")}, &ImportIniFile},
    };
    return formats;
}

const TImportFormat *FindImportFormat(const QString &extension)
{
    // The comparison is exact, so an extension in capitals or without its dot finds nothing; the
    // first format listing it wins.
    for (const TImportFormat &f : ImportFormats())
        if (f.Extensions.contains(extension))
            return &f;
    return nullptr;
}

QString CleanImportLangCode(const QString &code)
{
    const QString lower = code.trimmed().toLower();
    return IsFileNameLangCode(lower) ? lower : QString();
}

int ImportColumnOfCode(TImportContext &ctx, const QString &code, bool rcOption, const QString &fileName)
{
    const QString clean = CleanImportLangCode(code);
    if (clean.isEmpty()) {
        ctx.Errors.AddWarning(fileName, QStringLiteral("\"%1\" is no language code").arg(code));
        return -1;
    }
    int column = ctx.State.ColumnOfLangCode(clean);
    // Column 0 holds no language: values of grid column c sit at Values[c - 1], so only 1 and up
    // counts as found.
    if (column >= 1)
        return column;
    column = CreateLanguageFile(ctx.State, clean, QString(), rcOption, false, &ctx.Errors);
    if (column < 1) {
        ctx.Errors.AddWarning(fileName, QStringLiteral("The language \"%1\" could not be added").arg(clean));
        return -1;
    }
    // The new column has no entry in the import state yet. Without this step ImportWriteValue
    // would get no file from ImportLangFile and leave the values of the column unbound.
    ctx.Import.SetImportLangFile(column, ctx.State.LangFileList().FindLangFileByLangCode(clean, NoNode, QString()));
    return column;
}

int UnitImportColumn(TImportContext &ctx, const QString &fileName, bool rcOption)
{
    const int focused = ctx.State.vstLangs.FocusedColumn();
    if (ctx.ChosenCount == 1 && focused >= 1 && focused <= ctx.State.LangColumnCount())
        return focused;
    return ImportColumnOfCode(ctx, QStringLiteral("en"), rcOption, fileName);
}

bool ImportWriteValue(TImportContext &ctx, TNodeHandle row, bool added, int column, const QString &text,
                      bool tagRule)
{
    TMainState &s = ctx.State;
    TLangItem *item = s.Item(row);
    if (!item || column < 1 || size_t(column) > item->Values.size())
        return false;
    TLangItemTextValue &v = item->Values[size_t(column - 1)];
    // Binding comes before the write rule, so a value that keeps its old text still gets a file if
    // it had none. An existing binding is never replaced here.
    if (!v.LangFile)
        v.LangFile = ctx.Import.ImportLangFile(column);
    const TNodeHandle translate = ctx.Import.TranslateTag;
    // Existing text is protected only when CondImport is set and a translate tag exists; even then
    // an empty text, or one still tagged for this column, is overwritten.
    const bool write = added || !ctx.Options.CondImport || !translate || v.Text.isEmpty()
                       || s.ItemHasTag(item, column, false, TMainState::TagTranslate, translate);
    if (!write)
        return false;
    v.Text = text;
    if (tagRule) {
        if (translate) {
            // A new item is first tagged as a whole (column 0), then the tag is taken off the
            // column just filled, so the other languages remain marked. Swapping the two calls
            // would lose that.
            if (added)
                s.SetItemTag(item, translate, false, 0);
            s.SetItemTag(item, translate, true, column);
        }
        if (ctx.Import.ImportedTag)
            s.SetItemTag(item, ctx.Import.ImportedTag, false, added ? 0 : column);
    }
    ++ctx.Import.ImportedCount;
    return true;
}

bool ImportItemValue(TImportContext &ctx, TLangItemKind kind, const QString &id, int column, const QString &text)
{
    bool added = false;
    const TNodeHandle row = ctx.State.CacheAddItemEx(kind, id, added);
    return ImportWriteValue(ctx, row, added, column, text, true);
}

QStringList SplitImportLines(const QString &text)
{
    // CR LF stands first in the pattern so that it counts as one break and not two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    QStringList lines = text.split(breaks);
    // Only one final empty line is dropped: "a\n" gives one line, "a\n\n" gives "a" and an empty
    // line, and an empty text gives none.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QString ItemsCountText(const TMainState &state)
{
    QString text = str_items_count;
    // Each pass replaces the first "%d" still left, so the order matters: with 3 visible of 10
    // items, "%d / %d" becomes "3 / 10".
    for (const int n : {state.vstLangs.VisibleCount(), state.vstLangs.RootNodeCount()}) {
        const qsizetype at = text.indexOf(QLatin1String("%d"));
        if (at >= 0)
            text.replace(at, 2, QString::number(n));
    }
    return text;
}
