#include "vkdbfun.h"

#include "db/core/error.h"
#include "db/settings/settingsfile.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "stationhub/datamodule.h"
#include "stationhub/vkbasefun.h"

namespace stationhub {
namespace {

QString selectParam(const QString &name) {
  return QStringLiteral("SELECT * FROM ") + PhysicalName(QStringLiteral("XTCS")) + QStringLiteral(" WHERE ") +
         PhysicalName(QStringLiteral("CSMC")) + QLatin1Char('=') + QuotedStr(name);
}

}  // namespace

void OpenQuery(db::Query &query, const QString &sql) {
  if (!dm || !dm->connected()) return;
  try {
    query.close();
    query.setConnection(dm->conMain.get());
    query.open(sql);
  } catch (const db::Error &e) {
    query.close();
    if (!e.connectionLost()) throw;
    dm->conMain->close();
    if (db::reconnectHandler()) db::reconnectHandler()();
  }
}

QString GetSysParam(const QString &name, const QString &defaultValue) {
  if (!dm) return defaultValue;
  try {
    db::Query query(dm->conMain.get());
    OpenQuery(query, selectParam(name));
    if (!query.active() || query.isEmpty()) return defaultValue;
    return query.fieldByName(QStringLiteral("ZFCS")).asString();
  } catch (const std::exception &) {
    return QString();
  }
}

bool GetSysParamBool(const QString &name, bool defaultValue) {
  return GetSysParam(name, defaultValue ? QStringLiteral("1") : QStringLiteral("0")) == QLatin1String("1");
}

void SetSysParam(const QString &name, const QString &value) {
  if (!dm || !dm->conMain) return;
  const QString table = PhysicalName(QStringLiteral("XTCS"));
  const QString column = PhysicalName(QStringLiteral("CSMC"));
  const QString update = QStringLiteral("update ") + table + QStringLiteral(" set ZFCS=") + QuotedStr(value) +
                         QStringLiteral(" where ") + column + QLatin1Char('=') + QuotedStr(name);
  const QString insert = QStringLiteral(" insert into ") + table + QStringLiteral(" (") + column +
                         QStringLiteral(", ZFCS) values(") + QuotedStr(name) + QStringLiteral(", ") + QuotedStr(value) +
                         QLatin1Char(')');
  try {
    db::Query query(dm->conMain.get());
    OpenQuery(query, selectParam(name));
    if (query.active()) {
      dm->conMain->execute(query.isEmpty() ? insert : update);
    } else if (dm->connected()) {
      // The look-up was consumed by a reconnect: whether the row exists is
      // unknown, and an insert could leave two rows for one name.
      if (dm->conMain->execute(update) == 0) dm->conMain->execute(insert);
    }
  } catch (const std::exception &) {
  }
}

void SetSysParamBool(const QString &name, bool value) {
  SetSysParam(name, value ? QStringLiteral("1") : QStringLiteral("0"));
}

void ExecSql(const QString &sql) {
  if (!dm || !dm->conMain) throw db::Error(QStringLiteral("Connection is closed"), sql);
  dm->conMain->execute(sql);
}

QDateTime GetServerTime() {
  if (!dm) return platform::now();
  try {
    OpenQuery(dm->qryNow, QStringLiteral("select getdate()"));
    if (!dm->qryNow.active() || dm->qryNow.isEmpty()) return platform::now();
    const db::Field field = dm->qryNow.field(0);
    return field.isNull() ? platform::now() : field.asDateTime();
  } catch (const std::exception &) {
    return platform::now();
  }
}

QString GetServerTimeText() { return platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), GetServerTime()); }

bool ColumnExists(const QString &tableName, const QString &columnName) {
  if (!dm || !dm->conMain) return false;
  try {
    dm->conMain->select(QStringLiteral("select ") + columnName + QStringLiteral(" from ") + tableName +
                        QStringLiteral(" where 1=0"));
    return true;
  } catch (const db::Error &) {
    return false;
  }
}

bool ConnectDatabase(QString *reason) {
  if (!dm) return false;
  if (dm->conMain) dm->conMain->close();
  try {
    auto connection = db::Connection::create(db::readSettingsFile(settingsFile()));
    connection->open();
    dm->setConnection(std::move(connection));
    return true;
  } catch (const std::exception &e) {
    if (reason) *reason = QString::fromUtf8(e.what());
    return false;
  }
}

void UpgradeYhlogTable() {
  try {
    if (!ColumnExists(QStringLiteral("yhlog"), QStringLiteral("worktime"))) {
      ExecSql(QStringLiteral("alter table yhlog add worktime datetime"));
    }
    if (!ColumnExists(QStringLiteral("yhlog"), QStringLiteral("MacName"))) {
      ExecSql(QStringLiteral("alter table yhlog add MacName varchar(50)"));
    }
  } catch (const std::exception &) {
  }
}

}  // namespace stationhub
