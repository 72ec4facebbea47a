/*
 * Turns bytes into digests or Blowfish texts, through two manager classes and one-call functions
 * around them. A hash manager holds just the choice of algorithm; each calculation builds a fresh
 * hasher, which runs either the local CRC-32 or an OpenSSL digest, and the raw result then goes
 * through FormatDigest. A cipher manager needs InitKey before it can encipher or decipher, and its
 * key is itself made by the hash manager with SHA-256. The one-call functions use a caller's
 * manager as it stands or set up a temporary one. The default pass phrase is shared by the whole
 * process and guarded by a mutex.
 */
#include "util/HCUtilsEx.h"

#include <QIODevice>
#include <QMutex>
#include <QMutexLocker>

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <memory>

// ---------------------------------------------------------------------------
// Output formats

int HashFormatIndex(const QString &name)
{
    // The position in this list is the THashFormat value, so both must keep the same order, and
    // the loop bound must equal the number of names.
    static const char *const names[] = {"", "none", "copy", "hex", "hex-l", "base64", "uu", "xx"};
    const QString n = name.toLower();
    for (int i = 0; i < 8; ++i) {
        if (n == QLatin1String(names[i]))
            return i;
    }
    return -1;
}

QByteArray FormatDigest(const QByteArray &raw, int formatIndex)
{
    switch (formatIndex) {
    case hfNone:
    case hfCopy:
        return raw;
    case hfHexLower:
        return raw.toHex();
    case hfBase64:
        return raw.toBase64();
    case hfUU:
        return UUEncode(raw);
    case hfXX:
        return XXEncode(raw);
    case hfHex:
    // An index outside the enum lands here too, such as the -1 that HashFormatIndex returns for an
    // unknown name.
    default:
        return raw.toHex().toUpper();
    }
}

namespace {

// 45 is a multiple of three, so a full line is 15 whole groups, or 60 characters after the length
// character, and padding can occur only in the last line.
constexpr int LineBytes = 45;
const char XXAlphabet[] = "+-0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";

char UUChar(int v)
{
    return v == 0 ? '`' : char(32 + v);
}

// Zero has two spellings here: the "`" that UUChar writes, and the blank, which the subtraction
// maps to 0. "`" needs its own test because 96 - 32 is 64, outside the range.
int UUValue(char c)
{
    if (c == '`')
        return 0;
    const int v = int(static_cast<unsigned char>(c)) - 32;
    return (v >= 0 && v < 64) ? v : -1;
}

char XXChar(int v)
{
    return XXAlphabet[v];
}

int XXValue(char c)
{
    for (int i = 0; i < 64; ++i) {
        if (XXAlphabet[i] == c)
            return i;
    }
    return -1;
}

// Shared by both encodings; enc maps a value 0..63 to its character and also writes the line
// length. In UU, the bytes 67, 97, 116 ("Cat") split into 16, 54, 5, 52 and come out as "#0V%T",
// where "#" is the length 3. Empty data gives an empty text.
QByteArray LineEncode(const QByteArray &data, char (*enc)(int))
{
    QByteArray out;
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    for (qsizetype pos = 0; pos < data.size(); pos += LineBytes) {
        const int n = int(std::min<qsizetype>(LineBytes, data.size() - pos));
        out += enc(n);
        for (int i = 0; i < n; i += 3) {
            unsigned char g[3] = {0, 0, 0};
            // The second test stops at the end of the line's data, so a short last group keeps
            // zeros in its unused places.
            for (int j = 0; j < 3 && i + j < n; ++j)
                g[j] = p[pos + i + j];
            out += enc(g[0] >> 2);
            out += enc(((g[0] & 3) << 4) | (g[1] >> 4));
            out += enc(((g[1] & 15) << 2) | (g[2] >> 6));
            out += enc(g[2] & 63);
        }
    }
    return out;
}

QByteArray LineDecode(const QByteArray &text, int (*dec)(char), const char *what)
{
    QByteArray out;
    qsizetype pos = 0;
    while (pos < text.size()) {
        const int n = dec(text[pos++]);
        // Refuses a character outside the alphabet (-1) and also a length of zero, which
        // LineEncode does not write. A line break between lines fails here as well, since the
        // lines must follow each other directly.
        if (n <= 0 || n > LineBytes)
            throw ECipherError(std::string("damaged ") + what + " text: bad line length");
        // Rounds up to whole groups: a length of 4 needs (4 + 2) / 3 * 4 = 8 characters.
        const qsizetype chars = (n + 2) / 3 * 4;
        if (pos + chars > text.size())
            throw ECipherError(std::string("damaged ") + what + " text: line too short");
        QByteArray line;
        for (qsizetype i = 0; i < chars; i += 4) {
            int v[4];
            for (int j = 0; j < 4; ++j) {
                v[j] = dec(text[pos + i + j]);
                if (v[j] < 0)
                    throw ECipherError(std::string("damaged ") + what + " text: bad character");
            }
            line += char((v[0] << 2) | (v[1] >> 4));
            line += char(((v[1] & 15) << 4) | (v[2] >> 2));
            line += char(((v[2] & 3) << 6) | v[3]);
        }
        // Drops the padding bytes of the last group: a length of 4 decodes to 6 bytes, of which 4
        // are kept.
        out += line.left(n);
        pos += chars;
    }
    return out;
}

} // namespace

