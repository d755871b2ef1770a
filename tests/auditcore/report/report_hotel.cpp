#include "report_hotel.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

#include "auditcore/businessday.h"
#include "auditcore/reportschema.h"
#include "db/core/resultset.h"
#include "tools/sqlshell/script.h"

namespace {

QString cellText(const db::ResultSet &result, int row, int column) {
  const db::Field field = result.field(row, column);
  if (field.isNull()) return QString();
  switch (result.columns()[static_cast<size_t>(column)].kind) {
    case db::ColumnKind::Money:
    case db::ColumnKind::Float:
    case db::ColumnKind::Integer:
      return field.asMoney().toString();
    case db::ColumnKind::DateTime:
      return field.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    default:
      return field.asString();
  }
}

}  // namespace

ReportHotel::ReportHotel(int dbKind) : hotel_(dbKind) {
  auditcore::UpgradeReportSchema();
  QFile file(QStringLiteral(REPORT_FIXTURE_DIR "/hotel_two_days.sql"));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing hotel_two_days.sql");
  // The same data for both kinds: the script is written in T-SQL.
  auto loader = hotel_.files().connect(db::Dialect::TSql);
  for (const QString &statement : tools::splitScript(QString::fromUtf8(file.readAll()))) loader->execute(statement);
  if (!auditcore::LoadAuditTime()) throw std::runtime_error("no night-audit time");
}

QStringList ReportHotel::rows(const QString &sql) { return rowsOf(hotel_.connection(), sql); }

QStringList rowsInOrder(db::Connection &connection, const QString &sql) {
  const db::ResultSet result = connection.select(sql);
  QStringList list;
  for (int r = 0; r < result.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < result.columnCount(); ++c) cells << cellText(result, r, c);
    list << cells.join(QLatin1Char('|'));
  }
  return list;
}

QStringList rowsOf(db::Connection &connection, const QString &sql) { return sorted(rowsInOrder(connection, sql)); }

// The day is compared in SQL Server form on the T-SQL kind and as a Jet literal
// on the Access kind; both read "yyyy-MM-dd" between the marks.
static QString dayLiteral(AuditDatabase &hotel, const QString &day) {
  return hotel.connection().dialect() == db::Dialect::Jet ? QLatin1Char('#') + day + QLatin1Char('#')
                                                          : QLatin1Char('\'') + day + QLatin1Char('\'');
}

QStringList ReportHotel::yy(const QString &day) {
  return rows(QStringLiteral("select dh, fh, name, ldate, lddate, jffs, fj, fz, xf, hj, tzfj, bz, zt, xyhyname, lx, "
                             "iFlag, ts, isGZ from Rep_KF_YY where idate=") +
              dayLiteral(hotel_, day));
}

QStringList ReportHotel::fk(const QString &day) {
  return rows(QStringLiteral("select dh, fh, zfsj, xmlx, xmlb, zffs, je, iFlag from Rep_KF_FK where idate=") +
              dayLiteral(hotel_, day));
}

QStringList ReportHotel::yysr(const QString &day) {
  return rows(QStringLiteral("select xm, iFlag, jrje, zrje, qnjrje, dyje, syje, dnje, qndyje from Rep_KF_YYSR where idate=") +
              dayLiteral(hotel_, day));
}

QStringList ReportHotel::fwfx(const QString &day) {
  return rows(QStringLiteral("select xm, fs, rzl, fz, fj, dyfs, dyrzl, dyfz, dyfj, syfs, syrzl, syfz, syfj, bnfs, bnrzl, "
                             "bnfz, bnfj, sndyfs, sndyrzl, sndyfz, sndyfj, iFlag from Rep_KF_FWFX where idate=") +
              dayLiteral(hotel_, day));
}

QStringList sorted(QStringList list) {
  std::sort(list.begin(), list.end());
  return list;
}

::testing::AssertionResult sameRows(const QStringList &actual, const QStringList &expected) {
  QStringList missing = expected;
  QStringList extra;
  for (const QString &row : actual) {
    if (!missing.removeOne(row)) extra << row;
  }
  if (missing.isEmpty() && extra.isEmpty()) return ::testing::AssertionSuccess();
  ::testing::AssertionResult failure = ::testing::AssertionFailure();
  for (const QString &row : missing) failure << "\n  missing:    " << row.toStdString();
  for (const QString &row : extra) failure << "\n  unexpected: " << row.toStdString();
  return failure;
}
