/*
 * Fills a script engine with the functions, types, constants, variables and classes that the
 * corpus scripts use. Written text, log lines, dialogs and object releases all end up in
 * run.output, so one string shows the order of events. The callbacks keep a pointer to that
 * string, and Increment keeps one to the script, so both must stay in place as long as a callback
 * can run. Types are registered before the declarations that name them. CreateTestObject hands out
 * TestDispatch objects for late binding, while TCounter is a registered class backed by
 * CounterObj, whose event leads back into the script.
 */
#include "CorpusHost.h"

#include <stdexcept>

#include "platform/pascalscript/PSDispatch.h"
#include "platform/pascalscript/PSEngine.h"

using namespace pscript;

namespace pstest {

namespace {
class CounterObj : public TPSObject {
 public:
  int64_t value = 0;
  // Set by the TCounter factory. While it is null a release leaves no trace in the output.
  QString* log = nullptr;
  void Released() override {
    if (log) *log += QStringLiteral("counter released\n");
  }
};
// The object behind late binding in the corpus: a named list of values.
// Name (read/write), Count (read-only), Items[i] (read/write), Add(x) gives
// the new count, Child(name) a new object whose Parent is this one,
// Twice(var x), Swap(var a, var b), SetText(var x; s), Fail(class, text)
// raises, Describe(...) tells what it got (types and whether each argument
// came as a variable), Touch logs how it was called.
class TestDispatch : public TDispatchTable {
 public:
  QString name;
  std::vector<Value> items;
  // Holds a counted reference, so a child keeps its parent alive. It stays at its default for
  // objects made by CreateTestObject.
  Value parent;

  TestDispatch(const QString& n, QString* out) : name(n) {
    AddProperty(QStringLiteral("Name"), [this](TDispatchArgs& x, Value& r) { x.CheckCount(0, 0); r = Value::Str(name); },
                [this](TDispatchArgs& x, const Value& v) { x.CheckCount(0, 0); name = v.toString(); });
    AddProperty(QStringLiteral("Count"), [this](TDispatchArgs&, Value& r) { r = Value::Int(int64_t(items.size())); });
    AddProperty(QStringLiteral("Parent"), [this](TDispatchArgs&, Value& r) { r = parent; });
    // The arguments carry just the index, for reading and for writing; the new value comes
    // separately as v.
    AddProperty(QStringLiteral("Items"), [this](TDispatchArgs& x, Value& r) { r = items.at(at(x)); },
                [this](TDispatchArgs& x, const Value& v) { items.at(at(x)) = v; });
    AddMethod(QStringLiteral("Add"), [this](TDispatchArgs& x, Value* r) {
      x.CheckCount(1, 1);
      items.push_back(x[0]);
      if (r) *r = Value::Int(int64_t(items.size()));
    });
    AddMethod(QStringLiteral("Child"), [this, out](TDispatchArgs& x, Value* r) {
      x.CheckCount(1, 1);
      auto* c = new TestDispatch(x[0].toString(), out);
      Value child = DispatchValue(c);
      // Counts the reference that the child's parent value is about to hold. Without it, releasing
      // the child would take away a count that belongs to another holder of this object.
      rc++;
      c->parent = DispatchValue(this);
      if (r) *r = std::move(child);
    });
    AddMethod(QStringLiteral("Twice"), [](TDispatchArgs& x, Value*) {
      x.CheckCount(1, 1);
      // Assigning to x[0] is how the result gets back to a caller that passed a variable. Strings
      // are joined to themselves ("ab" gives "abab"); other kinds go through toInt, so 4 gives 8.
      x[0] = x[0].k == VK::Str ? Value::Str(x[0].toString() + x[0].toString()) : Value::Int(x[0].toInt() * 2);
    });
    AddMethod(QStringLiteral("Swap"), [](TDispatchArgs& x, Value*) {
      x.CheckCount(2, 2);
      std::swap(x[0], x[1]);
    });
    AddMethod(QStringLiteral("SetText"), [](TDispatchArgs& x, Value*) {
      x.CheckCount(2, 2);
      x[0] = Value::Str(x[1].toString());
    });
    AddMethod(QStringLiteral("Fail"), [](TDispatchArgs& x, Value*) -> void { throw EPSError(x[0].toString(), x[1].toString()); });
    AddMethod(QStringLiteral("Describe"), [](TDispatchArgs& x, Value* r) {
      // Picked by the numeric value of the kind, so the names must stand in the order of VK. A
      // kind added in the middle there needs its name at the same place here.
      static const char* kinds[] = {"Empty", "Null", "Int", "Float", "Bool", "Char", "Str", "AStr", "Set",
                                    "Rec", "Arr", "Obj", "Proc", "Method", "Ref", "Disp"};
      QStringList parts;
      // One part for each argument, for example "var Int 5" for a variable holding 5. The three
      // texts go into a single arg call, so a "%1" inside a value is not taken for a placeholder.
      for (int i = 0; i < x.Count(); i++)
        parts << QStringLiteral("%1%2 %3").arg(x.IsVar(i) ? "var " : "", kinds[int(x[i].k)], x[i].toString());
      if (r) *r = Value::Str(parts.join(QStringLiteral(", ")));
    });
    // The result pointer is null when the call stands as a statement, which is why the other
    // methods test r before they write to it.
    AddMethod(QStringLiteral("Touch"), [out](TDispatchArgs&, Value* r) {
      *out += r ? QStringLiteral("touched for a result\n") : QStringLiteral("touched as a statement\n");
      if (r) *r = Value::Bool(true);
    });
  }

