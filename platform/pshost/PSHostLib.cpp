/*
 * Builds the script library that the wrappers share: types and constants first, then host
 * functions bound to their declaration strings. One table of declarations feeds both the
 * registration and the public listing. Plain functions work on their arguments alone, while
 * output, input, parameters and variables go through Caller, which finds the wrapper from the
 * engine making the call. That lookup at call time is what lets a single library serve many
 * wrappers.
 */
#include "platform/pshost/PSHostLib.h"

#include "platform/pascalscript/PSEngine.h"
#include "platform/pshost/FormHostFunctions.h"
#include "platform/pshost/PSGeneralFuncs.h"
#include "platform/pshost/PSHostGlobals.h"
#include "platform/pshost/PSImportGroups.h"
#include "platform/pshost/PSWebGroup.h"
#include "platform/pshost/PascalScriptWrapper.h"
#include "util/CodePageUtils.h"
#include "util/StrUtilsEx.h"

#include <QRegularExpression>
#include <QThread>
#include <cstring>

using pscript::HostFn;
using pscript::TPSCallArgs;
using pscript::TPSValue;

namespace pshost {

namespace {

void Type(pscript::TPSScript &e, const char *name, const char *decl)
{
    e.RegisterType(QString::fromLatin1(name), QString::fromLatin1(decl));
}

void Const(pscript::TPSScript &e, const char *name, const char *type, qint64 value)
{
    e.RegisterConst(QString::fromLatin1(name), QString::fromLatin1(type), TPSValue::Int(value));
}

// The routine name of a declaration string.
QString DeclName(const QString &decl)
{
    // "function ParamCount:Integer;" gives "ParamCount", as the name ends at the first character
    // that is no letter, digit or underscore. Text that does not match gives an empty name.
    static const QRegularExpression re(QStringLiteral("^\\s*(?:function|procedure)\\s+([A-Za-z_][A-Za-z0-9_]*)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(decl).captured(1);
}

// The string is encoded in the source code page, its bytes are converted, and the result is
// decoded with the target code page. The script thus gets readable text back, not raw OEM bytes,
// and characters that a code page lacks may change on the way.
QString AnsiToOemText(const QString &s, bool toOem)
{
    const QByteArray bytes = EncodeText(s, toOem ? TTextEncoding::ansi() : TTextEncoding::named(OemCodePage()));
    const QByteArray converted = toOem ? AnsiToOem(bytes) : OemToAnsi(bytes);
    return DecodeText(converted, toOem ? TTextEncoding::named(OemCodePage()) : TTextEncoding::ansi());
}

// One host routine. A null fn marks a routine left to the engine's own version: it is listed by
// HostDeclarations but not registered.
struct TDecl
{
    const char *decl;
    HostFn fn;
};

} // namespace

// Order matters, since later declarations name earlier types: HCURSOR needs HICON, TColorRef needs
// DWORD, and the class groups use the handle and colour types. Aliases therefore follow their base
// type.
void RegisterHostTypes(pscript::TPSScript &e)
{
    Type(e, "TArrayOfArrayOfString", "array of array of string");
    // std and classes: the engine's own routines, TObject, TStrings, TStringList.
    for (const char *n : {"DWORD", "HDC", "HKL", "HFONT", "HICON", "HKEY", "COLORREF"})
        Type(e, n, "LongWord");
    Type(e, "BOOL", "LongBool");
    Type(e, "HCURSOR", "HICON");
    Type(e, "TColorRef", "DWORD");
    Const(e, "maxint", "Longint", 2147483647);
    const char *keys[] = {"HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE", "HKEY_USERS",
                          "HKEY_PERFORMANCE_DATA", "HKEY_CURRENT_CONFIG", "HKEY_DYN_DATA"};
    // The position in the array is the key's offset: HKEY_CURRENT_USER at index 1 becomes
    // 0x80000001. The LL suffix keeps the sum a positive 64-bit value. Inserting a name in the
    // middle would shift those after it.
    for (int i = 0; i < 7; ++i)
        Const(e, keys[i], "HKEY", 0x80000000LL + i);
    Type(e, "FILETIME", "record dwLowDateTime : DWORD; dwHighDateTime : DWORD; end");
    Type(e, "TFileTime", "FILETIME");
    // The numbers are written out because they have gaps: 13, 15 and 18 are not used, so an index
    // would not do.
    struct { const char *name; int value; } rt[] = {
        {"RT_CURSOR", 1}, {"RT_BITMAP", 2}, {"RT_ICON", 3}, {"RT_MENU", 4}, {"RT_DIALOG", 5},
        {"RT_STRING", 6}, {"RT_FONTDIR", 7}, {"RT_FONT", 8}, {"RT_ACCELERATOR", 9}, {"RT_RCDATA", 10},
        {"RT_MESSAGETABLE", 11}, {"RT_GROUP_CURSOR", 12}, {"RT_GROUP_ICON", 14}, {"RT_VERSION", 16},
        {"RT_DLGINCLUDE", 17}, {"RT_PLUGPLAY", 19}, {"RT_VXD", 20}, {"RT_ANICURSOR", 21},
        {"RT_ANIICON", 22}, {"RT_HTML", 23}, {"RT_MANIFEST", 24}};
    for (auto &r : rt)
        Const(e, r.name, "LongWord", r.value);
    // graphics and controls: the handle and colour types their declarations use.
    for (const char *n : {"HWND", "HINST", "THandle", "HMODULE"})
        Type(e, n, "LongWord");
    Type(e, "TColor", "Integer");
    // graphics, controls, stdctrls .. comctrls, inifiles, db, clipbrd: the
    // classes of the form library; dateutils; dll (external declarations,
    // bound by the engine); ole; the web routines.
    RegisterClassGroups(e);
    RegisterDateUtils(e);
    RegisterOleGroup(e);
    RegisterWebGroup(e);
    // The order fixes the ordinals scripts see, from mtWarning = 0 to mtCustom = 4; the same holds
    // for TMsgDlgBtn, where mbYes is 0.
    Type(e, "TMsgDlgType", "(mtWarning, mtError, mtInformation, mtConfirmation, mtCustom)");
    Type(e, "TMsgDlgBtn",
         "(mbYes, mbNo, mbOK, mbCancel, mbAbort, mbRetry, mbIgnore, mbAll, mbNoToAll, mbYesToAll, mbHelp, mbClose)");
    Type(e, "TMsgDlgButtons", "set of TMsgDlgBtn");
    const char *mb[] = {"mbYesNo", "mbYesNoCancel", "mbYesAllNoAllCancel", "mbOKCancel", "mbAbortRetryIgnore",
                        "mbAbortIgnore"};
    const int mbValues[] = {1, 3, 11, 3, 7, 6};
    for (int i = 0; i < 6; ++i)
        Const(e, mb[i], "LongInt", mbValues[i]);
    Const(e, "SCRIPT_OK", "Longint", 0);
    Const(e, "SCRIPT_ERROR", "Longint", 1);
    Const(e, "SCRIPT_WARNING", "Longint", 2);
    Const(e, "SCRIPT_HINT", "Longint", 3);
}

TPascalScriptWrapper &Caller(TPSCallArgs &a)
{
    // The cast is unchecked, so an engine's userData must be null or point to a
    // TPascalScriptWrapper. Null, as in an engine run without a wrapper, becomes a script
    // exception instead of a crash.
    auto *w = static_cast<TPascalScriptWrapper *>(a.engine()->userData);
    if (!w)
        throw pscript::EPSError(QStringLiteral("Exception"), QStringLiteral("The host routines need a script wrapper"));
    return *w;
}

namespace {

// Builds a fresh table on each call, so the caller may move the functions out of it.
// SysErrorMessage reads its number as a C errno value, and the message routines send nothing and
// answer 0 or False.
std::vector<TDecl> Declarations()
{
    auto S = [](const QString &s) { return TPSValue::Str(s); };
    // The lambdas keep a reference to this, which is valid for the whole process because the
    // globals are a function static. Format settings changed by a later InitHostGlobals therefore
    // reach functions already registered.
    const THostFormatSettings &fs = HostGlobals().Format;
    std::vector<TDecl> list = {
        {"function SysErrorMessage(ErrorCode: Cardinal): string;",
         [S](TPSCallArgs &a) { a.SetResult(S(QString::fromLocal8Bit(std::strerror(int(a.Int(0)))))); }},
        // Window messages have no receiver here.
        {"function SendTextMessage(Handle: HWND; Msg: LongWord; WParam: integer; LParam: string): Integer;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(0)); }},
        {"procedure Cls;", [](TPSCallArgs &a) { Caller(a).Cls(); }},
        {"procedure Write(s: string);", [](TPSCallArgs &a) { Caller(a).Write(a.Str(0)); }},
        {"procedure Writeln(s: string);", [](TPSCallArgs &a) { Caller(a).Writeln(a.Str(0)); }},
        {"procedure Read(var s: string);", [](TPSCallArgs &a) {
             // The variable's present value is handed in as the starting text, and whatever Read
             // leaves in s is written back to the script's var argument.
             QString s = a.Str(0);
             Caller(a).Read(s);
             a[0] = TPSValue::Str(s);
         }},
        {"procedure Readln(var s: string);", [](TPSCallArgs &a) {
             QString s = a.Str(0);
             Caller(a).Readln(s);
             a[0] = TPSValue::Str(s);
         }},
        {"function ParamCount:Integer;", [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(Caller(a).ParamCount())); }},
        {"function ParamStr(Index:Integer):string;", [S](TPSCallArgs &a) { a.SetResult(S(Caller(a).ParamStr(int(a.Int(0))))); }},
        {"function StrToFloatGeneral(S:String;Def:Extended):Extended;",
         [&fs](TPSCallArgs &a) { a.SetResult(TPSValue::Float(StrToFloatGeneral(a.Str(0), a.Float(1), fs))); }},
        {"function FloatToDEF_FloatStr(F:Extended):string;",
         [S](TPSCallArgs &a) { a.SetResult(S(FloatToDEF_FloatStr(a.Float(0)))); }},
        // Standard routines of the engine carry these (registered only when missing).
        {"function FormatFloat(const Format: string; Value: Extended): string;", nullptr},
        {"function ReplaceStr(const AText, AFromText, AToText: string): string;", nullptr},
        {"function ReplaceText(const AText, AFromText, AToText: string): string;", nullptr},
        {"function PosEx(const SubStr, S: string; Offset: Integer): Integer;", nullptr},
        {"function TrimLeft(const S: string): string;", nullptr},
        {"function TrimRight(const S: string): string;", nullptr},
        {"function AnsiQuotedStr(const S: string; Quote: Char): string;", nullptr},
        {"function AnsiDequotedStr(const S: string; AQuote: Char): string;", nullptr},
        {"function StrReplace(const S, OldPattern, NewPattern: string; All:Boolean; IgnoreCase:Boolean):string;",
         [S](TPSCallArgs &a) {
             QString s = a.Str(0);
             const QString from = a.Str(1);
             // An empty pattern returns S unchanged. Without this test it would be found at
             // position 0 and the new text would be inserted there.
             if (!from.isEmpty()) {
                 const Qt::CaseSensitivity cs = a.Bool(4) ? Qt::CaseInsensitive : Qt::CaseSensitive;
                 if (a.Bool(3)) {
                     s.replace(from, a.Str(2), cs);
                 } else {
                     // First match only: for S = "aXax", OldPattern "x", NewPattern "-" and
                     // IgnoreCase set, p is 1 and the result "a-ax". When nothing is found, p is
                     // -1 and S stays as it is.
                     const qsizetype p = s.indexOf(from, 0, cs);
                     if (p >= 0)
                         s.replace(p, from.size(), a.Str(2));
                 }
             }
             a.SetResult(S(s));
         }},
        {"function AnsiQuotedStrCheck(const S: string; Quote: Char): string;",
         [S](TPSCallArgs &a) { a.SetResult(S(AnsiQuotedStrCheck(a.Str(0), QChar(char16_t(a.Int(1)))))); }},
        {"function AnsiCompareStr(const S1, S2: string): Integer;", nullptr},
        {"function AnsiCompareText(const S1, S2: string): Integer;", nullptr},
        {"function AnsiSameStr(const S1, S2: string): Boolean;", nullptr},
        {"function AnsiSameText(const S1, S2: string): Boolean;", nullptr},
        {"function LastDelimiter(const Delimiters, S: string): Integer;", nullptr},
        {"function Format(const Format: string; const Args: array of const): string;", nullptr},
        {"function OemToAnsi(const S: String): String;",
         [S](TPSCallArgs &a) { a.SetResult(S(AnsiToOemText(a.Str(0), false))); }},
        {"function AnsiToOem(const S: String): String;",
         [S](TPSCallArgs &a) { a.SetResult(S(AnsiToOemText(a.Str(0), true))); }},
        {"function IntToHex(Value: Integer; Digits: Integer): string;", nullptr},
        {"procedure Sleep( dwMilliseconds : DWORD)", [](TPSCallArgs &a) { QThread::msleep(quint32(a.Int(0))); }},
        {"function SleepEx(dwMilliseconds: DWORD; bAlertable: BOOL): DWORD;", [](TPSCallArgs &a) {
             // Blocks the calling thread for the full time; bAlertable is not looked at, and the
             // result is 0 as after a wait that ran out.
             QThread::msleep(quint32(a.Int(0)));
             a.SetResult(TPSValue::Int(0));
         }},
        {"function SendMessage(hWnd: HWND; Msg: LongWord; wParam: Integer; lParam: Integer): Integer;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(0)); }},
        {"function PostMessage(hWnd: HWND; Msg: LongWord; wParam: integer; lParam: integer): LongBool;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Bool(false)); }},
        {"function GetVariable(const aName: string):string;",
         [S](TPSCallArgs &a) { a.SetResult(S(Caller(a).GetVariable(a.Str(0)))); }},
        {"procedure SetVariable(const aName:string; const aValue:string);",
         [](TPSCallArgs &a) { Caller(a).SetVariable(a.Str(0), a.Str(1)); }},
    };
    // Property paths, global objects, actions, LoadDFMForm and colours.
    std::vector<std::pair<const char *, HostFn>> forms;
    // Collected here so that the form routines stand between the two literal parts of the list,
    // which is the order HostDeclarations reports.
    AppendFormHostDeclarations(forms);
    for (auto &[decl, fn] : forms)
        list.push_back({decl, std::move(fn)});
    // RGB puts red in the lowest byte: RGB(1, 2, 3) is 1 + 512 + 196608 = 197121, or $030201. The
    // arguments are not masked here, so the Byte parameters of the declaration have to keep them
    // within 0..255.
    std::vector<TDecl> tail = {
        {"function RGB(r, g, b: Byte): COLORREF;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Int(a.Int(0) + a.Int(1) * 256 + a.Int(2) * 65536)); }},
        {"function DateTimeToDEF_DateTimeFormat(DT:TDateTime):string;",
         [S](TPSCallArgs &a) { a.SetResult(S(DateTimeToDEF_DateTimeFormat(a.Float(0)))); }},
        {"function DEF_DateTimeFormatToDateTime(StrTime:string):TDateTime;",
         [](TPSCallArgs &a) { a.SetResult(TPSValue::Float(DEF_DateTimeFormatToDateTime(a.Str(0)))); }},
        {"function StrToDateTimeGeneral(S:string;Def:Extended):TDateTime;",
         [&fs](TPSCallArgs &a) { a.SetResult(TPSValue::Float(StrToDateTimeGeneral(a.Str(0), a.Float(1), fs))); }},
        {"function IncMonth(const Date: TDateTime; NumberOfMonths: Integer): TDateTime;", nullptr},
        {"function IsLeapYear(Year: Word): Boolean;", nullptr},
        {"function IncTimes(ATime: TDateTime; Hours, Minutes, Seconds, MSecs: Integer): TDateTime;",
         [](TPSCallArgs &a) {
             a.SetResult(TPSValue::Float(IncTimes(a.Float(0), int(a.Int(1)), int(a.Int(2)), int(a.Int(3)), int(a.Int(4)))));
         }},
    };
    for (TDecl &d : tail)
        list.push_back(std::move(d));
    return list;
}

} // namespace

const QStringList &HostDeclarations()
{
    // Built once, on the first call. The table is read before any filtering, so routines with a
    // null function are listed too.
    static const QStringList list = [] {
        QStringList l;
        for (const TDecl &d : Declarations())
            l << QString::fromLatin1(d.decl);
        return l;
    }();
    return list;
}

void RegisterHostDeclarations(pscript::TPSScript &engine)
{
    // Lookups go to the inner engine, while registration goes through the script object around it.
    pscript::Engine &e = *engine.engine();
    for (TDecl &d : Declarations()) {
        // The name is upper-cased for the lookup, so "Write" is sought as "WRITE". A declaration
        // with neither an engine routine nor a function is passed over silently, and scripts then
        // cannot call it.
        const QString decl = QString::fromLatin1(d.decl);
        // A standard routine of the engine with this name stays: it takes
        // every call the declaration takes (Write, ParamStr, Format...).
        if (e.findSystem(DeclName(decl).toUpper()) || !d.fn)
            continue;
        // Moving is fine because the table is this loop's own copy; the next call of Declarations
        // builds new functions.
        engine.RegisterFunction(decl, std::move(d.fn));
    }
}

const std::shared_ptr<pscript::TPSScript> &HostLibrary()
{
    // Types must be registered before the functions, whose declarations name HWND, COLORREF and
    // others. The initialiser of a function static runs once even when several threads ask first,
    // and all callers share the resulting object.
    static const std::shared_ptr<pscript::TPSScript> library = [] {
        auto lib = std::make_shared<pscript::TPSScript>();
        RegisterHostTypes(*lib);
        RegisterHostDeclarations(*lib);
        return lib;
    }();
    return library;
}

} // namespace pshost
