#pragma once
// Exceptions used inside the engine: compile errors and script exceptions.

#include <QString>
#include <cstdint>
#include <exception>
#include <new>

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

// The most bytes one string or array of a script may take. Longer lengths
// raise EOutOfMemory before anything is allocated, so a script cannot make
// the process reserve (and fill) gigabytes by a single SetLength.
constexpr uint64_t kMaxScriptBlock = uint64_t(1) << 30;
inline bool exceedsScriptBlock(int64_t count, uint64_t itemSize) {
  return count > 0 && uint64_t(count) > kMaxScriptBlock / itemSize;
}
inline const char* outOfMemoryClass() { return "EOutOfMemory"; }
inline QString outOfMemoryText() { return QStringLiteral("Out of memory"); }
// What host routines throw for such a length (becomes EOutOfMemory).
[[noreturn]] inline void throwOutOfMemory() {
  throw EPSError(QString::fromLatin1(outOfMemoryClass()), outOfMemoryText());
}
// Throws EOutOfMemory when count items of itemSize bytes exceed the limit.
inline void checkScriptBlock(int64_t count, uint64_t itemSize) {
  if (exceedsScriptBlock(count, itemSize)) throwOutOfMemory();
}

}  // namespace pscript
