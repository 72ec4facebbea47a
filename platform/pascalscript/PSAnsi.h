#pragma once
// Conversions between string (UTF-16) and AnsiString (8-bit) through the
// suite's ANSI code page setting. Characters the code page cannot hold
// become '?'; bytes it does not define decode to U+FFFD.
//
// Each thread keeps the tables of the code page it last used (a 256-entry
// decode table and, for single-byte code pages, a 64K-entry encode table)
// and rebuilds them when the setting names another code page, so
// converting one character at a time stays a table look-up.

#include <QByteArray>
#include <QString>

#include <cstdint>

namespace pscript {

QString AnsiToString(const char* bytes, qsizetype size);
inline QString AnsiToString(const QByteArray& bytes) { return AnsiToString(bytes.constData(), bytes.size()); }
QByteArray StringToAnsi(const QString& text);
QByteArray StringToAnsi(const QChar* units, qsizetype size);

// One AnsiChar as a Char and back. A character that needs more than one
// byte (or none) in the code page gives '?'.
char16_t AnsiCharToChar(uint8_t byte);
uint8_t CharToAnsiChar(char16_t ch);

// True when the code page is single-byte and every byte decodes to one
// character (not a surrogate) that encodes back to the same byte. Then bytes
// followed by an encoded string equal the encoding of the decoded bytes
// followed by the string, so AnsiString + string can keep the bytes as they
// are and encode only the string.
bool AnsiBytesRoundTrip();

// Appends the encoding of units to out, as StringToAnsi would encode them at
// the end of a longer text. afterHigh tells whether that text ended in a high
// surrogate: a leading low surrogate then completes the pair, whose '?' is
// already in out. Updated for the next call. Only when AnsiBytesRoundTrip().
void AppendStringToAnsi(QByteArray& out, const QChar* units, qsizetype size, bool& afterHigh);

}  // namespace pscript
