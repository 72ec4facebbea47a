#pragma once
// Exceptions used inside the engine: compile errors and script exceptions.

#include <QString>
#include <exception>

#include "platform/pascalscript/PSLexer.h"
#include "platform/pascalscript/PSValue.h"

namespace pscript {

struct CompileError : std::exception {
  Pos pos;
  QString text;
  CompileError(Pos p, QString t) : pos(p), text(std::move(t)) {}
  const char* what() const noexcept override { return "compile error"; }
};

// A script exception in flight: an object of class Exception or below.
struct ScriptException : std::exception {
  Value obj;
  Pos pos;
  bool posSet = false;
  const char* what() const noexcept override { return "script exception"; }
};

// Thrown through the script when the host asked it to stop; not catchable
// by the script's except blocks (finally blocks still run).
struct StopRequest : std::exception {
  const char* what() const noexcept override { return "script stopped"; }
};

// What a host routine throws to raise a script exception of a given class.
struct EPSError : std::exception {
  QString className;
  QString message;
  EPSError(QString cls, QString msg) : className(std::move(cls)), message(std::move(msg)) {}
  const char* what() const noexcept override { return "script error"; }
};

}  // namespace pscript
