/*
 * Converts between QString and bytes in an encoding chosen by name, by code page number or by
 * byte-order mark. Each request is first resolved to a codec, which is cached by name and not
 * changed afterwards; the codec's type then selects the routine, from a plain table lookup to a
 * full iconv run. The ANSI and OEM names and the cache are shared between threads behind one
 * mutex. That mutex is not recursive, so it must not be held while a codec is being resolved.
 */
#include "util/CodePageUtils.h"

#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <cerrno>
#include <iterator>
#include <iconv.h>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace {

// ---------------------------------------------------------------------------
// Codecs
//
// A codec is resolved once per iconv name and cached. Code pages where every
// byte stands for one UTF-16 unit on its own get two tables (byte -> unit and
// unit -> byte), so that the common ANSI code pages decode and encode without
// iconv. Everything else goes through iconv, one descriptor per call.

struct TCodec
{
    // The two UTF-16 types and Utf8 are converted by Qt, Table by the arrays below, and Iconv is
    // what remains when no table can be built.
    enum Type { Utf8, Utf16LE, Utf16BE, Table, Iconv };
    Type type = Iconv;
    QByteArray name;
    // Filled for the Table type; 0xFFFD marks a byte without a character.
    char16_t decode[256] = {};
    // Signed and wider than a byte, so that -1 fits beside the values 0 to 255.
    std::vector<qint16> encode; // 65536 entries, -1 where unmapped
    // EBCDIC pages have their question mark at another number than ASCII's 0x3F, so the
    // replacement must come from the page itself.
    qint16 question = '?';      // the code page's own '?'
};
using TCodecPtr = std::shared_ptr<const TCodec>;

// Naming the byte order keeps iconv from writing a byte-order mark, and matches the explicit
// little-endian conversions used on its buffers whatever the host's own order is.
const char *const KUtf16LE = "UTF-16LE";

// Guards AnsiName(), OemName() and Cache(). CodecFor, AnsiCodePage and OemCodePage take it
// themselves, so calling them with the lock held would deadlock.
std::mutex &Lock()
{
    static std::mutex m;
    return m;
}

// Hands out a reference to shared state: use it under Lock() and copy the value before letting go.
// Names stored here are already normalized.
QByteArray &AnsiName()
{
    static QByteArray n = "WINDOWS-1252";
    return n;
}

QByteArray &OemName()
{
    static QByteArray n = "CP850";
    return n;
}

// Also holds null entries for names iconv rejected, so an unknown name is probed once and then
// answered from here.
QHash<QByteArray, TCodecPtr> &Cache()
{
    static QHash<QByteArray, TCodecPtr> c;
    return c;
}

// Both directions must open, because one codec serves decoding as well as encoding.
bool IconvKnows(const QByteArray &name)
{
    if (name.isEmpty())
        return false;
    iconv_t a = iconv_open(KUtf16LE, name.constData());
    if (a == iconv_t(-1))
        return false;
    iconv_close(a);
    iconv_t b = iconv_open(name.constData(), KUtf16LE);
    if (b == iconv_t(-1))
        return false;
    iconv_close(b);
    return true;
}

// Converts one byte with a fresh descriptor; the UTF-16 units produced, or
// -1 when the byte does not stand alone (lead byte, shift state), or 0 when
// it is unmapped.
int DecodeOneByte(iconv_t cd, unsigned char byte, char16_t out[4])
{
    // Back to the initial shift state, so that the byte tried before cannot influence this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in = char(byte);
    char *inp = &in;
    size_t inLeft = 1;
    char buf[16];
    char *outp = buf;
    size_t outLeft = sizeof buf;
    size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
    if (r == size_t(-1)) {
        // Any other error, above all EINVAL for an incomplete sequence, means the byte needs
        // others after it.
        if (errno == EILSEQ)
            return 0;
        return -1;
    }
    // Some converters hold a letter back to join it with a following mark; the flush brings it out
    // so that it is counted with its byte.
    if (iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1))
        return -1;
    const int units = int((sizeof buf - outLeft) / 2);
    // The buffer has room for eight units but out only for four, so this test must come before the
    // copy.
    if (units > 4)
        return -1;
    qFromLittleEndian<quint16>(buf, units, out);
    return units;
}

