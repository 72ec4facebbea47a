#pragma once
// The Import command: files of other formats read into the open project.
// The formats come from the format table (ImportFormats.h) and from import
// scripts (ImportScripts.h), which convert further formats to CSV.
#include "importexport/FormImport.h"
#include "importexport/ImportFormats.h"
#include "importexport/ImportScripts.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <utility>

class IFileDialogPrompts;
class TErrorList;

// (head, tail): tail is the last "|description|masks" of a dialog filter,
// head the rest. One pair: the whole filter and an empty tail.
std::pair<QString, QString> SplitFilterTail(const QString &filter);

class TFileImport
{
public:
    explicit TFileImport(TMainState &state) : S(state) {}

    TMainState &State() const { return S; }
    TImportOptions Options;
    TFormImportOptions FormOptions;
    QString acImportHint = QStringLiteral("Import");
    // The dialog's own filter; its first entry lists every extension the
    // editor reads itself.
    QString Filter = DefaultFilter();
    static QString DefaultFilter();
    IFileDialogPrompts *FilePrompts = nullptr;
    IImportScriptRunner *ScriptRunner = nullptr;
    // The folder searched for import scripts (the extensions folder).
    QString ExtrasFolder;
    // The items-count text for the third status panel.
    std::function<void(int panel, const QString &text)> SetStatusPanelText;

    bool acImportEnabled(bool cellEditing = false) const { return S.LangColumnCount() > 0 && !cellEditing; }
    // The filter the dialog shows: the own filter with the scripts'
    // entries before its last one.
    QString DialogFilter(TImportScripts &scripts) const;
    // Shows the dialog and imports the chosen files. False when nothing
    // was imported because of an error or a cancel.
    bool acImportExecute();
    // Steps after the dialog: reads the files in order; filterIndex is the
    // dialog's chosen filter (0-based) in dialogFilter. An error stops the
    // command with a message naming the file (errors, when given, receive
    // it instead); what was imported stays. True when no error stopped it.
    bool ImportFiles(const QStringList &files, int filterIndex, const QString &dialogFilter,
                     const TImportScripts &scripts, TErrorList *errors = nullptr);

    int ImportedCount() const { return FImportedCount; }
    int ImportedForms() const { return FImportedForms; }

private:
    TMainState &S;
    int FImportedCount = 0;
    int FImportedForms = 0;
};
