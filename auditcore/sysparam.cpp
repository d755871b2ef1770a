#include "sysparam.h"

#include <QThread>

#include <optional>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/clock.h"

namespace auditcore {
namespace {

void reconnectQuietly() {
  while (dm && dm->adoConn && !dm->adoConn->isOpen()) {
    QThread::msleep(500);
    try {
      dm->adoConn->close();
      dm->adoConn->open();
    } catch (const std::exception &) {
    }
  }
}

QString selectParam(const QString &name) {
  return QStringLiteral("SELECT * FROM ") + PhysicalName(QStringLiteral("XTCS")) + QStringLiteral(" WHERE ") +
         PhysicalName(QStringLiteral("CSMC")) + QStringLiteral("='") + name + QLatin1Char('\'');
}

// The look-up of the programs' own names, quoted as every value is.
QString selectStored(const QString &name) {
  return QStringLiteral("select ZFCS from ") + PhysicalName(QStringLiteral("XTCS")) + QStringLiteral(" where ") +
         PhysicalName(QStringLiteral("CSMC")) + QLatin1Char('=') + QuotedStr(name);
}

QString updateParam(const QString &name, const QString &value) {
  return QStringLiteral("update ") + PhysicalName(QStringLiteral("XTCS")) + QStringLiteral(" set ZFCS=") + QuotedStr(value) +
         QStringLiteral(" where ") + PhysicalName(QStringLiteral("CSMC")) + QLatin1Char('=') + QuotedStr(name);
}

// SQL Server's key-range lock makes the look-up and the insert one step, so
// two writers of a missing name cannot both find it missing. Jet has no such
// hint: there the later of two inserts fails on the table's key.
QString insertMissingParam(const QString &name) {
  const QString value = QStringLiteral("''");
  const QString head = QStringLiteral(" insert into ") + PhysicalName(QStringLiteral("XTCS")) + QStringLiteral(" (") +
                       PhysicalName(QStringLiteral("CSMC")) + QStringLiteral(", ZFCS) ");
  if (isAccess()) return head + QStringLiteral("values(") + QuotedStr(name) + QStringLiteral(", ") + value + QLatin1Char(')');
  return head + QStringLiteral("select ") + QuotedStr(name) + QStringLiteral(", ") + value +
         QStringLiteral(" where not exists (select * from ") + PhysicalName(QStringLiteral("XTCS")) +
         QStringLiteral(" with (updlock, holdlock) where ") + PhysicalName(QStringLiteral("CSMC")) + QLatin1Char('=') +
         QuotedStr(name) + QLatin1Char(')');
}

QString valueCondition(const std::optional<QString> &value) {
  return value ? QStringLiteral("ZFCS=") + QuotedStr(*value) : QStringLiteral("ZFCS is null");
}

}  // namespace

void OpenQuery(db::Query &query, const QString &sql, QString *failure) {
  if (!dm || !dm->connected()) {
    if (failure) *failure = QStringLiteral("the database connection is closed");
    return;
  }
  const bool inTransaction = dm->adoConn->inTransaction();
  try {
    query.close();
    query.setConnection(dm->adoConn.get());
    query.open(sql);
  } catch (const db::Error &e) {
    query.close();
    if (failure) *failure = e.message();
    if (!e.connectionLost()) return;
    if (inTransaction) throw;
    dm->adoConn->close();
    if (db::reconnectHandler()) {
      db::reconnectHandler()();
    } else {
      reconnectQuietly();
    }
  }
}

QString GetSysParam(const QString &name, const QString &defaultValue) {
  if (!dm) return defaultValue;
  db::Query query(dm->adoConn.get());
  try {
    OpenQuery(query, selectParam(name));
  } catch (const db::Error &) {
    // Lost inside a transaction: the caller's next write fails and rolls back.
    return defaultValue;
  }
  if (!query.active() || query.isEmpty()) return defaultValue;
  try {
    return query.fieldByName(QStringLiteral("ZFCS")).asString().trimmed();
  } catch (const db::Error &) {
    return QString();
  }
}

void SetSysParam(const QString &name, const QString &value) {
  if (!dm || !dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"), updateParam(name, value));
  // The look-up hands a lost connection to the reconnect window before the write.
  db::Query query(dm->adoConn.get());
  OpenQuery(query, selectParam(name));
  WriteSysParam(*dm->adoConn, name, value);
}

void WriteSysParam(db::Connection &connection, const QString &name, const QString &value) {
  const QString update = updateParam(name, value);
  if (connection.execute(update) > 0) return;
  AddSysParamIfMissing(connection, name);
  connection.execute(update);
}

void AddSysParamIfMissing(db::Connection &connection, const QString &name) {
  try {
    connection.execute(insertMissingParam(name));
  } catch (const db::Error &) {
    if (!connection.select(selectStored(name)).isEmpty()) return;  // another writer's insert came first
    throw;
  }
}

std::optional<QString> ReadStoredSysParam(db::Connection &connection, const QString &name) {
  const db::ResultSet rows = connection.select(selectStored(name));
  if (rows.isEmpty() || rows.field(0, 0).isNull()) return std::nullopt;
  return rows.field(0, 0).asString();
}

bool ReplaceSysParam(db::Connection &connection, const QString &name, const std::optional<QString> &expected,
                     const QString &value) {
  return connection.execute(updateParam(name, value) + QStringLiteral(" and ") + valueCondition(expected)) > 0;
}

QDateTime GetServerTime() {
  if (isAccess() || !dm) return platform::now();
  dm->qryNow.close();  // a connection that is not open leaves the query as it was
  try {
    OpenQuery(dm->qryNow, QStringLiteral("select getdate()"));
  } catch (const db::Error &) {
    return platform::now();
  }
  if (!dm->qryNow.active() || dm->qryNow.isEmpty()) return platform::now();
  try {
    const db::Field field = dm->qryNow.field(0);
    return field.isNull() ? platform::now() : field.asDateTime();
  } catch (const db::Error &) {
    return platform::now();
  }
}

}  // namespace auditcore
