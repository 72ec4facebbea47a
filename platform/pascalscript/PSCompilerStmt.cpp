/*
 * Compiles statement nodes into the executable statement tree. stmt() dispatches on the node kind,
 * and the handlers call it again for nested bodies and use expr(), designator() and convert() for
 * the expressions inside. Context for the nested code is kept in the compiler: loopDepth_ for
 * Break and Continue, withs_ for open with targets, scopes_ for handler variables, and the
 * read-only mark on loop counters. A handler sets its part before it compiles the body and
 * restores it afterwards, so the order of these steps matters. An empty statement is represented
 * by a null pointer.
 */
#include "platform/pascalscript/PSCompiler.h"


namespace pscript {

Block* Compiler::block(Node* compound) {
  auto* b = newStmt<Block>(e_);
  b->pos = compound->pos;
  // Empty statements give null and are dropped, so the list holds real statements only.
  for (Node* k : compound->kids)
    if (Stmt* s = stmt(k)) b->list.push_back(s);
  return b;
}

Stmt* Compiler::stmt(Node* n) {
  Stmt* s = nullptr;
  switch (n->kind) {
    case NK::Compound: s = block(n); break;
    case NK::Assign: s = assign(n); break;
    case NK::CallStmt: s = callStmt(n); break;
    case NK::If: {
      auto* x = newStmt<IfStmt>(e_);
      x->cond = boolExpr(n->kids[0]);
      // A null branch means there is nothing to do. kids[2] is read without a size check, so the
      // parser has to supply an Empty node when there is no else part.
      x->then = n->kids[1]->kind == NK::Empty ? nullptr : stmt(n->kids[1]);
      x->otherwise = n->kids[2]->kind == NK::Empty ? nullptr : stmt(n->kids[2]);
      s = x;
      break;
    }
    case NK::While: {
      auto* x = newStmt<WhileStmt>(e_);
      x->cond = boolExpr(n->kids[0]);
      // Raised for the body alone. The condition is compiled outside of the loop's depth, as it is
      // for repeat.
      loopDepth_++;
      x->body = n->kids[1]->kind == NK::Empty ? nullptr : stmt(n->kids[1]);
      loopDepth_--;
      s = x;
      break;
    }
    case NK::Repeat: {
      auto* x = newStmt<RepeatStmt>(e_);
      loopDepth_++;
      x->body = block(n->kids[0]);
      loopDepth_--;
      x->cond = boolExpr(n->kids[1]);
      s = x;
      break;
    }
    case NK::For: s = forStmt(n); break;
    case NK::Case: s = caseStmt(n); break;
    case NK::Try: s = tryStmt(n); break;
    case NK::With: s = withStmt(n); break;
    case NK::Exit: s = exitStmt(n); break;
    case NK::Break:
    case NK::Continue:
      if (loopDepth_ == 0)
        error(n->pos, QStringLiteral("'%1' outside a loop").arg(n->kind == NK::Break ? "Break" : "Continue"));
      s = newStmt<JumpStmt>(e_, n->kind == NK::Break ? Flow::Break : Flow::Continue);
      break;
    case NK::Raise: {
      auto* x = newStmt<RaiseStmt>(e_);
      // A raise without an operand leaves value null, which tells it apart from raising a given
      // object.
      if (!n->kids.empty()) {
        x->value = expr(n->kids[0]);
        if (x->value->type->k != TK::Class) error(n->kids[0]->pos, QStringLiteral("Exception object expected"));
      }
      s = x;
      break;
    }
    // Leaves before the position is set, since there is no statement to carry one.
    case NK::Empty: return nullptr;
    default: error(n->pos, QStringLiteral("Statement expected"));
  }
  s->pos = n->pos;
  return s;
}

// Compares storage (slot or cell), not names. Kinds not listed here, such as variables of an outer
// routine, fields and array elements, count as different; for assign() that just means an ordinary
// assignment in place of an append.
static bool sameVariable(Expr* a, Expr* b) {
  if (auto* x = dynamic_cast<LocalVar*>(a))
    if (auto* y = dynamic_cast<LocalVar*>(b)) return x->idx == y->idx;
  if (auto* x = dynamic_cast<CellVar*>(a))
    if (auto* y = dynamic_cast<CellVar*>(b)) return x->cell == y->cell;
  if (auto* x = dynamic_cast<VarParam*>(a))
    if (auto* y = dynamic_cast<VarParam*>(b)) return x->idx == y->idx;
  return false;
}

// Settles the target first: function result, late-bound member, property, character of a string,
// then any other assignable place. The value is compiled afterwards with the target's type as its
// hint, and the last part picks the most specialised statement that fits.
Stmt* Compiler::assign(Node* n) {
  Node* tn = n->kids[0];
  Node* vn = n->kids[1];
  Expr* target = nullptr;
  // The name of a function being compiled stands for its result.
  if (tn->kind == NK::Ident) {
    // Inside a with, a field, property or method of the with target hides the function name. Any
    // open with entry that knows the name is enough to rule out the function result.
    bool withHit = false;
    for (const WithEntry& w : withs_) {
      if ((w.type->k == TK::Record && w.type->fieldIndex(tn->s) >= 0) ||
          (w.type->k == TK::Class && w.type->cls &&
           (w.type->cls->findProp(tn->s.toUpper()) || w.type->cls->findMethod(tn->s.toUpper()))))
        withHit = true;
    }
    Symbol* s = withHit ? nullptr : lookup(tn->s);
    if (s && s->k == SymK::Routine) {
      // Walks outwards so that a nested routine can also set the result of a function around it.
      // From a routine at level 2, the function at level 1 is one hop away and is reached through
      // OuterVar; zero hops means the routine's own slot.
      for (RCtx* c = rc_; c; c = c->outer) {
        if (c->r == s->routine && c->r->resultSlot >= 0) {
          int hops = rc_->level - c->level;
          if (hops == 0) target = newExpr<LocalVar>(e_, c->r->resultSlot);
          else target = newExpr<OuterVar>(e_, c->r->resultSlot, hops, false);
          target->type = c->resultType;
          break;
        }
      }
      if (!target) error(tn->pos, QStringLiteral("Left side cannot be assigned to"));
    }
  }
  if (!target) {
    Item it = designator(tn);
    // The member's type is unknown until run time, so the value node is handed on uncompiled.
    if (it.k == Item::Late) return lateAssign(it, vn);
    if (it.k == Item::Prop) {
      if (it.index.size() != it.prop->indexParams.size())
        error(tn->pos, QStringLiteral("Property '%1' needs an index").arg(it.prop->name));
      auto* ps = newStmt<PropSet>(e_);
      ps->self = it.e;
      ps->prop = it.prop;
      ps->index = it.index;
      Type* pt = it.prop->type;
      Expr* v = nullptr;
      // For a procedural property a routine name means the routine itself, not a call of it. If
      // procValue() finds no routine, the value is compiled as an ordinary expression.
      if (pt->k == TK::ProcPtr) v = procValue(vn, pt);
      ps->value = v ? v : convert(expr(vn, pt), pt, vn->pos);
      return ps;
    }
    if (it.k != Item::Val) error(tn->pos, QStringLiteral("Left side cannot be assigned to"));
    target = it.e;
    // A character inside a string is stored by a statement of its own, which needs the string's
    // place as well as the index; so it is the base that must be assignable.
    if (auto* si = dynamic_cast<StrIndex*>(target)) {
      if (!si->base->isLValue()) error(tn->pos, QStringLiteral("Left side cannot be assigned to"));
      Expr* v = convert(expr(vn, target->type), target->type, vn->pos);
      return newStmt<AssignStrChar>(e_, si->base, si->index, v);
    }
    if (!target->isLValue()) error(tn->pos, QStringLiteral("Left side cannot be assigned to"));
    if (tn->kind == NK::Ident) {
      // The read-only mark sits on the symbol, not on the compiled expression, so the name is
      // looked up again. forStmt() sets this mark while a loop body is compiled.
      Symbol* s = lookup(tn->s);
      if (s && s->k == SymK::Var && s->loc.readOnly)
        error(tn->pos, QStringLiteral("Constant parameter or loop variable '%1' cannot be assigned to").arg(tn->s));
    }
  }
  Type* tt = target->type;
  Expr* v = nullptr;
  if (tt->k == TK::ProcPtr) v = procValue(vn, tt);
  if (!v) v = convert(expr(vn, tt), tt, vn->pos);
  // s := s + x appends in place.
  if (tt->isStrType()) {
    auto* sc = dynamic_cast<StrConcat*>(v);
    // AppendStr reads the target before the other parts, as the whole
    // assignment does, so parts that change the target are fine.
    const bool inPlace = sc && sc->parts.size() >= 2 && sameVariable(sc->parts[0], target);
    if (inPlace) {
      auto* ap = newStmt<AppendStr>(e_);
      ap->target = target;
      // The first part is the target itself and is left out: s := s + 'a' + t appends just 'a' and
      // t.
      ap->parts.assign(sc->parts.begin() + 1, sc->parts.end());
      ap->toAnsi = sc->toAnsi;
      // The two marks exclude each other: ansi is set for an AnsiString target only when the
      // concatenation does not have to be encoded first.
      ap->ansi = !sc->toAnsi && tt->k == TK::AStr;
      return ap;
    }
  }
  bool plainOrdinal = tt->k == TK::Int || tt->k == TK::Bool || tt->k == TK::Enum || tt->k == TK::Char || tt->k == TK::AChar;
  if (plainOrdinal) {
    if (auto* lv = dynamic_cast<LocalVar*>(target)) return newStmt<AssignLocalInt>(e_, lv->idx, v);
    if (auto* cv = dynamic_cast<CellVar*>(target)) {
      // Host cells may hold any kind; only program globals are typed for sure.
      bool programGlobal = false;
      // The cell is recognised by its address among the program's globals. Compiled code keeps
      // such addresses, so the elements of globals must not move once they are handed out.
      for (const Value& g : e_.globals)
        if (&g == cv->cell) {
          programGlobal = true;
          break;
        }
      if (programGlobal) return newStmt<AssignCellInt>(e_, cv->cell, v);
    }
  }
  return newStmt<Assign>(e_, target, v);
}

Stmt* Compiler::callStmt(Node* n) {
  Item it = designator(n->kids[0]);
  Expr* x = finish(it, n->pos);
  if (auto* l = dynamic_cast<LateCall*>(x)) {
    l->mode = LateCall::Statement;  // no result wanted
    return newStmt<ExprStmt>(e_, x);
  }
  if (x->type->k == TK::ProcPtr && x->type->sig && !dynamic_cast<CallExpr*>(x)) {
    // "P;" with a procedure variable P calls it, as "P();" does.
    e_.scriptRoutines.push_back(std::make_unique<Routine>());
    Routine* shape = e_.scriptRoutines.back().get();
    shape->name = QStringLiteral("procedure variable");
    shape->sig = x->type->sig;
    shape->isHost = false;
    x = call(shape, nullptr, 0, nullptr, -1, nullptr, n->pos, x);
  }
  // Refuses expressions without a call, such as "a + b;".
  if (!dynamic_cast<CallExpr*>(x) && !dynamic_cast<BuiltinExpr*>(x))
    error(n->pos, QStringLiteral("Statement expected but expression found"));
  return newStmt<ExprStmt>(e_, x);
}

Stmt* Compiler::forStmt(Node* n) {
  Node* vn = n->kids[0];
  Symbol* s = lookup(vn->s);
  if (!s || s->k != SymK::Var) error(vn->pos, QStringLiteral("Variable expected as the loop counter"));
  if (!s->type->isOrdinal()) error(vn->pos, QStringLiteral("Ordinal variable expected as the loop counter"));
  if (s->loc.byRef) error(vn->pos, QStringLiteral("The loop counter must be a local variable"));
  auto* f = newStmt<ForStmt>(e_);
  f->var = varExpr(*s);
  // Both bounds are compiled before the counter becomes read-only and the loop depth rises, and
  // are converted to the counter's type.
  f->from = convert(expr(n->kids[1], s->type), s->type, n->kids[1]->pos);
  f->to = convert(expr(n->kids[2], s->type), s->type, n->kids[2]->pos);
  f->down = n->flag;
  // The old mark is saved instead of simply cleared later, so a variable that was already
  // read-only stays so after the loop.
  bool wasRO = s->loc.readOnly;
  s->loc.readOnly = true;
  loopDepth_++;
  f->body = n->kids[3]->kind == NK::Empty ? nullptr : stmt(n->kids[3]);
  loopDepth_--;
  // Compiling the body can open new scopes, as an exception handler with a variable does, and that
  // may move the stored symbols. The earlier pointer is therefore not used again.
  s = lookup(vn->s);
  s->loc.readOnly = wasRO;
  return f;
}

Stmt* Compiler::caseStmt(Node* n) {
  auto* c = newStmt<CaseStmt>(e_);
  c->sel = expr(n->kids[0]);
  Type* st = c->sel->type;
  if (st->k == TK::Variant) {
    // A Variant selector is compared as text, so its labels are converted to strings as well.
    c->sel = convert(c->sel, T.tString, n->pos);
    st = T.tString;
  }
  c->isString = st->isStrType();
  if (!c->isString && !st->isOrdinal()) error(n->kids[0]->pos, QStringLiteral("Ordinal or string expression expected"));
  // The node holds the selector first, the else part last and the branches in between; in a
  // branch, the labels come first and the body last.
  for (size_t i = 1; i + 1 < n->kids.size(); i++) {
    Node* b = n->kids[i];
    size_t bi = c->branches.size();
    for (size_t j = 0; j + 1 < b->kids.size(); j++) {
      Node* l = b->kids[j];
      Node* lo = l->kind == NK::Range ? l->kids[0] : l;
      Node* hi = l->kind == NK::Range ? l->kids[1] : nullptr;
      Type* want = c->isString ? T.tString : st;
      Expr* a = convert(expr(lo, want), want, lo->pos);
      if (!a->isConst()) error(lo->pos, QStringLiteral("Constant expression expected"));
      CaseStmt::Label lab;
      // Labels refer to their branch by index: "1, 3..5: x" gives two labels with the same index.
      // A branch is pushed even if its body is empty, which keeps the numbering in step.
      lab.branch = bi;
      if (c->isString) {
        if (hi) error(hi->pos, QStringLiteral("String ranges are not allowed"));
        lab.s = static_cast<ConstExpr*>(a)->v.toString();
        lab.lo = lab.hi = 0;
      } else {
        lab.lo = lab.hi = static_cast<ConstExpr*>(a)->v.i;
        if (hi) {
          Expr* h = convert(expr(hi, want), want, hi->pos);
          if (!h->isConst()) error(hi->pos, QStringLiteral("Constant expression expected"));
          lab.hi = static_cast<ConstExpr*>(h)->v.i;
        }
        // Two closed ranges overlap if each starts no later than the other ends. After 3..5, the
        // label 5..7 is refused (5 <= 5 and 3 <= 7), while 6..7 passes because 6 <= 5 fails.
        for (const CaseStmt::Label& o : c->labels)
          if (lab.lo <= o.hi && o.lo <= lab.hi) error(lo->pos, QStringLiteral("Duplicate case label"));
      }
      c->labels.push_back(lab);
    }
    Node* body = b->kids.back();
    c->branches.push_back(body->kind == NK::Empty ? nullptr : stmt(body));
  }
  Node* e = n->kids.back();
  if (e->kind == NK::Compound) c->otherwise = block(e);
  return c;
}

Stmt* Compiler::tryStmt(Node* n) {
  Block* body = block(n->kids[0]);
  Node* h = n->kids[1];
  // The kind of the second child tells the two forms apart: a Compound is a finally part, anything
  // else holds the except part.
  if (h->kind == NK::Compound) {
    auto* t = newStmt<TryFinally>(e_);
    t->body = body;
    t->fin = block(h);
    return t;
  }
  auto* t = newStmt<TryExcept>(e_);
  t->body = body;
  // Without the flag there are no "on" clauses, and the whole except part is one block.
  if (!h->flag) {
    t->plain = true;
    t->otherwise = block(h->kids[0]);
    return t;
  }
  for (size_t i = 0; i + 1 < h->kids.size(); i++) {
    Node* on = h->kids[i];
    Symbol* cs = lookup(on->kids[0]->s);
    if (!cs || cs->k != SymK::Type || cs->type->k != TK::Class)
      error(on->kids[0]->pos, QStringLiteral("Exception class expected but '%1' found").arg(on->kids[0]->s));
    TryExcept::Handler hd;
    hd.cls = cs->type->cls;
    if (!on->s.isEmpty()) {
      hd.slot = newSlot(cs->type);
      // The exception variable gets a scope of its own, so its name is known in this handler alone
      // and may hide an outer one. The slot must exist first, because the symbol refers to it.
      pushScope();
      Symbol v;
      v.k = SymK::Var;
      v.name = on->s;
      v.type = cs->type;
      v.loc.where = VarLoc::Local;
      v.loc.level = rc_->level;
      v.loc.idx = hd.slot;
      scopes_.back().insert(on->s.toUpper(), v);
      hd.body = stmt(on->kids[1]);
      popScope();
    } else {
      hd.body = stmt(on->kids[1]);
    }
    t->handlers.push_back(hd);
  }
  if (h->kids.back()->kind == NK::Compound) t->otherwise = block(h->kids.back());
  return t;
}

Stmt* Compiler::withStmt(Node* n) {
  auto* w = newStmt<WithStmt>(e_);
  size_t pushed = 0;
  for (size_t i = 0; i + 1 < n->kids.size(); i++) {
    Expr* x = expr(n->kids[i]);
    if (x->type->k != TK::Record && x->type->k != TK::Class)
      error(n->kids[i]->pos, QStringLiteral("Record or object expected in 'with'"));
    int slot = newSlot(T.tVoid);
    w->temps.emplace_back(slot, x);
    // Entered before the next target is compiled, so in "with a, b do" the name b may be a member
    // of a. The level is stored with the slot so that nested routines can tell whose frame it is
    // in.
    withs_.push_back(WithEntry{slot, rc_->level, x->type});
    pushed++;
  }
  Node* body = n->kids.back();
  w->body = body->kind == NK::Empty ? nullptr : stmt(body);
  while (pushed--) withs_.pop_back();
  return w;
}

Stmt* Compiler::exitStmt(Node* n) {
  auto* x = newStmt<ExitStmt>(e_);
  if (!n->kids.empty()) {
    // resultType is null in a procedure. A bare Exit leaves value and result null and so stores
    // nothing.
    if (!rc_->resultType) error(n->pos, QStringLiteral("Exit with a value is only allowed in a function"));
    x->value = convert(expr(n->kids[0], rc_->resultType), rc_->resultType, n->kids[0]->pos);
    x->result = newExpr<LocalVar>(e_, rc_->r->resultSlot);
    x->result->type = rc_->resultType;
  }
  return x;
}

}  // namespace pscript
