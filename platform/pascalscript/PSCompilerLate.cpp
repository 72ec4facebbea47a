#include "platform/pascalscript/PSCompiler.h"

namespace pscript {

Compiler::Item Compiler::lateMember(Expr* base, const QString& name, Pos pos) {
  auto* l = newExpr<LateCall>(e_);
  l->base = base;
  l->name = name;
  l->type = T.tVariant;
  l->pos = pos;
  Item it;
  it.k = Item::Late;
  it.late = l;
  it.pos = pos;
  return it;
}

// True when the variable a designator starts from may not be written (a
// const parameter, a loop counter): it then goes to a late-bound call as a
// value only.
bool Compiler::readOnlyRoot(Node* n) {
  while ((n->kind == NK::Field || n->kind == NK::Index) && !n->kids.empty()) n = n->kids[0];
  if (n->kind != NK::Ident) return false;
  Symbol* s = lookup(n->s);
  return s && s->k == SymK::Var && s->loc.readOnly;
}

// The arguments n->kids[first..] of a late-bound access. A variable goes by
// reference, so the object may write it (as var parameters of dispatch
// calls do); anything else goes as a Variant value.
void Compiler::lateArgs(LateCall* l, Node* n, size_t first) {
  for (size_t k = first; k < n->kids.size(); k++) {
    Node* a = n->kids[k];
    Expr* x;
    bool var = false;
    if (a->kind == NK::Ident || a->kind == NK::Field || a->kind == NK::Index) {
      x = finish(designator(a), a->pos);
      var = x->isLValue() && !dynamic_cast<StrIndex*>(x) && x->type->k != TK::Void &&
            assignable(T.tVariant, x->type) && !readOnlyRoot(a);
    } else {
      x = expr(a);
    }
    if (!var) x = convert(x, T.tVariant, a->pos);
    l->args.push_back(x);
    l->byRef.push_back(var ? 1 : 0);
  }
}

Stmt* Compiler::lateAssign(const Item& it, Node* valueNode) {
  auto* s = newStmt<LateSet>(e_);
  s->base = it.late->base;
  s->name = it.late->name;
  for (Expr* x : it.late->args) s->index.push_back(convert(x, T.tVariant, it.pos));
  s->value = convert(expr(valueNode, T.tVariant), T.tVariant, valueNode->pos);
  return s;
}

}  // namespace pscript
