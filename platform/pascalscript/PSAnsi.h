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

}  // namespace pscript
