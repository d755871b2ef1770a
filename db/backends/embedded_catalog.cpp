#include "db/backends/embedded_catalog.h"

#include <sqlite3.h>

#include <algorithm>

namespace db::embedded {
namespace {

// Only ASCII letters are lowered, so "Main.T" and "main.t" share one entry, while other letters
// keep their case.
std::string folded(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c); });
  return text;
}

// Each column's name, declared type, whether it is the identity (the DDL
// declares that one INTEGER PRIMARY KEY AUTOINCREMENT, the one key SQLite
// never gives out twice), whether it is declared NOT NULL and whether it is
// computed (a generated column, which only table_xinfo lists). (?1: the table,
// ?2: its database or NULL.)
constexpr const char *kColumnsOfTable =
    "SELECT name, type, pk = 1 AND type = 'INTEGER' AND ?2 IS NULL AND EXISTS ("
    "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE AND sql LIKE '%AUTOINCREMENT%' "
    "UNION ALL "
    "SELECT 1 FROM sqlite_temp_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE AND sql LIKE '%AUTOINCREMENT%'"
    "), \"notnull\", hidden >= 2 FROM pragma_table_xinfo(?1, ?2) WHERE hidden <> 1";

}  // namespace

EmbeddedCatalog::~EmbeddedCatalog() {
  sqlite3_finalize(version_);
  sqlite3_finalize(tableInfo_);
}

void EmbeddedCatalog::refresh() {
  if (!version_ && sqlite3_prepare_v2(handle_, "PRAGMA schema_version", -1, &version_, nullptr) != SQLITE_OK) {
    forget();
    return;
  }
  // A step that gives no row leaves -1, which differs from any version read before and so also
  // drops what is known.
  long long version = -1;
  if (sqlite3_step(version_) == SQLITE_ROW) version = sqlite3_column_int64(version_, 0);
  sqlite3_reset(version_);
  if (version != schemaVersion_) forget();
  schemaVersion_ = version;
}

const std::vector<translate::Catalog::Column> *EmbeddedCatalog::columns(const std::string &database,
                                                                        const std::string &table) const {
  const std::string key = folded(database) + '.' + folded(table);
  auto found = tables_.find(key);
  if (found == tables_.end()) {
    std::optional<std::vector<Column>> read;
    // A failed prepare returns before anything is kept, so the next call tries again.
    if (!tableInfo_ && sqlite3_prepare_v2(handle_, kColumnsOfTable, -1, &tableInfo_, nullptr) != SQLITE_OK) {
      return nullptr;
    }
    sqlite3_stmt *info = tableInfo_;
    sqlite3_bind_text(info, 1, table.c_str(), -1, SQLITE_TRANSIENT);
    // The identity test in the query needs ?2 to be NULL, so a table named with its database never
    // reports an identity column.
    if (database.empty()) {
      sqlite3_bind_null(info, 2);
    } else {
      sqlite3_bind_text(info, 2, database.c_str(), -1, SQLITE_TRANSIENT);
    }
    while (sqlite3_step(info) == SQLITE_ROW) {
      // The optional is only filled on a first row; a table with no columns stays empty and is
      // kept as unknown.
      if (!read) read.emplace();
      const auto *name = reinterpret_cast<const char *>(sqlite3_column_text(info, 0));
      const auto *type = reinterpret_cast<const char *>(sqlite3_column_text(info, 1));
      // The last three columns follow the query's order: identity, NOT NULL, computed.
      read->push_back({name ? name : "", translate::typeOfDeclaredColumn(type ? type : ""),
                       sqlite3_column_int(info, 2) != 0, sqlite3_column_int(info, 3) != 0,
                       sqlite3_column_int(info, 4) != 0});
    }
    // Resetting lets the next lookup bind new values to the same statement.
    sqlite3_reset(info);
    found = tables_.emplace(key, std::move(read)).first;
  }
  return found->second ? &*found->second : nullptr;
}

}  // namespace db::embedded
