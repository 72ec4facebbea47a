/*
 * Turns script values into text by Pascal-style patterns and converts between Qt date-times and
 * doubles that count days. Float output rests on one step that splits a number into significant
 * digits and a decimal exponent; the plain and fixed-decimal conversions build on it, and the
 * Format and FormatFloat pattern readers build on those. Date output and decoding both go through
 * DateTimeToQt, so they agree on how a fraction of a day rounds to milliseconds. No function keeps
 * state between calls. Unusable Format specifiers and out-of-range date or time parts raise
 * EConvertError by throwing EPSError, while oversized widths and precisions raise EOutOfMemory.
 */
#include "platform/pascalscript/PSFormat.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/pascalscript/PSErrors.h"

namespace pscript {

namespace {

// Digits and decimal exponent of |d| rounded to prec significant digits.
void decimalDigits(double d, int prec, QString& digits, int& exp10) {
  // The C library does the rounding, so a carry is already in the exponent: 1234.5 at 5 digits
  // prints as 1.2345e+03 and gives "12345" and 3, while 9.99 at 2 digits prints as 1.0e+01 and
  // gives "10" and 1.
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*e", prec - 1, std::fabs(d));
  QString s = QString::fromLatin1(buf);
  int e = s.indexOf(QChar('e'));
  digits = s.left(e).remove(QChar('.'));
  exp10 = s.mid(e + 1).toInt();
}

// Expects bare digits. A leading minus would count as a digit and turn -123 into "-,123", so
// callers take the sign off first. A comma follows a digit when the number of digits still to come
// is a multiple of three: 1234567 gives 1,234,567.
QString groupThousands(const QString& intPart) {
  QString r;
  int n = int(intPart.size());
  for (int i = 0; i < n; i++) {
    r += intPart[i];
    int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) r += QChar(',');
  }
  return r;
}

// v with prec decimals. The value is taken to 15 significant digits first and
// then rounded half away from zero, so 0.125 gives 0.13 and 1.005 gives 1.01
// (binary rounding of the C library would give 0.12 and 1.00).
QString fixed(double v, int prec) {
  // These values have no usable fixed form here, so the result may be NAN, INF or exponent text
  // instead of digits with a point.
  if (std::isnan(v) || std::isinf(v) || std::fabs(v) >= 1e300) return FloatToStrPas(v);
  prec = std::clamp(prec, 0, 300);
  if (v == 0) return prec > 0 ? QStringLiteral("0.") + QString(prec, QChar('0')) : QStringLiteral("0");
  QString digits;
  int e;
  decimalDigits(v, 15, digits, e);
  // digits d1 d2 ... d15 stand for d1.d2...d15 * 10^e; keep the ones before
  // the (prec+1)-th decimal.
  int keep = e + 1 + prec;
  QString kept;
  if (keep >= int(digits.size())) {
    kept = digits + QString(keep - int(digits.size()), QChar('0'));
  } else if (keep >= 0) {
    // When keep is 0 nothing is kept but the first digit still decides the rounding: 0.006 with 2
    // decimals has keep 0, the 6 rounds up and kept becomes "1", which the code below places as
    // 0.01.
    kept = digits.left(keep);
    if (digits[keep] >= QChar('5')) {
      int k = keep - 1;
      for (; k >= 0; k--) {
        if (kept[k] == QChar('9')) {
          kept[k] = QChar('0');
        } else {
          kept[k] = QChar(kept[k].unicode() + 1);
          break;
        }
      }
      // The carry ran through nines only, or there was no digit to raise, so the number grows by
      // one digit: 9.99 with 1 decimal goes from "99" to "100" and comes out as 10.0.
      if (k < 0) {
        kept.prepend(QChar('1'));
        e++;
      }
    }
  }
  // kept now holds the digits of round(|v| * 10^prec); place the point.
  int intLen = int(kept.size()) - prec;
  QString ip, fp;
  if (intLen > 0) {
    ip = kept.left(intLen);
    fp = kept.mid(intLen);
  } else {
    // The value is below 1, so zeros fill the gap between the point and the first kept digit. If
    // keep was negative, kept is empty and the fraction is all zeros.
    ip = QStringLiteral("0");
    fp = QString(-intLen, QChar('0')) + kept;
  }
  while (ip.size() > 1 && ip.startsWith(QChar('0'))) ip.remove(0, 1);
  // A negative value that rounds to nothing loses its sign: -0.001 with 2 decimals gives 0.00, not
  // -0.00.
  bool zero = true;
  for (QChar c : ip + fp)
    if (c != QChar('0')) zero = false;
  QString r = (v < 0 && !zero ? QStringLiteral("-") : QString()) + ip;
  if (prec > 0) r += QChar('.') + fp;
  return r;
}

[[noreturn]] void badFormat(const QString& fmt) {
  throw EPSError(QStringLiteral("EConvertError"), QStringLiteral("Format '%1' invalid or incompatible with argument").arg(fmt));
}

}  // namespace

