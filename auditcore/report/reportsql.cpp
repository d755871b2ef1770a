#include "reportsql.h"

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/delphi.h"

#include <algorithm>

namespace auditcore::reportsql {

namespace {

QString normalisedDay(const QString &dateText) {
  QDateTime parsed;
  if (!platform::TryStrToDateTime(dateText.trimmed(), parsed) || parsed.time() != QTime(0, 0)) {
    throw platform::ConvertError((QLatin1Char('\'') + dateText + QStringLiteral("' is not a valid date")).toStdString());
  }
  return parsed.date().toString(QStringLiteral("yyyy-MM-dd"));
}

}  // namespace

ReportDay ReportDay::of(const QString &dateText) {
  const QString text = normalisedDay(dateText);
  const BusinessDayWindow window = BusinessDayWindowOf(text, SysInfo.AuditTime);
  return ReportDay{text, window.start, window.end, SqlBetween(window.start, window.end)};
}

ReportDay ReportDay::of(const QString &dateText, const QDateTime &start, const QDateTime &end) {
  return ReportDay{normalisedDay(dateText), start, end, SqlBetween(start, end)};
}

QString ReportDay::previousDayClause() const {
  const QDate previous = QDate::fromString(text, QStringLiteral("yyyy-MM-dd")).addDays(-1);
  if (isAccess()) return QStringLiteral("=#") + previous.toString(QStringLiteral("MM-dd-yyyy")) + QLatin1Char('#');
  return QLatin1Char('=') + QuotedStr(previous.toString(QStringLiteral("yyyy-MM-dd")));
}

QString Q(const QString &text) { return QuotedStr(text); }

QString timeText(const db::Field &field) {
  if (field.isNull()) return QString();
  return field.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

db::Query readRows(const QString &sql) {
  db::Query query(dm ? dm->adoConn.get() : nullptr);
  QString failure;
  OpenQuery(query, sql, &failure);
  if (!query.active()) throw db::Error(QStringLiteral("The report read could not be opened: ") + failure, sql);
  return query;
}

platform::Money firstMoney(const QString &sql) {
  const db::Query query = readRows(sql);
  if (query.isEmpty() || query.fieldCount() == 0) return {};
  return query.field(0).asMoney();
}

namespace {

// Days and times as written, compared by the calendar: no time zone may move a
// midnight that a daylight-saving change skips.
QDateTime calendarTime(const QDate &date, const QTime &time = QTime(0, 0)) { return QDateTime(date, time, Qt::UTC); }

}  // namespace

Period Period::of(int kind, const QString &periodStart, const QString &dayText) {
  const QDate start = QDate::fromString(periodStart, QStringLiteral("yyyy-MM-dd"));
  if (kind == 0) return Period{calendarTime(start), calendarTime(start), true};
  const QDate first = kind == 1 ? QDate(start.year(), start.month(), 1) : QDate(start.year(), 1, 1);
  const QDate next = kind == 1 ? first.addMonths(1) : first.addYears(1);
  const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
  // The period ends at the day or before the next period, whichever is first.
  if (day < next) return Period{calendarTime(first), calendarTime(day), true};
  return Period{calendarTime(first), calendarTime(next), false};
}

namespace {

QString dayLiteral(const QDateTime &day) { return QuoteDateText(day.date().toString(QStringLiteral("yyyy-MM-dd"))); }

}  // namespace

QString periodClause(int kind, const QString &periodStart, const QString &dayText) {
  if (kind == 0) return QStringLiteral(" and idate=") + QuoteDateText(periodStart);
  // A range on idate rather than year()/month() of it, so that an index on
  // idate serves the read instead of a pass over all the report history.
  const Period period = Period::of(kind, periodStart, dayText);
  return QStringLiteral(" and idate>=") + dayLiteral(period.from) +
         (period.toIncluded ? QStringLiteral(" and idate<=") : QStringLiteral(" and idate<")) + dayLiteral(period.to);
}

QString rowSpanClause(const QString &dayText, const QString &column) {
  const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
  return QStringLiteral(" and ") + column + QStringLiteral(">=") + dayLiteral(calendarTime(QDate(day.year() - 1, 1, 1))) +
         QStringLiteral(" and ") + column + QStringLiteral("<=") + QuoteDateText(dayText);
}

std::vector<DaySums> readDaySums(const QString &sql) {
  const db::Query rows = readRows(sql);
  std::vector<DaySums> days;
  days.reserve(static_cast<size_t>(rows.recordCount()));
  for (int row = 0; row < rows.recordCount(); ++row) {
    const QDateTime written = rows.result().field(row, 0).asDateTime();
    DaySums day{calendarTime(written.date(), written.time()), {}};
    for (int column = 1; column < rows.fieldCount(); ++column) day.sums.push_back(rows.result().field(row, column).asMoney());
    days.push_back(std::move(day));
  }
  return days;
}

platform::Money sumOver(const std::vector<DaySums> &days, const Period &period, size_t column) {
  platform::Money sum;
  for (const DaySums &day : days) {
    if (period.contains(day.day)) sum += day.sums[column];
  }
  return sum;
}

qint64 daysWithin(const std::vector<DaySums> &days, const Period &period) {
  return std::count_if(days.begin(), days.end(), [&](const DaySums &day) { return period.contains(day.day); });
}

}  // namespace auditcore::reportsql