 private:
  // Turns the single index argument into a position in items. With two items, 0 and 1 pass, while
  // -1 and 2 raise ERangeError; the test is made on the signed number, before the cast could turn
  // -1 into a huge one.
  size_t at(TDispatchArgs& x) const {
    x.CheckCount(1, 1);
    int64_t i = x[0].toInt();
    if (i < 0 || i >= int64_t(items.size())) throw EPSError(QStringLiteral("ERangeError"), QStringLiteral("Index out of range"));
    return size_t(i);
  }
};
}  // namespace

void registerCorpusHost(TPSScript& s, CorpusRun& run) {
  QString* out = &run.output;
  // Works on a copy because replace changes the string in place and the text comes in as const.
  s.SetOnWrite([out](const QString& t) { *out += QString(t).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); });
  // Reading gives a fixed text, so no script waits for a user and the output stays the same from
  // run to run.
  s.SetOnRead([](QString& v, bool) {
    v = QStringLiteral("typed input");
    return true;
  });
  s.RegisterFunction(QStringLiteral("procedure HostLog(const S: string);"),
                     [out](TPSCallArgs& a) { *out += QStringLiteral("host: ") + a.Str(0) + QChar('\n'); });
  s.RegisterFunction(QStringLiteral("function HostAdd(A, B: Integer): Integer;"),
                     [](TPSCallArgs& a) { a.SetResult(Value::Int(a.Int(0) + a.Int(1))); });
  // Throws a plain C++ exception, not an EPSError, to cover host code that knows nothing of script
  // error classes.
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
  // Just sets the flag and returns normally; ending the run is left to the engine.
  s.RegisterFunction(QStringLiteral("procedure HostStop;"), [](TPSCallArgs& a) { a.engine()->stopFlag = true; });
  s.RegisterType(QStringLiteral("TMsgDlgType"), QStringLiteral("(mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)"));
  s.RegisterType(QStringLiteral("TMsgDlgBtn"),
                 QStringLiteral("(mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose)"));
  s.RegisterType(QStringLiteral("TMsgDlgButtons"), QStringLiteral("set of TMsgDlgBtn"));
  s.RegisterType(QStringLiteral("TArrayOfArrayOfString"), QStringLiteral("array of array of string"));
  // Names and values are paired by index, so mbYesAllNoAllCancel becomes 11. Both arrays and the
  // loop limit must grow together.
  const char* mb[] = {"mbYesNo", "mbYesNoCancel", "mbYesAllNoAllCancel", "mbOKCancel", "mbAbortRetryIgnore", "mbAbortIgnore"};
  const int mbv[] = {1, 3, 11, 3, 7, 6};
  for (int i = 0; i < 6; i++) s.RegisterConst(QString::fromLatin1(mb[i]), QStringLiteral("LongInt"), Value::Int(mbv[i]));
  s.RegisterFunction(
      QStringLiteral("function MessageDlg( const Msg : string; DlgType : TMsgDlgType; Buttons : TMsgDlgButtons; HelpCtx : Longint) : Integer"),
      [out](TPSCallArgs& a) {
        int n = 0;
        // Counts the members of the set by testing each of the 12 ordinals of TMsgDlgBtn, so
        // [mbYes, mbNo] gives 2. A longer enumeration needs a higher limit.
        for (int b = 0; b < 12; b++) n += setHas(a[2], b) ? 1 : 0;
        *out += QStringLiteral("dialog: %1 (type %2, %3 buttons)\n").arg(a.Str(0)).arg(a.Int(1)).arg(n);
        a.SetResult(Value::Int(1));
      });
  s.RegisterFunction(QStringLiteral("function CreateTestObject(const Name: string): Variant;"),
                     [out](TPSCallArgs& a) { a.SetResult(DispatchValue(new TestDispatch(a.Str(0), out))); });
  // The value returned for ScriptResult is passed on to ExitCode, so both names share one cell and
  // a script may set either.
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
    // Changed before the event is called, so a handler that reads Value sees the new number.
    c->value += a.Int(0);
    // The Sender argument is a new reference to the object, so the comma expression raises the
    // count before the value takes the pointer.
    std::vector<Value> args{a.Self() ? Value::Heap(VK::Obj, (c->rc++, c)) : Value::Nil()};
    // An error raised in the handler comes back as false. It is thrown again with its class and
    // text, so the script that called Increment can catch it.
    if (!sp->CallEvent(c, QStringLiteral("OnChanged"), args))
      throw EPSError(sp->ErrorClass(), sp->ErrorText());
  });
  s.RegisterProperty(counter, QStringLiteral("Value: Integer"),
                     [](TPSCallArgs& a) { a.SetResult(Value::Int(static_cast<CounterObj*>(a.Self())->value)); },
                     [](TPSCallArgs& a) { static_cast<CounterObj*>(a.Self())->value = a.Int(0); });
  // Int(0) is the index here: with a value of 3, Multiple[4] is 12. The null setter makes the
  // property read-only.
  s.RegisterProperty(counter, QStringLiteral("Multiple[Index: Integer]: Integer"),
                     [](TPSCallArgs& a) { a.SetResult(Value::Int(static_cast<CounterObj*>(a.Self())->value * a.Int(0))); },
                     nullptr, true);
  s.RegisterEvent(counter, QStringLiteral("OnChanged"), QStringLiteral("TNotifyEvent"));
  // Has no factory of its own, so the cast in Describe relies on its instances being made by the
  // one of TCounter.
  TPSClassInfo* special = s.RegisterClass(QStringLiteral("TSpecialCounter"), QStringLiteral("TCounter"));
  s.RegisterMethod(special, QStringLiteral("function Describe: string;"), [](TPSCallArgs& a) {
    a.SetResult(Value::Str(QStringLiteral("special %1").arg(static_cast<CounterObj*>(a.Self())->value)));
  });
}

}  // namespace pstest