QByteArray UUEncode(const QByteArray &data)
{
    return LineEncode(data, UUChar);
}

QByteArray XXEncode(const QByteArray &data)
{
    return LineEncode(data, XXChar);
}

QByteArray UUDecode(const QByteArray &text)
{
    return LineDecode(text, UUValue, "UU");
}

QByteArray XXDecode(const QByteArray &text)
{
    return LineDecode(text, XXValue, "XX");
}

// ---------------------------------------------------------------------------
// Digests

quint32 Crc32(const char *data, qsizetype size, quint32 crc)
{
    // Built once, at the first call; entry i is the effect of shifting the byte i through the
    // polynomial bit by bit, so that the loop below can take a whole byte per step.
    static const std::array<quint32, 256> table = [] {
        std::array<quint32, 256> t{};
        for (quint32 i = 0; i < 256; ++i) {
            quint32 c = i;
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
            t[i] = c;
        }
        return t;
    }();
    // Undoes the inversion made on return, so a previous result can be passed back in to continue.
    // With size 0 the two inversions cancel and crc comes back unchanged.
    crc = ~crc;
    for (qsizetype i = 0; i < size; ++i)
        crc = table[(crc ^ static_cast<unsigned char>(data[i])) & 0xFF] ^ (crc >> 8);
    return ~crc;
}

