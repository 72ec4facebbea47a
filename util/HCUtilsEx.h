#pragma once
// One-call hashing and enciphering: a digest of a buffer or a stream in one
// of eight output formats, and Blowfish enciphering of streams and 8-bit
// strings, also under the suite's default pass phrase.
//
// Digests: CRC-32 (the zlib polynomial) is computed here; MD5 and the SHA
// family come from OpenSSL libcrypto. Ciphers: Blowfish (util/Blowfish.h)
// in the modes cmCTS and cmCBC, with a zero initialisation vector.
//
// Key set-up from a key text: the key is the SHA-256 digest of the text's
// bytes (32 bytes, a valid Blowfish key length), so every text, the empty
// one included, gives a key.
//
// String format of enciphered texts: Base64 (standard alphabet, with "="
// padding) without line breaks, so it never holds CR, LF or NUL and fits on
// one line of a text file.
#include "util/Blowfish.h"

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>

class QIODevice;

// Unknown algorithm names, damaged input, read and write errors.
class ECipherError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Output formats of digests, by index.
enum THashFormat {
    hfDefault = 0, // upper-case hexadecimal
    hfNone = 1,    // the raw bytes
    hfCopy = 2,    // the raw bytes
    hfHex = 3,     // upper-case hexadecimal
    hfHexLower = 4,
    hfBase64 = 5,  // MIME Base64, no line breaks
    hfUU = 6,      // UU encoding
    hfXX = 7,      // XX encoding
};

// Index of a format name ("", "none", "copy", "hex", "hex-l", "base64",
// "uu", "xx"), compared without regard to case; -1 for any other name.
int HashFormatIndex(const QString &name);
// The raw digest in the format of the index; an index outside 0..7 gives
// the default format.
QByteArray FormatDigest(const QByteArray &raw, int formatIndex);

// UU and XX encoding: the input is cut into lines of at most 45 bytes; each
// line is a length character followed by four characters for every three
// bytes (the last group padded with zero bits). The lines follow each other
// without line breaks (the length characters separate them). UU writes the
// value v as the character 32 + v, and 0 as "`"; XX uses the alphabet
// "+-0123456789A..Za..z".
QByteArray UUEncode(const QByteArray &data);
QByteArray XXEncode(const QByteArray &data);
// Throw ECipherError on a damaged text.
QByteArray UUDecode(const QByteArray &text);
QByteArray XXDecode(const QByteArray &text);

// CRC-32 as zlib computes it (reflected polynomial 0xEDB88320); start with
// 0 and feed the previous result to continue.
quint32 Crc32(const char *data, qsizetype size, quint32 crc = 0);

enum THashClass { hcNone, hcCRC32, hcMD5, hcSHA1, hcSHA224, hcSHA256, hcSHA384, hcSHA512 };

class THashManager
{
public:
    THashManager(); // CRC-32
    void SetAlgorithm(THashClass hashClass); // hcNone: CRC-32
    // "CRC-32"/"CRC32", "MD5", "SHA-1"/"SHA1"/"SHA", "SHA-224", "SHA-256",
    // "SHA-384", "SHA-512" (case, "-" and "_" ignored), else any digest that
    // OpenSSL knows under the name (such as "SHA3-256"). False and the
    // algorithm unchanged for an unknown name.
    bool SetAlgorithmName(const QString &name);
    THashClass Algorithm() const { return FClass; } // hcNone for an OpenSSL name
    QString AlgorithmName() const;
    int DigestSize() const;

    QByteArray CalcBuffer(const QByteArray &data) const;
    // Hashes from the stream's position to its end (size -1) or size bytes.
    // Throws ECipherError when the stream cannot be read.
    QByteArray CalcStream(QIODevice &stream, qint64 size = -1) const;

private:
    THashClass FClass = hcCRC32;
    QByteArray FEvpName; // set when chosen by an OpenSSL name
};