// Fills the tables when the code page is a plain single-byte one.
bool BuildTable(TCodec &codec)
{
    iconv_t cd = iconv_open(KUtf16LE, codec.name.constData());
    if (cd == iconv_t(-1))
        return false;
    bool ok = true;
    QByteArray mappedBytes;
    QString expected;
    // Probes all 256 bytes and gives up at the first that does not fit a table. The mapped bytes
    // and their characters are collected side by side for the comparison below.
    for (int b = 0; b < 256 && ok; ++b) {
        char16_t u[4];
        const int n = DecodeOneByte(cd, uchar(b), u);
        // A table has one unit per byte, so longer results, halves of surrogate pairs and lead
        // bytes rule it out. In CP932, for example, 0x81 starts a two-byte character and comes
        // back as -1.
        if (n < 0 || n > 1 || (n == 1 && QChar::isSurrogate(u[0]))) {
            ok = false;
        } else if (n == 0) {
            codec.decode[b] = 0xFFFD;
        } else {
            codec.decode[b] = u[0];
            mappedBytes.append(char(b));
            expected.append(QChar(u[0]));
        }
    }
    if (ok) {
        // Code pages that combine characters across bytes (stateful ones)
        // decode a run differently from its bytes one by one.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // One unit of two bytes is expected per input byte; four per byte plus 16 leaves room for
        // a run that decodes differently. For 256 mapped bytes that is 1040.
        QByteArray out(mappedBytes.size() * 4 + 16, Qt::Uninitialized);
        char *inp = mappedBytes.data();
        size_t inLeft = size_t(mappedBytes.size());
        char *outp = out.data();
        size_t outLeft = size_t(out.size());
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1)
            || iconv(cd, nullptr, nullptr, &outp, &outLeft) == size_t(-1)) {
            ok = false;
        } else {
            const qsizetype units = (out.size() - qsizetype(outLeft)) / 2;
            QString got(units, Qt::Uninitialized);
            qFromLittleEndian<quint16>(out.constData(), units, got.data());
            ok = got == expected;
        }
    }
    iconv_close(cd);
    if (!ok)
        return false;
    // Bytes 0x80 to 0x9F that the code page leaves undefined (0x81, 0x8D,
    // 0x8F, 0x90 and 0x9D of windows-1252) stand for the control character
    // of the same number, as on Windows, so that such a byte read from a
    // file is written back as it was instead of becoming "?". Only 8-bit
    // code pages: the 7-bit ones (ASCII, the national variants) define no
    // byte above 0x7F and keep every one of them undefined.
    bool eightBit = false;
    // Looks from 0xA0 up, because the range below is the one about to be filled and its gaps say
    // nothing about the page.
    for (int b = 0xA0; b < 256 && !eightBit; ++b)
        eightBit = codec.decode[b] != 0xFFFD;
    for (int b = 0x80; b <= 0x9F && eightBit; ++b) {
        if (codec.decode[b] != 0xFFFD)
            continue;
        // If another byte already stands for this control character, as happens in EBCDIC pages,
        // the gap stays undefined; otherwise two bytes would share one character and could not
        // both be written back.
        bool taken = false;
        for (int o = 0; o < 256 && !taken; ++o)
            taken = codec.decode[o] == char16_t(b);
        if (!taken)
            codec.decode[b] = char16_t(b);
    }
    // Built after the gaps are filled so that the added control characters can be encoded too.
    // Each table codec spends 128 KiB on this array.
    codec.encode.assign(65536, -1);
    // Lower bytes first win where two bytes decode to the same character.
    for (int b = 255; b >= 0; --b)
        if (codec.decode[b] != 0xFFFD)
            codec.encode[codec.decode[b]] = qint16(b);
    // A page without a question mark keeps the ASCII number as its replacement.
    if (codec.encode[u'?'] >= 0)
        codec.question = codec.encode[u'?'];
    codec.type = TCodec::Table;
    return true;
}

// Makes different spellings share one cache entry and match the upper-case literals they are
// compared with: " utf-8" becomes "UTF-8".
QByteArray Normalized(const QByteArray &name)
{
    return name.trimmed().toUpper();
}

// nullptr when iconv does not know the name.
TCodecPtr CodecFor(const QByteArray &rawName)
{
    const QByteArray name = Normalized(rawName);
    // The Unicode names need neither iconv nor the cache; each has one static codec, created on
    // first use.
    if (name == "UTF-8" || name == "UTF8") {
        static const TCodecPtr utf8 = [] { auto c = std::make_shared<TCodec>(); c->type = TCodec::Utf8; c->name = "UTF-8"; return c; }();
        return utf8;
    }
    if (name == "UTF-16LE" || name == "UTF16LE") {
        static const TCodecPtr le = [] { auto c = std::make_shared<TCodec>(); c->type = TCodec::Utf16LE; c->name = "UTF-16LE"; return c; }();
        return le;
    }
    if (name == "UTF-16BE" || name == "UTF16BE") {
        static const TCodecPtr be = [] { auto c = std::make_shared<TCodec>(); c->type = TCodec::Utf16BE; c->name = "UTF-16BE"; return c; }();
        return be;
    }
    {
        // The lock covers the lookup alone, because probing iconv and building a table are slow.
        // Two threads may therefore build the same codec at once; the later insert replaces the
        // earlier, and shared pointers keep the replaced one alive for whoever holds it.
        std::lock_guard<std::mutex> g(Lock());
        auto it = Cache().constFind(name);
        if (it != Cache().constEnd())
            return it.value();
    }
    TCodecPtr result;
    if (IconvKnows(name)) {
        auto c = std::make_shared<TCodec>();
        c->name = name;
        if (!BuildTable(*c))
            c->type = TCodec::Iconv;
        result = c;
    }
    std::lock_guard<std::mutex> g(Lock());
    // A null result is stored as well, which is how a failed name is remembered.
    Cache().insert(name, result);
    return result;
}

// Resolves the current ANSI name on each call, so a change by SetAnsiCodePage shows at the next
// conversion. AnsiCodePage has released the mutex by the time CodecFor takes it.
TCodecPtr AnsiCodec()
{
    TCodecPtr c = CodecFor(AnsiCodePage());
    if (!c)
        c = CodecFor("WINDOWS-1252");
    return c;
}

// An unknown iconv name falls back to the ANSI codec instead of giving null. Callers dereference
// the result without a test, which relies on iconv knowing at least WINDOWS-1252.
TCodecPtr CodecFor(const TTextEncoding &e)
{
    switch (e.kind) {
    case TTextEncoding::Utf8: return CodecFor("UTF-8");
    case TTextEncoding::Utf16LE: return CodecFor("UTF-16LE");
    case TTextEncoding::Utf16BE: return CodecFor("UTF-16BE");
    case TTextEncoding::Iconv: {
        TCodecPtr c = CodecFor(e.iconvName);
        return c ? c : AnsiCodec();
    }
    case TTextEncoding::None:
    case TTextEncoding::Ansi: break;
    }
    return AnsiCodec();
}

// --- decoding ---------------------------------------------------------------

QString DecodeUtf16(const char *p, qsizetype n, bool bigEndian)
{
    const qsizetype units = n / 2;
    // An odd last byte cannot form a unit and becomes one replacement character: 5 bytes give 2
    // units plus U+FFFD.
    QString s(units + (n & 1), Qt::Uninitialized);
    if (bigEndian)
        qFromBigEndian<quint16>(p, units, s.data());
    else
        qFromLittleEndian<quint16>(p, units, s.data());
    if (n & 1)
        s[units] = QChar(QChar::ReplacementCharacter);
    return s;
}

