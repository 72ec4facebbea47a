// The host side of the engine: calls into a script, var arguments, the
// running flag and stop request, options and declaration errors.

#include <gtest/gtest.h>

#include <new>

#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PascalScript.h"

using namespace pscript;

namespace {

// The script has no main block, which the default options allow, so it serves as a plain
// collection of routines. Calling before Run shows that the initial value 10 of Calls is already
// in place after Compile.
TEST(HostApi, CallFunctionWithVarArgumentsBeforeAndAfterRun) {
  TPSScript s;
  ASSERT_TRUE(s.Compile(QStringLiteral(
      "var Calls: Integer = 10;\n"
      "function Bump(var X: Integer; const Y: string): string;\n"
      "begin\n  Calls := Calls + 1;\n  X := X * 2;\n  Result := Y + IntToStr(Calls);\nend;\n")))
      << s.MessagesText().toStdString();
  std::vector<TPSValue> args{TPSValue::Int(21), TPSValue::Str(QStringLiteral("n="))};
  TPSValue r;
  ASSERT_TRUE(s.CallFunction(QStringLiteral("bump"), args, &r));  // names ignore case
  // The var parameter is written back into the vector that the host passed: 21 becomes 42. The
  // vector is used again for the next call, which therefore starts from 42.
  EXPECT_EQ(args[0].toInt(), 42);
  EXPECT_EQ(r.toString(), QStringLiteral("n=11"));
  ASSERT_TRUE(s.CallFunction(QStringLiteral("Bump"), args, &r));
  EXPECT_EQ(r.toString(), QStringLiteral("n=12"));  // state kept between calls
  ASSERT_TRUE(s.Run());                            // Run initializes the variables again
  ASSERT_TRUE(s.CallFunction(QStringLiteral("Bump"), args, &r));
  EXPECT_EQ(r.toString(), QStringLiteral("n=11"));
  EXPECT_FALSE(s.CallFunction(QStringLiteral("Missing"), args, &r));
  // An unknown name and a wrong number of arguments are both reported by false, not by an
  // exception.
  std::vector<TPSValue> tooFew;
  EXPECT_FALSE(s.CallFunction(QStringLiteral("Bump"), tooFew, &r));
}

// The loop has no way out but the stop: the fifth pass calls RequestStop, and the Writeln behind
// the loop must not be reached.
TEST(HostApi, RunningFlagAndStopRequest) {
  TPSScript s;
  bool seenRunning = false;
  TPSScript* sp = &s;
  // The flag is looked at from inside a host routine, as that is where the host gets control in
  // the middle of a run.
  s.RegisterFunction(QStringLiteral("procedure Check;"), [&](TPSCallArgs&) { seenRunning = sp->Running(); });
  s.RegisterFunction(QStringLiteral("procedure RequestStop;"), [&](TPSCallArgs&) { sp->Stop(); });
  QString out;
  s.SetOnWrite([&](const QString& t) { out += t; });
  ASSERT_TRUE(s.Compile(QStringLiteral(
      "var i: Integer;\nbegin\n  Check;\n  i := 0;\n  while True do\n  begin\n    Inc(i);\n"
      "    if i = 5 then RequestStop;\n  end;\n  Writeln('never');\nend.")));
  EXPECT_FALSE(s.Running());
  EXPECT_TRUE(s.Run());  // a stop is not an error
  EXPECT_TRUE(seenRunning);
  EXPECT_FALSE(s.Running());
  EXPECT_TRUE(out.isEmpty());
  EXPECT_TRUE(s.ErrorText().isEmpty());
}

TEST(HostApi, OptionsRequireMainBlockAndFinalEnd) {
  TPSScript s;
  // Both options are switched off before the first Compile, since they are consulted while the
  // text is parsed.
  s.AllowNoBegin = false;
  s.AllowNoEnd = false;
  EXPECT_FALSE(s.Compile(QStringLiteral("procedure P;\nbegin\nend;\n")));
  // The text ends with a line break after its third line, so the end of the file is at row 4,
  // column 1.
  EXPECT_EQ(s.MessagesText(), QStringLiteral("[Error] (4:1): 'begin' expected but end of file found"));
  EXPECT_FALSE(s.Compile(QStringLiteral("begin\nend")));
  // Here no line break follows, so the error stands right behind "end", at column 4.
  EXPECT_EQ(s.MessagesText(), QStringLiteral("[Error] (2:4): '.' expected but end of file found"));
  // The same object compiles a correct text after two failures, so an error leaves nothing behind
  // that would spoil the next attempt.
  EXPECT_TRUE(s.Compile(QStringLiteral("begin\nend.")));
}

TEST(HostApi, DeclarationErrorsAreReported) {
  TPSScript s;
  QString err;
  EXPECT_FALSE(s.RegisterFunction(QStringLiteral("function F(X: TUnknownType): Integer;"), [](TPSCallArgs&) {}, &err));
  EXPECT_EQ(err, QStringLiteral("Unknown type 'TUnknownType'"));
  // A declaration without a name is refused, while the missing semicolon in the next one is
  // accepted.
  EXPECT_FALSE(s.RegisterFunction(QStringLiteral("function (X: Integer): Integer;"), [](TPSCallArgs&) {}, &err));
  EXPECT_TRUE(s.RegisterFunction(QStringLiteral("procedure Sloppy( A : Integer)"), [](TPSCallArgs&) {}, &err));
  EXPECT_TRUE(s.RegisterType(QStringLiteral("TRec"), QStringLiteral("record A: Integer; B: string; end"), &err));
  // Uses both registrations in a script, which proves that they took effect and did not merely
  // return true.
  EXPECT_TRUE(s.Compile(QStringLiteral("var r: TRec;\nbegin\n  r.B := 'x';\n  Sloppy(r.A);\nend.")))
      << s.MessagesText().toStdString();
}

TEST(HostApi, RuntimeErrorInIncludeNamesTheFile) {
  TPSScript s;
  // The resolver supplies the text as well as the name under which the file is known from then on;
  // that second name is the one found in Files and ErrorFile.
  auto inc = [](const QString& name, const QString&, QString& text, QString& resolved) {
    text = QStringLiteral("procedure Boom;\nbegin\n  raise Exception.Create('in include');\nend;\n");
    resolved = QStringLiteral("/lib/") + name;
    return true;
  };
  ASSERT_TRUE(s.Compile(QStringLiteral("{$I boom.inc}\nbegin\n  Boom;\nend."), QStringLiteral("main.dpas"), {}, inc));
  EXPECT_EQ(s.Files(), QStringList({QStringLiteral("main.dpas"), QStringLiteral("/lib/boom.inc")}));
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ErrorText(), QStringLiteral("in include"));
  EXPECT_EQ(s.ErrorClass(), QStringLiteral("Exception"));
  // The raise stands at row 3, column 3 of the include, and the call of Boom has the same position
  // in the main text. The file name is what tells the two apart.
  EXPECT_EQ(s.ErrorFile(), QStringLiteral("/lib/boom.inc"));
  EXPECT_EQ(s.ErrorRow(), 3);
  EXPECT_EQ(s.ErrorCol(), 3);
}

