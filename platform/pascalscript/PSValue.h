#pragma once
// Run-time values of the Pascal-script engine: a small tagged union whose
// heap payloads (strings, sets, records, arrays, objects, method pointers)
// are reference counted. Strings, sets, records and static arrays are
// copy-on-write; dynamic arrays and objects are references.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <cstdint>
#include <vector>

namespace pscript {

enum class VK : uint8_t {
  Empty,   // unassigned variant; also the value of a fresh slot
  Null,    // variant Null
  Int,     // every integer type, enumerations and Boolean (as 0/1) too
  Float,   // Single, Double, Extended, TDateTime
  Bool,    // Boolean values (i is 0 or 1)
  Char,    // Char and AnsiChar (i is the code unit)
  Str,     // string (UTF-16), h is a StrObj or null for ''
  AStr,    // AnsiString (8-bit), h is an AStrObj or null
  Set,     // h is a SetObj or null for []
  Rec,     // record or static array: h is an ArrObj (value semantics)
  Arr,     // dynamic or open array: h is an ArrObj or null (reference)
  Obj,     // class instance, h is a TPSObject or null for nil
  Proc,    // pointer to a script or host routine (p), nil when p is null
  Method,  // h is a MethodObj (routine and object)
  Ref,     // a reference to another value (var parameters)
  Disp,    // h is an IDispatchObject (late binding, PSDispatch.h)
};

struct HeapObj {
  int rc = 1;
  virtual ~HeapObj() = default;
};

struct Value;

struct StrObj : HeapObj {
  QString s;
  explicit StrObj(QString v) : s(std::move(v)) {}
};
struct AStrObj : HeapObj {
  QByteArray s;
  explicit AStrObj(QByteArray v) : s(std::move(v)) {}
};
struct SetObj : HeapObj {
  uint64_t bits[4] = {0, 0, 0, 0};
};
struct ArrObj;
struct MethodObj;
class TPSObject;

struct Value {
  VK k = VK::Empty;
  union {
    int64_t i;
    double d;
    HeapObj* h;
    Value* ref;
    void* p;
  };

  Value() : i(0) {}
  ~Value() { release(); }
  Value(const Value& o) : k(o.k), i(o.i) { retain(); }
  Value(Value&& o) noexcept : k(o.k), i(o.i) { o.k = VK::Empty; o.i = 0; }
  Value& operator=(const Value& o) {
    if (this != &o) {
      if (o.isHeap() && o.h) o.h->rc++;
      release();
      k = o.k;
      i = o.i;
    }
    return *this;
  }
  Value& operator=(Value&& o) noexcept {
    if (this != &o) {
      release();
      k = o.k;
      i = o.i;
      o.k = VK::Empty;
      o.i = 0;
    }
    return *this;
  }

  static Value Int(int64_t v) { Value r; r.k = VK::Int; r.i = v; return r; }
  static Value Float(double v) { Value r; r.k = VK::Float; r.d = v; return r; }
  static Value Bool(bool v) { Value r; r.k = VK::Bool; r.i = v ? 1 : 0; return r; }
  static Value Char(int64_t c) { Value r; r.k = VK::Char; r.i = c; return r; }
  static Value Str(const QString& s);
  static Value AStr(const QByteArray& s);
  static Value Heap(VK kind, HeapObj* obj) { Value r; r.k = kind; r.h = obj; return r; }
  static Value Nil() { Value r; r.k = VK::Obj; r.h = nullptr; return r; }
  static Value RefTo(Value* target) { Value r; r.k = VK::Ref; r.ref = target; return r; }

  bool isHeap() const {
    return k == VK::Str || k == VK::AStr || k == VK::Set || k == VK::Rec || k == VK::Arr ||
           k == VK::Obj || k == VK::Method || k == VK::Disp;
  }
  void retain() const { if (isHeap() && h) h->rc++; }
  void release() {
    if (isHeap() && h && --h->rc == 0) delete h;
    k = VK::Empty;
    i = 0;
  }
  // Follows a reference (var parameter) to the value it stands for.
  Value& deref() { return k == VK::Ref ? *ref : *this; }
  const Value& deref() const { return k == VK::Ref ? *ref : *this; }

  // Typed readers with loose conversion (used by host functions).
  QString toString() const;
  int64_t toInt() const;
  double toFloat() const;
  bool toBool() const;
  QByteArray toAnsi() const;
  TPSObject* toObject() const;
  ArrObj* arr() const { return (k == VK::Rec || k == VK::Arr) ? reinterpret_cast<ArrObj*>(h) : nullptr; }
  const QString& strRef() const;  // k == Str only
  bool isNumeric() const { return k == VK::Int || k == VK::Float || k == VK::Bool || k == VK::Char; }
};

struct ArrObj : HeapObj {
  std::vector<Value> v;
};

struct Routine;
struct MethodObj : HeapObj {
  Routine* routine = nullptr;
  Value self;
};

struct TPSClassInfo;

// A class instance. Host classes derive from it to keep their native state.
class TPSObject : public HeapObj {
 public:
  TPSClassInfo* Class = nullptr;
  bool Destroyed = false;              // set by Free/Destroy
  QHash<QString, Value> Events;        // event properties by upper-cased name
  ~TPSObject() override = default;
  // Called once by Free/Destroy; the object stays allocated while referenced.
  virtual void Released() {}
};

// Copy-on-write helpers: make the payload of v unique before changing it.
QString& mutableStr(Value& v);
QByteArray& mutableAStr(Value& v);
SetObj& mutableSet(Value& v);
ArrObj& mutableRec(Value& v);

Value makeRec(size_t n);
Value makeArr(size_t n);
bool setHas(const Value& v, int64_t bit);

// Reads an integer of 32 or 64 bits as Pascal's Val does (see PSValue.cpp).
bool parseIntText(const QString& in, int bits, int64_t& v);
// Reads the number a string stands for in Variant arithmetic.
bool parseVariantFloat(const QString& in, double& v);

using TPSValue = Value;

}  // namespace pscript
