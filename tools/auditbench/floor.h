#pragma once

// The floor the engine is measured against: the statements of an audited day
// as SQLite runs them when nothing stands between the caller and it. Each is
// made ready before the clock starts (its SQLite text with the literals as
// parameters); the timed part prepares each text once, binds, steps and reads
// every value, in one transaction, as hand-written code for plain SQLite does.

#include <QString>

#include <vector>

#include "db/core/connection.h"

namespace auditbench {

struct Recorded {
  QString sql;
  db::Params params;
};

// Seconds the statements took on the database file; throws std::runtime_error
// naming the statement SQLite refused.
double runFloor(const QString &file, const std::vector<Recorded> &statements);

// The first difference between the report rows of the two files from the day
// on, or an empty text when every row of every report table is alike; `rows`
// counts the rows compared.
QString compareReportRows(const QString &fileA, const QString &fileB, const QString &day, long long &rows);

}  // namespace auditbench
