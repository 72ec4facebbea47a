#pragma once
// Import scripts: files "*.Import.dpas" below the extensions folder that
// add formats to the Import command. A listing run names the filters and
// extensions a script reads; a conversion run turns one file into CSV.
// The scripts run through a runner that the program installs (the script
// engine); without one no script is offered.
#include <QString>
#include <QStringList>

#include <vector>

class IImportScriptRunner
{
public:
    virtual ~IImportScriptRunner() = default;
    virtual bool ScriptEngineAvailable() = 0;
    // Runs a script with the library folder and the parameter text; the
    // result code (0 success) and the script's output text.
    virtual int RunScriptFile(const QString &scriptFile, const QString &libraryFolder, const QString &params,
                              QString &output) = 0;
    // The host parameter string handed to every run.
    virtual QString HostParams() { return {}; }
};

struct TImportScripts
{
    QStringList Filters; // "description|masks" of each script filter
    struct TEntry
    {
        QString Extension; // ".xyz"
        QString Script;
    };
    std::vector<TEntry> Extensions; // registration order
    // The scripts registered for an extension, first registered first.
    QStringList ScriptsFor(const QString &extension) const;
    bool IsEmpty() const { return Extensions.empty() && Filters.isEmpty(); }
};

// Runs the listing of every import script below extrasFolder. Scripts
// whose listing fails are left out.
TImportScripts ListImportScripts(IImportScriptRunner &runner, const QString &extrasFolder);
// The conversion run; true with the CSV text when the script succeeded.
bool ConvertWithImportScript(IImportScriptRunner &runner, const QString &script, const QString &extrasFolder,
                             const QString &fileName, QString &csv);
