#pragma once
// Checks the syntax tree and turns it into executable nodes. Every name is
// resolved here: to a global cell, a frame slot, a routine or a constant.

#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PSNodesStmt.h"

namespace pscript {

enum Builtin {
  BLength = 1, BSetLength, BHigh, BLow, BInc, BDec, BOrd, BChr, BSucc, BPred, BAssigned, BCopy,
  BDelete, BInsert, BInclude, BExclude, BSizeOf, BWrite, BWriteln, BRead, BReadln, BAbs, BSqr,
  BTrunc, BRound, BPos, BIntToStr, BStr, BOdd, BConcat, BLowCase, BUpCase
};

// True for a call of the built-in Chr (its result is a character code).
bool isChrCall(const Expr* x);

class Compiler {
 public:
  explicit Compiler(Engine& e);
  void compileProgram(Node* prog);
  Type* resolveType(Node* t, const QString& declName = {});
  std::shared_ptr<Signature> signature(Node* decl, bool isProperty = false);

 private:
  struct Item {
    enum K { Val, TypeRef, Rout, Method, Prop, Builtin, Unit, Late } k = Val;
    Expr* e = nullptr;
    Type* t = nullptr;
    Routine* r = nullptr;
    PropInfo* prop = nullptr;
    std::vector<Expr*> index;
    int builtin = 0;
    TPSClassInfo* ctorClass = nullptr;
    int hops = -1;
    Pos pos;
    // Late: the member of a Variant, its index values once lateIndexed.
    LateCall* late = nullptr;
    bool lateIndexed = false;
  };
  struct RCtx {
    Routine* r = nullptr;
    int level = 0;
    int nParams = 0;
    std::vector<Type*> slotTypes;  // every slot, parameters first
    Type* resultType = nullptr;
    RCtx* outer = nullptr;
  };
  struct WithEntry {
    int slot;
    int level;
    Type* type;
  };

  // scopes
  Symbol* lookup(const QString& name);
  Symbol* lookupLocalScope(const QString& name);
  void declare(const Symbol& s, Pos pos);
  void pushScope();
  void popScope();
  int newSlot(Type* t);

  // declarations (PSCompilerDecl.cpp)
  void compileBlockDecls(Node* block);
  void compileConst(Node* n);
  void compileTypeDecl(Node* n);
  void compileVarDecl(Node* n);
  void compileRoutine(Node* n);
  Value constInit(Node* n, Type* t);
  Value constValue(Node* n, Type* expected = nullptr);

  // expressions (PSCompilerExpr.cpp)
 public:
  Expr* expr(Node* n, Type* expected = nullptr);
 private:
  Item designator(Node* n);
  Item memberOf(Item base, const QString& name, Pos pos);
  Item indexOf(Item base, Node* n);
  Expr* finish(Item it, Pos pos);
  Expr* varExpr(const Symbol& s);
  Expr* call(Routine* r, Node* callNode, size_t firstArg, Expr* self, int hops, TPSClassInfo* ctorClass, Pos pos,
             Expr* procValue = nullptr);
  Expr* argument(Node* a, const Param& p, Pos pos);
  Expr* binary(int op, Node* an, Node* bn, Pos pos);
  Expr* unary(int op, Node* an, Pos pos);
  Expr* setLiteral(Node* n, Type* expected);
  Expr* typeCast(Type* t, Node* arg, Pos pos);
  Expr* procValue(Node* n, Type* target);
  Expr* fold(Expr* e);
  Expr* constant(const Value& v, Type* t, Pos pos);
  Expr* boolExpr(Node* n);
  int hopsTo(int level) const;
  int callHops(Routine* r) const;

 public:
  Expr* convert(Expr* e, Type* to, Pos pos, const char* what = nullptr);
  // An AnsiChar where a Char is wanted is decoded with the ANSI code page,
  // a Char where an AnsiChar is wanted encoded (Chr(n) gives byte n).
  // Other expressions come back unchanged.
  Expr* ansiToChar(Expr* x);
  Expr* charToAnsi(Expr* x);
 private:
  // late binding on Variants (PSCompilerLate.cpp)
  Item lateMember(Expr* base, const QString& name, Pos pos);
  void lateArgs(LateCall* l, Node* n, size_t first);
  Stmt* lateAssign(const Item& it, Node* valueNode);
  bool readOnlyRoot(Node* n);

  // built-ins (PSCompilerBuiltins.cpp)
  Expr* builtin(int id, Node* callNode, size_t firstArg, Pos pos);

  // statements (PSCompilerStmt.cpp)
  Stmt* stmt(Node* n);
  Stmt* assign(Node* n);
  Stmt* callStmt(Node* n);
  Stmt* forStmt(Node* n);
  Stmt* caseStmt(Node* n);
  Stmt* tryStmt(Node* n);
  Stmt* withStmt(Node* n);
  Stmt* exitStmt(Node* n);
  Block* block(Node* compound);

  [[noreturn]] void error(Pos p, const QString& text) { throw CompileError(p, text); }
  [[noreturn]] void mismatch(Pos p, const Type* want, const Type* got);

  Engine& e_;
  TypeTable& T;
  std::vector<QHash<QString, Symbol>> scopes_;
  RCtx* rc_ = nullptr;
  std::vector<WithEntry> withs_;
  int loopDepth_ = 0;
  std::vector<Routine*> forwards_;
};

}  // namespace pscript
