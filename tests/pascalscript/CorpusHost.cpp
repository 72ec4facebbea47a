#include "CorpusHost.h"

#include <stdexcept>

#include "platform/pascalscript/PSEngine.h"

using namespace pscript;

namespace pstest {

namespace {
class CounterObj : public TPSObject {
 public:
  int64_t value = 0;
  QString* log = nullptr;
  void Released() override {
    if (log) *log += QStringLiteral("counter released\n");
  }
};
}  // namespace

void registerCorpusHost(TPSScript& s, CorpusRun& run) {
  QString* out = &run.output;
  s.SetOnWrite([out](const QString& t) { *out += QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); });
  s.SetOnRead([](QString& v, bool) {
    v = QStringLiteral("typed input");
    return true;
  });
  s.RegisterFunction(QStringLiteral("procedure HostLog(const S: string);"),
                     [out](TPSCallArgs& a) { *out += QStringLiteral("host: ") + a.Str(0) + QChar('\n'); });
  s.RegisterFunction(QStringLiteral("function HostAdd(A, B: Integer): Integer;"),
                     [](TPSCallArgs& a) { a.SetResult(Value::Int(a.Int(0) + a.Int(1))); });
  s.RegisterFunction(QStringLiteral("function HostFail(const Msg: string): Integer;"),
                     [](TPSCallArgs& a) -> void { throw std::runtime_error(a.Str(0).toStdString()); });
  s.RegisterFunction(QStringLiteral("function HostConvert(const S: string): Integer"),  // sloppy: no ";"
                     [](TPSCallArgs& a) -> void { throw EPSError(QStringLiteral("EConvertError"), QStringLiteral("bad '%1'").arg(a.Str(0))); });
  s.RegisterFunction(QStringLiteral("procedure HostSwap(var A, B: string);"), [](TPSCallArgs& a) {
    Value t = a[0];
    a[0] = a[1];
    a[1] = t;
  });
  s.RegisterFunction(QStringLiteral("procedure HostSleep( dwMilliseconds : DWORD)"), [](TPSCallArgs&) {});
  s.RegisterFunction(QStringLiteral("procedure HostStop;"), [](TPSCallArgs& a) { a.engine()->stopFlag = true; });
  s.RegisterType(QStringLiteral("TMsgDlgType"), QStringLiteral("(mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)"));
  s.RegisterType(QStringLiteral("TMsgDlgBtn"),
                 QStringLiteral("(mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose)"));
  s.RegisterType(QStringLiteral("TMsgDlgButtons"), QStringLiteral("set of TMsgDlgBtn"));
  s.RegisterType(QStringLiteral("TArrayOfArrayOfString"), QStringLiteral("array of array of string"));
  const char* mb[] = {"mbYesNo", "mbYesNoCancel", "mbYesAllNoAllCancel", "mbOKCancel", "mbAbortRetryIgnore", "mbAbortIgnore"};
  const int mbv[] = {1, 3, 11, 3, 7, 6};
  for (int i = 0; i < 6; i++) s.RegisterConst(QString::fromLatin1(mb[i]), QStringLiteral("LongInt"), Value::Int(mbv[i]));
  s.RegisterFunction(
      QStringLiteral("function MessageDlg( const Msg : string; DlgType : TMsgDlgType; Buttons : TMsgDlgButtons; HelpCtx : Longint) : Integer"),
      [out](TPSCallArgs& a) {
        int n = 0;
        for (int b = 0; b < 12; b++) n += setHas(a[2], b) ? 1 : 0;
        *out += QStringLiteral("dialog: %1 (type %2, %3 buttons)\n").arg(a.Str(0)).arg(a.Int(1)).arg(n);
        a.SetResult(Value::Int(1));
      });
  TPSValue* code = s.RegisterVariable(QStringLiteral("ScriptResult"), QStringLiteral("Integer"));
  s.RegisterVariable(QStringLiteral("ExitCode"), QStringLiteral("Integer"), code);

  TPSClassInfo* counter = s.RegisterClass(QStringLiteral("TCounter"), QStringLiteral("TObject"), [out] {
    auto* c = new CounterObj;
    c->log = out;
    return c;
  });
  s.RegisterMethod(counter, QStringLiteral("constructor Create(Start: Integer = 0);"),
                   [](TPSCallArgs& a) { static_cast<CounterObj*>(a.Self())->value = a.Int(0); });
  TPSScript* sp = &s;
  s.RegisterMethod(counter, QStringLiteral("procedure Increment(By: Integer = 1);"), [sp](TPSCallArgs& a) {
    auto* c = static_cast<CounterObj*>(a.Self());
    c->value += a.Int(0);
    std::vector<Value> args{a.Self() ? Value::Heap(VK::Obj, (c->rc++, c)) : Value::Nil()};
    if (!sp->CallEvent(c, QStringLiteral("OnChanged"), args))
      throw EPSError(sp->ErrorClass(), sp->ErrorText());
  });
  s.RegisterProperty(counter, QStringLiteral("Value: Integer"),
                     [](TPSCallArgs& a) { a.SetResult(Value::Int(static_cast<CounterObj*>(a.Self())->value)); },
                     [](TPSCallArgs& a) { static_cast<CounterObj*>(a.Self())->value = a.Int(0); });
  s.RegisterProperty(counter, QStringLiteral("Multiple[Index: Integer]: Integer"),
                     [](TPSCallArgs& a) { a.SetResult(Value::Int(static_cast<CounterObj*>(a.Self())->value * a.Int(0))); },
                     nullptr, true);
  s.RegisterEvent(counter, QStringLiteral("OnChanged"), QStringLiteral("TNotifyEvent"));
  TPSClassInfo* special = s.RegisterClass(QStringLiteral("TSpecialCounter"), QStringLiteral("TCounter"));
  s.RegisterMethod(special, QStringLiteral("function Describe: string;"), [](TPSCallArgs& a) {
    a.SetResult(Value::Str(QStringLiteral("special %1").arg(static_cast<CounterObj*>(a.Self())->value)));
  });
}

}  // namespace pstest
