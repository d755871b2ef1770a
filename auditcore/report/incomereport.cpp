#include "incomereport.h"

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/report/messageloop.h"
#include "auditcore/report/reportsql.h"

namespace auditcore {

using reportsql::Q;

void CreateYYSRReport(const QString &dateText) {
  ReportRunGuard guard("CreateYYSRReport");
  const QString day = reportsql::ReportDay::of(dateText).text;
  dm->ExecSql(QStringLiteral("delete from Rep_KF_YYSR where idate=") + QuoteDateText(day));
  // The union merges a name both tables list; read in name order so that
  // every run writes alike.
  db::Query items = reportsql::readRows(QStringLiteral("select name from spfl union select name from fylx order by name"));
  bool roomRentListed = false;
  for (items.first(); !items.eof(); items.next()) {
    const QString name = items.field(0).asString();
    WriteIncomeRow(day, name, 0);
    WriteIncomeRow(day, name, 1);
    roomRentListed = roomRentListed || name == QStringLiteral("房租");
    yieldToMessageLoop();
  }
  if (!roomRentListed) {
    WriteIncomeRow(day, QStringLiteral("房租"), 0);
    WriteIncomeRow(day, QStringLiteral("房租"), 1);
  }
}

void WriteIncomeRow(const QString &dateText, const QString &item, int iFlag) {
  const QString firstOfMonth = PeriodDateText(dateText, 3);
  const reportsql::Period periods[] = {
      reportsql::Period::of(0, dateText, dateText),                           // jrje: the day
      reportsql::Period::of(0, PeriodDateText(dateText, 2), dateText),        // zrje: the day before
      reportsql::Period::of(0, PeriodDateText(dateText, 11), dateText),       // qnjrje: the same day a year earlier
      reportsql::Period::of(1, firstOfMonth, dateText),                       // dyje: month to date
      reportsql::Period::of(1, PeriodDateText(dateText, 4), dateText),        // syje: the previous month
      reportsql::Period::of(2, PeriodDateText(dateText, 9), dateText),        // dnje: year to date
      reportsql::Period::of(2, PeriodDateText(firstOfMonth, 11), dateText),  // qndyje: the previous year
  };
  const std::vector<reportsql::DaySums> days = reportsql::readDaySums(
      QStringLiteral("select idate, sum(je) from rep_kf_fk where iFlag=") + QString::number(iFlag) +
      QStringLiteral(" and xmlb=") + Q(item) + reportsql::rowSpanClause(dateText) + QStringLiteral(" group by idate"));
  QString sql = QStringLiteral("insert into Rep_KF_YYSR(idate, xm, jrje, zrje, qnjrje, dyje, syje, dnje, qndyje, iFlag) "
                               "values(") +
                Q(dateText) + QLatin1Char(',') + Q(item) + QLatin1Char(',');
  for (const auto &period : periods) sql += reportsql::sumOver(days, period, 0).toString() + QLatin1Char(',');
  dm->ExecSql(sql + QString::number(iFlag) + QLatin1Char(')'));
}

platform::Money SumFkPeriod(const QString &periodStart, const QString &dateText, const QString &filter, int periodKind,
                            int iFlag) {
  return reportsql::firstMoney(QStringLiteral("select sum(je) from rep_kf_fk where iFlag=") + QString::number(iFlag) +
                               filter + reportsql::periodClause(periodKind, periodStart, dateText));
}

}  // namespace auditcore
