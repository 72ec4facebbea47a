#pragma once
// Syntax tree of a script: one generic node kind with a tag, a position, a
// few payload fields and ordered children whose meaning depends on the tag.

#include <QString>
#include <memory>
#include <vector>

#include "platform/pascalscript/PSLexer.h"

namespace pscript {

enum class NK {
  // expressions
  IntLit,     // i
  FloatLit,   // d
  StrLit,     // s
  NilLit,
  Ident,      // s
  Binary,     // op; kids: a, b
  Unary,      // op; kids: a
  Call,       // kids: callee, args...; flag: written with parentheses
  Index,      // kids: base, indices...
  Field,      // s; kids: base
  AddrOf,     // kids: a
  SetLit,     // kids: elements (Range for a..b)
  Range,      // kids: lo, hi
  Deref,      // kids: a (pointer dereference, not supported at run time)
  // types
  TypeName,   // s
  TypeArray,  // kids: ranges or index type names..., element type (last); none: dynamic
  TypeArrayOfConst,
  TypeSet,    // kids: element type
  TypeRecord, // kids: FieldDecl...
  FieldDecl,  // kids: names (Ident)..., type (last)
  TypeEnum,   // kids: Ident... (an Ident's kid: its value expression, when given)
  TypeRange,  // kids: lo, hi
  TypeProc,   // flag: of object; kids: ParamGroup..., result type or none (i = 1 when function)
  TypeString, // i = max length or 0
  // declarations
  Program,    // s = name; kids: Uses?, Block
  Uses,       // kids: Ident...
  Block,      // kids: declarations..., body (Compound) or none (i = 1 when body present)
  ConstDecl,  // s; kids: type or Empty, value
  TypeDecl,   // s; kids: type
  VarDecl,    // kids: names (Ident)..., type, init or Empty
  RoutineDecl,// s; i = 1 for a function; flag: forward; kids: ParamGroup..., result, Block or Empty
  ParamGroup, // op = mode (0 value, 1 const, 2 var, 3 out); kids: names..., type or Empty, default or Empty
  // statements
  Compound,   // kids: statements
  Assign,     // kids: target, value
  CallStmt,   // kids: expression
  If,         // kids: cond, then, else or Empty
  Case,       // kids: selector, CaseBranch..., else Compound or Empty (last)
  CaseBranch, // kids: labels (expressions or Range)..., statement (last)
  For,        // flag: downto; kids: variable, from, to, body
  While,      // kids: cond, body
  Repeat,     // kids: Compound body, cond
  Try,        // kids: Compound body, handlers: Compound (finally, op=1) or Except (op=2)
  Except,     // kids: On..., else Compound or Empty (last); or one Compound (plain)
  On,         // s = variable name or empty; kids: type name (TypeName), statement
  Raise,      // kids: expression or none
  With,       // kids: expressions..., statement (last)
  Exit,       // kids: value or none
  Break,
  Continue,
  Empty,
};

struct Node {
  NK kind;
  Pos pos;
  QString s;
  int64_t i = 0;
  double d = 0;
  int op = 0;        // operator token (see Op) or parameter mode
  bool flag = false;
  std::vector<Node*> kids;
  Node* kid(size_t n) const { return n < kids.size() ? kids[n] : nullptr; }
};

// RoutineDecl.op of a routine declared "external" (its last kid holds the
// external text in s).
constexpr int kExternalRoutine = 7;

enum Op {
  OpNone, OpAdd, OpSub, OpMul, OpDivide, OpDiv, OpMod, OpAnd, OpOr, OpXor, OpShl, OpShr,
  OpEq, OpNe, OpLt, OpLe, OpGt, OpGe, OpIn, OpIs, OpAs, OpNot, OpNeg, OpPlus
};

// Owns the nodes of one parse.
class AstArena {
 public:
  Node* make(NK k, Pos p) {
    nodes_.push_back(std::make_unique<Node>());
    Node* n = nodes_.back().get();
    n->kind = k;
    n->pos = p;
    return n;
  }

 private:
  std::vector<std::unique_ptr<Node>> nodes_;
};

}  // namespace pscript
