#include "tools/auditbench/valuematch.h"

#include <QDateTime>
#include <QStringList>

#include <cmath>

#include "auditcore/grid/gridformat.h"
#include "db/embedded/datetimetext.h"

namespace auditbench {

FloorValue readFloorValue(sqlite3_stmt *statement, int column) {
  FloorValue value;
  value.type = sqlite3_column_type(statement, column);
  switch (value.type) {
    case SQLITE_INTEGER: value.integer = sqlite3_column_int64(statement, column); break;
    case SQLITE_FLOAT: value.real = sqlite3_column_double(statement, column); break;
    case SQLITE_NULL: break;
    default:
      value.text.assign(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                        static_cast<size_t>(sqlite3_column_bytes(statement, column)));
  }
  return value;
}

bool sameValue(const QVariant &engine, const FloorValue &floor) {
  if (engine.isNull() || floor.type == SQLITE_NULL) return engine.isNull() && floor.type == SQLITE_NULL;
  if (auditcore::IsNumericValue(engine)) {
    if (floor.type != SQLITE_INTEGER && floor.type != SQLITE_FLOAT) return false;
    const double number = floor.type == SQLITE_INTEGER ? static_cast<double>(floor.integer) : floor.real;
    return std::abs(engine.toDouble() - number) < 0.00005;
  }
  if (floor.type != SQLITE_TEXT) return false;
  const QString text = QString::fromStdString(floor.text);
  if (engine.typeId() == QMetaType::QDateTime) {
    const auto when = db::embedded::parseSqlDateTime(text);
    return when && *when == engine.toDateTime();
  }
  return engine.typeId() == QMetaType::QString && engine.toString() == text;
}

QString describe(const QVariant &engine) {
  if (engine.isNull()) return QStringLiteral("NULL");
  if (engine.typeId() == QMetaType::QDateTime) return db::embedded::formatSqlDateTime(engine.toDateTime());
  if (engine.typeId() == QMetaType::QString) return QLatin1Char('\'') + engine.toString() + QLatin1Char('\'');
  return engine.toString();
}

QString describe(const FloorValue &floor) {
  switch (floor.type) {
    case SQLITE_NULL: return QStringLiteral("NULL");
    case SQLITE_INTEGER: return QString::number(floor.integer);
    case SQLITE_FLOAT: return QString::number(floor.real, 'g', 17);
    default: return QLatin1Char('\'') + QString::fromStdString(floor.text) + QLatin1Char('\'');
  }
}

QString describe(const std::vector<QVariant> &row) {
  QStringList values;
  for (const QVariant &value : row) values << describe(value);
  return values.join(QStringLiteral(", "));
}

QString describe(const FloorValue *row, int columns) {
  QStringList values;
  for (int c = 0; c < columns; ++c) values << describe(row[c]);
  return values.join(QStringLiteral(", "));
}

}  // namespace auditbench
