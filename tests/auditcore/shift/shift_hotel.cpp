/*
 * Builds the fixture for shift tests. It opens a front desk of the given database kind and a T-SQL
 * connection on its files, upgrades the report schema, and runs each statement of shift_day.sql in
 * turn. It then sets the global charge-date column to RZRQ_0.
 */
#include "shift_hotel.h"

#include <QFile>

#include <stdexcept>

#include "auditcore/reportschema.h"
#include "auditcore/sysparam.h"
#include "report_hotel.h"
#include "tools/sqlshell/script.h"

ShiftHotel::ShiftHotel(int dbKind) : hotel_(dbKind), loader_(hotel_.files().connect(db::Dialect::TSql)) {
  auditcore::UpgradeReportSchema();
  QFile file(QStringLiteral(SHIFT_FIXTURE_DIR "/shift_day.sql"));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing shift_day.sql");
  for (const QString &statement : tools::splitScript(QString::fromUtf8(file.readAll()))) exec(statement);
  auditcore::ChargeDateColumn = QStringLiteral("RZRQ_0");
}

void ShiftHotel::param(const QString &name, const QString &value) { auditcore::SetSysParam(name, value); }

QStringList ShiftHotel::rows(const QString &sql) { return rowsInOrder(*loader_, sql); }

// Text not in this exact format yields an invalid QDateTime rather than an error.
QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
