#include "platform/pshost/PSGeneralFuncs.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace pshost {

namespace {

const QDate kZeroDate(1899, 12, 30);

bool IsNumberChar(QChar c)
{
    return c.isDigit() || c == QLatin1Char('+') || c == QLatin1Char('-') || c == QLatin1Char('E')
           || c == QLatin1Char('e');
}

// Characters up to position p (exclusive) that are not part of a number removed.
QString StripBefore(const QString &s, qsizetype p)
{
    QString head;
    for (qsizetype i = 0; i < p; ++i)
        if (IsNumberChar(s[i]))
            head += s[i];
    return head;
}

// Characters from..from+count of s as a number; 0 when they are none.
int NumberAt(const QString &s, int from, int count)
{
    bool ok = false;
    const int v = s.mid(from - 1, count).trimmed().toInt(&ok);
    return ok ? v : 0;
}

} // namespace

bool TextToFloatSep(const QString &s, QChar decimalSeparator, double &value)
{
    QString t = s.trimmed();
    if (decimalSeparator != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(decimalSeparator, QLatin1Char('.'));
    }
    static const QRegularExpression re(QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    if (!re.match(t).hasMatch())
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return false;
    value = v;
    return true;
}

double StrToFloatGeneral(const QString &s, double def, const THostFormatSettings &fs)
{
    double v = 0;
    if (TextToFloatSep(s, fs.DecimalSeparator, v))
        return v;
    for (QChar c : s)
        if (!(c == QLatin1Char(' ') || c == QLatin1Char('+') || c == QLatin1Char(',') || c == QLatin1Char('-')
              || c == QLatin1Char('.') || c.isDigit() || c == QLatin1Char('E') || c == QLatin1Char('e')
              || c == fs.DecimalSeparator || c == fs.ThousandSeparator))
            return def;
    qsizetype p = -1;
    for (qsizetype i = s.size() - 1; i >= 0 && p < 0; --i)
        if (s[i] == QLatin1Char('.') || s[i] == QLatin1Char(',') || s[i] == fs.DecimalSeparator)
            p = i;
    QString t;
    QChar separator = fs.DecimalSeparator;
    if (p < 0) {
        t = s + fs.DecimalSeparator + QLatin1Char('0');
    } else if (s.count(s[p]) > 1) {
        // Thousands grouping: three digits after the last separator and every
        // separator four places before the next one.
        if (s.size() - p - 1 != 3)
            return def;
        qsizetype next = p;
        for (qsizetype i = p - 1; i >= 0; --i) {
            const QChar c = s[i];
            if (c == QLatin1Char(' ') || c == QLatin1Char(',') || c == QLatin1Char('.') || c == s[p]) {
                if (next - i != 4)
                    return def;
                next = i;
            }
        }
        t = StripBefore(s, p) + s.mid(p + 1) + fs.DecimalSeparator + QLatin1Char('0');
    } else {
        separator = s[p];
        t = StripBefore(s, p) + s.mid(p);
    }
    return TextToFloatSep(t, separator, v) ? v : def;
}

QString FloatToDEF_FloatStr(double f)
{
    // The run time's general format: plain digits for magnitudes from 1E-5
    // to below 1E15, else mantissa and exponent ("1.5E20", "2E-7").
    const double a = std::fabs(f);
    if (f == 0 || (a >= 1e-5 && a < 1e15))
        return QString::number(f, 'f', QLocale::FloatingPointShortest);
    QString s = QString::number(f, 'e', QLocale::FloatingPointShortest);
    const qsizetype e = s.indexOf(QLatin1Char('e'));
    const int exponent = s.mid(e + 1).toInt();
    return s.left(e) + QStringLiteral("E") + QString::number(exponent);
}

bool EncodeDateTimeValue(int year, int month, int day, int hour, int minute, int second, int msec,
                         double &value)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0 || msec > 999)
        return false;
    const double time = (hour * 3600000.0 + minute * 60000.0 + second * 1000.0 + msec) / 86400000.0;
    if (year == 0 && month == 0 && day == 0) {
        value = time;
        return true;
    }
    const QDate d(year, month, day);
    if (!d.isValid() || year < 1)
        return false;
    const double date = double(kZeroDate.daysTo(d));
    value = date >= 0 ? date + time : date - time;
    return true;
}

void DecodeDateTimeValue(double dt, int &year, int &month, int &day, int &hour, int &minute, int &second, int &msec)
{
    double days = std::trunc(dt);
    qint64 ms = qint64(std::llround(std::fabs(dt - days) * 86400000.0));
    if (ms >= 86400000) {
        ms -= 86400000;
        days += dt < 0 ? -1 : 1;
    }
    const QDate d = kZeroDate.addDays(qint64(days));
    year = d.year();
    month = d.month();
    day = d.day();
    hour = int(ms / 3600000);
    minute = int(ms / 60000 % 60);
    second = int(ms / 1000 % 60);
    msec = int(ms % 1000);
}

