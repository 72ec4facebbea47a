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

TEST_F(AnsiCodePage, AppendingToAnsiStringEqualsEncodingTheWholeText) {
  // A grows by appends with strings and Chars; R gets the same text decoded,
  // concatenated as a string and encoded whole. Bytes the code page does not
  // define (windows-1253's 0xAA, invalid UTF-8 lead bytes) and a surrogate
  // pair split over two parts of one expression must come out the same.
  const QString script = QStringLiteral(
      "var A, R: AnsiString; S: string; AC: AnsiChar; I: Integer;\n"
      "begin\n"
      "  S := 'b' + #$E9 + #$0416 + #$03A9 + #$D83D;\n"
      "  AC := AnsiChar(170);\n"
      "  A := AC + AnsiChar(200);\n"
      "  R := A;\n"
      "  for I := 1 to 300 do\n"
      "  begin\n"
      "    A := A + 'x';\n"
      "    A := A + S;\n"
      "    A := A + #$DE00 + AC + S + #$DE00;\n"
      "    R := AnsiString(string(R) + 'x');\n"
      "    R := AnsiString(string(R) + S);\n"
      "    R := AnsiString(string(R) + #$DE00 + string(AC) + S + #$DE00);\n"
      "  end;\n"
      "  A := S + A + AC + #$E9;\n"
      "  R := AnsiString(S + string(R) + string(AC) + #$E9);\n"
      "  Writeln(A = R, ' ', Length(A) = Length(R), ' ', Length(A) > 3000);\n"
      "end.");
  for (const char* codePage : {"WINDOWS-1252", "WINDOWS-1251", "WINDOWS-1253", "UTF-8"}) {
    SCOPED_TRACE(codePage);
    ASSERT_TRUE(SetAnsiCodePage(codePage));
    EXPECT_EQ(run(script), QStringLiteral("TRUE TRUE TRUE\n"));
  }
}

}  // namespace
