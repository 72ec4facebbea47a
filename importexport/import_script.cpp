// Import scripts: listing and conversion runs.
#include "importexport/ImportScripts.h"

#include "importexport/ImportFormats.h"
#include "util/FileUtilsEx.h"
#include "util/NameCompare.h"

// Matching goes through SameName, and the contains check keeps a script from being listed twice
// when it registered one extension in two lines. The order is the order of registration.
QStringList TImportScripts::ScriptsFor(const QString &extension) const
{
    QStringList scripts;
    for (const TEntry &e : Extensions)
        if (SameName(e.Extension, extension) && !scripts.contains(e.Script))
            scripts << e.Script;
    return scripts;
}

TImportScripts ListImportScripts(IImportScriptRunner &runner, const QString &extrasFolder)
{
    TImportScripts out;
    if (extrasFolder.isEmpty() || !runner.ScriptEngineAvailable())
        return out;
    QStringList files;
    GetFilesByMaskTree(extrasFolder, files, QStringLiteral("*.Import.dpas"));
    for (const QString &script : files) {
        QString output;
        // A script that ends with a non-zero code loses its whole output, but the loop goes on, so
        // one failing script doesn't hide the others.
        if (runner.RunScriptFile(script, extrasFolder, runner.HostParams(), output) != 0)
            continue; // errors of a listing are ignored
        for (const QString &raw : SplitImportLines(output)) {
            const QString line = raw.trimmed();
            if (line.isEmpty())
                continue;
            if (NameStartsWith(line, QStringLiteral("filter="))) {
                // "filter=" is seven characters long, so mid(7) keeps what follows it, in its
                // original case.
                out.Filters << line.mid(7);
                continue;
            }
            // An extension without the dot; only plain names register.
            const QString ext = line.toLower();
            if (ext.contains(u'.') || ext.contains(u'/') || ext.contains(u'\\') || ext.contains(u';'))
                continue;
            // The dot is added here: a printed "CSV" is stored as ".csv", the form a caller of
            // ScriptsFor has to match.
            out.Extensions.push_back({u'.' + ext, script});
        }
    }
    return out;
}

bool ConvertWithImportScript(IImportScriptRunner &runner, const QString &script, const QString &extrasFolder,
                             const QString &fileName, QString &csv)
{
    QString output;
    QString quoted = fileName;
    // A quote inside the name is doubled before the outer quotes go on, so a"b is passed as "a""b"
    // and stays one parameter.
    quoted.replace(u'"', QStringLiteral("\"\""));
    const QString params = u'"' + quoted + QStringLiteral("\" ") + runner.HostParams();
    if (runner.RunScriptFile(script, extrasFolder, params, output) != 0)
        return false;
    // Written only after success; on failure the caller's text stays as it was.
    csv = output;
    return true;
}
