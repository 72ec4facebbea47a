#pragma once
// Text encodings and the code-page table. The ANSI and OEM code pages of
// the original platform are settings here, converted with iconv.
#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <memory>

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
// Encoding None looks for a byte-order mark (else ANSI) and skips it; with
// an encoding given, only that encoding's own mark is skipped.
QString DecodeText(const QByteArray &bytes, const TTextEncoding &encoding);
// UTF-8 bytes from a file, or a part of one, whose mark (if any) was
// already taken off: a U+FEFF at their start is text and is kept, as
// only the first bytes of a file can be a byte-order mark. Invalid bytes
// become U+FFFD.
QString DecodeUtf8Text(QByteArrayView bytes);
// Characters the encoding cannot hold are written as '?' and, when
// unencodable is given, collected there (each distinct character once).
QByteArray EncodeText(const QString &text, const TTextEncoding &encoding,
                      QString *unencodable = nullptr);

// The code-page table: charset name, display name, number (as text).
struct TCodePageRow { const char *charset; const char *display; int codePage; };
const TCodePageRow *CodePageTable(int &count);
QString CodePageName(int codePage);
TTextEncoding EncodingFromCodePage(int codePage);

// The encoding a byte-order mark at the start of bytes names (tested in the
// order UTF-8, UTF-16 LE, UTF-16 BE), else ANSI.
TTextEncoding DetectEncoding(const QByteArray &bytes);
// True when iconv can convert to and from the named encoding.
bool IsEncodingAvailable(const QByteArray &iconvName);
// The iconv name behind a code page of the table; empty when iconv has none
// or the code page needs none (0, 1, 1200, 1201, 65001).
QByteArray CodePageIconvName(int codePage);

// Decodes many pieces of one text in one encoding, resolving the encoding
// once. AsciiCompatible: every byte below 0x80 is that ASCII character and
// no other byte decodes to one, so line ends, "=" and brackets can be found
// in the bytes themselves (UTF-8 and the single-byte code pages).
class TTextDecoder
{
public:
    explicit TTextDecoder(const TTextEncoding &encoding);
    bool AsciiCompatible() const { return FAsciiCompatible; }
    QString Decode(const char *bytes, qsizetype size) const;
    // For an ASCII-compatible decoder: decodes into out, which has room for
    // MaxUnits(size) units, and returns the number of units written.
    qsizetype DecodeInto(const char *bytes, qsizetype size, char16_t *out) const;
    static qsizetype MaxUnits(qsizetype size) { return size + 1; }

private:
    std::shared_ptr<const void> FCodec;
    bool FAsciiCompatible = false;
};
