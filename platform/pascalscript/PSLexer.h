#pragma once
// Tokenizer of the script language.

#include <QString>
#include <cstdint>

namespace pscript {

struct Pos {
  int file = 0;  // index into the compile's file list (0 = main text)
  int row = 0;
  int col = 0;
};

enum class Tok { Eof, Ident, Int, Float, Str, Sym, Directive };

struct Token {
  Tok kind = Tok::Eof;
  QString s;      // identifier as written, symbol text, string value or directive body
  QString low;    // identifier lower-cased
  bool kw = false;  // a reserved word
  int64_t i = 0;
  double d = 0;
  bool overflow = false;  // integer literal beyond 64 bits
  Pos pos;
  bool is(const char* sym) const { return kind == Tok::Sym && s == QLatin1String(sym); }
  bool isKw(const char* w) const { return kw && low == QLatin1String(w); }
};

class Lexer {
 public:
  Lexer(const QString& text, int fileIndex, bool directives);
  // Next token; throws CompileError on a malformed literal or comment.
  Token next();

 private:
  QChar peek(int o = 0) const { return p_ + o < n_ ? text_[p_ + o] : QChar(); }
  void adv();
  void skipSpace();
  Token readNumber();
  Token readString();

  QString text_;
  int n_;
  int p_ = 0;
  int row_ = 1, col_ = 1;
  int file_;
  bool directives_;
};

bool isReservedWord(const QString& low);

}  // namespace pscript
