#pragma once
// The view a host routine gets of one call from a script.

#include <functional>

#include "platform/pascalscript/PSValue.h"

namespace pscript {

class Engine;

class TPSCallArgs {
 public:
  TPSCallArgs(Engine* e, Value* args, int n, Value* result, TPSObject* self)
      : engine_(e), args_(args), n_(n), result_(result), self_(self) {}
  int Count() const { return n_; }
  // The argument i; for var and out parameters the caller's variable.
  Value& operator[](int i) const { return args_[i].deref(); }
  QString Str(int i) const { return (*this)[i].toString(); }
  int64_t Int(int i) const { return (*this)[i].toInt(); }
  double Float(int i) const { return (*this)[i].toFloat(); }
  bool Bool(int i) const { return (*this)[i].toBool(); }
  TPSObject* Obj(int i) const { return (*this)[i].toObject(); }
  Value& Result() const { return *result_; }
  void SetResult(Value v) const { *result_ = std::move(v); }
  TPSObject* Self() const { return self_; }
  Engine* engine() const { return engine_; }

 private:
  Engine* engine_;
  Value* args_;
  int n_;
  Value* result_;
  TPSObject* self_;
};

using HostFn = std::function<void(TPSCallArgs&)>;

}  // namespace pscript
