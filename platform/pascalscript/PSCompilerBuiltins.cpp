/*
 * Runs Pascal's built-in routines and compiles the calls to them. Compiler::builtin takes a
 * routine id and the argument nodes, checks count and types, adds conversions and builds a
 * BuiltinExpr around one of the run-time functions above it. Those functions read operands from
 * args, the operand's type from argType, and from extra a variation such as the sign for Inc and
 * Dec, so both halves must agree on argument order and on which fields are set. Many calls with
 * constant operands are folded while compiling, and some, such as SizeOf, become a plain constant
 * with no run-time call.
 */
#include <cmath>

#include "platform/pascalscript/PSCompiler.h"
#include "platform/pascalscript/PSEngine.h"

namespace pscript {

namespace {

// A null heap pointer counts as an empty string or array, so callers need no test of their own. A
// Char has length 1 because it may stand where a string is expected; a kind without a length gives
// 0.
int64_t lengthOf(const Value& v) {
  switch (v.k) {
    case VK::Str: return v.h ? static_cast<StrObj*>(v.h)->s.size() : 0;
    case VK::AStr: return v.h ? static_cast<AStrObj*>(v.h)->s.size() : 0;
    case VK::Char: return 1;
    case VK::Arr:
    case VK::Rec: return v.h ? int64_t(static_cast<ArrObj*>(v.h)->v.size()) : 0;
    default: return 0;
  }
}

Value bLength(Ctx& c, BuiltinExpr& b) { return Value::Int(lengthOf(b.args[0]->eval(c))); }

// Sets the length of the array in v to dims[level] and recurses for the deeper dimensions. With
// dims {2, 3}, the outer array gets 2 elements and each of them is then resized to 3. A length of
// zero or less leaves an empty array and ends the recursion there.
void resizeArray(Value& v, const std::vector<int64_t>& dims, size_t level, const Type* t) {
  int64_t n = dims[level];
  if (n <= 0) {
    v = makeArr(0);
    return;
  }
  // An array with other holders must not change under them, so only a reference count of 1 allows
  // the in-place path; otherwise a new array is filled and put into v.
  ArrObj* src = v.arr();
  if (v.k == VK::Arr && src && src->rc == 1) {
    // Not shared: grow or shrink in place (the vector grows geometrically, so
    // a loop that adds one element at a time stays linear).
    size_t old = src->v.size();
    if (size_t(n) < old) src->v.resize(size_t(n));
    else if (size_t(n) > old) src->v.resize(size_t(n), defaultValue(t->elem));
    if (level + 1 < dims.size() && t->elem->k == TK::DArray)
      for (size_t i = 0; i < size_t(n); i++) resizeArray(src->v[i], dims, level + 1, t->elem);
    return;
  }
  Value nv = makeArr(size_t(n));
  ArrObj* dst = nv.arr();
  // The elements both lengths have in common survive and the rest get the element type's default:
  // going from 3 to 5 keeps 0..2 and fills 3 and 4.
  size_t keep = src ? std::min(src->v.size(), size_t(n)) : 0;
  for (size_t i = 0; i < keep; i++) dst->v[i] = src->v[i];
  Value d = defaultValue(t->elem);
  for (size_t i = keep; i < size_t(n); i++) dst->v[i] = d;
  if (level + 1 < dims.size()) {
    if (t->elem->k != TK::DArray) return;
    for (size_t i = 0; i < size_t(n); i++) resizeArray(dst->v[i], dims, level + 1, t->elem);
  }
  v = std::move(nv);
}

// True when SetLength to dims would need more than one script block: the
// characters of a string, or the elements of every level of an array.
bool setLengthTooLarge(const std::vector<int64_t>& dims, const Type* t) {
  if (t->k == TK::Str) return exceedsScriptBlock(dims[0], sizeof(char16_t));
  if (t->k == TK::AStr) return exceedsScriptBlock(dims[0], 1);
  // Counts cells rather than bytes, since each array element takes one Value. The dimensions
  // multiply and every level adds its own cells: {1000, 1000} needs 1000 + 1000000 = 1001000.
  const uint64_t maxCells = kMaxScriptBlock / sizeof(Value);
  uint64_t level = 1, total = 0;
  for (int64_t d : dims) {
    // A level of zero length has no elements, so the dimensions below it allocate nothing.
    if (d <= 0) break;
    // Dividing the limit instead of multiplying first keeps the product from overflowing; level is
    // at least 1 here, so the division is defined.
    if (uint64_t(d) > maxCells / level) return true;
    level *= uint64_t(d);
    total += level;
    if (total > maxCells) return true;
  }
  return false;
}

Value bSetLength(Ctx& c, BuiltinExpr& b) {
  Value* t = b.args[0]->ref(c);
  std::vector<int64_t> dims;
  for (size_t i = 1; i < b.args.size(); i++) dims.push_back(b.args[i]->evalInt(c));
  // Only the first length is refused when negative; resizeArray turns a negative deeper one into
  // an empty array. The size test has to come before any resize, so that a huge request ends as a
  // script error and not as a failed allocation.
  if (dims[0] < 0) raiseError(c, "ERangeError", QStringLiteral("Negative length"));
  if (setLengthTooLarge(dims, b.argType)) throw outOfMemoryError(c);
  if (b.argType->k == TK::Str) {
    QString& s = mutableStr(*t);
    // New characters are blanks, so growing 'ab' to 4 gives 'ab' and two spaces.
    s.resize(qsizetype(dims[0]), QChar(' '));
  } else if (b.argType->k == TK::AStr) {
    QByteArray& s = mutableAStr(*t);
    s.resize(qsizetype(dims[0]), ' ');
  } else {
    resizeArray(*t, dims, 0, b.argType);
  }
  return Value();
}

// Dynamic and open arrays start at index 0, so an empty or null one gives -1 and a loop from 0 to
// High does not run.
Value bHighDyn(Ctx& c, BuiltinExpr& b) { return Value::Int(lengthOf(b.args[0]->eval(c)) - 1); }

Value bIncDec(Ctx& c, BuiltinExpr& b) {
  int64_t by = b.args.size() > 1 ? b.args[1]->evalInt(c) : 1;
  Value* t = b.args[0]->ref(c);
  // Adds in unsigned arithmetic because signed overflow is undefined in C++. An integer is then
  // brought back to its own width by wrapInt; other ordinals are stored as computed, without a
  // check against their range.
  int64_t v = int64_t(uint64_t(t->i) + uint64_t(b.extra * by));
  t->i = b.argType->k == TK::Int ? wrapInt(v, b.argType) : v;
  return Value();
}

Value bOrd(Ctx& c, BuiltinExpr& b) { return Value::Int(b.args[0]->evalInt(c)); }
// Keeps the low 16 bits, one UTF-16 unit: Chr(65601) is 65601 - 65536 = 65, the letter A.
Value bChr(Ctx& c, BuiltinExpr& b) { return Value::Char(b.args[0]->evalInt(c) & 0xFFFF); }
Value bSuccPred(Ctx& c, BuiltinExpr& b) {
  int64_t v = b.args[0]->evalInt(c) + b.extra;
  // The result is built as an integer and then retagged, because code that looks at the value's
  // kind must still see a Char or a Boolean.
  Value r = Value::Int(b.argType->k == TK::Int ? wrapInt(v, b.argType) : v);
  if (b.argType->k == TK::Char || b.argType->k == TK::AChar) r.k = VK::Char;
  if (b.argType->k == TK::Bool) r.k = VK::Bool;
  return r;
}
Value bAssigned(Ctx& c, BuiltinExpr& b) {
  Value v = b.args[0]->eval(c);
  // True for a non-null heap pointer or a non-null procedure pointer; a value of another kind
  // counts as unassigned.
  return Value::Bool((v.isHeap() && v.h) || (v.k == VK::Proc && v.p));
}

Value bCopy(Ctx& c, BuiltinExpr& b) {
  Value v = b.args[0]->eval(c);
  // Strings count from 1 and arrays from 0. A missing count becomes INT64_MAX, which the clamps
  // below reduce to whatever is left.
  int64_t idx = b.args.size() > 1 ? b.args[1]->evalInt(c) : 0;  // Copy(A): the whole array
  int64_t cnt = b.args.size() > 2 ? b.args[2]->evalInt(c) : INT64_MAX;
  if (b.argType->isString()) {
    if (v.k == VK::AStr) {
      const QByteArray s = v.toAnsi();
      // For strings a start below 1 moves to 1 without shortening the count, unlike the array case
      // further down. Copy('hello', 2, 3) becomes mid(1, 3), 'ell'. Limiting the count to the
      // string's size also keeps it within qsizetype.
      if (idx < 1) idx = 1;
      if (idx > s.size() || cnt <= 0) return Value::AStr(QByteArray());
      return Value::AStr(s.mid(qsizetype(idx - 1), qsizetype(std::min<int64_t>(cnt, s.size()))));
    }
    // tmp owns the converted text, so that the reference s stays valid when v does not hold a
    // string itself.
    QString tmp;
    const QString& s = v.k == VK::Str ? v.strRef() : (tmp = v.toString());
    if (idx < 1) idx = 1;
    if (idx > s.size() || cnt <= 0) return Value::Str(QString());
    return Value::Str(s.mid(qsizetype(idx - 1), qsizetype(std::min<int64_t>(cnt, s.size()))));
  }
  ArrObj* a = v.arr();
  int64_t n = a ? int64_t(a->v.size()) : 0;
  // Copy(A, -2, 5) asks for indexes -2..2, so the count drops to 3 and the copy starts at 0.
  if (idx < 0) {  // the elements before index 0 count against the count
    cnt = cnt <= 0 ? 0 : cnt + idx;
    idx = 0;
  }
  // The start is clamped before the count, so n - idx cannot be negative and the loop stays inside
  // the source. A null array has n = 0 and is never dereferenced.
  if (idx > n) idx = n;
  if (cnt > n - idx) cnt = n - idx;
  if (cnt < 0) cnt = 0;
  Value r = makeArr(size_t(cnt));
  for (int64_t i = 0; i < cnt; i++) r.arr()->v[size_t(i)] = a->v[size_t(idx + i)];
  return r;
}

Value bDelete(Ctx& c, BuiltinExpr& b) {
  // Index and count are evaluated before the reference is taken, so whatever those expressions
  // change has already happened when t is used.
  int64_t idx = b.args[1]->evalInt(c);
  int64_t cnt = b.args[2]->evalInt(c);
  Value* t = b.args[0]->ref(c);
  if (b.argType->k == TK::DArray) {
    ArrObj* a = t->arr();
    int64_t n = a ? int64_t(a->v.size()) : 0;
    // A start outside the array or a count of zero or less deletes nothing and raises no error.
    // The count is then cut to what follows the start, which also keeps idx + cnt from
    // overflowing.
    if (idx < 0 || idx >= n || cnt <= 0) return Value();
    cnt = std::min(cnt, n - idx);
    // Builds a new array, so other holders of the old one keep their elements. Deleting 2 from
    // index 1 of (10, 20, 30, 40) copies i = 0 and i = 3, leaving (10, 40).
    Value nv = makeArr(size_t(n - cnt));
    for (int64_t i = 0, j = 0; i < n; i++)
      if (i < idx || i >= idx + cnt) nv.arr()->v[size_t(j++)] = a->v[size_t(i)];
    *t = std::move(nv);
    return Value();
  }
  if (b.argType->k == TK::AStr) {
    QByteArray& s = mutableAStr(*t);
    if (idx < 1 || idx > s.size() || cnt <= 0) return Value();
    s.remove(qsizetype(idx - 1), qsizetype(std::min<int64_t>(cnt, s.size())));
    return Value();
  }
  // The range is tested on the value as it stands, so mutableStr is asked for a writable string
  // only when something will be removed.
  int64_t len = lengthOf(*t);
  if (idx < 1 || idx > len || cnt <= 0) return Value();
  QString& s = mutableStr(*t);
  s.remove(qsizetype(idx - 1), qsizetype(std::min<int64_t>(cnt, s.size())));
  return Value();
}

Value bInsert(Ctx& c, BuiltinExpr& b) {
  Value sub = b.args[0]->eval(c);
  int64_t idx = b.args[2]->evalInt(c);
  Value* t = b.args[1]->ref(c);
  if (b.argType->k == TK::AStr) {
    QByteArray& s = mutableAStr(*t);
    // An index past the end appends. The upper clamp is needed because Qt's insert would otherwise
    // pad the gap with filler characters: for a string of length 3 the highest index is 4,
    // position 3 in Qt.
    if (idx < 1) idx = 1;
    if (idx > s.size() + 1) idx = s.size() + 1;
    s.insert(qsizetype(idx - 1), sub.toAnsi());
    return Value();
  }
  QString& s = mutableStr(*t);
  if (idx < 1) idx = 1;
  if (idx > s.size() + 1) idx = s.size() + 1;
  s.insert(qsizetype(idx - 1), sub.toString());
  return Value();
}

Value bInclExcl(Ctx& c, BuiltinExpr& b) {
  int64_t e = b.args[1]->evalInt(c);
  Value* t = b.args[0]->ref(c);
  // The set is a bitmap for 0..255, so an element outside would index past its words. Element 70
  // lives in word 70 >> 6 = 1 at bit 70 & 63 = 6.
  if (e < 0 || e > 255) raiseError(c, "ERangeError", QStringLiteral("Set element out of range"));
  SetObj& s = mutableSet(*t);
  if (b.extra > 0) s.bits[e >> 6] |= uint64_t(1) << (e & 63);
  else s.bits[e >> 6] &= ~(uint64_t(1) << (e & 63));
  return Value();
}

Value bWrite(Ctx& c, BuiltinExpr& b) {
  // Joins all arguments first, so the host gets one onWrite call per statement. The arguments are
  // evaluated even when no handler is installed, which keeps their side effects.
  QString s;
  for (Expr* a : b.args) {
    // Write prints Booleans in capitals, as Pascal's text files do.
    if (a->type->k == TK::Bool) s += a->evalBool(c) ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
    else s += a->eval(c).toString();
  }
  if (b.extra) s += QStringLiteral("\r\n");
  if (c.eng->onWrite) c.eng->onWrite(s);
  return Value();
}

Value bRead(Ctx& c, BuiltinExpr& b) {
  QString s;
  if (!b.args.empty()) {
    const Value v = b.args[0]->eval(c);
    // The variable's present value is handed to the host as the starting text. An AnsiChar holds a
    // code-page byte, so it has to be mapped to Unicode before it can be shown as text.
    s = b.args[0]->type->k == TK::AChar ? QString(QChar(AnsiCharToChar(uint8_t(v.i)))) : v.toString();
  }
  // Without a handler, or when it returns false, the variable keeps its value. Otherwise the text
  // is coerced to the variable's type. Read with no argument still calls the handler, with an
  // empty text.
  bool ok = c.eng->onRead && c.eng->onRead(s, b.extra != 0);
  if (!b.args.empty() && ok) *b.args[0]->ref(c) = coerce(Value::Str(s), b.args[0]->type);
  return Value();
}

Value bAbs(Ctx& c, BuiltinExpr& b) {
  if (b.argType->k == TK::Int) {
    // In the width of the argument: Abs(Low(Integer)) stays Low(Integer).
    int64_t v = b.args[0]->evalInt(c);
    // An unsigned value is its own absolute value; testing v < 0 would misread one whose top bit
    // is set.
    if (b.argType->uns) return Value::Int(v);
    return Value::Int(wrapInt(v < 0 ? int64_t(0 - uint64_t(v)) : v, b.type));
  }
  if (b.argType->k == TK::Variant) {
    Value v = b.args[0]->eval(c);
    // The kind is known only at run time here: an integer stays an integer, and everything else
    // goes through floating point.
    if (v.k == VK::Int) return Value::Int(v.i < 0 ? int64_t(0 - uint64_t(v.i)) : v.i);
    return Value::Float(std::fabs(v.toFloat()));
  }
  return Value::Float(std::fabs(b.args[0]->evalFloat(c)));
}

Value bSqr(Ctx& c, BuiltinExpr& b) {
  if (b.argType->k == TK::Int) {
    // Multiplies as unsigned so that overflow wraps in a defined way before wrapInt reduces the
    // product to the result type.
    uint64_t v = uint64_t(b.args[0]->evalInt(c));
    return Value::Int(wrapInt(int64_t(v * v), b.type));
  }
  double d = b.args[0]->evalFloat(c);
  return Value::Float(d * d);
}

Value bTrunc(Ctx& c, BuiltinExpr& b) {
  double d = b.args[0]->evalFloat(c);
  // Converting NaN, an infinity or a value beyond int64_t is undefined in C++, so it must be
  // stopped before the cast. The limit lies a little under 2^63, about 9.223e18.
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) raiseError(c, "EInvalidOp", QStringLiteral("Invalid floating point operation"));
  return Value::Int(int64_t(d));
}

Value bRound(Ctx& c, BuiltinExpr& b) {
  double d = b.args[0]->evalFloat(c);
  if (!std::isfinite(d) || std::fabs(d) > 9.2e18) raiseError(c, "EInvalidOp", QStringLiteral("Invalid floating point operation"));
  // nearbyint follows the current rounding mode; in the default one halves go to the even
  // neighbour, so 2.5 gives 2 and 3.5 gives 4.
  return Value::Int(int64_t(std::nearbyint(d)));
}

Value bPos(Ctx& c, BuiltinExpr& b) {
  Value sub = b.args[0]->eval(c);
  Value s = b.args[1]->eval(c);
  int64_t from = b.args.size() > 2 ? b.args[2]->evalInt(c) : 1;
  if (from < 1) from = 1;
  QString ts, tsub;
  const QString& hs = s.k == VK::Str ? s.strRef() : (ts = s.toString());
  const QString& ns = sub.k == VK::Str ? sub.strRef() : (tsub = sub.toString());
  // Qt finds an empty string at the start position, which would give a non-zero result; here an
  // empty search text is never found.
  if (ns.isEmpty()) return Value::Int(0);
  // Shifts between Pascal's 1-based and Qt's 0-based positions: Pos('l', 'hello', 4) searches from
  // 3, finds 3 and gives 4. A miss is -1 in Qt and so becomes 0.
  return Value::Int(hs.indexOf(ns, qsizetype(from - 1)) + 1);
}

Value bIntToStr(Ctx& c, BuiltinExpr& b) { return Value::Str(QString::number(b.args[0]->evalInt(c))); }
Value bOdd(Ctx& c, BuiltinExpr& b) { return Value::Bool(b.args[0]->evalInt(c) & 1); }
// On an AnsiChar through the ANSI code page; a case partner the code page
// lacks leaves the character as it is.
Value changeCase(Ctx& c, BuiltinExpr& b, bool upper) {
  int64_t ch = b.args[0]->evalInt(c);
  if (b.type->k != TK::AChar) {
    const QChar q{char16_t(ch)};
    return Value::Char((upper ? q.toUpper() : q.toLower()).unicode());
  }
  const QChar q(AnsiCharToChar(uint8_t(ch)));
  const QChar changed = upper ? q.toUpper() : q.toLower();
  // Returns the original byte when the case does not change, which avoids a needless trip through
  // the code page.
  if (changed == q) return Value::Char(ch);
  const uint8_t back = CharToAnsiChar(changed.unicode());
  // The byte is mapped back to check that it really stands for the changed character, as a lossy
  // conversion would yield some substitute.
  return Value::Char(AnsiCharToChar(back) == changed.unicode() ? back : ch);
}
Value bUpCase(Ctx& c, BuiltinExpr& b) { return changeCase(c, b, true); }
Value bLowCase(Ctx& c, BuiltinExpr& b) { return changeCase(c, b, false); }
Value bConcat(Ctx& c, BuiltinExpr& b) {
  QString s;
  for (Expr* a : b.args) s += a->eval(c).toString();
  return Value::Str(s);
}

}  // namespace

