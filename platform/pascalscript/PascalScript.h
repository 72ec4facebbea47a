#pragma once
// The Pascal-script engine: compile a script, run its main block, call its
// routines from C++, and offer it host functions, variables and classes.

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/pascalscript/PSCallArgs.h"
#include "platform/pascalscript/PSDispatch.h"
#include "platform/pascalscript/PSErrors.h"
#include "platform/pascalscript/PSPreprocessor.h"

namespace pscript {

class Engine;
struct TPSMessage;
struct TPSClassInfo;

class TPSScript {
 public:
  TPSScript();
  // A script that shares the host declarations of library (made once, for
  // many scripts). Its own registrations come on top; the library keeps
  // what it has and should not be compiled or run itself.
  explicit TPSScript(const std::shared_ptr<TPSScript>& library);
  ~TPSScript();
  TPSScript(const TPSScript&) = delete;
  TPSScript& operator=(const TPSScript&) = delete;

  // Compiler options: a script may lack the main begin..end block, and the
  // final "end." may be missing.
  bool AllowNoBegin = true;
  bool AllowNoEnd = true;

  // ---- host declarations (before Compile). Each returns false and fills
  // error when the declaration cannot be read.
  bool RegisterFunction(const QString& decl, HostFn fn, QString* error = nullptr);
  bool RegisterType(const QString& name, const QString& decl, QString* error = nullptr);
  bool RegisterConst(const QString& name, const QString& typeName, const TPSValue& value, QString* error = nullptr);
  // A variable of the host; pass the cell of another variable to share it.
  TPSValue* RegisterVariable(const QString& name, const QString& typeName, TPSValue* shareWith = nullptr);
  // A host class; factory makes the instances (a TPSObject or a descendant).
  TPSClassInfo* RegisterClass(const QString& name, const QString& parent = QStringLiteral("TObject"),
                              std::function<TPSObject*()> factory = {});
  bool RegisterMethod(TPSClassInfo* cls, const QString& decl, HostFn fn, QString* error = nullptr);
  // decl: "Name: Type" or "Name[Index: Integer]: Type"; a null setter makes it read-only.
  bool RegisterProperty(TPSClassInfo* cls, const QString& decl, HostFn getter, HostFn setter,
                        bool isDefault = false, QString* error = nullptr);
  // An event property of a procedure type; CallEvent fires it.
  bool RegisterEvent(TPSClassInfo* cls, const QString& name, const QString& typeName, QString* error = nullptr);

  // ---- compile and run
  // The pre-processor is on when the text contains "{$".
  bool Compile(const QString& text, const QString& fileName = {}, const QStringList& defines = {},
               IncludeCallback include = {}, DirectiveHook hook = {});
  const std::vector<TPSMessage>& Messages() const;
  // Messages as "[Error] (row:col): text" lines joined by CR LF.
  QString MessagesText() const;
  // Files read by the last compile: the main file, then each include.
  QStringList Files() const;

  // Runs the main block; the program's variables stay alive afterwards so
  // that its routines can be called (CallFunction, events).
  bool Run();
  // Calls a routine of the program by name; var parameters write back into args.
  bool CallFunction(const QString& name, std::vector<TPSValue>& args, TPSValue* result = nullptr);
  bool HasFunction(const QString& name) const;
  // Fires an event property of obj (no-op returning true when unassigned).
  bool CallEvent(TPSObject* obj, const QString& eventName, std::vector<TPSValue>& args, TPSValue* result = nullptr);
  void Stop();
  bool Running() const;

  // The run-time error of the last Run or call.
  QString ErrorText() const;
  QString ErrorClass() const;
  QString ErrorFile() const;
  int ErrorRow() const;
  int ErrorCol() const;

  // Write/Writeln output and Read/Readln input (line: Readln).
  void SetOnWrite(std::function<void(const QString&)> fn);
  void SetOnRead(std::function<bool(QString& value, bool line)> fn);
  // The routines behind external declarations ("external 'Name@lib.dll'");
  // without one, or when it gives an empty function, calling such a
  // routine raises "External routines are not available".
  void SetExternalResolver(std::function<HostFn(const QString& name, const QString& external)> fn);
  // ParamStr(0) is the first entry.
  void SetParams(const QStringList& params);

  Engine* engine() { return e_.get(); }

 private:
  std::unique_ptr<Engine> e_;
};

}  // namespace pscript
