#pragma once

#include <memory>

#include "db/core/connection.h"

struct sqlite3;

namespace db {
namespace embedded {
class EmbeddedCatalog;
}

// The embedded engine: a folder of SQLite databases that runs the system's
// T-SQL and Jet SQL through the translator and the runtime functions.
class EmbeddedConnection final : public Connection {
 public:
  explicit EmbeddedConnection(ConnectionSettings settings);
  ~EmbeddedConnection() override;

  void close() override;
  bool isOpen() const override { return handle_ != nullptr; }
  int execute(const QString &sql, const Params &params = {}) override;
  ResultSet select(const QString &sql, const Params &params = {}) override;
  void beginTransaction() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override;

  // The folder of databases named by a "sqlite:FOLDER" server, and the file of a database in it.
  static QString folderOf(const QString &server);
  QString databaseFile(const QString &name) const;

 private:
  void openConnection() override;
  struct Outcome {
    ResultSet rows;
    int changes = 0;
  };
  Outcome run(const QString &sql, const Params &params, bool wantRows);
  void requireOpen(const QString &sql);
  void checkLogin() const;
  [[noreturn]] void fail(const QString &sql);
  void runNative(const std::string &sql, const Params &params, Outcome *outcome, bool wantRows, const QString &original);

  sqlite3 *handle_ = nullptr;
  std::unique_ptr<embedded::EmbeddedCatalog> catalog_;
  QString file_;
};

}  // namespace db
