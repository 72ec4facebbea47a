#pragma once
// Late binding: objects that a Variant holds and whose members a script
// names at run time (v.Name, v.Name := x, v.Method(a, b), v.Items[i],
// v.Prop[i] := x). The compiler checks nothing about such a member; the
// object answers when the script runs.

#include <QHash>
#include <QString>
#include <functional>
#include <vector>

#include "platform/pascalscript/PSValue.h"

namespace pscript {

// The arguments of one late-bound access, in script order (the index values
// of a property). An argument the script gave as a variable is marked
// IsVar: what the object leaves in it is written back to that variable
// after the call, converted to the variable's type.
class TDispatchArgs {
 public:
  int Count() const { return int(values_.size()); }
  Value& operator[](int i) { return values_[size_t(i)]; }
  const Value& operator[](int i) const { return values_[size_t(i)]; }
  bool IsVar(int i) const { return isVar_[size_t(i)] != 0; }
  void Add(Value v, bool isVar = false) {
    values_.push_back(std::move(v));
    isVar_.push_back(isVar ? 1 : 0);
  }
  // Throws EVariantDispatchError "Invalid number of parameters" unless
  // the count lies between lo and hi.
  void CheckCount(int lo, int hi) const;

 private:
  std::vector<Value> values_;
  std::vector<char> isVar_;
};

// What a Variant holds for late binding (kind VK::Disp), reference counted
// as the engine's other heap values. Each member returns false when the
// object has no member of that name (or, for SetProperty, none that can be
// written); the engine then raises EVariantDispatchError. A member fails
// by throwing EPSError(class, message).
class IDispatchObject : public HeapObj {
 public:
  ~IDispatchObject() override = default;
  virtual bool GetProperty(const QString& name, TDispatchArgs& index, Value& result) = 0;
  virtual bool SetProperty(const QString& name, TDispatchArgs& index, const Value& value) = 0;
  // result is null when the script calls the method as a statement.
  virtual bool CallMethod(const QString& name, TDispatchArgs& args, Value* result) = 0;
};

// A Variant holding obj (taking one reference; the new object's own).
inline Value DispatchValue(IDispatchObject* obj) { return Value::Heap(VK::Disp, obj); }
// The object a Variant holds; null for any other value.
inline IDispatchObject* DispatchOf(const Value& v) {
  const Value& d = v.deref();
  return d.k == VK::Disp ? static_cast<IDispatchObject*>(d.h) : nullptr;
}

// The text of the error for a member the object does not have.
QString DispatchMemberError(const QString& name);

// A dispatch object built from a table of members, names compared without
// regard to case. A property has a getter and, when writable, a setter;
// both get the index values. A method gets the arguments and the result
// (null for a call as a statement).
class TDispatchTable : public IDispatchObject {
 public:
  using Getter = std::function<void(TDispatchArgs& index, Value& result)>;
  using Setter = std::function<void(TDispatchArgs& index, const Value& value)>;
  using Method = std::function<void(TDispatchArgs& args, Value* result)>;

  void AddProperty(const QString& name, Getter get, Setter set = {});
  void AddMethod(const QString& name, Method fn);

  bool GetProperty(const QString& name, TDispatchArgs& index, Value& result) override;
  bool SetProperty(const QString& name, TDispatchArgs& index, const Value& value) override;
  bool CallMethod(const QString& name, TDispatchArgs& args, Value* result) override;

 private:
  struct Prop {
    Getter get;
    Setter set;
  };
  QHash<QString, Prop> props_;     // upper-cased names
  QHash<QString, Method> methods_;
};

}  // namespace pscript