// Shortest text at 15 significant digits, with trailing zeros cut. Plain notation covers exponents
// from -5 to 14, so 0.00001 stays as it is while 0.000001 becomes 1E-6 and 1e15 becomes 1E15.
QString FloatToStrPas(double d) {
  if (std::isnan(d)) return QStringLiteral("NAN");
  if (std::isinf(d)) return d > 0 ? QStringLiteral("INF") : QStringLiteral("-INF");
  if (d == 0) return QStringLiteral("0");
  QString digits;
  int e;
  decimalDigits(d, 15, digits, e);
  while (digits.size() > 1 && digits.endsWith(QChar('0'))) digits.chop(1);
  QString sign = d < 0 ? QStringLiteral("-") : QString();
  if (e >= 15 || e < -5) {
    QString m = digits.left(1);
    if (digits.size() > 1) m += QChar('.') + digits.mid(1);
    return sign + m + QChar('E') + QString::number(e);
  }
  if (e >= 0) {
    // Trailing zeros were stripped above, so the integer part may need them back: 1500 arrives as
    // "15" with exponent 3 and is padded to four digits.
    QString ip = digits.left(e + 1);
    while (ip.size() < e + 1) ip += QChar('0');
    QString fp = digits.mid(e + 1);
    return sign + ip + (fp.isEmpty() ? QString() : QChar('.') + fp);
  }
  return sign + QStringLiteral("0.") + QString(-e - 1, QChar('0')) + digits;
}

