/*
 * Registers groups of script routines: date arithmetic, OLE and the form library's classes. The
 * date and OLE groups are static tables pairing a declaration with its function, and the same
 * table serves registration and listing, so the two cannot drift apart. The OLE creation routines
 * are declared but raise an error when called. Form classes bring their own registration and get a
 * reader that fetches resource streams from the host globals.
 */
#include "platform/pshost/PSImportGroups.h"

#include "platform/forms/ScriptBinding.h"
#include "platform/forms/Streams.h"
#include "platform/pascalscript/PSFormat.h"
#include "platform/pascalscript/PascalScript.h"
#include "platform/pshost/PSHostGlobals.h"

#include <cmath>

using pscript::TPSCallArgs;
using pscript::TPSValue;

namespace pshost {

namespace {

constexpr double kUnixEpoch = 25569.0; // 1970-01-01 as a TDateTime
constexpr double kMSecsPerDay = 86400000.0;

// Whole units between two times, rounded toward zero as the class
// library's DateUtils does (with a little slack for the float error).
int64_t UnitsBetween(double a, double b, double perDay)
{
    // The order of the two times does not matter. The slack saves whole results that come out a
    // hair short: an hour's difference times 24 may give 0.9999999999, which would otherwise be
    // cut to 0.
    return int64_t(std::trunc(std::fabs(a - b) * perDay + 1e-6));
}

TPSValue Date(double d)
{
    return TPSValue::Float(d);
}

// Arithmetic is done on days, without any time zone shift. DateTimeToUnix(25570.5) is 1.5 days
// after the epoch, so 129600, rounded to the nearest second. WeeksBetween cuts to whole days first
// and then divides: 20 days give 2 weeks.
const std::vector<TGroupDecl> &DateDecls()
{
    static const std::vector<TGroupDecl> list = {
        {"function TryEncodeDate(Year, Month, Day: Word; var Date: TDateTime): Boolean;",
         [](TPSCallArgs &a) {
             try {
                 // An invalid date throws before the assignment, so the script's variable keeps
                 // its old value when the result is False.
                 a[3] = Date(pscript::EncodeDatePas(int(a.Int(0)), int(a.Int(1)), int(a.Int(2))));
                 a.SetResult(TPSValue::Bool(true));
             } catch (const pscript::EPSError &) {
                 a.SetResult(TPSValue::Bool(false));
             }
         }},
        {"function TryEncodeTime(Hour, Min, Sec, MSec: Word; var Time: TDateTime): Boolean;",
         [](TPSCallArgs &a) {
             const int64_t h = a.Int(0), n = a.Int(1), s = a.Int(2), ms = a.Int(3);
             // The upper bounds are exclusive: 23:59:59.999 is the last time accepted, and 24:00
             // gives False with the variable untouched.
             const bool ok = h >= 0 && h < 24 && n >= 0 && n < 60 && s >= 0 && s < 60 && ms >= 0 && ms < 1000;
             if (ok)
                 a[4] = Date(pscript::EncodeTimePas(int(h), int(n), int(s), int(ms)));
             a.SetResult(TPSValue::Bool(ok));
         }},
        {"function DateTimeToUnix(D: TDateTime): Int64;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(int64_t(std::llround((a.Float(0) - kUnixEpoch) * 86400.0)))); }},
        {"function UnixToDateTime(U: Int64): TDateTime;",
         [](TPSCallArgs &a) { a.SetResult(Date(double(a.Int(0)) / 86400.0 + kUnixEpoch)); }},
        {"function IncYear(const AValue: TDateTime; const ANumberOfYears: Integer): TDateTime;",
         [](TPSCallArgs &a) {
             // Goes through the calendar, as years differ in length. Replacing just the date part
             // keeps the time of day, and 29 February moved to a common year becomes 28 February.
             QDateTime q = pscript::DateTimeToQt(a.Float(0));
             q.setDate(q.date().addYears(int(a.Int(1))));
             a.SetResult(Date(pscript::DateTimeFromQt(q)));
         }},
        {"function IncWeek(const AValue: TDateTime; const ANumberOfWeeks: Integer): TDateTime;",
         [](TPSCallArgs &a) { a.SetResult(Date(a.Float(0) + 7.0 * double(a.Int(1)))); }},
        {"function IncSecond(const AValue: TDateTime; const ANumberOfSeconds: Int64): TDateTime;",
         [](TPSCallArgs &a) { a.SetResult(Date(a.Float(0) + double(a.Int(1)) / 86400.0)); }},
        {"function IncMilliSecond(const AValue: TDateTime; const ANumberOfMilliSeconds: Int64): TDateTime;",
         [](TPSCallArgs &a) { a.SetResult(Date(a.Float(0) + double(a.Int(1)) / kMSecsPerDay)); }},
        {"function WeeksBetween(const ANow, AThen: TDateTime): Integer;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(UnitsBetween(a.Float(0), a.Float(1), 1.0) / 7)); }},
        {"function HoursBetween(const ANow, AThen: TDateTime): Int64;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(UnitsBetween(a.Float(0), a.Float(1), 24.0))); }},
        {"function MinutesBetween(const ANow, AThen: TDateTime): Int64;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(UnitsBetween(a.Float(0), a.Float(1), 1440.0))); }},
        {"function SecondsBetween(const ANow, AThen: TDateTime): Int64;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(UnitsBetween(a.Float(0), a.Float(1), 86400.0))); }},
        {"function MilliSecondsBetween(const ANow, AThen: TDateTime): Int64;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(UnitsBetween(a.Float(0), a.Float(1), kMSecsPerDay))); }},
        {"function StartOfTheDay(const AValue: TDateTime): TDateTime;",
         [](TPSCallArgs &a) { a.SetResult(Date(std::trunc(a.Float(0)))); }},
        {"function EndOfTheDay(const AValue: TDateTime): TDateTime;",
         [](TPSCallArgs &a) {
             // The fraction of a TDateTime counts away from zero, also before 1899-12-30: -1.25 is
             // six o'clock on day -1. The last millisecond is therefore subtracted for negative
             // days and added for others, so 10.25 gives 10 + 86399999/86400000.
             const double day = std::trunc(a.Float(0));
             a.SetResult(Date(day + (day < 0 ? -1 : 1) * (kMSecsPerDay - 1) / kMSecsPerDay));
         }},
        {"function DayOfTheYear(const AValue: TDateTime): Word;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(pscript::DateTimeToQt(a.Float(0)).date().dayOfYear())); }},
    };
    return list;
}

} // namespace

QStringList GroupDeclarations(const std::vector<TGroupDecl> &group)
{
    QStringList l;
    for (const TGroupDecl &d : group)
        l << QString::fromLatin1(d.decl);
    return l;
}

// Functions are copied, not moved, because the static tables are used again for other engines and
// for the listings. No check is made for a routine the engine already has.
void RegisterGroup(pscript::TPSScript &engine, const std::vector<TGroupDecl> &group)
{
    for (const TGroupDecl &d : group)
        engine.RegisterFunction(QString::fromLatin1(d.decl), d.fn);
}

const QStringList &DateUtilsDeclarations()
{
    static const QStringList list = GroupDeclarations(DateDecls());
    return list;
}

void RegisterDateUtils(pscript::TPSScript &engine)
{
    RegisterGroup(engine, DateDecls());
}

const char *const OleAutomationUnavailableText = "OLE automation is not available on this platform";

namespace {

// Has the signature of a host function, so it can stand directly in the table. Scripts can catch
// the error as EOleError or as Exception.
[[noreturn]] void NoAutomation(TPSCallArgs &)
{
    throw pscript::EPSError(QStringLiteral("EOleError"), QString::fromLatin1(OleAutomationUnavailableText));
}

const std::vector<TGroupDecl> &OleDecls()
{
    static const std::vector<TGroupDecl> list = {
        {"procedure OleCheck(Result: HResult);",
         [](TPSCallArgs &a) {
             // Negative codes are failures; zero and positive ones pass without effect. The cast
             // to 32 bits unsigned gives the usual hexadecimal form: -2147467259 is reported as
             // 80004005.
             if (a.Int(0) < 0)
                 throw pscript::EPSError(QStringLiteral("EOleSysError"),
                                         QStringLiteral("OLE error %1")
                                             .arg(QString::number(quint32(a.Int(0)), 16).toUpper().rightJustified(8, u'0')));
         }},
        {"function CreateComObject(const ClassID: TGUID): IUnknown;", NoAutomation},
        {"function CreateOleObject(const ClassName: String): IDispatch;", NoAutomation},
        {"function GetActiveOleObject(const ClassName: String): IDispatch;", NoAutomation},
    };
    return list;
}

} // namespace

void RegisterOleGroup(pscript::TPSScript &engine)
{
    // The types must exist before RegisterGroup, since the OLE declarations name IUnknown,
    // IDispatch and TGUID. Interfaces are plain Variants to a script.
    for (const char *n : {"IUnknown", "IDispatch"})
        engine.RegisterType(QString::fromLatin1(n), QStringLiteral("Variant"));
    engine.RegisterType(QStringLiteral("HResult"), QStringLiteral("LongInt"));
    engine.RegisterType(QStringLiteral("TGUID"),
                        QStringLiteral("record D1: LongWord; D2: Word; D3: Word; D4: array[0..7] of Byte; end"));
    engine.RegisterType(QStringLiteral("TCLSID"), QStringLiteral("TGUID"));
    engine.RegisterType(QStringLiteral("TIID"), QStringLiteral("TGUID"));
    // The parent class comes first, as EOleSysError names it.
    engine.RegisterClass(QStringLiteral("EOleError"), QStringLiteral("Exception"));
    engine.RegisterClass(QStringLiteral("EOleSysError"), QStringLiteral("EOleError"));
    RegisterGroup(engine, OleDecls());
}

const QStringList &OleDeclarations()
{
    static const QStringList list = GroupDeclarations(OleDecls());
    return list;
}

void RegisterClassGroups(pscript::TPSScript &engine)
{
    forms::RegisterFormClasses();
    // The resources are looked up when a stream is opened, so the reader follows a later
    // InitHostGlobals. A missing entry gives false and leaves data untouched. The bytes are handed
    // over as stored, without the deciphering that ReadRawResource does.
    forms::TResourceStream::SetReader([](quint32 type, const QString &name, QByteArray &data) {
        const TResourceEntry *e = HostGlobals().Resources.Find(type, name);
        if (!e)
            return false;
        data = e->Data;
        return true;
    });
    forms::TScriptBinding::RegisterLibrary(engine);
}

} // namespace pshost
