/*
 * Looks up members by upper-cased name and runs the function stored for them; a missing one is
 * reported by returning false, which leaves raising the error to the caller.
 */
#include "platform/pascalscript/PSDispatch.h"

#include "platform/pascalscript/PSErrors.h"

namespace pscript {

void TDispatchArgs::CheckCount(int lo, int hi) const {
  if (Count() < lo || Count() > hi)
    throw EPSError(QStringLiteral("EVariantDispatchError"), QStringLiteral("Invalid number of parameters"));
}

QString DispatchMemberError(const QString& name) {
  return QStringLiteral("Method '%1' not supported by automation object").arg(name);
}

// Adding a name again, in whatever case, replaces the earlier property.
void TDispatchTable::AddProperty(const QString& name, Getter get, Setter set) {
  props_.insert(name.toUpper(), Prop{std::move(get), std::move(set)});
}

void TDispatchTable::AddMethod(const QString& name, Method fn) { methods_.insert(name.toUpper(), std::move(fn)); }

bool TDispatchTable::GetProperty(const QString& name, TDispatchArgs& index, Value& result) {
  auto it = props_.constFind(name.toUpper());
  // A property without a getter is treated like a missing one.
  if (it == props_.constEnd() || !it->get) return false;
  const Getter get = it->get;  // a copy: the member may change the table
  get(index, result);
  return true;
}

bool TDispatchTable::SetProperty(const QString& name, TDispatchArgs& index, const Value& value) {
  auto it = props_.constFind(name.toUpper());
  if (it == props_.constEnd() || !it->set) return false;
  const Setter set = it->set;
  set(index, value);
  return true;
}

bool TDispatchTable::CallMethod(const QString& name, TDispatchArgs& args, Value* result) {
  auto it = methods_.constFind(name.toUpper());
  if (it == methods_.constEnd()) return false;
  // Copied as in GetProperty(): if the method adds members, the table may be rebuilt, and the
  // function must outlive that while it runs.
  const Method fn = it.value();
  fn(args, result);
  return true;
}

}  // namespace pscript
