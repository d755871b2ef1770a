/*
 * Owns one SQLite handle, opened read-write and optionally creating the file. For the engine's
 * runtime, the handle is also registered with the engine's collations and functions. Any SQLite
 * failure in exec or prepare becomes a std::runtime_error carrying SQLite's message and the
 * statement.
 */
#include "tools/auditbench/sqlitefile.h"

#include <QFile>

#include <stdexcept>

#include "db/embedded/runtime.h"

namespace auditbench {

SqliteFile::SqliteFile(const QString &file, Runtime runtime, bool create) {
  const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0);
  if (sqlite3_open_v2(QFile::encodeName(file).constData(), &handle_, flags, nullptr) != SQLITE_OK ||
      (runtime == Runtime::Engine && db::embedded::registerRuntime(handle_) != SQLITE_OK)) {
    // The message is read before closing, since closing frees the handle it comes from.
    // sqlite3_open_v2 can hand back a handle even when opening fails, so the close is still
    // needed.
    const std::string problem = "cannot open " + file.toStdString() + ": " + sqlite3_errmsg(handle_);
    sqlite3_close_v2(handle_);
    throw std::runtime_error(problem);
  }
}

SqliteFile::~SqliteFile() { sqlite3_close_v2(handle_); }

void SqliteFile::exec(const std::string &sql) const {
  if (sqlite3_exec(handle_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) fail(sql);
}

sqlite3_stmt *SqliteFile::prepare(const std::string &sql) const {
  sqlite3_stmt *statement = nullptr;
  // A failure throws through fail, so callers get either a prepared statement or an exception,
  // never a null statement.
  if (sqlite3_prepare_v2(handle_, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) fail(sql);
  return statement;
}

void SqliteFile::fail(const std::string &sql) const {
  throw std::runtime_error(std::string(sqlite3_errmsg(handle_)) + "\n  in: " + sql);
}

}  // namespace auditbench