QString DateTimeToDEF_DateTimeFormat(double dt)
{
    if (dt == 0)
        return QString();
    int y, mo, d, h, mi, s, ms;
    DecodeDateTimeValue(dt, y, mo, d, h, mi, s, ms);
    return QStringLiteral("%1-%2-%3T%4:%5:%6")
        .arg(y, 4, 10, QLatin1Char('0'))
        .arg(mo, 2, 10, QLatin1Char('0'))
        .arg(d, 2, 10, QLatin1Char('0'))
        .arg(h, 2, 10, QLatin1Char('0'))
        .arg(mi, 2, 10, QLatin1Char('0'))
        .arg(s, 2, 10, QLatin1Char('0'));
}

double DEF_DateTimeFormatToDateTime(const QString &text)
{
    const int year = NumberAt(text, 1, 4);
    int month = 0, day = 0, hour, minute, second;
    if (year != 0 || text.size() < 3 || text[2] != QLatin1Char(':')) {
        month = NumberAt(text, 6, 2);
        day = NumberAt(text, 9, 2);
        hour = NumberAt(text, 12, 2);
        minute = NumberAt(text, 15, 2);
        second = NumberAt(text, 18, 2);
    } else {
        hour = NumberAt(text, 1, 2);
        minute = NumberAt(text, 4, 2);
        second = NumberAt(text, 7, 2);
    }
    double v = 0;
    const bool withDate = year != 0 && month != 0 && day != 0;
    if (!EncodeDateTimeValue(withDate ? year : 0, withDate ? month : 0, withDate ? day : 0, hour, minute, second, 0, v))
        return 0;
    return v;
}

double IncTimes(double time, int hours, int minutes, int seconds, int msecs)
{
    const qint64 part = qint64(hours % 24) * 3600000 + qint64(minutes) * 60000 + qint64(seconds) * 1000 + msecs;
    double r = time + hours / 24 + double(part) / 86400000.0;
    if (r < 0)
        r += 1;
    return r;
}

bool TextToDateTime(const QString &s, const THostFormatSettings &fs, double &value)
{
    const QString t = s.trimmed();
    if (t.isEmpty())
        return false;
    // The order of year, month and day in the user's short date format.
    QString order;
    for (QChar c : fs.ShortDateFormat.toLower())
        if ((c == QLatin1Char('y') || c == QLatin1Char('m') || c == QLatin1Char('d')) && !order.contains(c))
            order += c;
    if (order.size() != 3)
        order = QStringLiteral("ymd");
    QString datePart, timePart;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    if (blank >= 0) {
        datePart = t.left(blank);
        timePart = t.mid(blank + 1).trimmed();
    } else if (t.contains(fs.TimeSeparator) && !t.contains(fs.DateSeparator)) {
        timePart = t;
    } else {
        datePart = t;
    }
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, sec = 0, ms = 0;
    if (!datePart.isEmpty()) {
        const QStringList parts = datePart.split(fs.DateSeparator);
        if (parts.size() != 3)
            return false;
        for (int i = 0; i < 3; ++i) {
            bool ok = false;
            const int n = parts[i].toInt(&ok);
            if (!ok || parts[i].isEmpty())
                return false;
            switch (order[i].unicode()) {
            case 'y': y = parts[i].size() <= 2 ? (n < 50 ? 2000 + n : 1900 + n) : n; break;
            case 'm': mo = n; break;
            default: d = n; break;
            }
        }
        if (y == 0 || mo == 0 || d == 0)
            return false;
    }
    if (!timePart.isEmpty()) {
        const QStringList parts = timePart.split(fs.TimeSeparator);
        if (parts.size() < 2 || parts.size() > 3)
            return false;
        int *fields[] = {&h, &mi, &sec};
        for (int i = 0; i < parts.size(); ++i) {
            QString p = parts[i];
            if (i == 2 && p.contains(QLatin1Char('.'))) {
                bool ok = false;
                ms = p.section(QLatin1Char('.'), 1).left(3).leftJustified(3, QLatin1Char('0')).toInt(&ok);
                if (!ok)
                    return false;
                p = p.section(QLatin1Char('.'), 0, 0);
            }
            bool ok = false;
            *fields[i] = p.toInt(&ok);
            if (!ok)
                return false;
        }
    }
    return EncodeDateTimeValue(y, mo, d, h, mi, sec, ms, value);
}

double StrToDateTimeGeneral(const QString &s, double def, const THostFormatSettings &fs)
{
    double v = 0;
    if (TextToDateTime(s, fs, v))
        return v;
    QString t = s;
    for (QChar &c : t)
        if (c == QLatin1Char('-') || c == QLatin1Char('.') || c == QLatin1Char('/'))
            c = fs.DateSeparator;
    return TextToDateTime(t, fs, v) ? v : def;
}

} // namespace pshost
