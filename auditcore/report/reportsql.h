#pragma once

#include <QDateTime>
#include <QString>

#include <vector>

#include "db/core/field.h"
#include "db/core/query.h"
#include "platform/money.h"

// Helpers shared by the builders of the day reports: the business day they work
// on, quoting, field texts and the reads they make.
namespace auditcore::reportsql {

// The house bill: the non-room account of the house.
inline const QString kHouseBill = QStringLiteral("Z00001");

// Business day D with its window (both bounds included) and the window clause
// of the database kind.
struct ReportDay {
  QString text;  // "yyyy-MM-dd"
  QDateTime start;
  QDateTime end;
  QString window;  // SqlBetween(start, end)

  // Throws platform::ConvertError unless dateText is a date without a time of
  // day. The text is normalised to "yyyy-MM-dd", so nothing of the caller's
  // text reaches a statement unchecked.
  static ReportDay of(const QString &dateText);
  static ReportDay of(const QString &dateText, const QDateTime &start, const QDateTime &end);
  // "=" and the previous day as a date literal of the database kind.
  QString previousDayClause() const;
};

// QuotedStr: the text in single quotes, inner quotes doubled.
QString Q(const QString &text);

// The local date-time text of a field, "yyyy-MM-dd HH:mm:ss"; empty for NULL.
QString timeText(const db::Field &field);

// Opens a read for a report step. A read that cannot be opened raises db::Error
// naming the statement: a day built from a failed read would carry wrong
// figures as if they were right.
db::Query readRows(const QString &sql);

// First column of the first row as money; 0 without a row or for NULL.
platform::Money firstMoney(const QString &sql);

// A period of the income report and the room analysis: kind 0 the day
// periodStart, kind 1 its calendar month up to D, kind 2 its calendar year up
// to D. Days and times compare by the calendar, as the database compares idate.
struct Period {
  QDateTime from;
  QDateTime to;
  bool toIncluded = true;

  static Period of(int kind, const QString &periodStart, const QString &dayText);
  bool contains(const QDateTime &day) const { return day >= from && (toIncluded ? day <= to : day < to); }
};

// The period as a condition on idate.
QString periodClause(int kind, const QString &periodStart, const QString &dayText);

// The days from the first of January of the year before D's up to D: every
// period of a report row of D lies within them.
QString rowSpanClause(const QString &dayText, const QString &column = QStringLiteral("idate"));

// One day of a read grouped by idate: the day and the columns after it.
struct DaySums {
  QDateTime day;
  std::vector<platform::Money> sums;
};

// A row's periods overlap (the day lies in its month, the month in its year),
// so a report row reads its span once, day by day, and each period adds up its
// own days. Raises as readRows does.
std::vector<DaySums> readDaySums(const QString &sql);

// The sum of one column over the days of a period, and how many days it had rows.
platform::Money sumOver(const std::vector<DaySums> &days, const Period &period, size_t column);
qint64 daysWithin(const std::vector<DaySums> &days, const Period &period);

}  // namespace auditcore::reportsql