// Walks the pattern once, with argi as the next argument to use. Both '*' and the conversion
// itself advance argi, so a '*' width must come before its value in args. Arguments left over at
// the end are ignored.
QString FormatPas(const QString& fmt, const std::vector<Value>& args) {
  QString out;
  size_t argi = 0;
  int n = int(fmt.size());
  for (int i = 0; i < n; i++) {
    QChar c = fmt[i];
    if (c != QChar('%')) {
      out += c;
      continue;
    }
    int start = i;
    if (++i >= n) badFormat(fmt);
    if (fmt[i] == QChar('%')) {
      out += QChar('%');
      continue;
    }
    // [index:] [-] [width] [.prec] type
    auto readNum = [&](int& v) -> bool {
      // The star takes its number from the argument list. A negative number obtained this way
      // later counts as no width or no precision.
      if (i < n && fmt[i] == QChar('*')) {
        if (argi >= args.size()) badFormat(fmt);
        v = int(args[argi++].toInt());
        i++;
        return true;
      }
      bool any = false;
      v = 0;
      while (i < n && fmt[i].isDigit()) {
        // Further digits are skipped once v has nine of them, which keeps the int from
        // overflowing. The largest result, 999999999, is still above the block limit checked
        // below, so an absurd width is refused rather than shortened.
        if (v < 100000000) v = v * 10 + fmt[i].digitValue();
        i++;
        any = true;
      }
      return any;
    };
    int num = 0;
    bool left = false;
    int width = -1, prec = -1;
    // An argument index is digits followed by ':'; a '*' here is a width.
    int save = i;
    while (i < n && fmt[i].isDigit()) i++;
    if (i > save && i < n && fmt[i] == QChar(':')) {
      // An index moves the running position for good: after "%0:s" a plain "%s" takes argument 1.
      // An index past the end is caught by the size check before the argument is read.
      argi = size_t(fmt.mid(save, i - save).toULongLong());
      i++;
    } else {
      i = save;
    }
    if (i < n && fmt[i] == QChar('-')) {
      left = true;
      i++;
    }
    if (readNum(num)) width = num;
    if (i < n && fmt[i] == QChar('.')) {
      i++;
      // The return value is not needed: a point without digits leaves num at 0, so "%.f" prints no
      // decimals.
      readNum(num);
      prec = num;
    }
    if (i >= n) badFormat(fmt);
    // Must run before any padding is built. With two-byte characters the limit is 536870912 of
    // them; an unset width or precision is -1 and passes.
    checkScriptBlock(width, sizeof(QChar));
    checkScriptBlock(prec, sizeof(QChar));
    QChar type = fmt[i].toLower();
    if (argi >= args.size()) badFormat(fmt.mid(start, i - start + 1));
    const Value& a = args[argi++].deref();
    QString s;
    bool isInt = a.k == VK::Int || a.k == VK::Bool;
    bool isNum = isInt || a.k == VK::Float;
    bool isStr = a.k == VK::Str || a.k == VK::AStr || a.k == VK::Char;
    switch (type.unicode()) {
      case 'd':
      case 'u': {
        if (!isInt) badFormat(fmt.mid(start, i - start + 1));
        int64_t v = a.i;
        // A negative number is shown as its unsigned 32-bit pattern, so -1 prints as 4294967295.
        if (type == QChar('u') && v < 0) v = int64_t(uint32_t(v));
        // Negating in unsigned arithmetic keeps the lowest int64 value from overflowing. Zeros for
        // the precision are added before the sign, so "%.5d" of -42 gives -00042.
        QString digits = QString::number(v < 0 ? 0 - uint64_t(v) : uint64_t(v));
        if (prec > 0 && digits.size() < prec) digits = QString(prec - digits.size(), QChar('0')) + digits;
        s = (v < 0 ? QStringLiteral("-") : QString()) + digits;
        break;
      }
      case 'x': {
        if (!isInt) badFormat(fmt.mid(start, i - start + 1));
        // Negative values that fit in 32 bits print as 8 hex digits, so -1 gives FFFFFFFF; lower
        // ones use the full 16.
        s = QString::number(uint64_t(a.i < 0 && a.i >= INT32_MIN ? uint32_t(a.i) : uint64_t(a.i)), 16).toUpper();
        if (prec > 0 && s.size() < prec) s = QString(prec - s.size(), QChar('0')) + s;
        break;
      }
      case 's':
        if (!isStr) badFormat(fmt.mid(start, i - start + 1));
        s = a.toString();
        // For strings the precision is a maximum length, not a minimum: "%.3s" of "abcdef" gives
        // "abc".
        if (prec >= 0 && s.size() > prec) s = s.left(prec);
        break;
      case 'f':
      case 'n':
      case 'm': {
        if (!isNum) badFormat(fmt.mid(start, i - start + 1));
        s = fixed(a.toFloat(), prec < 0 ? 2 : prec);
        // 'n' and 'm' give the same output, the 'f' text with grouped thousands: -1234567.891
        // becomes -1,234,567.89.
        if (type != QChar('f')) {
          bool neg = s.startsWith(QChar('-'));
          if (neg) s.remove(0, 1);
          int dot = s.indexOf(QChar('.'));
          QString ip = dot < 0 ? s : s.left(dot);
          s = groupThousands(ip) + (dot < 0 ? QString() : s.mid(dot));
          if (neg) s.prepend(QChar('-'));
        }
        break;
      }
      case 'e': {
        if (!isNum) badFormat(fmt.mid(start, i - start + 1));
        int p = prec < 0 ? 15 : std::max(1, prec);
        double v = a.toFloat();
        QString digits;
        int e;
        decimalDigits(v, p, digits, e);
        if (v == 0) e = 0;
        // One digit before the point and an exponent with a sign and at least three digits: 1234.5
        // with "%.3e" gives 1.23E+003, as the precision counts significant digits here, not
        // decimals.
        s = (v < 0 ? QStringLiteral("-") : QString()) + digits.left(1) + (p > 1 ? QChar('.') + digits.mid(1) : QString()) +
            QStringLiteral("E") + (e < 0 ? QChar('-') : QChar('+')) + QStringLiteral("%1").arg(std::abs(e), 3, 10, QChar('0'));
        break;
      }
      case 'g': {
        if (!isNum) badFormat(fmt.mid(start, i - start + 1));
        s = FloatToStrPas(a.toFloat());
        break;
      }
      case 'p': s = QStringLiteral("%1").arg(uint64_t(a.i), 8, 16, QChar('0')).toUpper(); break;
      default: badFormat(fmt.mid(start, i - start + 1));
    }
    // Width only pads with spaces and does not cut longer text.
    if (width > 0 && s.size() < width) s = left ? s.leftJustified(width) : s.rightJustified(width);
    out += s;
  }
  return out;
}

