/*
 * Turns the declarations of a parsed script into symbols, types, storage and compiled routines.
 * compileProgram opens the program scope and a level 0 frame, then compileBlockDecls handles
 * constants, types, variables and routines in source order; compileRoutine calls it again for
 * nested blocks. scopes_ holds the visible names, innermost last, while rc_ points at the frame
 * whose slots are being handed out. Both must be put back when a routine ends, since the enclosing
 * one goes on with them. Global cells and finished routines are stored in the engine e_.
 */
#include "platform/pascalscript/PSCompiler.h"

namespace pscript {

Compiler::Compiler(Engine& e) : e_(e), T(e.types) {}

// Searches from the innermost scope outwards and then the engine's system names, so inner
// declarations hide outer ones. Names are compared in upper case, as Pascal ignores case. A symbol
// found in a scope is the stored one, not a copy, and must not be used after popScope.
Symbol* Compiler::lookup(const QString& name) {
  QString up = name.toUpper();
  for (auto it = scopes_.rbegin(); it != scopes_.rend(); ++it) {
    auto f = it->find(up);
    if (f != it->end()) return &f.value();
  }
  return e_.findSystem(up);
}

// Looks at the innermost scope alone, for callers that must tell a redeclaration from the hiding
// of an outer name.
Symbol* Compiler::lookupLocalScope(const QString& name) {
  if (scopes_.empty()) return nullptr;
  auto f = scopes_.back().find(name.toUpper());
  return f != scopes_.back().end() ? &f.value() : nullptr;
}

void Compiler::declare(const Symbol& s, Pos pos) {
  QString up = s.name.toUpper();
  // With no scope open the name goes into the system table, where a later one replaces an earlier
  // one without an error. Inside a scope a duplicate is an error, but only against that same
  // scope.
  if (scopes_.empty()) {
    e_.system.insert(up, s);
    return;
  }
  if (scopes_.back().contains(up)) error(pos, QStringLiteral("Duplicate identifier '%1'").arg(s.name));
  scopes_.back().insert(up, s);
}

void Compiler::pushScope() { scopes_.emplace_back(); }
void Compiler::popScope() { scopes_.pop_back(); }

// Reserves the next slot in the current frame and returns its index, so the order of calls fixes
// the frame layout. Needs a frame: rc_ must not be null.
int Compiler::newSlot(Type* t) {
  rc_->slotTypes.push_back(t);
  return int(rc_->slotTypes.size() - 1);
}

void Compiler::mismatch(Pos p, const Type* want, const Type* got) {
  error(p, QStringLiteral("Type mismatch: '%1' expected but '%2' found").arg(want->display(), got->display()));
}

// ---------------------------------------------------------------- types

namespace {
// A variable of type t would take more than one script block.
bool tooLarge(const Type* t) { return valueCells(t) > kMaxScriptBlock / sizeof(Value); }
}  // namespace

// Turns a type node into a Type. declName is the name from a type declaration and is given to the
// outermost type; nested types are resolved without one.
Type* Compiler::resolveType(Node* t, const QString& declName) {
  switch (t->kind) {
    case NK::TypeName: {
      QString n = t->s;
      int dot = n.lastIndexOf(QChar('.'));
      // A unit prefix is dropped, so System.Integer is looked up as Integer. Script and host
      // symbols come before the built-in types.
      if (dot >= 0) n = n.mid(dot + 1);
      Symbol* s = lookup(n);
      if (s && s->k == SymK::Type) return s->type;
      auto b = T.builtins.find(n.toLower());
      if (b != T.builtins.end()) return b.value();
      error(t->pos, QStringLiteral("Unknown type '%1'").arg(t->s));
    }
    case NK::TypeString: return T.tString;
    case NK::TypeArrayOfConst: return T.tArrayOfConst;
    case NK::TypeArray: {
      Type* elem = resolveType(t->kids.back());
      if (t->kids.size() == 1) {
        Type* a = T.make(TK::DArray, declName);
        a->elem = elem;
        return a;
      }
      // array[a..b, c..d] of X is array[a..b] of array[c..d] of X
      for (size_t i = t->kids.size() - 1; i-- > 0;) {
        Node* r = t->kids[i];
        Type* a = T.make(TK::SArray, i == 0 ? declName : QString());
        a->elem = elem;
        if (r->kind == NK::TypeRange) {
          Value lo = constValue(r->kids[0]), hi = constValue(r->kids[1]);
          a->lo = lo.toInt();
          a->hi = hi.toInt();
          // Recorded so that High and Low answer with a Char for such an array.
          if (lo.k == VK::Char) a->index = T.tChar;
        } else {
          Type* it = resolveType(r);
          if (!it->isOrdinal() || (it->k == TK::Int && it->size > 2))
            error(r->pos, QStringLiteral("Ordinal type of a small range expected"));
          a->lo = it->lo;
          a->hi = it->hi;
          a->index = it;
        }
        // The span is taken in unsigned arithmetic because hi - lo may not fit in int64_t. The
        // test on hi < lo must come first, or a reversed range would appear as a huge one.
        if (a->hi < a->lo || uint64_t(a->hi) - uint64_t(a->lo) > 100000000) error(r->pos, QStringLiteral("Invalid array bounds"));
        if (tooLarge(a)) error(r->pos, QStringLiteral("Data type too large"));
        elem = a;
      }
      return elem;
    }
    case NK::TypeSet: {
      Type* el = resolveType(t->kids[0]);
      // A set is a bitmap of 256 elements. Char is let through despite its wider range; Include
      // and Exclude check the element itself at run time.
      if (!el->isOrdinal() || el->lo < 0 || (el->hi > 255 && el->k != TK::Char))
        error(t->pos, QStringLiteral("Sets may only have at most 256 elements"));
      Type* s = T.make(TK::Set, declName);
      s->elem = el;
      return s;
    }
    case NK::TypeRecord: {
      Type* r = T.make(TK::Record, declName);
      for (Node* f : t->kids) {
        Type* ft = resolveType(f->kids.back());
        // The last kid is the type and the ones before it are names, so in 'a, b: T' both fields
        // share one Type.
        for (size_t i = 0; i + 1 < f->kids.size(); i++) {
          if (r->fieldIndex(f->kids[i]->s) >= 0)
            error(f->kids[i]->pos, QStringLiteral("Duplicate identifier '%1'").arg(f->kids[i]->s));
          r->fields.push_back(Field{f->kids[i]->s, ft});
        }
      }
      if (tooLarge(r)) error(t->pos, QStringLiteral("Data type too large"));
      return r;
    }
    case NK::TypeEnum: {
      // Each name is one more than the one before unless it has a value
      // ((a = 0, b = 10, c) is 0, 10, 11); the range runs from the lowest
      // value to the highest, gaps included.
      Type* en = T.make(TK::Enum, declName);
      int64_t next = 0;
      for (size_t i = 0; i < t->kids.size(); i++) {
        Node* id = t->kids[i];
        int64_t v = next;
        if (!id->kids.empty()) {
          Expr* x = expr(id->kids[0]);
          if (!x->isConst() || !x->type->isOrdinal()) error(id->kids[0]->pos, QStringLiteral("Ordinal constant expected"));
          v = static_cast<ConstExpr*>(x)->v.i;
          // Staying within 32 bits also means that v + 1 for the next name cannot overflow.
          if (v < INT32_MIN || v > INT32_MAX) error(id->kids[0]->pos, QStringLiteral("Constant expression violates subrange bounds"));
        }
        if (i == 0 || v < en->lo) en->lo = v;
        if (i == 0 || v > en->hi) en->hi = v;
        next = v + 1;
        en->enumNames << id->s;
        en->enumValues.push_back(v);
        Symbol s;
        s.k = SymK::Const;
        s.name = id->s;
        s.type = en;
        s.val = Value::Int(v);
        // The names go into the scope around the type, so they are used without a prefix and can
        // clash with other names there.
        declare(s, id->pos);
      }
      // The smallest width for the range of values: 0, 10, 11 takes 1 byte, while a highest value
      // of 300 takes 2. SizeOf reports this number.
      en->size = en->lo >= -128 && en->hi <= 255 ? 1 : en->lo >= -32768 && en->hi <= 65535 ? 2 : 4;
      return en;
    }
    case NK::TypeRange: {
      Value lo = constValue(t->kids[0]), hi = constValue(t->kids[1]);
      // constValue gives only the value, so the lower bound is compiled once more to learn its
      // type.
      Expr* le = expr(t->kids[0]);
      Type* bt = le->type;
      if (!bt->isOrdinal()) error(t->pos, QStringLiteral("Ordinal type expected"));
      if (hi.toInt() < lo.toInt()) error(t->pos, QStringLiteral("Invalid subrange"));
      Type* r;
      if (bt->k == TK::Int) {
        r = T.intType(bt->size, bt->uns, declName);
        if (lo.toInt() >= 0 && hi.toInt() <= 255) r->size = 4;
      } else {
        // Copies the base type into a new one, since writing the bounds into the original would
        // narrow it everywhere. The name is set after the copy, which would overwrite it. base
        // leads to the original enum even for a subrange of a subrange.
        r = T.make(bt->k, declName);
        *r = *bt;
        r->name = declName;
        r->base = bt->k == TK::Enum ? (bt->base ? bt->base : bt) : nullptr;
      }
      r->lo = lo.toInt();
      r->hi = hi.toInt();
      return r;
    }
    case NK::TypeProc: {
      Type* p = T.make(TK::ProcPtr, declName);
      p->ofObject = t->flag;
      p->sig = signature(t);
      return p;
    }
    default: error(t->pos, QStringLiteral("Type expected"));
  }
}

std::shared_ptr<Signature> Compiler::signature(Node* decl, bool isProperty) {
  auto sig = std::make_shared<Signature>();
  for (Node* g : decl->kids) {
    if (g->kind != NK::ParamGroup) continue;
    // A parameter group holds its names, then the type, then the default value; the last two are
    // Empty nodes when absent.
    Node* tn = g->kids[g->kids.size() - 2];
    Node* dn = g->kids.back();
    // A parameter without a type is treated as a Variant.
    Type* pt = tn->kind == NK::Empty ? T.tVariant : nullptr;
    if (!pt) {
      // 'array of X' directly in a parameter list means an open array, so resolveType, which would
      // make a dynamic array of it, is bypassed.
      if (tn->kind == NK::TypeArray && tn->kids.size() == 1) {
        pt = T.make(TK::OpenArray);
        pt->elem = resolveType(tn->kids[0]);
      } else {
        pt = resolveType(tn);
      }
    }
    for (size_t i = 0; i + 2 < g->kids.size(); i++) {
      Param p;
      p.name = g->kids[i]->s;
      p.type = pt;
      p.mode = g->op;
      if (dn->kind != NK::Empty) {
        p.hasDefault = true;
        // Coerced here, so that a call that leaves the argument out can use the stored value as it
        // is.
        p.def = coerce(constValue(dn, pt), pt);
      }
      sig->params.push_back(p);
    }
  }
  Node* res = nullptr;
  for (Node* k : decl->kids)
    if (k->kind != NK::ParamGroup && k->kind != NK::Block) {
      res = k;
      break;
    }
  if (decl->i == 1 && res && res->kind != NK::Empty) sig->result = resolveType(res);
  (void)isProperty;
  return sig;
}

// ---------------------------------------------------------------- constants

Value Compiler::constValue(Node* n, Type* expected) {
  Expr* x = expr(n, expected);
  if (!x->isConst()) error(n->pos, QStringLiteral("Constant expression expected"));
  return static_cast<ConstExpr*>(x)->v;
}

Value Compiler::constInit(Node* n, Type* t) {
  // A single value in parentheses parses like a one-element list. Unless an array is wanted it is
  // unwrapped, so (5) for an Integer is simply 5.
  if (n->kind == NK::SetLit && n->op == 1 && t->k != TK::SArray && t->k != TK::DArray && n->kids.size() == 1)
    return constInit(n->kids[0], t);
  if (t->k == TK::DArray && n->kind == NK::SetLit && n->op == 1) {
    Value r = makeArr(n->kids.size());
    for (size_t i = 0; i < n->kids.size(); i++) r.arr()->v[i] = constInit(n->kids[i], t->elem);
    return r;
  }
  if (t->k == TK::SArray && n->kind == NK::SetLit && n->op == 1) {
    int64_t len = t->hi - t->lo + 1;
    // A static array must list exactly as many values as it has elements: array[1..3] takes 3. A
    // dynamic array above takes its length from the list.
    if (int64_t(n->kids.size()) != len)
      error(n->pos, QStringLiteral("Number of elements (%1) differs from declaration (%2)").arg(n->kids.size()).arg(len));
    Value r = makeRec(size_t(len));
    for (size_t i = 0; i < n->kids.size(); i++) r.arr()->v[i] = constInit(n->kids[i], t->elem);
    return r;
  }
  if (t->k == TK::Record && n->kind == NK::SetLit && n->op == 2) {
    // Starts from the defaults, so fields the initializer leaves out still hold a valid value.
    Value r = defaultValue(t);
    for (Node* f : n->kids) {
      int idx = t->fieldIndex(f->s);
      if (idx < 0) error(f->pos, QStringLiteral("Unknown record field '%1'").arg(f->s));
      r.arr()->v[size_t(idx)] = constInit(f->kids[0], t->fields[size_t(idx)].type);
    }
    return r;
  }
  // Tested after the conversion, because what gets stored must itself be a constant of type t.
  Expr* x = convert(expr(n, t), t, n->pos);
  if (!x->isConst()) error(n->pos, QStringLiteral("Constant expression expected"));
  return static_cast<ConstExpr*>(x)->v;
}

void Compiler::compileConst(Node* n) {
  Symbol s;
  s.k = SymK::Const;
  s.name = n->s;
  if (n->kids[0]->kind != NK::Empty) {
    s.type = resolveType(n->kids[0]);
    s.val = constInit(n->kids[1], s.type);
  } else {
    Expr* x = expr(n->kids[1]);
    if (!x->isConst()) error(n->kids[1]->pos, QStringLiteral("Constant expression expected"));
    s.type = x->type;
    s.val = static_cast<ConstExpr*>(x)->v;
  }
  // Declared last, so an initializer that uses the same name still sees an outer declaration.
  declare(s, n->pos);
}

void Compiler::compileTypeDecl(Node* n) {
  Type* t = resolveType(n->kids[0], n->s);
  // An alias such as 'type A = Integer' shares the Type object of Integer, so a name that is
  // already there must stay.
  if (t->name.isEmpty()) t->name = n->s;
  Symbol s;
  s.k = SymK::Type;
  s.name = n->s;
  s.type = t;
  declare(s, n->pos);
}

void Compiler::compileVarDecl(Node* n) {
  Node* tn = n->kids[n->kids.size() - 2];
  Node* init = n->kids.back();
  Type* t = resolveType(tn);
  Value initial = defaultValue(t);
  if (init->kind != NK::Empty) {
    // The kids are the names, the type and the initializer, so more than three means at least two
    // names.
    if (n->kids.size() > 3) error(init->pos, QStringLiteral("Only one variable can be initialized"));
    initial = constInit(init, t);
  }
  for (size_t i = 0; i + 2 < n->kids.size(); i++) {
    Symbol s;
    s.k = SymK::Var;
    s.name = n->kids[i]->s;
    s.type = t;
    if (!rc_ || rc_->level == 0) {
      e_.globals.emplace_back(initial);
      s.loc.where = VarLoc::Global;
      // Compiled code keeps this address, so globals must be a container that does not move its
      // elements as it grows. globalInit pairs the cell with its starting value.
      s.loc.cell = &e_.globals.back();
      e_.globalInit.emplace_back(s.loc.cell, initial);
    } else {
      s.loc.where = VarLoc::Local;
      s.loc.level = rc_->level;
      // A local gets just a slot here; its default comes from slotInit, filled at the end of
      // compileRoutine.
      s.loc.idx = newSlot(t);
      if (init->kind != NK::Empty) error(init->pos, QStringLiteral("Local variables cannot be initialized"));
    }
    declare(s, n->kids[i]->pos);
  }
}

void Compiler::compileBlockDecls(Node* block) {
  // Goes in source order, so a declaration can use just what stands before it. The statement part
  // is left to the caller, which compiles it afterwards.
  for (Node* d : block->kids) {
    switch (d->kind) {
      case NK::ConstDecl: compileConst(d); break;
      case NK::TypeDecl: compileTypeDecl(d); break;
      case NK::VarDecl: compileVarDecl(d); break;
      case NK::RoutineDecl: compileRoutine(d); break;
      default: break;
    }
  }
}

void Compiler::compileRoutine(Node* n) {
  Node* body = n->kids.back();
  auto sig = signature(n);
  Routine* r = nullptr;
  if (Symbol* prev = lookupLocalScope(n->s)) {
    if (prev->k == SymK::Routine && prev->routine->forward && !prev->routine->defined && !prev->routine->isHost) {
      // The implementation fills in the Routine made by the forward declaration, so calls already
      // compiled against that object reach the finished body.
      r = prev->routine;
      // The implementation may repeat the heading; it must match when it does.
      if (!sig->params.empty() || sig->result) {
        bool same = sig->params.size() == r->sig->params.size() && (!sig->result == !r->sig->result);
        for (size_t i = 0; same && i < sig->params.size(); i++)
          same = sameType(sig->params[i].type, r->sig->params[i].type) && sig->params[i].mode == r->sig->params[i].mode;
        if (!same) error(n->pos, QStringLiteral("Declaration of '%1' differs from previous declaration").arg(n->s));
      }
      // The first heading counts from here on, including its parameter names; a bare
      // implementation has none of its own.
      sig = r->sig;
    } else {
      error(n->pos, QStringLiteral("Duplicate identifier '%1'").arg(n->s));
    }
  }
  if (!r) {
    e_.scriptRoutines.push_back(std::make_unique<Routine>());
    r = e_.scriptRoutines.back().get();
    r->name = n->s;
    r->sig = sig;
    // The main program has level 0, so its routines get 1 and a routine nested in one of those
    // gets 2. Variable locations carry this level as well.
    r->level = (rc_ ? rc_->level : 0) + 1;
    r->pos = n->pos;
    Symbol s;
    s.k = SymK::Routine;
    s.name = n->s;
    s.routine = r;
    // Must come before the body is compiled, so that the routine can call itself.
    declare(s, n->pos);
    if (r->level == 1) e_.programRoutines.insert(n->s.toUpper(), r);
  }
  if (n->op == kExternalRoutine) {
    // Bound by the host's resolver when it knows the routine; otherwise a
    // call raises.
    HostFn fn = e_.externalResolver ? e_.externalResolver(n->s, body->s) : HostFn();
    if (!fn)
      fn = [](TPSCallArgs&) {
        throw EPSError(QStringLiteral("Exception"), QStringLiteral("External routines are not available"));
      };
    r->isHost = true;
    r->host = std::move(fn);
    r->defined = true;
    return;
  }
  if (n->flag) {
    if (r->forward) error(n->pos, QStringLiteral("Duplicate forward declaration of '%1'").arg(n->s));
    r->forward = true;
    // Remembered until compileProgram checks that a body has followed.
    forwards_.push_back(r);
    return;
  }
  if (body->kind != NK::Block) return;
  // Compile the body in a new frame.
  RCtx ctx;
  ctx.r = r;
  ctx.level = r->level;
  ctx.outer = rc_;
  ctx.resultType = sig->result;
  RCtx* saved = rc_;
  // A routine does not see the with blocks or loops around its declaration, so both start out
  // empty and are restored at the end.
  auto savedWith = std::move(withs_);
  withs_.clear();
  int savedLoop = loopDepth_;
  loopDepth_ = 0;
  rc_ = &ctx;
  pushScope();
  // Parameters are declared first, so they take slots 0 to nParams - 1 in the order of the
  // heading.
  for (const Param& p : sig->params) {
    Symbol s;
    s.k = SymK::Var;
    s.name = p.name;
    s.type = p.type;
    s.loc.where = VarLoc::Local;
    s.loc.level = ctx.level;
    s.loc.idx = newSlot(p.type);
    s.loc.byRef = p.byRef();
    s.loc.readOnly = p.mode == 1;
    declare(s, n->pos);
  }
  ctx.nParams = int(sig->params.size());
  if (sig->result) {
    // Result takes the first slot after the parameters: slot 2 for a function with two.
    r->resultSlot = newSlot(sig->result);
    Symbol s;
    s.k = SymK::Var;
    s.name = QStringLiteral("Result");
    s.type = sig->result;
    s.loc.where = VarLoc::Local;
    s.loc.level = ctx.level;
    s.loc.idx = r->resultSlot;
    scopes_.back().insert(QStringLiteral("RESULT"), s);
  }
  compileBlockDecls(body);
  r->body = block(body->kids.back());
  r->defined = true;
  // Read after the body is compiled, since statements may reserve slots too.
  r->frameSize = int(ctx.slotTypes.size());
  r->slotInit.clear();
  // Parameters are skipped because the call supplies them, so slotInit[0] belongs to slot nParams.
  // Two parameters, Result and one local make a frame of 4 with 2 initial values.
  for (size_t i = size_t(ctx.nParams); i < ctx.slotTypes.size(); i++) r->slotInit.push_back(defaultValue(ctx.slotTypes[i]));
  popScope();
  // ctx lives on this function's stack, so rc_ must stop pointing at it before the return.
  rc_ = saved;
  withs_ = std::move(savedWith);
  loopDepth_ = savedLoop;
}

void Compiler::compileProgram(Node* prog) {
  // Program level: a scope of its own above the host declarations.
  e_.scriptRoutines.push_back(std::make_unique<Routine>());
  Routine* mainR = e_.scriptRoutines.back().get();
  mainR->name = QStringLiteral("main");
  mainR->sig = std::make_shared<Signature>();
  mainR->level = 0;
  RCtx ctx;
  ctx.r = mainR;
  ctx.level = 0;
  rc_ = &ctx;
  pushScope();
  Node* blockNode = nullptr;
  for (Node* k : prog->kids) {
    if (k->kind == NK::Uses) {
      for (Node* u : k->kids) {
        Symbol s;
        s.k = SymK::Unit;
        s.name = u->s;
        // Inserted directly after a check of its own, so naming a unit twice is harmless where
        // declare would report a duplicate.
        if (!lookupLocalScope(u->s)) scopes_.back().insert(u->s.toUpper(), s);
      }
    } else if (k->kind == NK::Block) {
      blockNode = k;
    }
  }
  compileBlockDecls(blockNode);
  // Can run only after all declarations, when every routine that will get a body has one.
  for (Routine* r : forwards_)
    if (!r->defined) error(r->pos, QStringLiteral("Unsatisfied forward or external declaration: '%1'").arg(r->name));
  // A program without a statement part gets an empty block, so mainRoutine has a body to run
  // either way.
  if (blockNode->i == 1) mainR->body = block(blockNode->kids.back());
  else mainR->body = newStmt<Block>(e_);
  mainR->defined = true;
  mainR->frameSize = int(ctx.slotTypes.size());
  // The main program has no parameters, so all of its slots need a starting value. Script globals
  // are not among them, as they live in cells of the engine.
  for (Type* t : ctx.slotTypes) mainR->slotInit.push_back(defaultValue(t));
  e_.mainRoutine = mainR;
  popScope();
  rc_ = nullptr;
}

}  // namespace pscript
