#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

#include "db/core/connection.h"
#include "db/core/query.h"
#include "db/module/reconnect.h"
#include "db/module/sysparams.h"

// The server's database helpers on dm->conMain. Main thread only.
namespace stationhub {

using db::PhysicalName;

// The value exactly as stored; the default when there is no row or the
// look-up did not run; an empty text on any other error.
QString GetSysParam(const QString &name, const QString &defaultValue);
bool GetSysParamBool(const QString &name, bool defaultValue);
// Inserts or updates; never raises.
void SetSysParam(const QString &name, const QString &value);
void SetSysParamBool(const QString &name, bool value);

// Opens the query on conMain when it is connected. A lost connection is closed
// and handed to the reconnect handler, which returns once it is back; the query
// then stays closed. Other errors raise.
void OpenQuery(db::Query &query, const QString &sql);

// Waits until conMain is open again. The window layer installs the reconnect
// window; without one the call returns at once.
using db::ReconnectHandler;
using db::setReconnectHandler;

// One statement on conMain; errors raise.
void ExecSql(const QString &sql);

// The database server's clock ("select getdate()"); the local clock when it
// cannot be read.
QDateTime GetServerTime();
QString GetServerTimeText();  // "yyyy-MM-dd HH:mm:ss"

bool ColumnExists(const QString &tableName, const QString &columnName);

// Opens dm->conMain from "Setting.ini"; false on any error, without a message.
// The driver's reason for a failure goes to `reason` when given.
bool ConnectDatabase(QString *reason = nullptr);

// Adds the columns worktime and MacName to yhlog when missing; silent.
void UpgradeYhlogTable();

}  // namespace stationhub
