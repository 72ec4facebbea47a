/*
 * Turns script text into tokens, one for each call of next(). A call skips blanks and comments,
 * notes the position, and lets the first character choose between a directive, a word, a number, a
 * string or a symbol. All readers share the cursor p_ and move it only through adv(), which keeps
 * row_ and col_ in step. At the end of the text next() returns an Eof token, and goes on doing so
 * if called again.
 */
#include "platform/pascalscript/PSLexer.h"

#include <QSet>

#include "platform/pascalscript/PSErrors.h"

namespace pscript {

// The match is exact, so the caller must pass lower-case text; next() passes the lowered copy of
// the identifier, which makes reserved words case-insensitive.
bool isReservedWord(const QString& low) {
  static const QSet<QString> words = {
      "and", "array", "as", "begin", "case", "const", "div", "do", "downto", "else", "end",
      "except", "finally", "for", "function", "if", "in", "is", "mod", "nil", "not", "of",
      "or", "procedure", "program", "record", "repeat", "set", "shl", "shr", "then", "to",
      "try", "type", "until", "uses", "var", "while", "with", "xor", "raise", "class",
      "string", "label", "goto", "packed", "unit", "interface", "implementation"};
  return words.contains(low);
}

Lexer::Lexer(const QString& text, int fileIndex, bool directives)
    : text_(text), n_(int(text.size())), file_(fileIndex), directives_(directives) {}

// The cursor must be before the end of the text, since the character is read unchecked.
void Lexer::adv() {
  QChar c = text_[p_++];
  if (c == QChar('\n')) {
    row_++;
    col_ = 1;
  } else if (c == QChar('\r')) {
    // p_ is already past the '\r', so peek() is the character after it. In "\r\n" the row is left
    // to the '\n', so the pair counts as one line break; a lone '\r' counts by itself.
    if (peek() != QChar('\n')) {
      row_++;
      col_ = 1;
    }
  } else {
    col_++;
  }
}

// Loops until neither a blank nor a comment is found, as each may follow the other. Past the end
// peek() gives a null character, which also counts as a blank, so the scans need their own test of
// p_ against n_ to stop.
void Lexer::skipSpace() {
  for (;;) {
    while (p_ < n_ && peek().unicode() <= 32) adv();
    if (p_ >= n_) return;
    QChar c = peek();
    if (c == QChar('/') && peek(1) == QChar('/')) {
      while (p_ < n_ && peek() != QChar('\n') && peek() != QChar('\r')) adv();
      continue;
    }
    // With directives on, "{$" is left for next() to return as a token; with them off it is an
    // ordinary comment. Comments do not nest: the first '}' ends one.
    if (c == QChar('{') && !(directives_ && peek(1) == QChar('$'))) {
      // Kept so that the error points at the opening of the comment and not at the end of the
      // text.
      Pos start{file_, row_, col_};
      while (p_ < n_ && peek() != QChar('}')) adv();
      if (p_ >= n_) throw CompileError(start, QStringLiteral("Unterminated comment"));
      adv();
      continue;
    }
    if (c == QChar('(') && peek(1) == QChar('*') && !(directives_ && peek(2) == QChar('$'))) {
      Pos start{file_, row_, col_};
      // Both opening characters are consumed before the search for the end, so the '*' in "(*)"
      // cannot also serve as the start of "*)".
      adv();
      adv();
      while (p_ < n_ && !(peek() == QChar('*') && peek(1) == QChar(')'))) adv();
      if (p_ >= n_) throw CompileError(start, QStringLiteral("Unterminated comment"));
      adv();
      adv();
      continue;
    }
    return;
  }
}

Token Lexer::next() {
  skipSpace();
  Token t;
  t.pos = Pos{file_, row_, col_};
  if (p_ >= n_) return t;
  QChar c = peek();
  if (c == QChar('{') || (c == QChar('(') && peek(1) == QChar('*'))) {
    // A directive (only reached when directives are on).
    bool brace = c == QChar('{');
    adv();
    if (!brace) adv();
    adv();  // '$'
    QString body;
    // The body leaves out the '$' and the closing mark: "{$IFDEF X}" gives "IFDEF X". A directive
    // must end with the same style of bracket it began with.
    while (p_ < n_ && !(brace ? peek() == QChar('}') : (peek() == QChar('*') && peek(1) == QChar(')')))) {
      body += peek();
      adv();
    }
    if (p_ >= n_) throw CompileError(t.pos, QStringLiteral("Unterminated directive"));
    adv();
    if (!brace) adv();
    t.kind = Tok::Directive;
    t.s = body;
    return t;
  }
  if (c.isLetter() || c == QChar('_')) {
    QString id;
    while (p_ < n_ && (peek().isLetterOrNumber() || peek() == QChar('_'))) {
      id += peek();
      adv();
    }
    t.kind = Tok::Ident;
    t.s = id;
    t.low = id.toLower();
    t.kw = isReservedWord(t.low);
    return t;
  }
  if (c.isDigit() || (c == QChar('$') && peek(1).isLetterOrNumber())) return readNumber();
  if (c == QChar('\'') || c == QChar('#')) return readString();
  // Pairs are tried before single characters, or ":=" would come out as ":" and "=". The digraphs
  // "(." and ".)" are returned as "[" and "]", so a parser sees one spelling.
  static const char* two[] = {":=", "<=", ">=", "<>", "..", "(.", ".)"};
  for (const char* s : two) {
    if (c == QChar(s[0]) && peek(1) == QChar(s[1])) {
      adv();
      adv();
      t.kind = Tok::Sym;
      t.s = QString::fromLatin1(s);
      if (t.s == QLatin1String("(.")) t.s = QStringLiteral("[");
      if (t.s == QLatin1String(".)")) t.s = QStringLiteral("]");
      return t;
    }
  }
  static const QString one = QStringLiteral("+-*/=<>()[],.;:^@");
  if (one.contains(c)) {
    adv();
    t.kind = Tok::Sym;
    t.s = QString(c);
    return t;
  }
  throw CompileError(t.pos, QStringLiteral("Unexpected character '%1'").arg(c));
}

Token Lexer::readNumber() {
  Token t;
  t.pos = Pos{file_, row_, col_};
  t.kind = Tok::Int;
  if (peek() == QChar('$')) {
    adv();
    uint64_t v = 0;
    int digits = 0;
    while (p_ < n_ && QStringLiteral("0123456789abcdefABCDEF").contains(peek())) {
      int dv = peek().isDigit() ? peek().unicode() - '0' : (peek().toLower().unicode() - 'a' + 10);
      if (digits >= 16) t.overflow = true;
      // The bits are kept as they are, so $FFFFFFFFFFFFFFFF becomes -1 in the signed field.
      v = v * 16 + uint64_t(dv);
      digits++;
      adv();
    }
    t.i = int64_t(v);
    return t;
  }
  QString num;
  while (p_ < n_ && peek().isDigit()) {
    num += peek();
    adv();
  }
  bool isFloat = false;
  // The dot belongs to the number only if a digit follows. "1..5" thus gives Int 1, the symbol
  // ".." and Int 5.
  if (peek() == QChar('.') && peek(1).isDigit()) {
    isFloat = true;
    num += peek();
    adv();
    while (p_ < n_ && peek().isDigit()) {
      num += peek();
      adv();
    }
  }
  // An 'e' is taken as an exponent only with a digit behind it, or a sign and a digit; otherwise
  // it stays in the text and starts the next token.
  if ((peek() == QChar('e') || peek() == QChar('E')) &&
      (peek(1).isDigit() || ((peek(1) == QChar('+') || peek(1) == QChar('-')) && peek(2).isDigit()))) {
    isFloat = true;
    num += peek();
    adv();
    if (peek() == QChar('+') || peek() == QChar('-')) {
      num += peek();
      adv();
    }
    while (p_ < n_ && peek().isDigit()) {
      num += peek();
      adv();
    }
  }
  if (isFloat) {
    t.kind = Tok::Float;
    t.d = num.toDouble();
  } else {
    bool ok = false;
    t.i = num.toLongLong(&ok);
    if (!ok) {
      // Values above the signed range but within 64 bits keep their bit pattern:
      // 18446744073709551615 is stored as -1. Anything larger sets overflow and does not throw
      // here.
      uint64_t u = num.toULongLong(&ok);
      if (ok) t.i = int64_t(u);
      else t.overflow = true;
    }
  }
  return t;
}

Token Lexer::readString() {
  Token t;
  t.pos = Pos{file_, row_, col_};
  t.kind = Tok::Str;
  QString v;
  // Quoted pieces and character codes that touch are joined into one token: 'a'#13'b' is a single
  // string of three characters.
  for (;;) {
    if (peek() == QChar('\'')) {
      adv();
      for (;;) {
        if (p_ >= n_ || peek() == QChar('\n') || peek() == QChar('\r'))
          throw CompileError(t.pos, QStringLiteral("Unterminated string"));
        if (peek() == QChar('\'')) {
          // A doubled quote stands for one quote inside the text, so 'it''s' reads as it's.
          if (peek(1) == QChar('\'')) {
            v += QChar('\'');
            adv();
            adv();
            continue;
          }
          adv();
          break;
        }
        v += peek();
        adv();
      }
    } else if (peek() == QChar('#')) {
      adv();
      uint32_t code = 0;
      bool any = false;
      if (peek() == QChar('$')) {
        adv();
        while (p_ < n_ && QStringLiteral("0123456789abcdefABCDEF").contains(peek())) {
          int dv = peek().isDigit() ? peek().unicode() - '0' : (peek().toLower().unicode() - 'a' + 10);
          code = code * 16 + uint32_t(dv);
          any = true;
          adv();
        }
      } else {
        while (p_ < n_ && peek().isDigit()) {
          code = code * 10 + uint32_t(peek().unicode() - '0');
          any = true;
          adv();
        }
      }
      if (!any || code > 0xFFFF) throw CompileError(t.pos, QStringLiteral("Invalid character code"));
      v += QChar(char16_t(code));
    } else {
      break;
    }
  }
  t.s = v;
  return t;
}

}  // namespace pscript
