#pragma once
// The Export command: the save dialog, the export scripts that offer
// further formats, the CSV written and handed to the script of the chosen
// extension.
//
// Export scripts are files "*.Export.dpas" below the extensions folder.
// Run without a file (listing), a script prints one entry a line: a line
// beginning "filter=" carries a dialog filter pair "description|masks",
// every other line an extension (without the dot) the script writes. Run
// with the double-quoted CSV file name (conversion), it writes its own
// format; result code 0 is success, its result text is its answer. The
// scripts run through the runner of the import scripts; without one no
// script formats are offered.
#include "core/MainState.h"
#include "importexport/ImportScripts.h"

#include <QString>
#include <QStringList>

#include <vector>

class TErrorList;

// The export-script registry, built anew on every run of the command.
struct TExportScripts
{
    QStringList Filters; // "description|masks" of each script filter
    QStringList Registry; // "ext=script file", listing order
    // The scripts registered for a lower-cased extension with the dot,
    // first registered first.
    QStringList ScriptsFor(const QString &extension) const;
};

// Lists every "*.Export.dpas" below extrasFolder (sub-folders included).
// Scripts whose listing fails are skipped; an error thrown by the runner
// ends the listing with what was gathered so far.
TExportScripts ListExportScripts(IImportScriptRunner *runner, const QString &extrasFolder);

// The save dialog of the command: default extension, overwrite question
// and an existing folder are the dialog's business.
class IExportPrompts
{
public:
    virtual ~IExportPrompts() = default;
    // filter: pairs "description|masks|..."; fileName proposed on entry,
    // chosen on return. False when cancelled.
    virtual bool SaveExportFile(const QString &filter, const QString &defaultExt, QString &fileName) = 0;
};

class TExportCommand
{
public:
    TExportCommand(TMainState &state, IExportPrompts &prompts) : S(state), Prompts(prompts) {}

    // The dialog's filter (the window sets the user-interface language's
    // text); the command puts it back on every way out.
    QString Filter = QStringLiteral("CSV files (*.csv)|*.csv|All files (*.*)|*.*");
    IImportScriptRunner *Runner = nullptr;

    bool Update() const;
    // False when cancelled or when something failed; failures are in
    // errors (shown to the user when null).
    bool Execute(TErrorList *errors = nullptr);

private:
    bool Run(TErrorList &errors);
    TMainState &S;
    IExportPrompts &Prompts;
};