// Picks a section by the sign of v, splits it into prefix, number pattern and suffix, then fits
// the digits to the pattern. For example, "#,##0.0#" with 1234.5 needs one integer digit and one
// to two decimals, and gives 1,234.5.
QString FormatFloatPas(const QString& fmtIn, double v) {
  QStringList sections;
  {
    QString cur;
    QChar quote;
    for (QChar c : fmtIn) {
      if (!quote.isNull()) {
        if (c == quote) quote = QChar();
        // Quotes stay in the section text here, because the second pass below needs them to tell
        // literals from placeholders.
        cur += c;
      } else if (c == QChar('"') || c == QChar('\'')) {
        quote = c;
        cur += c;
      } else if (c == QChar(';')) {
        sections << cur;
        cur.clear();
      } else {
        cur += c;
      }
    }
    sections << cur;
  }
  QString fmt = sections[0];
  bool negSection = false;
  if (v < 0 && sections.size() > 1 && !sections[1].isEmpty()) {
    fmt = sections[1];
    // The negative section supplies its own marking, so no minus is added later: "0.00;(0.00)"
    // turns -5 into (5.00). An empty section falls back to the first one.
    negSection = true;
  }
  if (v == 0 && sections.size() > 2 && !sections[2].isEmpty()) fmt = sections[2];
  if (fmt.isEmpty()) return FloatToStrPas(v);
  // Split into prefix literal, number pattern and suffix literal.
  QString prefix, pattern, suffix;
  // 0 is the prefix, 1 the number pattern, 2 the suffix. The stage only grows, so placeholder
  // characters after the pattern has ended are copied as plain text.
  int stage = 0;
  QChar quote;
  for (QChar c : fmt) {
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      else (stage == 0 ? prefix : suffix) += c;
      continue;
    }
    if (c == QChar('"') || c == QChar('\'')) {
      quote = c;
      if (stage == 1) stage = 2;
      continue;
    }
    bool ph = c == QChar('0') || c == QChar('#') || c == QChar('.') || c == QChar(',') ||
              ((c == QChar('E') || c == QChar('e') || c == QChar('+') || c == QChar('-')) && stage == 1);
    if (ph && stage < 2) {
      stage = 1;
      pattern += c;
    } else {
      if (stage == 1) stage = 2;
      (stage == 0 ? prefix : suffix) += c;
    }
  }
  if (pattern.isEmpty()) return prefix + suffix;
  int ePos = pattern.indexOf(QChar('E'), 0, Qt::CaseInsensitive);
  QString numPat = ePos >= 0 ? pattern.left(ePos) : pattern;
  bool thousands = numPat.contains(QChar(','));
  numPat.remove(QChar(','));
  int dot = numPat.indexOf(QChar('.'));
  QString ip = dot < 0 ? numPat : numPat.left(dot);
  QString fp = dot < 0 ? QString() : numPat.mid(dot + 1);
  int minInt = int(ip.count(QChar('0')));
  int minFrac = int(fp.count(QChar('0')));
  int maxFrac = int(fp.size());
  double av = std::fabs(v);
  QString expText;
  if (ePos >= 0) {
    int e = av == 0 ? 0 : int(std::floor(std::log10(av)));
    // The exponent is lowered so that the mantissa fills the integer placeholders: 12345 with
    // "0.00E+00" is scaled to 1.2345 and gives 1.23E+04, while two integer placeholders would
    // scale it to 12.345.
    int intDigits = std::max(1, int(ip.size()));
    e -= intDigits - 1;
    av /= std::pow(10.0, e);
    QString ep = pattern.mid(ePos + 1);
    bool plus = ep.startsWith(QChar('+'));
    int expDigits = int(ep.count(QChar('0')));
    expText = QString(pattern[ePos]) + (e < 0 ? QStringLiteral("-") : plus ? QStringLiteral("+") : QString()) +
              QStringLiteral("%1").arg(std::abs(e), expDigits, 10, QChar('0'));
  }
  QString s = fixed(av, maxFrac);
  int sd = s.indexOf(QChar('.'));
  QString si = sd < 0 ? s : s.left(sd);
  QString sf = sd < 0 ? QString() : s.mid(sd + 1);
  while (sf.size() > minFrac && sf.endsWith(QChar('0'))) sf.chop(1);
  // Without a '0' before the point the lone zero is dropped, so "#.##" shows 0.5 as .5. If that
  // leaves no text at all, num falls back to "0" below.
  if (si == QLatin1String("0") && minInt == 0) si.clear();
  while (si.size() < minInt) si.prepend(QChar('0'));
  if (thousands) si = groupThousands(si);
  QString num = si + (sf.isEmpty() ? QString() : QChar('.') + sf) + expText;
  if (num.isEmpty()) num = QStringLiteral("0");
  // Judged on the rounded digits, so -0.001 with "0.00" shows no minus. Commas are skipped because
  // si may already be grouped. The sign goes before the prefix: "$0.00" with -5 gives -$5.00.
  bool isZero = true;
  for (QChar c : si + sf)
    if (c != QChar('0') && c != QChar(',')) isZero = false;
  QString sign = (v < 0 && !negSection && !isZero) ? QStringLiteral("-") : QString();
  return sign + prefix + num + suffix;
}

