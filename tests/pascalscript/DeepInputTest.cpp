// Deeply nested or very long input must end in a compile error or a
// catchable stack overflow, never in a crash of the host.

#include <gtest/gtest.h>

#include "platform/pascalscript/PascalScript.h"

using namespace pscript;

namespace {

// The text is built before the parser sees it, so the depth is given by n alone.
QString repeat(const char* s, int n) { return QString::fromLatin1(s).repeated(n); }

struct DeepCase {
  const char* name;
  QString text;
  bool compiles;
};

TEST(DeepInput, NestingBeyondTheLimitIsACompileError) {
  // The two numbers lie on either side of the engine's limits, so the test leaves their exact
  // values open and they may move between 400 and 100000.
  const int deep = 100000, fine = 400;
  const DeepCase cases[] = {
      {"parentheses", "var i: Integer; begin i := " + repeat("(", deep) + "1" + repeat(")", deep) + "; end.", false},
      {"operator chain", "var i: Integer; begin i := 0" + repeat("+1", deep) + "; end.", false},
      {"string chain", "var s: string; begin s := ''" + repeat("+'a'", deep) + "; end.", false},
      {"unary minus", "var i: Integer; begin i := " + repeat("-", deep) + "1; end.", false},
      {"not", "var b: Boolean; begin b := " + repeat("not ", deep) + "True; end.", false},
      {"begin blocks", "begin " + repeat("begin ", deep) + repeat("end; ", deep) + "end.", false},
      {"if chain", "var i: Integer; begin " + repeat("if i = 0 then ", deep) + "i := 1; end.", false},
      {"array types", "type T = " + repeat("array of ", deep) + "Integer; begin end.", false},
      {"set literal nesting", "var b: Boolean; begin b := 1 in " + repeat("[", deep) + "1" + repeat("]", deep) + "; end.", false},
      {"parentheses within the limit", "var i: Integer; begin i := " + repeat("(", fine) + "1" + repeat(")", fine) + "; end.", true},
      {"chain within the limit", "var i: Integer; begin i := 0" + repeat("+1", fine) + "; end.", true},
      {"blocks within the limit", "begin " + repeat("begin ", fine) + repeat("end; ", fine) + "end.", true},
  };
  for (const DeepCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A new engine for each case keeps a failed compile from having an effect on the next one.
    TPSScript s;
    bool ok = s.Compile(c.text);
    EXPECT_EQ(ok, c.compiles) << s.MessagesText().toStdString();
    if (!ok) {
      // Each text is a single line, so the error must be in row 1. Column and wording are left
      // open because they differ with the construct.
      EXPECT_TRUE(s.MessagesText().startsWith(QStringLiteral("[Error] (1:"))) << s.MessagesText().toStdString();
    } else {
      // Compiling is not enough for the accepted cases: running them shows that the nested code
      // can be executed too.
      EXPECT_TRUE(s.Run()) << s.ErrorText().toStdString();
    }
  }
}

// Every call of a routine with a deep body uses much native stack; the run
// stops with EStackOverflow before the thread's stack runs out.
TEST(DeepInput, RecursionWithDeepBodiesRaisesStackOverflow) {
  // The 301 nested parentheses in the body stay below the 400 that the test above accepts, so the
  // script compiles and the depth comes from the recursion.
  TPSScript s;
  QString out;
  s.SetOnWrite([&out](const QString& t) { out += t; });
  ASSERT_TRUE(s.Compile(
      "var Calls: Integer;\n"
      "function R(K: Integer): Integer;\n"
      "begin\n"
      "  Inc(Calls);\n"
      "  if K = 0 then Result := 0 else Result := R(K - 1) + (1" + repeat(" + (1", 300) + repeat(")", 300) + ");\n"
      "end;\n"
      "begin\n"
      "  try\n"
      "    R(100000);\n"
      "  except\n"
      "    on E: EStackOverflow do Writeln(E.ClassName);\n"
      "  end;\n"
      "  Writeln(R(20));\n"
      "end.\n"))
      << s.MessagesText().toStdString();
  // The script handles the overflow itself, so Run must report success.
  ASSERT_TRUE(s.Run()) << s.ErrorText().toStdString();
  // Each level of R adds 301 ones and R(0) gives 0, so R(20) is 20 * 301 = 6020. Getting this
  // number after the handler shows that the engine still computes properly once the stack has been
  // unwound.
  EXPECT_EQ(out, QStringLiteral("EStackOverflow\r\n6020\r\n"));
}

}  // namespace
