// Lenient number and date reading, the fixed date-time format and time
// arithmetic of the host library.
#include "platform/pshost/PSGeneralFuncs.h"

#include <gtest/gtest.h>

using namespace pshost;

namespace {

// Runs the lenient conversions over tables of inputs and expected results. Settings builds the
// separators and the date pattern that the number and date readers get as an argument, so those
// rows do not depend on the host's global format. The lenient readers answer unreadable text with
// the caller's default, while the reader of the fixed date-time format answers it with 0. Dates to
// compare with come from EncodeDateTimeValue, whose success is asserted before the value is used.
THostFormatSettings Settings(QChar decimal, QChar thousands, QChar dateSep = QLatin1Char('-'),
                             const QString &dateFormat = QStringLiteral("yyyy-MM-dd"))
{
    THostFormatSettings fs;
    fs.DecimalSeparator = decimal;
    fs.ThousandSeparator = thousands;
    fs.DateSeparator = dateSep;
    fs.ShortDateFormat = dateFormat;
    return fs;
}

TEST(GeneralFuncs, StrToFloatGeneral)
{
    // No row expects -99 as a parsed number, so a fallback cannot be mistaken for a reading.
    const double def = -99;
    // In "1,234,567" the commas stand at positions 1 and 5, four apart, so they are dropped and
    // 1234567 is read. In "12,34,567" they stand at 2 and 5, three apart, and the default comes
    // back.
    struct { char dec, thou; const char *text; double expect; } rows[] = {
        {'.', ',', "12.5", 12.5},
        {'.', ',', " -3.25E2 ", -325},
        {'.', ',', "1,234,567", 1234567},   // two comma groups of three
        {'.', ',', "1.234.56", def},        // grouping with two digits at the end
        {'.', ',', "1,234", 1.234},         // one comma is a decimal separator
        {'.', ',', "1,234,567.89", 1234567.89},
        {'.', ',', "1 234,5", 1234.5},
        {'.', ',', "12,34,567", def},       // groups not four places apart
        {'.', ',', "1,2345,678", def},
        {'.', ',', "42", 42},
        {'.', ',', "abc", def},
        {'.', ',', "1.2.3x", def},
        {'.', ',', "", 0},                  // nothing but the appended ".0"
        {',', '.', "12,5", 12.5},
        {',', '.', "12.5", 12.5},           // "." taken as decimal separator once
        {',', '.', "1.234.567", 1234567},
        {',', '.', "1.234.567,5", 1234567.5},
        {',', ' ', "1 234 567", def},       // blanks alone are no separator: not removed
    };
    for (auto &r : rows) {
        const THostFormatSettings fs = Settings(QLatin1Char(r.dec), QLatin1Char(r.thou));
        EXPECT_DOUBLE_EQ(StrToFloatGeneral(QString::fromLatin1(r.text), def, fs), r.expect)
            << r.text << " with " << r.dec;
    }
}

TEST(GeneralFuncs, FloatToDefFloatStr)
{
    // The decimal sign is a point without settings being passed. Whole numbers get no ".0", and an
    // exponent has neither a plus sign nor leading zeros: 1E20, -2.5E-7.
    struct { double v; const char *text; } rows[] = {{1.5, "1.5"}, {-0.1, "-0.1"}, {100, "100"}, {1e20, "1E20"}, {-2.5e-7, "-2.5E-7"}, {123456.789, "123456.789"}};
    for (auto &r : rows)
        EXPECT_EQ(FloatToDEF_FloatStr(r.v), QString::fromLatin1(r.text));
}

TEST(GeneralFuncs, DefDateTimeFormat)
{
    double v = 0;
    ASSERT_TRUE(EncodeDateTimeValue(2024, 2, 29, 13, 5, 9, 0, v));
    EXPECT_EQ(DateTimeToDEF_DateTimeFormat(v), QStringLiteral("2024-02-29T13:05:09"));
    // Zero stands for "no date" and is written as an empty text; the row with the empty text below
    // reads it back as 0.
    EXPECT_EQ(DateTimeToDEF_DateTimeFormat(0), QString());
    // A year of -1 marks a text that must be refused with 0. A year, month and day of 0 ask for
    // the time alone: 12:30:45 is 45045 of 86400 seconds, about 0.521.
    struct { const char *text; int y, mo, d, h, mi, s; } rows[] = {
        {"2024-02-29T13:05:09", 2024, 2, 29, 13, 5, 9},
        {"2024-02-29", 2024, 2, 29, 0, 0, 0},
        {"12:30:45", 0, 0, 0, 12, 30, 45},        // time only
        {"", 0, 0, 0, 0, 0, 0},
        {"0000-00-00T10:11:12", 0, 0, 0, 10, 11, 12}, // no date: the time alone
        {"2024-13-01T00:00:00", -1, 0, 0, 0, 0, 0},   // invalid month: 0
        {"2024-01-01T25:00:00", -1, 0, 0, 0, 0, 0},   // invalid hour: 0
        {"1899-12-29T06:00:00", 1899, 12, 29, 6, 0, 0}, // before the zero date
    };
    for (auto &r : rows) {
        double expect = 0;
        // Rows marked -1 skip the encoding, so expect keeps its 0.
        if (r.y >= 0)
            ASSERT_TRUE(EncodeDateTimeValue(r.y, r.mo, r.d, r.h, r.mi, r.s, 0, expect));
        EXPECT_DOUBLE_EQ(DEF_DateTimeFormatToDateTime(QString::fromLatin1(r.text)), expect) << r.text;
    }
    // Before the zero date 1899-12-30 the day counts down but the time still counts away from
    // zero: day -1 at 06:00 is -1 - 0.25 = -1.25, not -0.75.
    EXPECT_DOUBLE_EQ(DEF_DateTimeFormatToDateTime(QStringLiteral("1899-12-29T06:00:00")), -1.25);
}

TEST(GeneralFuncs, IncTimes)
{
    // Twelve hours before 0.25 would be -0.25, so a day is added and 0.75 results. Going 48 hours
    // back from 2.0 lands on exactly 0, which is not negative and stays.
    struct { double t; int h, mi, s, ms; double expect; } rows[] = {
        {1.0, 25, 0, 0, 0, 1.0 + 1 + 1.0 / 24},
        {1.0, 0, 90, 0, 0, 1.0 + 1.5 / 24},
        {1.0, 0, 0, 30, 500, 1.0 + 30.5 / 86400},
        {0.25, -12, 0, 0, 0, 0.75},        // negative result: one day added
        {2.0, -48, 0, 0, 0, 0.0},
    };
    // The sums are not exact in binary, hence a tolerance; 1e-12 of a day is less than a tenth of
    // a microsecond.
    for (auto &r : rows)
        EXPECT_NEAR(IncTimes(r.t, r.h, r.mi, r.s, r.ms), r.expect, 1e-12) << r.h << " " << r.mi;
}

TEST(GeneralFuncs, StrToDateTimeGeneral)
{
    // The two settings differ in the order of the fields too: "04/07/2023" is 4 July under
    // dd.MM.yyyy, while the other pattern starts with the year.
    const THostFormatSettings german = Settings(QLatin1Char(','), QLatin1Char('.'), QLatin1Char('.'),
                                                QStringLiteral("dd.MM.yyyy"));
    const THostFormatSettings iso = Settings(QLatin1Char('.'), QLatin1Char(','));
    double d = 0, dt = 0;
    ASSERT_TRUE(EncodeDateTimeValue(2023, 7, 4, 0, 0, 0, 0, d));
    ASSERT_TRUE(EncodeDateTimeValue(2023, 7, 4, 8, 30, 0, 0, dt));
    // The default is -1 here. A date that does not exist, such as 30 February, gets it just as
    // plain words do.
    struct { const THostFormatSettings *fs; const char *text; double expect; } rows[] = {
        {&german, "04.07.2023", d},
        {&german, "04/07/2023", d},  // other separators replaced
        {&german, "04-07-2023 8:30", dt},
        {&iso, "2023-07-04", d},
        {&iso, "2023/07/04 08:30:00", dt},
        {&iso, "2023-02-30", -1},
        {&iso, "soon", -1},
    };
    for (auto &r : rows)
        EXPECT_DOUBLE_EQ(StrToDateTimeGeneral(QString::fromLatin1(r.text), -1, *r.fs), r.expect) << r.text;
}

} // namespace