// A host routine that runs out of memory raises EOutOfMemory in the script:
// catchable there, and named as the class of the error when it is not.
TEST(HostApi, HostOutOfMemoryIsEOutOfMemory) {
  TPSScript s;
  ASSERT_TRUE(s.RegisterFunction(QStringLiteral("procedure Grab;"), [](TPSCallArgs&) { throw std::bad_alloc(); }));
  QString out;
  s.SetOnWrite([&out](const QString& t) { out += t; });
  ASSERT_TRUE(s.Compile(QStringLiteral(
      "begin\n  try Grab; except on E: EOutOfMemory do Write(E.ClassName, ' ', E.Message); end;\n  Grab;\nend.")))
      << s.MessagesText().toStdString();
  // The script calls Grab twice: the first failure is caught and written out, the second ends the
  // run.
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(out, QStringLiteral("EOutOfMemory Out of memory"));
  EXPECT_EQ(s.ErrorClass(), QStringLiteral("EOutOfMemory"));
  EXPECT_EQ(s.ErrorText(), QStringLiteral("Out of memory"));
  // The position is that of the second, unprotected call in the script.
  EXPECT_EQ(s.ErrorRow(), 3);
  EXPECT_EQ(s.ErrorCol(), 3);
}

TEST(HostApi, PreprocessorOnlyWhenTextHasDirectiveMark) {
  TPSScript s;
  QString out;
  s.SetOnWrite([&](const QString& t) { out += t; });
  // Without "{$" anywhere a brace comment is just a comment.
  ASSERT_TRUE(s.Compile(QStringLiteral("begin { $IFDEF X } Writeln('a'); end.")));
  // The space between the brace and "$IFDEF" keeps the text free of the mark, so the Writeln is
  // not skipped although X is not defined.
  ASSERT_TRUE(s.Run());
  // "{$" inside a string still switches the pre-processor on.
  ASSERT_TRUE(s.Compile(QStringLiteral("begin\n{$IFDEF X}Writeln('b');{$ENDIF}\nWriteln('{$');\nend."),
                        QString(), {QStringLiteral("x")}));
  ASSERT_TRUE(s.Run());
  // The write callback outlives a new Compile, so the output of both runs is gathered here. The
  // "b" shows that the define "x" matches X without regard to case.
  EXPECT_EQ(out, QStringLiteral("a\r\nb\r\n{$\r\n"));
  EXPECT_FALSE(s.Compile(QStringLiteral("{$IFDEF X}\nbegin end.")));
  // The message points at the directive that was left open, not at the end of the text.
  EXPECT_EQ(s.MessagesText(), QStringLiteral("[Error] (1:1): Missing {$ENDIF}"));
}

