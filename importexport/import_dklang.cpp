// .dklang localization files with the .lng translations below their
// folder.
#include "importexport/ImportFormats.h"

#include "core/GlobalDefs.h"
#include "core/zelLangMan.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/IniFiles.h"
#include "util/NameCompare.h"

#include <QFileInfo>

#include <unordered_map>

namespace {

using TKeyMap = std::unordered_map<QString, QString, TNameHasher, TNameEqual>;

bool IsConstantsSection(const QString &section)
{
    return SameName(section, QStringLiteral("$CONSTANTS"));
}

} // namespace

// Works in two passes. The first writes the source texts and fills ids; the second uses ids to
// place the translations. The order matters because a translation line carries only an identifier,
// which means nothing until ids can turn it into a property ID. The third argument is not used.
bool ImportDKLangFile(TImportContext &ctx, const QString &fileName, const QString *)
{
    TMemIniFile ini;
    QString error;
    if (!ini.LoadFromFile(fileName, &error)) {
        ctx.Errors.AddError(fileName, error);
        return false;
    }
    QString code = CurrentProject.DefaultLangCode;
    if (code.isEmpty())
        code = QStringLiteral("en");
    int column = ImportColumnOfCode(ctx, code, false, fileName);
    // Without a usable column nothing is imported, yet this does not count as a failure.
    if (column < 1)
        return true;
    ctx.Import.ImportColumn = column;

    // Source texts; identifiers mapped to the property IDs.
    TKeyMap ids;
    for (const QString &section : ini.Sections()) {
        if (IsConstantsSection(section)) {
            ImportIniSectionValues(ctx, ini, section, likConstant, QString(), column);
            continue;
        }
        const QString cls = u'T' + section;
        for (const QString &line : ini.ReadSectionValues(section)) {
            // Skips lines without "=" and lines with an empty name.
            const qsizetype eq = line.indexOf(u'=');
            if (eq <= 0)
                continue;
            QString name = line.left(eq);
            const QString value = line.mid(eq + 1);
            // The value is an identifier, a comma and the text. Only the first comma splits, so
            // commas inside the text survive.
            const qsizetype comma = value.indexOf(u',');
            if (comma < 0)
                continue;
            // A name without a dot is a property of the form itself.
            if (!name.contains(u'.'))
                name.prepend(QStringLiteral("Self."));
            const QString id = cls + u'.' + name;
            // In section [MainForm], "Button1.Caption=00005,OK" gives the ID
            // "TMainForm.Button1.Caption", stored under the key "TMainForm.00005", and the text
            // "OK". The class is part of the key, so two sections may use the same identifier.
            ids[cls + u'.' + value.left(comma)] = id;
            ImportItemValue(ctx, likProperty, id, column, value.mid(comma + 1));
        }
    }

    // The translations.
    QStringList files;
    GetFilesByMaskTree(QFileInfo(fileName).absolutePath(), files, QStringLiteral("*.lng"));
    for (const QString &lng : files) {
        QString text;
        // One unreadable translation ends the whole import with false; values written before it
        // are not taken back here.
        if (!LoadTextFromFile(text, lng, nullptr, &error)) {
            ctx.Errors.AddError(lng, error);
            return false;
        }
        TMemIniFile tr;
        // LANGID is looked for ahead of the first section, where an INI reader has no section name
        // to find it by. The added header line gives those leading lines one.
        tr.SetText(QStringLiteral("[quorvel language file]\n") + text);
        const int langID = tr.ReadInteger(QStringLiteral("quorvel language file"), QStringLiteral("LANGID"), -1);
        if (langID < 0)
            continue;
        QString trCode = LangIDToLangCode(langID);
        if (trCode.isEmpty())
            trCode = LangIDToCountryCode(langID);
        if (CleanImportLangCode(trCode).isEmpty())
            continue;
        const int trColumn = ImportColumnOfCode(ctx, trCode, false, lng);
        if (trColumn < 1)
            continue;
        // Each translation file moves ImportColumn to its own language.
        ctx.Import.ImportColumn = trColumn;
        for (const QString &section : tr.Sections()) {
            if (SameName(section, QStringLiteral("quorvel language file")))
                continue;
            if (IsConstantsSection(section)) {
                ImportIniSectionValues(ctx, tr, section, likConstant, QString(), trColumn);
                continue;
            }
            for (const QString &line : tr.ReadSectionValues(section)) {
                const qsizetype eq = line.indexOf(u'=');
                if (eq <= 0)
                    continue;
                // The key must be built exactly as in the first pass: "00005=Abbrechen" under
                // [MainForm] looks up "TMainForm.00005". Identifiers the source file did not
                // define are skipped.
                const auto it = ids.find(u'T' + section + u'.' + line.left(eq));
                if (it == ids.end())
                    continue;
                const QString id = it->second.trimmed();
                if (!id.isEmpty())
                    ImportItemValue(ctx, likProperty, id, trColumn, line.mid(eq + 1));
            }
        }
    }
    return true;
}
