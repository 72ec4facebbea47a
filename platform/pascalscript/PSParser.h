#pragma once
// Recursive-descent parser from the pre-processed token stream to the tree.

#include "platform/pascalscript/PSAst.h"
#include "platform/pascalscript/PSPreprocessor.h"

namespace pscript {

struct ParseOptions {
  bool allowNoBegin = true;  // a script may consist of declarations only
  bool allowNoEnd = true;    // the final "end." may be missing or lack its dot
};

class Parser {
 public:
  // Token source: either a pre-processor or a plain lexer (declarations).
  Parser(Preprocessor* pp, AstArena& arena, ParseOptions opt = {});
  Parser(Lexer* lex, AstArena& arena);

  Node* parseProgram();
  // A routine heading as the host declares it ("function F(a: Integer): string;"),
  // tolerant of a missing final ";". The result is a RoutineDecl without block.
  Node* parseHostDeclaration(bool allowProperty = false);
  Node* parseTypeOnly();

 private:
  Token& cur() { return tok_; }
  void advance();
  bool isSym(const char* s) const { return tok_.is(s); }
  bool isKw(const char* w) const { return tok_.isKw(w); }
  bool acceptSym(const char* s);
  bool acceptKw(const char* w);
  void expectSym(const char* s);
  void expectKw(const char* w);
  QString expectIdent();
  [[noreturn]] void fail(const QString& what);
  QString describe(const Token& t) const;

  Node* mk(NK k) { return arena_.make(k, tok_.pos); }
  Node* mk(NK k, Pos p) { return arena_.make(k, p); }

  Node* parseBlock(bool main);
  void parseDeclarations(Node* block);
  void parseConstSection(Node* block);
  void parseTypeSection(Node* block);
  void parseVarSection(Node* block);
  Node* parseRoutine();
  void parseParams(Node* owner);
  Node* parseType();
  Node* parseConstInit();

  Node* parseCompound();
  void parseStatementList(Node* list, const char* end1, const char* end2 = nullptr);
  Node* parseStatement();
  Node* parseIf();
  Node* parseCase();
  Node* parseFor();
  Node* parseWhile();
  Node* parseRepeat();
  Node* parseTry();
  Node* parseWith();

 public:
  Node* parseExpr();

 private:
  Node* parseSimple();
  Node* parseTerm();
  Node* parseFactor();
  Node* parseDesignatorTail(Node* base);
  Node* parseSetLiteral();

  // Bounds the recursion of the parser and the depth of the tree it builds,
  // so that deeply nested input gives a compile error instead of exhausting
  // the native stack here, in the compiler or in the executor.
  static constexpr int kMaxNesting = 1000;
  struct NestGuard {
    Parser& p;
    explicit NestGuard(Parser& parser);
    ~NestGuard() { p.nest_--; }
  };
  void checkTreeDepth(Node* root);

  int nest_ = 0;
  Preprocessor* pp_ = nullptr;
  Lexer* lex_ = nullptr;
  AstArena& arena_;
  ParseOptions opt_;
  Token tok_;
  Token prev_;
};

}  // namespace pscript
