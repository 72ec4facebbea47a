#include "platform/pascalscript/PSDispatch.h"
#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PSNodesStmt.h"

namespace pscript {

namespace {

// The object of a late-bound access; a Variant that holds none raises.
IDispatchObject* dispatchTarget(Ctx& c, const Value& v) {
  IDispatchObject* d = DispatchOf(v);
  if (!d) raiseError(c, "EVariantInvalidOpError", QStringLiteral("Invalid variant operation"));
  return d;
}

[[noreturn]] void memberError(Ctx& c, const QString& name) {
  raiseError(c, "EVariantDispatchError", DispatchMemberError(name));
}

// A variable's value as a Variant holds it (characters as Char).
Value variantOf(const Value& v, const Type* t) {
  if (t->k == TK::AChar) return Value::Char(AnsiCharToChar(uint8_t(v.i)));
  return v;
}

// What an object left in a value: never a reference into its own data.
Value plain(Value v) {
  if (v.k != VK::Ref) return v;
  Value copy = v.deref();
  return copy;
}

}  // namespace

Value LateCall::eval(Ctx& c) {
  const Value target = base->eval(c);  // holds the object while it runs
  IDispatchObject* d = dispatchTarget(c, target);
  TDispatchArgs da;
  std::vector<Value*> vars(args.size(), nullptr);
  std::vector<Value> given(args.size());  // what went in for each variable
  for (size_t i = 0; i < args.size(); i++) {
    if (byRef[i]) {
      vars[i] = args[i]->ref(c);
      given[i] = variantOf(*vars[i], args[i]->type);
      da.Add(given[i], true);
    } else {
      da.Add(args[i]->eval(c));
    }
  }
  Value result;
  bool found = false;
  runHostGuarded(c, [&] {
    switch (mode) {
      case Get:
        found = d->GetProperty(name, da, result);
        if (!found) {
          result = Value();
          found = d->CallMethod(name, da, &result);
        }
        break;
      case Call:
        found = d->CallMethod(name, da, &result);
        if (!found) {
          result = Value();
          found = d->GetProperty(name, da, result);
        }
        break;
      case Statement: found = d->CallMethod(name, da, nullptr); break;
    }
  });
  if (!found) memberError(c, name);
  // Variables get back what the object wrote into them.
  for (size_t i = 0; i < args.size(); i++) {
    if (!vars[i]) continue;
    const Value& now = da[int(i)];
    if (now.k == given[i].k && now.i == given[i].i) continue;
    *vars[i] = fromVariant(c, plain(now), args[i]->type);
  }
  return plain(std::move(result));
}

Flow LateSet::exec(Ctx& c) {
  c.curPos = pos;
  const Value target = base->eval(c);
  IDispatchObject* d = dispatchTarget(c, target);
  TDispatchArgs da;
  for (Expr* x : index) da.Add(x->eval(c));
  const Value v = value->eval(c);
  bool found = false;
  runHostGuarded(c, [&] { found = d->SetProperty(name, da, v); });
  if (!found) memberError(c, name);
  return Flow::Normal;
}

}  // namespace pscript