// Day 0 is 30 December 1899, whose Julian day is 2415019. The time of day adds to the magnitude,
// also before day 0: 06:00 on 29 December 1899 is -1.25, not -0.75.
double DateTimeFromQt(const QDateTime& d) {
  double days = double(d.date().toJulianDay() - 2415019);
  double frac = d.time().msecsSinceStartOfDay() / 86400000.0;
  return days >= 0 ? days + frac : days - frac;
}

QDateTime DateTimeToQt(double dt) {
  double days = std::trunc(dt);
  // The fraction is read as a magnitude, matching DateTimeFromQt, so -1.25 gives day -1 at 06:00.
  double frac = std::fabs(dt - days);
  int64_t ms = int64_t(std::llround(frac * 86400000.0));
  // Rounding can reach a full day, which a QTime cannot hold: 1.9999999999 becomes day 2 at 00:00.
  if (ms >= 86400000) {
    ms -= 86400000;
    days += dt >= 0 ? 1 : -1;
  }
  QDate date = QDate::fromJulianDay(int64_t(days) + 2415019);
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(ms)));
}

// The result is a whole number, negative for dates before 30 December 1899. Impossible dates such
// as 30 February raise EConvertError.
double EncodeDatePas(int y, int m, int d) {
  QDate date(y, m, d);
  if (!date.isValid() || y < 1 || y > 9999)
    throw EPSError(QStringLiteral("EConvertError"), QStringLiteral("Invalid argument to date encode"));
  return double(date.toJulianDay() - 2415019);
}

double EncodeTimePas(int h, int n, int s, int ms) {
  if (h < 0 || h > 23 || n < 0 || n > 59 || s < 0 || s > 59 || ms < 0 || ms > 999)
    throw EPSError(QStringLiteral("EConvertError"), QStringLiteral("Invalid argument to time encode"));
  // The result is a fraction of a day below 1, so 06:00 gives 0.25 and can be added to an encoded
  // date that is not negative.
  return (h * 3600000.0 + n * 60000.0 + s * 1000.0 + ms) / 86400000.0;
}

void DecodeDatePas(double dt, int& y, int& m, int& d) {
  QDate date = DateTimeToQt(dt).date();
  y = date.year();
  m = date.month();
  d = date.day();
}

void DecodeTimePas(double dt, int& h, int& n, int& s, int& ms) {
  QTime t = DateTimeToQt(dt).time();
  h = t.hour();
  n = t.minute();
  s = t.second();
  ms = t.msec();
}

