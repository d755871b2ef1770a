#pragma once

#include <QDateTime>

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

#include "db/core/connection.h"
#include "db/translate/statement_form.h"

struct sqlite3;
struct sqlite3_stmt;

namespace db {
namespace embedded {
class EmbeddedCatalog;
class BatchRun;
struct BatchSession;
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
  void selectEach(const QString &sql, const RowReader &reader, const Params &params = {}) override;
  void beginTransaction() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override;
  void runBatch(const QString &sql, const BatchReader &reader) override;

  // The folder of databases named by a "sqlite:FOLDER" server, and the file of a database in it.
  static QString folderOf(const QString &server);
  QString databaseFile(const QString &name) const;

 private:
  void openConnection() override;
  struct Outcome {
    ResultSet rows;
    int changes = 0;
    // When set, the rows go to it as they are read instead of into `rows`.
    const RowReader *reader = nullptr;
    // A statement of a batch: translated with the batch's variables, and read
    // for rows only when it gives some (then `gaveRows`).
    const translate::Variables *variables = nullptr;
    bool gaveRows = false;
    bool countsRows = false;  // SQL Server tells the rows it changed
  };
  friend class embedded::BatchRun;
  void run(const QString &sql, const Params &params, bool wantRows, Outcome &outcome);
  void requireOpen(const QString &sql);
  void requireFile(const QString &sql);
  void checkLogin() const;
  [[noreturn]] void fail(const QString &sql);
  void runNative(const std::string &sql, const Params &params, const translate::FormTranslation &form, Outcome *outcome,
                 bool wantRows, const QString &original);
  sqlite3_stmt *prepare(const std::string &sql, bool keep, const QString &original);
  void dropPrepared();
  std::vector<Column> columnsOfKept(sqlite3_stmt *statement);
  void analyseWhereStatisticsLack(sqlite3 *handle);
  // Closes without a further statement, as when the file has gone or failed.
  void drop();

  sqlite3 *handle_ = nullptr;
  std::unique_ptr<embedded::EmbeddedCatalog> catalog_;
  QString file_;
  QByteArray encodedFile_;  // file_ as the system names it
  // Statements of one form are translated and prepared once.
  translate::FormCache forms_;
  unsigned formsGeneration_ = 0;
  std::unordered_map<std::string, sqlite3_stmt *> prepared_;
  struct KeptColumns {
    int preparedCount = -1;
    std::vector<Column> columns;
  };
  std::unordered_map<sqlite3_stmt *, KeptColumns> keptColumns_;
  // Date-times read, by their reading packed into one number.
  std::unordered_map<uint64_t, QDateTime> dateTimes_;
  std::string databaseName_;  // settings().database, for the translator
  std::unique_ptr<embedded::BatchSession> batchSession_;
  // The one table of the connection whose identity an INSERT may give
  // (SET IDENTITY_INSERT t ON); empty when none.
  QString identityInsertTable_;
  void setIdentityInsert(const translate::IdentityInsert &set, const QString &sql);
};

}  // namespace db
