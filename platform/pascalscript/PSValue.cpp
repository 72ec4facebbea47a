#include "platform/pascalscript/PSValue.h"

#include "platform/pascalscript/PSAnsi.h"
#include "platform/pascalscript/PSFormat.h"

namespace pscript {

namespace {
const QString kEmpty;
}

Value Value::Str(const QString& s) {
  Value r;
  r.k = VK::Str;
  r.h = s.isEmpty() ? nullptr : new StrObj(s);
  return r;
}

Value Value::AStr(const QByteArray& s) {
  Value r;
  r.k = VK::AStr;
  r.h = s.isEmpty() ? nullptr : new AStrObj(s);
  return r;
}

const QString& Value::strRef() const {
  const Value& v = deref();
  if (v.k == VK::Str && v.h) return static_cast<StrObj*>(v.h)->s;
  return kEmpty;
}

QString Value::toString() const {
  const Value& v = deref();
  switch (v.k) {
    case VK::Str: return v.h ? static_cast<StrObj*>(v.h)->s : QString();
    case VK::AStr: return v.h ? AnsiToString(static_cast<AStrObj*>(v.h)->s) : QString();
    case VK::Char: return QString(QChar(char16_t(v.i)));
    case VK::Int: return QString::number(v.i);
    case VK::Bool: return v.i ? QStringLiteral("True") : QStringLiteral("False");
    case VK::Float: return FloatToStrPas(v.d);
    default: return QString();
  }
}

QByteArray Value::toAnsi() const {
  const Value& v = deref();
  if (v.k == VK::AStr) return v.h ? static_cast<AStrObj*>(v.h)->s : QByteArray();
  if (v.k == VK::Str) return StringToAnsi(v.strRef());
  return StringToAnsi(v.toString());
}

int64_t Value::toInt() const {
  const Value& v = deref();
  switch (v.k) {
    case VK::Int:
    case VK::Bool:
    case VK::Char: return v.i;
    case VK::Float: return int64_t(v.d);
    case VK::Str:
    case VK::AStr: {
      bool ok = false;
      int64_t r = v.toString().trimmed().toLongLong(&ok);
      return ok ? r : 0;
    }
    default: return 0;
  }
}

double Value::toFloat() const {
  const Value& v = deref();
  switch (v.k) {
    case VK::Float: return v.d;
    case VK::Int:
    case VK::Bool:
    case VK::Char: return double(v.i);
    case VK::Str:
    case VK::AStr: {
      bool ok = false;
      double r = v.toString().trimmed().toDouble(&ok);
      return ok ? r : 0.0;
    }
    default: return 0.0;
  }
}

bool Value::toBool() const {
  const Value& v = deref();
  switch (v.k) {
    case VK::Int:
    case VK::Bool:
    case VK::Char: return v.i != 0;
    case VK::Float: return v.d != 0.0;
    case VK::Str: return v.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
    default: return false;
  }
}

TPSObject* Value::toObject() const {
  const Value& v = deref();
  if (v.k == VK::Obj) return static_cast<TPSObject*>(v.h);
  return nullptr;
}

QString& mutableStr(Value& v) {
  if (v.k != VK::Str || !v.h) {
    QString s = v.toString();
    v = Value::Heap(VK::Str, new StrObj(s));
  } else if (v.h->rc > 1) {
    auto* n = new StrObj(static_cast<StrObj*>(v.h)->s);
    v = Value::Heap(VK::Str, n);
  }
  return static_cast<StrObj*>(v.h)->s;
}

QByteArray& mutableAStr(Value& v) {
  if (v.k != VK::AStr || !v.h) {
    QByteArray s = v.toAnsi();
    v = Value::Heap(VK::AStr, new AStrObj(s));
  } else if (v.h->rc > 1) {
    auto* n = new AStrObj(static_cast<AStrObj*>(v.h)->s);
    v = Value::Heap(VK::AStr, n);
  }
  return static_cast<AStrObj*>(v.h)->s;
}

SetObj& mutableSet(Value& v) {
  if (v.k != VK::Set || !v.h) {
    v = Value::Heap(VK::Set, new SetObj);
  } else if (v.h->rc > 1) {
    auto* n = new SetObj(*static_cast<SetObj*>(v.h));
    n->rc = 1;
    v = Value::Heap(VK::Set, n);
  }
  return *static_cast<SetObj*>(v.h);
}

ArrObj& mutableRec(Value& v) {
  if (v.h && v.h->rc > 1) {
    auto* n = new ArrObj;
    n->v = static_cast<ArrObj*>(v.h)->v;
    // Nested records and static arrays stay shared until they change.
    Value nv = Value::Heap(VK::Rec, n);
    v = std::move(nv);
  } else if (!v.h) {
    v = Value::Heap(VK::Rec, new ArrObj);
  }
  return *static_cast<ArrObj*>(v.h);
}

// Reads an integer of the given width (32 or 64 bits) as Pascal's Val does:
// spaces and tabs before it (none after), a sign, then decimal digits or a
// prefix '$', 'x', '0x' (hex), '&' (octal) or '%' (binary) and its digits;
// a #0 ends the text. Decimal values must fit the signed range; the other
// bases may use every bit, so '$FFFFFFFF' is -1 in 32 bits, and a '-' before
// them negates with wrapping ('-$80000000' stays the lowest Integer).
bool parseIntText(const QString& in, int bits, int64_t& v) {
  const qsizetype n = in.size();
  qsizetype i = 0;
  while (i < n && (in[i] == QChar(' ') || in[i] == QChar('\t'))) i++;
  bool neg = false;
  if (i < n && (in[i] == QChar('-') || in[i] == QChar('+'))) neg = in[i++] == QChar('-');
  unsigned base = 10;
  if (i < n) {
    char16_t c = in[i].unicode();
    if (c == '$' || c == 'x' || c == 'X') base = 16, i++;
    else if (c == '&') base = 8, i++;
    else if (c == '%') base = 2, i++;
    else if (c == '0' && i + 1 < n && (in[i + 1] == QChar('x') || in[i + 1] == QChar('X'))) base = 16, i += 2;
  }
  const uint64_t allBits = bits >= 64 ? ~uint64_t(0) : (uint64_t(1) << bits) - 1;
  const uint64_t max = base == 10 ? (allBits >> 1) + (neg ? 1 : 0) : allBits;
  uint64_t acc = 0;
  bool any = false;
  for (; i < n && in[i] != QChar(0); i++) {
    char16_t c = in[i].unicode();
    unsigned d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : 16;
    if (d >= base || acc > (max - d) / base) return false;
    acc = acc * base + d;
    any = true;
  }
  if (!any) return false;
  if (neg) acc = 0 - acc;
  // Keep the low bits, sign-extended: the value as the type holds it.
  v = bits >= 64 ? int64_t(acc) : int64_t(int32_t(uint32_t(acc)));
  return true;
}

// The number a string stands for in a Variant operation: spaces before it,
// nothing after it, '.' as the decimal point and an optional exponent.
bool parseVariantFloat(const QString& in, double& v) {
  qsizetype i = 0;
  while (i < in.size() && in[i] == QChar(' ')) i++;
  if (i == in.size() || in[i].isSpace() || in.back().isSpace()) return false;
  bool ok = false;
  v = QStringView(in).mid(i).toDouble(&ok);
  return ok;
}

Value makeRec(size_t n) {
  auto* a = new ArrObj;
  a->v.resize(n);
  return Value::Heap(VK::Rec, a);
}

Value makeArr(size_t n) {
  if (n == 0) {
    Value r;
    r.k = VK::Arr;
    r.h = nullptr;
    return r;
  }
  auto* a = new ArrObj;
  a->v.resize(n);
  return Value::Heap(VK::Arr, a);
}

bool setHas(const Value& v, int64_t bit) {
  if (v.k != VK::Set || !v.h || bit < 0 || bit > 255) return false;
  return (static_cast<SetObj*>(v.h)->bits[bit >> 6] >> (bit & 63)) & 1;
}

}  // namespace pscript
