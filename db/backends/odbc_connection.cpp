#include "odbc_connection.h"

#include <QAtomicInt>
#include <QDateTime>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QSqlDriver>

#include <cstring>

#include <sql.h>
#include <sqlext.h>

#include "db/core/error.h"

namespace db {
namespace {

QString braced(const QString &value) {
  QString copy = value;
  return QLatin1Char('{') + copy.replace(QLatin1Char('}'), QStringLiteral("}}")) + QLatin1Char('}');
}

QString nextConnectionName() {
  static QAtomicInt counter;
  return QStringLiteral("hotel-odbc-%1").arg(counter.fetchAndAddRelaxed(1));
}

// The ODBC handle behind a Qt handle variant, or null.
SQLHANDLE odbcHandle(const QVariant &handle) {
  if (!handle.isValid() || qstrcmp(handle.typeName(), "SQLHANDLE") != 0) return nullptr;
  return *static_cast<SQLHANDLE const *>(handle.constData());
}

// SQLSTATE class 08 is a connection exception; HYT01 a connection time-out.
bool isConnectionLossState(const char *state) {
  return std::strncmp(state, "08", 2) == 0 || std::strcmp(state, "HYT01") == 0;
}

// Qt reports the driver's native error number, not the SQLSTATE, so the
// diagnostics are read from the handle itself.
bool diagnosticsSayLost(SQLSMALLINT type, SQLHANDLE handle) {
  if (!handle) return false;
  for (SQLSMALLINT record = 1;; ++record) {
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLSMALLINT length = 0;
    const SQLRETURN rc = SQLGetDiagRec(type, handle, record, state, &native, nullptr, 0, &length);
    if (!SQL_SUCCEEDED(rc)) return false;
    if (isConnectionLossState(reinterpret_cast<const char *>(state))) return true;
  }
}

ColumnKind kindOf(QMetaType type) {
  switch (type.id()) {
    case QMetaType::QDateTime:
    case QMetaType::QDate:
    case QMetaType::QTime:
      return ColumnKind::DateTime;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Bool:
      return ColumnKind::Integer;
    case QMetaType::Double:
    case QMetaType::Float:
      return ColumnKind::Float;
    case QMetaType::QString:
      return ColumnKind::Text;
    default:
      return ColumnKind::Other;
  }
}

}  // namespace

OdbcConnection::OdbcConnection(ConnectionSettings settings) : Connection(std::move(settings)), name_(nextConnectionName()) {}

OdbcConnection::~OdbcConnection() {
  close();
  if (QSqlDatabase::contains(name_)) QSqlDatabase::removeDatabase(name_);
}

QString OdbcConnection::connectionString(const ConnectionSettings &s) {
  QString text;
  if (!s.dataSource.isEmpty()) {
    text = QStringLiteral("DSN=") + braced(s.dataSource) + QLatin1Char(';');
  } else {
    QString driver = qEnvironmentVariable("HOTEL_ODBC_DRIVER");
    if (driver.isEmpty()) driver = QStringLiteral("FreeTDS");
    text = QStringLiteral("DRIVER=") + braced(driver) + QStringLiteral(";SERVER=") + braced(s.server) +
           QStringLiteral(";DATABASE=") + braced(s.database) + QLatin1Char(';');
  }
  if (!s.user.isEmpty()) text += QStringLiteral("UID=") + braced(s.user) + QLatin1Char(';');
  if (!s.password.isEmpty()) text += QStringLiteral("PWD=") + braced(s.password) + QLatin1Char(';');
  return text;
}

QString OdbcConnection::describeServer(const QString &server) {
  QString name = server.trimmed();
  if (name.startsWith(QLatin1String("tcp:"), Qt::CaseInsensitive)) name = name.mid(4);
  if (const qsizetype slash = name.indexOf(QLatin1Char('\\')); slash >= 0) {
    return QStringLiteral("host \"%1\", instance \"%2\" (its port asked of the SQL Server Browser, UDP 1434)")
        .arg(name.left(slash), name.mid(slash + 1));
  }
  if (const qsizetype comma = name.indexOf(QLatin1Char(',')); comma >= 0) {
    return QStringLiteral("host \"%1\", port %2").arg(name.left(comma).trimmed(), name.mid(comma + 1).trimmed());
  }
  return QStringLiteral("host \"%1\", port 1433 unless freetds.conf names another").arg(name);
}

void OdbcConnection::openConnection() {
  close();
  QSqlDatabase database = QSqlDatabase::contains(name_) ? QSqlDatabase::database(name_, false)
                                                        : QSqlDatabase::addDatabase(QStringLiteral("QODBC"), name_);
  if (!database.isValid()) throw Error(QStringLiteral("The ODBC driver of Qt is not available"));
  // Qt's driver puts "DSN=" in front of a text that names no driver or server
  // itself, so a data source is handed over without it.
  const QString text = connectionString(settings());
  database.setDatabaseName(settings().dataSource.isEmpty() ? text : text.mid(QStringLiteral("DSN=").size()));
  database.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_CONNECTION_TIMEOUT=%2")
                                 .arg(settings().loginTimeoutSeconds)
                                 .arg(settings().commandTimeoutSeconds));
  if (!database.open()) {
    // The message never carries the connection string, which holds the password.
    QString message = database.lastError().text();
    // The driver's words are the same for a refused port, a host that does not
    // answer and a missing instance: say which server was tried, and why that one.
    if (settings().dataSource.isEmpty() && !message.contains(QLatin1String("Login failed"))) {
      message += QStringLiteral("\nSQL Server \"%1\" could not be reached: %2").arg(settings().server, describeServer(settings().server));
      if (!settings().serverOrigin.isEmpty()) message += QStringLiteral("; the server is %1").arg(settings().serverOrigin);
    }
    throw Error(message);
  }
  inTransaction_ = false;
}

