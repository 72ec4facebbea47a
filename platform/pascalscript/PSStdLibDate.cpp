// Date and time routines: TDateTime is days since 1899-12-30 as a Double.

#include <QDateTime>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <cmath>

#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PSFormat.h"

namespace pscript {

namespace {

bool parseDate(const QString& in, double& out) {
  QString s = in.trimmed();
  QStringList parts = s.split(QRegularExpression(QStringLiteral("[-/.]")));
  if (parts.size() != 3) return false;
  bool a, b, c;
  int y = parts[0].toInt(&a), m = parts[1].toInt(&b), d = parts[2].toInt(&c);
  if (!a || !b || !c) return false;
  if (parts[0].size() <= 2 && parts[2].size() == 4) std::swap(y, d);  // dd-mm-yyyy
  QDate date(y, m, d);
  if (!date.isValid()) return false;
  out = double(date.toJulianDay() - 2415019);
  return true;
}

bool parseTime(const QString& in, double& out) {
  QStringList parts = in.trimmed().split(QChar(':'));
  if (parts.size() < 2 || parts.size() > 3) return false;
  bool a, b, c = true;
  int h = parts[0].toInt(&a), n = parts[1].toInt(&b), s = parts.size() > 2 ? parts[2].toInt(&c) : 0;
  if (!a || !b || !c || h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59) return false;
  out = (h * 3600 + n * 60 + s) / 86400.0;
  return true;
}

bool parseDateTime(const QString& in, double& out) {
  QString s = in.trimmed();
  int sp = int(s.indexOf(QChar(' ')));
  if (sp < 0) sp = int(s.indexOf(QChar('T')));
  if (sp < 0) {
    if (s.contains(QChar(':'))) return parseTime(s, out);
    return parseDate(s, out);
  }
  double d, t;
  if (!parseDate(s.left(sp), d) || !parseTime(s.mid(sp + 1), t)) return false;
  out = d >= 0 ? d + t : d - t;
  return true;
}

[[noreturn]] void badDate(const QString& s) {
  throw EPSError(QStringLiteral("EConvertError"), QStringLiteral("'%1' is not a valid date").arg(s));
}

}  // namespace

void registerStdDate(Engine& e) {
  auto F = [&e](const char* decl, HostFn fn) { e.registerFunction(QString::fromLatin1(decl), std::move(fn)); };
  auto D = [](double d) { return Value::Float(d); };
  F("function Now: TDateTime;", [D](TPSCallArgs& a) { a.SetResult(D(DateTimeFromQt(QDateTime::currentDateTime()))); });
  F("function Date: TDateTime;", [D](TPSCallArgs& a) { a.SetResult(D(std::trunc(DateTimeFromQt(QDateTime::currentDateTime())))); });
  F("function Time: TDateTime;", [D](TPSCallArgs& a) {
    double n = DateTimeFromQt(QDateTime::currentDateTime());
    a.SetResult(D(n - std::trunc(n)));
  });
  F("function EncodeDate(Year, Month, Day: Word): TDateTime;",
    [D](TPSCallArgs& a) { a.SetResult(D(EncodeDatePas(int(a.Int(0)), int(a.Int(1)), int(a.Int(2))))); });
  F("function EncodeTime(Hour, Min, Sec, MSec: Word): TDateTime;",
    [D](TPSCallArgs& a) { a.SetResult(D(EncodeTimePas(int(a.Int(0)), int(a.Int(1)), int(a.Int(2)), int(a.Int(3))))); });
  F("procedure DecodeDate(const DateTime: TDateTime; var Year, Month, Day: Word);", [](TPSCallArgs& a) {
    int y, m, d;
    DecodeDatePas(a.Float(0), y, m, d);
    a[1] = Value::Int(y);
    a[2] = Value::Int(m);
    a[3] = Value::Int(d);
  });
  F("procedure DecodeTime(const DateTime: TDateTime; var Hour, Min, Sec, MSec: Word);", [](TPSCallArgs& a) {
    int h, n, s, ms;
    DecodeTimePas(a.Float(0), h, n, s, ms);
    a[1] = Value::Int(h);
    a[2] = Value::Int(n);
    a[3] = Value::Int(s);
    a[4] = Value::Int(ms);
  });
  F("function FormatDateTime(const Format: string; DateTime: TDateTime): string;",
    [](TPSCallArgs& a) { a.SetResult(Value::Str(FormatDateTimePas(a.Str(0), a.Float(1)))); });
  F("function DateToStr(const DateTime: TDateTime): string;",
    [](TPSCallArgs& a) { a.SetResult(Value::Str(FormatDateTimePas(QStringLiteral("yyyy/mm/dd"), a.Float(0)))); });
  F("function TimeToStr(const DateTime: TDateTime): string;",
    [](TPSCallArgs& a) { a.SetResult(Value::Str(FormatDateTimePas(QStringLiteral("hh:nn:ss"), a.Float(0)))); });
  F("function DateTimeToStr(const DateTime: TDateTime): string;",
    [](TPSCallArgs& a) { a.SetResult(Value::Str(FormatDateTimePas(QStringLiteral("c"), a.Float(0)))); });
  F("function StrToDate(const S: string): TDateTime;", [D](TPSCallArgs& a) {
    double d;
    if (!parseDate(a.Str(0), d)) badDate(a.Str(0));
    a.SetResult(D(d));
  });
  F("function StrToDateTime(const S: string): TDateTime;", [D](TPSCallArgs& a) {
    double d;
    if (!parseDateTime(a.Str(0), d)) badDate(a.Str(0));
    a.SetResult(D(d));
  });
  F("function StrToTime(const S: string): TDateTime;", [D](TPSCallArgs& a) {
    double d;
    if (!parseTime(a.Str(0), d)) badDate(a.Str(0));
    a.SetResult(D(d));
  });
  F("function StrToDateDef(const S: string; const Default: TDateTime): TDateTime;", [D](TPSCallArgs& a) {
    double d;
    a.SetResult(D(parseDate(a.Str(0), d) ? d : a.Float(1)));
  });
  F("function DayOfWeek(const DateTime: TDateTime): Word;",
    [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).date().dayOfWeek() % 7 + 1)); });
  F("function IncDay(const AValue: TDateTime; const ANumberOfDays: Integer = 1): TDateTime;",
    [D](TPSCallArgs& a) { a.SetResult(D(a.Float(0) + double(a.Int(1)))); });
  F("function IncMonth(const Date: TDateTime; NumberOfMonths: Integer): TDateTime;", [D](TPSCallArgs& a) {
    double dt = a.Float(0);
    QDateTime q = DateTimeToQt(dt);
    q.setDate(q.date().addMonths(int(a.Int(1))));
    a.SetResult(D(DateTimeFromQt(q)));
  });
  F("function IncHour(const AValue: TDateTime; const ANumberOfHours: Int64 = 1): TDateTime;",
    [D](TPSCallArgs& a) { a.SetResult(D(a.Float(0) + double(a.Int(1)) / 24.0)); });
  F("function IncMinute(const AValue: TDateTime; const ANumberOfMinutes: Int64 = 1): TDateTime;",
    [D](TPSCallArgs& a) { a.SetResult(D(a.Float(0) + double(a.Int(1)) / 1440.0)); });
  F("function IsLeapYear(Year: Word): Boolean;", [](TPSCallArgs& a) { a.SetResult(Value::Bool(QDate::isLeapYear(int(a.Int(0))))); });
  F("function DaysInMonth(const AValue: TDateTime): Word;",
    [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).date().daysInMonth())); });
  F("function DaysBetween(const ANow, AThen: TDateTime): Integer;",
    [](TPSCallArgs& a) { a.SetResult(Value::Int(int64_t(std::trunc(std::fabs(a.Float(0) - a.Float(1)) + 1e-9)))); });
  F("function YearOf(const AValue: TDateTime): Word;", [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).date().year())); });
  F("function MonthOf(const AValue: TDateTime): Word;", [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).date().month())); });
  F("function DayOf(const AValue: TDateTime): Word;", [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).date().day())); });
  F("function HourOf(const AValue: TDateTime): Word;", [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).time().hour())); });
  F("function MinuteOf(const AValue: TDateTime): Word;", [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).time().minute())); });
  F("function SecondOf(const AValue: TDateTime): Word;", [](TPSCallArgs& a) { a.SetResult(Value::Int(DateTimeToQt(a.Float(0)).time().second())); });
  F("function GetTickCount: Cardinal;", [](TPSCallArgs& a) {
    static QElapsedTimer t = [] {
      QElapsedTimer x;
      x.start();
      return x;
    }();
    a.SetResult(Value::Int(int64_t(uint32_t(t.elapsed()))));
  });
  F("procedure Sleep(Milliseconds: Cardinal);", [](TPSCallArgs& a) { QThread::msleep(uint32_t(a.Int(0))); });
}

}  // namespace pscript
