#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

#include "platform/money.h"

// Conversions that behave as the Delphi runtime's do, for the texts the hotel's
// settings and system parameters hold.
namespace platform {

// EConvertError: a text that the conversion does not accept.
class ConvertError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Leading blanks, an optional sign, then decimal digits or "$"/"0x" and hex digits;
// nothing may follow. The value must fit a 32-bit Integer.
bool TryStrToInt(const QString &text, int &value);
int StrToInt(const QString &text);  // throws ConvertError
int StrToIntDef(const QString &text, int defaultValue);

// The date-time conversion of a Chinese Windows installation (short date
// "yyyy-MM-dd"): year, month and day separated by '-' or '/', optionally
// followed by a time "H:mm", "H:mm:ss" or "H:mm:ss.zzz" (with AM/PM too); a time
// alone is on 1899-12-30, Delphi's day 0. Lenient as Delphi is: "2008-1-1" and
// "2012-1-1 12:00" are accepted; impossible dates and trailing text are not.
bool TryStrToDateTime(const QString &text, QDateTime &value);
QDateTime StrToDateTime(const QString &text);  // throws ConvertError

// FormatDateTime with Delphi's letters: yyyy yy m mm d dd h hh n nn s ss z zzz,
// "m" after "h" meaning minutes, AM/PM, quoted text kept as it stands.
QString FormatDateTime(const QString &format, const QDateTime &value);

// Day of the week, Sunday = 1 ... Saturday = 7.
int DayOfWeek(const QDate &date);

// FloatToStr: general format with up to 15 significant digits, no grouping.
QString FloatToStr(double value);
// FormatFloat: '0' and '#' digit places, '.' and ',' (grouping), literal text
// around them (quoted or not, so "共计#条记录" works), up to three sections
// "positive;negative;zero"; rounded half away from zero, a leading minus.
// An empty pattern gives FloatToStr.
QString FormatFloat(const QString &pattern, double value);
// FormatCurr: the same patterns for a money value.
QString FormatCurr(const QString &pattern, Money value);

}  // namespace platform
