#pragma once

// Whether a value the floor read stands for the value the engine returned:
// numbers equal to the ten-thousandth (money's precision), date-times the same
// instant whatever their text, other texts alike byte for byte, NULL only
// with NULL.

#include <sqlite3.h>

#include <QVariant>

#include <string>
#include <vector>

namespace auditbench {

struct FloorValue {
  int type = SQLITE_NULL;
  qint64 integer = 0;
  double real = 0;
  std::string text;
};

FloorValue readFloorValue(sqlite3_stmt *statement, int column);

bool sameValue(const QVariant &engine, const FloorValue &floor);

// For messages.
QString describe(const QVariant &engine);
QString describe(const FloorValue &floor);
QString describe(const std::vector<QVariant> &row);
QString describe(const FloorValue *row, int columns);

}  // namespace auditbench
