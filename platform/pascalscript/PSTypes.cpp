/*
 * Builds the type descriptors of the script language and answers the questions asked about them:
 * whether two types are the same, whether one can be assigned to another, and how a value starts
 * out or is converted. A TypeTable owns its descriptors and hands out plain pointers, which other
 * types then refer to as element, base or field type. An assignment is judged by assignable on the
 * static types, and coerce then brings the value into the form of the target type. Records and
 * static arrays are handled by recursion through their fields and elements.
 */
#include "platform/pascalscript/PSTypes.h"

#include "platform/pascalscript/PSAnsi.h"

#include <cmath>

namespace pscript {

// Ignores case, as Pascal identifiers do, and returns -1 if there is no match. The result is also
// the cell number of the field in a record value, since defaultValue fills the cells in the same
// order.
int Type::fieldIndex(const QString& n) const {
  for (size_t i = 0; i < fields.size(); i++)
    if (fields[i].name.compare(n, Qt::CaseInsensitive) == 0) return int(i);
  return -1;
}

// A declared name wins; anonymous types are spelled out by recursion, for example "array[1..10] of
// Integer". Bounds are shown as ordinals, so an array indexed 'a'..'z' reads "array[97..122]".
QString Type::display() const {
  if (!name.isEmpty()) return name;
  switch (k) {
    case TK::DArray: return QStringLiteral("array of ") + (elem ? elem->display() : QString());
    case TK::OpenArray: return QStringLiteral("array of ") + (elem ? elem->display() : QString());
    case TK::SArray:
      return QStringLiteral("array[%1..%2] of ").arg(lo).arg(hi) + (elem ? elem->display() : QString());
    case TK::Set: return QStringLiteral("set of ") + (elem ? elem->display() : QString());
    case TK::EmptySet: return QStringLiteral("empty set");
    case TK::Record: return QStringLiteral("record");
    case TK::Enum: return QStringLiteral("enumeration");
    case TK::ProcPtr: return QStringLiteral("procedure type");
    case TK::Nil: return QStringLiteral("nil");
    case TK::ArrayOfConst: return QStringLiteral("array of const");
    case TK::Int: return QStringLiteral("integer");
    default: return QStringLiteral("type");
  }
}

// Creates one descriptor per built-in type, then maps the names to them. Aliases share a
// descriptor, so comparing them ends at the pointer test in sameType.
TypeTable::TypeTable() {
  tVoid = make(TK::Void, QStringLiteral("void"));
  tInteger = intType(4, false, QStringLiteral("Integer"));
  tInt64 = intType(8, false, QStringLiteral("Int64"));
  tUInt64 = intType(8, true, QStringLiteral("UInt64"));
  tCardinal = intType(4, true, QStringLiteral("Cardinal"));
  tByte = intType(1, true, QStringLiteral("Byte"));
  tWord = intType(2, true, QStringLiteral("Word"));
  tShortInt = intType(1, false, QStringLiteral("ShortInt"));
  tSmallInt = intType(2, false, QStringLiteral("SmallInt"));
  tBoolean = make(TK::Bool, QStringLiteral("Boolean"));
  tBoolean->lo = 0;
  tBoolean->hi = 1;
  tBoolean->size = 1;
  tChar = make(TK::Char, QStringLiteral("Char"));
  tChar->lo = 0;
  tChar->hi = 65535;
  tChar->size = 2;
  tAnsiChar = make(TK::AChar, QStringLiteral("AnsiChar"));
  tAnsiChar->lo = 0;
  tAnsiChar->hi = 255;
  tAnsiChar->size = 1;
  // The floating types differ in name only: sameType treats them as one kind, and their size field
  // keeps its default, so it tells nothing about their width.
  tDouble = make(TK::Float, QStringLiteral("Double"));
  tSingle = make(TK::Float, QStringLiteral("Single"));
  tExtended = make(TK::Float, QStringLiteral("Extended"));
  tCurrency = make(TK::Float, QStringLiteral("Currency"));
  tDateTime = make(TK::Float, QStringLiteral("TDateTime"));
  tString = make(TK::Str, QStringLiteral("string"));
  tAnsiString = make(TK::AStr, QStringLiteral("AnsiString"));
  tVariant = make(TK::Variant, QStringLiteral("Variant"));
  tPointer = make(TK::Pointer, QStringLiteral("Pointer"));
  tNil = make(TK::Nil, QStringLiteral("nil"));
  tEmptySet = make(TK::EmptySet);
  tArrayOfConst = make(TK::ArrayOfConst);
  // Elements of an array of const are typed as Variant, so they can be of mixed kinds.
  tArrayOfConst->elem = tVariant;
  tTObject = nullptr;  // made by the engine with the class TObject

  // Keys are lower-cased, so a lookup must lower-case the name too. A repeated name would replace
  // the earlier entry.
  auto add = [this](const char* n, Type* t) { builtins.insert(QString::fromLatin1(n).toLower(), t); };
  add("integer", tInteger);
  add("longint", tInteger);
  add("int64", tInt64);
  add("uint64", tUInt64);
  add("cardinal", tCardinal);
  add("longword", tCardinal);
  add("dword", tCardinal);
  add("byte", tByte);
  add("word", tWord);
  add("shortint", tShortInt);
  add("smallint", tSmallInt);
  // NativeInt is 64 bits wide here whatever the platform.
  add("nativeint", tInt64);
  add("boolean", tBoolean);
  add("bool", tBoolean);
  // The wider Boolean names share the one-byte Boolean descriptor, so their Pascal sizes are not
  // kept.
  add("longbool", tBoolean);
  add("bytebool", tBoolean);
  add("wordbool", tBoolean);
  add("char", tChar);
  add("widechar", tChar);
  add("ansichar", tAnsiChar);
  add("double", tDouble);
  add("real", tDouble);
  add("single", tSingle);
  add("extended", tExtended);
  add("currency", tCurrency);
  add("tdatetime", tDateTime);
  add("tdate", tDateTime);
  add("ttime", tDateTime);
  add("string", tString);
  add("unicodestring", tString);
  add("widestring", tString);
  add("ansistring", tAnsiString);
  add("rawbytestring", tAnsiString);
  add("utf8string", tAnsiString);
  add("variant", tVariant);
  add("olevariant", tVariant);
  add("pointer", tPointer);
}

// Copies pointers, not descriptors, so both tables agree by identity on what Integer or string is.
// The base table still owns them. A built-in member added to the class must be copied here as
// well, or this table keeps its own separate descriptor.
void TypeTable::shareBuiltins(const TypeTable& base) {
  tVoid = base.tVoid;
  tInteger = base.tInteger;
  tInt64 = base.tInt64;
  tCardinal = base.tCardinal;
  tByte = base.tByte;
  tWord = base.tWord;
  tShortInt = base.tShortInt;
  tSmallInt = base.tSmallInt;
  tUInt64 = base.tUInt64;
  tBoolean = base.tBoolean;
  tChar = base.tChar;
  tAnsiChar = base.tAnsiChar;
  tDouble = base.tDouble;
  tDateTime = base.tDateTime;
  tString = base.tString;
  tAnsiString = base.tAnsiString;
  tVariant = base.tVariant;
  tPointer = base.tPointer;
  tNil = base.tNil;
  tEmptySet = base.tEmptySet;
  tArrayOfConst = base.tArrayOfConst;
  // The constructor leaves this null, so the base must have its TObject type set before it is
  // shared.
  tTObject = base.tTObject;
  tSingle = base.tSingle;
  tExtended = base.tExtended;
  tCurrency = base.tCurrency;
  builtins = base.builtins;
}

Type* TypeTable::make(TK k, const QString& name) {
  // Each descriptor has its own allocation, so pointers to it stay valid as the vector grows,
  // until the table is destroyed.
  all_.push_back(std::make_unique<Type>());
  Type* t = all_.back().get();
  t->k = k;
  t->name = name;
  return t;
}

Type* TypeTable::intType(int size, bool uns, const QString& name) {
  Type* t = make(TK::Int, name);
  t->size = size;
  t->uns = uns;
  // Eight bytes are handled apart because shifting a 64-bit one by 64 is undefined. The bounds are
  // signed 64-bit fields, so the unsigned type also has INT64_MAX as hi.
  if (size == 8) {
    t->lo = uns ? 0 : INT64_MIN;
    t->hi = INT64_MAX;
  } else if (uns) {
    t->lo = 0;
    t->hi = (int64_t(1) << (size * 8)) - 1;
  } else {
    // For size 1 this gives -128 and 127; the unsigned branch gives 0 and 255.
    t->lo = -(int64_t(1) << (size * 8 - 1));
    t->hi = (int64_t(1) << (size * 8 - 1)) - 1;
  }
  return t;
}

// Follows a subrange down to its host type. A type that names itself as base ends the walk instead
// of looping.
static const Type* ordBase(const Type* t) {
  while (t->base && t->base != t) t = t->base;
  return t;
}

// Compares the result, the parameter count, the types and the way of passing. Parameter names and
// defaults play no part, and a missing signature matches nothing.
static bool sameSig(const Signature* a, const Signature* b) {
  if (!a || !b) return false;
  if (a->params.size() != b->params.size()) return false;
  // A procedure has a null result and a function does not, so the two never match.
  if ((a->result == nullptr) != (b->result == nullptr)) return false;
  if (a->result && !sameType(a->result, b->result)) return false;
  for (size_t i = 0; i < a->params.size(); i++) {
    // Only by-reference against by-value counts: var equals out, and const equals a plain value
    // parameter.
    if (a->params[i].byRef() != b->params[i].byRef()) return false;
    if (!sameType(a->params[i].type, b->params[i].type)) return false;
  }
  return true;
}

bool sameType(const Type* a, const Type* b) {
  // Also makes two null pointers equal. For the kinds that reach the default case below, records
  // among them, this identity test is the only way to match.
  if (a == b) return true;
  if (!a || !b) return false;
  if (a->k != b->k) return false;
  switch (a->k) {
    // Width and sign decide, not lo and hi, so a subrange matches an integer type of the same size
    // and sign.
    case TK::Int: return a->size == b->size && a->uns == b->uns;
    case TK::Bool:
    case TK::Char:
    case TK::AChar:
    case TK::Float:
    case TK::Str:
    case TK::AStr:
    case TK::Variant:
    case TK::Pointer: return true;
    // Enumerations match through their host type, so a subrange equals its enumeration, while two
    // separate enumerations with equal names do not.
    case TK::Enum: return ordBase(a) == ordBase(b);
    case TK::Set: return a->elem && b->elem && ordBase(a->elem) == ordBase(b->elem);
    case TK::DArray:
    case TK::OpenArray: return sameType(a->elem, b->elem);
    case TK::SArray: return a->lo == b->lo && a->hi == b->hi && sameType(a->elem, b->elem);
    case TK::Class: return a->cls == b->cls;
    case TK::ProcPtr: return a->ofObject == b->ofObject && sameSig(a->sig.get(), b->sig.get());
    default: return false;
  }
}

// The direction matters: a Char can go into a string, but a string type not into a Char.
bool assignable(const Type* dst, const Type* src) {
  if (sameType(dst, src)) return true;
  if (dst->k == TK::Variant) return src->k != TK::Void && src->k != TK::Record && src->k != TK::SArray;
  // What a Variant holds is unknown at this point, so the kinds listed here are accepted and the
  // conversion is left to coerce.
  if (src->k == TK::Variant) {
    switch (dst->k) {
      case TK::Int: case TK::Bool: case TK::Char: case TK::AChar: case TK::Float: case TK::Str:
      case TK::AStr: case TK::Enum: case TK::Class: case TK::Set: case TK::DArray: return true;
      default: return false;
    }
  }
  switch (dst->k) {
    // Width is not checked: coerce wraps the value, so 300 stored in a Byte becomes 44.
    case TK::Int: return src->k == TK::Int;
    case TK::Float: return src->k == TK::Int || src->k == TK::Float;
    case TK::Str:
    case TK::AStr: return src->isString();
    case TK::Char: return src->k == TK::Char || src->k == TK::AChar;
    case TK::AChar: return src->k == TK::AChar || src->k == TK::Char;
    case TK::Enum: return src->k == TK::Enum && ordBase(dst) == ordBase(src);
    case TK::Set:
      if (src->k == TK::EmptySet) return true;
      if (src->k != TK::Set || !dst->elem || !src->elem) return false;
      // If either side holds enumeration elements, both must, and of the same enumeration;
      // otherwise a set of one enumeration could pass for a set of another.
      if (dst->elem->k == TK::Enum || src->elem->k == TK::Enum)
        return src->elem->k == TK::Enum && dst->elem->k == TK::Enum && ordBase(dst->elem) == ordBase(src->elem);
      if (dst->elem->k == TK::Char || dst->elem->k == TK::AChar)
        return src->elem->k == TK::Char || src->elem->k == TK::AChar;
      return dst->elem->k == src->elem->k;
    case TK::Class:
      if (src->k == TK::Nil) return true;
      // An object fits a variable of its own class or of an ancestor, not of a descendant.
      return src->k == TK::Class && src->cls && dst->cls && src->cls->inheritsFrom(dst->cls);
    case TK::ProcPtr:
    case TK::Pointer:
    // Matching types were already accepted by sameType at the top, which leaves nil as the other
    // source.
    case TK::DArray: return src->k == TK::Nil;
    default: return false;
  }
}

// The container counts as one cell of its own. A record with an Integer and an array[1..3] of Byte
// gives 1 + 1 + (3 * 1 + 1) = 6.
uint64_t valueCells(const Type* t) {
  auto add = [](uint64_t a, uint64_t b) { return a > UINT64_MAX - b ? UINT64_MAX : a + b; };
  if (t->k == TK::Record) {
    uint64_t n = 1;
    for (const Field& f : t->fields) n = add(n, valueCells(f.type));
    return n;
  }
  if (t->k == TK::SArray) {
    uint64_t count = uint64_t(t->hi - t->lo) + 1, each = valueCells(t->elem);
    // Tests by division before multiplying, with one kept back for the final + 1, so the product
    // cannot wrap to a small number. It needs hi to be no less than lo.
    return each > (UINT64_MAX - 1) / count ? UINT64_MAX : count * each + 1;
  }
  return 1;
}

Value defaultValue(const Type* t) {
  switch (t->k) {
    case TK::Int:
    case TK::Enum: return Value::Int(t->k == TK::Enum ? 0 : 0);
    case TK::Bool: return Value::Bool(false);
    case TK::Char:
    case TK::AChar: return Value::Char(0);
    case TK::Float: return Value::Float(0);
    case TK::Str: return Value::Str(QString());
    case TK::AStr: return Value::AStr(QByteArray());
    case TK::Set: {
      Value v;
      v.k = VK::Set;
      // A null pointer stands for the empty set: setHas answers false for it, and mutableSet
      // allocates the bits on the first write.
      v.h = nullptr;
      return v;
    }
    case TK::Record: {
      Value r = makeRec(t->fields.size());
      ArrObj* a = r.arr();
      for (size_t i = 0; i < t->fields.size(); i++) a->v[i] = defaultValue(t->fields[i].type);
      return r;
    }
    case TK::SArray: {
      size_t n = size_t(t->hi - t->lo + 1);
      Value r = makeRec(n);
      // The element is built once and copied into each cell. Nested records therefore share one
      // heap block until mutableRec separates them on a write.
      Value d = defaultValue(t->elem);
      ArrObj* a = r.arr();
      for (size_t i = 0; i < n; i++) a->v[i] = d;
      return r;
    }
    case TK::DArray:
    case TK::OpenArray:
    case TK::ArrayOfConst: return makeArr(0);
    case TK::Class:
    case TK::Nil: return Value::Nil();
    case TK::ProcPtr: {
      Value v;
      v.k = VK::Proc;
      // A null routine means unassigned, so callers must test the pointer before calling.
      v.p = nullptr;
      return v;
    }
    case TK::Pointer: return Value::Int(0);
    default: return Value();
  }
}

Value coerce(const Value& in, const Type* t) {
  // Looks through a reference first, so the result is the value itself and not a link to the
  // variable.
  const Value& v = in.deref();
  switch (t->k) {
    case TK::Int:
    case TK::Enum:
      if (v.k == VK::Int && t->k == TK::Int) return Value::Int(wrapInt(v.i, t));
      // Must come before the general case, because toInt cuts off the fraction. llround rounds
      // halves away from zero: 2.5 gives 3 and -2.5 gives -3.
      if (v.k == VK::Float) return Value::Int(wrapInt(int64_t(std::llround(v.d)), t));
      return Value::Int(t->k == TK::Int ? wrapInt(v.toInt(), t) : v.toInt());
    case TK::Bool: return Value::Bool(v.toBool());
    case TK::Char:
      if (v.k == VK::Str || v.k == VK::AStr) {
        QString s = v.toString();
        // An empty string gives character 0.
        return Value::Char(s.isEmpty() ? 0 : s[0].unicode());
      }
      return Value::Char(v.toInt() & 0xFFFF);
    case TK::AChar:
      // The first character of a string, through the ANSI code page; an
      // ordinal (or a char of unknown kind, as hosts pass bytes) keeps its low byte.
      if (v.k == VK::AStr) {
        const QByteArray b = v.toAnsi();
        // The cast to uint8_t keeps bytes above 127 positive: 0xE9 becomes 233, where a signed
        // char would give -23.
        return Value::Char(b.isEmpty() ? 0 : uint8_t(b[0]));
      }
      if (v.k == VK::Str) {
        const QString& s = v.strRef();
        return Value::Char(s.isEmpty() ? 0 : CharToAnsiChar(s[0].unicode()));
      }
      return Value::Char(v.toInt() & 0xFF);
    case TK::Float: return Value::Float(v.toFloat());
    case TK::Str:
      // A value already in the right form is returned as it is, which avoids making a new heap
      // string.
      if (v.k == VK::Str) return v;
      return Value::Str(v.toString());
    case TK::AStr:
      if (v.k == VK::AStr) return v;
      return Value::AStr(v.toAnsi());
    // A Variant takes the value with its own kind, so a later coerce still sees what was stored.
    case TK::Variant: return v;
    default: return v;
  }
}

}  // namespace pscript
