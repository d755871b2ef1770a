/*
 * Compares the engine's result values with values read straight from SQLite by the floor. Numbers
 * match within half a ten-thousandth, date-times by parsing the floor's text, and texts exactly.
 * It also renders values for messages and finds the first differing cell or row between two
 * results. Either side's rows can be reordered by their values, so results holding the same rows
 * in different orders line up.
 */
#include "tools/auditbench/valuematch.h"

#include <QDateTime>
#include <QStringList>

#include <algorithm>
#include <cmath>

#include "db/core/field.h"
#include "db/embedded/datetimetext.h"

namespace auditbench {
namespace {

// A value as text that is the same for both sides when sameValue() holds:
// numbers to the ten-thousandth, date-times in canonical text.
QString sortKey(const QVariant &value) {
  // A null keys as the empty text, so it sorts first and ties with an empty string.
  if (value.isNull()) return QString();
  if (value.typeId() == QMetaType::QDateTime) return db::embedded::formatSqlDateTime(value.toDateTime());
  if (value.typeId() == QMetaType::QString) return value.toString();
  // Any other value keys as a number with four decimals, 3 giving "3.0000", to meet the floor's
  // integers and reals keyed the same way.
  return QString::number(value.toDouble(), 'f', 4);
}

QString sortKey(const FloorValue &value) {
  switch (value.type) {
    case SQLITE_NULL: return QString();
    case SQLITE_INTEGER: return QString::number(static_cast<double>(value.integer), 'f', 4);
    case SQLITE_FLOAT: return QString::number(value.real, 'f', 4);
    // Text and blobs key as their bytes read as UTF-8, which is where a date-time in canonical
    // text meets the engine's formatted date-time.
    default: return QString::fromStdString(value.text);
  }
}

// Rows ordered by their values from the second column on (the first is the id).
template <typename Row, typename Take>
std::vector<size_t> valueOrder(size_t count, int columns, Take row) {
  std::vector<QString> keys(count);
  for (size_t r = 0; r < count; ++r) {
    const Row values = row(r);
    // Each value ends with the unit separator, so the columns 'ab','c' and 'a','bc' do not make
    // the same key.
    for (int c = 1; c < columns; ++c) keys[r] += sortKey(values[c]) + QChar(0x1f);
  }
  std::vector<size_t> order(count);
  for (size_t r = 0; r < count; ++r) order[r] = r;
  // Stable, so rows with equal keys, such as rows differing only in the first column, keep their
  // order.
  std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return keys[a] < keys[b]; });
  return order;
}

}  // namespace

FloorValue readFloorValue(sqlite3_stmt *statement, int column) {
  FloorValue value;
  // The column's type decides which field is filled; the others keep their defaults.
  value.type = sqlite3_column_type(statement, column);
  switch (value.type) {
    case SQLITE_INTEGER: value.integer = sqlite3_column_int64(statement, column); break;
    case SQLITE_FLOAT: value.real = sqlite3_column_double(statement, column); break;
    case SQLITE_NULL: break;
    default:
      // Text and blobs alike are copied with their byte count, so embedded zero bytes survive.
      value.text.assign(reinterpret_cast<const char *>(sqlite3_column_text(statement, column)),
                        static_cast<size_t>(sqlite3_column_bytes(statement, column)));
  }
  return value;
}

bool sameValue(const QVariant &engine, const FloorValue &floor) {
  // A null matches only a null.
  if (engine.isNull() || floor.type == SQLITE_NULL) return engine.isNull() && floor.type == SQLITE_NULL;
  // An engine number needs a floor integer or real: 2.00004 and 2 match, while 2.0001 and 2 do
  // not.
  if (db::Field(engine).isNumber()) {
    if (floor.type != SQLITE_INTEGER && floor.type != SQLITE_FLOAT) return false;
    const double number = floor.type == SQLITE_INTEGER ? static_cast<double>(floor.integer) : floor.real;
    return std::abs(engine.toDouble() - number) < 0.00005;
  }
  // Otherwise the floor must give text. A date-time matches when that text parses to the same
  // moment, and a string matches when the texts are equal; an engine value of any other type never
  // matches.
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
  // Strings are quoted so an empty string stays distinct from NULL in messages.
  if (engine.typeId() == QMetaType::QString) return QLatin1Char('\'') + engine.toString() + QLatin1Char('\'');
  return engine.toString();
}

