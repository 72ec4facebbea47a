/*
 * Sets up a script engine, registers what the host offers to scripts, and compiles and runs
 * programs. Registration parses declarations written in Pascal with the same parser and compiler
 * as scripts, and enters the results in the system table or in a class. compile() replaces the
 * current program; run(), call() and callValue() then enter it through execute(), which resets or
 * saves the run state and turns exceptions into the error fields. Lookups start in this engine and
 * go on through the chain of library engines. Globals get their start values on run() or on the
 * first call, whichever comes first.
 */
#include "platform/pascalscript/PSEngine.h"

#include <QFileInfo>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

#include "platform/pascalscript/PSCompiler.h"
#include "platform/pascalscript/PSFormat.h"
#include "platform/pascalscript/PSParser.h"

namespace pscript {

namespace {
// 2^20 slots, 1048576 in all. This is mostly address space, since a page costs memory only once it
// is touched. freeStack() must unmap the same size.
constexpr size_t kStackSlots = size_t(1) << 20;

// The slots are released by ~Engine up to the highest one ever used;
// touching all of them here would fault in the whole block. Mapped
// directly: zero pages come on demand, where calloc may clear the whole
// block when it reuses the heap.
Value* allocStack() {
  void* p = mmap(nullptr, kStackSlots * sizeof(Value), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                 -1, 0);
  // mmap reports failure with MAP_FAILED, not with a null pointer.
  if (p == MAP_FAILED) throw std::bad_alloc();
  return static_cast<Value*>(p);
}
void freeStack(Value* p) {
  if (p) munmap(p, kStackSlots * sizeof(Value));
}

// The object behind Exception and its descendants.
class ExceptionObj : public TPSObject {
 public:
  // Classes registered below Exception without a factory inherit the one that makes this object,
  // which is what the casts in the Exception members rest on.
  QString message;
};
}  // namespace

// Gives for example "[Error] main.pas (3:5): text", or the same without the name if file is empty.
// The text is filled in last, so a "%1" inside it is left as it is.
QString TPSMessage::format() const {
  if (file.isEmpty()) return QStringLiteral("[%1] (%2:%3): %4").arg(kind).arg(row).arg(col).arg(text);
  return QStringLiteral("[%1] %2 (%3:%4): %5").arg(kind, QFileInfo(file).fileName()).arg(row).arg(col).arg(text);
}

Engine::Engine(std::shared_ptr<Engine> lib) : library(std::move(lib)), stack_(nullptr, freeStack) {
  // Fresh mapped pages are zero bytes, which are empty values.
  stack_.reset(allocStack());
  ctx.eng = this;
  ctx.stackBase = stack_.get();
  ctx.sp = ctx.stackBase;
  ctx.stackHigh = ctx.stackBase;
  ctx.stackEnd = ctx.stackBase + kStackSlots;
  ctx.stop = &stopFlag;
  // An engine with a library installs no built-ins of its own. It shares the types and the two
  // base classes, and finds the other symbols by walking the library chain.
  if (library) {
    types.shareBuiltins(library->types);
    objectClassInfo = library->objectClassInfo;
    exceptionClassInfo = library->exceptionClassInfo;
    return;
  }
  installBuiltins();
  registerStdLib(*this);
  registerStringList(*this);
}

// The stack block is merely unmapped, without running destructors, so the values in it have to be
// released here. stackHigh must lie above any slot ever written; the slots beyond it are still
// untouched zero pages.
Engine::~Engine() {
  for (Value* v = ctx.stackBase; v < ctx.stackHigh; ++v) v->release();
  resetProgram();
  hostCells.clear();
  system.clear();
}

// Drops the compiled program and its state but keeps the host's registrations. compile() calls it
// at the start and again after an error, so a failed compile leaves no half-built program behind.
void Engine::resetProgram() {
  globals.clear();
  globalInit.clear();
  exprs.clear();
  stmts.clear();
  scriptRoutines.clear();
  programRoutines.clear();
  mainRoutine = nullptr;
  arena.reset();
  compiled = false;
  globalsReady = false;
  mainDone = false;
}

void Engine::installBuiltins() {
  struct B {
    const char* name;
    int id;
  };
  static const B list[] = {
      {"Length", BLength}, {"SetLength", BSetLength}, {"High", BHigh}, {"Low", BLow}, {"Inc", BInc},
      {"Dec", BDec}, {"Ord", BOrd}, {"Chr", BChr}, {"Succ", BSucc}, {"Pred", BPred},
      {"Assigned", BAssigned}, {"Copy", BCopy}, {"Delete", BDelete}, {"Insert", BInsert},
      {"Include", BInclude}, {"Exclude", BExclude}, {"SizeOf", BSizeOf}, {"Write", BWrite},
      {"Writeln", BWriteln}, {"Read", BRead}, {"Readln", BReadln}, {"Abs", BAbs}, {"Sqr", BSqr},
      {"Trunc", BTrunc}, {"Round", BRound}, {"Pos", BPos}, {"IntToStr", BIntToStr}, {"Odd", BOdd},
      {"Concat", BConcat}, {"UpCase", BUpCase}, {"LowCase", BLowCase}};
  for (const B& b : list) {
    Symbol s;
    s.k = SymK::Builtin;
    s.name = QString::fromLatin1(b.name);
    s.builtin = b.id;
    // Keys are upper-cased here and in the lookups, which makes names independent of case; the
    // symbol keeps the spelling for display.
    system.insert(s.name.toUpper(), s);
  }
  for (auto it = types.builtins.begin(); it != types.builtins.end(); ++it) {
    Symbol s;
    s.k = SymK::Type;
    s.name = it.key();
    s.type = it.value();
    system.insert(it.key().toUpper(), s);
  }
  registerConst(QStringLiteral("True"), types.tBoolean, Value::Bool(true));
  registerConst(QStringLiteral("False"), types.tBoolean, Value::Bool(false));
  registerConst(QStringLiteral("MaxInt"), types.tInteger, Value::Int(2147483647));
  registerConst(QStringLiteral("MaxLongint"), types.tInteger, Value::Int(2147483647));
  registerConst(QStringLiteral("MaxInt64"), types.tInt64, Value::Int(INT64_MAX));
  // A default Value is the empty Variant, Unassigned; Null is a kind of its own.
  Value unassigned;
  registerConst(QStringLiteral("Unassigned"), types.tVariant, unassigned);
  Value null;
  null.k = VK::Null;
  registerConst(QStringLiteral("Null"), types.tVariant, null);

  // TObject and the exception classes.
  objectClassInfo = registerClass(QStringLiteral("TObject"), QString(), nullptr);
  types.tTObject = objectClassInfo->type;
  Routine* ctor = registerFunction(QStringLiteral("constructor Create;"), [](TPSCallArgs&) {}, objectClassInfo);
  (void)ctor;
  Routine* fr = registerFunction(QStringLiteral("procedure Free;"), [](TPSCallArgs& a) {
    TPSObject* o = a.Self();
    // The mark is set before Released() is called and tested first, so a second Free or Destroy
    // does nothing.
    if (o && !o->Destroyed) {
      o->Destroyed = true;
      o->Released();
    }
  }, objectClassInfo);
  // Allows Free on a nil reference; the function tests for it itself.
  fr->nilSelfOk = true;
  registerFunction(QStringLiteral("procedure Destroy;"), [](TPSCallArgs& a) {
    TPSObject* o = a.Self();
    if (o && !o->Destroyed) {
      o->Destroyed = true;
      o->Released();
    }
  }, objectClassInfo);
  registerFunction(QStringLiteral("function ClassName: string;"), [](TPSCallArgs& a) {
    a.SetResult(Value::Str(a.Self()->Class->name));
  }, objectClassInfo);
  registerFunction(QStringLiteral("function InheritsFrom(const AClassName: string): Boolean;"), [](TPSCallArgs& a) {
    bool r = false;
    // Goes up from the object's own class, so an object also inherits from its own class name.
    // Case is ignored.
    for (TPSClassInfo* c = a.Self()->Class; c; c = c->parent) r = r || c->name.compare(a.Str(0), Qt::CaseInsensitive) == 0;
    a.SetResult(Value::Bool(r));
  }, objectClassInfo);

  exceptionClassInfo = registerClass(QStringLiteral("Exception"), QStringLiteral("TObject"),
                                     [] { return new ExceptionObj; });
  registerFunction(QStringLiteral("constructor Create(const Msg: string);"), [](TPSCallArgs& a) {
    static_cast<ExceptionObj*>(a.Self())->message = a.Str(0);
  }, exceptionClassInfo);
  registerFunction(QStringLiteral("constructor CreateFmt(const Msg: string; const Args: array of const);"),
                   [](TPSCallArgs& a) {
                     ArrObj* arr = a[1].arr();
                     // An empty argument list may arrive without an array object; an empty vector
                     // then takes its place.
                     static const std::vector<Value> none;
                     static_cast<ExceptionObj*>(a.Self())->message = FormatPas(a.Str(0), arr ? arr->v : none);
                   }, exceptionClassInfo);
  registerProperty(exceptionClassInfo, QStringLiteral("Message: string"),
                   [](TPSCallArgs& a) { a.SetResult(Value::Str(static_cast<ExceptionObj*>(a.Self())->message)); },
                   [](TPSCallArgs& a) { static_cast<ExceptionObj*>(a.Self())->message = a.Str(0); }, false);
  // Parents have to stand before their children, because registerClass() looks the parent up at
  // once: EIntError comes before EDivByZero. With no factory given, each of them takes over the
  // one of Exception.
  const char* tree[][2] = {
      {"EAbort", "Exception"}, {"EConvertError", "Exception"}, {"EIntError", "Exception"},
      {"EDivByZero", "EIntError"}, {"ERangeError", "EIntError"}, {"EIntOverflow", "EIntError"},
      {"EMathError", "Exception"}, {"EInvalidOp", "EMathError"}, {"EZeroDivide", "EMathError"},
      {"EOverflow", "EMathError"}, {"EAccessViolation", "Exception"}, {"EInvalidCast", "Exception"},
      {"EStackOverflow", "Exception"}, {"EVariantError", "Exception"}, {"EVariantTypeCastError", "EVariantError"},
      {"EVariantOverflowError", "EVariantError"}, {"EVariantDispatchError", "EVariantError"},
      {"EVariantInvalidOpError", "EVariantError"}, {"EListError", "Exception"},
      {"EStringListError", "EListError"}, {"EInOutError", "Exception"}, {"EFOpenError", "Exception"},
      {"EOutOfMemory", "Exception"}, {"EInvalidArgument", "EMathError"}, {"EOSError", "Exception"},
      {"EArgumentException", "Exception"}, {"EFileNotFoundException", "Exception"}};
  for (auto& t : tree) registerClass(QString::fromLatin1(t[0]), QString::fromLatin1(t[1]), nullptr);
}

// ---------------------------------------------------------------- registration

Type* Engine::typeByName(const QString& name) const {
  const QString up = name.toUpper();
  for (const Engine* e = this; e; e = e->library.get()) {
    auto it = e->system.find(up);
    // The nearest engine that knows the name decides. If the name is something other than a type
    // there, the built-in types are still tried; their keys are lower case.
    if (it != e->system.end()) return it->k == SymK::Type ? it->type : types.builtins.value(name.toLower(), nullptr);
  }
  return types.builtins.value(name.toLower(), nullptr);
}

// This engine's own symbols hide those of the same name in a library. The result points at the
// stored symbol, not at a copy.
Symbol* Engine::findSystem(const QString& up) {
  for (Engine* e = this; e; e = e->library.get()) {
    auto it = e->system.find(up);
    if (it != e->system.end()) return &it.value();
  }
  return nullptr;
}

TPSClassInfo* Engine::findClass(const QString& up) const {
  for (const Engine* e = this; e; e = e->library.get()) {
    auto it = e->classes.find(up);
    if (it != e->classes.end()) return it.value();
  }
  return nullptr;
}

// The syntax tree dies with the local arena on return, so the resolved type must not refer to it.
Type* Engine::parseTypeDecl(const QString& decl) {
  Lexer lex(decl, 0, false);
  AstArena ar;
  Parser p(&lex, ar);
  Node* t = p.parseTypeOnly();
  Compiler c(*this);
  return c.resolveType(t);
}

// The declaration supplies name, parameters and result, and fn does the work. With an owner the
// routine becomes a method of that class, otherwise a global name. The engine keeps the Routine,
// so the returned pointer can be used to set further marks, as is done for Free.
Routine* Engine::registerFunction(const QString& decl, HostFn fn, TPSClassInfo* owner) {
  Lexer lex(decl, 0, false);
  AstArena ar;
  Parser p(&lex, ar);
  Node* d = p.parseHostDeclaration(false);
  Compiler c(*this);
  auto sig = c.signature(d);
  routines.push_back(std::make_unique<Routine>());
  Routine* r = routines.back().get();
  r->name = d->s;
  r->sig = sig;
  r->isHost = true;
  r->host = std::move(fn);
  r->defined = true;
  r->ownerClass = owner;
  // Constructors are also marked as class methods, since they are called on the class and not on
  // an existing object.
  r->isConstructor = d->op == 1;
  r->isClassMethod = r->isConstructor;
  if (owner) {
    owner->methods.insert(d->s.toUpper(), r);
  } else {
    Symbol s;
    s.k = SymK::Routine;
    s.name = d->s;
    s.routine = r;
    system.insert(d->s.toUpper(), s);
  }
  return r;
}

Type* Engine::registerType(const QString& name, const QString& decl) {
  Lexer lex(decl, 0, false);
  AstArena ar;
  Parser p(&lex, ar);
  Node* t = p.parseTypeOnly();
  Compiler c(*this);
  Type* ty = c.resolveType(t, name);
  if (ty->name.isEmpty() || t->kind == NK::TypeName) {
    // An alias keeps the type it names (so the two stay compatible).
  }
  // Only a type without a name takes the new one. For an alias, both names lead to the same Type
  // object.
  if (ty->name.isEmpty()) ty->name = name;
  Symbol s;
  s.k = SymK::Type;
  s.name = name;
  s.type = ty;
  system.insert(name.toUpper(), s);
  return ty;
}

void Engine::registerConst(const QString& name, Type* t, const Value& v) {
  Symbol s;
  s.k = SymK::Const;
  s.name = name;
  s.type = t;
  // Converted once on registration, so the stored value already has the declared type.
  s.val = coerce(v, t);
  system.insert(name.toUpper(), s);
}

Value* Engine::registerVariable(const QString& name, const QString& typeName, Value* shareWith) {
  Type* t = typeByName(typeName);
  // The text may be a plain type name or a whole declaration such as "array of string".
  if (!t) t = parseTypeDecl(typeName);
  Value* cell = shareWith;
  if (!cell) {
    // Without shareWith the engine owns the cell. The symbol and the caller both keep its address,
    // so hostCells must not move its elements. A shared cell stays the caller's and must outlive
    // its use by scripts.
    hostCells.emplace_back(defaultValue(t));
    cell = &hostCells.back();
  }
  Symbol s;
  s.k = SymK::Var;
  s.name = name;
  s.type = t;
  s.loc.where = VarLoc::Global;
  s.loc.cell = cell;
  system.insert(name.toUpper(), s);
  return cell;
}

TPSClassInfo* Engine::registerClass(const QString& name, const QString& parent, std::function<TPSObject*()> factory) {
  classStore.push_back(std::make_unique<TPSClassInfo>());
  TPSClassInfo* c = classStore.back().get();
  c->name = name;
  // A named parent must already be registered, here or in a library.
  if (!parent.isEmpty()) c->parent = findClass(parent.toUpper());
  else if (objectClassInfo) c->parent = objectClassInfo;
  // Without a factory of its own, a class makes the same native object as its parent.
  c->factory = factory ? std::move(factory) : (c->parent ? c->parent->factory : nullptr);
  c->type = types.make(TK::Class, name);
  // The class and its type point at each other: the compiler gets from a type to its members, the
  // registration from a class to its type.
  c->type->cls = c;
  classes.insert(name.toUpper(), c);
  Symbol s;
  s.k = SymK::Type;
  s.name = name;
  s.type = c->type;
  system.insert(name.toUpper(), s);
  return c;
}

PropInfo* Engine::registerProperty(TPSClassInfo* cls, const QString& decl, HostFn getter, HostFn setter, bool isDefault) {
  Lexer lex(decl, 0, false);
  AstArena ar;
  Parser p(&lex, ar);
  Node* d = p.parseHostDeclaration(true);
  Compiler c(*this);
  auto sig = c.signature(d);
  props.push_back(std::make_unique<PropInfo>());
  PropInfo* pi = props.back().get();
  pi->name = d->s;
  pi->type = sig->result;
  pi->indexParams = sig->params;
  if (getter) {
    routines.push_back(std::make_unique<Routine>());
    Routine* r = routines.back().get();
    r->name = d->s;
    // Getter and setter get separate copies of the signature, because the setter's is changed
    // below. Neither is entered as a method, so they are reached through the PropInfo.
    r->sig = std::make_shared<Signature>(*sig);
    r->isHost = true;
    r->host = std::move(getter);
    r->ownerClass = cls;
    pi->getter = r;
  }
  if (setter) {
    routines.push_back(std::make_unique<Routine>());
    Routine* r = routines.back().get();
    r->name = d->s;
    auto ss = std::make_shared<Signature>(*sig);
    Param v;
    v.name = QStringLiteral("Value");
    v.type = sig->result;
    // The new value follows the index values. For "Items[Index: Integer]: string" the setter finds
    // the index in argument 0 and the value in argument 1; for a property without an index, such
    // as Message, the value is argument 0.
    ss->params.push_back(v);
    ss->result = nullptr;
    r->sig = ss;
    r->isHost = true;
    r->host = std::move(setter);
    r->ownerClass = cls;
    pi->setter = r;
  }
  cls->props.insert(d->s.toUpper(), pi);
  if (isDefault) cls->defaultProp = pi;
  return pi;
}

PropInfo* Engine::registerEvent(TPSClassInfo* cls, const QString& name, const QString& typeName) {
  Type* t = typeByName(typeName);
  if (!t) t = parseTypeDecl(typeName);
  if (t->k != TK::ProcPtr) throw CompileError(Pos{}, QStringLiteral("Procedure type expected for event '%1'").arg(name));
  props.push_back(std::make_unique<PropInfo>());
  PropInfo* pi = props.back().get();
  pi->name = name;
  pi->type = t;
  // An event has a procedural type and no getter or setter routine, and this mark is how it is
  // recognised.
  pi->isEvent = true;
  cls->props.insert(name.toUpper(), pi);
  return pi;
}

// ---------------------------------------------------------------- exceptions

TPSObject* Engine::makeException(const QString& className, const QString& message) {
  TPSClassInfo* c = findClass(className.toUpper());
  // An unknown name, or a class outside the Exception family, falls back to Exception, so the
  // caller gets an exception object in any case.
  if (!c || !c->inheritsFrom(exceptionClassInfo)) c = exceptionClassInfo;
  auto* o = new ExceptionObj;
  o->Class = c;
  o->message = message;
  return o;
}

QString Engine::exceptionMessage(const Value& obj) {
  TPSObject* o = obj.toObject();
  if (auto* e = dynamic_cast<ExceptionObj*>(o)) return e->message;
  // Any other object is described by its class name, and nil by an empty string.
  return o && o->Class ? o->Class->name : QString();
}

QString Engine::exceptionClass(const Value& obj) {
  TPSObject* o = obj.toObject();
  return o && o->Class ? o->Class->name : QString();
}

// ---------------------------------------------------------------- compile and run

bool Engine::compile(const QString& text, const QString& fileName, const QStringList& defines,
                     IncludeCallback include, DirectiveHook hook, bool preprocess) {
  // A running script still uses the tree that resetProgram() would free, so the call is refused
  // before anything is touched, the old messages included.
  if (running > 0) return false;
  resetProgram();
  messages.clear();
  arena = std::make_unique<AstArena>();
  // Declared outside the try block because the handler needs its file list to name the file of the
  // error.
  Preprocessor pp(text, fileName, defines, std::move(include), std::move(hook), preprocess);
  try {
    Parser parser(&pp, *arena, options);
    Node* prog = parser.parseProgram();
    Compiler comp(*this);
    comp.compileProgram(prog);
    compiled = true;
  } catch (CompileError& e) {
    TPSMessage m;
    m.kind = QStringLiteral("Error");
    // File index 0 gives an empty name, and the message is then printed with row and column alone.
    m.file = e.pos.file > 0 && e.pos.file < pp.files().size() ? pp.files()[e.pos.file] : QString();
    m.row = e.pos.row;
    m.col = e.pos.col;
    m.text = e.text;
    messages.push_back(m);
    files = pp.files();
    resetProgram();
    return false;
  }
  // Kept after the preprocessor is gone, so that noteError() can name the file of a run-time
  // error.
  files = pp.files();
  arena.reset();  // the executable tree does not refer to the syntax tree
  return true;
}

void Engine::noteError(const ScriptException& e) {
  errorClass = exceptionClass(e.obj);
  errorText = exceptionMessage(e.obj);
  errorRow = e.pos.row;
  errorCol = e.pos.col;
  errorFile = e.pos.file > 0 && e.pos.file < files.size() ? files[e.pos.file] : QString();
}

// Calls may nest, for instance when a host function calls back into the script. The outermost call
// starts with a clean stack, depth and stop flag; a nested one goes on from the current stack
// pointer. Either way the error fields are cleared first, and the old stack pointer, frame and
// depth are put back after a caught exception too.
bool Engine::execute(const std::function<void()>& body) {
  bool outer = running == 0;
  Value* savedSp = ctx.sp;
  Frame* savedFp = ctx.fp;
  int savedDepth = ctx.depth;
  if (outer) {
    ctx.sp = ctx.stackBase;
    ctx.fp = nullptr;
    ctx.depth = 0;
    // Measured anew for each outermost run, since the native stack depends on where the host calls
    // from.
    ctx.stackFloor = nativeStackFloor();
    ctx.handling.clear();
    stopFlag = false;
  }
  errorText.clear();
  errorClass.clear();
  errorFile.clear();
  errorRow = errorCol = 0;
  running++;
  bool ok = true;
  try {
    body();
  } catch (ScriptException& e) {
    ok = false;
    noteError(e);
  } catch (std::bad_alloc&) {
    ok = false;
    noteError(outOfMemoryError(ctx));
  } catch (StopRequest&) {
    ok = true;  // a requested stop ends the run without an error
  } catch (std::exception& e) {
    ok = false;
    // A plain C++ exception from host code has text but no script class or position, so those
    // fields stay empty.
    errorText = QString::fromLocal8Bit(e.what());
  }
  running--;
  ctx.sp = savedSp;
  ctx.fp = savedFp;
  ctx.depth = savedDepth;
  // A nested call leaves the flag alone, so that a stop requested inside it still reaches the
  // script around it.
  if (outer) stopFlag = false;
  return ok;
}

bool Engine::run() {
  if (!compiled || !mainRoutine) return false;
  // A call from inside a running script reports success without starting the program again.
  if (running > 0) return true;
  return execute([this] {
    // Start values are stored again on each run, so these globals do not keep what an earlier run
    // left in them.
    for (auto& g : globalInit) *g.first = g.second;
    globalsReady = true;
    callRoutine(ctx, mainRoutine, nullptr, 0, nullptr);
    // Reached only if the main routine returns normally; an error or a requested stop skips it.
    mainDone = true;
  });
}

Routine* Engine::findRoutine(const QString& name) const { return programRoutines.value(name.toUpper(), nullptr); }

// Common path of call() and callValue(). The argument count is checked before the script is
// entered, and a mismatch is reported through errorText with a false result.
static bool callWith(Engine& e, Routine* r, std::vector<Value>& args, Value* result, TPSObject* self) {
  const Signature& sig = *r->sig;
  if (args.size() > sig.params.size() || int(args.size()) < sig.minArgs()) {
    e.errorText = QStringLiteral("Wrong number of parameters for '%1'").arg(r->name);
    return false;
  }
  Value res;
  bool ok = e.execute([&] {
    // Lets the host call a routine before run(). Later calls skip this and see the globals as the
    // script left them.
    if (!e.globalsReady) {
      for (auto& g : e.globalInit) *g.first = g.second;
      e.globalsReady = true;
    }
    std::vector<Value> vals(sig.params.size());
    for (size_t i = 0; i < sig.params.size(); i++) {
      const Param& p = sig.params[i];
      // Missing trailing arguments take their defaults: two arguments for three parameters leave
      // the third at its default. A by-reference parameter refers to the caller's own element, so
      // what the routine stores there is found in args afterwards; the vector must not be resized
      // during the call.
      if (i >= args.size()) vals[i] = p.def;
      else if (p.byRef()) vals[i] = Value::RefTo(&args[i]);
      else vals[i] = coerce(args[i], p.type);
    }
    res = callRoutine(e.ctx, r, vals.data(), int(vals.size()), nullptr, self);
  });
  // A procedure gives an empty value. After an error, result is left unchanged.
  if (ok && result) *result = sig.result ? coerce(res, sig.result) : Value();
  return ok;
}

bool Engine::call(const QString& name, std::vector<Value>& args, Value* result) {
  Routine* r = findRoutine(name);
  if (!compiled || !r) {
    errorText = QStringLiteral("Unknown routine '%1'").arg(name);
    return false;
  }
  return callWith(*this, r, args, result, nullptr);
}

bool Engine::callValue(const Value& proc, std::vector<Value>& args, Value* result) {
  // The value may be a reference to a variable, so it is followed first. Proc holds a bare
  // routine; Method holds an object with the routine and the self to call it on.
  const Value& v = proc.deref();
  Routine* r = nullptr;
  TPSObject* self = nullptr;
  if (v.k == VK::Proc) r = static_cast<Routine*>(v.p);
  else if (v.k == VK::Method && v.h) {
    r = static_cast<MethodObj*>(v.h)->routine;
    self = static_cast<MethodObj*>(v.h)->self.toObject();
  }
  if (!r) {
    errorText = QStringLiteral("No routine assigned");
    return false;
  }
  return callWith(*this, r, args, result, self);
}

}  // namespace pscript
