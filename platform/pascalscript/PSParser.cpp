/*
 * Turns the token stream into a tree of arena nodes by recursive descent, looking one token ahead
 * in tok_. Program parsing reads an optional heading and uses list, then declarations and the main
 * block; statements and types call down into the expression levels, which run from comparisons
 * through sums and products to factors and their suffixes. A node's role is given by child
 * position plus the small numbers in op, i and flag, so code reading the tree depends on the order
 * in which children are pushed here. Optional parts usually get an Empty node to keep those
 * positions fixed. Errors are thrown as CompileError, with no attempt to resume.
 */
#include "platform/pascalscript/PSParser.h"

#include "platform/pascalscript/PSErrors.h"

namespace pscript {

// The first token is read right here, so a bad opening token can already throw from the
// constructor. The source is held as a plain pointer and the arena by reference; both have to
// outlive the parser.
Parser::Parser(Preprocessor* pp, AstArena& arena, ParseOptions opt) : pp_(pp), arena_(arena), opt_(opt) {
  advance();
}

Parser::Parser(Lexer* lex, AstArena& arena) : lex_(lex), arena_(arena) { advance(); }

void Parser::advance() {
  // prev_ keeps the token just consumed, while tok_ is the one still to be judged. The
  // pre-processor wins if it is set; otherwise the plain lexer supplies tokens and directives get
  // no handling.
  prev_ = tok_;
  tok_ = pp_ ? pp_->next() : lex_->next();
}

QString Parser::describe(const Token& t) const {
  switch (t.kind) {
    case Tok::Eof: return QStringLiteral("end of file");
    // A string constant is named by category, so its text does not end up in the error message.
    case Tok::Str: return QStringLiteral("string constant");
    case Tok::Int:
    case Tok::Float: return QStringLiteral("number");
    default: return QStringLiteral("'%1'").arg(t.s);
  }
}

void Parser::fail(const QString& what) {
  // Reports at the current token, so callers must call this before advancing past the offending
  // one.
  throw CompileError(tok_.pos, QStringLiteral("%1 expected but %2 found").arg(what, describe(tok_)));
}

Parser::NestGuard::NestGuard(Parser& parser) : p(parser) {
  if (++p.nest_ > kMaxNesting) {
    // A constructor that throws gets no destructor call, so the count is taken back by hand;
    // otherwise nest_ would stay one too high.
    p.nest_--;
    throw CompileError(p.tok_.pos, QStringLiteral("Nesting too deep"));
  }
}

// Left-associative operator chains are built by loops, not recursion, so
// their depth is measured on the finished tree (without recursing).
void Parser::checkTreeDepth(Node* root) {
  // The explicit stack replaces recursion, which could itself overflow on the trees being
  // rejected. The root counts as depth 1. A sum of 1200 terms barely raises nest_, yet its first
  // term lies under 1199 Binary nodes and so exceeds the limit of 1000.
  std::vector<std::pair<Node*, int>> todo{{root, 1}};
  while (!todo.empty()) {
    auto [n, d] = todo.back();
    todo.pop_back();
    if (d > kMaxNesting) throw CompileError(n->pos, QStringLiteral("Nesting too deep"));
    for (Node* k : n->kids)
      if (k) todo.push_back({k, d + 1});
  }
}

// Consumes the token on a match and leaves it in place otherwise, which lets callers try
// alternatives one after another without backing up.
bool Parser::acceptSym(const char* s) {
  if (!isSym(s)) return false;
  advance();
  return true;
}

bool Parser::acceptKw(const char* w) {
  if (!isKw(w)) return false;
  advance();
  return true;
}

void Parser::expectSym(const char* s) {
  if (!acceptSym(s)) fail(QStringLiteral("'%1'").arg(QLatin1String(s)));
}

void Parser::expectKw(const char* w) {
  if (!acceptKw(w)) fail(QStringLiteral("'%1'").arg(QLatin1String(w)));
}

QString Parser::expectIdent() {
  if (tok_.kind != Tok::Ident || tok_.kw) fail(QStringLiteral("Identifier"));
  // The text is copied first because advance() overwrites tok_. It is the s form of the token, not
  // the low form used for comparing words.
  QString s = tok_.s;
  advance();
  return s;
}

// ---------------------------------------------------------------- program

Node* Parser::parseProgram() {
  Node* prog = mk(NK::Program);
  if (acceptKw("program")) {
    prog->s = expectIdent();
    expectSym(";");
  }
  if (isKw("uses")) {
    // Created before advance() so that the node carries the position of the word uses. Dotted
    // names are joined into one Ident, so "uses A.B, C" gives two children, "A.B" and "C".
    Node* u = mk(NK::Uses);
    advance();
    do {
      Node* id = mk(NK::Ident);
      id->s = expectIdent();
      while (acceptSym(".")) id->s += QChar('.') + expectIdent();
      u->kids.push_back(id);
    } while (acceptSym(","));
    expectSym(";");
    prog->kids.push_back(u);
  }
  // The block is the last child of the program; a Uses node comes before it only if the clause was
  // written.
  prog->kids.push_back(parseBlock(true));
  checkTreeDepth(prog);
  return prog;
}

Node* Parser::parseBlock(bool main) {
  Node* block = mk(NK::Block);
  parseDeclarations(block);
  if (main) {
    // A script of declarations alone ends here. It returns before i is set to 1, the mark that the
    // block's last child is a body.
    if (tok_.kind == Tok::Eof && opt_.allowNoBegin) return block;
    if (!isKw("begin")) fail(QStringLiteral("'begin'"));
    // The body is read here rather than by parseCompound, which insists on "end". With allowNoEnd
    // the text may stop after any complete statement of the main body, and the dot after "end" may
    // be left out.
    Node* body = mk(NK::Compound);
    advance();
    parseStatementList(body, "end");
    if (tok_.kind == Tok::Eof && opt_.allowNoEnd) {
      block->kids.push_back(body);
      block->i = 1;
      return block;
    }
    expectKw("end");
    if (!acceptSym(".") && !opt_.allowNoEnd) fail(QStringLiteral("'.'"));
    block->kids.push_back(body);
    block->i = 1;
    return block;
  }
  if (!isKw("begin")) fail(QStringLiteral("'begin'"));
  block->kids.push_back(parseCompound());
  block->i = 1;
  return block;
}

void Parser::parseDeclarations(Node* block) {
  for (;;) {
    if (isKw("const")) parseConstSection(block);
    else if (isKw("type")) parseTypeSection(block);
    else if (isKw("var")) parseVarSection(block);
    else if (tok_.kind == Tok::Ident && (tok_.low == QLatin1String("procedure") ||
                                         tok_.low == QLatin1String("function")))
      block->kids.push_back(parseRoutine());
    else return;
  }
}

void Parser::parseConstSection(Node* block) {
  advance();
  do {
    Node* c = mk(NK::ConstDecl);
    c->s = expectIdent();
    // The first child is the type, or Empty for an untyped constant; the second is the value. That
    // choice also picks the value's grammar: in "A = (1 + 2) * 3" the parenthesis groups an
    // expression, while in "A: T = (1, 2)" it opens a list.
    if (acceptSym(":")) c->kids.push_back(parseType());
    else c->kids.push_back(mk(NK::Empty));
    expectSym("=");
    c->kids.push_back(c->kids[0]->kind == NK::Empty ? parseExpr() : parseConstInit());
    expectSym(";");
    // The section runs on while a non-keyword identifier follows. Without the test for procedure
    // and function, a routine after the constants would be read as another constant name.
    block->kids.push_back(c);
  } while (tok_.kind == Tok::Ident && !tok_.kw && tok_.low != QLatin1String("procedure") &&
           tok_.low != QLatin1String("function"));
}

void Parser::parseTypeSection(Node* block) {
  advance();
  do {
    Node* t = mk(NK::TypeDecl);
    t->s = expectIdent();
    expectSym("=");
    t->kids.push_back(parseType());
    expectSym(";");
    block->kids.push_back(t);
  } while (tok_.kind == Tok::Ident && !tok_.kw && tok_.low != QLatin1String("procedure") &&
           tok_.low != QLatin1String("function"));
}

void Parser::parseVarSection(Node* block) {
  advance();
  do {
    // Children are the names, then the type, then the initial value or Empty, so the names are all
    // but the last two. "a, b: Integer;" gives four children: a, b, the type and Empty.
    Node* v = mk(NK::VarDecl);
    do {
      Node* id = mk(NK::Ident);
      id->s = expectIdent();
      v->kids.push_back(id);
    } while (acceptSym(","));
    expectSym(":");
    v->kids.push_back(parseType());
    if (acceptSym("=")) v->kids.push_back(parseConstInit());
    else v->kids.push_back(mk(NK::Empty));
    expectSym(";");
    block->kids.push_back(v);
  } while (tok_.kind == Tok::Ident && !tok_.kw && tok_.low != QLatin1String("procedure") &&
           tok_.low != QLatin1String("function"));
}

// Appends one ParamGroup per semicolon-separated group and adds nothing for a missing or empty
// list. Callers push the result type afterwards, so it follows the groups. Within a group the
// order is names, type, default value or Empty, and op tells the passing mode: 1 for const, 2 for
// var, 3 for out.
void Parser::parseParams(Node* owner) {
  if (!acceptSym("(")) return;
  if (acceptSym(")")) return;
  do {
    Node* g = mk(NK::ParamGroup);
    if (acceptKw("const")) g->op = 1;
    else if (acceptKw("var")) g->op = 2;
    else if (tok_.kind == Tok::Ident && tok_.low == QLatin1String("out")) {
      advance();
      g->op = 3;
    }
    do {
      Node* id = mk(NK::Ident);
      id->s = expectIdent();
      g->kids.push_back(id);
    } while (acceptSym(","));
    if (acceptSym(":")) g->kids.push_back(parseType());
    else fail(QStringLiteral("':'"));
    if (acceptSym("=")) g->kids.push_back(parseExpr());
    else g->kids.push_back(mk(NK::Empty));
    owner->kids.push_back(g);
  } while (acceptSym(";"));
  expectSym(")");
}

Node* Parser::parseRoutine() {
  // Local routines recurse through parseBlock and parseDeclarations without passing
  // parseStatement, so this level needs its own guard.
  NestGuard nest(*this);
  // Children are the parameter groups, then the result type or Empty, then one last child: the
  // block, Empty for a forward declaration, or the clause node of an external one. A function has
  // i set to 1.
  Node* r = mk(NK::RoutineDecl);
  r->i = tok_.low == QLatin1String("function") ? 1 : 0;
  advance();
  r->s = expectIdent();
  if (isSym(".")) throw CompileError(tok_.pos, QStringLiteral("Methods cannot be declared in a script"));
  parseParams(r);
  if (r->i == 1) {
    expectSym(":");
    r->kids.push_back(parseType());
  } else {
    r->kids.push_back(mk(NK::Empty));
  }
  expectSym(";");
  // Calling-convention and other directives are accepted and ignored.
  for (;;) {
    // A keyword such as "begin" or "var" ends the directives, as does an unknown identifier, which
    // is left for parseBlock to reject.
    if (tok_.kind != Tok::Ident || tok_.kw) break;
    static const char* dirs[] = {"overload", "stdcall", "register", "cdecl", "pascal", "safecall", "inline"};
    bool known = false;
    for (const char* d : dirs) known = known || tok_.low == QLatin1String(d);
    if (tok_.low == QLatin1String("forward")) {
      // Only noted here, since further directives may follow, as in "forward; stdcall;". The flag
      // is acted on after the loop.
      r->flag = true;
      known = true;
    }
    if (tok_.low == QLatin1String("external")) {
      // external 'Name@library.dll stdcall' (the text is kept; other parts
      // of the clause, such as name 'x', are read over).
      advance();
      Node* clause = mk(NK::Empty);
      // Skips to the semicolon, keeping the first non-empty string constant. The end-of-input test
      // stops the loop if the semicolon is missing; expectSym then reports it.
      while (tok_.kind != Tok::Eof && !isSym(";")) {
        if (tok_.kind == Tok::Str && clause->s.isEmpty()) clause->s = tok_.s;
        advance();
      }
      expectSym(";");
      r->op = kExternalRoutine;
      r->kids.push_back(clause);
      return r;
    }
    if (!known) break;
    advance();
    expectSym(";");
  }
  if (r->flag) {
    r->kids.push_back(mk(NK::Empty));
    return r;
  }
  r->kids.push_back(parseBlock(false));
  expectSym(";");
  return r;
}

// Reads the value of a typed constant or an initialised variable. A leading parenthesis opens a
// list, so "(5)" is a list of one and not a grouped number. Lists share the SetLit kind with
// bracketed sets and are told apart by op: 1 for plain values, 2 for record fields.
Node* Parser::parseConstInit() {
  NestGuard nest(*this);
  if (!isSym("(")) return parseExpr();
  Node* list = mk(NK::SetLit);
  list->op = 1;
  advance();
  if (tok_.kind == Tok::Ident && !tok_.kw) {
    // A record constant: (Field: value; Field: value)
    Token save = tok_;
    // With one token of lookahead, a field name cannot be told from a value that starts with an
    // identifier. So it is parsed as a value first; the expression stops before ":", and a bare
    // Ident followed by ":" is then reused as the name of the first field.
    Node* first = parseConstInit();
    if (first->kind == NK::Ident && isSym(":")) {
      list->op = 2;
      advance();
      Node* f = mk(NK::Field, first->pos);
      f->s = first->s;
      f->kids.push_back(parseConstInit());
      list->kids.push_back(f);
      while (acceptSym(";")) {
        // Allows a semicolon after the last field, as in "(X: 1; Y: 2;)".
        if (isSym(")")) break;
        Node* g = mk(NK::Field);
        g->s = expectIdent();
        expectSym(":");
        g->kids.push_back(parseConstInit());
        list->kids.push_back(g);
      }
      expectSym(")");
      return list;
    }
    (void)save;
    list->kids.push_back(first);
    while (acceptSym(",")) list->kids.push_back(parseConstInit());
    expectSym(")");
    return list;
  }
  do {
    list->kids.push_back(parseConstInit());
  } while (acceptSym(","));
  expectSym(")");
  return list;
}

// ---------------------------------------------------------------- types

Node* Parser::parseType() {
  NestGuard nest(*this);
  Pos p = tok_.pos;
  if (acceptKw("packed")) p = tok_.pos;
  if (isKw("string")) {
    advance();
    Node* t = mk(NK::TypeString, p);
    if (acceptSym("[")) {
      Node* e = parseExpr();
      // A literal length is stored as it stands; 255 is used when the length is an expression that
      // did not reduce to a literal.
      t->i = e->kind == NK::IntLit ? e->i : 255;
      expectSym("]");
    }
    return t;
  }
  if (acceptKw("array")) {
    // Children are the index types in order, then the element type last. "array[0..1, Boolean] of
    // Byte" gives a TypeRange, a TypeName and the element's TypeName; an open array has the
    // element type alone.
    Node* t = mk(NK::TypeArray, p);
    if (acceptSym("[")) {
      do {
        Node* lo = parseSimple();
        if (acceptSym("..")) {
          Node* r = mk(NK::TypeRange, lo->pos);
          r->kids = {lo, parseSimple()};
          t->kids.push_back(r);
        } else {
          if (lo->kind != NK::Ident) throw CompileError(lo->pos, QStringLiteral("Ordinal type expected"));
          Node* tn = mk(NK::TypeName, lo->pos);
          tn->s = lo->s;
          t->kids.push_back(tn);
        }
      } while (acceptSym(","));
      expectSym("]");
    }
    expectKw("of");
    if (acceptKw("const")) {
      // "array of const" is a type of its own and takes no bounds, so a dimension before it is an
      // error.
      if (!t->kids.empty()) fail(QStringLiteral("Type"));
      return mk(NK::TypeArrayOfConst, p);
    }
    t->kids.push_back(parseType());
    return t;
  }
  if (acceptKw("set")) {
    expectKw("of");
    Node* t = mk(NK::TypeSet, p);
    t->kids.push_back(parseType());
    return t;
  }
  if (acceptKw("record")) {
    Node* t = mk(NK::TypeRecord, p);
    while (!isKw("end")) {
      Node* f = mk(NK::FieldDecl);
      do {
        Node* id = mk(NK::Ident);
        id->s = expectIdent();
        f->kids.push_back(id);
      } while (acceptSym(","));
      expectSym(":");
      f->kids.push_back(parseType());
      t->kids.push_back(f);
      // The semicolon after the last field may be left out; whatever follows then has to be "end".
      if (!acceptSym(";")) break;
    }
    expectKw("end");
    return t;
  }
  if (isSym("(")) {
    advance();
    Node* t = mk(NK::TypeEnum, p);
    do {
      Node* id = mk(NK::Ident);
      id->s = expectIdent();
      if (acceptSym("=")) id->kids.push_back(parseExpr());  // explicit value
      t->kids.push_back(id);
    } while (acceptSym(","));
    expectSym(")");
    return t;
  }
  if (tok_.kind == Tok::Ident && (tok_.low == QLatin1String("procedure") || tok_.low == QLatin1String("function"))) {
    // Laid out like a routine heading: parameter groups, then the result type or Empty. flag marks
    // the "of object" form.
    Node* t = mk(NK::TypeProc, p);
    t->i = tok_.low == QLatin1String("function") ? 1 : 0;
    advance();
    parseParams(t);
    if (t->i == 1) {
      expectSym(":");
      t->kids.push_back(parseType());
    } else {
      t->kids.push_back(mk(NK::Empty));
    }
    if (acceptKw("of")) {
      if (!(tok_.kind == Tok::Ident && tok_.low == QLatin1String("object"))) fail(QStringLiteral("'object'"));
      advance();
      t->flag = true;
    }
    return t;
  }
  if (acceptSym("^")) {
    Node* t = mk(NK::TypeName, p);
    t->s = QStringLiteral("Pointer");
    expectIdent();
    return t;
  }
  if (tok_.kind == Tok::Ident && !tok_.kw) {
    // A type name, or a subrange starting with a constant name.
    Node* e = parseSimple();
    if (acceptSym("..")) {
      Node* r = mk(NK::TypeRange, p);
      r->kids = {e, parseSimple()};
      return r;
    }
    if (e->kind == NK::Ident) {
      Node* t = mk(NK::TypeName, p);
      t->s = e->s;
      return t;
    }
    // The unit name is dropped and the last part kept. One qualifier is accepted; in "A.B.C" the
    // inner node is itself a Field, so it ends in the error below.
    if (e->kind == NK::Field && e->kids[0]->kind == NK::Ident) {  // Unit.TypeName
      Node* t = mk(NK::TypeName, p);
      t->s = e->s;
      return t;
    }
    throw CompileError(p, QStringLiteral("Type expected"));
  }
  if (tok_.kind == Tok::Int || tok_.kind == Tok::Str || isSym("-")) {
    Node* lo = parseSimple();
    expectSym("..");
    Node* r = mk(NK::TypeRange, p);
    r->kids = {lo, parseSimple()};
    return r;
  }
  fail(QStringLiteral("Type"));
}

Node* Parser::parseTypeOnly() {
  Node* t = parseType();
  // parseType stops at the first token it cannot use, so leftover text has to be rejected here.
  if (tok_.kind != Tok::Eof) fail(QStringLiteral("end of type"));
  return t;
}

Node* Parser::parseHostDeclaration(bool allowProperty) {
  Pos p = tok_.pos;
  if (tok_.kind == Tok::Ident && (tok_.low == QLatin1String("procedure") || tok_.low == QLatin1String("function") ||
                                  tok_.low == QLatin1String("constructor") || tok_.low == QLatin1String("destructor"))) {
    // Uses the heading layout of parseRoutine without a body child. op is 1 for a constructor, 2
    // for a property and 0 otherwise; i is 1 where there is a result type.
    Node* r = mk(NK::RoutineDecl, p);
    r->i = tok_.low == QLatin1String("function") ? 1 : 0;
    r->op = tok_.low == QLatin1String("constructor") ? 1 : 0;
    advance();
    r->s = expectIdent();
    parseParams(r);
    if (r->i == 1) {
      expectSym(":");
      r->kids.push_back(parseType());
    } else {
      r->kids.push_back(mk(NK::Empty));
    }
    acceptSym(";");
    while (tok_.kind == Tok::Ident && !tok_.kw) {  // stdcall; overload; ...
      advance();
      acceptSym(";");
    }
    if (tok_.kind != Tok::Eof) fail(QStringLiteral("end of declaration"));
    return r;
  }
  if (allowProperty) {
    // "property Name[Index: Integer]: Type" (the word property is optional)
    if (tok_.kind == Tok::Ident && tok_.low == QLatin1String("property")) advance();
    Node* r = mk(NK::RoutineDecl, p);
    r->op = 2;
    r->s = expectIdent();
    if (acceptSym("[")) {
      do {
        // Property indexes are stored as parameter groups, with Empty in the place of a default
        // value, so they have the same shape as groups from parseParams.
        Node* g = mk(NK::ParamGroup);
        if (acceptKw("const")) g->op = 1;
        do {
          Node* id = mk(NK::Ident);
          id->s = expectIdent();
          g->kids.push_back(id);
        } while (acceptSym(","));
        expectSym(":");
        g->kids.push_back(parseType());
        g->kids.push_back(mk(NK::Empty));
        r->kids.push_back(g);
      } while (acceptSym(";"));
      expectSym("]");
    }
    expectSym(":");
    r->kids.push_back(parseType());
    r->i = 1;
    acceptSym(";");
    if (tok_.kind != Tok::Eof) fail(QStringLiteral("end of declaration"));
    return r;
  }
  fail(QStringLiteral("'procedure' or 'function'"));
}

// ---------------------------------------------------------------- statements

Node* Parser::parseCompound() {
  Node* c = mk(NK::Compound);
  expectKw("begin");
  parseStatementList(c, "end");
  expectKw("end");
  return c;
}

// Reads statements up to a closing word, which stays unread so that the caller can check it or
// tell "except" from "finally". End of input also returns quietly: a nested block then fails on
// its missing "end", while the main body may accept it. Empty statements are dropped, so ";;" adds
// nothing.
void Parser::parseStatementList(Node* list, const char* end1, const char* end2) {
  for (;;) {
    if (isKw(end1) || (end2 && isKw(end2))) return;
    if (tok_.kind == Tok::Eof) return;
    Node* s = parseStatement();
    if (s->kind != NK::Empty) list->kids.push_back(s);
    if (acceptSym(";")) continue;
    if (isKw(end1) || (end2 && isKw(end2))) return;
    if (tok_.kind == Tok::Eof && opt_.allowNoEnd) return;
    fail(QStringLiteral("';'"));
  }
}

Node* Parser::parseStatement() {
  NestGuard nest(*this);
  Pos p = tok_.pos;
  if (isKw("begin")) return parseCompound();
  if (isKw("if")) return parseIf();
  if (isKw("case")) return parseCase();
  if (isKw("for")) return parseFor();
  if (isKw("while")) return parseWhile();
  if (isKw("repeat")) return parseRepeat();
  if (isKw("try")) return parseTry();
  if (isKw("with")) return parseWith();
  if (acceptKw("raise")) {
    Node* r = mk(NK::Raise, p);
    // A raise directly before a token that ends a statement has no operand and stays without
    // children.
    if (!isSym(";") && !isKw("end") && !isKw("else") && !isKw("except") && !isKw("finally") && !isKw("until"))
      r->kids.push_back(parseExpr());
    return r;
  }
  // An empty statement leaves the terminator unread for the enclosing construct, so "if a then
  // else b" works.
  if (isSym(";") || isKw("end") || isKw("until") || isKw("else") || isKw("except") || isKw("finally"))
    return mk(NK::Empty, p);
  if (tok_.kind == Tok::Ident && !tok_.kw) {
    if (tok_.low == QLatin1String("exit")) {
      advance();
      Node* e = mk(NK::Exit, p);
      if (acceptSym("(")) {
        if (!isSym(")")) e->kids.push_back(parseExpr());
        expectSym(")");
      }
      return e;
    }
    if (tok_.low == QLatin1String("break")) {
      advance();
      return mk(NK::Break, p);
    }
    if (tok_.low == QLatin1String("continue")) {
      advance();
      return mk(NK::Continue, p);
    }
  }
  // A factor with its suffixes is enough for a target or a call. A full expression would consume
  // "=" as a comparison, and the clearer message for "x = 1" below could not be given.
  Node* lhs = parseFactor();
  if (isSym(":=")) {
    advance();
    Node* a = mk(NK::Assign, p);
    a->kids = {lhs, parseExpr()};
    return a;
  }
  if (isSym("=")) throw CompileError(tok_.pos, QStringLiteral("':=' expected but '=' found"));
  Node* c = mk(NK::CallStmt, p);
  c->kids.push_back(lhs);
  return c;
}

Node* Parser::parseIf() {
  Node* n = mk(NK::If);
  advance();
  n->kids.push_back(parseExpr());
  expectKw("then");
  n->kids.push_back(parseStatement());
  // The inner statement is parsed first and takes a following "else" itself, so "else" belongs to
  // the nearest "if". The third child is present either way.
  if (acceptKw("else")) n->kids.push_back(parseStatement());
  else n->kids.push_back(mk(NK::Empty));
  return n;
}

Node* Parser::parseCase() {
  // Children are the selector, the branches, then the else part or Empty. A branch holds its
  // labels with the statement last: "1, 3..5: x" gives the literal 1, a Range of 3 and 5, and the
  // statement.
  Node* n = mk(NK::Case);
  advance();
  n->kids.push_back(parseExpr());
  expectKw("of");
  while (!isKw("end") && !isKw("else")) {
    Node* b = mk(NK::CaseBranch);
    do {
      Node* lo = parseExpr();
      if (isSym("..")) {
        Node* r = mk(NK::Range);
        advance();
        r->kids = {lo, parseExpr()};
        b->kids.push_back(r);
      } else {
        b->kids.push_back(lo);
      }
    } while (acceptSym(","));
    expectSym(":");
    b->kids.push_back(parseStatement());
    n->kids.push_back(b);
    if (!acceptSym(";")) break;
  }
  if (acceptKw("else")) {
    Node* e = mk(NK::Compound);
    parseStatementList(e, "end");
    n->kids.push_back(e);
  } else {
    n->kids.push_back(mk(NK::Empty));
  }
  expectKw("end");
  return n;
}

Node* Parser::parseFor() {
  // Four children in order: variable, start value, end value, body. flag means counting down.
  Node* n = mk(NK::For);
  advance();
  Node* v = mk(NK::Ident);
  v->s = expectIdent();
  n->kids.push_back(v);
  expectSym(":=");
  n->kids.push_back(parseExpr());
  if (acceptKw("downto")) n->flag = true;
  else expectKw("to");
  n->kids.push_back(parseExpr());
  expectKw("do");
  n->kids.push_back(parseStatement());
  return n;
}

Node* Parser::parseWhile() {
  Node* n = mk(NK::While);
  advance();
  n->kids.push_back(parseExpr());
  expectKw("do");
  n->kids.push_back(parseStatement());
  return n;
}

Node* Parser::parseRepeat() {
  Node* n = mk(NK::Repeat);
  advance();
  Node* body = mk(NK::Compound);
  parseStatementList(body, "until");
  expectKw("until");
  // The body comes before the condition, the reverse of While, matching the order in the source.
  n->kids = {body, parseExpr()};
  return n;
}

Node* Parser::parseTry() {
  // The first child is the guarded body. The second is a Compound with op 1 for "finally", or an
  // Except node with op 2.
  Node* n = mk(NK::Try);
  advance();
  Node* body = mk(NK::Compound);
  parseStatementList(body, "except", "finally");
  n->kids.push_back(body);
  if (acceptKw("finally")) {
    Node* f = mk(NK::Compound);
    f->op = 1;
    parseStatementList(f, "end");
    expectKw("end");
    n->kids.push_back(f);
    return n;
  }
  expectKw("except");
  Node* ex = mk(NK::Except);
  ex->op = 2;
  if (tok_.kind == Tok::Ident && tok_.low == QLatin1String("on")) {
    while (tok_.kind == Tok::Ident && tok_.low == QLatin1String("on")) {
      Node* on = mk(NK::On);
      advance();
      // Whether this name is a variable or a class shows only at the next token. "on E: EError do"
      // stores E in s and EError as the type; "on EError do" leaves s unset.
      QString a = expectIdent();
      Node* tn = mk(NK::TypeName);
      if (acceptSym(":")) {
        on->s = a;
        tn->s = expectIdent();
      } else {
        tn->s = a;
      }
      on->kids.push_back(tn);
      expectKw("do");
      on->kids.push_back(parseStatement());
      ex->kids.push_back(on);
      if (!acceptSym(";")) break;
    }
    if (acceptKw("else")) {
      Node* e = mk(NK::Compound);
      parseStatementList(e, "end");
      ex->kids.push_back(e);
    } else {
      // With handlers, the last child is the else part or Empty and the others are On nodes.
      // Without them, the single child is a Compound, so flag must be read before the children.
      ex->kids.push_back(mk(NK::Empty));
    }
    ex->flag = true;  // has handlers
  } else {
    Node* all = mk(NK::Compound);
    parseStatementList(all, "end");
    ex->kids.push_back(all);
  }
  expectKw("end");
  n->kids.push_back(ex);
  return n;
}

Node* Parser::parseWith() {
  Node* n = mk(NK::With);
  advance();
  do {
    // The body follows the expressions as the last child, so "with a, b do" has three children.
    n->kids.push_back(parseExpr());
  } while (acceptSym(","));
  expectKw("do");
  n->kids.push_back(parseStatement());
  return n;
}

// ---------------------------------------------------------------- expressions

static int relOp(const Token& t) {
  if (t.kind == Tok::Sym) {
    if (t.s == QLatin1String("=")) return OpEq;
    if (t.s == QLatin1String("<>")) return OpNe;
    if (t.s == QLatin1String("<")) return OpLt;
    if (t.s == QLatin1String("<=")) return OpLe;
    if (t.s == QLatin1String(">")) return OpGt;
    if (t.s == QLatin1String(">=")) return OpGe;
  }
  if (t.isKw("in")) return OpIn;
  if (t.isKw("is")) return OpIs;
  return OpNone;
}

// Comparisons bind loosest, and "and" and "or" sit on the tighter levels below. "a > 1 and b" is
// therefore read as "a > (1 and b)", and conditions joined by "and" need parentheses.
Node* Parser::parseExpr() {
  NestGuard nest(*this);
  Node* a = parseSimple();
  for (;;) {
    int op = relOp(tok_);
    if (op == OpNone) return a;
    Node* b = mk(NK::Binary);
    b->op = op;
    advance();
    // The tree so far becomes the left operand, which makes operators group to the left: "a - b -
    // c" in parseSimple turns into "(a - b) - c" by the same step.
    b->kids = {a, parseSimple()};
    a = b;
  }
}

Node* Parser::parseSimple() {
  Node* a = parseTerm();
  for (;;) {
    int op = OpNone;
    if (isSym("+")) op = OpAdd;
    else if (isSym("-")) op = OpSub;
    else if (isKw("or")) op = OpOr;
    else if (isKw("xor")) op = OpXor;
    if (op == OpNone) return a;
    // Made before advance() so that the node carries the operator's position.
    Node* b = mk(NK::Binary);
    b->op = op;
    advance();
    b->kids = {a, parseTerm()};
    a = b;
  }
}

Node* Parser::parseTerm() {
  Node* a = parseFactor();
  for (;;) {
    int op = OpNone;
    if (isSym("*")) op = OpMul;
    else if (isSym("/")) op = OpDivide;
    else if (isKw("div")) op = OpDiv;
    else if (isKw("mod")) op = OpMod;
    else if (isKw("and")) op = OpAnd;
    else if (isKw("shl")) op = OpShl;
    else if (isKw("shr")) op = OpShr;
    else if (isKw("as")) op = OpAs;
    if (op == OpNone) return a;
    Node* b = mk(NK::Binary);
    b->op = op;
    advance();
    b->kids = {a, parseFactor()};
    a = b;
  }
}

Node* Parser::parseSetLiteral() {
  Node* s = mk(NK::SetLit);
  expectSym("[");
  // "[]" is a set literal with no children. Otherwise a child is a single element or a Range
  // holding the two bounds.
  if (acceptSym("]")) return s;
  do {
    Node* lo = parseExpr();
    if (isSym("..")) {
      Node* r = mk(NK::Range);
      advance();
      r->kids = {lo, parseExpr()};
      s->kids.push_back(r);
    } else {
      s->kids.push_back(lo);
    }
  } while (acceptSym(","));
  expectSym("]");
  return s;
}

Node* Parser::parseFactor() {
  NestGuard nest(*this);
  Pos p = tok_.pos;
  switch (tok_.kind) {
    case Tok::Int: {
      if (tok_.overflow) throw CompileError(p, QStringLiteral("Integer constant too large"));
      Node* n = mk(NK::IntLit);
      n->i = tok_.i;
      advance();
      return parseDesignatorTail(n);
    }
    case Tok::Float: {
      Node* n = mk(NK::FloatLit);
      n->d = tok_.d;
      advance();
      return n;
    }
    case Tok::Str: {
      Node* n = mk(NK::StrLit);
      n->s = tok_.s;
      advance();
      return parseDesignatorTail(n);
    }
    case Tok::Ident: {
      if (isKw("not")) {
        advance();
        Node* n = mk(NK::Unary, p);
        n->op = OpNot;
        // Calling parseFactor again binds "not" tighter than binary operators: "not a and b" is
        // "(not a) and b".
        n->kids.push_back(parseFactor());
        return n;
      }
      if (isKw("nil")) {
        advance();
        return mk(NK::NilLit, p);
      }
      // "string" is a keyword, so the check below would refuse it. As an Ident it can take a
      // suffix, and "string(x)" becomes an ordinary Call node.
      if (isKw("string")) {  // string(x) cast
        Node* n = mk(NK::Ident);
        n->s = QStringLiteral("string");
        advance();
        return parseDesignatorTail(n);
      }
      if (tok_.kw) fail(QStringLiteral("Expression"));
      Node* n = mk(NK::Ident);
      n->s = tok_.s;
      advance();
      return parseDesignatorTail(n);
    }
    case Tok::Sym: {
      if (isSym("(")) {
        advance();
        Node* e = parseExpr();
        expectSym(")");
        // Parentheses leave no node of their own; they show only in the shape of the tree.
        return parseDesignatorTail(e);
      }
      if (isSym("[")) return parseSetLiteral();
      if (isSym("-") || isSym("+")) {
        bool neg = isSym("-");
        advance();
        Node* a = parseFactor();
        if (neg && a->kind == NK::IntLit) {
          // Folds the sign into the literal, so "-5" is one IntLit of -5 placed at the sign, and
          // code that looks for a literal sees it. The unsigned subtraction wraps in a defined
          // way, whereas negating the lowest int64 as a signed value would be undefined.
          a->i = int64_t(0 - uint64_t(a->i));
          a->pos = p;
          return a;
        }
        if (neg && a->kind == NK::FloatLit) {
          a->d = -a->d;
          a->pos = p;
          return a;
        }
        Node* n = mk(NK::Unary, p);
        n->op = neg ? OpNeg : OpPlus;
        n->kids.push_back(a);
        return n;
      }
      if (isSym("@")) {
        advance();
        Node* n = mk(NK::AddrOf, p);
        n->kids.push_back(parseFactor());
        return n;
      }
      break;
    }
    default: break;
  }
  fail(QStringLiteral("Expression"));
}

// Wraps base once per suffix, with the earlier part as first child. For "a.b[1]" the Index node
// ends up on top, holding the Field b, which holds a. The chain grows in a loop without raising
// nest_, so checkTreeDepth is what limits its length.
Node* Parser::parseDesignatorTail(Node* base) {
  for (;;) {
    if (isSym(".")) {
      advance();
      Node* f = mk(NK::Field, prev_.pos);
      f->pos = tok_.pos;
      f->s = expectIdent();
      f->kids.push_back(base);
      base = f;
    } else if (isSym("[")) {
      // Indexes separated by commas share one node: "a[1, 2]" has the children a, 1 and 2.
      Node* ix = mk(NK::Index);
      advance();
      ix->kids.push_back(base);
      do {
        ix->kids.push_back(parseExpr());
      } while (acceptSym(","));
      expectSym("]");
      base = ix;
    } else if (isSym("(")) {
      Node* c = mk(NK::Call, base->pos);
      // Marks a call written with parentheses. A name without them stays a plain Ident or Field,
      // so "f()" and "f" remain distinguishable.
      c->flag = true;
      advance();
      c->kids.push_back(base);
      if (!isSym(")")) {
        do {
          c->kids.push_back(parseExpr());
        } while (acceptSym(","));
      }
      expectSym(")");
      base = c;
    } else if (isSym("^")) {
      Node* d = mk(NK::Deref);
      advance();
      d->kids.push_back(base);
      base = d;
    } else {
      return base;
    }
  }
}

}  // namespace pscript
