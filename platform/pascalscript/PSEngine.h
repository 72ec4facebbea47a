#pragma once
// The engine behind TPSScript: host declarations, the compiled program and
// its run-time state.

#include <QHash>
#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

#include "platform/pascalscript/PSAst.h"
#include "platform/pascalscript/PSParser.h"
#include "platform/pascalscript/PSRuntime.h"

class TStringList;

namespace pscript {

enum class SymK { Const, Type, Var, Routine, Builtin, Unit };

struct VarLoc {
  enum Where { Global, Local } where = Global;
  Value* cell = nullptr;  // globals and host variables
  int level = 0;          // locals: level of the owning routine
  int idx = 0;
  bool byRef = false;     // var/out parameter (slot holds a Ref)
  bool readOnly = false;  // const parameter, for-loop variable
};

struct Symbol {
  SymK k = SymK::Const;
  QString name;
  Type* type = nullptr;
  Value val;               // constants
  VarLoc loc;              // variables
  Routine* routine = nullptr;
  int builtin = 0;
};

struct TPSMessage {
  QString kind;  // "Error", "Warning", "Hint"
  QString file;  // empty for the main text
  int row = 0;
  int col = 0;
  QString text;
  // "[Error] (3:5): text" or "[Error] inc.inc (3:5): text".
  QString format() const;
};

class Engine {
 public:
  // library: an engine whose host declarations (types, constants,
  // routines, classes) this one shares; its own registrations come first.
  explicit Engine(std::shared_ptr<Engine> library = {});
  ~Engine();

  // ---- host registration
  Routine* registerFunction(const QString& decl, HostFn fn, TPSClassInfo* owner = nullptr);
  Type* registerType(const QString& name, const QString& decl);
  void registerConst(const QString& name, Type* t, const Value& v);
  Value* registerVariable(const QString& name, const QString& typeName, Value* shareWith);
  TPSClassInfo* registerClass(const QString& name, const QString& parent, std::function<TPSObject*()> factory);
  PropInfo* registerProperty(TPSClassInfo* cls, const QString& decl, HostFn getter, HostFn setter, bool isDefault);
  PropInfo* registerEvent(TPSClassInfo* cls, const QString& name, const QString& typeName);
  Type* typeByName(const QString& name) const;  // null when unknown
  // A host or built-in name (upper-cased): this engine's, else the library's.
  Symbol* findSystem(const QString& up);
  TPSClassInfo* findClass(const QString& up) const;
  Type* parseTypeDecl(const QString& decl);     // throws CompileError

  // ---- compile and run
  bool compile(const QString& text, const QString& fileName, const QStringList& defines,
               IncludeCallback include, DirectiveHook hook, bool preprocess);
  bool run();
  bool call(const QString& name, std::vector<Value>& args, Value* result);
  bool callValue(const Value& proc, std::vector<Value>& args, Value* result);
  Routine* findRoutine(const QString& name) const;

  // Runs body as one script run (nested runs keep the outer state).
  bool execute(const std::function<void()>& body);
  // Keeps the class, message and position of the exception that ended a run.
  void noteError(const ScriptException& e);

  // ---- exceptions
  TPSObject* makeException(const QString& className, const QString& message);
  static QString exceptionMessage(const Value& obj);
  static QString exceptionClass(const Value& obj);

  // ---- state
  std::shared_ptr<Engine> library;
  TypeTable types;
  QHash<QString, Symbol> system;      // upper-cased names of the host and built-ins
  QHash<QString, TPSClassInfo*> classes;
  std::vector<std::unique_ptr<Routine>> routines;      // host routines (persistent)
  std::vector<std::unique_ptr<Routine>> scriptRoutines; // per compile
  std::vector<std::unique_ptr<Expr>> exprs;
  std::vector<std::unique_ptr<Stmt>> stmts;
  std::vector<std::unique_ptr<PropInfo>> props;
  std::vector<std::unique_ptr<TPSClassInfo>> classStore;
  std::deque<Value> hostCells;
  std::deque<Value> globals;
  std::vector<std::pair<Value*, Value>> globalInit;  // cell and initial value
  QHash<QString, Routine*> programRoutines;          // upper-cased names
  Routine* mainRoutine = nullptr;
  std::unique_ptr<AstArena> arena;
  std::vector<TPSMessage> messages;
  QStringList files;
  bool compiled = false;
  bool globalsReady = false;
  bool mainDone = false;
  ParseOptions options;

  // Run-time error of the last run or call.
  QString errorText, errorClass, errorFile;
  int errorRow = 0, errorCol = 0;

  // Gives the routine behind an external declaration (name, external text);
  // an empty function leaves the routine raising when called.
  std::function<HostFn(const QString& name, const QString& external)> externalResolver;

  std::function<void(const QString&)> onWrite;
  std::function<bool(QString&, bool line)> onRead;
  QStringList params;
  std::atomic<bool> stopFlag{false};
  std::atomic<int> running{0};
  void* userData = nullptr;
  // What a host keeps about the classes it registered with this engine;
  // freed with the engine.
  std::shared_ptr<void> hostClasses;

  Ctx ctx;
  TPSClassInfo* exceptionClassInfo = nullptr;
  TPSClassInfo* objectClassInfo = nullptr;

 private:
  void resetProgram();
  void installBuiltins();
  std::unique_ptr<Value[], void (*)(Value*)> stack_;
};

// Builds an executable node owned by the engine.
template <class T, class... A>
T* newExpr(Engine& e, A&&... a) {
  auto p = std::make_unique<T>(std::forward<A>(a)...);
  T* r = p.get();
  e.exprs.push_back(std::move(p));
  return r;
}
template <class T, class... A>
T* newStmt(Engine& e, A&&... a) {
  auto p = std::make_unique<T>(std::forward<A>(a)...);
  T* r = p.get();
  e.stmts.push_back(std::move(p));
  return r;
}

void registerStdLib(Engine& e);
// A script TStringList object the host keeps, and the list behind one.
TPSValue newStringListObject(Engine& e);
::TStringList* stringListOf(const TPSValue& v);
void registerStringList(Engine& e);

}  // namespace pscript
