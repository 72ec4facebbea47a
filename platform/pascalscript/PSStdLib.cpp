// The standard routines every script sees: text, numbers and conversions.

#include <QRandomGenerator>
#include <cmath>

#include "platform/pascalscript/PSEngine.h"
#include "platform/pascalscript/PSFormat.h"

namespace pscript {

void registerStdDate(Engine& e);

namespace {

[[noreturn]] void convertError(const QString& msg) { throw EPSError(QStringLiteral("EConvertError"), msg); }

bool parseFloat(const QString& in, double& v) {
  QString s = in.trimmed();
  if (s.isEmpty()) return false;
  bool ok = false;
  v = s.toDouble(&ok);
  return ok;
}

QString replaceText(const QString& s, const QString& from, const QString& to, bool all, bool icase) {
  if (from.isEmpty()) return s;
  Qt::CaseSensitivity cs = icase ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString r;
  qsizetype pos = 0;
  for (;;) {
    qsizetype k = s.indexOf(from, pos, cs);
    if (k < 0) break;
    r += s.mid(pos, k - pos) + to;
    pos = k + from.size();
    if (!all) break;
  }
  r += s.mid(pos);
  return r;
}

QString quoted(const QString& s, QChar q) {
  QString r = s;
  r.replace(q, QString(q) + q);
  return q + r + q;
}

QString dequoted(const QString& s, QChar q) {
  if (s.isEmpty() || s[0] != q) return s;
  QString r;
  int i = 1;
  for (; i < s.size(); i++) {
    if (s[i] == q) {
      if (i + 1 < s.size() && s[i + 1] == q) {
        r += q;
        i++;
        continue;
      }
      return r;
    }
    r += s[i];
  }
  return r;
}

Value variantMax(const Value& a, const Value& b, bool max) {
  if (a.k == VK::Float || b.k == VK::Float) {
    double x = a.toFloat(), y = b.toFloat();
    return Value::Float(max ? std::max(x, y) : std::min(x, y));
  }
  int64_t x = a.toInt(), y = b.toInt();
  return Value::Int(max ? std::max(x, y) : std::min(x, y));
}

}  // namespace

void registerStdLib(Engine& e) {
  auto F = [&e](const char* decl, HostFn fn) { e.registerFunction(QString::fromLatin1(decl), std::move(fn)); };
  auto S = [](const QString& s) { return Value::Str(s); };

  // ---- text
  F("function UpperCase(const S: string): string;", [S](TPSCallArgs& a) { a.SetResult(S(a.Str(0).toUpper())); });
  F("function LowerCase(const S: string): string;", [S](TPSCallArgs& a) { a.SetResult(S(a.Str(0).toLower())); });
  F("function AnsiUpperCase(const S: string): string;", [S](TPSCallArgs& a) { a.SetResult(S(a.Str(0).toUpper())); });
  F("function AnsiLowerCase(const S: string): string;", [S](TPSCallArgs& a) { a.SetResult(S(a.Str(0).toLower())); });
  auto trim = [](const QString& s, bool l, bool r) {
    int b = 0, n = int(s.size());
    if (l) while (b < n && s[b].unicode() <= 32) b++;
    if (r) while (n > b && s[n - 1].unicode() <= 32) n--;
    return s.mid(b, n - b);
  };
  F("function Trim(const S: string): string;", [=](TPSCallArgs& a) { a.SetResult(S(trim(a.Str(0), true, true))); });
  F("function TrimLeft(const S: string): string;", [=](TPSCallArgs& a) { a.SetResult(S(trim(a.Str(0), true, false))); });
  F("function TrimRight(const S: string): string;", [=](TPSCallArgs& a) { a.SetResult(S(trim(a.Str(0), false, true))); });
  F("function StrToInt(const S: string): Integer;", [](TPSCallArgs& a) {
    int64_t v;
    if (!parseIntText(a.Str(0), 32, v))
      convertError(QStringLiteral("'%1' is not a valid integer value").arg(a.Str(0)));
    a.SetResult(Value::Int(v));
  });
  F("function StrToIntDef(const S: string; Default: Integer): Integer;", [](TPSCallArgs& a) {
    int64_t v;
    a.SetResult(Value::Int(parseIntText(a.Str(0), 32, v) ? v : a.Int(1)));
  });
  F("function StrToInt64(const S: string): Int64;", [](TPSCallArgs& a) {
    int64_t v;
    if (!parseIntText(a.Str(0), 64, v)) convertError(QStringLiteral("'%1' is not a valid integer value").arg(a.Str(0)));
    a.SetResult(Value::Int(v));
  });
  F("function StrToInt64Def(const S: string; const Default: Int64): Int64;", [](TPSCallArgs& a) {
    int64_t v;
    a.SetResult(Value::Int(parseIntText(a.Str(0), 64, v) ? v : a.Int(1)));
  });
  F("function TryStrToInt(const S: string; out Value: Integer): Boolean;", [](TPSCallArgs& a) {
    int64_t v;
    bool ok = parseIntText(a.Str(0), 32, v);
    if (ok) a[1] = Value::Int(v);
    a.SetResult(Value::Bool(ok));
  });
  F("function StrToFloat(const S: string): Extended;", [](TPSCallArgs& a) {
    double v;
    if (!parseFloat(a.Str(0), v)) convertError(QStringLiteral("'%1' is not a valid floating point value").arg(a.Str(0)));
    a.SetResult(Value::Float(v));
  });
  F("function StrToFloatDef(const S: string; const Default: Extended): Extended;", [](TPSCallArgs& a) {
    double v;
    a.SetResult(Value::Float(parseFloat(a.Str(0), v) ? v : a.Float(1)));
  });
  F("function TryStrToFloat(const S: string; out Value: Extended): Boolean;", [](TPSCallArgs& a) {
    double v;
    bool ok = parseFloat(a.Str(0), v);
    if (ok) a[1] = Value::Float(v);
    a.SetResult(Value::Bool(ok));
  });
  F("function FloatToStr(Value: Extended): string;", [S](TPSCallArgs& a) { a.SetResult(S(FloatToStrPas(a.Float(0)))); });
  F("function FormatFloat(const Format: string; Value: Extended): string;",
    [S](TPSCallArgs& a) { a.SetResult(S(FormatFloatPas(a.Str(0), a.Float(1)))); });
  F("function Format(const Format: string; const Args: array of const): string;", [S](TPSCallArgs& a) {
    ArrObj* arr = a[1].arr();
    static const std::vector<Value> none;
    a.SetResult(S(FormatPas(a.Str(0), arr ? arr->v : none)));
  });
  F("function IntToHex(Value: Int64; Digits: Integer): string;", [S](TPSCallArgs& a) {
    int64_t v = a.Int(0);
    QString h = QString::number(uint64_t(v >= INT32_MIN && v < 0 ? uint32_t(v) : uint64_t(v)), 16).toUpper();
    checkScriptBlock(a.Int(1), sizeof(QChar));
    a.SetResult(S(h.rightJustified(qsizetype(a.Int(1)), QChar('0'))));
  });
  e.registerType(QStringLiteral("TReplaceFlag"), QStringLiteral("(rfReplaceAll, rfIgnoreCase)"));
  e.registerType(QStringLiteral("TReplaceFlags"), QStringLiteral("set of TReplaceFlag"));
  F("function StringReplace(const S, OldPattern, NewPattern: string; Flags: TReplaceFlags): string;", [S](TPSCallArgs& a) {
    bool all = setHas(a[3], 0), icase = setHas(a[3], 1);
    a.SetResult(S(replaceText(a.Str(0), a.Str(1), a.Str(2), all, icase)));
  });
  F("function ReplaceStr(const AText, AFromText, AToText: string): string;",
    [S](TPSCallArgs& a) { a.SetResult(S(replaceText(a.Str(0), a.Str(1), a.Str(2), true, false))); });
  F("function ReplaceText(const AText, AFromText, AToText: string): string;",
    [S](TPSCallArgs& a) { a.SetResult(S(replaceText(a.Str(0), a.Str(1), a.Str(2), true, true))); });
  F("function QuotedStr(const S: string): string;", [S](TPSCallArgs& a) { a.SetResult(S(quoted(a.Str(0), QChar('\'')))); });
  F("function AnsiQuotedStr(const S: string; Quote: Char): string;",
    [S](TPSCallArgs& a) { a.SetResult(S(quoted(a.Str(0), QChar(char16_t(a.Int(1)))))); });
  F("function AnsiDequotedStr(const S: string; AQuote: Char): string;",
    [S](TPSCallArgs& a) { a.SetResult(S(dequoted(a.Str(0), QChar(char16_t(a.Int(1)))))); });
  F("function DequotedStr(const S: string): string;", [S](TPSCallArgs& a) { a.SetResult(S(dequoted(a.Str(0), QChar('\'')))); });
  F("function StringOfChar(Ch: Char; Count: Integer): string;",
    [S](TPSCallArgs& a) {
      checkScriptBlock(a.Int(1), sizeof(QChar));
      a.SetResult(S(QString(qsizetype(std::max<int64_t>(0, a.Int(1))), QChar(char16_t(a.Int(0))))));
    });
  F("function DupeString(const AText: string; ACount: Integer): string;",
    [S](TPSCallArgs& a) {
      const QString text = a.Str(0);
      if (!text.isEmpty()) checkScriptBlock(a.Int(1), sizeof(QChar) * uint64_t(text.size()));
      a.SetResult(S(text.repeated(std::max<int64_t>(0, a.Int(1)))));
    });
  F("function ReverseString(const AText: string): string;", [S](TPSCallArgs& a) {
    QString s = a.Str(0);
    std::reverse(s.begin(), s.end());
    a.SetResult(S(s));
  });
  auto cmpSign = [](int c) { return Value::Int(c < 0 ? -1 : c > 0 ? 1 : 0); };
  F("function CompareStr(const S1, S2: string): Integer;", [=](TPSCallArgs& a) { a.SetResult(cmpSign(a.Str(0).compare(a.Str(1)))); });
  F("function CompareText(const S1, S2: string): Integer;",
    [=](TPSCallArgs& a) { a.SetResult(cmpSign(a.Str(0).compare(a.Str(1), Qt::CaseInsensitive))); });
  F("function AnsiCompareStr(const S1, S2: string): Integer;",
    [=](TPSCallArgs& a) { a.SetResult(cmpSign(QString::localeAwareCompare(a.Str(0), a.Str(1)))); });
  F("function AnsiCompareText(const S1, S2: string): Integer;",
    [=](TPSCallArgs& a) { a.SetResult(cmpSign(QString::localeAwareCompare(a.Str(0).toLower(), a.Str(1).toLower()))); });
  F("function SameText(const S1, S2: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(0).compare(a.Str(1), Qt::CaseInsensitive) == 0)); });
  F("function AnsiSameText(const S1, S2: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(0).compare(a.Str(1), Qt::CaseInsensitive) == 0)); });
  F("function AnsiSameStr(const S1, S2: string): Boolean;", [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(0) == a.Str(1))); });
  F("function SameStr(const S1, S2: string): Boolean;", [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(0) == a.Str(1))); });
  F("function PosEx(const SubStr, S: string; Offset: Integer): Integer;", [](TPSCallArgs& a) {
    int64_t off = a.Int(2);
    QString sub = a.Str(0), s = a.Str(1);
    if (off < 1 || sub.isEmpty() || off > s.size()) {
      a.SetResult(Value::Int(0));
      return;
    }
    a.SetResult(Value::Int(s.indexOf(sub, qsizetype(off - 1)) + 1));
  });
  F("function LastDelimiter(const Delimiters, S: string): Integer;", [](TPSCallArgs& a) {
    QString d = a.Str(0), s = a.Str(1);
    int64_t r = 0;
    for (qsizetype i = s.size() - 1; i >= 0; i--)
      if (d.contains(s[i])) {
        r = i + 1;
        break;
      }
    a.SetResult(Value::Int(r));
  });
  F("function LeftStr(const AText: string; const ACount: Integer): string;",
    [S](TPSCallArgs& a) { a.SetResult(S(a.Str(0).left(qsizetype(std::max<int64_t>(0, a.Int(1)))))); });
  F("function RightStr(const AText: string; const ACount: Integer): string;",
    [S](TPSCallArgs& a) { a.SetResult(S(a.Str(0).right(qsizetype(std::max<int64_t>(0, a.Int(1)))))); });
  F("function MidStr(const AText: string; const AStart, ACount: Integer): string;", [S](TPSCallArgs& a) {
    int64_t st = std::max<int64_t>(1, a.Int(1));
    a.SetResult(S(a.Str(0).mid(qsizetype(st - 1), qsizetype(std::max<int64_t>(0, a.Int(2))))));
  });
  F("function StartsText(const ASubText, AText: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(1).startsWith(a.Str(0), Qt::CaseInsensitive))); });
  F("function EndsText(const ASubText, AText: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(1).endsWith(a.Str(0), Qt::CaseInsensitive))); });
  F("function StartsStr(const ASubText, AText: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(1).startsWith(a.Str(0)))); });
  F("function EndsStr(const ASubText, AText: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(1).endsWith(a.Str(0)))); });
  F("function ContainsText(const AText, ASubText: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(0).contains(a.Str(1), Qt::CaseInsensitive))); });
  F("function ContainsStr(const AText, ASubText: string): Boolean;",
    [](TPSCallArgs& a) { a.SetResult(Value::Bool(a.Str(0).contains(a.Str(1)))); });
  F("function BoolToStr(B: Boolean; UseBoolStrs: Boolean = False): string;", [S](TPSCallArgs& a) {
    bool b = a.Bool(0);
    a.SetResult(S(a.Bool(1) ? (b ? QStringLiteral("True") : QStringLiteral("False")) : (b ? QStringLiteral("-1") : QStringLiteral("0"))));
  });
  F("function StrToBool(const S: string): Boolean;", [](TPSCallArgs& a) {
    QString s = a.Str(0).trimmed();
    int64_t v;
    if (s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) a.SetResult(Value::Bool(true));
    else if (s.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) a.SetResult(Value::Bool(false));
    else if (parseIntText(s, 64, v)) a.SetResult(Value::Bool(v != 0));
    else convertError(QStringLiteral("'%1' is not a valid boolean value").arg(s));
  });
  F("function UTF8Encode(const S: string): AnsiString;", [](TPSCallArgs& a) { a.SetResult(Value::AStr(a.Str(0).toUtf8())); });
  F("function UTF8Decode(const S: AnsiString): string;",
    [](TPSCallArgs& a) { a.SetResult(Value::Str(QString::fromUtf8(a[0].toAnsi()))); });
  F("function ExtractFileName(const FileName: string): string;", [S](TPSCallArgs& a) {
    QString f = a.Str(0);
    a.SetResult(S(f.mid(std::max(f.lastIndexOf(QChar('/')), f.lastIndexOf(QChar('\\'))) + 1)));
  });
  F("function ExtractFilePath(const FileName: string): string;", [S](TPSCallArgs& a) {
    QString f = a.Str(0);
    a.SetResult(S(f.left(std::max(f.lastIndexOf(QChar('/')), f.lastIndexOf(QChar('\\'))) + 1)));
  });
  F("function ExtractFileExt(const FileName: string): string;", [S](TPSCallArgs& a) {
    QString f = a.Str(0);
    qsizetype sep = std::max(f.lastIndexOf(QChar('/')), f.lastIndexOf(QChar('\\')));
    qsizetype dot = f.lastIndexOf(QChar('.'));
    a.SetResult(S(dot > sep ? f.mid(dot) : QString()));
  });
  F("function ChangeFileExt(const FileName, Extension: string): string;", [S](TPSCallArgs& a) {
    QString f = a.Str(0);
    qsizetype sep = std::max(f.lastIndexOf(QChar('/')), f.lastIndexOf(QChar('\\')));
    qsizetype dot = f.lastIndexOf(QChar('.'));
    a.SetResult(S((dot > sep ? f.left(dot) : f) + a.Str(1)));
  });
  F("function IncludeTrailingPathDelimiter(const S: string): string;", [S](TPSCallArgs& a) {
    QString f = a.Str(0);
    a.SetResult(S(f.endsWith(QChar('/')) ? f : f + QChar('/')));
  });
  F("function ExcludeTrailingPathDelimiter(const S: string): string;", [S](TPSCallArgs& a) {
    QString f = a.Str(0);
    while (f.size() > 1 && (f.endsWith(QChar('/')) || f.endsWith(QChar('\\')))) f.chop(1);
    a.SetResult(S(f));
  });

  // File name and line separators as on Linux ('\\' also separates folders).
  e.registerConst(QStringLiteral("PathDelim"), e.types.tChar, Value::Char('/'));
  e.registerConst(QStringLiteral("DirectorySeparator"), e.types.tChar, Value::Char('/'));
  e.registerConst(QStringLiteral("DriveDelim"), e.types.tString, Value::Str(QString()));
  e.registerConst(QStringLiteral("PathSep"), e.types.tChar, Value::Char(':'));
  e.registerConst(QStringLiteral("ExtensionSeparator"), e.types.tChar, Value::Char('.'));
  e.registerConst(QStringLiteral("LineEnding"), e.types.tChar, Value::Char('\n'));
  e.registerConst(QStringLiteral("sLineBreak"), e.types.tChar, Value::Char('\n'));
  Value separators;
  SetObj& bits = mutableSet(separators);
  for (int ch : {'/', '\\'}) bits.bits[ch >> 6] |= uint64_t(1) << (ch & 63);
  e.registerConst(QStringLiteral("AllowDirectorySeparators"), e.parseTypeDecl(QStringLiteral("set of Char")), separators);

  // ---- numbers
  auto M = [&](const char* decl, double (*fn)(double)) {
    F(decl, [fn](TPSCallArgs& a) { a.SetResult(Value::Float(fn(a.Float(0)))); });
  };
  M("function Sqrt(X: Extended): Extended;", [](double x) { return std::sqrt(x); });
  M("function Sin(X: Extended): Extended;", [](double x) { return std::sin(x); });
  M("function Cos(X: Extended): Extended;", [](double x) { return std::cos(x); });
  M("function Tan(X: Extended): Extended;", [](double x) { return std::tan(x); });
  M("function ArcTan(X: Extended): Extended;", [](double x) { return std::atan(x); });
  M("function Exp(X: Extended): Extended;", [](double x) { return std::exp(x); });
  M("function Ln(X: Extended): Extended;", [](double x) { return std::log(x); });
  M("function Log10(X: Extended): Extended;", [](double x) { return std::log10(x); });
  M("function Frac(X: Extended): Extended;", [](double x) { return x - std::trunc(x); });
  M("function Int(X: Extended): Extended;", [](double x) { return std::trunc(x); });
  F("function Power(Base, Exponent: Extended): Extended;", [](TPSCallArgs& a) { a.SetResult(Value::Float(std::pow(a.Float(0), a.Float(1)))); });
  F("function IntPower(Base: Extended; Exponent: Integer): Extended;",
    [](TPSCallArgs& a) { a.SetResult(Value::Float(std::pow(a.Float(0), double(a.Int(1))))); });
  F("function Floor(X: Extended): Int64;", [](TPSCallArgs& a) { a.SetResult(Value::Int(int64_t(std::floor(a.Float(0))))); });
  F("function Ceil(X: Extended): Int64;", [](TPSCallArgs& a) { a.SetResult(Value::Int(int64_t(std::ceil(a.Float(0))))); });
  F("function Max(A, B: Variant): Variant;", [](TPSCallArgs& a) { a.SetResult(variantMax(a[0], a[1], true)); });
  F("function Min(A, B: Variant): Variant;", [](TPSCallArgs& a) { a.SetResult(variantMax(a[0], a[1], false)); });
  F("function Random(Range: Integer = 0): Variant;", [](TPSCallArgs& a) {
    int64_t r = a.Int(0);
    if (r > 0) a.SetResult(Value::Int(int64_t(QRandomGenerator::global()->bounded(uint32_t(r)))));
    else a.SetResult(Value::Float(QRandomGenerator::global()->generateDouble()));
  });
  F("function RandomRange(const AFrom, ATo: Integer): Integer;", [](TPSCallArgs& a) {
    int64_t lo = std::min(a.Int(0), a.Int(1)), hi = std::max(a.Int(0), a.Int(1));
    a.SetResult(Value::Int(hi == lo ? lo : lo + int64_t(QRandomGenerator::global()->bounded(uint32_t(hi - lo)))));
  });
  F("procedure Randomize;", [](TPSCallArgs&) {});
  e.registerConst(QStringLiteral("Pi"), e.types.tExtended, Value::Float(M_PI));

  // ---- variants and misc
  F("function VarIsNull(const V: Variant): Boolean;", [](TPSCallArgs& a) { a.SetResult(Value::Bool(a[0].k == VK::Null)); });
  F("function VarIsEmpty(const V: Variant): Boolean;", [](TPSCallArgs& a) { a.SetResult(Value::Bool(a[0].k == VK::Empty)); });
  F("function VarToStr(const V: Variant): string;", [S](TPSCallArgs& a) { a.SetResult(S(a[0].toString())); });
  F("function VarType(const V: Variant): Integer;", [](TPSCallArgs& a) {
    static const int codes[] = {0, 1, 20, 5, 11, 8, 258, 256, 12, 12, 8204, 9, 13, 13, 12, 9};
    a.SetResult(Value::Int(codes[int(a[0].k)]));
  });
  F("procedure Abort;", [](TPSCallArgs&) { throw EPSError(QStringLiteral("EAbort"), QStringLiteral("Operation aborted")); });
  F("procedure FreeAndNil(var Obj: TObject);", [](TPSCallArgs& a) {
    if (TPSObject* o = a.Obj(0); o && !o->Destroyed) {
      o->Destroyed = true;
      o->Released();
    }
    a[0] = Value::Nil();
  });
  F("function ParamCount: Integer;", [](TPSCallArgs& a) {
    a.SetResult(Value::Int(std::max<int64_t>(0, a.engine()->params.size() - 1)));
  });
  F("function ParamStr(Index: Integer): string;", [S](TPSCallArgs& a) {
    int64_t i = a.Int(0);
    const QStringList& p = a.engine()->params;
    a.SetResult(S(i >= 0 && i < p.size() ? p[qsizetype(i)] : QString()));
  });
  F("procedure RaiseException(const ClassName, Msg: string);",
    [](TPSCallArgs& a) { throw EPSError(a.Str(0), a.Str(1)); });

  registerStdDate(e);
}

}  // namespace pscript
