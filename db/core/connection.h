#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "db/core/resultset.h"

namespace db {

class Error;

// The SQL dialect the caller writes: SQL Server's T-SQL, or Jet SQL for the
// Access kind reached through ODBC.
enum class Dialect { TSql, Jet };

struct ConnectionSettings {
  // SQL Server name or address; "sqlite:FOLDER" selects the embedded engine,
  // where database NAME is the file FOLDER/NAME.db (a relative FOLDER is taken
  // from the program folder).
  QString server;
  QString database;
  QString user;
  QString password;
  // An ODBC data source by name (the Access kind); when set, `server` and
  // `database` are not used.
  QString dataSource;
  Dialect dialect = Dialect::TSql;
  int loginTimeoutSeconds = 15;
  int commandTimeoutSeconds = 30;
  // Embedded engine only: create a database file that does not exist yet.
  bool createIfMissing = false;
  // Added to the error of a refused login: where the password came from and
  // how to put it right.
  QString refusedLoginHint;
  // Where the server's name was read ("StrDbServer of FILE"), named when the
  // server cannot be reached; empty when it was given directly.
  QString serverOrigin;
  // When set, the settings could not be read and opening fails with this text.
  QString unusable;

  bool isEmbedded() const;
};

// Named parameters of a statement, written ":name" in its text.
using Params = std::vector<std::pair<QString, QVariant>>;

// One database connection with at most one transaction. Statements run with
// parameter parsing off unless parameters are given. Every failure throws
// db::Error; a connection that was open and is lost is closed and the error says so.
class Connection {
 public:
  static std::unique_ptr<Connection> create(const ConnectionSettings &settings);

  explicit Connection(ConnectionSettings settings) : settings_(std::move(settings)) {}
  virtual ~Connection() = default;
  Connection(const Connection &) = delete;
  Connection &operator=(const Connection &) = delete;

  const ConnectionSettings &settings() const { return settings_; }
  Dialect dialect() const { return settings_.dialect; }

  // Opens the connection. The attempt and, on failure, its reason are logged;
  // the error thrown keeps the driver's message.
  void open();
  virtual void close() = 0;
  virtual bool isOpen() const = 0;

  // Runs a statement that returns no rows; the number of rows it changed.
  virtual int execute(const QString &sql, const Params &params = {}) = 0;
  // Runs a query and reads its whole result.
  virtual ResultSet select(const QString &sql, const Params &params = {}) = 0;
  // Runs a query and hands its columns, then each row as it is read, to the
  // reader; a back end that reads results whole hands them over after reading.
  struct RowReader {
    std::function<void(const std::vector<Column> &columns)> columns;
    std::function<void(const std::vector<QVariant> &row)> row;
  };
  virtual void selectEach(const QString &sql, const RowReader &reader, const Params &params = {});

  // What a batch gives, in its order.
  struct BatchReader {
    RowReader rows;                                     // each result set's columns, then its rows
    std::function<void()> resultEnd;                    // after a result set's last row
    std::function<void(int rows)> affected;             // rows a statement changed, unless SET NOCOUNT ON
    std::function<void(const QString &text)> message;  // the text of PRINT
    // A statement's error, its position counted within the batch; the batch
    // then goes on with the next statement, as SQL Server goes on after most
    // errors. Without it the first error ends the batch, thrown.
    std::function<void(const Error &error)> error;
  };
  // Runs a batch of T-SQL as a hotel's stored statement or a person at the
  // shell writes one: statements one after another, with variables and
  // control of flow. The programs' own statements go through execute and
  // select, which refuse a second statement.
  virtual void runBatch(const QString &sql, const BatchReader &reader);
  // The first result set of a batch, the whole batch having run, as SQL
  // Server's provider opens a batch under SET NOCOUNT ON; no columns when the
  // batch gives no result set. Any error of the batch is thrown, and so is a
  // transaction the batch began and left open, which is rolled back.
  ResultSet selectBatch(const QString &sql);

  virtual void beginTransaction() = 0;
  virtual void commit() = 0;
  virtual void rollback() = 0;
  virtual bool inTransaction() const = 0;

  // Told of every statement run, with its parameters and its time in
  // nanoseconds; for measuring.
  using StatementObserver = std::function<void(const QString &sql, const Params &params, qint64 nanoseconds)>;
  void setStatementObserver(StatementObserver observer) { observer_ = std::move(observer); }

 protected:
  virtual void openConnection() = 0;

  void observe(const QString &sql, const Params &params, qint64 nanoseconds) const {
    if (observer_) observer_(sql, params, nanoseconds);
  }

 private:
  ConnectionSettings settings_;
  StatementObserver observer_;
};

// Rolls back unless committed.
class Transaction {
 public:
  explicit Transaction(Connection &connection) : connection_(connection) { connection_.beginTransaction(); }
  ~Transaction() {
    if (!done_ && connection_.inTransaction()) {
      try {
        connection_.rollback();
      } catch (...) {
      }
    }
  }
  void commit() {
    connection_.commit();
    done_ = true;
  }
  Transaction(const Transaction &) = delete;
  Transaction &operator=(const Transaction &) = delete;

 private:
  Connection &connection_;
  bool done_ = false;
};

}  // namespace db
