#pragma once
// Executable tree: expression and statement nodes, routines, frames and the
// execution context.

#include <cstdint>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pascalscript/PSCallArgs.h"
#include "platform/pascalscript/PSErrors.h"
#include "platform/pascalscript/PSTypes.h"

namespace pscript {

class Engine;
struct Ctx;

struct Stmt;

struct Routine {
  QString name;
  std::shared_ptr<Signature> sig;
  bool isHost = false;
  HostFn host;
  // Script routines.
  Stmt* body = nullptr;
  int level = 1;          // 1 for routines of the program, +1 per nesting
  int frameSize = 0;      // parameters, result, locals, temporaries
  int resultSlot = -1;
  std::vector<Value> slotInit;  // initial values of the vals after the parameters
  bool defined = false;   // body compiled (false after a forward declaration)
  bool forward = false;
  Pos pos;
  // Host methods.
  TPSClassInfo* ownerClass = nullptr;
  bool isConstructor = false;
  bool isClassMethod = false;  // callable on the class (constructors)
  bool nilSelfOk = false;      // may be called on nil (Free)
};

struct Frame {
  Value* vals;
  Frame* up;  // frame of the lexically enclosing routine
};

struct Ctx {
  Engine* eng = nullptr;
  Value* stackBase = nullptr;
  Value* sp = nullptr;
  Value* stackEnd = nullptr;
  // Highest sp ever reached: slots above it were never written, so tearing
  // the engine down releases only those below.
  Value* stackHigh = nullptr;
  Frame* fp = nullptr;
  Pos curPos;
  std::atomic<bool>* stop = nullptr;
  std::vector<Value> handling;  // exceptions being handled (for a bare raise)
  int depth = 0;
  // Lowest native stack address calls may reach (see nativeStackFloor).
  uintptr_t stackFloor = 0;
};

// The address below which a run counts as a stack overflow: the end of the
// current thread's stack less a reserve for the deepest expression and the
// host routines it may call.
uintptr_t nativeStackFloor();
// True when the native stack has grown past the floor of the run.
inline bool nativeStackLow(const Ctx& c) {
  char here;
  return reinterpret_cast<uintptr_t>(&here) < c.stackFloor;
}

struct Expr {
  Type* type = nullptr;
  Pos pos;
  virtual ~Expr() = default;
  virtual Value eval(Ctx& c) = 0;
  virtual int64_t evalInt(Ctx& c) { return eval(c).i; }
  virtual double evalFloat(Ctx& c) {
    Value v = eval(c);
    return v.k == VK::Float ? v.d : double(v.i);
  }
  virtual bool evalBool(Ctx& c) { return eval(c).i != 0; }
  // The storage of an assignable expression (containers made unique on the way).
  virtual Value* ref(Ctx&) { return nullptr; }
  virtual bool isLValue() const { return false; }
  virtual bool isConst() const { return false; }
};

enum class Flow { Normal, Break, Continue, Exit };

struct Stmt {
  Pos pos;
  virtual ~Stmt() = default;
  virtual Flow exec(Ctx& c) = 0;
};

// A script exception of the named class at the current statement.
ScriptException scriptError(Ctx& c, const char* cls, const QString& msg);
// Raises a script exception of the named class from a node.
[[noreturn]] void raiseError(Ctx& c, const char* cls, const QString& msg);
// The EOutOfMemory that a std::bad_alloc in a run becomes.
ScriptException outOfMemoryError(Ctx& c);
// Calls a script routine with arguments already prepared (value or Ref).
Value callRoutine(Ctx& c, Routine* r, Value* args, int nargs, Frame* link, TPSObject* self = nullptr);

// Runs host code (a host routine, a late-bound member) and turns what it
// throws into script exceptions: EPSError into its class, std::bad_alloc
// into EOutOfMemory, any other std::exception into Exception. Script
// exceptions and stop requests pass unchanged.
template <class F>
inline void runHostGuarded(Ctx& c, F&& f) {
  try {
    f();
  } catch (ScriptException&) {
    throw;
  } catch (StopRequest&) {
    throw;
  } catch (EPSError& e) {
    raiseError(c, e.className.toLatin1().constData(), e.message);
  } catch (std::bad_alloc&) {
    throw outOfMemoryError(c);
  } catch (std::exception& e) {
    raiseError(c, "Exception", QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace pscript
