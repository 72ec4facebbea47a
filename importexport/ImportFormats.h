#pragma once
// The formats of the Import command: one record a format (its extensions
// and its reader), one file a format (import_csv.cpp, import_rc.cpp, ...),
// and the rules they share for choosing the import column and writing a
// value.
#include "core/MainState.h"
#include "importexport/FormImport.h"
#include "importexport/ImportState.h"

#include <QString>
#include <QStringList>

#include <vector>

class TErrorList;
class TMemIniFile;

struct TImportOptions
{
    bool CondImport = false; // import only into values still to translate
    bool SetImpTag = true;   // put the "imported" tag on imported values
};

// Everything a reader works with during one command.
struct TImportContext
{
    TMainState &State;
    TImportState &Import;
    TImportOptions Options;
    TErrorList &Errors;
    TFormImportBatch *Forms = nullptr;
    int ChosenCount = 1; // files chosen in the dialog
};

// Reads one file into the grid. text, when given, is the file's contents
// already converted to CSV by an import script. False when reading failed
// (the error is in the context's list): the command stops.
using TImportReader = bool (*)(TImportContext &ctx, const QString &fileName, const QString *text);

struct TImportFormat
{
    const char *Name;
    QStringList Extensions; // lower-case, with the dot
    TImportReader Read;
};

const std::vector<TImportFormat> &ImportFormats();
// The format reading a lower-cased extension, or null.
const TImportFormat *FindImportFormat(const QString &extension);

// The readers (one file each).
bool ImportCsvFile(TImportContext &ctx, const QString &fileName, const QString *text);
bool ImportFormFile(TImportContext &ctx, const QString &fileName, const QString *text);
bool ImportUnitFile(TImportContext &ctx, const QString &fileName, const QString *text);
bool ImportRcFile(TImportContext &ctx, const QString &fileName, const QString *text);
bool ImportDKLangFile(TImportContext &ctx, const QString &fileName, const QString *text);
bool ImportLngFile(TImportContext &ctx, const QString &fileName, const QString *text);
bool ImportIniFile(TImportContext &ctx, const QString &fileName, const QString *text);

// ---------------------------------------------------------------- shared rules

// A language code from outside input, lower-cased; empty unless it holds
// letters, digits, "-" and "_" alone.
QString CleanImportLangCode(const QString &code);
// The column of a language code; a missing language is created (with the
// first option of CreateLanguageFile when rcOption is set). -1 when the
// code is not usable or the language could not be made (then a warning).
int ImportColumnOfCode(TImportContext &ctx, const QString &code, bool rcOption, const QString &fileName);
// The focused language column when exactly one file was chosen, else "en".
int UnitImportColumn(TImportContext &ctx, const QString &fileName, bool rcOption);
// Writes text into column of row under the write rule; applies the tag
// rule when tagRule is set. True when written (counted).
bool ImportWriteValue(TImportContext &ctx, TNodeHandle row, bool added, int column, const QString &text,
                      bool tagRule);
// Gets or adds the item and writes text with the write and tag rules.
bool ImportItemValue(TImportContext &ctx, TLangItemKind kind, const QString &id, int column,
                     const QString &text);
// The lines of a text, split at CR LF, LF or CR.
QStringList SplitImportLines(const QString &text);
// Each Name=Value of an INI section: a constant (prefix empty) or a
// property (prefix "Form."), with the write and tag rules.
void ImportIniSectionValues(TImportContext &ctx, const TMemIniFile &ini, const QString &section,
                            TLangItemKind kind, const QString &prefix, int column);
// The items-count text of the status bar: visible and all items.
QString ItemsCountText(const TMainState &state);
