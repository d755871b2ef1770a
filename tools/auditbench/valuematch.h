#pragma once

// Whether a value the floor read stands for the value the engine returned:
// numbers equal to the ten-thousandth (money's precision), date-times the same
// instant whatever their text, other texts alike byte for byte, NULL only
// with NULL.

#include <sqlite3.h>

#include <QVariant>

#include <string>
#include <vector>

#include "db/core/resultset.h"

namespace auditbench {

struct FloorValue {
  int type = SQLITE_NULL;
  qint64 integer = 0;
  double real = 0;
  std::string text;
};

FloorValue readFloorValue(sqlite3_stmt *statement, int column);

bool sameValue(const QVariant &engine, const FloorValue &floor);

// The first difference between the engine's rows and the floor's (`columns`
// values a row, one after another), from column `firstColumn` on: the row and
// both its versions, or that the counts differ; empty when alike.
QString firstDifference(const db::ResultSet &engine, const std::vector<FloorValue> &floor, int columns,
                        int firstColumn);

// The rows ordered by their values from the second column on, the first being
// an id each side gives its own way; the same order for rows that match.
db::ResultSet inValueOrder(const db::ResultSet &rows);
std::vector<FloorValue> inValueOrder(const std::vector<FloorValue> &rows, int columns);

// For messages.
QString describe(const QVariant &engine);
QString describe(const FloorValue &floor);
QString describe(const std::vector<QVariant> &row);
QString describe(const FloorValue *row, int columns);

}  // namespace auditbench
