#pragma once

// The database the hand-written floor runs on: the tables an audited day reads
// and writes, copied from a kept hotel into a plain SQLite file (TEXT with
// SQLite's own comparison, date-times as the engine's canonical text, INTEGER,
// REAL for money), with the indexes a careful SQLite developer gives these
// reads, and the pinyin position of the names that are listed in that order.

#include <QString>

namespace auditbench {

// Makes `floorFile` afresh from `keptFile`; throws std::runtime_error.
void makeFloorDatabase(const QString &keptFile, const QString &floorFile);

// The pragmas both the engine and the floor run with.
extern const char *const kFloorPragmas;

}  // namespace auditbench