TEST(HostApi, NestedRunIsRefusedAndEventsReachScript) {
  TPSScript s;
  TPSScript* sp = &s;
  bool inner = false;
  // If the inner call really started the script, it would reach Again once more and go on without
  // end. The true it returns therefore doesn't mean that the script ran a second time.
  s.RegisterFunction(QStringLiteral("procedure Again;"), [&](TPSCallArgs&) { inner = sp->Run(); });
  QString out;
  s.SetOnWrite([&](const QString& t) { out += t; });
  ASSERT_TRUE(s.Compile(QStringLiteral("begin\n  Writeln('once');\n  Again;\nend.")));
  ASSERT_TRUE(s.Run());
  EXPECT_TRUE(inner);  // returns at once while running
  EXPECT_EQ(out, QStringLiteral("once\r\n"));
}

}  // namespace

namespace {

TEST(HostApi, ExternalDeclarationsThroughTheResolver) {
  TPSScript s;
  QStringList seen;
  // Gets the routine's name and the text behind "external" unchanged. An empty function means that
  // the routine is not available.
  s.SetExternalResolver([&](const QString& name, const QString& external) -> HostFn {
    seen << name + QLatin1Char('|') + external;
    if (name != QLatin1String("Twice")) return {};
    return [](TPSCallArgs& a) { a.SetResult(TPSValue::Int(a.Int(0) * 2)); };
  });
  ASSERT_TRUE(s.Compile(QStringLiteral(
      "function Twice(X: Integer): Integer; external 'Twice@math.so';\n"
      "procedure Other; external 'Other@x.dll stdcall';\n"
      "var R: Integer;\nbegin\n  R := Twice(21);\n  Other;\nend.")))
      << s.MessagesText().toStdString();
  // Checked before Run, since the resolver is asked during Compile, once for each declaration and
  // in their order.
  EXPECT_EQ(seen, (QStringList{QStringLiteral("Twice|Twice@math.so"), QStringLiteral("Other|Other@x.dll stdcall")}));
  // A routine that was not resolved doesn't stop the compile; it fails when called. Twice in row 5
  // still works, and the error belongs to the call of Other in row 6.
  EXPECT_FALSE(s.Run());
  EXPECT_EQ(s.ErrorText(), QStringLiteral("External routines are not available"));
  EXPECT_EQ(s.ErrorRow(), 6);
}

}  // namespace

namespace {

// Scripts made on a library share its declarations: types, classes and
// routines work the same in each; a routine of the library sees the engine
// that calls it; a script's own registration of a name comes first.
TEST(HostApi, ScriptsShareALibrary) {
  // Held by a shared pointer because both scripts below are built on the same library object.
  auto lib = std::make_shared<TPSScript>();
  ASSERT_TRUE(lib->RegisterType(QStringLiteral("TPair"), QStringLiteral("record A, B: Integer; end")));
  ASSERT_TRUE(lib->RegisterConst(QStringLiteral("Limit"), QStringLiteral("Integer"), TPSValue::Int(7)));
  // Who belongs to the library but must answer for the script that calls it, so it takes the name
  // from the calling engine's userData and not from a captured variable.
  ASSERT_TRUE(lib->RegisterFunction(QStringLiteral("function Who: string;"), [](TPSCallArgs& a) {
    a.SetResult(TPSValue::Str(*static_cast<QString*>(a.engine()->userData)));
  }));
  TPSClassInfo* cls = lib->RegisterClass(QStringLiteral("TCounter"));
  ASSERT_TRUE(lib->RegisterMethod(cls, QStringLiteral("function Twice(N: Integer): Integer;"),
                                  [](TPSCallArgs& a) { a.SetResult(TPSValue::Int(a.Int(0) * 2)); }));
  QString nameA = QStringLiteral("a"), nameB = QStringLiteral("b");
  TPSScript a(lib), b(lib);
  a.engine()->userData = &nameA;
  b.engine()->userData = &nameB;
  // Hides the library's 7 for script b alone, so the same text gives different results in the two
  // scripts.
  ASSERT_TRUE(b.RegisterConst(QStringLiteral("Limit"), QStringLiteral("Integer"), TPSValue::Int(9)));
  QString outA, outB;
  a.SetOnWrite([&](const QString& s) { outA += s; });
  b.SetOnWrite([&](const QString& s) { outB += s; });
  const QString text = QStringLiteral(
      "var P: TPair; C: TCounter; O: TObject;\nbegin\n  P.A := Limit;\n  C := TCounter.Create;\n  O := C;\n"
      "  Writeln(Who + IntToStr(C.Twice(P.A)) + ' ' + O.ClassName);\n  C.Free;\nend.");
  ASSERT_TRUE(a.Compile(text)) << a.MessagesText().toStdString();
  ASSERT_TRUE(b.Compile(text)) << b.MessagesText().toStdString();
  ASSERT_TRUE(a.Run()) << a.ErrorText().toStdString();
  ASSERT_TRUE(b.Run()) << b.ErrorText().toStdString();
  // Limit is 7 here, so Twice gives 14; in b it is 9, which gives 18. O is declared as TObject,
  // and ClassName still tells the class of the object it holds.
  EXPECT_EQ(outA, QStringLiteral("a14 TCounter\r\n"));
  EXPECT_EQ(outB, QStringLiteral("b18 TCounter\r\n"));
  // The library itself did not get the script's constant.
  EXPECT_EQ(lib->engine()->findSystem(QStringLiteral("LIMIT"))->val.toInt(), 7);
}

}  // namespace