QString DecodeTable(const TCodec &c, const char *p, qsizetype n)
{
    QString s(n, Qt::Uninitialized);
    char16_t *out = reinterpret_cast<char16_t *>(s.data());
    // Read as unsigned, since a plain char of 0x80 or more could be negative and index before the
    // table.
    const unsigned char *in = reinterpret_cast<const unsigned char *>(p);
    for (qsizetype i = 0; i < n; ++i)
        out[i] = c.decode[in[i]];
    return s;
}

void AppendLE(QString &s, const char *buf, qsizetype bytes)
{
    const qsizetype units = bytes / 2;
    if (units <= 0)
        return;
    // The old length is both the size to grow from and the place where the new units go.
    const qsizetype old = s.size();
    s.resize(old + units);
    qFromLittleEndian<quint16>(buf, units, s.data() + old);
}

// Opens a descriptor of its own because a descriptor carries shift state; the shared codec
// supplies no more than the name.
QString DecodeIconv(const TCodec &c, const char *p, qsizetype n)
{
    QString s;
    iconv_t cd = iconv_open(KUtf16LE, c.name.constData());
    // Without a converter the bytes are kept as Latin-1, one character each.
    if (cd == iconv_t(-1))
        return QString::fromLatin1(p, n);
    s.reserve(n);
    std::vector<char> buf(1 << 16);
    char *in = const_cast<char *>(p);
    size_t inLeft = size_t(n);
    while (inLeft > 0) {
        char *out = buf.data();
        size_t outLeft = buf.size();
        const size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        // Saved at once, because appending may allocate and change errno.
        const int err = errno;
        // Taken before the result is looked at: iconv may have written good characters ahead of
        // the one it stopped at.
        AppendLE(s, buf.data(), qsizetype(buf.size() - outLeft));
        if (r != size_t(-1))
            continue;
        // A full buffer is no error. The input pointer stands at the first unread byte, so the
        // next round goes on from there.
        if (err == E2BIG)
            continue;
        s.append(QChar(QChar::ReplacementCharacter));
        // An invalid sequence is stepped over one byte at a time; iconv
        // may report it after taking the input's last byte (a shift byte
        // of a stateful encoding), so there may be nothing left to skip.
        if (err != EILSEQ || inLeft == 0)
            break; // incomplete sequence at the end, or a failure
        // Stepping one byte, not a whole sequence, gives the byte after a bad lead byte its own
        // chance to decode.
        ++in;
        --inLeft;
    }
    // Stateful encodings: what the shift state still holds, then back to
    // the initial state.
    for (;;) {
        char *out = buf.data();
        size_t outLeft = buf.size();
        const size_t r = iconv(cd, nullptr, nullptr, &out, &outLeft);
        const int err = errno;
        AppendLE(s, buf.data(), qsizetype(buf.size() - outLeft));
        if (r != size_t(-1) || err != E2BIG)
            break;
    }
    iconv_close(cd);
    return s;
}

// Expects the bytes without their byte-order mark; a mark that is still there is decoded as the
// character U+FEFF in the Unicode types.
QString DecodeWith(const TCodec &c, const char *p, qsizetype n)
{
    switch (c.type) {
    case TCodec::Utf8: return DecodeUtf8Text(QByteArrayView(p, n));
    case TCodec::Utf16LE: return DecodeUtf16(p, n, false);
    case TCodec::Utf16BE: return DecodeUtf16(p, n, true);
    case TCodec::Table: return DecodeTable(c, p, n);
    case TCodec::Iconv: break;
    }
    return DecodeIconv(c, p, n);
}

// --- encoding ---------------------------------------------------------------

// Collects unencodable characters, each once, in the order met.
class TMissing
{
public:
    // Characters already in the target count as seen, so one string can gather the losses of
    // several EncodeText calls without repeats. A null target turns the collecting off.
    explicit TMissing(QString *target) : FTarget(target)
    {
        if (FTarget) {
            for (char32_t ch : FTarget->toUcs4())
                FSeen.insert(ch);
        }
    }
    void Add(const QChar *at, qsizetype units)
    {
        if (!FTarget)
            return;
        char32_t ch = at[0].unicode();
        if (units == 2)
            ch = QChar::surrogateToUcs4(at[0], at[1]);
        // The set holds whole code points, so a surrogate pair is one entry although two units are
        // appended.
        if (FSeen.contains(ch))
            return;
        FSeen.insert(ch);
        FTarget->append(at, units);
    }

private:
    QString *FTarget;
    QSet<char32_t> FSeen;
};

