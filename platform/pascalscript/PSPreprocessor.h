#pragma once
// Conditional compilation and include files on top of the tokenizer.

#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pascalscript/PSLexer.h"

namespace pscript {

// Resolves an include: fills text and the resolved file name; false when
// the file cannot be found.
using IncludeCallback =
    std::function<bool(const QString& name, const QString& fromFile, QString& text, QString& resolved)>;
// Offered every directive the pre-processor does not know. Returns true
// when it took the directive; a non-empty error fails the compile.
using DirectiveHook = std::function<bool(const QString& name, const QString& param, const QString& file,
                                         int row, int col, QString& error)>;

class Preprocessor {
 public:
  Preprocessor(const QString& text, const QString& fileName, const QStringList& defines,
               IncludeCallback include, DirectiveHook hook, bool enabled);
  ~Preprocessor();
  Token next();
  const QStringList& files() const { return files_; }

 private:
  void directive(const Token& t);
  bool active() const { return conds_.empty() || conds_.back().active; }

  struct Cond {
    bool active;
    bool parentActive;
    bool taken;
    bool elseSeen;
    Pos pos;
  };
  std::vector<std::unique_ptr<Lexer>> stack_;
  QStringList files_;
  QSet<QString> defines_;
  std::vector<Cond> conds_;
  IncludeCallback include_;
  DirectiveHook hook_;
  bool enabled_;
};

}  // namespace pscript
