// The suite's own language files (.lng, .lngu): constants, form sections
// and messages into the column of the file's language.
#include "importexport/ImportFormats.h"

#include "util/ErrorList.h"
#include "util/IniFiles.h"
#include "util/NameCompare.h"

#include <QFileInfo>

namespace {

// "Project.de.lng" -> "de"; "en" without a second extension.
QString SecondExtension(const QString &fileName)
{
    // The folder is cut off first, so that a dot in a folder name is not taken for an extension.
    QString bare = QFileInfo(fileName).fileName();
    qsizetype dot = bare.lastIndexOf(u'.');
    if (dot < 0)
        return QStringLiteral("en");
    bare.truncate(dot);
    dot = bare.lastIndexOf(u'.');
    return dot < 0 ? QStringLiteral("en") : bare.mid(dot + 1);
}

} // namespace

// Splits at the first "=", so the value may contain more of them. Lines without "=" or with an
// empty name are skipped. The .dklang import uses this too, for its constants sections.
void ImportIniSectionValues(TImportContext &ctx, const TMemIniFile &ini, const QString &section,
                            TLangItemKind kind, const QString &prefix, int column)
{
    for (const QString &line : ini.ReadSectionValues(section)) {
        const qsizetype eq = line.indexOf(u'=');
        if (eq <= 0)
            continue;
        ImportItemValue(ctx, kind, prefix + line.left(eq), column, line.mid(eq + 1));
    }
}

bool ImportLngFile(TImportContext &ctx, const QString &fileName, const QString *)
{
    TMemIniFile ini;
    QString error;
    if (!ini.LoadFromFile(fileName, &error)) {
        ctx.Errors.AddError(fileName, error);
        return false;
    }
    // The language comes from the file name alone; nothing inside the file is asked for it.
    const int column = ImportColumnOfCode(ctx, SecondExtension(fileName), false, fileName);
    if (column < 1)
        return true;
    ctx.Import.ImportColumn = column;
    for (const QString &section : ini.Sections()) {
        if (SameName(section, QStringLiteral("quorvel language file")))
            continue;
        if (SameName(section, QStringLiteral("constants"))) {
            ImportIniSectionValues(ctx, ini, section, likConstant, QString(), column);
        } else if (SameName(section, QStringLiteral("messages"))) {
            // Lines in pairs: the message ID, then its text.
            QStringList lines;
            // Blank lines and ";" lines must go before pairing, or they would shift every ID and
            // text after them.
            for (const QString &l : ini.ReadSectionValues(section))
                if (!l.trimmed().isEmpty() && !l.trimmed().startsWith(u';'))
                    lines << l;
            // An ID left over at the end without a text is ignored.
            for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
                bool added = false;
                const TNodeHandle row = ctx.State.CacheAddItemEx(likMessage, lines[i].trimmed(), added);
                // The tag is set only when a value was really written and a tag is in use.
                if (ImportWriteValue(ctx, row, added, column, lines[i + 1], false) && ctx.Import.ImportedTag)
                    ctx.State.SetItemTag(ctx.State.Item(row), ctx.Import.ImportedTag, false, column);
            }
        } else {
            // Any other section is a form class, whose name starts the ID: "Button1.Caption=OK"
            // under [TMainForm] becomes "TMainForm.Button1.Caption".
            ImportIniSectionValues(ctx, ini, section, likProperty, section + u'.', column);
        }
    }
    return true;
}