// Reads the pattern as runs of one letter, ignoring case, where the run length picks the form. The
// composite forms call this function again with simpler patterns that contain none of the
// composite letters, so the recursion ends after one level.
QString FormatDateTimePas(const QString& fmtIn, double dt) {
  QString fmt = fmtIn.isEmpty() ? QStringLiteral("c") : fmtIn;
  QDateTime q = DateTimeToQt(dt);
  QDate d = q.date();
  QTime t = q.time();
  // The order matches Qt, which numbers Monday and January as 1, hence the index minus one. The
  // names are English whatever the system locale.
  static const char* longDays[] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
  static const char* longMonths[] = {"January", "February", "March", "April", "May", "June", "July",
                                     "August", "September", "October", "November", "December"};
  QString out;
  // Lets 'm' mean minutes after an hour. Separators leave it set and a handled 'm' clears it, so
  // in "hh:mm dd/mm" the first mm is minutes and the second is the month.
  bool lastWasHour = false;
  int n = int(fmt.size());
  auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QChar('0')); };
  for (int i = 0; i < n;) {
    QChar c = fmt[i];
    QChar lc = c.toLower();
    int run = 1;
    while (i + run < n && fmt[i + run].toLower() == lc) run++;
    if (c == QChar('"') || c == QChar('\'')) {
      int j = i + 1;
      while (j < n && fmt[j] != c) out += fmt[j++];
      i = j + 1;
      continue;
    }
    if (lc == QChar('y')) {
      out += run <= 2 ? two(d.year() % 100) : QString::number(d.year()).rightJustified(4, QChar('0'));
      i += run;
      lastWasHour = false;
      continue;
    }
    if (lc == QChar('m')) {
      if (lastWasHour && run <= 2) {
        out += run == 1 ? QString::number(t.minute()) : two(t.minute());
      } else if (run == 1) out += QString::number(d.month());
      else if (run == 2) out += two(d.month());
      else if (run == 3) out += QString::fromLatin1(longMonths[d.month() - 1]).left(3);
      else out += QString::fromLatin1(longMonths[d.month() - 1]);
      i += run;
      lastWasHour = false;
      continue;
    }
    if (lc == QChar('d')) {
      if (run == 1) out += QString::number(d.day());
      else if (run == 2) out += two(d.day());
      else if (run == 3) out += QString::fromLatin1(longDays[d.dayOfWeek() - 1]).left(3);
      else if (run == 4) out += QString::fromLatin1(longDays[d.dayOfWeek() - 1]);
      else out += FormatDateTimePas(QStringLiteral("yyyy/mm/dd"), dt);
      i += run;
      continue;
    }
    if (lc == QChar('h')) {
      int h = t.hour();
      // The marker is looked for from this point to the end of the pattern, since the hour is
      // written before it is reached. In 12-hour form 0 and 12 both show as 12, and 13 as 1.
      bool ampm = fmt.mid(i).contains(QLatin1String("am/pm"), Qt::CaseInsensitive) ||
                  fmt.mid(i).contains(QLatin1String("a/p"), Qt::CaseInsensitive);
      if (ampm) h = h % 12 == 0 ? 12 : h % 12;
      out += run == 1 ? QString::number(h) : two(h);
      i += run;
      lastWasHour = true;
      continue;
    }
    if (lc == QChar('n')) {
      out += run == 1 ? QString::number(t.minute()) : two(t.minute());
      i += run;
      continue;
    }
    if (lc == QChar('s')) {
      out += run == 1 ? QString::number(t.second()) : two(t.second());
      i += run;
      continue;
    }
    if (lc == QChar('z')) {
      out += run >= 3 ? QStringLiteral("%1").arg(t.msec(), 3, 10, QChar('0')) : QString::number(t.msec());
      i += run;
      continue;
    }
    // The marker is consumed whole, so its 'm' is not taken for a month or minute. An 'a' that
    // starts neither marker is copied as text.
    if (lc == QChar('a') && fmt.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
      out += t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
      i += 5;
      continue;
    }
    if (lc == QChar('a') && fmt.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
      out += t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
      i += 3;
      continue;
    }
    if (lc == QChar('c') && run == 1) {
      out += FormatDateTimePas(QStringLiteral("yyyy/mm/dd"), dt);
      // At exactly midnight the time is left out, so a pure date prints as a date alone.
      if (t.msecsSinceStartOfDay() != 0) out += QChar(' ') + FormatDateTimePas(QStringLiteral("hh:nn:ss"), dt);
      i++;
      continue;
    }
    if (lc == QChar('t')) {
      out += FormatDateTimePas(run >= 2 ? QStringLiteral("hh:nn:ss") : QStringLiteral("hh:nn"), dt);
      i += run;
      continue;
    }
    if (c == QChar('/')) {
      // The slash stands for the date separator, which is a dash here, so "yyyy/mm/dd" prints like
      // 2024-03-05. A literal slash has to be quoted.
      out += QChar('-');
      i++;
      continue;
    }
    out += c;
    i++;
  }
  return out;
}

}  // namespace pscript
