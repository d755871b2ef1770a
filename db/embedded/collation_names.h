#pragma once

// The collations the engine registers on every connection, by the names the
// translator's SQL uses for them.

namespace db::embedded {

enum class Collation {
  Text,      // TSQL: SQL Server's Chinese_PRC_CI_AS, trailing blanks ignored
  Bytes,     // TSQLBIN: case-sensitive and binary collations, trailing blanks ignored
  DateTime,  // TSQLDATE: date-time texts as instants
};

constexpr const char *collationName(Collation collation) {
  switch (collation) {
    case Collation::Text: return "TSQL";
    case Collation::Bytes: return "TSQLBIN";
    case Collation::DateTime: return "TSQLDATE";
  }
  return "TSQL";
}

}  // namespace db::embedded