// Units of the character at i: 2 for a valid surrogate pair, else 1.
qsizetype CharUnits(const QChar *d, qsizetype i, qsizetype n)
{
    // The bound is tested before the next unit is read, so a high surrogate at the very end counts
    // as a single unit.
    if (d[i].isHighSurrogate() && i + 1 < n && d[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

QByteArray EncodeUtf8(const QString &text, TMissing &missing)
{
    const QChar *d = text.constData();
    const qsizetype n = text.size();
    bool lone = false;
    // Looks for a lone surrogate first, so that well-formed text, the usual case, is converted
    // without a copy.
    for (qsizetype i = 0; i < n; ++i) {
        if (!d[i].isSurrogate())
            continue;
        if (CharUnits(d, i, n) == 2) {
            // Steps over the low half; the loop itself steps over the high one.
            ++i;
            continue;
        }
        lone = true;
        break;
    }
    if (!lone)
        return text.toUtf8();
    // Rebuilds the text with "?" for each lone surrogate and reports it: a, a lone 0xD800 and b
    // come out as "a?b". Valid pairs are copied together.
    QString clean;
    clean.reserve(n);
    for (qsizetype i = 0; i < n; ++i) {
        if (d[i].isSurrogate()) {
            const qsizetype u = CharUnits(d, i, n);
            if (u == 2) {
                clean.append(d + i, 2);
                ++i;
            } else {
                missing.Add(d + i, 1);
                clean.append(u'?');
            }
        } else {
            clean.append(d[i]);
        }
    }
    return clean.toUtf8();
}

// Copies the units as they are, lone surrogates included, so nothing can be missing and no
// collector is needed.
QByteArray EncodeUtf16(const QString &text, bool bigEndian)
{
    QByteArray b(text.size() * 2, Qt::Uninitialized);
    if (bigEndian)
        qToBigEndian<quint16>(text.constData(), text.size(), b.data());
    else
        qToLittleEndian<quint16>(text.constData(), text.size(), b.data());
    return b;
}

QByteArray EncodeTable(const TCodec &c, const QString &text, TMissing &missing)
{
    const qsizetype n = text.size();
    // One byte per unit is the most that can be needed. A surrogate pair yields a single
    // replacement byte, hence the truncation at the end.
    QByteArray b(n, Qt::Uninitialized);
    char *out = b.data();
    qsizetype o = 0;
    const QChar *d = text.constData();
    const qint16 *enc = c.encode.data();
    for (qsizetype i = 0; i < n; ++i) {
        const qint16 v = enc[d[i].unicode()];
        if (v >= 0 && !d[i].isSurrogate()) {
            out[o++] = char(v);
            continue;
        }
        // A pair is reported and replaced as one character: a, an emoji and b are 4 units and
        // become 3 bytes.
        const qsizetype units = CharUnits(d, i, n);
        missing.Add(d + i, units);
        out[o++] = char(c.question);
        i += units - 1;
    }
    b.truncate(o);
    return b;
}

// Whether iconv can write each character on its own, tried once per
// distinct character.
class TEncodable
{
public:
    // If the descriptor cannot be opened, Try answers no for every character.
    explicit TEncodable(const QByteArray &name) : FCd(iconv_open(name.constData(), KUtf16LE)) {}
    ~TEncodable()
    {
        if (FCd != iconv_t(-1))
            iconv_close(FCd);
    }
    // A copy would close the same descriptor a second time.
    TEncodable(const TEncodable &) = delete;
    TEncodable &operator=(const TEncodable &) = delete;

    bool Holds(const QChar *at, qsizetype units)
    {
        // Only a pair has a second unit to read; for a single one at[1] may lie past the end of
        // the text.
        const char32_t ch = units == 2 ? QChar::surrogateToUcs4(at[0], at[1]) : at[0].unicode();
        if (units == 1 && at[0].isSurrogate())
            return false; // a lone surrogate is no character
        if (ch < 0x10000) {
            // The 64 KiB of answers are allocated at the first character below 0x10000. Rarer
            // characters above that go to the hash map.
            if (FBmp.empty())
                FBmp.assign(0x10000, 0);
            // A reference, so that the answer found below is stored in the table.
            qint8 &known = FBmp[ch];
            if (known == 0)
                known = Try(at, units) ? 1 : -1;
            return known > 0;
        }
        auto it = FOther.find(ch);
        if (it == FOther.end())
            it = FOther.emplace(ch, Try(at, units)).first;
        return it->second;
    }

private:
    bool Try(const QChar *at, qsizetype units)
    {
        if (FCd == iconv_t(-1))
            return false;
        char in[4];
        qToLittleEndian<quint16>(at, units, in);
        char *inp = in;
        size_t inLeft = size_t(units) * 2;
        // Large enough for one character together with the escape sequences a stateful encoding
        // puts around it.
        char out[64];
        char *outp = out;
        size_t outLeft = sizeof out;
        // Starts from the initial state, so an earlier failed trial cannot affect this one.
        iconv(FCd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(FCd, &inp, &inLeft, &outp, &outLeft) != size_t(-1) && inLeft == 0;
        // The answer is already fixed; this flush merely returns the descriptor to its initial
        // state.
        iconv(FCd, nullptr, nullptr, &outp, &outLeft);
        return ok;
    }

    iconv_t FCd;
    std::vector<qint8> FBmp; // 0 not tried, 1 held, -1 not held
    std::unordered_map<char32_t, bool> FOther;
};

QByteArray EncodeIconv(const TCodec &c, const QString &input, TMissing &missing)
{
    iconv_t cd = iconv_open(c.name.constData(), KUtf16LE);
    if (cd == iconv_t(-1))
        return input.toLatin1();
    // iconv is slow to recover from a character it cannot write (glibc
    // converts the whole chunk again each time), so such characters are
    // found first, in one pass trying each distinct character once, and
    // replaced by '?'; the text then goes through iconv in one piece.
    QString cleaned;
    {
        TEncodable encodable(c.name);
        const QChar *d = input.constData();
        const qsizetype n = input.size();
        for (qsizetype i = 0; i < n;) {
            const qsizetype units = CharUnits(d, i, n);
            if (!encodable.Holds(d + i, units)) {
                // The copy is begun at the first character that fails, with the good text before
                // it. As long as cleaned is null, nothing had to be replaced and the input itself
                // is used.
                if (cleaned.isNull()) {
                    cleaned.reserve(n);
                    cleaned.append(d, i);
                }
                missing.Add(d + i, units);
                cleaned.append(u'?');
            } else if (!cleaned.isNull()) {
                cleaned.append(d + i, units);
            }
            i += units;
        }
    }
    // From here on positions refer to this text, whose units match src two bytes to one. They may
    // differ from positions in input, because a replaced pair shrinks to one unit.
    const QString &text = cleaned.isNull() ? input : cleaned;
    QByteArray src = EncodeUtf16(text, false);
    QByteArray result;
    result.reserve(text.size() * 2);
    std::vector<char> buf(1 << 16);
    char *in = src.data();
    size_t inLeft = size_t(src.size());
    auto flushBuf = [&](char *out) { result.append(buf.data(), out - buf.data()); };
    // Sends the question mark through the same descriptor instead of appending a raw byte, so that
    // it is written in the target's own code and in step with its current shift state.
    auto question = [&] {
        char q[2] = {'?', 0};
        char *qp = q;
        size_t qLeft = 2;
        char *out = buf.data();
        size_t outLeft = buf.size();
        iconv(cd, &qp, &qLeft, &out, &outLeft);
        flushBuf(out);
    };
    while (inLeft > 0) {
        char *out = buf.data();
        size_t outLeft = buf.size();
        const size_t r = iconv(cd, &in, &inLeft, &out, &outLeft);
        const int err = errno;
        flushBuf(out);
        // Either the input is used up or just the buffer is; the loop condition tells the two
        // apart.
        if (r != size_t(-1) || err == E2BIG)
            continue;
        // Any other error would come back on each try, so the conversion ends with what has been
        // written.
        if (err != EILSEQ && err != EINVAL)
            break;
        // The character at the input position cannot be written.
        const qsizetype at = (in - src.data()) / 2;
        // Catches what the trials of single characters did not foresee. The count is held to the
        // units left in the input, and the uses below raise it to at least one so that the loop
        // moves on.
        const qsizetype units = std::min<qsizetype>(CharUnits(text.constData(), at, text.size()),
                                                    qsizetype(inLeft / 2));
        missing.Add(text.constData() + at, std::max<qsizetype>(units, 1));
        question();
        const size_t skip = size_t(std::max<qsizetype>(units, 1)) * 2;
        if (skip >= inLeft)
            break;
        in += skip;
        inLeft -= skip;
    }
    char *out = buf.data();
    size_t outLeft = buf.size();
    // Writes the sequence that returns a stateful encoding to its initial state, such as the
    // escape back to ASCII at the end of ISO-2022-JP text.
    iconv(cd, nullptr, nullptr, &out, &outLeft);
    flushBuf(out);
    iconv_close(cd);
    return result;
}

// --- code-page table ----------------------------------------------------------

struct TCodePageIconv { int codePage; const char *iconv; };

// Charset (web) name, display name and number, ordered by display name.
const TCodePageRow KCodePages[] = {
    {"", "ascii ANSI", 0},
    {"", "OEM", 1},
    {"", "MAC", 2},
    {"ASMO-708", "Arabic (ASMO 708)", 708},
    {"DOS-720", "Arabic (DOS)", 720},
    {"iso-8859-6", "Arabic (ISO)", 28596},
    {"x-mac-arabic", "Arabic (Mac)", 10004},
    {"windows-1256", "Arabic (Windows)", 1256},
    {"ibm775", "Baltic (DOS)", 775},
    {"iso-8859-4", "Baltic (ISO)", 28594},
    {"windows-1257", "Baltic (Windows)", 1257},
    {"ibm852", "Central European (DOS)", 852},
    {"iso-8859-2", "Central European (ISO)", 28592},
    {"x-mac-ce", "Central European (Mac)", 10029},
    {"windows-1250", "Central European (Windows)", 1250},
    {"EUC-CN", "Chinese Simplified (EUC)", 51936},
    {"gb2312", "Chinese Simplified (GB2312)", 936},
    {"hz-gb-2312", "Chinese Simplified (HZ)", 52936},
    {"x-mac-chinesesimp", "Chinese Simplified (Mac)", 10008},
    {"big5", "Chinese Traditional (Big5)", 950},
    {"x-Chinese-CNS", "Chinese Traditional (CNS)", 20000},
    {"x-Chinese-Eten", "Chinese Traditional (Eten)", 20002},
    {"x-mac-chinesetrad", "Chinese Traditional (Mac)", 10002},
    {"cp866", "Cyrillic (DOS)", 866},
    {"iso-8859-5", "Cyrillic (ISO)", 28595},
    {"koi8-r", "Cyrillic (KOI8-R)", 20866},
    {"koi8-u", "Cyrillic (KOI8-U)", 21866},
    {"x-mac-cyrillic", "Cyrillic (Mac)", 10007},
    {"windows-1251", "Cyrillic (Windows)", 1251},
    {"x-Europa", "Europa", 29001},
    {"x-IA5-German", "German (IA5)", 20106},
    {"ibm737", "Greek (DOS)", 737},
    {"iso-8859-7", "Greek (ISO)", 28597},
    {"x-mac-greek", "Greek (Mac)", 10006},
    {"windows-1253", "Greek (Windows)", 1253},
    {"ibm869", "Greek, Modern (DOS)", 869},
    {"DOS-862", "Hebrew (DOS)", 862},
    {"iso-8859-8-i", "Hebrew (ISO-Logical)", 38598},
    {"iso-8859-8", "Hebrew (ISO-Visual)", 28598},
    {"x-mac-hebrew", "Hebrew (Mac)", 10005},
    {"windows-1255", "Hebrew (Windows)", 1255},
    {"IBM420", "IBM EBCDIC (Arabic)", 20420},
    {"IBM880", "IBM EBCDIC (Cyrillic Russian)", 20880},
    {"cp1025", "IBM EBCDIC (Cyrillic Serbian-Bulgarian)", 21025},
    {"IBM277", "IBM EBCDIC (Denmark-Norway)", 20277},
    {"IBM01142", "IBM EBCDIC (Denmark-Norway-Euro)", 1142},
    {"IBM278", "IBM EBCDIC (Finland-Sweden)", 20278},
    {"IBM01143", "IBM EBCDIC (Finland-Sweden-Euro)", 1143},
    {"IBM01143", "IBM EBCDIC (Finland-Sweden-Euro)", 1143},
    {"IBM01147", "IBM EBCDIC (France-Euro)", 1147},
    {"IBM273", "IBM EBCDIC (Germany)", 20273},
    {"IBM01141", "IBM EBCDIC (Germany-Euro)", 1141},
    {"cp875", "IBM EBCDIC (Greek Modern)", 875},
    {"IBM423", "IBM EBCDIC (Greek)", 20423},
    {"IBM424", "IBM EBCDIC (Hebrew)", 20424},
    {"IBM871", "IBM EBCDIC (Icelandic)", 20871},
    {"IBM01149", "IBM EBCDIC (Icelandic-Euro)", 1149},
    {"IBM01148", "IBM EBCDIC (International-Euro)", 1148},
    {"IBM280", "IBM EBCDIC (Italy)", 20280},
    {"IBM01144", "IBM EBCDIC (Italy-Euro)", 1144},
    {"x-ebcdic-japaneseandkana", "IBM EBCDIC (Japanese and Japanese Katakana)", 50930},
    {"x-ebcdic-japaneseandjapaneselatin", "IBM EBCDIC (Japanese and Japanese-Latin)", 50939},
    {"x-ebcdic-japaneseanduscanada", "IBM EBCDIC (Japanese and US-Canada)", 50931},
    {"IBM290", "IBM EBCDIC (Japanese katakana)", 20290},
    {"x-ebcdic-koreanandkoreanextended", "IBM EBCDIC (Korean and Korean Extended)", 50933},
    {"x-EBCDIC-KoreanExtended", "IBM EBCDIC (Korean Extended)", 20833},
    {"IBM870", "IBM EBCDIC (Multilingual Latin-2)", 870},
    {"x-ebcdic-simplifiedchinese", "IBM EBCDIC (Simplified Chinese)", 50935},
    {"IBM284", "IBM EBCDIC (Spain)", 20284},
    {"IBM01145", "IBM EBCDIC (Spain-Euro)", 1145},
    {"IBM-Thai", "IBM EBCDIC (Thai)", 20838},
    {"x-ebcdic-traditionalchinese", "IBM EBCDIC (Traditional Chinese)", 50937},
    {"IBM1026", "IBM EBCDIC (Turkish Latin-5)", 1026},
    {"IBM905", "IBM EBCDIC (Turkish)", 20905},
    {"IBM285", "IBM EBCDIC (UK)", 20285},
    {"IBM01146", "IBM EBCDIC (UK-Euro)", 1146},
    {"IBM037", "IBM EBCDIC (US-Canada)", 37},
    {"IBM01140", "IBM EBCDIC (US-Canada-Euro)", 1140},
    {"ibm861", "Icelandic (DOS)", 861},
    {"x-mac-icelandic", "Icelandic (Mac)", 10079},
    {"x-iscii-as", "ISCII Assamese", 57006},
    {"x-iscii-be", "ISCII Bengali", 57003},
    {"x-iscii-de", "ISCII Devanagari", 57002},
    {"x-iscii-gu", "ISCII Gujarati", 57010},
    {"x-iscii-ka", "ISCII Kannada", 57008},
    {"x-iscii-ma", "ISCII Malayalam", 57009},
    {"x-iscii-or", "ISCII Oriya", 57007},
    {"x-iscii-pa", "ISCII Punjabi", 57011},
    {"x-iscii-ta", "ISCII Tamil", 57004},
    {"x-iscii-te", "ISCII Telugu", 57005},
    {"euc-jp", "Japanese (EUC)", 51932},
    {"iso-2022-jp", "Japanese (JIS)", 50220},
    {"iso-2022-jp", "Japanese (JIS-Allow 1 byte Kana - SO/SI)", 50222},
    {"csISO2022JP", "Japanese (JIS-Allow 1 byte Kana)", 50221},
    {"x-mac-japanese", "Japanese (Mac)", 10001},
    {"shift_jis", "Japanese (Shift-JIS)", 932},
    {"ks_c_5601-1987", "Korean", 949},
    {"euc-kr", "Korean (EUC)", 51949},
    {"iso-2022-kr", "Korean (ISO)", 50225},
    {"Johab", "Korean (Johab)", 1361},
    {"x-mac-korean", "Korean (Mac)", 10003},
    {"iso-8859-3", "Latin 3 (ISO)", 28593},
    {"iso-8859-15", "Latin 9 (ISO)", 28605},
    {"x-IA5-Norwegian", "Norwegian (IA5)", 20108},
    {"IBM437", "OEM United States", 437},
    {"x-IA5-Swedish", "Swedish (IA5)", 20107},
    {"windows-874", "Thai (Windows)", 874},
    {"ibm857", "Turkish (DOS)", 857},
    {"iso-8859-9", "Turkish (ISO)", 28599},
    {"x-mac-turkish", "Turkish (Mac)", 10081},
    {"windows-1254", "Turkish (Windows)", 1254},
    {"unicode", "Unicode", 1200},
    {"unicodeFFFE", "Unicode (Big-Endian)", 1201},
    {"utf-7", "Unicode (UTF-7)", 65000},
    {"utf-8", "Unicode (UTF-8)", 65001},
    {"us-ascii", "US-ASCII", 20127},
    {"windows-1258", "Vietnamese (Windows)", 1258},
    {"ibm850", "Western European (DOS)", 850},
    {"x-IA5", "Western European (IA5)", 20105},
    {"iso-8859-1", "Western European (ISO)", 28591},
    {"macintosh", "Western European (Mac)", 10000},
    {"Windows-1252", "Western European (Windows)", 1252},
};

// The iconv name of each code page of the table (empty: iconv has no
// converter for it). 0, 1200, 1201 and 65001 are handled without a name.
const TCodePageIconv KIconvNames[] = {
    {2, "MACINTOSH"},
    {708, "ASMO-708"}, {720, ""}, {28596, "ISO-8859-6"}, {10004, ""}, {1256, "WINDOWS-1256"},
    {775, "CP775"}, {28594, "ISO-8859-4"}, {1257, "WINDOWS-1257"},
    {852, "CP852"}, {28592, "ISO-8859-2"}, {10029, "MAC-CENTRALEUROPE"}, {1250, "WINDOWS-1250"},
    {51936, "EUC-CN"}, {936, "CP936"}, {52936, ""}, {10008, ""},
    {950, "CP950"}, {20000, ""}, {20002, ""}, {10002, ""},
    {866, "CP866"}, {28595, "ISO-8859-5"}, {20866, "KOI8-R"}, {21866, "KOI8-U"},
    {10007, "MAC-CYRILLIC"}, {1251, "WINDOWS-1251"}, {29001, ""}, {20106, "ISO646-DE"},
    {737, "CP737"}, {28597, "ISO-8859-7"}, {10006, ""}, {1253, "WINDOWS-1253"}, {869, "CP869"},
    {862, "CP862"}, {38598, "ISO-8859-8"}, {28598, "ISO-8859-8"}, {10005, ""}, {1255, "WINDOWS-1255"},
    {20420, "IBM420"}, {20880, "IBM880"}, {21025, "IBM1025"}, {20277, "IBM277"}, {1142, "IBM1142"},
    {20278, "IBM278"}, {1143, "IBM1143"}, {1147, "IBM1147"}, {20273, "IBM273"}, {1141, "IBM1141"},
    {875, "IBM875"}, {20423, "IBM423"}, {20424, "IBM424"}, {20871, "IBM871"}, {1149, "IBM1149"},
    {1148, "IBM1148"}, {20280, "IBM280"}, {1144, "IBM1144"}, {50930, "IBM930"}, {50939, "IBM939"},
    {50931, ""}, {20290, "IBM290"}, {50933, "IBM933"}, {20833, ""}, {870, "IBM870"},
    {50935, "IBM935"}, {20284, "IBM284"}, {1145, "IBM1145"}, {20838, ""}, {50937, "IBM937"},
    {1026, "IBM1026"}, {20905, "IBM905"}, {20285, "IBM285"}, {1146, "IBM1146"}, {37, "IBM037"},
    {1140, "IBM1140"}, {861, "CP861"}, {10079, "MAC-IS"},
    {57006, ""}, {57003, ""}, {57002, ""}, {57010, ""}, {57008, ""}, {57009, ""}, {57007, ""},
    {57011, ""}, {57004, ""}, {57005, ""},
    {51932, "EUC-JP"}, {50220, "ISO-2022-JP"}, {50222, "ISO-2022-JP"}, {50221, "ISO-2022-JP"},
    {10001, ""},
    // Windows' 932 keeps 0x5C a backslash; iconv's SHIFT_JIS reads it as a yen sign.
    {932, "CP932"},
    {949, "CP949"}, {51949, "EUC-KR"}, {50225, "ISO-2022-KR"}, {1361, "JOHAB"}, {10003, ""},
    {28593, "ISO-8859-3"}, {28605, "ISO-8859-15"}, {20108, "ISO646-NO"}, {437, "CP437"},
    {20107, "ISO646-SE"}, {874, "WINDOWS-874"}, {857, "CP857"}, {28599, "ISO-8859-9"},
    {10081, ""}, {1254, "WINDOWS-1254"}, {65000, "UTF-7"}, {20127, "ASCII"},
    {1258, "WINDOWS-1258"}, {850, "CP850"}, {20105, "ISO_646.IRV:1991"}, {28591, "ISO-8859-1"},
    {10000, "MACINTOSH"}, {1252, "WINDOWS-1252"},
};

} // namespace

// Gives the byte-order mark for the kind, or for a named encoding whose name is one of the Unicode
// spellings, so that named "utf-8" has the same mark as the Utf8 kind. Other encodings have none
// and return an empty array.
QByteArray TTextEncoding::Preamble() const
{
    QByteArray n;
    switch (kind) {
    case Utf8: return QByteArray("\xEF\xBB\xBF", 3);
    case Utf16LE: return QByteArray("\xFF\xFE", 2);
    case Utf16BE: return QByteArray("\xFE\xFF", 2);
    case Iconv: n = Normalized(iconvName); break;
    case None:
    case Ansi: return {};
    }
    if (n == "UTF-8" || n == "UTF8")
        return QByteArray("\xEF\xBB\xBF", 3);
    if (n == "UTF-16LE" || n == "UTF16LE")
        return QByteArray("\xFF\xFE", 2);
    if (n == "UTF-16BE" || n == "UTF16BE")
        return QByteArray("\xFE\xFF", 2);
    return {};
}

// Resolves the name before taking the mutex, since CodecFor locks it too. An unknown name leaves
// the setting as it was and returns false.
bool SetAnsiCodePage(const QByteArray &iconvName)
{
    if (!CodecFor(iconvName))
        return false;
    std::lock_guard<std::mutex> g(Lock());
    AnsiName() = Normalized(iconvName);
    return true;
}

// Returns a copy made under the lock, so that the caller's value does not change when another
// thread sets a new name.
QByteArray AnsiCodePage()
{
    std::lock_guard<std::mutex> g(Lock());
    return AnsiName();
}

// Works like SetAnsiCodePage; the name is used when code page 1 is asked for.
bool SetOemCodePage(const QByteArray &iconvName)
{
    if (!CodecFor(iconvName))
        return false;
    std::lock_guard<std::mutex> g(Lock());
    OemName() = Normalized(iconvName);
    return true;
}

QByteArray OemCodePage()
{
    std::lock_guard<std::mutex> g(Lock());
    return OemName();
}

QString DecodeText(const QByteArray &bytes, const TTextEncoding &encoding)
{
    const char *p = bytes.constData();
    qsizetype n = bytes.size();
    TCodecPtr codec;
    // With no encoding given, the mark decides, and bytes without one are read as ANSI. FF FE 41
    // 00 is found to be UTF-16LE, its 2 mark bytes are skipped, and the result is "A".
    if (encoding.kind == TTextEncoding::None) {
        const TTextEncoding found = DetectEncoding(bytes);
        const qsizetype skip = found.Preamble().size();
        p += skip;
        n -= skip;
        codec = CodecFor(found);
    } else {
        codec = CodecFor(encoding);
        const QByteArray mark = encoding.Preamble();
        // With a given encoding, just its own mark is removed; the mark of another encoding is
        // decoded as ordinary data.
        if (!mark.isEmpty() && bytes.startsWith(mark)) {
            p += mark.size();
            n -= mark.size();
        }
    }
    return DecodeWith(*codec, p, n);
}

QString DecodeUtf8Text(QByteArrayView bytes)
{
    // QString::fromUtf8 and a default decoder drop a leading U+FEFF.
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // Being stateless, the decoder treats the bytes as a complete text and does not hold an
    // unfinished last sequence back for a later call.
    return decoder(bytes);
}

// Writes no byte-order mark; a caller that wants one puts Preamble() in front. Characters that
// cannot be written become question marks and, if unencodable is not null, are added to it, each
// once. The UTF-16 types skip this bookkeeping.
QByteArray EncodeText(const QString &text, const TTextEncoding &encoding, QString *unencodable)
{
    TMissing missing(unencodable);
    const TCodecPtr codec = CodecFor(encoding);
    switch (codec->type) {
    case TCodec::Utf8: return EncodeUtf8(text, missing);
    case TCodec::Utf16LE: return EncodeUtf16(text, false);
    case TCodec::Utf16BE: return EncodeUtf16(text, true);
    case TCodec::Table: return EncodeTable(*codec, text, missing);
    case TCodec::Iconv: break;
    }
    return EncodeIconv(*codec, text, missing);
}

// Looks at the first bytes and nothing else: text without a mark is reported as ANSI even if its
// content is valid UTF-8.
TTextEncoding DetectEncoding(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return TTextEncoding::utf8();
    if (bytes.startsWith("\xFF\xFE"))
        return TTextEncoding::utf16LE();
    if (bytes.startsWith("\xFE\xFF"))
        return TTextEncoding::utf16BE();
    return TTextEncoding::ansi();
}

// Asking also loads the codec into the cache, so a first question costs as much as a first
// conversion.
bool IsEncodingAvailable(const QByteArray &iconvName)
{
    return CodecFor(iconvName) != nullptr;
}

// The rows are static constants: the caller must not free them, and the pointer stays valid for
// the life of the program.
const TCodePageRow *CodePageTable(int &count)
{
    count = int(std::size(KCodePages));
    return KCodePages;
}

QString CodePageName(int codePage)
{
    for (const TCodePageRow &row : KCodePages) {
        if (row.codePage != codePage)
            continue;
        // Rows without a charset name fall back to the display name, so code page 1 gives "OEM"
        // and 1252 gives "Windows-1252".
        return QString::fromLatin1(*row.charset ? row.charset : row.display);
    }
    return {};
}

// An empty result has two meanings: the number is not in the table, or it is listed without a
// converter.
QByteArray CodePageIconvName(int codePage)
{
    for (const TCodePageIconv &row : KIconvNames)
        if (row.codePage == codePage)
            return QByteArray(row.iconv);
    return {};
}

TTextEncoding EncodingFromCodePage(int codePage)
{
    switch (codePage) {
    case 0: return TTextEncoding::ansi();
    // The OEM name is looked up at the time of the call.
    case 1: return TTextEncoding::named(OemCodePage());
    case 1200: return TTextEncoding::utf16LE();
    case 1201: return TTextEncoding::utf16BE();
    case 65001: return TTextEncoding::utf8();
    default: break;
    }
    // Tells a listed page without a usable converter from an unlisted one. Page 720 is listed with
    // an empty name and goes straight to ANSI, whereas 858 is not listed and is tried as "CP858".
    bool listed = false;
    for (const TCodePageIconv &row : KIconvNames) {
        if (row.codePage != codePage)
            continue;
        listed = true;
        if (*row.iconv && IsEncodingAvailable(row.iconv))
            return TTextEncoding::named(row.iconv);
        break;
    }
    if (!listed && codePage > 0) {
        // Numbers outside the table: iconv's CPnnn converters, where present.
        const QByteArray guess = "CP" + QByteArray::number(codePage);
        if (IsEncodingAvailable(guess))
            return TTextEncoding::named(guess);
    }
    // Reached by negative numbers and by pages iconv cannot convert, so the caller gets a usable
    // encoding but no sign of the substitution.
    return TTextEncoding::ansi();
}

TTextDecoder::TTextDecoder(const TTextEncoding &encoding)
{
    const TCodecPtr codec = CodecFor(encoding);
    // Holding the shared pointer keeps the codec alive and fixed: a later change of the ANSI code
    // page does not affect this decoder.
    FCodec = codec;
    if (codec->type == TCodec::Utf8) {
        FAsciiCompatible = true;
    } else if (codec->type == TCodec::Table) {
        bool ok = true;
        // Requires that bytes below 0x80 stand for themselves and that no higher byte decodes to
        // an ASCII character. EBCDIC pages fail this; undefined bytes pass, as 0xFFFD is above
        // 0x80.
        for (int b = 0; b < 256 && ok; ++b)
            ok = b < 0x80 ? codec->decode[b] == b : codec->decode[b] >= 0x80;
        FAsciiCompatible = ok;
    }
}

// Unlike DecodeText it does not look for a byte-order mark, so a chunk from the middle of a file
// is decoded as it stands.
QString TTextDecoder::Decode(const char *bytes, qsizetype size) const
{
    return DecodeWith(*static_cast<const TCodec *>(FCodec.get()), bytes, size);
}

// Writes into the caller's buffer and returns the number of units written. A table codec writes
// exactly size units, without allocating.
qsizetype TTextDecoder::DecodeInto(const char *bytes, qsizetype size, char16_t *out) const
{
    const TCodec &c = *static_cast<const TCodec *>(FCodec.get());
    if (c.type == TCodec::Table) {
        const unsigned char *in = reinterpret_cast<const unsigned char *>(bytes);
        for (qsizetype i = 0; i < size; ++i)
            out[i] = c.decode[in[i]];
        return size;
    }
    if (c.type == TCodec::Utf8) {
        // Each byte gives at most one unit (a four-byte sequence two).
        QStringDecoder decoder(QStringDecoder::Utf8,
                               QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
        QChar *begin = reinterpret_cast<QChar *>(out);
        // The decoder returns the end of what it wrote, so the difference is the unit count.
        return decoder.appendToBuffer(begin, QByteArrayView(bytes, size)) - begin;
    }
    const QString s = DecodeWith(c, bytes, size);
    // The remaining types decode into a temporary string first; cutting it at MaxUnits(size) keeps
    // the copy inside a buffer of that capacity.
    const qsizetype n = std::min(s.size(), MaxUnits(size));
    std::copy_n(reinterpret_cast<const char16_t *>(s.constData()), n, out);
    return n;
}
