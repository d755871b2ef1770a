#pragma once

// A database file opened straight through the SQLite C API. Failures throw
// std::runtime_error with SQLite's message and the statement.

#include <sqlite3.h>

#include <QString>

#include <string>

namespace auditbench {

class SqliteFile {
 public:
  enum class Runtime { Plain, Engine };  // Engine: with the engine's collations and functions
  SqliteFile(const QString &file, Runtime runtime, bool create = false);
  ~SqliteFile();
  SqliteFile(const SqliteFile &) = delete;
  SqliteFile &operator=(const SqliteFile &) = delete;

  sqlite3 *handle() const { return handle_; }
  void exec(const std::string &sql) const;
  sqlite3_stmt *prepare(const std::string &sql) const;  // the caller finalizes it
  [[noreturn]] void fail(const std::string &sql) const;

 private:
  sqlite3 *handle_ = nullptr;
};

// Finalizes on leaving the scope.
struct Statement {
  sqlite3_stmt *handle;
  explicit Statement(sqlite3_stmt *statement) : handle(statement) {}
  ~Statement() { sqlite3_finalize(handle); }
  Statement(const Statement &) = delete;
  Statement &operator=(const Statement &) = delete;
};

}  // namespace auditbench
