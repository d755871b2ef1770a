// getdate, Jet's Date(), datediff, dateadd, datepart, year, month, day, isdate,
// and Jet's DateSerial and TimeSerial.
// Weeks start on Sunday and weekday 1 is Sunday (SQL Server's DATEFIRST 7).

#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"

#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace db::embedded::detail {
namespace {

// Looks the part up with datePartOf; on failure it sets SQL Server's error on the context and
// returns nothing, so callers must return at once without setting another result.
std::optional<DatePart> partArgument(sqlite3_context *context, sqlite3_value *value, const char *function) {
  auto part = datePartOf(value);
  if (!part) {
    std::string message = "'" + textOf(value) + "' is not a recognized " + function + " option.";
    sqlite3_result_error(context, message.c_str(), -1);
  }
  return part;
}

// On a value that reads as no date-time it reports the conversion error on the context, so callers
// only return. NULL must be checked before calling, or it becomes an error instead of a NULL
// result.
std::optional<SqlDateTime> dateArgument(sqlite3_context *context, sqlite3_value *value) {
  auto date = dateTimeOf(value);
  if (!date) dateConversionError(context);
  return date;
}

int64_t dayOf(const SqlDateTime &v) { return dayNumber(v.year, v.month, v.day); }

// Days since January 1 plus one: February 1 is 31 days after it, so day 32.
int dayOfYear(const SqlDateTime &v) { return static_cast<int>(dayOf(v) - dayNumber(v.year, 1, 1)) + 1; }

// Weeks counted so that each Sunday starts a new one (day 6 was a Sunday).
int64_t weekIndex(const SqlDateTime &v) { return (dayOf(v) + 1) / 7; }

// Counts boundaries crossed, not whole units elapsed. Each lambda drops the fields below its unit,
// so datediff(year, '2023-12-31', '2024-01-01') is 1. The result is negative when b is before a.
int64_t boundariesCrossed(DatePart part, const SqlDateTime &a, const SqlDateTime &b) {
  auto hours = [](const SqlDateTime &v) { return dayOf(v) * 24 + v.hour; };
  auto minutes = [&](const SqlDateTime &v) { return hours(v) * 60 + v.minute; };
  auto seconds = [&](const SqlDateTime &v) { return minutes(v) * 60 + v.second; };
  switch (part) {
    case DatePart::Year: return b.year - a.year;
    // Quarters as year*4 plus a 0-3 index: March (index 0) to April (index 1) of one year gives 1.
    case DatePart::Quarter: return (b.year * 4 + (b.month - 1) / 3) - (a.year * 4 + (a.month - 1) / 3);
    case DatePart::Month: return (b.year * 12 + b.month) - (a.year * 12 + a.month);
    case DatePart::DayOfYear:
    case DatePart::Day:
    // Day of year and weekday count days, as day does.
    case DatePart::Weekday: return dayOf(b) - dayOf(a);
    case DatePart::Week: return weekIndex(b) - weekIndex(a);
    case DatePart::Hour: return hours(b) - hours(a);
    case DatePart::Minute: return minutes(b) - minutes(a);
    case DatePart::Second: return seconds(b) - seconds(a);
    case DatePart::Millisecond: return toMilliseconds(b) - toMilliseconds(a);
  }
  return 0;
}

// Month index from year 0; indexes 12 through 119999 keep the year within 1-9999. The day is
// clamped to the new month's length, so 2024-01-31 plus one month is 2024-02-29. The time of day
// is kept.
std::optional<SqlDateTime> addMonths(SqlDateTime v, int64_t months) {
  int64_t index = v.year * int64_t{12} + (v.month - 1) + months;
  if (index < 12 || index >= 10000 * 12) return std::nullopt;
  v.year = static_cast<int>(index / 12);
  v.month = static_cast<int>(index % 12) + 1;
  v.day = std::min(v.day, daysInMonth(v.year, v.month));
  return v;
}

// Year, quarter and month go through addMonths so the day clamps; the other parts add a fixed
// number of milliseconds, and a year outside 1-9999 is an overflow.
std::optional<SqlDateTime> addToDate(DatePart part, int64_t n, const SqlDateTime &v) {
  int64_t unit = 0;
  switch (part) {
    case DatePart::Year: return addMonths(v, n * 12);
    case DatePart::Quarter: return addMonths(v, n * 3);
    case DatePart::Month: return addMonths(v, n);
    case DatePart::DayOfYear:
    case DatePart::Day:
    case DatePart::Weekday: unit = kMillisecondsPerDay; break;
    case DatePart::Week: unit = 7 * kMillisecondsPerDay; break;
    case DatePart::Hour: unit = 3'600'000; break;
    case DatePart::Minute: unit = 60'000; break;
    case DatePart::Second: unit = 1000; break;
    case DatePart::Millisecond: unit = 1; break;
  }
  SqlDateTime result = fromMilliseconds(toMilliseconds(v) + n * unit);
  if (result.year < 1 || result.year > 9999) return std::nullopt;
  return result;
}

// Week of the year where week 1 holds January 1 and each Sunday starts the next (dayOfWeek 1 is
// Sunday). With January 1 a Saturday (7): January 1 gives (1+7-2)/7+1 = 1, and Sunday January 2
// gives (2+5)/7+1 = 2.
int64_t partOf(DatePart part, const SqlDateTime &v) {
  switch (part) {
    case DatePart::Year: return v.year;
    case DatePart::Quarter: return (v.month - 1) / 3 + 1;
    case DatePart::Month: return v.month;
    case DatePart::DayOfYear: return dayOfYear(v);
    case DatePart::Day: return v.day;
    case DatePart::Week: {
      SqlDateTime first{v.year, 1, 1};
      return (dayOfYear(v) + dayOfWeek(first) - 2) / 7 + 1;
    }
    case DatePart::Weekday: return dayOfWeek(v);
    case DatePart::Hour: return v.hour;
    case DatePart::Minute: return v.minute;
    case DatePart::Second: return v.second;
    case DatePart::Millisecond: return v.millisecond;
  }
  return 0;
}

// The platform clock's current instant; t_today below keeps only its date, at midnight.
void getdate(sqlite3_context *context, int, sqlite3_value **) {
  resultDateTime(context, toSqlDateTime(platform::now()));
}

void today(sqlite3_context *context, int, sqlite3_value **) {
  SqlDateTime now = toSqlDateTime(platform::now());
  resultDateTime(context, SqlDateTime{now.year, now.month, now.day});
}

// The part is checked before the NULLs, so an unknown part is an error even with NULL dates. b is
// read only when a read, so at most one error is set. The count must fit an int: milliseconds
// overflow past about 24.8 days.
void datediff(sqlite3_context *context, int, sqlite3_value **argv) {
  auto part = partArgument(context, argv[0], "datediff");
  if (!part) return;
  if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(context);
  auto a = dateArgument(context, argv[1]);
  auto b = a ? dateArgument(context, argv[2]) : std::nullopt;
  if (!b) return;
  int64_t count = boundariesCrossed(*part, *a, *b);
  if (count < INT32_MIN || count > INT32_MAX) {
    return sqlite3_result_error(context,
                                "The datediff function resulted in an overflow. The number of dateparts separating "
                                "two date/time instances is too large.",
                                -1);
  }
  sqlite3_result_int64(context, count);
}

// As datediff, the part is checked first and a NULL number or date gives NULL.
void dateadd(sqlite3_context *context, int, sqlite3_value **argv) {
  auto part = partArgument(context, argv[0], "dateadd");
  if (!part) return;
  if (isNull(argv[1]) || isNull(argv[2])) return sqlite3_result_null(context);
  // Any number is accepted; a text that reads as none is an int conversion error.
  auto n = numberOf(argv[1]);
  if (!n) return conversionError(context, utf8Of(argv[1]), "int");
  auto date = dateArgument(context, argv[2]);
  if (!date) return;
  // The number is cut to a whole number, as SQL Server does.
  int64_t count = n->integer ? n->i : static_cast<int64_t>(std::trunc(std::clamp(n->d, -1e12, 1e12)));
  // A result outside years 1-9999 is SQL Server's datetime overflow.
  auto result = addToDate(*part, count, *date);
  if (!result) return sqlite3_result_error(context, "Adding a value to a 'datetime' column caused an overflow.", -1);
  resultDateTime(context, *result);
}

void datepart(sqlite3_context *context, int, sqlite3_value **argv) {
  auto part = partArgument(context, argv[0], "datepart");
  if (!part) return;
  if (isNull(argv[1])) return sqlite3_result_null(context);
  if (auto date = dateArgument(context, argv[1])) sqlite3_result_int64(context, partOf(*part, *date));
}

// One instance each for year, month and day; NULL gives NULL.
template <DatePart part>
void singlePart(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  if (auto date = dateArgument(context, argv[0])) sqlite3_result_int64(context, partOf(part, *date));
}

// 1 when x converts to a datetime, else 0 (NULL and the empty text too).
void isdate(sqlite3_context *context, int, sqlite3_value **argv) {
  // NULL gives 0 rather than NULL.
  if (isNull(argv[0])) return sqlite3_result_int(context, 0);
  std::string text = textOf(argv[0]);
  // A blank text converts elsewhere (see TSQLDATE), but isdate gives it 0.
  bool blank = text.find_first_not_of(" \t\r\n") == std::string::npos;
  auto date = blank ? std::nullopt : parseDateTimeText(text);
  // A date before SQL Server's first year reads but is no datetime, matching convert's
  // out-of-range error.
  sqlite3_result_int(context, date && date->year >= kFirstSqlServerYear ? 1 : 0);
}

// The one error both Jet functions below report for arguments out of range.
const char *const kInvalidCall = "Invalid procedure call or argument";

// Access's DateSerial(y, m, d): a month or day beyond its range carries into
// the year and month (DateSerial(2024, 14, 0) is 2025-01-31); a year 0-29 is
// 20xx, 30-99 19xx.
void jetDateSerial(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(context);
  auto year = wholeArgument(context, argv[0]);
  if (!year) return;
  auto month = wholeArgument(context, argv[1]);
  if (!month) return;
  auto day = wholeArgument(context, argv[2]);
  if (!day) return;
  // Only years 0-99 are mapped, so 2024 stays 2024.
  if (*year >= 0 && *year <= 99) *year += *year < 30 ? 2000 : 1900;
  const int64_t months = *year * 12 + (*month - 1);
  // Floor division, so negative month counts borrow from the year: months -1 gives year -1, month
  // 12. For DateSerial(2024, 14, 0), months is 24301, the year 2025 and the month 2.
  const int64_t firstYear = months >= 0 ? months / 12 : (months - 11) / 12;
  // The day bound keeps the millisecond sum below within range.
  if (firstYear < 100 || firstYear > 9999 || std::abs(*day) > 10'000'000) {
    return sqlite3_result_error(context, kInvalidCall, -1);
  }
  const SqlDateTime first{static_cast<int>(firstYear), static_cast<int>(months - firstYear * 12 + 1), 1};
  // Days are added from the first of the month, so day 0 is the month's last day before it:
  // 2025-02-01 less one day is 2025-01-31.
  const SqlDateTime date = fromMilliseconds(toMilliseconds(first) + (*day - 1) * kMillisecondsPerDay);
  // The day's carry can still move the year out of range.
  if (date.year < 100 || date.year > 9999) return sqlite3_result_error(context, kInvalidCall, -1);
  resultDateTime(context, date);
}

// Access's TimeSerial(h, m, s): a time of Access's day 0 (1899-12-30), the
// hours, minutes and seconds beyond their range carrying over
// (TimeSerial(25, 0, 0) is 01:00 of the next day).
void jetTimeSerial(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(context);
  int64_t seconds = 0;
  // Builds ((h*60)+m)*60+s; the bound on each part keeps the sum within int64. TimeSerial(25, 0,
  // 0) gives 90000 seconds.
  for (int i = 0; i < 3; ++i) {
    auto part = wholeArgument(context, argv[i]);
    if (!part) return;
    if (std::abs(*part) > 1'000'000'000) return sqlite3_result_error(context, kInvalidCall, -1);
    seconds = seconds * 60 + *part;
  }
  // Access keeps a time before its day 0 in a form of its own
  if (seconds < 0) return sqlite3_result_error(context, "TimeSerial before 00:00:00 is not supported", -1);
  const SqlDateTime dayZero{1899, 12, 30};
  // 90000 seconds from 1899-12-30 is 1899-12-31 01:00:00.
  resultDateTime(context, fromMilliseconds(toMilliseconds(dayZero) + seconds * 1000));
}

}  // namespace

// Registers each entry with a fixed argument count and stops at the first failure, returning its
// code.
int registerDateFunctions(sqlite3 *connection) {
  struct Entry {
    const char *name;
    int args;
    ScalarFunction function;
  };
  static constexpr Entry entries[] = {
      {"getdate", 0, getdate},
      {"t_today", 0, today},
      {"datediff", 3, datediff},
      {"dateadd", 3, dateadd},
      {"datepart", 2, datepart},
      {"year", 1, singlePart<DatePart::Year>},
      {"month", 1, singlePart<DatePart::Month>},
      {"day", 1, singlePart<DatePart::Day>},
      {"isdate", 1, isdate},
      {"t_jet_dateserial", 3, jetDateSerial},
      {"t_jet_timeserial", 3, jetTimeSerial},
  };
  for (const Entry &e : entries) {
    if (int rc = addScalar(connection, e.name, e.args, e.args, e.function); rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

}  // namespace db::embedded::detail