// HashClass when given, else the algorithm named HashName when known, else
// CRC-32.
void SetHashAlgorithm(THashManager &hashManager, THashClass hashClass, const QString &hashName = {});
// Digest is cleared, then receives the digest of the whole stream (from its
// position) or buffer in the format of FormatIndex. With a manager given it
// is used as it is set; otherwise a temporary one set by SetHashAlgorithm.
void HashStream(QIODevice &stream, int formatIndex, THashClass hashClass, QByteArray &digest,
                THashManager *hashManager = nullptr, const QString &hashName = {});
void HashData(const QByteArray &data, int formatIndex, THashClass hashClass, QByteArray &digest,
              THashManager *hashManager = nullptr, const QString &hashName = {});

enum TCipherClass { ccNone, ccBlowfish };

class TCipherManager
{
public:
    TCipherManager(); // Blowfish, cmCTS, no key yet
    void SetAlgorithm(TCipherClass cipherClass); // ccNone: Blowfish
    // "Blowfish" (also "BF", any case); throws ECipherError for another name.
    void SetAlgorithmName(const QString &name);
    TCipherClass Algorithm() const { return FClass; }
    void SetMode(TCipherMode mode) { FMode = mode; }
    TCipherMode Mode() const { return FMode; }

    // Sets the key from a key text (see the top of this file).
    void InitKey(const QByteArray &keyText);
    bool HasKey() const { return FCipher.has_value(); }

    // Throw ECipherError when no key was set.
    QByteArray EncodeBuffer(const QByteArray &data) const;
    QByteArray DecodeBuffer(const QByteArray &data) const;
    // The string format: Base64 on one line. DecodeString throws
    // ECipherError for a text that is not Base64.
    QByteArray EncodeString(const QByteArray &data) const;
    QByteArray DecodeString(const QByteArray &text) const;
    // size bytes from the source's position (-1: up to its end) into the
    // target. Throw ECipherError on read or write errors.
    void EncodeStream(QIODevice &source, QIODevice &target, qint64 size = -1) const;
    void DecodeStream(QIODevice &source, QIODevice &target, qint64 size = -1) const;

private:
    const TBlowfish &Cipher() const;

    TCipherClass FClass = ccBlowfish;
    TCipherMode FMode = cmCTS;
    std::optional<TBlowfish> FCipher;
};

// The Blowfish key of a key text: its SHA-256 digest.
QByteArray DeriveCipherKey(const QByteArray &keyText);

// CipherClass when given, else the algorithm named CipherName (ECipherError
// when unknown), else Blowfish.
void SetCipherAlgorithm(TCipherManager &cipherManager, TCipherClass cipherClass,
                        const QString &cipherName = {});
// Deciphers DataSize bytes of Source (-1: up to its end) into Target through
// the given manager, or through a temporary one set to the algorithm, Mode
// and Key.
void CipherStream(QIODevice &source, QIODevice &target, const QByteArray &key,
                  TCipherManager *cipherManager = nullptr, TCipherMode mode = cmCTS,
                  const QString &cipherName = {}, TCipherClass cipherClass = ccNone,
                  qint64 dataSize = -1);
// Result is cleared, then receives Data (in the string format) deciphered.
void DecodeString(const QByteArray &data, const QByteArray &key, TCipherClass cipherClass,
                  QByteArray &result, TCipherManager *cipherManager = nullptr,
                  TCipherMode mode = cmCTS, const QString &cipherName = {});
// The reverse of DecodeString: Result receives Data enciphered, in the
// string format.
void EncodeString(const QByteArray &data, const QByteArray &key, TCipherClass cipherClass,
                  QByteArray &result, TCipherManager *cipherManager = nullptr,
                  TCipherMode mode = cmCTS, const QString &cipherName = {});

// The default pass phrase: a setting of the build whose default is the
// built-in 33-character text. Every program that reads or writes texts
// enciphered with it must use the same value.
QByteArray BuiltInPassPhrase();
QByteArray DefaultPassPhrase();
// An empty phrase restores the built-in one.
void SetDefaultPassPhrase(const QByteArray &passPhrase);

// Blowfish, cmCTS, the default pass phrase, in the string format. Decrypt
// throws ECipherError for a text that is not Base64.
QByteArray EncryptWithDefaultKey(const QByteArray &data);
QByteArray DecryptWithDefaultKey(const QByteArray &data);
