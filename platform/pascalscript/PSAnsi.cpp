/*
 * Converts text between UTF-16 and the ANSI code page, by table look-up where possible. The
 * conversions get the calling thread's tables from Tables, which has Build refill them when the
 * code page name has changed. Code pages that prove to be single-byte go through the decode and
 * encode arrays; for others the string conversions hand the whole run to DecodeText or EncodeText.
 * The encode array exists only while singleByte is true, so that flag, or roundTrip, must hold
 * before it is used.
 */
#include "platform/pascalscript/PSAnsi.h"

#include <memory>

#include "util/CodePageUtils.h"

namespace pscript {

namespace {

struct TAnsiTables {
  QByteArray name;  // the code page the tables were built for
  bool built = false;
  bool singleByte = false;
  bool roundTrip = false;  // singleByte and every byte encodes back to itself
  char question = '?';
  char16_t decode[256];
  std::unique_ptr<uint8_t[]> encode;  // single-byte code pages: every BMP unit
};

void Build(TAnsiTables& t, const QByteArray& name) {
  const TTextEncoding enc = TTextEncoding::named(name);
  t.name = name;
  t.built = true;
  t.singleByte = true;
  const QByteArray q = EncodeText(QStringLiteral("?"), enc);
  t.question = q.size() == 1 ? q[0] : '?';

  QByteArray all(256, Qt::Uninitialized);
  QString oneByOne;
  for (int b = 0; b < 256; ++b) {
    all[b] = char(b);
    const QString d = DecodeText(QByteArray(1, char(b)), enc);
    // A byte that does not decode to exactly one unit by itself, such as a lead byte, reads as
    // U+FFFD.
    t.decode[b] = d.size() == 1 ? d[0].unicode() : char16_t(0xFFFD);
    if (d.size() != 1) t.singleByte = false;
    oneByOne += d;
  }
  // Stateful and multi-byte code pages read a run differently from its bytes one by one.
  if (t.singleByte && DecodeText(all, enc) != oneByOne) t.singleByte = false;

  if (t.singleByte) {
    // Every character outside the surrogates, encoded in one call: a
    // single-byte code page gives exactly one byte for each.
    QString units;
    units.reserve(0x10000 - 0x800);
    for (char32_t u = 0; u < 0x10000; ++u)
      if (u < 0xD800 || u > 0xDFFF) units.append(QChar(char16_t(u)));
    const QByteArray bytes = EncodeText(units, enc);
    if (bytes.size() != units.size()) {
      t.singleByte = false;
    } else {
      if (!t.encode) t.encode.reset(new uint8_t[0x10000]);
      // Surrogates were left out of units, so i falls behind u after them: U+E000 takes the byte
      // at index 0xD800.
      qsizetype i = 0;
      for (char32_t u = 0; u < 0x10000; ++u)
        t.encode[u] = (u < 0xD800 || u > 0xDFFF) ? uint8_t(bytes[i++]) : uint8_t(t.question);
    }
  }
  if (!t.singleByte) t.encode.reset();
  t.roundTrip = t.singleByte;
  // Two bytes that decode to the same character cannot both pass, so a code page can be
  // single-byte without being round-trip.
  for (int b = 0; b < 256 && t.roundTrip; ++b)
    if (QChar::isSurrogate(t.decode[b]) || t.encode[t.decode[b]] != uint8_t(b)) t.roundTrip = false;
}

const TAnsiTables& Tables() {
  thread_local TAnsiTables t;
  const QByteArray name = AnsiCodePage();
  // A rebuild overwrites the same object, so a returned reference describes its code page only
  // until a later call on this thread finds another name.
  if (!t.built || name != t.name) Build(t, name);
  return t;
}

}  // namespace

QString AnsiToString(const char* bytes, qsizetype size) {
  if (size <= 0) return QString();
  const TAnsiTables& t = Tables();
  if (!t.singleByte) return DecodeText(QByteArray(bytes, size), TTextEncoding::ansi());
  QString s(size, Qt::Uninitialized);
  char16_t* out = reinterpret_cast<char16_t*>(s.data());
  const auto* in = reinterpret_cast<const unsigned char*>(bytes);
  for (qsizetype i = 0; i < size; ++i) out[i] = t.decode[in[i]];
  return s;
}

QByteArray StringToAnsi(const QChar* units, qsizetype size) {
  if (size <= 0) return QByteArray();
  const TAnsiTables& t = Tables();
  if (!t.singleByte) return EncodeText(QString(units, size), TTextEncoding::ansi());
  // One byte per unit is the upper bound: "a", a surrogate pair and "b" are 4 units but give 3
  // bytes, hence the truncate at the end.
  QByteArray b(size, Qt::Uninitialized);
  char* out = b.data();
  qsizetype o = 0;
  for (qsizetype i = 0; i < size; ++i) {
    const char16_t u = units[i].unicode();
    // A surrogate pair is one character: one '?'.
    if (QChar::isHighSurrogate(u) && i + 1 < size && units[i + 1].isLowSurrogate()) ++i;
    out[o++] = char(t.encode[u]);
  }
  b.truncate(o);
  return b;
}

QByteArray StringToAnsi(const QString& text) { return StringToAnsi(text.constData(), text.size()); }

char16_t AnsiCharToChar(uint8_t byte) { return Tables().decode[byte]; }

uint8_t CharToAnsiChar(char16_t ch) {
  const TAnsiTables& t = Tables();
  if (t.singleByte) return t.encode[ch];
  const QChar c(ch);
  const QByteArray b = EncodeText(QString(&c, 1), TTextEncoding::ansi());
  return b.size() == 1 ? uint8_t(b[0]) : uint8_t(t.question);
}

bool AnsiBytesRoundTrip() { return Tables().roundTrip; }

void AppendStringToAnsi(QByteArray& out, const QChar* units, qsizetype size, bool& afterHigh) {
  if (size <= 0) return;
  const TAnsiTables& t = Tables();
  // When units holds just that low surrogate, i equals size and nothing is appended.
  qsizetype i = (afterHigh && units[0].isLowSurrogate()) ? 1 : 0;
  const qsizetype start = out.size();
  out.resize(start + size - i);
  char* o = out.data() + start;
  for (; i < size; ++i) {
    const char16_t u = units[i].unicode();
    if (QChar::isHighSurrogate(u) && i + 1 < size && units[i + 1].isLowSurrogate()) ++i;
    *o++ = char(t.encode[u]);
  }
  out.truncate(o - out.constData());
  afterHigh = units[size - 1].isHighSurrogate();
}

}  // namespace pscript