namespace {

struct THashEntry
{
    THashClass cls;
    const char *name;    // our name
    const char *evpName; // OpenSSL's, nullptr for CRC-32
};

// CRC-32 must stay the first row, as EntryOf falls back to it for a class that is not listed. Its
// null OpenSSL name is what leads THasher to the local calculation.
constexpr THashEntry HashTable[] = {
    {hcCRC32, "CRC-32", nullptr},  {hcMD5, "MD5", "MD5"},
    {hcSHA1, "SHA-1", "SHA1"},     {hcSHA224, "SHA-224", "SHA224"},
    {hcSHA256, "SHA-256", "SHA256"}, {hcSHA384, "SHA-384", "SHA384"},
    {hcSHA512, "SHA-512", "SHA512"},
};

const THashEntry &EntryOf(THashClass cls)
{
    for (const THashEntry &e : HashTable) {
        if (e.cls == cls)
            return e;
    }
    return HashTable[0];
}

// Upper case without "-", "_" and blanks, and without a class prefix.
QString SimpleName(const QString &name, const char *prefix)
{
    QString n = name.trimmed().toUpper();
    n.remove(QLatin1Char('-'));
    n.remove(QLatin1Char('_'));
    n.remove(QLatin1Char(' '));
    // The length test keeps a name that consists of the prefix alone. With the prefix "THASH",
    // "THash_SHA256" becomes "SHA256".
    if (n.startsWith(QLatin1String(prefix)) && n.size() > int(qstrlen(prefix)))
        n.remove(0, int(qstrlen(prefix)));
    return n;
}

struct TMdCtxFree
{
    void operator()(EVP_MD_CTX *c) const { EVP_MD_CTX_free(c); }
};

// Incremental digest over either CRC-32 or an OpenSSL digest.
class THasher
{
public:
    // A null md selects CRC-32 and leaves the context unallocated; Update and Final test the same
    // pointer to take the matching branch.
    explicit THasher(const EVP_MD *md) : FMd(md)
    {
        if (!FMd)
            return;
        FCtx.reset(EVP_MD_CTX_new());
        if (!FCtx || EVP_DigestInit_ex(FCtx.get(), FMd, nullptr) != 1)
            throw ECipherError("digest cannot be started");
    }
    void Update(const char *data, qsizetype size)
    {
        if (!FMd)
            FCrc = Crc32(data, size, FCrc);
        else if (size > 0 && EVP_DigestUpdate(FCtx.get(), data, size_t(size)) != 1)
            throw ECipherError("digest failed");
    }
    // Ends the calculation: an OpenSSL context takes no more data after this without a new start,
    // so the managers create one THasher per digest.
    QByteArray Final()
    {
        if (!FMd) {
            QByteArray out(4, Qt::Uninitialized);
            // Most significant byte first, so the hexadecimal form reads like the number:
            // 0xCBF43926 becomes the bytes CB F4 39 26.
            for (int i = 0; i < 4; ++i)
                out[i] = char(FCrc >> (24 - 8 * i));
            return out;
        }
        unsigned char buf[EVP_MAX_MD_SIZE];
        unsigned int len = 0;
        if (EVP_DigestFinal_ex(FCtx.get(), buf, &len) != 1)
            throw ECipherError("digest failed");
        return QByteArray(reinterpret_cast<const char *>(buf), int(len));
    }

private:
    const EVP_MD *FMd;
    std::unique_ptr<EVP_MD_CTX, TMdCtxFree> FCtx;
    quint32 FCrc = 0;
};

// An OpenSSL name, when set, wins over the class. A null result means CRC-32 and is not an error;
// a digest that the library does not offer throws instead. The pointer returned belongs to OpenSSL
// and is not freed here.
const EVP_MD *DigestOf(THashClass cls, const QByteArray &evpName)
{
    const char *name = evpName.isEmpty() ? EntryOf(cls).evpName : evpName.constData();
    if (!name)
        return nullptr;
    const EVP_MD *md = EVP_get_digestbyname(name);
    if (!md)
        throw ECipherError(std::string("digest not available: ") + name);
    return md;
}

} // namespace

THashManager::THashManager() = default;

void THashManager::SetAlgorithm(THashClass hashClass)
{
    // hcNone is reserved for an algorithm chosen by OpenSSL name, so it is not stored here. The
    // name must be cleared too, or DigestOf would go on preferring it to the new class.
    FClass = hashClass == hcNone ? hcCRC32 : hashClass;
    FEvpName.clear();
}

