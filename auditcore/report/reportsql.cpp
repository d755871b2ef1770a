#include "reportsql.h"

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/error.h"
#include "platform/delphi.h"

namespace auditcore::reportsql {

namespace {

QString normalisedDay(const QString &dateText) {
  QDateTime parsed;
  if (!platform::TryStrToDateTime(dateText.trimmed(), parsed) || parsed.time() != QTime(0, 0)) {
    throw platform::ConvertError(("'" + dateText + "' is not a valid date").toStdString());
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

QString periodClause(int kind, const QString &periodStart, const QString &dayText) {
  if (kind == 0) return QStringLiteral(" and idate=") + QuoteDateText(periodStart);
  // A range on idate rather than year()/month() of it, so that an index on
  // idate serves the read instead of a pass over all the report history.
  const QDate start = QDate::fromString(periodStart, QStringLiteral("yyyy-MM-dd"));
  const QDate first = kind == 1 ? QDate(start.year(), start.month(), 1) : QDate(start.year(), 1, 1);
  const QDate next = kind == 1 ? first.addMonths(1) : first.addYears(1);
  const QDate day = QDate::fromString(dayText, QStringLiteral("yyyy-MM-dd"));
  const QString from = QStringLiteral(" and idate>=") + QuoteDateText(first.toString(QStringLiteral("yyyy-MM-dd")));
  // The period ends at the day or before the next period, whichever is first.
  if (day < next) return from + QStringLiteral(" and idate<=") + QuoteDateText(dayText);
  return from + QStringLiteral(" and idate<") + QuoteDateText(next.toString(QStringLiteral("yyyy-MM-dd")));
}

}  // namespace auditcore::reportsql
