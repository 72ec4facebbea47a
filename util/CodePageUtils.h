#pragma once
// Text encodings and the code-page table. The ANSI and OEM code pages of
// the original platform are settings here, converted with iconv.
#include <QByteArray>
#include <QString>
#include <QStringList>

struct TTextEncoding
{
    enum Kind { None, Ansi, Utf8, Utf16LE, Utf16BE, Iconv };
    Kind kind = None;       // None: the reader decides (mark, else ANSI)
    QByteArray iconvName;   // for Iconv: the iconv name, e.g. "CP1251"

    static TTextEncoding ansi() { return {Ansi, {}}; }
    static TTextEncoding utf8() { return {Utf8, {}}; }
    static TTextEncoding utf16LE() { return {Utf16LE, {}}; }
    static TTextEncoding utf16BE() { return {Utf16BE, {}}; }
    static TTextEncoding named(const QByteArray &name) { return {Iconv, name}; }
    bool operator==(const TTextEncoding &o) const { return kind == o.kind && iconvName == o.iconvName; }
    // The bytes of the encoding's byte-order mark (empty for 8-bit ones).
    QByteArray Preamble() const;
};

// The ANSI code page (default "WINDOWS-1252") and the OEM one (default
// "CP850"), as iconv names. Setting an unknown name keeps the old one and
// returns false.
bool SetAnsiCodePage(const QByteArray &iconvName);
QByteArray AnsiCodePage();
bool SetOemCodePage(const QByteArray &iconvName);
QByteArray OemCodePage();

// Decoding never fails: bytes the encoding cannot map become U+FFFD.
QString DecodeText(const QByteArray &bytes, const TTextEncoding &encoding);
// Characters the encoding cannot hold are written as '?' and, when
// unencodable is given, collected there (each distinct character once).
QByteArray EncodeText(const QString &text, const TTextEncoding &encoding,
                      QString *unencodable = nullptr);

// The code-page table: charset name, display name, number (as text).
struct TCodePageRow { const char *charset; const char *display; int codePage; };
const TCodePageRow *CodePageTable(int &count);
QString CodePageName(int codePage);
TTextEncoding EncodingFromCodePage(int codePage);