bool THashManager::SetAlgorithmName(const QString &name)
{
    const QString n = SimpleName(name, "THASH");
    if (n.isEmpty())
        return false;
    // The bare family name matches no row of the table and is taken as SHA-1.
    if (n == QLatin1String("SHA")) {
        SetAlgorithm(hcSHA1);
        return true;
    }
    for (const THashEntry &e : HashTable) {
        // Table names are simplified in the same way as the input, so "sha_256" and "SHA-256" meet
        // as "SHA256".
        if (n == SimpleName(QLatin1String(e.name), "")) {
            SetAlgorithm(e.cls);
            return true;
        }
    }
    // OpenSSL gets the name as typed, apart from outer blanks, because its own names can contain
    // hyphens, as "SHA3-256" does. The members are set only after the lookup succeeds.
    const QByteArray evp = name.trimmed().toLatin1();
    if (EVP_get_digestbyname(evp.constData()) == nullptr)
        return false;
    FClass = hcNone;
    FEvpName = evp;
    return true;
}

QString THashManager::AlgorithmName() const
{
    if (!FEvpName.isEmpty())
        return QString::fromLatin1(FEvpName);
    return QLatin1String(EntryOf(FClass).name);
}

int THashManager::DigestSize() const
{
    const EVP_MD *md = DigestOf(FClass, FEvpName);
    return md ? EVP_MD_get_size(md) : 4;
}

QByteArray THashManager::CalcBuffer(const QByteArray &data) const
{
    THasher h(DigestOf(FClass, FEvpName));
    h.Update(data.constData(), data.size());
    return h.Final();
}

QByteArray THashManager::CalcStream(QIODevice &stream, qint64 size) const
{
    THasher h(DigestOf(FClass, FEvpName));
    QByteArray buf(64 * 1024, Qt::Uninitialized);
    qint64 left = size;
    // A negative size reads until the stream returns no more data, and left is then ignored. With
    // a size given, a stream that ends sooner also just ends the loop, and the digest covers the
    // bytes read.
    while (size < 0 || left > 0) {
        const qint64 want = size < 0 ? buf.size() : std::min<qint64>(buf.size(), left);
        const qint64 got = stream.read(buf.data(), want);
        if (got < 0)
            throw ECipherError("cannot read the data to hash: " + stream.errorString().toStdString());
        if (got == 0)
            break;
        h.Update(buf.constData(), got);
        left -= got;
    }
    return h.Final();
}

void SetHashAlgorithm(THashManager &hashManager, THashClass hashClass, const QString &hashName)
{
    // The class takes precedence over the name. SetAlgorithmName is tried only for a name that is
    // not empty, and its failure leads to CRC-32 instead of an error.
    if (hashClass != hcNone)
        hashManager.SetAlgorithm(hashClass);
    else if (hashName.isEmpty() || !hashManager.SetAlgorithmName(hashName))
        hashManager.SetAlgorithm(hcCRC32);
}

void HashStream(QIODevice &stream, int formatIndex, THashClass hashClass, QByteArray &digest,
                THashManager *hashManager, const QString &hashName)
{
    // Cleared before any reading, so digest is empty if CalcStream throws.
    digest.clear();
    if (hashManager) {
        digest = FormatDigest(hashManager->CalcStream(stream), formatIndex);
        return;
    }
    THashManager temp;
    SetHashAlgorithm(temp, hashClass, hashName);
    digest = FormatDigest(temp.CalcStream(stream), formatIndex);
}

void HashData(const QByteArray &data, int formatIndex, THashClass hashClass, QByteArray &digest,
              THashManager *hashManager, const QString &hashName)
{
    // Clearing comes before data is read, so digest and data must be different objects.
    digest.clear();
    if (hashManager) {
        digest = FormatDigest(hashManager->CalcBuffer(data), formatIndex);
        return;
    }
    THashManager temp;
    SetHashAlgorithm(temp, hashClass, hashName);
    digest = FormatDigest(temp.CalcBuffer(data), formatIndex);
}

// ---------------------------------------------------------------------------
// Ciphers

QByteArray DeriveCipherKey(const QByteArray &keyText)
{
    THashManager sha;
    sha.SetAlgorithm(hcSHA256);
    return sha.CalcBuffer(keyText);
}

TCipherManager::TCipherManager() = default;

