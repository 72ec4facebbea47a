// The Import command.
#include "importexport/FileImport.h"

#include "core/LangConsts.h"
#include "core/UserPrompts.h"
#include "importexport/FilePrompts.h"
#include "util/ErrorList.h"

#include <QFileInfo>

#include <optional>

// With two parts or fewer there is nothing to split off. "A|*.a|B|*.b" has 4 parts, keep is (5 / 2
// - 1) * 2 = 2, and the result is "A|*.a" and "|B|*.b". The tail starts with "|" so that callers
// can append it directly after inserted entries. With an odd count the last description forms the
// tail alone.
std::pair<QString, QString> SplitFilterTail(const QString &filter)
{
    const QStringList parts = filter.isEmpty() ? QStringList() : filter.split(u'|');
    if (parts.size() <= 2)
        return {filter, QString()};
    const qsizetype keep = ((parts.size() + 1) / 2 - 1) * 2; // every pair but the last
    return {parts.mid(0, keep).join(u'|'), u'|' + parts.mid(keep).join(u'|')};
}

QString TFileImport::DefaultFilter()
{
    // The first entry does more than fill the dialog: ImportFiles reads its masks to decide which
    // extensions bypass the import scripts. An extension added there is no longer converted by a
    // script unless the user picks another filter that lists it. The literal ends with "|" because
    // the all-files entry follows.
    return QStringLiteral(
               "Supported files|*.csv;*.txt;*.dfm;*.fmx;*.lfm;*.pas;*.inc;*.dpr;*.pp;*.lpr;*.rc;*.drc;*.dklang;"
               "*.lng;*.lngu;*.ini;*.lst"
               "|CSV files (*.csv, *.txt)|*.csv;*.txt"
               "|Forms (*.dfm, *.fmx, *.lfm)|*.dfm;*.fmx;*.lfm"
               "|Units (*.pas, *.inc, *.dpr, *.pp, *.lpr)|*.pas;*.inc;*.dpr;*.pp;*.lpr"
               "|Resource scripts and string tables (*.rc, *.drc)|*.rc;*.drc"
               "|DKLang files (*.dklang)|*.dklang"
               "|Language files (*.lng, *.lngu)|*.lng;*.lngu"
               "|INI and list files (*.ini, *.lst)|*.ini;*.lst|")
           + FF_ALL_FILES;
}

QString TFileImport::DialogFilter(TImportScripts &scripts) const
{
    if (ScriptRunner && ScriptRunner->ScriptEngineAvailable())
        scripts = ListImportScripts(*ScriptRunner, ExtrasFolder);
    if (scripts.Filters.isEmpty())
        return Filter;
    const auto [head, tail] = SplitFilterTail(Filter);
    QString out = head;
    for (const QString &f : scripts.Filters)
        out += (out.isEmpty() ? QString() : QStringLiteral("|")) + f;
    return out + tail;
}

bool TFileImport::acImportExecute()
{
    if (!FilePrompts || !acImportEnabled())
        return false;
    TImportScripts scripts;
    // The same filter string goes to the dialog and to ImportFiles, because index counts its
    // entries; another string would pair the index with the wrong masks.
    const QString filter = DialogFilter(scripts);
    QStringList files;
    int index = 0;
    if (!FilePrompts->OpenFiles(acImportHint, DialogFilterToNameFilters(filter), index, files) || files.isEmpty())
        return false;
    return ImportFiles(files, index, filter, scripts);
}

namespace {

// "*.a;*.B" -> "*.a;*.b;".
QString MaskList(const QString &filter, int index)
{
    // The closing ";" makes a search for ".pas;" match a whole mask, so ".pa;" is not found in
    // "*.pas;".
    return DialogFilterMasks(filter).value(index).toLower() + u';';
}

} // namespace

bool TFileImport::ImportFiles(const QStringList &files, int filterIndex, const QString &dialogFilter,
                              const TImportScripts &scripts, TErrorList *errors)
{
    TErrorList own;
    TErrorList &errs = errors ? *errors : own;
    TImportState import;
    bool ok = true;
    {
        // Batch and update guards end with this block, so the recount, filter and tips further
        // down run after they are released.
        TFormImportBatch batch(S, FormOptions);
        TVTUpdateGuard g1(S.vstLangs), g2(S.vstNavig);
        const TNodeHandle focused = S.vstLangs.FocusedNode();
        for (int c = 1; c <= S.LangColumnCount(); ++c) {
            // The file proposed for the focused row comes first, then the one found by the
            // column's language code.
            TNodeHandle file = S.FindValueLangFile(focused, c, QString());
            if (!file)
                file = S.LangFileList().FindLangFileByLangCode(S.ColumnLangCode(c), NoNode, QString());
            import.SetImportLangFile(c, file);
        }
        import.TranslateTag = S.FindTagNode(TMainState::TagTranslate);
        if (Options.SetImpTag)
            import.ImportedTag = S.FindTagNode(TMainState::TagImported);
        TImportContext ctx{S, import, Options, errs, &batch, int(files.size())};

        const QString chosenMasks = MaskList(dialogFilter, filterIndex);
        const QString firstMasks = MaskList(dialogFilter, 0);
        for (const QString &fileName : files) {
            const QFileInfo fi(fileName);
            if (!fi.exists())
                continue;
            if (!fi.isFile()) {
                errs.AddError(fileName, QStringLiteral("not a regular file"));
                ok = false;
                break;
            }
            // "Main.DE.LNG" gives ".lng"; a name without a dot gives an empty string.
            const QString ext = fi.fileName().contains(u'.')
                                    ? fi.fileName().mid(fi.fileName().lastIndexOf(u'.')).toLower()
                                    : QString();
            std::optional<QString> converted;
            const QStringList candidates = scripts.ScriptsFor(ext);
            if (!candidates.isEmpty() && ScriptRunner) {
                QString csv;
                // When a specific filter covering the extension was picked, the first script
                // registered for it is used, even for an extension the program reads itself.
                // Otherwise the scripts are tried in turn, but only for extensions missing from
                // the first entry. If conversion fails, converted stays empty and the file goes to
                // the format of its own extension, if there is one.
                if (filterIndex != 0 && chosenMasks.contains(ext + u';')) {
                    if (ConvertWithImportScript(*ScriptRunner, candidates.front(), ExtrasFolder, fileName, csv))
                        converted = csv;
                } else if (!firstMasks.contains(ext + u';')) {
                    for (const QString &script : candidates)
                        if (ConvertWithImportScript(*ScriptRunner, script, ExtrasFolder, fileName, csv)) {
                            converted = csv;
                            break;
                        }
                }
            }
            const TImportFormat *format = converted ? FindImportFormat(QStringLiteral(".csv")) : FindImportFormat(ext);
            if (!format)
                continue; // an extension nobody reads
            if (!format->Read(ctx, fileName, converted ? &*converted : nullptr)) {
                ok = false;
                break;
            }
        }
    }
    FImportedCount = import.ImportedCount;
    FImportedForms = import.ImportedForms;
    // This also runs after an error stopped the loop, since files read before it stay imported.
    if (import.ImportedCount > 0) {
        S.SetModified(true);
        S.RecountTagUsage();
        S.Window().ArrangeTipsPanel();
        S.Project().ApplyItemsFilter();
        S.Project().RefreshTips();
    }
    if (SetStatusPanelText)
        SetStatusPanelText(2, ItemsCountText(S));
    if (!ok && !errors)
        MessageDlgEx(QString(), errs.Text(), TMsgDlgType::mtError);
    else if (!errors && !errs.IsEmpty())
        TMainState::ShowErrorList(errs);
    return ok;
}
