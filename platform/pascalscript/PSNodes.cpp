/*
 * Runs the nodes of a compiled script: expression nodes compute values through eval and its typed
 * variants, and statement nodes run through exec, which returns a Flow. Operands and arguments are
 * evaluated by calling child nodes, so the native stack grows with the script's nesting. Calls
 * share the value stack and frame pointer in Ctx, which a guard puts back on return and on
 * exceptions. Script errors are C++ exceptions carrying a script object and the position in
 * c.curPos, so statements set that position before they evaluate anything.
 */
#include <cmath>
#if defined(__linux__)
#include <pthread.h>
#endif

#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PSNodesStmt.h"

namespace pscript {

// Gives the lowest address that the native stack may reach, measured from the address of a local
// variable. With 8 MB left and a reserve of 512 KB, the floor lies 7.5 MB below the current frame.
// If no more than twice the reserve is left, half of it may be used; the assumed 1 MB therefore
// allows 512 KB.
uintptr_t nativeStackFloor() {
#if defined(__SANITIZE_ADDRESS__)
  // Address sanitizer enlarges stack frames, so more room is held back in such builds.
  const uintptr_t reserve = uintptr_t(2) << 20;
#else
  const uintptr_t reserve = uintptr_t(512) << 10;
#endif
  char here;
  const uintptr_t top = reinterpret_cast<uintptr_t>(&here);
  uintptr_t avail = uintptr_t(1) << 20;  // assumed when the thread's stack is unknown
#if defined(__linux__)
  // The lowest address of the thread's stack, asked once per thread (for
  // the main thread the C library reads /proc/self/maps to answer).
  thread_local uintptr_t stackLow = [] {
    uintptr_t low = 0;
    pthread_attr_t attr;
    if (pthread_getattr_np(pthread_self(), &attr) == 0) {
      void* lo = nullptr;
      size_t size = 0;
      if (pthread_attr_getstack(&attr, &lo, &size) == 0) low = reinterpret_cast<uintptr_t>(lo);
      pthread_attr_destroy(&attr);
    }
    return low;
  }();
  // A stackLow of zero means the query failed; the assumed size then stays in force.
  if (stackLow && top > stackLow) avail = top - stackLow;
#endif
  return avail > reserve * 2 ? top - (avail - reserve) : top - avail / 2;
}

// Builds the exception without throwing it, so a caller can create it while c.curPos is still
// right and throw it later, as TryFinally does.
ScriptException scriptError(Ctx& c, const char* cls, const QString& msg) {
  ScriptException e;
  e.obj = Value::Heap(VK::Obj, c.eng->makeException(QString::fromLatin1(cls), msg));
  e.pos = c.curPos;
  e.posSet = true;
  return e;
}

void raiseError(Ctx& c, const char* cls, const QString& msg) { throw scriptError(c, cls, msg); }

ScriptException outOfMemoryError(Ctx& c) { return scriptError(c, outOfMemoryClass(), outOfMemoryText()); }

// Add, subtract and multiply work on unsigned copies, because signed overflow is undefined in C++
// while unsigned arithmetic wraps. wrapInt then brings the 64-bit result into the range of the
// node's type.
int64_t IntBin::evalInt(Ctx& c) {
  int64_t x = a->evalInt(c);
  int64_t y = b->evalInt(c);
  uint64_t ux = uint64_t(x), uy = uint64_t(y);
  int64_t r;
  switch (op) {
    case OpAdd: r = int64_t(ux + uy); break;
    case OpSub: r = int64_t(ux - uy); break;
    case OpMul: r = int64_t(ux * uy); break;
    case OpDiv:
      if (y == 0) raiseError(c, "EDivByZero", QStringLiteral("Division by zero"));
      // Unsigned 64-bit values are held in an int64_t, so they must be divided as unsigned;
      // otherwise those above the signed maximum would count as negative.
      if (type->uns && type->size == 8) r = int64_t(ux / uy);
      else if (y == -1) r = int64_t(0 - ux);
      else r = x / y;
      break;
    case OpMod:
      if (y == 0) raiseError(c, "EDivByZero", QStringLiteral("Division by zero"));
      if (type->uns && type->size == 8) r = int64_t(ux % uy);
      else if (y == -1) r = 0;
      else r = x % y;
      break;
    case OpAnd: r = x & y; break;
    case OpOr: r = x | y; break;
    case OpXor: r = x ^ y; break;
    // C++ leaves shifts by a negative count or by 64 and more undefined, so these give 0
    // explicitly.
    case OpShl: r = (y >= 64 || y < 0) ? 0 : int64_t(ux << y); break;
    case OpShr:
      // The shift is logical, also for negative numbers. Types smaller than 8 bytes are first cut
      // to 32 bits so that the sign extension does not move in: -8 shr 1 is $FFFFFFF8 shr 1, which
      // is 2147483644.
      if (y >= 64 || y < 0) r = 0;
      else if (type->size == 8) r = int64_t(ux >> y);
      else r = int64_t((ux & 0xFFFFFFFFull) >> y);
      break;
    default: r = 0;
  }
  return wrapInt(r, type);
}

double FloatBin::evalFloat(Ctx& c) {
  double x = a->evalFloat(c);
  double y = b->evalFloat(c);
  switch (op) {
    case OpAdd: return x + y;
    case OpSub: return x - y;
    case OpMul: return x * y;
    case OpDivide:
      // Division by zero raises instead of yielding infinity or NaN, with a separate class for
      // 0/0.
      if (y == 0.0) {
        if (x == 0.0) raiseError(c, "EInvalidOp", QStringLiteral("Invalid floating point operation"));
        raiseError(c, "EZeroDivide", QStringLiteral("Floating point division by zero"));
      }
      return x / y;
    default: return 0;
  }
}

// Uses only == and <, so these two operators are all that a compared type has to offer.
template <class T>
static bool cmp(int op, const T& x, const T& y) {
  switch (op) {
    case OpEq: return x == y;
    case OpNe: return !(x == y);
    case OpLt: return x < y;
    case OpLe: return !(y < x);
    case OpGt: return y < x;
    case OpGe: return !(x < y);
    default: return false;
  }
}

// Text in a Variant: a string, an AnsiString or a character.
static bool isVariantText(const Value& v) { return v.k == VK::Str || v.k == VK::AStr || v.k == VK::Char; }

[[noreturn]] static void variantCastError(Ctx& c, const QString& to, const char* from = "String") {
  raiseError(c, "EVariantTypeCastError",
             QStringLiteral("Could not convert variant of type (%1) into type (%2)").arg(QLatin1String(from), to));
}

// A Variant operand of arithmetic and comparisons with a number: text counts
// as the number it spells ('5' is 5, not the code of the character) and
// other text raises.
static double variantFloat(Ctx& c, const Value& v) {
  if (!isVariantText(v)) return v.toFloat();
  double d;
  if (!parseVariantFloat(v.toString(), d)) variantCastError(c, QStringLiteral("Double"));
  return d;
}

// A Variant operand of div, mod, the bitwise operators and shifts: text must
// spell an integer, a floating-point value is rounded (half to even).
static int64_t variantInt(Ctx& c, const Value& v) {
  if (v.k == VK::Float) {
    // In the default rounding mode 2.5 becomes 2 and 3.5 becomes 4.
    double r = std::nearbyint(v.d);
    // The test is written as a negated range so that NaN fails it too. The upper bound is
    // exclusive because 2^63 itself does not fit an int64_t, and converting an unfit double is
    // undefined.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0))
      raiseError(c, "EVariantOverflowError", QStringLiteral("Variant overflow"));
    return int64_t(r);
  }
  if (!isVariantText(v)) return v.toInt();
  int64_t r;
  if (!parseIntText(v.toString(), 64, r)) variantCastError(c, QStringLiteral("Int64"));
  return r;
}

// The order of the tests decides the meaning. Two texts compare as strings, so '10' < '9' is true,
// while '10' < 9 compares as numbers and is false. Empty, Null, objects and Disp values are
// settled before any numeric conversion is tried.
static int compareVariants(Ctx& c, const Value& x, const Value& y, int op) {
  bool xs = isVariantText(x), ys = isVariantText(y);
  if (xs && ys) return cmp(op, x.toString(), y.toString());
  if (x.k == VK::Empty || y.k == VK::Empty || x.k == VK::Null || y.k == VK::Null) {
    // Empty and Null equal only their own kind, and every ordering comparison with them is false.
    bool eq = x.k == y.k;
    return op == OpEq ? eq : op == OpNe ? !eq : false;
  }
  if (x.k == VK::Obj || y.k == VK::Obj || x.k == VK::Disp || y.k == VK::Disp) {
    // Equality here is identity: the same kind and the same heap pointer.
    bool eq = x.k == y.k && x.h == y.h;
    return op == OpEq ? eq : op == OpNe ? !eq : false;
  }
  if (x.k == VK::Float || y.k == VK::Float || xs || ys) return cmp(op, variantFloat(c, x), variantFloat(c, y));
  return cmp(op, x.toInt(), y.toInt());
}

bool Compare::evalBool(Ctx& c) {
  switch (kind) {
    case Int: return cmp(op, a->evalInt(c), b->evalInt(c));
    case Float: return cmp(op, a->evalFloat(c), b->evalFloat(c));
    case Str: {
      Value x = a->eval(c), y = b->eval(c);
      if (x.k == VK::Str && y.k == VK::Str) return cmp(op, x.strRef(), y.strRef());
      return cmp(op, x.toString(), y.toString());
    }
    case AStr: {
      Value x = a->eval(c), y = b->eval(c);
      return cmp(op, x.toAnsi(), y.toAnsi());
    }
    case Set: {
      Value x = a->eval(c), y = b->eval(c);
      // A set value without a heap object is the empty set; e stands in for it.
      SetObj e;
      const SetObj& sx = x.h ? *static_cast<SetObj*>(x.h) : e;
      const SetObj& sy = y.h ? *static_cast<SetObj*>(y.h) : e;
      bool eq = true, sub = true, sup = true;
      for (int i = 0; i < 4; i++) {
        if (sx.bits[i] != sy.bits[i]) eq = false;
        // A bit in x that y lacks means x is no subset, and the next line tests the reverse. [1,2]
        // <= [1,2,3] leaves sub true and sup false.
        if (sx.bits[i] & ~sy.bits[i]) sub = false;
        if (sy.bits[i] & ~sx.bits[i]) sup = false;
      }
      switch (op) {
        case OpEq: return eq;
        case OpNe: return !eq;
        case OpLe: return sub;
        case OpGe: return sup;
        default: return false;
      }
    }
    case Ref: {
      Value x = a->eval(c), y = b->eval(c);
      bool eq = x.p == y.p;
      if (x.k == VK::Method && y.k == VK::Method && x.h && y.h) {
        auto* mx = static_cast<MethodObj*>(x.h);
        auto* my = static_cast<MethodObj*>(y.h);
        // Method values taken at different times may be separate heap objects, so they are equal
        // when both the routine and the bound object match.
        eq = mx->routine == my->routine && mx->self.h == my->self.h;
      }
      return op == OpEq ? eq : !eq;
    }
    case Var: {
      Value x = a->eval(c), y = b->eval(c);
      return compareVariants(c, x, y, op);
    }
  }
  return false;
}

// Converts a Variant's content to a static type. Unlike plain coerce, it parses text for numeric
// targets and refuses Disp values, and Empty for numbers and Bool. Empty may still become a
// string, through coerce.
Value fromVariant(Ctx& c, Value v, const Type* type) {
  if (type->k == TK::Variant) return v;
  if (v.k == VK::Disp) variantCastError(c, type->display(), "Dispatch");
  if (v.k == VK::Empty && type->k != TK::Str && type->k != TK::AStr) {
    if (type->isNumeric() || type->k == TK::Bool)
      raiseError(c, "EVariantError", QStringLiteral("Could not convert variant of type (Empty)"));
  }
  if ((type->k == TK::Int || type->k == TK::Float) && (v.k == VK::Str || v.k == VK::AStr)) {
    const QString s = v.toString();
    int64_t i;
    // Integer text is tried first because a detour through double would lose digits beyond 2^53.
    if (type->k == TK::Int && parseIntText(s, 64, i)) return Value::Int(wrapInt(i, type));
    double d;
    // The bound keeps llround within the int64_t range, and its negated form also rejects NaN.
    if (!parseVariantFloat(s, d) || (type->k == TK::Int && !(std::fabs(d) < 9.2e18))) variantCastError(c, type->display());
    if (type->k == TK::Float) return Value::Float(d);
    // llround takes halves away from zero, so text spelling 2.5 becomes 3 here, whereas a Float of
    // 2.5 in variantInt becomes 2.
    return Value::Int(wrapInt(int64_t(std::llround(d)), type));
  }
  // Variants hold characters as Char: an AnsiChar wanted from one is encoded.
  if (type->k == TK::AChar && v.k == VK::Char) return Value::Char(CharToAnsiChar(char16_t(v.i)));
  return coerce(v, type);
}

Value Coerce::eval(Ctx& c) {
  Value v = a->eval(c);
  if (type->k == TK::Variant) return v;
  // The operand's static type chooses the path: only a value declared as Variant gets the text
  // parsing and the Variant errors.
  if (a->type->k == TK::Variant) return fromVariant(c, std::move(v), type);
  return coerce(v, type);
}

// Refuses a string that would grow past the largest script block before it
// is allocated: EOutOfMemory instead of a request for gigabytes.
static void checkGrowth(Ctx& c, qsizetype have, qsizetype add, uint64_t unit) {
  if (exceedsScriptBlock(int64_t(have) + int64_t(add), unit)) throw outOfMemoryError(c);
}

static void appendTo(Ctx& c, QString& s, const Value& v) {
  switch (v.k) {
    case VK::Str:
      // A string value without a heap object is the empty string, so there is nothing to add.
      if (v.h) {
        const QString& part = static_cast<StrObj*>(v.h)->s;
        checkGrowth(c, s.size(), part.size(), sizeof(QChar));
        s += part;
      }
      break;
    case VK::Char: s += QChar(char16_t(v.i)); break;
    default: s += v.toString();
  }
}

// Appends the parts, encoded, to bytes that hold the encoding of what comes
// before them: AnsiString values as they are, strings and Chars through the
// code page. Only when AnsiBytesRoundTrip(), where this equals encoding the
// whole concatenated string.
static void appendEncoded(QByteArray& out, const std::vector<Expr*>& parts, size_t from, Ctx& c) {
  // Carried from part to part, so the encoder knows how the previous text ended. Non-empty
  // AnsiString bytes reset it because they stand between the texts; an empty one puts nothing
  // there and leaves it alone.
  bool afterHigh = false;
  for (size_t i = from; i < parts.size(); i++) {
    Value v = parts[i]->eval(c);
    if (v.k == VK::AStr) {
      if (v.h && !static_cast<AStrObj*>(v.h)->s.isEmpty()) {
        checkGrowth(c, out.size(), static_cast<AStrObj*>(v.h)->s.size(), 1);
        out += static_cast<AStrObj*>(v.h)->s;
        afterHigh = false;
      }
    } else if (v.k == VK::Char) {
      const QChar ch(char16_t(v.i));
      AppendStringToAnsi(out, &ch, 1, afterHigh);
    } else if (v.k == VK::Str) {
      if (v.h) {
        checkGrowth(c, out.size(), v.strRef().size(), 1);
        AppendStringToAnsi(out, v.strRef().constData(), v.strRef().size(), afterHigh);
      }
    } else {
      const QString s = v.toString();
      AppendStringToAnsi(out, s.constData(), s.size(), afterHigh);
    }
  }
}

// Evaluates the parts from left to right in one of three ways: encoding each part directly when
// the code page allows it, joining bytes when the concatenation is itself ansi, or building a
// QString. The last way needs at least one part.
Value StrConcat::eval(Ctx& c) {
  if (toAnsi && AnsiBytesRoundTrip()) {
    QByteArray r;
    appendEncoded(r, parts, 0, c);
    return Value::AStr(r);
  }
  if (ansi) {
    QByteArray r;
    for (Expr* p : parts) {
      Value v = p->eval(c);
      if (v.k == VK::Char) {
        // In a byte concatenation a Char contributes its low byte unchanged, without going through
        // the code page.
        r += char(v.i);
      } else {
        const QByteArray part = v.toAnsi();
        checkGrowth(c, r.size(), part.size(), 1);
        r += part;
      }
    }
    return Value::AStr(r);
  }
  Value first = parts[0]->eval(c);
  QString r;
  appendTo(c, r, first);
  for (size_t i = 1; i < parts.size(); i++) {
    Value v = parts[i]->eval(c);
    appendTo(c, r, v);
  }
  // Reached when the bytes would not round trip: the joined text is then encoded in one go.
  if (toAnsi) return Value::AStr(StringToAnsi(r));
  return Value::Str(r);
}

// Both operands are always evaluated, then the first matching rule applies: comparison, text
// joining, Null, invalid kinds, Bool logic, floating point, and finally 64-bit integers. Hence '2'
// + '3' is '23', but '2' + 3 is the float 5.
Value VariantBin::eval(Ctx& c) {
  Value x = a->eval(c), y = b->eval(c);
  switch (op) {
    case OpEq: case OpNe: case OpLt: case OpLe: case OpGt: case OpGe:
      return Value::Bool(compareVariants(c, x, y, op));
    default: break;
  }
  bool xs = isVariantText(x), ys = isVariantText(y);
  if (op == OpAdd && xs && ys) return Value::Str(x.toString() + y.toString());
  if (x.k == VK::Null || y.k == VK::Null) {  // Null + 1 is Null
    Value r;
    r.k = VK::Null;
    return r;
  }
  if (x.k == VK::Empty || y.k == VK::Empty || x.k == VK::Disp || y.k == VK::Disp)
    raiseError(c, "EVariantError", QStringLiteral("Invalid variant operation"));
  // Two Bools give a Bool; a Bool mixed with another kind goes on to the bitwise integer
  // operators.
  if ((op == OpAnd || op == OpOr || op == OpXor) && x.k == VK::Bool && y.k == VK::Bool) {
    bool r = op == OpAnd ? (x.i && y.i) : op == OpOr ? (x.i || y.i) : (x.i != y.i);
    return Value::Bool(r);
  }
  bool intOp = op == OpDiv || op == OpMod || op == OpAnd || op == OpOr || op == OpXor || op == OpShl || op == OpShr;
  // "/" is floating point even for two integers, so 6 / 4 is 1.5. Integer operators skip this
  // branch and round instead: 7.5 div 2 becomes 8 div 2, which is 4.
  if (!intOp && (x.k == VK::Float || y.k == VK::Float || op == OpDivide || xs || ys)) {
    double p = variantFloat(c, x), q = variantFloat(c, y);
    switch (op) {
      case OpAdd: return Value::Float(p + q);
      case OpSub: return Value::Float(p - q);
      case OpMul: return Value::Float(p * q);
      case OpDivide:
        if (q == 0.0) raiseError(c, "EZeroDivide", QStringLiteral("Floating point division by zero"));
        return Value::Float(p / q);
      default: break;
    }
  }
  int64_t p = variantInt(c, x), q = variantInt(c, y);
  uint64_t up = uint64_t(p), uq = uint64_t(q);
  switch (op) {
    case OpAdd: return Value::Int(int64_t(up + uq));
    case OpSub: return Value::Int(int64_t(up - uq));
    case OpMul: return Value::Int(int64_t(up * uq));
    case OpDiv:
    case OpMod:
      if (q == 0) raiseError(c, "EDivByZero", QStringLiteral("Division by zero"));
      // Handled apart for the same reason as in IntBin: the lowest int64_t cannot be divided by
      // -1.
      if (q == -1) return Value::Int(op == OpDiv ? int64_t(0 - up) : 0);
      return Value::Int(op == OpDiv ? p / q : p % q);
    case OpAnd: return Value::Int(p & q);
    case OpOr: return Value::Int(p | q);
    case OpXor: return Value::Int(p ^ q);
    case OpShl: return Value::Int(q < 0 || q >= 64 ? 0 : int64_t(up << q));
    // A logical shift over the full 64 bits, since a Variant operand has no narrower static type:
    // -1 shr 60 is 15.
    case OpShr: return Value::Int(q < 0 || q >= 64 ? 0 : int64_t(up >> q));
    default: break;
  }
  raiseError(c, "EVariantError", QStringLiteral("Invalid variant operation"));
}

Value SetOp::eval(Ctx& c) {
  Value x = a->eval(c), y = b->eval(c);
  Value r;
  SetObj& s = mutableSet(r);
  SetObj e;
  const SetObj& sx = x.h ? *static_cast<SetObj*>(x.h) : e;
  const SetObj& sy = y.h ? *static_cast<SetObj*>(y.h) : e;
  // Four 64-bit words cover the elements 0 to 255, so union, difference and intersection need no
  // loop over elements.
  for (int i = 0; i < 4; i++) {
    switch (op) {
      case OpAdd: s.bits[i] = sx.bits[i] | sy.bits[i]; break;
      case OpSub: s.bits[i] = sx.bits[i] & ~sy.bits[i]; break;
      default: s.bits[i] = sx.bits[i] & sy.bits[i]; break;
    }
  }
  return r;
}

Value SetBuild::eval(Ctx& c) {
  Value r;
  SetObj& s = mutableSet(r);
  for (auto& it : items) {
    int64_t lo = it.first->evalInt(c);
    int64_t hi = it.second ? it.second->evalInt(c) : lo;
    // A range whose end lies below its start adds nothing. The bounds are checked per element, so
    // a far too large range stops at the first bad element instead of running to its end.
    for (int64_t k = lo; k <= hi; k++) {
      if (k < 0 || k > 255) raiseError(c, "ERangeError", QStringLiteral("Set element out of range"));
      // The upper bits of the element select the word and the low six the bit: element 70 is bit 6
      // of word 1.
      s.bits[k >> 6] |= uint64_t(1) << (k & 63);
    }
  }
  return r;
}

namespace {
// Keeps the value stack and frame pointer right on every way out of a call.
struct CallGuard {
  Ctx& c;
  Value* base;
  int n;
  Frame* savedFp;
  CallGuard(Ctx& ctx, Value* b, int count) : c(ctx), base(b), n(count), savedFp(ctx.fp) {}
  // Releases the slots before giving them back, so no references linger above c.sp. The base
  // passed in must be the value of c.sp from before the reservation.
  ~CallGuard() {
    for (int i = 0; i < n; i++) base[i].release();
    c.sp = base;
    c.fp = savedFp;
  }
};
}  // namespace

static Value invokeHost(Ctx& c, Routine* rt, Value* args, int n, TPSObject* self) {
  Value result;
  // A host routine that sets no result thus returns the default value of its declared type.
  if (rt->sig->result) result = defaultValue(rt->sig->result);
  TPSCallArgs ca(c.eng, args, n, &result, self);
  runHostGuarded(c, [&] { rt->host(ca); });
  if (rt->sig->result) {
    TK k = rt->sig->result->k;
    // Simple results are brought to the declared type, whatever kind the host stored. Variants,
    // classes, aggregates and procedure pointers are passed on as they are.
    if (k != TK::Variant && k != TK::Class && k != TK::Record && k != TK::DArray && k != TK::SArray &&
        k != TK::Set && k != TK::ProcPtr)
      result = coerce(result, rt->sig->result);
  }
  return result;
}

namespace {

// Runs a script routine in a new frame on the value stack: fillArgs(base)
// puts the nargs arguments into the frame's first slots (after the frame is
// reserved, so what it evaluates lands above it).
template <bool CheckStop, typename FillArgs>
Value runScriptFrame(Ctx& c, Routine* rt, Frame* link, int nargs, FillArgs&& fillArgs) {
  int fs = rt->frameSize;
  Value* base = c.sp;
  // Three limits apply: the value stack, 1000 nested script calls, and the native stack. Failing
  // any of them raises before anything has been reserved.
  if (base + fs > c.stackEnd || c.depth >= 1000 || nativeStackLow(c))
    raiseError(c, "EStackOverflow", QStringLiteral("Stack overflow"));
  c.sp = base + fs;
  if (c.sp > c.stackHigh) c.stackHigh = c.sp;
  // Set up before the arguments are evaluated, so an error in one of them still releases the slots
  // already filled.
  CallGuard g(c, base, fs);
  fillArgs(base);
  // Initial values for the remaining slots follow directly after the arguments.
  for (size_t j = 0; j < rt->slotInit.size(); j++) base[size_t(nargs) + j] = rt->slotInit[j];
  Frame f{base, link};
  // Switched only now: while fillArgs runs, c.fp must still be the caller's frame, because
  // argument expressions refer to the caller's variables.
  c.fp = &f;
  c.depth++;
  struct DepthGuard {
    Ctx& c;
    ~DepthGuard() { c.depth--; }
  } dg{c};
  if constexpr (CheckStop) {
    if (c.stop->load(std::memory_order_relaxed)) throw StopRequest();
  }
  rt->body->exec(c);
  // The result is moved out before the guard's destructor releases the frame's slots.
  if (rt->resultSlot >= 0) return std::move(base[rt->resultSlot]);
  return Value();
}

} // namespace

Value callRoutine(Ctx& c, Routine* rt, Value* args, int nargs, Frame* link, TPSObject* self) {
  if (rt->isHost) return invokeHost(c, rt, args, nargs, self);
  if (!rt->body) raiseError(c, "Exception", QStringLiteral("Routine '%1' has no body").arg(rt->name));
  return runScriptFrame<false>(c, rt, link, nargs, [&](Value* base) {
    // The arguments are moved into the frame, so a caller must not rely on its array's contents
    // afterwards.
    for (int i = 0; i < nargs; i++) base[i] = std::move(args[i]);
  });
}

// Finds the routine first: from a procedure value, which may carry its own object, or from r, with
// the enclosing frame as link when hops is not negative. Then it checks the object, and only after
// that evaluates the arguments, so a call on nil fails without running them.
Value CallExpr::eval(Ctx& c) {
  Routine* rt = r;
  Value selfVal;
  Frame* link = nullptr;
  if (proc) {
    Value pv = proc->eval(c);
    if (pv.k == VK::Method && pv.h) {
      auto* m = static_cast<MethodObj*>(pv.h);
      rt = m->routine;
      selfVal = m->self;
    } else if (pv.k == VK::Proc) {
      rt = static_cast<Routine*>(pv.p);
    } else {
      rt = nullptr;
    }
    if (!rt) raiseError(c, "EAccessViolation", QStringLiteral("Call of an unassigned procedure variable"));
  } else if (hops >= 0) {
    link = frameAt(c, hops);
  }
  TPSObject* selfObj = nullptr;
  if (self) {
    selfVal = self->eval(c);
    selfObj = selfVal.toObject();
    if (rt->nilSelfOk) {
      // Such a routine may be called on nil or a freed object; the call then does nothing and the
      // arguments are not evaluated.
      if (!selfObj || selfObj->Destroyed) return Value();
    } else {
      if (!selfObj) raiseError(c, "EAccessViolation", QStringLiteral("Access to a nil object"));
      if (selfObj->Destroyed) raiseError(c, "EAccessViolation", QStringLiteral("Access to a freed object"));
    }
  } else if (selfVal.k == VK::Obj) {
    selfObj = selfVal.toObject();
  }
  int n = int(args.size());
  if (rt->isHost) {
    Value* base = c.sp;
    if (base + n + 1 > c.stackEnd || nativeStackLow(c)) raiseError(c, "EStackOverflow", QStringLiteral("Stack overflow"));
    // The slots are reserved before the arguments are evaluated, so calls nested in them place
    // their own frames above.
    c.sp = base + n;
    if (c.sp > c.stackHigh) c.stackHigh = c.sp;
    CallGuard g(c, base, n);
    for (int i = 0; i < n; i++) base[i] = byRef[size_t(i)] ? Value::RefTo(args[size_t(i)]->ref(c)) : args[size_t(i)]->eval(c);
    // The object is created after the arguments, so an error in an argument leaves no new object
    // behind. The expression yields the object, not what the constructor routine returned.
    if (ctorClass) {
      // A constructor called on a class: make the object, then run the constructor on it.
      TPSObject* o = ctorClass->factory ? ctorClass->factory() : new TPSObject;
      o->Class = ctorClass;
      Value obj = Value::Heap(VK::Obj, o);
      invokeHost(c, rt, base, n, o);
      return obj;
    }
    return invokeHost(c, rt, base, n, selfObj);
  }
  // Script routine: the arguments go straight into its frame.
  return runScriptFrame<true>(c, rt, link, n, [&](Value* base) {
    for (int i = 0; i < n; i++) base[i] = byRef[size_t(i)] ? Value::RefTo(args[size_t(i)]->ref(c)) : args[size_t(i)]->eval(c);
  });
}

Value PropGet::eval(Ctx& c) {
  Value sv = self->eval(c);
  TPSObject* o = sv.toObject();
  if (!o) raiseError(c, "EAccessViolation", QStringLiteral("Access to a nil object"));
  if (o->Destroyed) raiseError(c, "EAccessViolation", QStringLiteral("Access to a freed object"));
  // Events have no getter; they are stored in the object under the upper-cased name, the same key
  // PropSet uses.
  if (prop->isEvent) return o->Events.value(prop->name.toUpper());
  if (!prop->getter) raiseError(c, "Exception", QStringLiteral("Property '%1' cannot be read").arg(prop->name));
  int n = int(index.size());
  Value* base = c.sp;
  c.sp = base + n;
  if (c.sp > c.stackHigh) c.stackHigh = c.sp;
  CallGuard g(c, base, n);
  for (int i = 0; i < n; i++) base[i] = index[size_t(i)]->eval(c);
  return invokeHost(c, prop->getter, base, n, o);
}

Flow PropSet::exec(Ctx& c) {
  c.curPos = pos;
  Value sv = self->eval(c);
  TPSObject* o = sv.toObject();
  if (!o) raiseError(c, "EAccessViolation", QStringLiteral("Access to a nil object"));
  if (o->Destroyed) raiseError(c, "EAccessViolation", QStringLiteral("Access to a freed object"));
  if (prop->isEvent) {
    o->Events.insert(prop->name.toUpper(), value->eval(c));
    return Flow::Normal;
  }
  // Checked before the index and the value are evaluated, so assigning to a read-only property has
  // no side effects from them.
  if (!prop->setter) raiseError(c, "Exception", QStringLiteral("Property '%1' is read-only").arg(prop->name));
  int n = int(index.size());
  Value* base = c.sp;
  c.sp = base + n + 1;
  if (c.sp > c.stackHigh) c.stackHigh = c.sp;
  CallGuard g(c, base, n + 1);
  for (int i = 0; i < n; i++) base[i] = index[size_t(i)]->eval(c);
  // The setter receives the index values first and the new value as its last argument.
  base[n] = value->eval(c);
  invokeHost(c, prop->setter, base, n + 1, o);
  return Flow::Normal;
}

// The parts may change the target while they run (a function that assigns
// it, a var parameter that aliases it), yet the sum starts from the value the
// target had before. So a reference to its buffer is held meanwhile (a count,
// no copy). If the target still holds that buffer afterwards, the reference is
// dropped, which leaves the buffer unshared again, and the parts are appended
// in place; otherwise the held value goes back into the target first.
static Value& restoreTarget(Value* t, Value& before) {
  if (t->k == before.k && t->i == before.i) before.release();
  else *t = std::move(before);
  return *t;
}

// Appends in the same three modes as StrConcat. The target's reference is taken after the parts
// have run, because script code called by them may change the target's storage.
Flow AppendStr::exec(Ctx& c) {
  c.curPos = pos;
  Value before = target->eval(c);
  if (toAnsi) {
    if (AnsiBytesRoundTrip()) {
      QByteArray add;
      appendEncoded(add, parts, 0, c);
      QByteArray& s = mutableAStr(restoreTarget(target->ref(c), before));
      checkGrowth(c, s.size(), add.size(), 1);
      s += add;
    } else {
      // Bytes that would not survive decoding and encoding again: encode
      // the whole text, as the assignment of the concatenation does.
      QString all = before.toString();
      for (Expr* p : parts) appendTo(c, all, p->eval(c));
      *target->ref(c) = Value::AStr(StringToAnsi(all));
    }
    return Flow::Normal;
  }
  if (ansi) {
    QByteArray add;
    for (Expr* p : parts) {
      Value v = p->eval(c);
      if (v.k == VK::Char) {
        add += char(v.i);
      } else {
        const QByteArray part = v.toAnsi();
        checkGrowth(c, add.size(), part.size(), 1);
        add += part;
      }
    }
    QByteArray& s = mutableAStr(restoreTarget(target->ref(c), before));
    checkGrowth(c, s.size(), add.size(), 1);
    s += add;
    return Flow::Normal;
  }
  // A single part is appended straight to the target, without a temporary string.
  if (parts.size() == 1) {
    Value v = parts[0]->eval(c);
    Value* t = &restoreTarget(target->ref(c), before);
    if (v.k == VK::Char) mutableStr(*t) += QChar(char16_t(v.i));
    else if (v.k == VK::Str) {
      if (v.h) appendTo(c, mutableStr(*t), v);
    } else mutableStr(*t) += v.toString();
    return Flow::Normal;
  }
  // Several parts are collected first, so the target is touched only once all of them have been
  // evaluated without error.
  QString add;
  for (Expr* p : parts) appendTo(c, add, p->eval(c));
  QString& s = mutableStr(restoreTarget(target->ref(c), before));
  checkGrowth(c, s.size(), add.size(), sizeof(QChar));
  s += add;
  return Flow::Normal;
}

// Evaluates the value, then the index, then the target. Indexes are 1-based, so k maps to position
// k - 1, and an index outside the current length raises instead of growing the string.
Flow AssignStrChar::exec(Ctx& c) {
  c.curPos = pos;
  int64_t ch = value->evalInt(c);
  int64_t k = index->evalInt(c);
  Value* t = target->ref(c);
  if (t->k == VK::AStr) {
    QByteArray& s = mutableAStr(*t);
    if (k < 1 || k > s.size()) raiseError(c, "ERangeError", QStringLiteral("String index out of range"));
    s[qsizetype(k - 1)] = char(ch);
    return Flow::Normal;
  }
  // An unassigned string has length 0, so every index into it is out of range.
  int64_t len = t->k == VK::Str && t->h ? static_cast<StrObj*>(t->h)->s.size() : 0;
  if (k < 1 || k > len) raiseError(c, "ERangeError", QStringLiteral("String index out of range"));
  QString& s = mutableStr(*t);
  s[qsizetype(k - 1)] = QChar(char16_t(ch));
  return Flow::Normal;
}

Flow RaiseStmt::exec(Ctx& c) {
  c.curPos = pos;
  ScriptException e;
  if (value) {
    e.obj = value->eval(c);
    if (!e.obj.toObject()) raiseError(c, "EAccessViolation", QStringLiteral("Raise of a nil object"));
  } else {
    if (c.handling.empty()) raiseError(c, "Exception", QStringLiteral("Re-raise outside an exception handler"));
    // A bare raise throws the object of the innermost running handler again. Its position becomes
    // that of this statement, not of the first raise.
    e.obj = c.handling.back();
  }
  e.pos = pos;
  e.posSet = true;
  throw e;
}

Flow TryFinally::exec(Ctx& c) {
  Flow f;
  try {
    f = body->exec(c);
  } catch (std::bad_alloc&) {
    // Becomes a script exception here, while the position is still the
    // statement that ran out of memory.
    ScriptException e = outOfMemoryError(c);
    fin->exec(c);
    throw e;
  } catch (...) {
    // Catches every C++ exception, not just script errors, so the finally part runs for those too.
    // If it throws itself, its exception replaces the first one.
    fin->exec(c);
    throw;
  }
  Flow g = fin->exec(c);
  // A jump out of the finally part wins over the body's; otherwise the body's own Flow is carried
  // on once the finally part is done.
  return g != Flow::Normal ? g : f;
}

// Handlers run inside the catch clauses, so an error raised by a handler goes to the outer try and
// not back to this one.
Flow TryExcept::exec(Ctx& c) {
  try {
    return body->exec(c);
  } catch (ScriptException& e) {
    return handle(c, e);
  } catch (std::bad_alloc&) {
    return handle(c, outOfMemoryError(c));
  }
}

// Picks the code to run: with plain set, the otherwise block; among typed handlers, the first
// whose class matches or is absent, so their order matters; failing that, the otherwise block if
// there is one.
Flow TryExcept::handle(Ctx& c, const ScriptException& e) {
  Value obj = e.obj;
  TPSObject* o = obj.toObject();
  Stmt* chosen = nullptr;
  int slot = -1;
  bool found = plain;
  if (plain) chosen = otherwise;
  for (const Handler& h : handlers) {
    if (!h.cls || (o && o->Class && o->Class->inheritsFrom(h.cls))) {
      chosen = h.body;
      slot = h.slot;
      found = true;
      break;
    }
  }
  if (!found && otherwise) {
    chosen = otherwise;
    found = true;
  }
  // Nothing matched: the exception goes on outward with its original object and position.
  if (!found) throw e;
  // Makes the object available to a bare raise. Pop takes it off again even when the handler
  // throws, which keeps the list matched to the nesting of handlers.
  c.handling.push_back(obj);
  struct Pop {
    Ctx& c;
    ~Pop() { c.handling.pop_back(); }
  } pop{c};
  // Unwinding has already put c.fp back to the frame of the routine holding this statement, so the
  // slot belongs to its variables.
  if (slot >= 0) c.fp->vals[slot] = obj;
  // A matching handler without a body still counts as handling the exception.
  return chosen ? chosen->exec(c) : Flow::Normal;
}

}  // namespace pscript
