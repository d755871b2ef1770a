#pragma once

#include <QString>

#include "db/core/connection.h"

class QSqlQuery;

namespace db {

// SQL Server through FreeTDS, or any ODBC data source, through Qt's ODBC driver.
// SQL goes to the server unchanged.
class OdbcConnection final : public Connection {
 public:
  explicit OdbcConnection(ConnectionSettings settings);
  ~OdbcConnection() override;

  void close() override;
  bool isOpen() const override;
  int execute(const QString &sql, const Params &params = {}) override;
  ResultSet select(const QString &sql, const Params &params = {}) override;
  void beginTransaction() override;
  void commit() override;
  void rollback() override;
  bool inTransaction() const override { return inTransaction_; }

  // The ODBC connection string of the settings, every value in braces. The
  // driver of SQL Server is $HOTEL_ODBC_DRIVER, "FreeTDS" when unset.
  static QString connectionString(const ConnectionSettings &settings);
  // Where a SQL Server name leads, for a failure to reach it: the host and
  // the port, or the host and the named instance.
  static QString describeServer(const QString &server);

 private:
  void openConnection() override;
  void run(QSqlQuery &query, const QString &sql, const Params &params);
  [[noreturn]] void fail(const QString &message, const QSqlQuery *query, const QString &sql);
  bool connectionDead() const;

  QString name_;
  bool inTransaction_ = false;
};

}  // namespace db
