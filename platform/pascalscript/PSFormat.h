#pragma once
// Number, text and date formatting in the manner of the Object Pascal
// run-time library, as scripts expect it.

#include <QDateTime>
#include <QString>
#include <vector>

#include "platform/pascalscript/PSValue.h"

namespace pscript {

// Shortest text of a float with 15 significant digits ("0.1", "1E20", "-1.5E-7").
QString FloatToStrPas(double d);
// Format with %d %u %x %s %f %e %g %n %m %p and width, precision, "-" and index;
// throws EPSError (EConvertError) on a bad format or argument.
QString FormatPas(const QString& fmt, const std::vector<Value>& args);
// FormatFloat("#,##0.00", v) and friends.
QString FormatFloatPas(const QString& fmt, double v);
// FormatDateTime("yyyy-mm-dd hh:nn:ss", dt).
QString FormatDateTimePas(const QString& fmt, double dt);

// TDateTime: days since 1899-12-30, the fraction is the time of day.
double DateTimeFromQt(const QDateTime& d);
QDateTime DateTimeToQt(double dt);
double EncodeDatePas(int y, int m, int d);  // throws EPSError on invalid values
double EncodeTimePas(int h, int n, int s, int ms);
void DecodeDatePas(double dt, int& y, int& m, int& d);
void DecodeTimePas(double dt, int& h, int& n, int& s, int& ms);

}  // namespace pscript
