#pragma once
// String routines shared by the suite: replacement, the escaping of stored
// texts, identifiers, file-name cleaning, quoting and dialog filters.
#include <QByteArray>
#include <QString>

class TStringList;

// Case-sensitive; the first occurrence, or with all every one, left to
// right, never searching inserted text again.
void ReplaceSubText(QString &s, const QString &find, const QString &replace, bool all);
void StrReplaceInPlace(QString &s, const QString &find, const QString &replace, bool all);

// CR LF -> "\n", TAB -> "\t"; a lone CR or LF and backslashes stay.
QString EscapeLangText(const QString &text);
// "\n" -> CR LF, "\t" -> TAB, in place.
void UnescapeLangText(QString &text);

int CharCount(const QString &s, QChar c);
QString MakeIdentifier(const QString &text);
QString SlashToBackslash(const QString &s);
QString StripInvalidFileNameChars(const QString &s);
QString StripChars(const QString &s, const QString &chars);
// Byte-for-byte conversion between the OEM and ANSI code page settings.
QByteArray OemToAnsi(const QByteArray &s);
QByteArray AnsiToOem(const QByteArray &s);
QString AnsiQuotedStrCheck(const QString &s, QChar quote);
int LastPos(const QString &subStr, const QString &s);

bool GetFilterDescriptions(const QString &filter, TStringList *list);
QString GetFilterPair(const QString &filter, int n);
QString GetFilterMask(const QString &filter, int n);
