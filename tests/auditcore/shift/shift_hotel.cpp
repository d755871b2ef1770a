#include "shift_hotel.h"

#include <QFile>

#include <stdexcept>

#include "auditcore/reportschema.h"
#include "auditcore/sysparam.h"
#include "db/core/resultset.h"
#include "tools/sqlshell/script.h"

ShiftHotel::ShiftHotel() {
  auditcore::UpgradeReportSchema();
  QFile file(QStringLiteral(SHIFT_FIXTURE_DIR "/shift_day.sql"));
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing shift_day.sql");
  for (const QString &statement : tools::splitScript(QString::fromUtf8(file.readAll()))) exec(statement);
  auditcore::ChargeDateColumn = QStringLiteral("RZRQ_0");
}

void ShiftHotel::param(const QString &name, const QString &value) { auditcore::SetSysParam(name, value); }

QStringList ShiftHotel::rows(const QString &sql) {
  const db::ResultSet result = hotel_.connection().select(sql);
  QStringList list;
  for (int r = 0; r < result.rowCount(); ++r) {
    QStringList cells;
    for (int c = 0; c < result.columnCount(); ++c) {
      const db::Field field = result.field(r, c);
      if (field.isNull()) {
        cells << QString();
        continue;
      }
      switch (result.columns()[static_cast<size_t>(c)].kind) {
        case db::ColumnKind::Money:
        case db::ColumnKind::Float:
        case db::ColumnKind::Integer:
          cells << field.asMoney().toString();
          break;
        case db::ColumnKind::DateTime:
          cells << field.asDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
          break;
        default:
          cells << field.asString();
      }
    }
    list << cells.join(QLatin1Char('|'));
  }
  return list;
}

QDateTime at(const char *text) { return QDateTime::fromString(QString::fromLatin1(text), QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
