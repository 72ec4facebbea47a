#pragma once
// Expression nodes of the executable tree.

#include <cmath>

#include "platform/pascalscript/PSAnsi.h"
#include "platform/pascalscript/PSRuntime.h"

namespace pscript {

struct ConstExpr : Expr {
  Value v;
  bool ordinalChar = false;  // a folded Chr(n): stored in an AnsiChar as byte n
  explicit ConstExpr(Value val) : v(std::move(val)) {}
  Value eval(Ctx&) override { return v; }
  int64_t evalInt(Ctx&) override { return v.i; }
  double evalFloat(Ctx&) override { return v.k == VK::Float ? v.d : double(v.i); }
  bool evalBool(Ctx&) override { return v.i != 0; }
  bool isConst() const override { return true; }
};

// A global or host variable: a cell of fixed address.
struct CellVar : Expr {
  Value* cell;
  explicit CellVar(Value* c) : cell(c) {}
  Value eval(Ctx&) override { return *cell; }
  int64_t evalInt(Ctx&) override { return cell->i; }
  double evalFloat(Ctx&) override { return cell->k == VK::Float ? cell->d : double(cell->i); }
  bool evalBool(Ctx&) override { return cell->i != 0; }
  Value* ref(Ctx&) override { return cell; }
  bool isLValue() const override { return true; }
};

inline Frame* frameAt(Ctx& c, int hops) {
  Frame* f = c.fp;
  while (hops-- > 0) f = f->up;
  return f;
}

struct LocalVar : Expr {
  int idx;
  explicit LocalVar(int i) : idx(i) {}
  Value eval(Ctx& c) override { return c.fp->vals[idx]; }
  int64_t evalInt(Ctx& c) override { return c.fp->vals[idx].i; }
  double evalFloat(Ctx& c) override {
    const Value& v = c.fp->vals[idx];
    return v.k == VK::Float ? v.d : double(v.i);
  }
  bool evalBool(Ctx& c) override { return c.fp->vals[idx].i != 0; }
  Value* ref(Ctx& c) override { return &c.fp->vals[idx]; }
  bool isLValue() const override { return true; }
};

struct OuterVar : Expr {
  int idx, hops;
  bool byRef;
  OuterVar(int i, int h, bool r) : idx(i), hops(h), byRef(r) {}
  Value* ref(Ctx& c) override {
    Value* v = &frameAt(c, hops)->vals[idx];
    return byRef ? v->ref : v;
  }
  Value eval(Ctx& c) override { return *ref(c); }
  bool isLValue() const override { return true; }
};

struct VarParam : Expr {
  int idx;
  explicit VarParam(int i) : idx(i) {}
  Value eval(Ctx& c) override { return *c.fp->vals[idx].ref; }
  int64_t evalInt(Ctx& c) override { return c.fp->vals[idx].ref->i; }
  double evalFloat(Ctx& c) override {
    const Value& v = *c.fp->vals[idx].ref;
    return v.k == VK::Float ? v.d : double(v.i);
  }
  Value* ref(Ctx& c) override { return c.fp->vals[idx].ref; }
  bool isLValue() const override { return true; }
};

// A temporary slot holding either a value or a Ref (with statements).
struct TempRef : Expr {
  int idx, hops;
  TempRef(int i, int h) : idx(i), hops(h) {}
  Value* ref(Ctx& c) override { return &frameAt(c, hops)->vals[idx].deref(); }
  Value eval(Ctx& c) override { return *ref(c); }
  bool isLValue() const override { return true; }
};

struct FieldExpr : Expr {
  Expr* base;
  int idx;
  FieldExpr(Expr* b, int i) : base(b), idx(i) {}
  Value eval(Ctx& c) override {
    Value r = base->eval(c);
    return r.arr()->v[size_t(idx)];
  }
  Value* ref(Ctx& c) override {
    Value* r = base->ref(c);
    return &mutableRec(*r).v[size_t(idx)];
  }
  bool isLValue() const override { return base->isLValue(); }
};

struct StaticIndex : Expr {
  Expr* base;
  Expr* index;
  int64_t lo, len;
  StaticIndex(Expr* b, Expr* i, int64_t l, int64_t n) : base(b), index(i), lo(l), len(n) {}
  size_t at(Ctx& c) {
    int64_t k = index->evalInt(c) - lo;
    if (k < 0 || k >= len) raiseError(c, "ERangeError", QStringLiteral("Index out of range"));
    return size_t(k);
  }
  Value eval(Ctx& c) override {
    size_t k = at(c);
    Value r = base->eval(c);
    return r.arr()->v[k];
  }
  Value* ref(Ctx& c) override {
    size_t k = at(c);
    Value* r = base->ref(c);
    return &mutableRec(*r).v[k];
  }
  bool isLValue() const override { return base->isLValue(); }
};

struct DynIndex : Expr {
  Expr* base;
  Expr* index;
  DynIndex(Expr* b, Expr* i) : base(b), index(i) {}
  Value eval(Ctx& c) override {
    int64_t k = index->evalInt(c);
    Value r = base->eval(c);
    ArrObj* a = r.arr();
    if (!a || k < 0 || k >= int64_t(a->v.size())) raiseError(c, "ERangeError", QStringLiteral("Index out of range"));
    return a->v[size_t(k)];
  }
  int64_t evalInt(Ctx& c) override {
    int64_t k = index->evalInt(c);
    Value* r = base->isLValue() ? base->ref(c) : nullptr;
    if (!r) return eval(c).i;
    ArrObj* a = r->arr();
    if (!a || k < 0 || k >= int64_t(a->v.size())) raiseError(c, "ERangeError", QStringLiteral("Index out of range"));
    return a->v[size_t(k)].i;
  }
  Value* ref(Ctx& c) override {
    int64_t k = index->evalInt(c);
    Value* r = base->ref(c);
    // A static array passed to a var open array parameter keeps its value
    // semantics: unshared before an element changes.
    ArrObj* a = r->k == VK::Rec ? &mutableRec(*r) : r->arr();
    if (!a || k < 0 || k >= int64_t(a->v.size())) raiseError(c, "ERangeError", QStringLiteral("Index out of range"));
    return &a->v[size_t(k)];
  }
  bool isLValue() const override { return true; }
};

struct StrIndex : Expr {
  Expr* base;
  Expr* index;
  StrIndex(Expr* b, Expr* i) : base(b), index(i) {}
  Value eval(Ctx& c) override { return Value::Char(evalInt(c)); }
  int64_t evalInt(Ctx& c) override {
    int64_t k = index->evalInt(c);
    Value tmp;
    const Value* s;
    if (base->isLValue()) {
      s = base->ref(c);
    } else {
      tmp = base->eval(c);
      s = &tmp;
    }
    if (s->k == VK::AStr) {
      const QByteArray b = s->toAnsi();
      if (k < 1 || k > b.size()) raiseError(c, "ERangeError", QStringLiteral("String index out of range"));
      return uint8_t(b[qsizetype(k - 1)]);
    }
    const QString& str = s->strRef();
    if (k < 1 || k > str.size()) raiseError(c, "ERangeError", QStringLiteral("String index out of range"));
    return str[qsizetype(k - 1)].unicode();
  }
};

// Integer arithmetic as Pascal does it: in the width of the result type.
struct IntBin : Expr {
  int op;
  Expr *a, *b;
  IntBin(int o, Expr* x, Expr* y) : op(o), a(x), b(y) {}
  Value eval(Ctx& c) override { return Value::Int(evalInt(c)); }
  int64_t evalInt(Ctx& c) override;
  double evalFloat(Ctx& c) override { return double(evalInt(c)); }
};

struct FloatBin : Expr {
  int op;
  Expr *a, *b;
  FloatBin(int o, Expr* x, Expr* y) : op(o), a(x), b(y) {}
  Value eval(Ctx& c) override { return Value::Float(evalFloat(c)); }
  double evalFloat(Ctx& c) override;
};

// Comparison of two operands of one kind (kind chosen at compile time).
struct Compare : Expr {
  enum Kind { Int, Float, Str, AStr, Set, Ref, Var } kind;
  int op;
  Expr *a, *b;
  Compare(Kind k, int o, Expr* x, Expr* y) : kind(k), op(o), a(x), b(y) {}
  Value eval(Ctx& c) override { return Value::Bool(evalBool(c)); }
  int64_t evalInt(Ctx& c) override { return evalBool(c) ? 1 : 0; }
  bool evalBool(Ctx& c) override;
};

struct BoolOp : Expr {
  int op;  // OpAnd, OpOr (short-circuit), OpXor
  Expr *a, *b;
  BoolOp(int o, Expr* x, Expr* y) : op(o), a(x), b(y) {}
  Value eval(Ctx& c) override { return Value::Bool(evalBool(c)); }
  int64_t evalInt(Ctx& c) override { return evalBool(c) ? 1 : 0; }
  bool evalBool(Ctx& c) override {
    switch (op) {
      case OpAnd: return a->evalBool(c) && b->evalBool(c);
      case OpOr: return a->evalBool(c) || b->evalBool(c);
      default: return a->evalBool(c) != b->evalBool(c);
    }
  }
};

struct NotBool : Expr {
  Expr* a;
  explicit NotBool(Expr* x) : a(x) {}
  Value eval(Ctx& c) override { return Value::Bool(!a->evalBool(c)); }
  int64_t evalInt(Ctx& c) override { return a->evalBool(c) ? 0 : 1; }
  bool evalBool(Ctx& c) override { return !a->evalBool(c); }
};

struct IntUnary : Expr {
  int op;  // OpNeg, OpNot
  Expr* a;
  IntUnary(int o, Expr* x) : op(o), a(x) {}
  Value eval(Ctx& c) override { return Value::Int(evalInt(c)); }
  int64_t evalInt(Ctx& c) override {
    int64_t v = a->evalInt(c);
    return wrapInt(op == OpNeg ? int64_t(0 - uint64_t(v)) : ~v, type);
  }
  double evalFloat(Ctx& c) override { return double(evalInt(c)); }
};

struct FloatNeg : Expr {
  Expr* a;
  explicit FloatNeg(Expr* x) : a(x) {}
  Value eval(Ctx& c) override { return Value::Float(-a->evalFloat(c)); }
  double evalFloat(Ctx& c) override { return -a->evalFloat(c); }
};

struct IntToFloat : Expr {
  Expr* a;
  explicit IntToFloat(Expr* x) : a(x) {}
  Value eval(Ctx& c) override { return Value::Float(double(a->evalInt(c))); }
  double evalFloat(Ctx& c) override { return double(a->evalInt(c)); }
};

// Narrows an integer to the width of its type.
struct IntWrap : Expr {
  Expr* a;
  explicit IntWrap(Expr* x) : a(x) {}
  Value eval(Ctx& c) override { return Value::Int(evalInt(c)); }
  int64_t evalInt(Ctx& c) override { return wrapInt(a->evalInt(c), type); }
};

// Generic conversion through coerce() (variants, chars to strings, ...).
struct Coerce : Expr {
  Expr* a;
  explicit Coerce(Expr* x) : a(x) {}
  Value eval(Ctx& c) override;
  int64_t evalInt(Ctx& c) override { return eval(c).i; }
};

// Between Char and AnsiChar (or a one-byte AnsiString) through the ANSI
// code page. Ordinal keeps the low byte (Chr(n) stored in an AnsiChar).
struct CharConv : Expr {
  enum Mode { ToChar, ToAnsiChar, Ordinal, ToAnsiStr } mode;
  Expr* a;
  CharConv(Mode m, Expr* x) : mode(m), a(x) {}
  Value eval(Ctx& c) override {
    if (mode == ToAnsiStr) return Value::AStr(QByteArray(1, char(a->evalInt(c))));
    return Value::Char(evalInt(c));
  }
  int64_t evalInt(Ctx& c) override {
    const int64_t v = a->evalInt(c);
    switch (mode) {
      case ToChar: return AnsiCharToChar(uint8_t(v));
      case ToAnsiChar: return CharToAnsiChar(char16_t(v));
      default: return v & 0xFF;
    }
  }
};

struct StrConcat : Expr {
  std::vector<Expr*> parts;  // all of string or char type
  bool ansi = false;  // every part is AnsiString or AnsiChar
  // Parts of both kinds (AnsiChars decoded to Char) with an AnsiString
  // wanted: the result is the encoding of the concatenated string.
  bool toAnsi = false;
  Value eval(Ctx& c) override;
};

// Variant (dynamic) binary operation.
struct VariantBin : Expr {
  int op;
  Expr *a, *b;
  VariantBin(int o, Expr* x, Expr* y) : op(o), a(x), b(y) {}
  Value eval(Ctx& c) override;
  bool evalBool(Ctx& c) override { return eval(c).toBool(); }
};

struct SetOp : Expr {
  int op;  // OpAdd, OpSub, OpMul
  Expr *a, *b;
  SetOp(int o, Expr* x, Expr* y) : op(o), a(x), b(y) {}
  Value eval(Ctx& c) override;
};

struct InSet : Expr {
  Expr *elem, *set;
  InSet(Expr* e, Expr* s) : elem(e), set(s) {}
  Value eval(Ctx& c) override { return Value::Bool(evalBool(c)); }
  bool evalBool(Ctx& c) override {
    int64_t e = elem->evalInt(c);
    Value s = set->eval(c);
    return setHas(s, e);
  }
};

struct SetBuild : Expr {
  std::vector<std::pair<Expr*, Expr*>> items;  // single element: second is null
  Value eval(Ctx& c) override;
};

struct ArrayBuild : Expr {
  std::vector<Expr*> items;
  Value eval(Ctx& c) override {
    Value r = makeArr(items.size());
    if (ArrObj* a = r.arr())
      for (size_t i = 0; i < items.size(); i++) a->v[i] = items[i]->eval(c);
    return r;
  }
};

// Static array passed as an open array: shares the elements.
// An array passed to an open array parameter. A value parameter gets its own
// copy of the elements (what the routine changes stays in the routine); a
// const one shares them.
struct ToOpenArray : Expr {
  Expr* a;
  bool copy;
  ToOpenArray(Expr* x, bool own) : a(x), copy(own) {}
  Value eval(Ctx& c) override {
    Value v = a->eval(c);
    if (copy && v.h) {
      auto* n = new ArrObj;
      n->v = static_cast<ArrObj*>(v.h)->v;
      return Value::Heap(VK::Arr, n);
    }
    if (v.k == VK::Rec) v.k = VK::Arr;
    return v;
  }
};

struct IsExpr : Expr {
  Expr* a;
  TPSClassInfo* cls;
  IsExpr(Expr* x, TPSClassInfo* k) : a(x), cls(k) {}
  Value eval(Ctx& c) override { return Value::Bool(evalBool(c)); }
  bool evalBool(Ctx& c) override {
    Value v = a->eval(c);
    TPSObject* o = v.toObject();
    return o && o->Class && o->Class->inheritsFrom(cls);
  }
};

struct AsExpr : Expr {
  Expr* a;
  TPSClassInfo* cls;
  AsExpr(Expr* x, TPSClassInfo* k) : a(x), cls(k) {}
  Value eval(Ctx& c) override {
    Value v = a->eval(c);
    TPSObject* o = v.toObject();
    if (o && !(o->Class && o->Class->inheritsFrom(cls)))
      raiseError(c, "EInvalidCast", QStringLiteral("Invalid class typecast"));
    return v;
  }
};

// Calls of script routines, host routines, methods and procedure values.
struct CallExpr : Expr {
  Routine* r = nullptr;
  std::vector<Expr*> args;   // value arguments or references (byRef)
  std::vector<char> byRef;
  Expr* self = nullptr;      // host method: the object
  Expr* proc = nullptr;      // call through a procedure value
  int hops = -1;             // static link: frames to walk up; -1 none
  TPSClassInfo* ctorClass = nullptr;  // constructor called on a class
  Value eval(Ctx& c) override;
  int64_t evalInt(Ctx& c) override { return eval(c).i; }
};

// Built-in routines compiled to a function over the argument nodes.
struct BuiltinExpr : Expr {
  using Fn = Value (*)(Ctx&, BuiltinExpr&);
  Fn fn;
  std::vector<Expr*> args;
  int64_t extra = 0;
  Type* argType = nullptr;
  explicit BuiltinExpr(Fn f) : fn(f) {}
  Value eval(Ctx& c) override { return fn(c, *this); }
};

// Reads an object property through its host getter.
struct PropGet : Expr {
  Expr* self;
  PropInfo* prop;
  std::vector<Expr*> index;
  PropGet(Expr* s, PropInfo* p) : self(s), prop(p) {}
  Value eval(Ctx& c) override;
};

// A late-bound member of a Variant (PSDispatch.h): v.Name, v.Name[i],
// v.Name(a, b), or such a call as a statement. Arguments given as variables
// (byRef) go in as their values and come back written by the object.
struct LateCall : Expr {
  enum Mode {
    Get,        // v.Name, v.Name[i]: property first, then method
    Call,       // v.Name(a): method first, then property
    Statement,  // v.Name(a); v.Name;: method, no result
  } mode = Get;
  Expr* base = nullptr;
  QString name;
  std::vector<Expr*> args;
  std::vector<char> byRef;
  Value eval(Ctx& c) override;
};

// Converts a Variant's value to the representation of type t, raising as
// Variant conversions do (text that is no number, Empty as a number, a
// dispatch object as anything but a Variant).
Value fromVariant(Ctx& c, Value v, const Type* t);

}  // namespace pscript
