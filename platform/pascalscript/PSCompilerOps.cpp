/*
 * Turns expression nodes of the syntax tree into typed, executable expression nodes. expr() picks
 * the handler by node kind; binary(), unary() and setLiteral() call back into it for their
 * operands, then choose a result node and a type from the operand types. The expected type passed
 * down is a hint for procedure values and set elements, not a conversion, so the caller still
 * converts or checks what it gets. Operations whose operands are constant go through fold(). The
 * code relies on error() not returning, because the lines after it use values that a failed test
 * leaves unset.
 */
#include "platform/pascalscript/PSCompiler.h"

namespace pscript {

Expr* Compiler::expr(Node* n, Type* expected) {
  Expr* x = nullptr;
  switch (n->kind) {
    case NK::IntLit: {
      // The literal's value picks its type: 2147483647 is an Integer, 2147483648 an Int64.
      Type* t = (n->i >= INT32_MIN && n->i <= INT32_MAX) ? T.tInteger : T.tInt64;
      return constant(Value::Int(n->i), t, n->pos);
    }
    case NK::FloatLit: return constant(Value::Float(n->d), T.tExtended, n->pos);
    case NK::StrLit:
      // A literal of exactly one character is typed Char, so 'a' is a Char while 'ab' and '' are
      // strings. Where a string is needed, the conversion is up to the user of the expression.
      if (n->s.size() == 1) return constant(Value::Char(n->s[0].unicode()), T.tChar, n->pos);
      return constant(Value::Str(n->s), T.tString, n->pos);
    case NK::NilLit: return constant(Value::Nil(), T.tNil, n->pos);
    case NK::Ident:
    case NK::Field:
    case NK::Index:
    case NK::Call: {
      // Where a procedural type is wanted, the name is first tried as a routine value. A null
      // answer means it is not one, and the name is then compiled as an ordinary designator.
      if (expected && expected->k == TK::ProcPtr)
        if (Expr* pv = procValue(n, expected)) return pv;
      x = finish(designator(n), n->pos);
      break;
    }
    case NK::Binary: x = binary(n->op, n->kids[0], n->kids[1], n->pos); break;
    case NK::Unary: x = unary(n->op, n->kids[0], n->pos); break;
    case NK::SetLit: x = setLiteral(n, expected); break;
    case NK::AddrOf: {
      Expr* pv = procValue(n, expected && expected->k == TK::ProcPtr ? expected : nullptr);
      if (!pv) error(n->pos, QStringLiteral("Routine name expected after '@'"));
      return pv;
    }
    case NK::Deref: error(n->pos, QStringLiteral("Pointers are not supported"));
    default: error(n->pos, QStringLiteral("Expression expected"));
  }
  // Row 0 means that no position was set yet. A position already given by the inner call is kept,
  // as it may be more exact.
  if (!x->pos.row) x->pos = n->pos;
  return x;
}

static bool isAnsiKind(const Type* t) { return t->k == TK::AStr || t->k == TK::AChar; }

// The tests run from special to general: is/as and in first, then Variants, comparisons, the
// operators with string, set, float or Boolean forms, and at the end plain integer arithmetic.
// Moving a test changes which node a mix of types gets.
Expr* Compiler::binary(int op, Node* an, Node* bn, Pos pos) {
  if (op == OpIs || op == OpAs) {
    Expr* a = expr(an);
    // The right side names a type, not a value, so it goes through designator(); expr() would try
    // to make a value of it.
    Item ti = designator(bn);
    if (ti.k != Item::TypeRef || ti.t->k != TK::Class) error(bn->pos, QStringLiteral("Class type expected"));
    if (a->type->k != TK::Class && a->type->k != TK::Nil) error(an->pos, QStringLiteral("Object expected"));
    Expr* r;
    if (op == OpIs) {
      r = newExpr<IsExpr>(e_, a, ti.t->cls);
      r->type = T.tBoolean;
    } else {
      r = newExpr<AsExpr>(e_, a, ti.t->cls);
      r->type = ti.t;
    }
    r->pos = pos;
    return r;
  }
  if (op == OpIn) {
    Expr* a = expr(an);
    if (!a->type->isOrdinal() && a->type->k != TK::Variant) error(an->pos, QStringLiteral("Ordinal value expected before 'in'"));
    Type* st = nullptr;
    if (bn->kind == NK::SetLit) {
      // A set literal has no declared type of its own. A temporary set type built on the left
      // operand's type makes setLiteral() check the elements against that operand.
      st = T.make(TK::Set);
      st->elem = a->type;
    }
    Expr* s = expr(bn, st);
    if (s->type->k != TK::Set && s->type->k != TK::EmptySet) error(bn->pos, QStringLiteral("Set expected after 'in'"));
    // Integers of different widths may be mixed even where assignable() refuses them. The empty
    // set has a kind of its own and skips this test, so elem is read from real set types only.
    if (s->type->k == TK::Set && !assignable(s->type->elem, a->type) &&
        !(s->type->elem->k == TK::Int && a->type->k == TK::Int))
      mismatch(an->pos, s->type->elem, a->type);
    auto* r = newExpr<InSet>(e_, a, s);
    r->type = T.tBoolean;
    r->pos = pos;
    return (a->isConst() && s->isConst()) ? fold(r) : r;
  }
  Expr* a = expr(an);
  // A set on the left lends its type to the right operand, so that in s + [1, 2] the literal gets
  // the element type of s.
  Expr* b = expr(bn, (a->type->k == TK::Set || a->type->k == TK::EmptySet) ? a->type : nullptr);
  if (a->type->k == TK::Set && bn->kind != NK::SetLit && b->type->k == TK::Set && an->kind == NK::SetLit) {
  }
  Type* ta = a->type;
  Type* tb = b->type;
  if (ta->k == TK::Void || tb->k == TK::Void) error(pos, QStringLiteral("Expression has no value"));
  bool cmpOp = op >= OpEq && op <= OpGe;
  // Taken before the operands are wrapped in conversions below, so constness is judged on the
  // operands as written.
  bool konst = a->isConst() && b->isConst();
  Expr* r = nullptr;
  auto done = [&](Expr* x, Type* t) {
    x->type = t;
    x->pos = pos;
    return konst ? fold(x) : x;
  };
  // Variants come before the typed cases because their real kind is known only at run time. With a
  // Boolean on one side, and/or converts the other side and becomes a BoolOp; other mixes are left
  // to VariantBin.
  if (ta->k == TK::Variant || tb->k == TK::Variant) {
    if (op == OpAnd || op == OpOr) {
      if (ta->k == TK::Bool || tb->k == TK::Bool) {
        r = newExpr<BoolOp>(e_, op, convert(a, T.tBoolean, pos), convert(b, T.tBoolean, pos));
        return done(r, T.tBoolean);
      }
    }
    r = newExpr<VariantBin>(e_, op, ansiToChar(a), ansiToChar(b));
    return done(r, cmpOp ? T.tBoolean : T.tVariant);
  }
  if (cmpOp) {
    Compare::Kind kind;
    // The order of this chain matters. Two integers are matched before the general numeric test,
    // so they are compared as integers and not as floating point. Sets accept =, <>, <= and >= but
    // not < or >, and references accept = and <> alone.
    if (ta->k == TK::Int && tb->k == TK::Int) kind = Compare::Int;
    else if (ta->isNumeric() && tb->isNumeric()) kind = Compare::Float;
    else if ((ta->k == TK::Char || ta->k == TK::AChar) && (tb->k == TK::Char || tb->k == TK::AChar)) kind = Compare::Int;
    else if (ta->k == TK::Bool && tb->k == TK::Bool) kind = Compare::Int;
    else if (ta->k == TK::Enum && tb->k == TK::Enum && assignable(ta, tb)) kind = Compare::Int;
    else if (ta->isString() && tb->isString()) kind = (ta->k == TK::AStr && tb->k == TK::AStr) ? Compare::AStr : Compare::Str;
    else if ((ta->k == TK::Set || ta->k == TK::EmptySet) && (tb->k == TK::Set || tb->k == TK::EmptySet) &&
             (assignable(ta, tb) || assignable(tb, ta)) && op != OpLt && op != OpGt)
      kind = Compare::Set;
    else if ((op == OpEq || op == OpNe) &&
             ((ta->k == TK::Class || ta->k == TK::Nil || ta->k == TK::ProcPtr || ta->k == TK::Pointer) &&
              (tb->k == TK::Class || tb->k == TK::Nil || tb->k == TK::ProcPtr || tb->k == TK::Pointer)) &&
             (assignable(ta, tb) || assignable(tb, ta) || ta->k == TK::Nil || tb->k == TK::Nil))
      kind = Compare::Ref;
    else if ((op == OpEq || op == OpNe) && (ta->k == TK::DArray || tb->k == TK::DArray) &&
             (ta->k == TK::Nil || tb->k == TK::Nil || sameType(ta, tb)))
      kind = Compare::Ref;
    else
      error(pos, QStringLiteral("Incompatible types for comparison: '%1' and '%2'").arg(ta->display(), tb->display()));
    // An AnsiChar compared with a Char or a string is decoded first.
    if ((kind == Compare::Int && ta->k != tb->k && (ta->k == TK::AChar || tb->k == TK::AChar)) || kind == Compare::Str) {
      a = ansiToChar(a);
      b = ansiToChar(b);
    }
    r = newExpr<Compare>(e_, kind, op, a, b);
    return done(r, T.tBoolean);
  }
  switch (op) {
    case OpAdd:
      if (ta->isString() && tb->isString()) {
        auto* c = newExpr<StrConcat>(e_);
        // Flattens nested concatenations: (a + b) + c ends as one node with the parts a, b, c,
        // still in source order. assign() depends on this to find the target as the first part of
        // s := s + x + y.
        auto add = [&](Expr* x) {
          if (auto* sc = dynamic_cast<StrConcat*>(x); sc && !sc->isConst()) {
            for (Expr* p : sc->parts) c->parts.push_back(p);
          } else {
            c->parts.push_back(x);
          }
        };
        add(a);
        add(b);
        // The result is an AnsiString only if both sides are Ansi kinds. Otherwise the parts are
        // decoded one by one, including those taken over from a flattened Ansi concatenation.
        c->ansi = isAnsiKind(ta) && isAnsiKind(tb);
        if (!c->ansi)
          for (Expr*& p : c->parts) p = ansiToChar(p);
        return done(c, c->ansi ? T.tAnsiString : T.tString);
      }
      [[fallthrough]];
    case OpSub:
    case OpMul:
      if ((ta->k == TK::Set || ta->k == TK::EmptySet) && (tb->k == TK::Set || tb->k == TK::EmptySet)) {
        if (!assignable(ta, tb) && !assignable(tb, ta)) mismatch(pos, ta, tb);
        r = newExpr<SetOp>(e_, op, a, b);
        // The empty set has no element type, so [] + s takes the type of s; in other cases the
        // left type wins.
        return done(r, ta->k == TK::Set ? ta : tb);
      }
      [[fallthrough]];
    case OpDivide:
      // Integer pairs leave the switch to get their width below. Division with '/' stays here and
      // gives an Extended even for two integers: 7 / 2 is 3.5.
      if (ta->k == TK::Int && tb->k == TK::Int && op != OpDivide) break;
      if (ta->isNumeric() && tb->isNumeric()) {
        r = newExpr<FloatBin>(e_, op, a, b);
        return done(r, T.tExtended);
      }
      error(pos, QStringLiteral("Operator not applicable to '%1' and '%2'").arg(ta->display(), tb->display()));
    case OpAnd:
    case OpOr:
    case OpXor:
      if (ta->k == TK::Bool && tb->k == TK::Bool) {
        r = newExpr<BoolOp>(e_, op, a, b);
        return done(r, T.tBoolean);
      }
      break;
    default: break;
  }
  if (ta->k != TK::Int || tb->k != TK::Int)
    error(pos, QStringLiteral("Operator not applicable to '%1' and '%2'").arg(ta->display(), tb->display()));
  // Width of integer arithmetic.
  Type* rt;
  // A non-negative constant next to a UInt64 counts as unsigned, so that
  // U div 7 divides without sign.
  auto unsignedSide = [](Expr* x) { return x->type->uns || (x->isConst() && static_cast<ConstExpr*>(x)->v.i >= 0); };
  // An 8-byte operand makes the result 8 bytes wide. Below that, Cardinal with Cardinal stays
  // Cardinal, Cardinal with Integer widens to Int64 because neither 32-bit type holds both ranges,
  // and Byte with Byte is computed as Integer.
  if (ta->size == 8 || tb->size == 8) rt = (unsignedSide(a) && unsignedSide(b) && (ta->uns || tb->uns)) ? T.tUInt64 : T.tInt64;
  else if (ta->uns && tb->uns && (ta->size == 4 || tb->size == 4)) rt = T.tCardinal;
  else if ((ta->uns && ta->size == 4) || (tb->uns && tb->size == 4)) rt = T.tInt64;
  else rt = T.tInteger;
  // A shift takes its width from the left operand alone; the type of the shift count does not
  // widen it. A Byte shifted left by an Int64 is thus an Integer.
  if (op == OpShl || op == OpShr) rt = (ta->size == 8) ? T.tInt64 : (ta->uns && ta->size == 4 ? T.tCardinal : T.tInteger);
  r = newExpr<IntBin>(e_, op, a, b);
  return done(r, rt);
}

Expr* Compiler::unary(int op, Node* an, Pos pos) {
  Expr* a = expr(an);
  Type* t = a->type;
  Expr* r = nullptr;
  if (op == OpPlus) {
    if (!t->isNumeric() && t->k != TK::Variant) error(pos, QStringLiteral("Number expected"));
    // A plus sign needs no node of its own once the operand is known to be a number or a Variant.
    return a;
  }
  if (op == OpNot) {
    if (t->k == TK::Bool) {
      r = newExpr<NotBool>(e_, a);
      r->type = T.tBoolean;
    } else if (t->k == TK::Int) {
      r = newExpr<IntUnary>(e_, OpNot, a);
      // Types narrower than 4 bytes are widened first, so not applied to a Byte holding 1 gives
      // the Integer -2.
      r->type = t->size < 4 ? T.tInteger : t;
    } else if (t->k == TK::Variant) {
      r = newExpr<NotBool>(e_, convert(a, T.tBoolean, pos));
      r->type = T.tBoolean;
    } else {
      error(pos, QStringLiteral("Operator 'not' not applicable to '%1'").arg(t->display()));
    }
  } else {  // OpNeg
    if (t->k == TK::Int) {
      r = newExpr<IntUnary>(e_, OpNeg, a);
      // The negative of a large Cardinal does not fit in 32 bits (-4294967295, for example), hence
      // Int64 for that type.
      r->type = (t->size == 8) ? T.tInt64 : (t->uns && t->size == 4 ? T.tInt64 : T.tInteger);
    } else if (t->k == TK::Float) {
      r = newExpr<FloatNeg>(e_, a);
      r->type = t;
    } else if (t->k == TK::Variant) {
      // A Variant is negated as 0 - value, which leaves the choice of arithmetic to run time.
      r = newExpr<VariantBin>(e_, OpSub, constant(Value::Int(0), T.tInteger, pos), a);
      r->type = T.tVariant;
    } else {
      error(pos, QStringLiteral("Number expected"));
    }
  }
  r->pos = pos;
  return a->isConst() ? fold(r) : r;
}

Expr* Compiler::setLiteral(Node* n, Type* expected) {
  // An empty literal fits sets of different element types, so it gets the separate type tEmptySet
  // and a null heap pointer. Code that handles sets must accept both kinds.
  if (n->kids.empty()) return constant(Value::Heap(VK::Set, nullptr), T.tEmptySet, n->pos);
  Type* elemT = (expected && expected->k == TK::Set) ? expected->elem : nullptr;
  auto* s = newExpr<SetBuild>(e_);
  bool konst = true;
  Type* first = nullptr;
  for (Node* k : n->kids) {
    Node* lo = k->kind == NK::Range ? k->kids[0] : k;
    Node* hi = k->kind == NK::Range ? k->kids[1] : nullptr;
    Expr* a = expr(lo, elemT);
    Expr* b = hi ? expr(hi, elemT) : nullptr;
    if (!a->type->isOrdinal()) error(lo->pos, QStringLiteral("Ordinal value expected in a set"));
    // Without an expected set type the first element decides: ['a', 'b'] becomes a set of Char,
    // and later elements must fit that type.
    if (!first) first = a->type;
    Type* want = elemT ? elemT : first;
    if (want->k == TK::AChar) {
      // One-character literals arrive typed Char, so they are encoded before they are checked
      // against an AnsiChar element type.
      a = charToAnsi(a);
      if (b) b = charToAnsi(b);
    }
    bool okA = assignable(want, a->type) || (want->k == TK::Int && a->type->k == TK::Int);
    if (!okA) mismatch(lo->pos, want, a->type);
    if (b && !(assignable(want, b->type) || (want->k == TK::Int && b->type->k == TK::Int))) mismatch(hi->pos, want, b->type);
    if (a->isConst()) {
      int64_t v = static_cast<ConstExpr*>(a)->v.i;
      // The bound is inclusive: a constant 255 is accepted, 256 is refused at compile time.
      if (v < 0 || v > 255) error(lo->pos, QStringLiteral("Set element out of range (0..255)"));
    }
    konst = konst && a->isConst() && (!b || b->isConst());
    s->items.emplace_back(a, b);
  }
  // The expected type object itself is reused, so the literal has the very type of its context.
  // Otherwise a new set type is made for this literal.
  Type* st = expected && expected->k == TK::Set ? expected : nullptr;
  if (!st) {
    st = T.make(TK::Set);
    st->elem = first;
  }
  s->type = st;
  s->pos = n->pos;
  return konst ? fold(s) : s;
}

}  // namespace pscript
