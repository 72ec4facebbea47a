/*
 * Feeds the parser one token at a time, with conditional sections, includes and other directives
 * already dealt with. Open sources form a stack of lexers: next() reads from the top one, an
 * include pushes another, and the end of an included text drops back to its parent. Directives go
 * to directive(), which updates the defines and the condition stack that decide whether later
 * tokens are passed on.
 */
#include "platform/pascalscript/PSPreprocessor.h"

#include "platform/pascalscript/PSErrors.h"

namespace pscript {

Preprocessor::Preprocessor(const QString& text, const QString& fileName, const QStringList& defines,
                           IncludeCallback include, DirectiveHook hook, bool enabled)
    : include_(std::move(include)), hook_(std::move(hook)), enabled_(enabled) {
  files_ << fileName;
  for (const QString& d : defines) {
    QString t = d.trimmed().toUpper();
    if (!t.isEmpty()) defines_.insert(t);
  }
  stack_.push_back(std::make_unique<Lexer>(text, 0, enabled));
}

Preprocessor::~Preprocessor() = default;

Token Preprocessor::next() {
  for (;;) {
    Token t = stack_.back()->next();
    if (t.kind == Tok::Eof) {
      if (stack_.size() > 1) {
        stack_.pop_back();
        continue;
      }
      if (!conds_.empty()) throw CompileError(conds_.back().pos, QStringLiteral("Missing {$ENDIF}"));
      return t;
    }
    if (t.kind == Tok::Directive) {
      // Directives are handled even in a skipped section, because nested conditions must still be
      // counted to find the matching end.
      directive(t);
      continue;
    }
    if (!active()) continue;
    return t;
  }
}

void Preprocessor::directive(const Token& t) {
  QString body = t.s.trimmed();
  // The name is the leading run of letters, digits and underscores: "R+" splits into R and "+".
  int k = 0;
  while (k < body.size() && (body[k].isLetterOrNumber() || body[k] == QChar('_'))) k++;
  QString name = body.left(k).toUpper();
  QString param = body.mid(k).trimmed();
  if (name == QLatin1String("IFDEF") || name == QLatin1String("IFNDEF")) {
    bool parent = active();
    bool def = defines_.contains(param.section(QChar(' '), 0, 0).toUpper());
    bool on = name == QLatin1String("IFDEF") ? def : !def;
    // An inner condition can be active only if its surroundings are. Whether its test held is kept
    // separately, so that ELSE can select the other part.
    conds_.push_back(Cond{parent && on, parent, on, false, t.pos});
    return;
  }
  if (name == QLatin1String("ELSE")) {
    if (conds_.empty() || conds_.back().elseSeen)
      throw CompileError(t.pos, QStringLiteral("{$ELSE} without {$IFDEF}"));
    Cond& c = conds_.back();
    c.elseSeen = true;
    c.active = c.parentActive && !c.taken;
    return;
  }
  if (name == QLatin1String("ENDIF") || name == QLatin1String("IFEND")) {
    if (conds_.empty()) throw CompileError(t.pos, QStringLiteral("{$ENDIF} without {$IFDEF}"));
    conds_.pop_back();
    return;
  }
  if (!active()) return;
  if (name == QLatin1String("DEFINE")) {
    defines_.insert(param.section(QChar(' '), 0, 0).toUpper());
    return;
  }
  if (name == QLatin1String("UNDEF")) {
    defines_.remove(param.section(QChar(' '), 0, 0).toUpper());
    return;
  }
  if (name == QLatin1String("I") || name == QLatin1String("INCLUDE")) {
    QString file = param;
    if (file.size() >= 2 && file.startsWith(QChar('\'')) && file.endsWith(QChar('\'')))
      file = file.mid(1, file.size() - 2);
    if (file.isEmpty()) throw CompileError(t.pos, QStringLiteral("File name expected"));
    // The main text counts too, so 32 nested includes are allowed. This stops a file that includes
    // itself.
    if (stack_.size() > 32) throw CompileError(t.pos, QStringLiteral("Includes nested too deeply"));
    QString text, resolved;
    if (!include_ || !include_(file, files_[t.pos.file], text, resolved))
      throw CompileError(t.pos, QStringLiteral("Cannot include file '%1'").arg(file));
    // The new entry's index goes to the lexer, which lets token positions be traced back to a file
    // name.
    files_ << (resolved.isEmpty() ? file : resolved);
    stack_.push_back(std::make_unique<Lexer>(text, int(files_.size() - 1), enabled_));
    return;
  }
  if (hook_) {
    QString error;
    bool handled = hook_(name, param, files_[t.pos.file], t.pos.row, t.pos.col, error);
    // An error text from the hook takes precedence over its return value.
    if (!error.isEmpty()) throw CompileError(t.pos, error);
    if (handled) return;
  }
  // Other directives (compiler switches and the like) are ignored.
}

}  // namespace pscript
