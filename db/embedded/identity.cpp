// The objects of the database by name.
//
// t_ident_current('table'): T-SQL's ident_current, the last identity value
// given out for a table, whatever connection or scope inserted it. SQLite
// keeps that value for AUTOINCREMENT keys in sqlite_sequence; a table that
// has had no row yet has given out nothing, and its value is its seed, 1 unless
// the table says otherwise (a seed is kept there as the value before it).

//
// t_object_id('name' [, 'type']): T-SQL's object_id, a number for a table or
// view of the database, or for a temporary table named "tempdb..#name" (as
// SQL Server finds temporary tables), NULL for none; with a type, 'U' asks
// for a table and 'V' for a view.

#include <cctype>
#include <optional>

#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"

namespace db::embedded::detail {
namespace {

// "dbo.t", "[t]" and "[dbo].[t]" name the table t.
std::string tableNameOf(std::string_view text) {
  if (size_t dot = text.rfind('.'); dot != std::string_view::npos) text.remove_prefix(dot + 1);
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
  return std::string(text);
}

std::optional<int64_t> firstInteger(sqlite3 *db, const char *sql, const std::string &table) {
  sqlite3_stmt *statement = nullptr;
  if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) != SQLITE_OK) return std::nullopt;
  sqlite3_bind_text(statement, 1, table.c_str(), -1, SQLITE_TRANSIENT);
  std::optional<int64_t> value;
  if (sqlite3_step(statement) == SQLITE_ROW) value = sqlite3_column_int64(statement, 0);
  sqlite3_finalize(statement);
  return value;
}

void identCurrent(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  sqlite3 *db = sqlite3_context_db_handle(context);
  const std::string table = tableNameOf(utf8Of(argv[0]));
  if (!firstInteger(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1 COLLATE NOCASE", table)) {
    return sqlite3_result_null(context);
  }
  auto last = firstInteger(db, "SELECT seq FROM sqlite_sequence WHERE name = ?1 COLLATE NOCASE", table);
  sqlite3_result_int64(context, last ? *last : 1);
}

void objectId(sqlite3_context *context, int argc, sqlite3_value **argv) {
  if (isNull(argv[0]) || (argc > 1 && isNull(argv[1]))) return sqlite3_result_null(context);
  sqlite3 *db = sqlite3_context_db_handle(context);
  const std::string name(utf8Of(argv[0]));
  std::string lowered = name;
  for (char &c : lowered) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const bool temporary = lowered.rfind("tempdb.", 0) == 0;
  std::string type = "'table', 'view'";
  if (argc > 1) {
    const std::string asked(utf8Of(argv[1]));
    if (asked == "U" || asked == "u") {
      type = "'table'";
    } else if (asked == "V" || asked == "v") {
      type = "'view'";
    } else {
      return sqlite3_result_null(context);
    }
  }
  const std::string sql = std::string("SELECT rowid FROM ") + (temporary ? "sqlite_temp_master" : "sqlite_master") +
                          " WHERE type IN (" + type + ") AND name = ?1 COLLATE NOCASE";
  const std::string table = tableNameOf(name);
  // A temporary table is found in tempdb alone.
  if (table.empty() || (table.front() == '#') != temporary) return sqlite3_result_null(context);
  const std::optional<int64_t> id = firstInteger(db, sql.c_str(), table);
  if (!id) return sqlite3_result_null(context);
  sqlite3_result_int64(context, *id);
}

}  // namespace

int registerIdentity(sqlite3 *connection) {
  if (int rc = addScalar(connection, "t_ident_current", 1, 1, identCurrent); rc != SQLITE_OK) return rc;
  return addScalar(connection, "t_object_id", 1, 2, objectId);
}

}  // namespace db::embedded::detail
