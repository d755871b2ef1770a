#include "gridreports.h"

void addGridReport(AuditLibHotel &hotel, const QString &title, const QString &statement, const QStringList &columns) {
  QString quoted = statement;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  hotel.exec(QStringLiteral("insert into ReportList (title, ssql, csList) values ('%1', '%2', '')").arg(title, quoted));
  const qint64 id = hotel.count(QStringLiteral("select max(id) from ReportList"));
  int sort = 0;
  for (const QString &column : columns) {
    const QStringList parts = column.split(QLatin1Char(':'));
    const bool sum = parts.value(2) == QLatin1String("sum");
    hotel.exec(QStringLiteral("insert into ReportField (ReportID, SortID, field, title, FieldFormat, Width, HJFlag) "
                              "values (%1, %2, '%3', '%4', '%5', 90, %6)")
                   .arg(id)
                   .arg(++sort)
                   .arg(parts.value(0), parts.value(1), sum ? QStringLiteral("0.00") : QString())
                   .arg(sum ? 1 : 0));
  }
}
