#pragma once
// Statement nodes of the executable tree.

#include "platform/pascalscript/PSNodesExpr.h"

namespace pscript {

inline void checkStop(Ctx& c) {
  if (c.stop->load(std::memory_order_relaxed)) throw StopRequest();
}

struct ExprStmt : Stmt {
  Expr* e;
  explicit ExprStmt(Expr* x) : e(x) {}
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    e->eval(c);
    return Flow::Normal;
  }
};

struct Block : Stmt {
  std::vector<Stmt*> list;
  Flow exec(Ctx& c) override {
    for (Stmt* s : list) {
      Flow f = s->exec(c);
      if (f != Flow::Normal) return f;
    }
    return Flow::Normal;
  }
};

struct Assign : Stmt {
  Expr* target;
  Expr* value;
  Assign(Expr* t, Expr* v) : target(t), value(v) {}
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    Value v = value->eval(c);
    *target->ref(c) = std::move(v);
    return Flow::Normal;
  }
};

// Integer or Boolean store into a local slot.
struct AssignLocalInt : Stmt {
  int idx;
  Expr* value;
  AssignLocalInt(int i, Expr* v) : idx(i), value(v) {}
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    c.fp->vals[idx].i = value->evalInt(c);
    return Flow::Normal;
  }
};

struct AssignCellInt : Stmt {
  Value* cell;
  Expr* value;
  AssignCellInt(Value* p, Expr* v) : cell(p), value(v) {}
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    cell->i = value->evalInt(c);
    return Flow::Normal;
  }
};

// s := s + x, appended in place when the string is not shared. The target is
// read before the parts, so a part that changes it does not change the sum.
struct AppendStr : Stmt {
  Expr* target;
  std::vector<Expr*> parts;
  bool ansi = false;
  bool toAnsi = false;  // AnsiString target, parts of both kinds (see StrConcat)
  Flow exec(Ctx& c) override;
};

// s[i] := ch
struct AssignStrChar : Stmt {
  Expr* target;
  Expr* index;
  Expr* value;
  AssignStrChar(Expr* t, Expr* i, Expr* v) : target(t), index(i), value(v) {}
  Flow exec(Ctx& c) override;
};

struct PropSet : Stmt {
  Expr* self;
  PropInfo* prop;
  std::vector<Expr*> index;
  Expr* value;
  Flow exec(Ctx& c) override;
};

// v.Name := x and v.Name[i] := x on a Variant (late bound).
struct LateSet : Stmt {
  Expr* base = nullptr;
  QString name;
  std::vector<Expr*> index;
  Expr* value = nullptr;
  Flow exec(Ctx& c) override;
};

struct IfStmt : Stmt {
  Expr* cond;
  Stmt* then;
  Stmt* otherwise;
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    if (cond->evalBool(c)) return then ? then->exec(c) : Flow::Normal;
    return otherwise ? otherwise->exec(c) : Flow::Normal;
  }
};

struct WhileStmt : Stmt {
  Expr* cond;
  Stmt* body;
  Flow exec(Ctx& c) override {
    for (;;) {
      c.curPos = pos;
      if (!cond->evalBool(c)) return Flow::Normal;
      checkStop(c);
      Flow f = body ? body->exec(c) : Flow::Normal;
      if (f == Flow::Break) return Flow::Normal;
      if (f == Flow::Exit) return f;
    }
  }
};

struct RepeatStmt : Stmt {
  Stmt* body;
  Expr* cond;
  Flow exec(Ctx& c) override {
    for (;;) {
      checkStop(c);
      Flow f = body->exec(c);
      if (f == Flow::Break) return Flow::Normal;
      if (f == Flow::Exit) return f;
      c.curPos = pos;
      if (cond->evalBool(c)) return Flow::Normal;
    }
  }
};

struct ForStmt : Stmt {
  Expr* var;  // an ordinal variable
  Expr* from;
  Expr* to;
  bool down = false;
  Stmt* body;
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    int64_t a = from->evalInt(c);
    int64_t b = to->evalInt(c);
    Value* v = var->ref(c);
    if (down ? a < b : a > b) return Flow::Normal;
    for (int64_t i = a;; down ? i-- : i++) {
      v = var->ref(c);
      v->i = i;
      checkStop(c);
      Flow f = body ? body->exec(c) : Flow::Normal;
      if (f == Flow::Break) break;
      if (f == Flow::Exit) return f;
      if (i == b) break;
    }
    return Flow::Normal;
  }
};

struct CaseStmt : Stmt {
  struct Label {
    int64_t lo, hi;
    QString s;
    size_t branch;
  };
  Expr* sel;
  bool isString = false;
  std::vector<Label> labels;
  std::vector<Stmt*> branches;
  Stmt* otherwise = nullptr;
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    if (isString) {
      Value v = sel->eval(c);
      QString s = v.toString();
      for (const Label& l : labels)
        if (l.s == s) return branches[l.branch] ? branches[l.branch]->exec(c) : Flow::Normal;
    } else {
      int64_t v = sel->evalInt(c);
      for (const Label& l : labels)
        if (v >= l.lo && v <= l.hi) return branches[l.branch] ? branches[l.branch]->exec(c) : Flow::Normal;
    }
    return otherwise ? otherwise->exec(c) : Flow::Normal;
  }
};

struct ExitStmt : Stmt {
  Expr* value = nullptr;
  Expr* result = nullptr;  // the result slot
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    if (value) {
      Value v = value->eval(c);
      *result->ref(c) = std::move(v);
    }
    return Flow::Exit;
  }
};

struct JumpStmt : Stmt {
  Flow f;
  explicit JumpStmt(Flow x) : f(x) {}
  Flow exec(Ctx&) override { return f; }
};

struct RaiseStmt : Stmt {
  Expr* value = nullptr;
  Flow exec(Ctx& c) override;
};

struct TryFinally : Stmt {
  Stmt* body;
  Stmt* fin;
  Flow exec(Ctx& c) override;
};

struct TryExcept : Stmt {
  struct Handler {
    TPSClassInfo* cls;  // null: any
    int slot = -1;      // variable slot or -1
    Stmt* body;
  };
  Stmt* body;
  std::vector<Handler> handlers;
  Stmt* otherwise = nullptr;
  bool plain = false;  // "except statements end" without "on"
  Flow exec(Ctx& c) override;

 private:
  // Runs the handler that takes e, or throws e on when none does.
  Flow handle(Ctx& c, const ScriptException& e);
};

// Evaluates the subjects of a with statement into temporary vals.
struct WithStmt : Stmt {
  std::vector<std::pair<int, Expr*>> temps;  // slot, subject (ref taken when assignable)
  Stmt* body;
  Flow exec(Ctx& c) override {
    c.curPos = pos;
    for (auto& t : temps) {
      if (t.second->isLValue()) c.fp->vals[t.first] = Value::RefTo(t.second->ref(c));
      else c.fp->vals[t.first] = t.second->eval(c);
    }
    Flow f = body ? body->exec(c) : Flow::Normal;
    for (auto& t : temps) c.fp->vals[t.first] = Value();
    return f;
  }
};

}  // namespace pscript
