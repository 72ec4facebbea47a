#pragma once
// General routines of the host library that scripts call: lenient number
// and date reading, the fixed date-time text format and time arithmetic.
// Dates are TDateTime values: days since 1899-12-30, the time as fraction.
#include "platform/pshost/PSHostGlobals.h"

#include <QString>

namespace pshost {

// Reads a float with the given decimal separator as the run time does:
// blanks around, a sign, digits, one separator, an exponent. No grouping.
bool TextToFloatSep(const QString &s, QChar decimalSeparator, double &value);
// A float written with "." or "," as decimal or thousands separator.
double StrToFloatGeneral(const QString &s, double def, const THostFormatSettings &fs);
// The shortest decimal text of f with "." as decimal separator.
QString FloatToDEF_FloatStr(double f);

// Date and time text in the user's order and separators; false when invalid.
bool TextToDateTime(const QString &s, const THostFormatSettings &fs, double &value);
double StrToDateTimeGeneral(const QString &s, double def, const THostFormatSettings &fs);

// "yyyy-mm-ddThh:nn:ss"; 0 gives an empty text.
QString DateTimeToDEF_DateTimeFormat(double dt);
double DEF_DateTimeFormatToDateTime(const QString &text);
double IncTimes(double time, int hours, int minutes, int seconds, int msecs);

// TDateTime from a date and a time of day, and back (false when invalid).
bool EncodeDateTimeValue(int year, int month, int day, int hour, int minute, int second, int msec,
                         double &value);
void DecodeDateTimeValue(double dt, int &year, int &month, int &day, int &hour, int &minute, int &second,
                         int &msec);

} // namespace pshost
