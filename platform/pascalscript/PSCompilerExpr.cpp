/*
 * Turns parsed names, member accesses, indexes, calls and casts into typed expression nodes,
 * checking types as the nodes are built. designator, memberOf and indexOf hand each other an Item,
 * which can still be an uncalled routine, an unread property or a type name, so the next step of
 * the source decides how it is used. finish settles an Item into a value by calling the routine or
 * reading the property. Arguments pass through argument and convert, which insert conversion nodes
 * and fold them when the operand is constant. Name resolution and frame distances depend on rc_
 * and withs_, so both must describe the current source position.
 */
#include "platform/pascalscript/PSCompiler.h"

namespace pscript {

Expr* Compiler::constant(const Value& v, Type* t, Pos pos) {
  auto* c = newExpr<ConstExpr>(e_, v);
  c->type = t;
  c->pos = pos;
  return c;
}

// Evaluates the expression at compile time and replaces it with a constant of the same type and
// position. A failed evaluation returns the original node, so callers must not assume that the
// result is constant.
Expr* Compiler::fold(Expr* x) {
  if (x->isConst()) return x;
  try {
    Value v = x->eval(e_.ctx);
    return constant(v, x->type, x->pos);
  } catch (ScriptException&) {
    return x;  // reported when the expression runs
  } catch (std::bad_alloc&) {
    return x;
  }
}

// Number of frames to walk outwards from the routine being compiled: 0 is its own frame, and code
// at level 3 naming a level 1 variable gets 2.
int Compiler::hopsTo(int level) const { return rc_->level - level; }

// Distance to the frame of the routine that encloses r, or -1 when r needs no enclosing frame.
// Code at level 2 calling its own nested level 3 routine gets 2 - (3 - 1) = 0; that level 3
// routine calling itself gets 3 - 2 = 1.
int Compiler::callHops(Routine* r) const {
  if (r->isHost || r->level <= 1) return -1;
  return rc_->level - (r->level - 1);
}

// Picks the node by where the variable lives. Globals are bound straight to their cell, while
// locals use an index in a frame, so the node is valid only inside the routine being compiled now.
Expr* Compiler::varExpr(const Symbol& s) {
  Expr* x;
  if (s.loc.where == VarLoc::Global) {
    x = newExpr<CellVar>(e_, s.loc.cell);
  } else {
    int hops = hopsTo(s.loc.level);
    if (hops == 0) {
      if (s.loc.byRef) x = newExpr<VarParam>(e_, s.loc.idx);
      else x = newExpr<LocalVar>(e_, s.loc.idx);
    } else {
      // By-reference parameters of an outer routine share this node with plain outer variables;
      // the byRef flag tells them apart.
      x = newExpr<OuterVar>(e_, s.loc.idx, hops, s.loc.byRef);
    }
  }
  x->type = s.type;
  return x;
}

// ---------------------------------------------------------------- designators

Compiler::Item Compiler::designator(Node* n) {
  // Any node kind not handled in the switch ends at the bottom as an ordinary expression, so
  // callers may pass every kind of operand.
  Item it;
  it.pos = n->pos;
  switch (n->kind) {
    case NK::Ident: {
      // Subjects of enclosing with statements first, innermost first.
      for (auto w = withs_.rbegin(); w != withs_.rend(); ++w) {
        // The with subject sits in a frame slot, so a routine nested deeper than that slot reaches
        // it through hops, as it would an outer variable.
        auto* base = newExpr<TempRef>(e_, w->slot, hopsTo(w->level));
        base->type = w->type;
        if (w->type->k == TK::Record) {
          // A subject without this member is passed over silently, and the search goes on to the
          // next outer with and then to the ordinary scopes.
          if (w->type->fieldIndex(n->s) >= 0) {
            Item b;
            b.e = base;
            return memberOf(b, n->s, n->pos);
          }
        } else if (w->type->k == TK::Class && w->type->cls) {
          QString up = n->s.toUpper();
          if (w->type->cls->findProp(up) || w->type->cls->findMethod(up)) {
            Item b;
            b.e = base;
            return memberOf(b, n->s, n->pos);
          }
        }
      }
      Symbol* s = lookup(n->s);
      if (!s) error(n->pos, QStringLiteral("Unknown identifier '%1'").arg(n->s));
      switch (s->k) {
        case SymK::Var: it.e = varExpr(*s); return it;
        case SymK::Const: it.e = constant(s->val, s->type, n->pos); return it;
        case SymK::Type: it.k = Item::TypeRef; it.t = s->type; return it;
        case SymK::Routine:
          it.k = Item::Rout;
          it.r = s->routine;
          // The distance is taken now, while rc_ is the calling routine, and travels in the Item
          // until the call is built.
          it.hops = callHops(s->routine);
          return it;
        case SymK::Builtin: it.k = Item::Builtin; it.builtin = s->builtin; return it;
        case SymK::Unit: it.k = Item::Unit; return it;
      }
      break;
    }
    case NK::Field: return memberOf(designator(n->kids[0]), n->s, n->pos);
    case NK::Index: return indexOf(designator(n->kids[0]), n);
    case NK::Call: {
      Item c = designator(n->kids[0]);
      // Parentheses after a late-bound member turn the existing node into a method call instead of
      // wrapping it. Once it has been indexed, its arguments are already filled, so it takes the
      // general path below as a value.
      if (c.k == Item::Late && !c.lateIndexed) {
        c.late->mode = LateCall::Call;
        lateArgs(c.late, n, 1);
        it.e = c.late;
        return it;
      }
      switch (c.k) {
        case Item::Rout: it.e = call(c.r, n, 1, nullptr, c.hops, c.ctorClass, n->pos); return it;
        // kids[0] is the callee, hence the first argument index of 1 in these calls.
        case Item::Method: it.e = call(c.r, n, 1, c.e, -1, nullptr, n->pos); return it;
        case Item::Builtin: it.e = builtin(c.builtin, n, 1, n->pos); return it;
        case Item::TypeRef:
          if (n->kids.size() != 2) error(n->pos, QStringLiteral("A type cast takes one value"));
          it.e = typeCast(c.t, n->kids[1], n->pos);
          return it;
        default: {
          // A callee that is none of the above has to yield a procedure variable. Finishing it
          // first lets a property or an array element of procedure type be called.
          Expr* f = finish(c, n->pos);
          if (f->type->k != TK::ProcPtr) error(n->pos, QStringLiteral("Routine or procedure variable expected"));
          // A routine shape carrying the procedure type's signature for the checks.
          e_.scriptRoutines.push_back(std::make_unique<Routine>());
          Routine* shape = e_.scriptRoutines.back().get();
          shape->name = QStringLiteral("procedure variable");
          shape->sig = f->type->sig;
          shape->isHost = false;
          it.e = call(shape, n, 1, nullptr, -1, nullptr, n->pos, f);
          return it;
        }
      }
    }
    default: break;
  }
  it.e = expr(n);
  return it;
}

// Resolves the name after a dot. Units and types are handled first because they have no value; any
// other base is finished into an expression before its type is examined.
Compiler::Item Compiler::memberOf(Item base, const QString& name, Pos pos) {
  Item it;
  it.pos = pos;
  QString up = name.toUpper();
  if (base.k == Item::Unit) {
    // System symbols win over the program's own when a unit name is given. Which unit was named
    // plays no part, as the Item does not carry it.
    Symbol* s = e_.findSystem(up);
    if (!s) {
      Symbol* l = lookup(name);  // a routine of the program named through its unit
      if (l && l->k != SymK::Unit) s = l;
    }
    if (!s) error(pos, QStringLiteral("Unknown identifier '%1'").arg(name));
    switch (s->k) {
      case SymK::Var: it.e = varExpr(*s); return it;
      case SymK::Const: it.e = constant(s->val, s->type, pos); return it;
      case SymK::Type: it.k = Item::TypeRef; it.t = s->type; return it;
      case SymK::Routine: it.k = Item::Rout; it.r = s->routine; it.hops = callHops(s->routine); return it;
      case SymK::Builtin: it.k = Item::Builtin; it.builtin = s->builtin; return it;
      default: error(pos, QStringLiteral("Unknown identifier '%1'").arg(name));
    }
  }
  if (base.k == Item::TypeRef) {
    Type* t = base.t;
    if (t->k == TK::Class && t->cls) {
      Routine* r = t->cls->findMethod(up);
      // Without an instance, only constructors and class methods can be reached.
      if (r && (r->isConstructor || r->isClassMethod)) {
        it.k = Item::Rout;
        it.r = r;
        // The class written in the source is passed on, not the routine's owner class, because
        // call uses it as the type of the result.
        it.ctorClass = r->isConstructor ? t->cls : nullptr;
        return it;
      }
      error(pos, QStringLiteral("'%1' is not a constructor or class method of %2").arg(name, t->display()));
    }
    if (t->k == TK::Enum) {
      int idx = -1;
      // A type with a base borrows the names and values of that base, but the constant keeps the
      // type that was written.
      const Type* b = t->base ? t->base : t;
      for (int i = 0; i < b->enumNames.size(); i++)
        if (b->enumNames[i].compare(name, Qt::CaseInsensitive) == 0) idx = i;
      if (idx >= 0) {
        // enumValues is used instead of the position: with values 5 and 6, the second name yields
        // 6, not 1.
        it.e = constant(Value::Int(b->enumValues[size_t(idx)]), t, pos);
        return it;
      }
    }
    error(pos, QStringLiteral("Unknown member '%1' of type %2").arg(name, t->display()));
  }
  // A routine or property before the dot is called or read here, so F.X calls F without arguments
  // and then takes X from its result.
  Expr* b = finish(base, pos);
  Type* t = b->type;
  // The members of a Variant are unknown until run time, so no name check is possible here.
  if (t->k == TK::Variant) return lateMember(b, name, pos);
  if (t->k == TK::Record) {
    int idx = t->fieldIndex(name);
    if (idx < 0) error(pos, QStringLiteral("Unknown record field '%1'").arg(name));
    it.e = newExpr<FieldExpr>(e_, b, idx);
    it.e->type = t->fields[size_t(idx)].type;
    return it;
  }
  if (t->k == TK::Class && t->cls) {
    // Properties are looked up before methods. The read is not built yet, so that indexOf can
    // still add index values.
    if (PropInfo* p = t->cls->findProp(up)) {
      it.k = Item::Prop;
      it.e = b;
      it.prop = p;
      return it;
    }
    if (Routine* r = t->cls->findMethod(up)) {
      it.k = Item::Method;
      it.e = b;
      it.r = r;
      return it;
    }
    error(pos, QStringLiteral("Unknown member '%1' of class %2").arg(name, t->cls->name));
  }
  error(pos, QStringLiteral("Record or object expected before '.%1'").arg(name));
}

// Applies all values of one bracket in turn, so a[i, j] works like a[i][j]. It returns an
// unfinished property when the last value completes one, and a plain value otherwise.
Compiler::Item Compiler::indexOf(Item base, Node* n) {
  // The first bracket after a late-bound member supplies its arguments. The flag sends a second
  // bracket down the general path, where it indexes the resulting value.
  if (base.k == Item::Late && !base.lateIndexed) {
    lateArgs(base.late, n, 1);
    base.lateIndexed = true;
    return base;
  }
  size_t k = 1;
  // An indexed property takes as many values as it has parameters, and the rest index its result.
  // With two parameters, P[1, 2, 3] gives 1 and 2 to the property, sets k to 3, and applies 3 to
  // the value read.
  if (base.k == Item::Prop && !base.prop->indexParams.empty() && base.index.empty()) {
    size_t np = base.prop->indexParams.size();
    if (n->kids.size() - 1 < np) error(n->pos, QStringLiteral("Not enough index values"));
    for (size_t i = 0; i < np; i++) base.index.push_back(argument(n->kids[1 + i], base.prop->indexParams[i], n->pos));
    k = 1 + np;
    if (k == n->kids.size()) return base;
  }
  Expr* b = finish(base, n->pos);
  for (; k < n->kids.size(); k++) {
    Type* t = b->type;
    Node* ix = n->kids[k];
    if (t->k == TK::Class && t->cls) {
      // An object can be indexed only through its default property.
      PropInfo* p = t->cls->findDefault();
      if (!p) error(ix->pos, QStringLiteral("Class %1 has no default property").arg(t->cls->name));
      Item it;
      it.k = Item::Prop;
      it.e = b;
      it.prop = p;
      it.pos = n->pos;
      size_t np = p->indexParams.size();
      if (n->kids.size() - k < np) error(n->pos, QStringLiteral("Not enough index values"));
      for (size_t i = 0; i < np; i++) it.index.push_back(argument(n->kids[k + i], p->indexParams[i], n->pos));
      k += np;
      // Returned unread when no values are left, as with a named property.
      if (k == n->kids.size()) return it;
      b = finish(it, n->pos);
      // Offsets the k++ of the loop: with two parameters and k at 1, k becomes 3, drops to 2 here
      // and is 3 again for the next value.
      k--;
      continue;
    }
    Expr* ie = expr(ix);
    if (t->isStrType()) {
      if (ie->type->k != TK::Int) mismatch(ix->pos, T.tInteger, ie->type);
      b = newExpr<StrIndex>(e_, b, ie);
      b->type = t->k == TK::AStr ? T.tAnsiChar : T.tChar;
      continue;
    }
    if (t->k == TK::SArray) {
      if (!ie->type->isOrdinal()) mismatch(ix->pos, T.tInteger, ie->type);
      if (t->index && !assignable(t->index, ie->type) && !(t->index->k == TK::Char && ie->type->k == TK::AChar))
        mismatch(ix->pos, t->index, ie->type);
      // Constant indexes are checked against the bounds now; for array[1..5] the index 6 is
      // rejected.
      if (ie->isConst()) {
        int64_t v = static_cast<ConstExpr*>(ie)->v.i;
        if (v < t->lo || v > t->hi) error(ix->pos, QStringLiteral("Constant index out of range"));
      }
      // The node takes the low bound and the element count: 1..5 gives 1 and 5, and -2..2 gives -2
      // and 5.
      b = newExpr<StaticIndex>(e_, b, ie, t->lo, t->hi - t->lo + 1);
      b->type = t->elem;
      continue;
    }
    if (t->k == TK::DArray || t->k == TK::OpenArray || t->k == TK::ArrayOfConst) {
      if (ie->type->k != TK::Int) mismatch(ix->pos, T.tInteger, ie->type);
      b = newExpr<DynIndex>(e_, b, ie);
      // An array without an element type holds Variants.
      b->type = t->elem ? t->elem : T.tVariant;
      continue;
    }
    error(ix->pos, QStringLiteral("Array type required"));
  }
  Item it;
  it.e = b;
  it.pos = n->pos;
  return it;
}

// Turns an Item into a value. A routine or method that was never given parentheses is called with
// no arguments, and call then rejects it if any are required. Types and units end in an error.
Expr* Compiler::finish(Item it, Pos pos) {
  switch (it.k) {
    case Item::Val: return it.e;
    case Item::Rout: return call(it.r, nullptr, 0, nullptr, it.hops, it.ctorClass, pos);
    case Item::Method: return call(it.r, nullptr, 0, it.e, -1, nullptr, pos);
    case Item::Prop: {
      // Every index parameter must be filled by now, since nothing can add more once the read is
      // built.
      if (it.index.size() != it.prop->indexParams.size())
        error(pos, QStringLiteral("Property '%1' needs an index").arg(it.prop->name));
      auto* g = newExpr<PropGet>(e_, it.e, it.prop);
      g->index = it.index;
      g->type = it.prop->type;
      g->pos = pos;
      return g;
    }
    case Item::Builtin: return builtin(it.builtin, nullptr, 0, pos);
    case Item::Late: return it.late;
    case Item::TypeRef: error(pos, QStringLiteral("Expression expected but type '%1' found").arg(it.t->display()));
    case Item::Unit: error(pos, QStringLiteral("Expression expected but unit name found"));
  }
  error(pos, QStringLiteral("Expression expected"));
}

// ---------------------------------------------------------------- calls

Expr* Compiler::procValue(Node* n, Type* target) {
  Node* d = n->kind == NK::AddrOf ? n->kids[0] : n;
  if (d->kind != NK::Ident && d->kind != NK::Field) return nullptr;
  Item it;
  try {
    // Without the address operator this is only a trial, so a lookup error is dropped and the
    // ordinary path gets its turn. With the operator there is no other reading, so the error
    // stands.
    it = designator(d);
  } catch (CompileError&) {
    if (n->kind == NK::AddrOf) throw;
    return nullptr;
  }
  if (it.k != Item::Rout) return nullptr;
  Routine* r = it.r;
  // The value holds only the routine pointer and no enclosing frame, which a nested routine needs.
  if (!r->isHost && r->level > 1) error(n->pos, QStringLiteral("A local routine cannot be used as a procedure value"));
  if (target && target->sig) {
    const Signature* a = target->sig.get();
    const Signature* b = r->sig.get();
    // Both signatures must have a result or both lack one; negating the pointers compares just
    // that before the types are compared.
    bool ok = a->params.size() == b->params.size() && (!a->result == !b->result) &&
              (!a->result || sameType(a->result, b->result));
    for (size_t i = 0; ok && i < a->params.size(); i++)
      ok = a->params[i].byRef() == b->params[i].byRef() && sameType(a->params[i].type, b->params[i].type);
    if (!ok) error(n->pos, QStringLiteral("Procedure '%1' does not match the procedure type").arg(r->name));
  }
  Value v;
  v.k = VK::Proc;
  v.p = r;
  // Without a target type the routine becomes an untyped pointer constant, and no signature is
  // checked.
  return constant(v, target ? target : T.tPointer, n->pos);
}

// Compiles one argument against its parameter. By-reference parameters need a variable and get no
// conversion, open arrays accept several array forms, and everything else goes through convert.
Expr* Compiler::argument(Node* a, const Param& p, Pos pos) {
  Type* pt = p.type;
  if (p.byRef()) {
    Expr* x = finish(designator(a), a->pos);
    // A character inside a string is refused even when it counts as assignable.
    if (!x->isLValue() || dynamic_cast<StrIndex*>(x)) {
      // Walks to the leftmost operand so that the error points at the start of the argument: for a
      // + b it is reported at a.
      Node* first = a;
      while ((first->kind == NK::Binary || first->kind == NK::Index || first->kind == NK::Field) && !first->kids.empty())
        first = first->kids[0];
      error(first->pos, QStringLiteral("Variable required for var parameter '%1'").arg(p.name));
    }
    // No conversion node may stand between callee and variable, so types must match exactly. The
    // exceptions are a Variant parameter, a descendant class, and an array with the same element
    // type passed to an open array.
    bool ok = sameType(pt, x->type) || pt->k == TK::Variant ||
              (pt->k == TK::Class && x->type->k == TK::Class && x->type->cls && x->type->cls->inheritsFrom(pt->cls)) ||
              (pt->k == TK::OpenArray && (x->type->k == TK::DArray || x->type->k == TK::SArray) &&
               sameType(pt->elem, x->type->elem));
    if (!ok)
      error(a->pos, QStringLiteral("Types of actual and formal var parameters must be identical ('%1' and '%2')")
                        .arg(pt->display(), x->type->display()));
    return x;
  }
  if (pt->k == TK::OpenArray || pt->k == TK::ArrayOfConst) {
    // A bracketed list parses as a set literal, but for these parameters it builds an array. Open
    // array items are converted to the element type, while array of const items keep their own
    // types apart from AnsiChar, which becomes Char.
    if (a->kind == NK::SetLit) {
      auto* b = newExpr<ArrayBuild>(e_);
      for (Node* k : a->kids) {
        if (k->kind == NK::Range) error(k->pos, QStringLiteral("Ranges are not allowed here"));
        Expr* x = expr(k, pt->k == TK::OpenArray ? pt->elem : nullptr);
        if (pt->k == TK::OpenArray) x = convert(x, pt->elem, k->pos);
        else if (x->type->k == TK::Void) error(k->pos, QStringLiteral("Expression expected"));
        else x = ansiToChar(x);
        b->items.push_back(x);
      }
      b->type = pt;
      return b;
    }
    Expr* x = expr(a, pt);
    Type* t = x->type;
    // Set only for an open array parameter with mode 0. A dynamic array is then wrapped too,
    // whereas otherwise it is passed on as it is; a static array is wrapped either way.
    const bool own = p.mode == 0 && pt->k == TK::OpenArray;
    auto toOpen = [&]() -> Expr* {
      auto* o = newExpr<ToOpenArray>(e_, x, own);
      o->type = pt;
      return o;
    };
    if (t->k == TK::DArray || t->k == TK::OpenArray) {
      if (pt->k == TK::ArrayOfConst || sameType(pt->elem, t->elem) || pt->elem->k == TK::Variant) return own ? toOpen() : x;
    }
    if (t->k == TK::SArray && pt->k == TK::OpenArray && sameType(pt->elem, t->elem)) return toOpen();
    if (t->k == TK::ArrayOfConst && pt->k == TK::ArrayOfConst) return x;
    mismatch(a->pos, pt, t);
  }
  if (pt->k == TK::ProcPtr) {
    // Tried before the ordinary path because finish would turn a bare routine name into a call.
    if (Expr* pv = procValue(a, pt)) return pv;
  }
  (void)pos;
  return convert(expr(a, pt), pt, a->pos);
}

// Builds a call from callNode's children starting at firstArg. A null callNode means no arguments
// were written, and firstArg is then ignored. The routine must have a signature, since the count
// and type checks read it.
Expr* Compiler::call(Routine* r, Node* callNode, size_t firstArg, Expr* self, int hops, TPSClassInfo* ctorClass,
                     Pos pos, Expr* procValueExpr) {
  const Signature& sig = *r->sig;
  size_t n = callNode ? callNode->kids.size() - firstArg : 0;
  if (n > sig.params.size()) error(pos, QStringLiteral("Too many actual parameters for '%1'").arg(r->name));
  if (int(n) < sig.minArgs()) error(pos, QStringLiteral("Not enough actual parameters for '%1'").arg(r->name));
  // Constructors reached through a class name and class methods are the cases where a method may
  // lack an object.
  if (r->ownerClass && !self && !ctorClass && !r->isClassMethod)
    error(pos, QStringLiteral("Method '%1' needs an object").arg(r->name));
  auto* c = newExpr<CallExpr>(e_);
  c->r = r;
  c->self = self;
  c->hops = hops;
  c->ctorClass = ctorClass;
  c->proc = procValueExpr;
  c->pos = pos;
  for (size_t i = 0; i < sig.params.size(); i++) {
    const Param& p = sig.params[i];
    if (i < n) c->args.push_back(argument(callNode->kids[firstArg + i], p, pos));
    else c->args.push_back(constant(p.def, p.type, pos));
    c->byRef.push_back(p.byRef() ? 1 : 0);
  }
  if (ctorClass) c->type = ctorClass->type;
  else c->type = sig.result ? sig.result : T.tVoid;
  return c;
}

// ---------------------------------------------------------------- conversions

Expr* Compiler::ansiToChar(Expr* x) {
  if (x->type->k != TK::AChar) return x;
  Expr* r = newExpr<CharConv>(e_, CharConv::ToChar, x);
  r->type = T.tChar;
  r->pos = x->pos;
  return x->isConst() ? fold(r) : r;
}

// Characters that came from a number, either as a constant marked so or through a Chr call, use
// the ordinal conversion; the others go through the code page.
Expr* Compiler::charToAnsi(Expr* x) {
  if (x->type->k != TK::Char) return x;
  auto* k = dynamic_cast<ConstExpr*>(x);
  const bool ordinal = (k && k->ordinalChar) || isChrCall(x);
  Expr* r = newExpr<CharConv>(e_, ordinal ? CharConv::Ordinal : CharConv::ToAnsiChar, x);
  r->type = T.tAnsiChar;
  r->pos = x->pos;
  return x->isConst() ? fold(r) : r;
}

// Makes the value fit the target type, or reports a mismatch. The original node is returned when
// no conversion is needed, so the result may be shared with the input and must not be retyped by
// the caller.
Expr* Compiler::convert(Expr* x, Type* to, Pos pos, const char* what) {
  (void)what;
  Type* from = x->type;
  if (from->k == TK::Void) error(pos, QStringLiteral("Expression has no value"));
  if (!assignable(to, from)) {
    // A one-character string constant where a Char is wanted is fine; so is an empty set.
    mismatch(pos, to, from);
  }
  // Characters cross between Char and AnsiChar through the ANSI code page.
  if (from->k == TK::AChar && to->k == TK::AStr) {
    Expr* r = newExpr<CharConv>(e_, CharConv::ToAnsiStr, x);
    r->type = to;
    r->pos = pos;
    return x->isConst() ? fold(r) : r;
  }
  if (from->k == TK::AChar && (to->k == TK::Char || to->k == TK::Str || to->k == TK::Variant)) {
    x = ansiToChar(x);
    // The switch below must see the decoded kind: an AnsiChar going to a string is now a Char and
    // still gets its Coerce there.
    from = x->type;
  } else if (from->k == TK::Char && to->k == TK::AChar) {
    return charToAnsi(x);
  }
  Expr* r = x;
  switch (to->k) {
    case TK::Int:
      if (from->k == TK::Int) {
        // Wraps only for targets under 8 bytes that are smaller than the source or differ in sign.
        // Signed 4 bytes to signed 2 is wrapped, signed 2 to signed 4 is not, and unsigned 1 to
        // signed 4 is, because the signs differ.
        bool narrow = to->size < 8 && (to->size < from->size || to->uns != from->uns);
        if (narrow) {
          r = newExpr<IntWrap>(e_, x);
          r->type = to;
        }
      } else if (from->k == TK::Variant) {
        r = newExpr<Coerce>(e_, x);
        r->type = to;
      }
      break;
    case TK::Float:
      if (from->k == TK::Int) {
        r = newExpr<IntToFloat>(e_, x);
        r->type = to;
      } else if (from->k == TK::Variant) {
        r = newExpr<Coerce>(e_, x);
        r->type = to;
      }
      break;
    case TK::Str:
    case TK::AStr:
      if (to->k == TK::AStr && from->k == TK::Str && !x->isConst())
        if (auto* sc = dynamic_cast<StrConcat*>(x); sc && !sc->ansi) {
          // Encoded part by part, so AnsiString parts are not decoded and
          // encoded again.
          auto* ac = newExpr<StrConcat>(e_);
          ac->parts = sc->parts;
          ac->toAnsi = true;
          ac->type = to;
          ac->pos = pos;
          return ac;
        }
      if (from->k != to->k) {
        r = newExpr<Coerce>(e_, x);
        r->type = to;
      }
      break;
    case TK::Bool:
    case TK::Char:
    case TK::AChar:
    case TK::Enum:
    case TK::Set:
    case TK::Class:
    case TK::DArray:
      if (from->k == TK::Variant) {
        r = newExpr<Coerce>(e_, x);
        r->type = to;
      }
      break;
    // Other targets, Variant among them, take the value as it is once assignable has accepted it.
    default: break;
  }
  if (r != x) {
    r->pos = pos;
    if (x->isConst()) r = fold(r);
  }
  return r;
}

// Explicit casts allow pairs that convert refuses or does not handle, such as an object to an
// ordinal, so they have their own table of permitted kinds.
Expr* Compiler::typeCast(Type* t, Node* arg, Pos pos) {
  Expr* x = expr(arg);
  Type* f = x->type;
  Expr* r = nullptr;
  bool ok = false;
  if (t->isOrdinal()) ok = f->isOrdinal() || f->k == TK::Variant || f->k == TK::Class || f->k == TK::Pointer;
  else if (t->k == TK::Float) ok = f->isNumeric() || f->k == TK::Variant;
  else if (t->isStrType()) ok = f->isString() || f->k == TK::Variant;
  else if (t->k == TK::Class) ok = f->k == TK::Class || f->k == TK::Nil || f->k == TK::Variant;
  else if (t->k == TK::Variant) ok = f->k != TK::Void;
  else if (t->k == TK::Pointer) ok = f->k == TK::Class || f->k == TK::Pointer || f->k == TK::Int;
  else ok = sameType(t, f);
  if (!ok) error(pos, QStringLiteral("Invalid type cast from '%1' to '%2'").arg(f->display(), t->display()));
  // Casts between the character kinds convert through the ANSI code page.
  if ((f->k == TK::AChar || f->k == TK::Char) && t->k != f->k) {
    if (t->k == TK::Char || t->k == TK::AChar || t->k == TK::AStr) return convert(x, t, pos);
    // Only the character is decoded here; the Coerce below still makes the string or Variant. An
    // integer target skips this, so the cast works on the character undecoded.
    if (t->k == TK::Str || t->k == TK::Variant) x = ansiToChar(x);
  }
  if (t->k == TK::Int && f->isOrdinal()) r = newExpr<IntWrap>(e_, x);
  else if (t->k == TK::Float && f->k == TK::Int) r = newExpr<IntToFloat>(e_, x);
  else r = newExpr<Coerce>(e_, x);
  r->type = t;
  r->pos = pos;
  return x->isConst() ? fold(r) : r;
}

// For conditions: a Variant is accepted and converted, and any other non-Boolean type is an error.
Expr* Compiler::boolExpr(Node* n) {
  Expr* x = expr(n, T.tBoolean);
  if (x->type->k == TK::Bool) return x;
  if (x->type->k == TK::Variant) return convert(x, T.tBoolean, n->pos);
  error(n->pos, QStringLiteral("Boolean expression expected but '%1' found").arg(x->type->display()));
}

}  // namespace pscript