void OdbcConnection::close() {
  if (!QSqlDatabase::contains(name_)) return;
  QSqlDatabase database = QSqlDatabase::database(name_, false);
  if (database.isOpen()) database.close();
  inTransaction_ = false;
}

bool OdbcConnection::isOpen() const {
  return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

bool OdbcConnection::connectionDead() const {
  if (!QSqlDatabase::contains(name_)) return false;
  const QSqlDatabase database = QSqlDatabase::database(name_, false);
  SQLHANDLE connection = database.driver() ? odbcHandle(database.driver()->handle()) : nullptr;
  if (!connection) return false;
  SQLUINTEGER dead = SQL_CD_FALSE;
  if (!SQL_SUCCEEDED(SQLGetConnectAttr(connection, SQL_ATTR_CONNECTION_DEAD, &dead, 0, nullptr))) return false;
  return dead == SQL_CD_TRUE || diagnosticsSayLost(SQL_HANDLE_DBC, connection);
}

void OdbcConnection::fail(const QString &message, const QSqlQuery *query, const QString &sql) {
  bool lost = query && query->result() && diagnosticsSayLost(SQL_HANDLE_STMT, odbcHandle(query->result()->handle()));
  // Drivers localised for Chinese report a broken link in their own words.
  lost = lost || connectionDead() || message.contains(QStringLiteral("连接失败"));
  if (lost) close();
  throw Error(message, sql, lost ? Error::Kind::ConnectionLost : Error::Kind::Statement);
}

// Without parameters the text goes to the driver as it stands (no parameter
// parsing); with them it is prepared and the named values bound.
void OdbcConnection::run(QSqlQuery &query, const QString &sql, const Params &params) {
  bool ok;
  if (params.empty()) {
    ok = query.exec(sql);
  } else {
    ok = query.prepare(sql);
    for (const auto &[name, value] : params) query.bindValue(QLatin1Char(':') + name, value);
    ok = ok && query.exec();
  }
  if (!ok) fail(query.lastError().text(), &query, sql);
}

ResultSet OdbcConnection::select(const QString &sql, const Params &params) {
  if (!isOpen()) throw Error(QStringLiteral("Connection is closed"), sql);
  QElapsedTimer timer;
  timer.start();
  QSqlQuery query(QSqlDatabase::database(name_, false));
  query.setForwardOnly(true);
  query.setNumericalPrecisionPolicy(QSql::HighPrecision);
  run(query, sql, params);

  std::vector<Column> columns;
  const QSqlRecord record = query.record();
  for (int c = 0; c < record.count(); ++c) columns.push_back({record.fieldName(c), kindOf(record.field(c).metaType())});
  std::vector<std::vector<QVariant>> rows;
  while (query.next()) {
    std::vector<QVariant> row;
    row.reserve(columns.size());
    for (int c = 0; c < record.count(); ++c) {
      const QVariant value = query.value(c);
      row.push_back(value.isNull() ? QVariant() : value);
    }
    rows.push_back(std::move(row));
  }
  if (query.lastError().isValid()) fail(query.lastError().text(), &query, sql);
  observe(sql, params, timer.nsecsElapsed());
  return ResultSet(std::move(columns), std::move(rows));
}

int OdbcConnection::execute(const QString &sql, const Params &params) {
  if (!isOpen()) throw Error(QStringLiteral("Connection is closed"), sql);
  QElapsedTimer timer;
  timer.start();
  QSqlQuery query(QSqlDatabase::database(name_, false));
  run(query, sql, params);
  observe(sql, params, timer.nsecsElapsed());
  return query.numRowsAffected();
}

void OdbcConnection::beginTransaction() {
  if (!isOpen()) throw Error(QStringLiteral("Connection is closed"));
  if (inTransaction_) throw Error(QStringLiteral("A transaction is already open on this connection"));
  QSqlDatabase database = QSqlDatabase::database(name_, false);
  if (!database.transaction()) fail(database.lastError().text(), nullptr, QStringLiteral("begin transaction"));
  inTransaction_ = true;
}

void OdbcConnection::commit() {
  if (!isOpen()) throw Error(QStringLiteral("Connection is closed"), QStringLiteral("commit"));
  QSqlDatabase database = QSqlDatabase::database(name_, false);
  if (!database.commit()) fail(database.lastError().text(), nullptr, QStringLiteral("commit"));
  inTransaction_ = false;
}

void OdbcConnection::rollback() {
  if (!inTransaction_ || !isOpen()) {
    inTransaction_ = false;
    return;
  }
  QSqlDatabase database = QSqlDatabase::database(name_, false);
  inTransaction_ = false;
  if (!database.rollback()) fail(database.lastError().text(), nullptr, QStringLiteral("rollback"));
}

}  // namespace db
