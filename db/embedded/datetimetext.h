#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Date-time values as the embedded engine stores them: text. These routines read
// every text form that SQL Server turns into a datetime in a string conversion and
// write the one canonical form, "yyyy-MM-dd HH:mm:ss" with ".zzz" only when the
// milliseconds are not zero.
//
// Accepted (blanks around the text are ignored; an empty text is 1900-01-01):
//   2024-05-02  2024-5-2  2024/05/02  2024.05.02  20240502
//   05/02/2024  5/2/2024  05-02-2024  5/2/24 (month first; two-digit years below 50
//                                             are 20xx, the others 19xx)
//   May 2 2024  May 2, 2024  2 May 2024
// each optionally followed by a time (after blanks, or after 'T' for the
// year-first forms); a time alone is on 1900-01-01:
//   03:00  3:00  03:00:00  03:00:00.123  03:00:00:123 (milliseconds)  3PM  3:00 PM
// More than three fraction digits make a text no date-time. Milliseconds are held
// as SQL Server's datetime holds them, in ticks of 1/300 s: .998 reads .997 and
// 23:59:59.999 is the next midnight.
//
// A date-time carries no time zone: it is the wall-clock reading SQL Server's
// datetime holds.
namespace db::embedded {

struct SqlDateTime {
  int year = 1900;
  int month = 1;
  int day = 1;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;

  friend auto operator<=>(const SqlDateTime &, const SqlDateTime &) = default;
};

// SQL Server's datetime holds years 1753 to 9999; the parser reads years from 1.
constexpr int kFirstSqlServerYear = 1753;

constexpr int64_t kMillisecondsPerDay = 86'400'000;

// Days from 0001-01-01 (day 0) in the proleptic Gregorian calendar.
int64_t dayNumber(int year, int month, int day);
// Milliseconds from 0001-01-01 00:00:00.000; orders date-times as instants.
int64_t toMilliseconds(const SqlDateTime &value);
SqlDateTime fromMilliseconds(int64_t milliseconds);
int daysInMonth(int year, int month);
// 1 = Sunday ... 7 = Saturday.
int dayOfWeek(const SqlDateTime &value);
// Day 0 of SQL Server's numeric date-times: 1900-01-01.
int64_t sqlServerEpochDay();

std::optional<SqlDateTime> parseDateTimeText(std::string_view utf8);
// The value on the nearest 1/300 s tick; nothing when that passes year 9999.
std::optional<SqlDateTime> heldAsDateTime(const SqlDateTime &value);
// Canonical text; with alwaysMilliseconds the ".zzz" is written even when zero
// (a fixed-width form whose text order is the order in time).
std::string formatDateTimeText(const SqlDateTime &value, bool alwaysMilliseconds = false);

// The same for the data-access layer, in Qt types. The QDateTime is in local time
// (the system's clock is local), invalid dates never come out.
std::optional<QDateTime> parseSqlDateTime(QStringView text);
QString formatSqlDateTime(const QDateTime &value);
SqlDateTime toSqlDateTime(const QDateTime &value);
QDateTime toQDateTime(const SqlDateTime &value);

}  // namespace db::embedded
