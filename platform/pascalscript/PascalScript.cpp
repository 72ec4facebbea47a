#include "platform/pascalscript/PascalScript.h"

#include "platform/pascalscript/PSEngine.h"

namespace pscript {

namespace {
template <class F>
bool guard(QString* error, F f) {
  try {
    f();
    return true;
  } catch (CompileError& e) {
    if (error) *error = e.text;
    return false;
  }
}
}  // namespace

TPSScript::TPSScript() : e_(std::make_unique<Engine>()) {}
TPSScript::TPSScript(const std::shared_ptr<TPSScript>& library)
    : e_(std::make_unique<Engine>(std::shared_ptr<Engine>(library, library->e_.get()))) {}
TPSScript::~TPSScript() = default;

bool TPSScript::RegisterFunction(const QString& decl, HostFn fn, QString* error) {
  return guard(error, [&] { e_->registerFunction(decl, std::move(fn)); });
}

bool TPSScript::RegisterType(const QString& name, const QString& decl, QString* error) {
  return guard(error, [&] { e_->registerType(name, decl); });
}

bool TPSScript::RegisterConst(const QString& name, const QString& typeName, const TPSValue& value, QString* error) {
  return guard(error, [&] {
    Type* t = e_->typeByName(typeName);
    if (!t) t = e_->parseTypeDecl(typeName);
    e_->registerConst(name, t, value);
  });
}

TPSValue* TPSScript::RegisterVariable(const QString& name, const QString& typeName, TPSValue* shareWith) {
  TPSValue* cell = nullptr;
  guard(nullptr, [&] { cell = e_->registerVariable(name, typeName, shareWith); });
  return cell;
}

TPSClassInfo* TPSScript::RegisterClass(const QString& name, const QString& parent, std::function<TPSObject*()> factory) {
  return e_->registerClass(name, parent, std::move(factory));
}

bool TPSScript::RegisterMethod(TPSClassInfo* cls, const QString& decl, HostFn fn, QString* error) {
  return guard(error, [&] { e_->registerFunction(decl, std::move(fn), cls); });
}

bool TPSScript::RegisterProperty(TPSClassInfo* cls, const QString& decl, HostFn getter, HostFn setter, bool isDefault,
                                 QString* error) {
  return guard(error, [&] { e_->registerProperty(cls, decl, std::move(getter), std::move(setter), isDefault); });
}

bool TPSScript::RegisterEvent(TPSClassInfo* cls, const QString& name, const QString& typeName, QString* error) {
  return guard(error, [&] { e_->registerEvent(cls, name, typeName); });
}

bool TPSScript::Compile(const QString& text, const QString& fileName, const QStringList& defines,
                        IncludeCallback include, DirectiveHook hook) {
  e_->options.allowNoBegin = AllowNoBegin;
  e_->options.allowNoEnd = AllowNoEnd;
  return e_->compile(text, fileName, defines, std::move(include), std::move(hook),
                     text.contains(QLatin1String("{$")));
}

const std::vector<TPSMessage>& TPSScript::Messages() const { return e_->messages; }

QString TPSScript::MessagesText() const {
  QStringList l;
  for (const TPSMessage& m : e_->messages) l << m.format();
  return l.join(QStringLiteral("\r\n"));
}

QStringList TPSScript::Files() const { return e_->files; }
bool TPSScript::Run() { return e_->run(); }

bool TPSScript::CallFunction(const QString& name, std::vector<TPSValue>& args, TPSValue* result) {
  return e_->call(name, args, result);
}

bool TPSScript::HasFunction(const QString& name) const { return e_->findRoutine(name) != nullptr; }

bool TPSScript::CallEvent(TPSObject* obj, const QString& eventName, std::vector<TPSValue>& args, TPSValue* result) {
  if (!obj) return false;
  Value h = obj->Events.value(eventName.toUpper());
  if (!((h.k == VK::Proc && h.p) || (h.k == VK::Method && h.h))) return true;
  return e_->callValue(h, args, result);
}

void TPSScript::Stop() { e_->stopFlag = true; }
bool TPSScript::Running() const { return e_->running > 0; }
QString TPSScript::ErrorText() const { return e_->errorText; }
QString TPSScript::ErrorClass() const { return e_->errorClass; }
QString TPSScript::ErrorFile() const { return e_->errorFile; }
int TPSScript::ErrorRow() const { return e_->errorRow; }
int TPSScript::ErrorCol() const { return e_->errorCol; }
void TPSScript::SetOnWrite(std::function<void(const QString&)> fn) { e_->onWrite = std::move(fn); }
void TPSScript::SetOnRead(std::function<bool(QString&, bool)> fn) { e_->onRead = std::move(fn); }
void TPSScript::SetExternalResolver(std::function<HostFn(const QString&, const QString&)> fn) {
  e_->externalResolver = std::move(fn);
}
void TPSScript::SetParams(const QStringList& params) { e_->params = params; }

}  // namespace pscript
