// The import groups as a wrapper's script sees them: the date utilities,
// the program's resources through TResourceStream, and the classes shared
// by several wrappers at once.
#include "HostTestSupport.h"
#include "platform/pshost/PascalScriptWrapper.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// Runs short Pascal scripts against the imported classes and routines and compares what they
// write. RunBody puts the statements into a frame that declares D and S, executes them in a fresh
// wrapper and returns the output with "|" for line ends. A failure comes back as a text beginning
// with "error: ", so a broken script shows its reason in the comparison. The last test handles two
// wrappers itself, because both have to be alive together.
QString RunBody(const QString &body)
{
    pshost::TPascalScriptWrapper w;
    w.SetScriptText(QStringLiteral("var D: TDateTime; S: string;\nbegin\n") + body + QStringLiteral("\nend."));
    if (!w.Execute())
        return QStringLiteral("error: ") + w.ErrorText + w.GetMessages();
    QString out = w.StdOut();
    out.replace(QLatin1String("\r\n"), QLatin1String("|"));
    return out;
}

TEST(ImportGroups, DateUtils)
{
    pshosttest::ResetHost();
    // Some results worked out: one day and one second after 1970 began is 86400 + 1 = 86401, and
    // 86399 is the last second of that first day. 29 February plus a year falls back to the 28th.
    // 5:59 holds 5 full hours and 20 days hold 2 full weeks. 31 December of a leap year is day
    // 366.
    struct {
        // Statements without begin and end; they may use D and S, which RunBody declares.
        const char *script;
        // The output has one "|" after each Writeln, the last one included.
        const char *out;
    } cases[] = {
        {"Writeln(BoolToStr(TryEncodeDate(2024, 2, 30, D), True) + ' ' + BoolToStr(TryEncodeDate(2024, 2, 29, D), True));"
         "Writeln(FormatDateTime('yyyy-mm-dd', D));",
         "False True|2024-02-29|"},
        {"D := 0; Writeln(BoolToStr(TryEncodeTime(24, 0, 0, 0, D), True) + ' ' + BoolToStr(TryEncodeTime(23, 59, 59, 999, D), True));"
         "Writeln(FormatDateTime('hh:nn:ss.zzz', D));",
         "False True|23:59:59.999|"},
        {"Writeln(IntToStr(DateTimeToUnix(EncodeDate(1970, 1, 2) + EncodeTime(0, 0, 1, 0))));"
         "Writeln(FormatDateTime('yyyy-mm-dd hh:nn:ss', UnixToDateTime(86399)));",
         "86401|1970-01-01 23:59:59|"},
        {"Writeln(FormatDateTime('yyyy-mm-dd', IncYear(EncodeDate(2024, 2, 29), 1)) + ' ' +"
         "  FormatDateTime('yyyy-mm-dd', IncWeek(EncodeDate(2024, 12, 30), 1)));",
         "2025-02-28 2025-01-06|"},
        {"D := EncodeDate(2024, 3, 1);"
         "Writeln(IntToStr(HoursBetween(D, D + EncodeTime(5, 59, 0, 0))) + ' ' + IntToStr(MinutesBetween(D + 1, D)) + ' ' +"
         "  IntToStr(SecondsBetween(D, IncSecond(D, 90))) + ' ' + IntToStr(MilliSecondsBetween(D, IncMilliSecond(D, 1500))) + ' ' +"
         "  IntToStr(WeeksBetween(D, D + 20)));",
         "5 1440 90 1500 2|"},
        {"D := EncodeDate(2024, 12, 31) + EncodeTime(13, 0, 0, 0);"
         "Writeln(FormatDateTime('yyyy-mm-dd hh:nn:ss.zzz', StartOfTheDay(D)) + ' ' + FormatDateTime('hh:nn:ss.zzz', EndOfTheDay(D)) + ' ' +"
         "  IntToStr(DayOfTheYear(D)));",
         "2024-12-31 00:00:00.000 23:59:59.999 366|"},
    };
    // Compared as std::string so that a mismatch is printed as readable text.
    for (const auto &c : cases)
        EXPECT_EQ(RunBody(QString::fromLatin1(c.script)).toStdString(), c.out) << c.script;
}

TEST(ImportGroups, ResourceStreamsReadTheProgramsResources)
{
    pshosttest::ResetHost();
    // Stored in capitals while the script asks for 'notes.txt', so the lookup has to ignore case.
    pshosttest::AddResource(QStringLiteral("NOTES.TXT"), QByteArray("embedded"));
    // A count of 0 makes CopyFrom take the whole source from its start. The second request has the
    // same name but another resource type and must raise EResNotFound, so the type is part of the
    // lookup; the message repeats the name as the script spelled it.
    EXPECT_EQ(RunBody(QStringLiteral(
                      "with TStringStream.Create('') do begin\n"
                      "  CopyFrom(TResourceStream.Create(HInstance, 'notes.txt', RT_RCDATA), 0);\n"
                      "  Writeln(DataString);\nend;\n"
                      "try\n  TResourceStream.Create(HInstance, 'notes.txt', RT_BITMAP);\nexcept\n"
                      "  on E: EResNotFound do Writeln(E.Message);\nend;"))
                  .toStdString(),
              "embedded|Resource notes.txt not found|");
}

TEST(ImportGroups, WrappersShareTheClassesButNotTheirObjects)
{
    pshosttest::ResetHost();
    // Two wrappers live side by side, so the shared class tables serve two compiled scripts at the
    // same time.
    pshost::TPascalScriptWrapper a, b;
    // Three bytes are written to a new stream, so its size must be 3.
    a.SetScriptText(QStringLiteral("var M: TMemoryStream;\nbegin\n  M := TMemoryStream.Create;\n"
                                   "  M.Write('abc', 3);\n  Writeln(IntToStr(M.Size));\nend."));
    // The bitmap gets its size before a pixel is set, since a new one has no pixels. Red sits in
    // the lowest byte of a colour, so clRed reads back as 255.
    b.SetScriptText(QStringLiteral("var B: TBitmap;\nbegin\n  B := TBitmap.Create;\n  B.SetSize(3, 2);\n"
                                   "  B.Canvas.Pixels[0, 0] := clRed;\n  Writeln(IntToStr(B.Canvas.Pixels[0, 0]));\nend."));
    // Both scripts are compiled before either runs. Compiling b must not disturb what a has
    // already compiled.
    ASSERT_TRUE(a.Compile(false));
    ASSERT_TRUE(b.Compile(false));
    EXPECT_TRUE(a.Execute()) << a.ErrorText.toStdString();
    EXPECT_TRUE(b.Execute()) << b.ErrorText.toStdString();
    EXPECT_EQ(a.StdOut(), QStringLiteral("3\r\n"));
    EXPECT_EQ(b.StdOut(), QStringLiteral("255\r\n"));
}

} // namespace