void TCipherManager::SetAlgorithm(TCipherClass cipherClass)
{
    FClass = ccBlowfish;
    (void)cipherClass; // Blowfish is the only cipher
}

void TCipherManager::SetAlgorithmName(const QString &name)
{
    // Accepts class-style names as well: "TCipherBlowfish" is reduced to "BLOWFISH".
    const QString n = SimpleName(name, "TCIPHER");
    if (n == QLatin1String("BLOWFISH") || n == QLatin1String("BF")) {
        FClass = ccBlowfish;
        return;
    }
    throw ECipherError("unknown cipher algorithm: " + name.toStdString());
}

void TCipherManager::InitKey(const QByteArray &keyText)
{
    // Replaces the cipher of any earlier key. The mode is kept apart in FMode and handed over at
    // each call, so SetMode may come before or after this.
    FCipher.emplace(DeriveCipherKey(keyText));
}

const TBlowfish &TCipherManager::Cipher() const
{
    if (!FCipher)
        throw ECipherError("no cipher key set");
    return *FCipher;
}

QByteArray TCipherManager::EncodeBuffer(const QByteArray &data) const
{
    return BlowfishEncipher(Cipher(), FMode, data);
}

QByteArray TCipherManager::DecodeBuffer(const QByteArray &data) const
{
    return BlowfishDecipher(Cipher(), FMode, data);
}

QByteArray TCipherManager::EncodeString(const QByteArray &data) const
{
    return EncodeBuffer(data).toBase64();
}

QByteArray TCipherManager::DecodeString(const QByteArray &text) const
{
    // The strict option matters: by default Qt skips characters outside the alphabet, and a
    // damaged text would decode to different bytes without an error.
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw ECipherError("damaged enciphered text: not Base64");
    return DecodeBuffer(*decoded);
}

namespace {

QByteArray ReadAll(QIODevice &source, qint64 size)
{
    QByteArray data;
    char buf[64 * 1024];
    // One read may deliver fewer bytes than asked for, so the loop goes on until the size is
    // reached or the stream returns nothing.
    while (size < 0 || data.size() < size) {
        const qint64 want = size < 0 ? qint64(sizeof(buf)) : std::min<qint64>(sizeof(buf), size - data.size());
        const qint64 got = source.read(buf, want);
        if (got < 0)
            throw ECipherError("cannot read the data: " + source.errorString().toStdString());
        if (got == 0)
            break;
        data.append(buf, got);
    }
    // Unlike CalcStream, a source shorter than the given size is an error here; with a negative
    // size any length is accepted, including none.
    if (size >= 0 && data.size() != size)
        throw ECipherError("cannot read the data: fewer bytes than expected");
    return data;
}

void WriteAll(QIODevice &target, const QByteArray &data)
{
    // A partial write counts as a failure too, not just the -1 of an error.
    if (target.write(data) != data.size())
        throw ECipherError("cannot write the data: " + target.errorString().toStdString());
}

} // namespace

void TCipherManager::EncodeStream(QIODevice &source, QIODevice &target, qint64 size) const
{
    // Fetched first, so that a missing key throws before the source is read and its position
    // moves.
    const TBlowfish &c = Cipher();
    // The whole input is held in memory and enciphered before the first byte is written, so a read
    // error leaves the target untouched.
    WriteAll(target, BlowfishEncipher(c, FMode, ReadAll(source, size)));
}

void TCipherManager::DecodeStream(QIODevice &source, QIODevice &target, qint64 size) const
{
    const TBlowfish &c = Cipher();
    WriteAll(target, BlowfishDecipher(c, FMode, ReadAll(source, size)));
}

void SetCipherAlgorithm(TCipherManager &cipherManager, TCipherClass cipherClass, const QString &cipherName)
{
    if (cipherClass != ccNone)
        cipherManager.SetAlgorithm(cipherClass);
    else if (!cipherName.isEmpty())
        cipherManager.SetAlgorithmName(cipherName);
    else
        cipherManager.SetAlgorithm(ccBlowfish);
}