QString describe(const FloorValue &floor) {
  switch (floor.type) {
    case SQLITE_NULL: return QStringLiteral("NULL");
    case SQLITE_INTEGER: return QString::number(floor.integer);
    // Seventeen significant digits show a real closely enough to see by how much it missed.
    case SQLITE_FLOAT: return QString::number(floor.real, 'g', 17);
    default: return QLatin1Char('\'') + QString::fromStdString(floor.text) + QLatin1Char('\'');
  }
}

QString describe(const std::vector<QVariant> &row) {
  QStringList values;
  for (const QVariant &value : row) values << describe(value);
  return values.join(QStringLiteral(", "));
}

// The floor keeps rows flat, `columns` values each, so a row is a pointer to its first value.
QString describe(const FloorValue *row, int columns) {
  QStringList values;
  for (int c = 0; c < columns; ++c) values << describe(row[c]);
  return values.join(QStringLiteral(", "));
}

QString firstDifference(const db::ResultSet &engine, const std::vector<FloorValue> &floor, int columns,
                        int firstColumn) {
  // The column counts are checked first, since the flat floor values cannot be split into rows
  // without agreeing on them.
  if (engine.columnCount() != columns) {
    return QStringLiteral("%1 columns, the engine's %2").arg(columns).arg(engine.columnCount());
  }
  // Zero columns counts as no rows rather than dividing by zero.
  const int floorRows = columns == 0 ? 0 : static_cast<int>(floor.size()) / columns;
  for (int r = 0; r < engine.rowCount() && r < floorRows; ++r) {
    const FloorValue *row = floor.data() + static_cast<ptrdiff_t>(r) * columns;
    // Columns before firstColumn are skipped, so a caller can leave an id out of the comparison.
    for (int c = firstColumn; c < columns; ++c) {
      if (!sameValue(engine.row(r)[static_cast<size_t>(c)], row[c])) {
        return QStringLiteral("row %1, column %2:\n    engine: %3\n    floor:  %4")
            .arg(r + 1)
            .arg(engine.columns()[static_cast<size_t>(c)].name, describe(engine.row(r)), describe(row, columns));
      }
    }
  }
  // With every shared row alike, equal row counts mean the results match, which the empty text
  // reports.
  if (engine.rowCount() == floorRows) return QString();
  // Otherwise the first row only one side has is shown: with 3 floor rows and 5 engine rows, r is
  // 3 and the engine's row 4 is printed.
  const int r = std::min(engine.rowCount(), floorRows);
  return QStringLiteral("%1 rows, the engine's %2; row %3:\n    %4")
      .arg(floorRows)
      .arg(engine.rowCount())
      .arg(r + 1)
      .arg(r < floorRows
               ? QStringLiteral("floor:  ") + describe(floor.data() + static_cast<ptrdiff_t>(r) * columns, columns)
               : QStringLiteral("engine: ") + describe(engine.row(r)));
}

db::ResultSet inValueOrder(const db::ResultSet &rows) {
  // Sorts by every column after the first, with the first column excluded from the key.
  const auto order = valueOrder<const QVariant *>(static_cast<size_t>(rows.rowCount()), rows.columnCount(),
                                                  [&](size_t r) { return rows.row(static_cast<int>(r)).data(); });
  std::vector<std::vector<QVariant>> sorted;
  for (size_t r : order) sorted.push_back(rows.row(static_cast<int>(r)));
  return db::ResultSet(rows.columns(), std::move(sorted));
}

// Keys the floor's rows the same way as the engine's, so values keyed alike on both sides sort
// into the same order.
std::vector<FloorValue> inValueOrder(const std::vector<FloorValue> &rows, int columns) {
  const size_t count = columns == 0 ? 0 : rows.size() / static_cast<size_t>(columns);
  const auto order = valueOrder<const FloorValue *>(
      count, columns, [&](size_t r) { return rows.data() + r * static_cast<size_t>(columns); });
  std::vector<FloorValue> sorted;
  // Each chosen row is copied as one run of `columns` values, keeping the vector flat.
  for (size_t r : order)
    sorted.insert(sorted.end(), rows.begin() + static_cast<ptrdiff_t>(r * static_cast<size_t>(columns)),
                  rows.begin() + static_cast<ptrdiff_t>((r + 1) * static_cast<size_t>(columns)));
  return sorted;
}

}  // namespace auditbench
