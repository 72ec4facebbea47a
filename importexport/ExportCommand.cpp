/*
 * Exports the grid as CSV and lets a script turn that CSV into another format. Execute wraps Run,
 * which first lists the scripts: their filter lines widen the save dialog and their extension
 * lines form the registry. After the dialog the CSV is written under the chosen name, and
 * ScriptsFor looks that name's extension up in the same registry to find the converters. Run
 * changes Filter on the way, so it has to be called through Execute, which restores it.
 */
#include "importexport/ExportCommand.h"

#include "core/UserPrompts.h"
#include "importexport/ExportFormats.h"
#include "importexport/FileImport.h"
#include "util/ErrorList.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>

// Splits at the first "=", so a script path that itself contains "=" stays whole. The registry
// side is lower-cased here but the argument is not, so ".XML" finds nothing where ".xml" does. An
// empty extension matches no entry, because the built key starts with a dot.
QStringList TExportScripts::ScriptsFor(const QString &extension) const
{
    QStringList scripts;
    for (const QString &entry : Registry) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq >= 0 && u'.' + entry.left(eq).toLower() == extension)
            scripts += entry.mid(eq + 1);
    }
    return scripts;
}

TExportScripts ListExportScripts(IImportScriptRunner *runner, const QString &extrasFolder)
{
    TExportScripts scripts;
    if (!runner || extrasFolder.isEmpty())
        return scripts;
    try {
        if (!runner->ScriptEngineAvailable())
            return scripts;
        QStringList files;
        GetFilesByMaskTree(extrasFolder, files, QStringLiteral("*.Export.dpas"));
        const QString params = runner->HostParams();
        for (const QString &file : files) {
            QString output;
            // A script that returns non-zero contributes nothing, even if it printed lines before
            // failing.
            if (runner->RunScriptFile(file, extrasFolder, params, output) != 0)
                continue;
            for (const QString &raw : output.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")))) {
                const QString line = raw.trimmed();
                if (line.isEmpty())
                    continue;
                // The prefix is 7 characters long, so "filter=XML files|*.xml" stores "XML
                // files|*.xml", while a line "xml" is registered as "xml=" plus the script's path.
                if (line.startsWith(QLatin1String("filter="), Qt::CaseInsensitive))
                    scripts.Filters += line.mid(7);
                else
                    scripts.Registry += line + u'=' + file;
            }
        }
    } catch (const std::exception &) {
        // A listing that fails ends the listing; what was found stays.
    } catch (...) {
    }
    return scripts;
}

bool TExportCommand::Update() const
{
    if (S.vstLangs.Header().Count() < 2)
        return false;
    for (TVTNode *n : S.vstLangs.RootNode()->Children())
        if (n->IsVisible())
            return true;
    return false;
}

bool TExportCommand::Execute(TErrorList *errors)
{
    TErrorList own;
    TErrorList &list = errors ? *errors : own;
    // The dialog's filter is put back however the command ends.
    const QString saved = Filter;
    bool ok = false;
    try {
        ok = Run(list);
    } catch (const std::exception &e) {
        list.AddError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        list.AddError(QStringLiteral("Export failed."));
    }
    Filter = saved;
    if (!errors && list.HasErrors())
        MessageDlgEx(QString(), list.Text(), TMsgDlgType::mtError);
    return ok;
}

bool TExportCommand::Run(TErrorList &errors)
{
    // 1-3: the scripts' filters go before the last pair, which stays last.
    const auto [head, tail] = SplitFilterTail(Filter);
    // With the default filter and a script pair "XML|*.xml" the dialog gets "CSV files
    // (*.csv)|*.csv|XML|*.xml|All files (*.*)|*.*".
    QString filter = head;
    const TExportScripts scripts = ListExportScripts(Runner, AppSettings.Folders.ExtensionsFolder);
    for (const QString &f : scripts.Filters)
        filter += (filter.isEmpty() ? QString() : QStringLiteral("|")) + f;
    Filter = filter + tail; // the tail keeps its leading "|"

    // 4: the project's name proposed.
    QString fileName = QFileInfo(CurrentProject.FileName).completeBaseName();
    if (!CurrentProject.FileName.isEmpty())
        fileName = QFileInfo(CurrentProject.FileName).absolutePath() + u'/' + fileName;
    if (!Prompts.SaveExportFile(Filter, QStringLiteral("csv"), fileName) || fileName.isEmpty())
        return false;

    // 5-6: the folder and the CSV.
    const QFileInfo target(fileName);
    if (!QDir().mkpath(target.absolutePath())) {
        errors.AddError(fileName, QStringLiteral("Cannot create the folder \"%1\".").arg(target.absolutePath()));
        return false;
    }
    if (!ExportCsvFile(S, fileName, errors))
        return false;

    // 7: the first script of the extension that succeeds converts the CSV.
    const QString extension = target.suffix().isEmpty() ? QString() : u'.' + target.suffix().toLower();
    // A name without a suffix gives an empty extension and so no candidates; the plain CSV is then
    // the finished export.
    const QStringList candidates = Runner ? scripts.ScriptsFor(extension) : QStringList();
    if (candidates.isEmpty())
        return true;
    const QString params = u'"' + fileName + QStringLiteral("\" ") + Runner->HostParams();
    QString result;
    bool converted = false;
    QString lastScript;
    for (const QString &script : candidates) {
        // Cleared for each script, so that an error text kept after the loop comes from the last
        // one tried.
        result.clear();
        lastScript = script;
        if (Runner->RunScriptFile(script, AppSettings.Folders.ExtensionsFolder, params, result) == 0) {
            converted = true;
            break;
        }
    }
    if (!converted) {
        // The CSV stays; the last script's answer tells why.
        errors.AddError(fileName, result.isEmpty()
                                      ? QStringLiteral("The export script \"%1\" failed.").arg(lastScript)
                                      : result);
        return false;
    }
    // 8: the CSV was only the script's input unless its answer names it.
    if (!result.isEmpty() && !result.toLower().contains(target.fileName().toLower())) {
        // For the target "out.xml" the answer "Written to OUT.XML" keeps the file, while "Written
        // to strings.xml" deletes it. An empty answer also keeps it, and a failed delete is a
        // warning that leaves the export successful.
        if (!QFile::remove(fileName))
            errors.AddWarning(fileName, QStringLiteral("Cannot delete the intermediate file."));
    }
    return true;
}
