// INI and list files: every name=value line is a constant.
#include "importexport/ImportFormats.h"

#include "core/GlobalDefs.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"

bool ImportIniFile(TImportContext &ctx, const QString &fileName, const QString *)
{
    QString text, error;
    if (!LoadTextFromFile(text, fileName, nullptr, &error)) {
        ctx.Errors.AddError(fileName, error);
        return false;
    }
    TMainState &s = ctx.State;
    const int focused = s.vstLangs.FocusedColumn();
    // The focused column counts only when it is a language column; otherwise the project's default
    // language decides, then "en".
    QString code = focused >= 1 && focused <= s.LangColumnCount() ? s.ColumnLangCode(focused)
                                                                   : CurrentProject.DefaultLangCode;
    if (code.isEmpty())
        code = QStringLiteral("en");
    int column = s.ColumnOfLangCode(code.toLower());
    if (column < 1)
        column = 1; // no language is made for a plain list
    // With no language columns at all, the fallback to 1 is still out of range, so nothing is
    // imported.
    if (column > s.LangColumnCount())
        return true;
    ctx.Import.ImportColumn = column;
    for (const QString &line : SplitImportLines(text)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        // Drops a section header that happens to contain "=". Section names do not enter the ID,
        // so the same name in two sections means the same constant.
        if (name.isEmpty() || name.startsWith(u'['))
            continue;
        ImportItemValue(ctx, likConstant, name, column, line.mid(eq + 1));
    }
    return true;
}