namespace {

// Builds the temporary manager for the one-call functions. An unknown cipher name throws here,
// before any data is handled.
TCipherManager Prepared(const QByteArray &key, TCipherMode mode, const QString &cipherName,
                        TCipherClass cipherClass)
{
    TCipherManager m;
    SetCipherAlgorithm(m, cipherClass, cipherName);
    m.SetMode(mode);
    m.InitKey(key);
    return m;
}

} // namespace

void CipherStream(QIODevice &source, QIODevice &target, const QByteArray &key, TCipherManager *cipherManager,
                  TCipherMode mode, const QString &cipherName, TCipherClass cipherClass, qint64 dataSize)
{
    // With a manager given, key, mode, cipherName and cipherClass are ignored; the manager must
    // already hold its key, or DecodeStream throws.
    if (cipherManager) {
        cipherManager->DecodeStream(source, target, dataSize);
        return;
    }
    Prepared(key, mode, cipherName, cipherClass).DecodeStream(source, target, dataSize);
}

void DecodeString(const QByteArray &data, const QByteArray &key, TCipherClass cipherClass, QByteArray &result,
                  TCipherManager *cipherManager, TCipherMode mode, const QString &cipherName)
{
    // Result must not be the same object as data or key, since it is emptied before they are used.
    // If deciphering throws, it stays empty.
    result.clear();
    if (cipherManager)
        result = cipherManager->DecodeString(data);
    else
        result = Prepared(key, mode, cipherName, cipherClass).DecodeString(data);
}

void EncodeString(const QByteArray &data, const QByteArray &key, TCipherClass cipherClass, QByteArray &result,
                  TCipherManager *cipherManager, TCipherMode mode, const QString &cipherName)
{
    result.clear();
    if (cipherManager)
        result = cipherManager->EncodeString(data);
    else
        result = Prepared(key, mode, cipherName, cipherClass).EncodeString(data);
}

// ---------------------------------------------------------------------------
// The default pass phrase

namespace {

constexpr char BuiltInPhrase[] = "q7Vm#Rz2!pL9wX4$kT8&nB3yH6@cJ1eFs";
// sizeof counts the terminating NUL, hence the minus 1.
static_assert(sizeof(BuiltInPhrase) - 1 == 33, "the built-in pass phrase has 33 characters");

QMutex PhraseLock;
// Created at first use with the built-in phrase. The reference is to be used only while PhraseLock
// is held.
QByteArray &PhraseSetting()
{
    static QByteArray phrase(BuiltInPhrase);
    return phrase;
}

} // namespace

QByteArray BuiltInPassPhrase()
{
    return QByteArray(BuiltInPhrase);
}

QByteArray DefaultPassPhrase()
{
    // The value is copied out under the lock, so a later SetDefaultPassPhrase does not alter what
    // the caller holds.
    QMutexLocker lock(&PhraseLock);
    return PhraseSetting();
}

void SetDefaultPassPhrase(const QByteArray &passPhrase)
{
    QMutexLocker lock(&PhraseLock);
    PhraseSetting() = passPhrase.isEmpty() ? QByteArray(BuiltInPhrase) : passPhrase;
}

QByteArray EncryptWithDefaultKey(const QByteArray &data)
{
    // The phrase is read and the key derived anew at each call, so a changed phrase applies from
    // the next call on, and texts enciphered before the change need the former phrase.
    return Prepared(DefaultPassPhrase(), cmCTS, {}, ccBlowfish).EncodeString(data);
}

QByteArray DecryptWithDefaultKey(const QByteArray &data)
{
    // Mode and cipher must stay the same as in EncryptWithDefaultKey, because the text itself
    // carries no record of either.
    return Prepared(DefaultPassPhrase(), cmCTS, {}, ccBlowfish).DecodeString(data);
}
