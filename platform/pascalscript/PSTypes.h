#pragma once
// Static types of the script language.

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pascalscript/PSValue.h"

namespace pscript {

enum class TK {
  Void, Int, Bool, Char, AChar, Float, Str, AStr, Variant, Enum, Set, Record, SArray, DArray,
  OpenArray, ArrayOfConst, Class, ProcPtr, Pointer, Nil, EmptySet
};

struct Type;
struct Param {
  QString name;
  Type* type = nullptr;
  int mode = 0;  // 0 value, 1 const, 2 var, 3 out
  bool hasDefault = false;
  Value def;
  bool byRef() const { return mode >= 2; }
};

struct Signature {
  std::vector<Param> params;
  Type* result = nullptr;  // null for procedures
  int minArgs() const {
    int n = 0;
    for (const Param& p : params)
      if (!p.hasDefault) n++;
    return n;
  }
};

struct Field {
  QString name;  // as declared
  Type* type;
};

struct Type {
  TK k = TK::Void;
  QString name;          // declared name, or empty for an anonymous type
  int size = 4;          // integers: bytes
  bool uns = false;      // integers: unsigned
  int64_t lo = 0, hi = 0;  // ordinals, static array bounds, enumerations
  Type* elem = nullptr;  // arrays, sets
  Type* index = nullptr; // static arrays: the index type
  Type* base = nullptr;  // enumerations/subranges: the host ordinal type; sets: element base
  QStringList enumNames; // enumerations: the names in declaration order
  std::vector<int64_t> enumValues;  // and their ordinal values
  std::vector<Field> fields;
  std::shared_ptr<Signature> sig;  // procedure types
  bool ofObject = false;
  TPSClassInfo* cls = nullptr;

  bool isOrdinal() const { return k == TK::Int || k == TK::Bool || k == TK::Char || k == TK::AChar || k == TK::Enum; }
  bool isInt() const { return k == TK::Int; }
  bool isNumeric() const { return k == TK::Int || k == TK::Float; }
  bool isString() const { return k == TK::Str || k == TK::AStr || k == TK::Char || k == TK::AChar; }
  bool isStrType() const { return k == TK::Str || k == TK::AStr; }
  int fieldIndex(const QString& n) const;
  QString display() const;
};

// Host classes: methods, properties and events as declared by the host.
struct Routine;
struct PropInfo {
  QString name;
  Type* type = nullptr;
  std::vector<Param> indexParams;
  Routine* getter = nullptr;  // host routines taking (self, index...)
  Routine* setter = nullptr;
  bool isEvent = false;        // kept in the object's event table
};

struct TPSClassInfo {
  QString name;
  TPSClassInfo* parent = nullptr;
  Type* type = nullptr;
  std::function<TPSObject*()> factory;
  QHash<QString, Routine*> methods;      // upper-cased name
  QHash<QString, PropInfo*> props;       // upper-cased name
  PropInfo* defaultProp = nullptr;
  bool inheritsFrom(const TPSClassInfo* other) const {
    for (const TPSClassInfo* c = this; c; c = c->parent)
      if (c == other) return true;
    return false;
  }
  Routine* findMethod(const QString& up) const {
    for (const TPSClassInfo* c = this; c; c = c->parent) {
      auto it = c->methods.find(up);
      if (it != c->methods.end()) return it.value();
    }
    return nullptr;
  }
  PropInfo* findProp(const QString& up) const {
    for (const TPSClassInfo* c = this; c; c = c->parent) {
      auto it = c->props.find(up);
      if (it != c->props.end()) return it.value();
    }
    return nullptr;
  }
  PropInfo* findDefault() const {
    for (const TPSClassInfo* c = this; c; c = c->parent)
      if (c->defaultProp) return c->defaultProp;
    return nullptr;
  }
};

// The built-in types and every type made during a compile.
class TypeTable {
 public:
  TypeTable();
  // Takes the built-in types of base (which must outlive this table).
  void shareBuiltins(const TypeTable& base);
  Type* make(TK k, const QString& name = {});
  Type* intType(int size, bool uns, const QString& name);

  Type *tVoid, *tInteger, *tInt64, *tCardinal, *tByte, *tWord, *tShortInt, *tSmallInt, *tUInt64;
  Type *tBoolean, *tChar, *tAnsiChar, *tDouble, *tDateTime, *tString, *tAnsiString, *tVariant;
  Type *tPointer, *tNil, *tEmptySet, *tArrayOfConst, *tTObject, *tSingle, *tExtended, *tCurrency;

  // Built-in names (lower-cased) to their types.
  QHash<QString, Type*> builtins;

 private:
  std::vector<std::unique_ptr<Type>> all_;
};

// Assignment compatibility: can a value of type src be stored where dst is expected?
bool assignable(const Type* dst, const Type* src);
bool sameType(const Type* a, const Type* b);
// The initial value of a variable of type t.
Value defaultValue(const Type* t);
// Values a variable of type t holds (records and static arrays count their
// cells and every cell inside), saturating at UINT64_MAX.
uint64_t valueCells(const Type* t);
// Converts a value to the representation of type t (after a compatible assignment).
Value coerce(const Value& v, const Type* t);
// Truncates an integer to the width of t as Pascal arithmetic wraps.
inline int64_t wrapInt(int64_t v, const Type* t) {
  switch (t->size) {
    case 1: return t->uns ? int64_t(uint8_t(v)) : int64_t(int8_t(v));
    case 2: return t->uns ? int64_t(uint16_t(v)) : int64_t(int16_t(v));
    case 4: return t->uns ? int64_t(uint32_t(v)) : int64_t(int32_t(v));
    default: return v;
  }
}

}  // namespace pscript
