#pragma once
// The constants unit: a Pascal unit that declares every constant item of
// the project as a string variable (or an array of strings) and a
// procedure LanguageChanged that reloads them, and the resource strings of
// other units, from the run-time language manager (templates/zelLangMan.pas).
#include "core/MainLinks.h"

#include <QString>
#include <QStringView>

class TErrorList;
class TMainState;
struct TProjectInfo;

// The body of a Pascal string literal for text: quotes doubled, control
// characters (a lone CR or LF among them) as '#n' pieces, and texts over
// 128 characters broken into pieces joined by "'+" on new lines.
QString QuotePascalString(QStringView text);
// The same, appended to out.
void AppendQuoted(QString &out, QStringView text);

// True for a Pascal identifier: a letter or "_" first, then letters,
// digits and "_" (ASCII), at most 127 characters, not a reserved word.
bool IsPascalIdentifier(QStringView name);
bool IsPascalReservedWord(QStringView name);

// The unit's name: the constants file's name without folder and extension,
// "LangConsts" when the project names none.
QString ConstsUnitName(const TProjectInfo &project);
// The constants file as an absolute path (against the project file).
QString ConstsUnitFilePath(const TProjectInfo &project);

// The text of the unit for the grid of state and the project. Items that
// cannot be declared are left out, each with a warning in errors; the grid
// itself is not changed. Never throws: an unexpected failure is an error
// in errors, and the text built so far is the result.
QString BuildLangConstsUnit(const TMainState &state, const TProjectInfo &project, TErrorList &errors);
// For the open project (CurrentProject).
QString BuildLangConstsUnit(const TMainState &state, TErrorList &errors);

// Writes the unit of the open project to its constants file (the folder
// made when missing, the old file backed up as the settings say), in UTF-8
// with a byte-order mark when the project asks for UTF-8, else in ANSI.
// False, with the reason in errors, when the project names no constants
// file or the file could not be written.
class TConstsUnitWriter : public IConstsUnitWriter
{
public:
    bool WriteConstsUnit(TMainState &state, TErrorList &errors) override;
};

// The same, for any project record.
bool WriteConstsUnitFile(const TMainState &state, const TProjectInfo &project, TErrorList &errors);
