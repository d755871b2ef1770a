#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "db/translate/typing.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db::embedded {

// The translator's view of an embedded database's tables: each table's columns
// and declared types, read once and kept until the schema changes (a statement
// of this connection that changes it, or a new schema version of the file).
class EmbeddedCatalog final : public translate::Catalog {
 public:
  explicit EmbeddedCatalog(sqlite3 *handle) : handle_(handle) {}
  ~EmbeddedCatalog() override;
  EmbeddedCatalog(const EmbeddedCatalog &) = delete;
  EmbeddedCatalog &operator=(const EmbeddedCatalog &) = delete;

  const std::vector<Column> *columns(const std::string &database, const std::string &table) const override;

  // Drops what is known when another connection changed the schema.
  void refresh();
  void forget() {
    tables_.clear();
    ++generation_;
  }
  // Changes whenever what is known is dropped: translations made before are stale.
  unsigned generation() const { return generation_; }

 private:
  sqlite3 *handle_;
  sqlite3_stmt *version_ = nullptr;
  mutable sqlite3_stmt *tableInfo_ = nullptr;
  long long schemaVersion_ = -1;
  unsigned generation_ = 0;
  mutable std::map<std::string, std::optional<std::vector<Column>>> tables_;
};

}  // namespace db::embedded
