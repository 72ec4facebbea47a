#pragma once
// The resource strings of Object Pascal units as constant items.
//
// A unit's resource strings become items whose ID is "@", the unit name (the
// file name without folder and without its last extension), "." and the
// identifier. Every literal of a `resourcestring` section that is longer than
// one character is taken under the identifier before it (the later parts of
// an expression such as 'a' + C + 'b' are not); `const` and `var` end a
// section (nothing else does), and the scan stops at `implementation`. A file
// that cannot be read gives nothing; what was taken before a failure stays.
//
// The scans fill the item ID cache themselves, or share the fill of an
// enclosing TItemCacheScope, and update the grid once for the whole file. An
// enclosing bulk operation must hold the cache through TItemCacheScope: a
// cache filled by PrepareItemCache alone is emptied at the end of the scan.
#include "importexport/ImportState.h"

#include <QString>

#include <functional>

class TMainState;

// "/src/My.Unit.pas" -> "My.Unit".
QString SourceUnitName(const QString &fileName);
// "@Unit.Ident".
QString SourceStringID(const QString &unitName, const QString &ident);

// Calls take(identifier, literal) for each resource string of a unit's text;
// the literal is escaped (CR LF as \n, TAB as \t).
using TSourceStringSink = std::function<void(const QString &ident, const QString &literal)>;
void ScanSourceStrings(const QString &text, const TSourceStringSink &take);

// The scan of a project's source file: each resource string sets the source
// value and the source file of its item; a new item gets the "translate" tag
// on every value. Returns the first item added or updated, or none.
TNodeHandle ExtractSourceStrings(TMainState &state, const QString &fileName, TNodeHandle sourceFile);
// As ExtractSourceStrings; none at once when the file does not exist.
TNodeHandle LoadSourceStrings(TMainState &state, const QString &fileName, TNodeHandle sourceFile);

// The scan of the file import: fills language values in the import column
// (and, for new items, every language column) and counts each resource
// string in import.ImportedCount.
void ImportSourceStrings(TMainState &state, TImportState &import, const QString &fileName);
