// AnsiString and AnsiChar follow the ANSI code page setting, also when it
// changes between calls of one compiled script.

#include <gtest/gtest.h>

#include "platform/pascalscript/PascalScript.h"
#include "util/CodePageUtils.h"

using namespace pscript;

namespace {

// Sets the ANSI code page for one test and puts windows-1252 back after it.
class AnsiCodePage : public ::testing::Test {
 protected:
  void TearDown() override { ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1252")); }

  QString run(const QString& source) {
    TPSScript s;
    QString out;
    s.SetOnWrite([&](const QString& t) { out += t; });
    EXPECT_TRUE(s.Compile(source)) << s.MessagesText().toStdString();
    EXPECT_TRUE(s.Run()) << s.ErrorText().toStdString();
    out.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return out;
  }
};

TEST_F(AnsiCodePage, CyrillicRoundTripUnderWindows1251) {
  ASSERT_TRUE(SetAnsiCodePage("WINDOWS-1251"));
  const QString out = run(QStringLiteral(
      "var a: AnsiString; s, t: string; ac: AnsiChar;\n"
      "begin\n"
      "  s := 'Привет, мир! Ёё';\n"
      "  a := s;\n"
      "  t := a;\n"
      "  Writeln(t);\n"
      "  Writeln(Length(a), ' ', Ord(a[1]), ' ', t = s);\n"
      "  ac := 'ж';\n"
      "  Writeln(Ord(ac), ' ', ac, ' ', Ord(UpCase(ac)));\n"
      "  a := '€é';\n"
      "  Writeln(Ord(a[1]), ' ', a);\n"
      "  a := AnsiChar(192);\n"
      "  Writeln(a);\n"
      "end."));
  // П is 0xCF, ж 0xE6 (upper case Ж 0xC6), the euro sign 0x88 in windows-1251;
  // é is not there.
  EXPECT_EQ(out, QStringLiteral("Привет, мир! Ёё\n15 207 TRUE\n230 ж 198\n136 €?\nА\n"));
}

TEST_F(AnsiCodePage, CompiledScriptFollowsTheSettingBetweenCalls) {
  TPSScript s;
  ASSERT_TRUE(s.Compile(QStringLiteral(
      "function Enc(const S: string): Integer;\n"
      "var a: AnsiString;\nbegin\n  a := S;\n  Result := Ord(a[1]);\nend;\n"
      "function Dec(B: Integer): string;\n"
      "var a: AnsiString;\nbegin\n  a := AnsiChar(B);\n  Result := a;\nend;\n")))
      << s.MessagesText().toStdString();
  struct Case {
    const char* codePage;
    int encoded;      // Enc('Ж')
    QString decoded;  // Dec(198)
  };
  const Case cases[] = {
      {"WINDOWS-1252", '?', QStringLiteral("Æ")},
      {"WINDOWS-1251", 198, QStringLiteral("Ж")},
      {"WINDOWS-1252", '?', QStringLiteral("Æ")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    ASSERT_TRUE(SetAnsiCodePage(c.codePage));
    std::vector<TPSValue> args{TPSValue::Str(QStringLiteral("Ж"))};
    TPSValue r;
    ASSERT_TRUE(s.CallFunction(QStringLiteral("Enc"), args, &r)) << s.ErrorText().toStdString();
    EXPECT_EQ(r.toInt(), c.encoded);
    std::vector<TPSValue> byte{TPSValue::Int(198)};
    ASSERT_TRUE(s.CallFunction(QStringLiteral("Dec"), byte, &r)) << s.ErrorText().toStdString();
    EXPECT_EQ(r.toString(), c.decoded);
  }
}

TEST_F(AnsiCodePage, MultiByteCodePageKeepsWholeCharacters) {
  ASSERT_TRUE(SetAnsiCodePage("UTF-8"));
  const QString out = run(QStringLiteral(
      "var a: AnsiString; s: string; ac: AnsiChar;\n"
      "begin\n"
      "  s := 'Жé€x';\n"
      "  a := s;\n"
      "  Writeln(Length(a), ' ', Ord(a[1]), ' ', string(a) = s);\n"
      "  ac := 'Ж';\n"
      "  Writeln(Ord(ac));\n"
      "  ac := 'x';\n"
      "  Writeln(ac);\n"
      "end."));
  // Two bytes for Ж and é, three for the euro sign; one AnsiChar cannot
  // hold a character of two bytes.
  EXPECT_EQ(out, QStringLiteral("8 208 TRUE\n63\nx\n"));
}

}  // namespace