// Recognizes an unfolded Chr call by its function pointer. A folded one is a ConstExpr by then and
// is marked through ordinalChar in builtin().
bool isChrCall(const Expr* x) {
  auto* b = dynamic_cast<const BuiltinExpr*>(x);
  return b && b->fn == bChr;
}

// Builds the expression for built-in id. The arguments are callNode's kids from firstArg on, and a
// null callNode means a call without any. The checks rely on error() not returning: the code after
// them uses the operands as if they had passed.
Expr* Compiler::builtin(int id, Node* callNode, size_t firstArg, Pos pos) {
  std::vector<Node*> an;
  if (callNode)
    for (size_t i = firstArg; i < callNode->kids.size(); i++) an.push_back(callNode->kids[i]);
  auto need = [&](size_t lo, size_t hi, const char* name) {
    if (an.size() < lo) error(pos, QStringLiteral("Not enough actual parameters for '%1'").arg(QLatin1String(name)));
    if (an.size() > hi) error(pos, QStringLiteral("Too many actual parameters for '%1'").arg(QLatin1String(name)));
  };
  auto make = [&](BuiltinExpr::Fn fn, Type* rt) {
    auto* b = newExpr<BuiltinExpr>(e_, fn);
    b->type = rt;
    b->pos = pos;
    return b;
  };
  auto lvalue = [&](Node* n, const char* what) {
    Expr* x = finish(designator(n), n->pos);
    // The run-time functions write through ref(), so the operand must be a variable; a StrIndex is
    // refused even where it counts as an lvalue.
    if (!x->isLValue() || dynamic_cast<StrIndex*>(x))
      error(n->pos, QStringLiteral("Variable required for '%1'").arg(QLatin1String(what)));
    return x;
  };
  auto isConstAll = [](BuiltinExpr* b) {
    for (Expr* a : b->args)
      if (!a->isConst()) return false;
    return true;
  };
  // High/Low/SizeOf/Length may name a type or a static array: answered here.
  auto typeOrExpr = [&](Node* n, Type*& t) -> Expr* {
    if (n->kind == NK::Ident) {
      Symbol* s = lookup(n->s);
      if (s && s->k == SymK::Type) {
        t = s->type;
        return nullptr;
      }
      // A name the script has declared hides a built-in type of the same name, so the built-in
      // table is consulted only when lookup finds nothing. A null return tells the caller that t
      // came from a type name.
      if (!s && T.builtins.contains(n->s.toLower())) {
        t = T.builtins.value(n->s.toLower());
        return nullptr;
      }
    }
    Expr* x = expr(n);
    t = x->type;
    return x;
  };
  switch (id) {
    case BLength: {
      need(1, 1, "Length");
      Type* t;
      Expr* x = typeOrExpr(an[0], t);
      // The bounds are part of the type, so array[3..7] gives 7 - 3 + 1 = 5 and the operand is
      // never evaluated.
      if (t->k == TK::SArray) return constant(Value::Int(t->hi - t->lo + 1), T.tInteger, pos);
      if (!x || !(t->isString() || t->k == TK::DArray || t->k == TK::OpenArray || t->k == TK::ArrayOfConst || t->k == TK::Variant))
        error(an[0]->pos, QStringLiteral("String or array expected in 'Length'"));
      auto* b = make(bLength, T.tInteger);
      b->args = {x};
      return x->isConst() ? fold(b) : b;
    }
    case BSetLength: {
      if (an.size() < 2) need(2, 2, "SetLength");
      Expr* x = lvalue(an[0], "SetLength");
      Type* t = x->type;
      if (!t->isStrType() && t->k != TK::DArray) error(an[0]->pos, QStringLiteral("String or dynamic array expected in 'SetLength'"));
      // A string takes exactly one length, a dynamic array one or more, the first for the
      // outermost level. bSetLength depends on at least one being there, since it reads dims[0].
      if (t->isStrType() && an.size() > 2) need(2, 2, "SetLength");
      auto* b = make(bSetLength, T.tVoid);
      b->args = {x};
      b->argType = t;
      for (size_t i = 1; i < an.size(); i++) b->args.push_back(convert(expr(an[i]), T.tInt64, an[i]->pos));
      return b;
    }
    case BHigh:
    case BLow: {
      need(1, 1, id == BHigh ? "High" : "Low");
      Type* t;
      Expr* x = typeOrExpr(an[0], t);
      if (t->k == TK::SArray || (t->isOrdinal() && !x)) {
        // The answer has the index type, so High of an array['a'..'z'] is a Char and not a number.
        // Without a recorded index type it is an Integer.
        Type* rt = t->k == TK::SArray ? (t->index ? t->index : T.tInteger) : t;
        Value v = Value::Int(id == BHigh ? t->hi : t->lo);
        if (rt->k == TK::Char || rt->k == TK::AChar) v.k = VK::Char;
        if (rt->k == TK::Bool) v.k = VK::Bool;
        return constant(v, rt, pos);
      }
      if (x && (t->k == TK::DArray || t->k == TK::OpenArray || t->k == TK::ArrayOfConst || t->isStrType())) {
        // Strings run from 1 to their length, so High is the same as Length; arrays run from 0, so
        // High is one less.
        if (id == BLow) return constant(Value::Int(t->isStrType() ? 1 : 0), T.tInteger, pos);
        if (t->isStrType()) {
          auto* b = make(bLength, T.tInteger);
          b->args = {x};
          return b;
        }
        auto* b = make(bHighDyn, T.tInteger);
        b->args = {x};
        return b;
      }
      error(an[0]->pos, QStringLiteral("Ordinal type or array expected"));
    }
    case BInc:
    case BDec: {
      need(1, 2, id == BInc ? "Inc" : "Dec");
      Expr* x = lvalue(an[0], id == BInc ? "Inc" : "Dec");
      if (!x->type->isOrdinal()) error(an[0]->pos, QStringLiteral("Ordinal variable expected"));
      // A const parameter or loop variable is still an lvalue, so the read-only mark on its symbol
      // has to be tested separately.
      if (Symbol* s = an[0]->kind == NK::Ident ? lookup(an[0]->s) : nullptr; s && s->loc.readOnly)
        error(an[0]->pos, QStringLiteral("Constant parameter or loop variable '%1' cannot be assigned to").arg(an[0]->s));
      auto* b = make(bIncDec, T.tVoid);
      b->args = {x};
      if (an.size() > 1) b->args.push_back(convert(expr(an[1]), T.tInt64, an[1]->pos));
      b->extra = id == BInc ? 1 : -1;
      b->argType = x->type;
      return b;
    }
    case BOrd: {
      need(1, 1, "Ord");
      Expr* x = expr(an[0]);
      if (!x->type->isOrdinal()) error(an[0]->pos, QStringLiteral("Ordinal value expected in 'Ord'"));
      // An integer keeps its type and thereby its width and sign; other ordinals become Integer.
      auto* b = make(bOrd, x->type->k == TK::Int ? x->type : T.tInteger);
      b->args = {x};
      return x->isConst() ? fold(b) : b;
    }
    case BChr: {
      need(1, 1, "Chr");
      Expr* x = expr(an[0]);
      if (x->type->k != TK::Int) mismatch(an[0]->pos, T.tInteger, x->type);
      auto* b = make(bChr, T.tChar);
      b->args = {x};
      if (!x->isConst()) return b;
      Expr* r = fold(b);
      // After folding, nothing shows that this constant came from Chr, so the mark carries that
      // on; isChrCall covers the unfolded case.
      if (auto* k = dynamic_cast<ConstExpr*>(r)) k->ordinalChar = true;
      return r;
    }
    case BSucc:
    case BPred: {
      need(1, 1, id == BSucc ? "Succ" : "Pred");
      Expr* x = expr(an[0]);
      if (!x->type->isOrdinal()) error(an[0]->pos, QStringLiteral("Ordinal value expected"));
      auto* b = make(bSuccPred, x->type);
      b->args = {x};
      b->extra = id == BSucc ? 1 : -1;
      b->argType = x->type;
      return x->isConst() ? fold(b) : b;
    }
    case BAssigned: {
      need(1, 1, "Assigned");
      Expr* x = expr(an[0]);
      if (an[0]->kind == NK::Ident || an[0]->kind == NK::Field) {
        // Assigned(Event) names the property or variable, not a call of it.
        x = finish(designator(an[0]), an[0]->pos);
      }
      TK k = x->type->k;
      if (k != TK::Class && k != TK::ProcPtr && k != TK::Pointer && k != TK::DArray && k != TK::Variant && k != TK::Nil)
        error(an[0]->pos, QStringLiteral("Object, array or procedure value expected in 'Assigned'"));
      auto* b = make(bAssigned, T.tBoolean);
      b->args = {x};
      return b;
    }
    case BCopy: {
      need(1, 3, "Copy");
      Expr* x = expr(an[0]);
      Type* t = x->type;
      if (!t->isString() && t->k != TK::DArray && t->k != TK::OpenArray && t->k != TK::Variant)
        error(an[0]->pos, QStringLiteral("String or array expected in 'Copy'"));
      // Leaving out the index is allowed just for dynamic and open arrays, where it means a copy
      // of the whole.
      if (an.size() < 2 && t->k != TK::DArray && t->k != TK::OpenArray) need(2, 3, "Copy");
      if (t->k == TK::Variant) x = convert(x, T.tString, an[0]->pos), t = T.tString;
      if (t->k == TK::AChar) x = convert(x, T.tAnsiString, an[0]->pos), t = T.tAnsiString;
      Type* rt = t->k == TK::AStr || t->k == TK::AChar ? T.tAnsiString : t->isString() ? T.tString : t;
      // An open array exists only as a parameter, so the copy is typed as a new dynamic array with
      // the same element type.
      if (t->k == TK::OpenArray) {
        rt = T.make(TK::DArray);
        rt->elem = t->elem;
      }
      auto* b = make(bCopy, rt);
      b->args = {x};
      for (size_t i = 1; i < an.size(); i++) b->args.push_back(convert(expr(an[i]), T.tInt64, an[i]->pos));
      b->argType = t;
      return isConstAll(b) ? fold(b) : b;
    }
    case BDelete: {
      need(3, 3, "Delete");
      Expr* x = lvalue(an[0], "Delete");
      if (!x->type->isStrType() && x->type->k != TK::DArray) error(an[0]->pos, QStringLiteral("String variable expected in 'Delete'"));
      auto* b = make(bDelete, T.tVoid);
      b->args = {x, convert(expr(an[1]), T.tInt64, an[1]->pos), convert(expr(an[2]), T.tInt64, an[2]->pos)};
      b->argType = x->type;
      return b;
    }
    case BInsert: {
      need(3, 3, "Insert");
      Expr* x = lvalue(an[1], "Insert");
      if (!x->type->isStrType()) error(an[1]->pos, QStringLiteral("String variable expected in 'Insert'"));
      Expr* sub = expr(an[0]);
      if (!sub->type->isString()) mismatch(an[0]->pos, T.tString, sub->type);
      auto* b = make(bInsert, T.tVoid);
      sub = convert(sub, x->type->k == TK::AStr ? T.tAnsiString : T.tString, an[0]->pos);
      // The source puts the text first and the target second, and bInsert reads args in that same
      // order. The text already has the target's string kind by now.
      b->args = {sub, x, convert(expr(an[2]), T.tInt64, an[2]->pos)};
      b->argType = x->type;
      return b;
    }
    case BInclude:
    case BExclude: {
      need(2, 2, id == BInclude ? "Include" : "Exclude");
      Expr* x = lvalue(an[0], "Include");
      if (x->type->k != TK::Set) error(an[0]->pos, QStringLiteral("Set variable expected"));
      auto* b = make(bInclExcl, T.tVoid);
      b->args = {x, convert(expr(an[1], x->type->elem), x->type->elem, an[1]->pos)};
      b->extra = id == BInclude ? 1 : -1;
      return b;
    }
    case BSizeOf: {
      need(1, 1, "SizeOf");
      Type* t;
      // Only the type matters; the expression is compiled to learn it and then dropped, so it
      // never runs. The sizes are those a Pascal program expects, not the memory a Value takes.
      typeOrExpr(an[0], t);
      int64_t size = 4;
      switch (t->k) {
        case TK::Int: size = t->size; break;
        case TK::Bool: case TK::AChar: size = 1; break;
        case TK::Char: size = 2; break;
        case TK::Float: size = t == T.tSingle ? 4 : 8; break;
        case TK::Variant: size = 16; break;
        case TK::Enum: size = (t->base ? t->base : t)->size; break;
        default: size = 8; break;
      }
      return constant(Value::Int(size), T.tInteger, pos);
    }
    case BWrite:
    case BWriteln: {
      auto* b = make(bWrite, T.tVoid);
      for (Node* a : an) {
        Expr* x = expr(a);
        TK k = x->type->k;
        if (k == TK::Void || k == TK::Record || k == TK::SArray || k == TK::DArray || k == TK::Class || k == TK::Set)
          error(a->pos, QStringLiteral("Illegal type in Write/Writeln statement"));
        b->args.push_back(ansiToChar(x));
      }
      b->extra = id == BWriteln ? 1 : 0;
      return b;
    }
    case BRead:
    case BReadln: {
      need(0, 1, id == BRead ? "Read" : "Readln");
      auto* b = make(bRead, T.tVoid);
      if (!an.empty()) b->args.push_back(lvalue(an[0], "Readln"));
      b->extra = id == BReadln ? 1 : 0;
      return b;
    }
    case BAbs:
    case BSqr: {
      need(1, 1, id == BAbs ? "Abs" : "Sqr");
      Expr* x = expr(an[0]);
      if (!x->type->isNumeric() && x->type->k != TK::Variant) error(an[0]->pos, QStringLiteral("Number expected"));
      // Small integers widen to Integer, so Sqr of a Byte can exceed 255. 64-bit types and
      // Cardinal keep their own width and sign, and every other number becomes Extended.
      Type* rt = x->type->k == TK::Int
                     ? (x->type->size == 8 ? (x->type->uns ? T.tUInt64 : T.tInt64)
                        : x->type->uns && x->type->size == 4 ? T.tCardinal : T.tInteger)
                     : x->type->k == TK::Variant ? T.tVariant : T.tExtended;
      auto* b = make(id == BAbs ? bAbs : bSqr, rt);
      b->args = {x};
      // Sqr of a Variant is computed in floating point: one holding 3 gives 9.0. Abs keeps the
      // Variant type, so that bAbs can look at the kind at run time.
      b->argType = x->type->k == TK::Variant && id == BSqr ? T.tExtended : x->type;
      return x->isConst() ? fold(b) : b;
    }
    case BTrunc:
    case BRound: {
      need(1, 1, id == BTrunc ? "Trunc" : "Round");
      Expr* x = convert(expr(an[0]), T.tExtended, an[0]->pos);
      auto* b = make(id == BTrunc ? bTrunc : bRound, T.tInt64);
      b->args = {x};
      return x->isConst() ? fold(b) : b;
    }
    case BPos: {
      need(2, 3, "Pos");
      auto* b = make(bPos, T.tInteger);
      b->args = {convert(expr(an[0]), T.tString, an[0]->pos), convert(expr(an[1]), T.tString, an[1]->pos)};
      if (an.size() > 2) b->args.push_back(convert(expr(an[2]), T.tInt64, an[2]->pos));
      return isConstAll(b) ? fold(b) : b;
    }
    case BIntToStr: {
      need(1, 1, "IntToStr");
      Expr* x = expr(an[0]);
      if (x->type->k != TK::Int && x->type->k != TK::Variant) mismatch(an[0]->pos, T.tInteger, x->type);
      auto* b = make(bIntToStr, T.tString);
      b->args = {convert(x, T.tInt64, an[0]->pos)};
      return isConstAll(b) ? fold(b) : b;
    }
    case BOdd: {
      need(1, 1, "Odd");
      auto* b = make(bOdd, T.tBoolean);
      b->args = {convert(expr(an[0]), T.tInt64, an[0]->pos)};
      return isConstAll(b) ? fold(b) : b;
    }
    case BUpCase:
    case BLowCase: {
      need(1, 1, id == BUpCase ? "UpCase" : "LowCase");
      Expr* x = expr(an[0]);
      if (x->type->k != TK::Char && x->type->k != TK::AChar) mismatch(an[0]->pos, T.tChar, x->type);
      auto* b = make(id == BUpCase ? bUpCase : bLowCase, x->type);
      b->args = {x};
      return isConstAll(b) ? fold(b) : b;
    }
    case BConcat: {
      // Takes any number of arguments, including none, which gives an empty string. The call is
      // left for run time even when its arguments are constant.
      auto* b = make(bConcat, T.tString);
      for (Node* a : an) b->args.push_back(convert(expr(a), T.tString, a->pos));
      return b;
    }
    default: break;
  }
  error(pos, QStringLiteral("Unknown built-in routine"));
}

}  // namespace pscript
