#include "sysparam.h"

#include <QThread>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/clock.h"

namespace auditcore {
namespace {

ReconnectHandler &reconnectHandler() {
  static ReconnectHandler handler;
  return handler;
}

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

QString updateParam(const QString &name, const QString &value) {
  return QStringLiteral("update ") + PhysicalName(QStringLiteral("XTCS")) + QStringLiteral(" set ZFCS=") + QuotedStr(value) +
         QStringLiteral(" where ") + PhysicalName(QStringLiteral("CSMC")) + QLatin1Char('=') + QuotedStr(name);
}

QString insertParam(const QString &name, const QString &value) {
  return QStringLiteral(" insert into ") + PhysicalName(QStringLiteral("XTCS")) + QStringLiteral(" (") +
         PhysicalName(QStringLiteral("CSMC")) + QStringLiteral(", ZFCS) values(") + QuotedStr(name) + QStringLiteral(", ") +
         QuotedStr(value) + QLatin1Char(')');
}

}  // namespace

QString PhysicalName(const QString &logicalName) {
  if (logicalName == QLatin1String("XTCS")) return QStringLiteral("系统设置");
  if (logicalName == QLatin1String("CSMC")) return QStringLiteral("项目");
  return logicalName;
}

void setReconnectHandler(ReconnectHandler handler) { reconnectHandler() = std::move(handler); }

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
    const bool lost = e.connectionLost() || e.message().contains(QStringLiteral("连接失败"));
    if (!lost) return;
    if (inTransaction) throw;
    dm->adoConn->close();
    if (reconnectHandler()) {
      reconnectHandler()();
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
  if (!dm) throw db::Error(QStringLiteral("Connection is closed"));
  db::Query query(dm->adoConn.get());
  OpenQuery(query, selectParam(name));
  if (query.active() && !query.isEmpty()) {
    dm->ExecSql(updateParam(name, value));
  } else if (query.active()) {
    dm->ExecSql(insertParam(name, value));
  } else {
    // The look-up could not run, so whether a row exists is unknown: an insert
    // could leave two rows for one name.
    if (!dm->adoConn) throw db::Error(QStringLiteral("Connection is closed"), updateParam(name, value));
    WriteSysParam(*dm->adoConn, name, value);
  }
}

void WriteSysParam(db::Connection &connection, const QString &name, const QString &value) {
  if (connection.execute(updateParam(name, value)) == 0) connection.execute(insertParam(name, value));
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
