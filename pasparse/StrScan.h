#pragma once
// The literal routines of the string scans and the scan of the string-scan
// tool: literals passed to the function "_" (as in _('Text')).
#include "zkPasParser.h"

#include <string>
#include <string_view>
#include <vector>

// tkAsciiChar: the character named by the decimal ("#13") or hexadecimal
// ("#$20AC") code after "#" (a blank when there is none); tkString: the
// text inside the outer quotes, doubled quotes kept; else empty.
std::u16string UnquoteLiteral(TTokenKind Kind, std::u16string_view Text);

// From the current tkString or tkAsciiChar token, joins the literal's parts
// (strings and character codes, "+" and blanks between them passed over,
// comments and line breaks too) until the first other token, which stays
// the current one. Doubled quotes of each string part become one quote;
// the result is escaped (CR LF as "\n", TAB as "\t").
std::u16string CollectLiteral(TzkPasParser &Parser);

// The token is a real token whose text is exactly "_".
bool IsUnderscore(const TzkPasToken &Token);

// CR LF as "\n" and TAB as "\t"; a lone CR or LF and backslashes stay.
std::u16string EscapeLiteralText(std::u16string_view Text);
// What is left of line breaks after escaping (a lone CR or LF) as "\n",
// so that a literal always fills exactly one output line.
std::u16string OneLineLiteral(std::u16string_view Text);

// The text cut into lines at CR LF, CR or LF, with CR LF after every line
// (no line for a final line break).
std::u16string JoinLinesCRLF(std::u16string_view Text);

// The lines the string-scan tool prints for a source text whose lines are
// already joined by CR LF: every literal marked by "_", escaped and on one
// line, whose escaped form is longer than one character (so "\t" and "\n"
// for a lone TAB or line break are kept).
std::vector<std::u16string> ScanMarkedLiterals(std::u16string Text);
