#include "connection.h"

#include "db/backends/embedded_connection.h"
#include "db/backends/odbc_connection.h"
#include "db/core/error.h"
#include "platform/logging.h"

namespace db {

bool ConnectionSettings::isEmbedded() const {
  return dataSource.isEmpty() && server.startsWith(QLatin1String("sqlite:"), Qt::CaseInsensitive);
}

std::unique_ptr<Connection> Connection::create(const ConnectionSettings &settings) {
  if (settings.isEmbedded()) return std::make_unique<EmbeddedConnection>(settings);
  return std::make_unique<OdbcConnection>(settings);
}

namespace {

// Where a connection goes, for the log: never the password. An embedded
// database is named by its file, as the folder was resolved.
QString target(const ConnectionSettings &settings) {
  if (!settings.dataSource.isEmpty()) return QStringLiteral("data source \"%1\"").arg(settings.dataSource);
  const QString server = settings.isEmbedded()
                             ? QStringLiteral("sqlite:") + EmbeddedConnection::folderOf(settings.server)
                             : settings.server;
  return QStringLiteral("database \"%1\" on \"%2\" as \"%3\"").arg(settings.database, server, settings.user);
}

// SQL Server's text for a refused login, which the embedded engine gives too.
bool loginRefused(const Error &error) { return error.message().contains(QLatin1String("Login failed for user")); }

}  // namespace

void Connection::open() {
  qCDebug(lcDatabase).noquote() << "connecting to" << target(settings_);
  try {
    if (!settings_.unusable.isEmpty()) throw Error(settings_.unusable);
    openConnection();
  } catch (const Error &e) {
    // Whoever opens the connection reports the failure, with its reason.
    qCDebug(lcDatabase).noquote() << "cannot connect to" << target(settings_) << "-" << e.message();
    if (loginRefused(e) && !settings_.refusedLoginHint.isEmpty()) {
      throw Error(e.message() + QLatin1Char('\n') + settings_.refusedLoginHint, e.sql(), e.kind(), e.position());
    }
    throw;
  }
  qCInfo(lcDatabase).noquote() << "connected to" << target(settings_);
}

void Connection::selectEach(const QString &sql, const RowReader &reader, const Params &params) {
  const ResultSet result = select(sql, params);
  reader.columns(result.columns());
  for (int r = 0; r < result.rowCount(); ++r) reader.row(result.row(r));
}

// A server runs a batch itself; what reaches the client first is its first result set.
void Connection::runBatch(const QString &sql, const BatchReader &reader) {
  selectEach(sql, reader.rows);
  if (reader.resultEnd) reader.resultEnd();
}

ResultSet Connection::selectBatch(const QString &sql) {
  std::vector<Column> columns;
  std::vector<std::vector<QVariant>> rows;
  bool first = true;
  bool inFirst = false;
  BatchReader reader;
  reader.rows.columns = [&](const std::vector<Column> &c) {
    inFirst = first;
    if (inFirst) columns = c;
  };
  reader.rows.row = [&](const std::vector<QVariant> &row) {
    if (inFirst) rows.push_back(row);
  };
  reader.resultEnd = [&] {
    first = false;
    inFirst = false;
  };
  // A report must not leave the program's connection in a transaction of its
  // own, where the program's later writes would wait for a COMMIT that never comes.
  const bool inTransactionBefore = inTransaction();
  try {
    runBatch(sql, reader);
  } catch (...) {
    if (!inTransactionBefore && inTransaction()) rollback();
    throw;
  }
  if (!inTransactionBefore && inTransaction()) {
    rollback();
    throw Error(QStringLiteral("The batch left a transaction open; its work was rolled back."), sql);
  }
  return ResultSet(std::move(columns), std::move(rows));
}

}  // namespace db
