#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

#include "db/core/query.h"
#include "db/module/reconnect.h"
#include "db/module/sysparams.h"

// System parameters (table 系统设置), the guarded opening of queries, and the
// database server's clock.
namespace auditcore {

using db::PhysicalName;

QString GetSysParam(const QString &name, const QString &defaultValue);
void SetSysParam(const QString &name, const QString &value);
// Writes a parameter through the given connection: update, else insert. A
// concurrent writer of the same missing name is no error: one row results and
// this value ends in it. Errors raise.
void WriteSysParam(db::Connection &connection, const QString &name, const QString &value);
// Makes sure the parameter has its row (empty when this call makes it), also
// while another writer makes it at the same time.
void AddSysParamIfMissing(db::Connection &connection, const QString &name);
// The stored value as it is, untrimmed; no value for NULL or no row.
std::optional<QString> ReadStoredSysParam(db::Connection &connection, const QString &name);
// Writes `value` only when the row still holds `expected` (no value: NULL).
// Of several writers that read the same value, exactly one changes it: true
// for that one.
bool ReplaceSysParam(db::Connection &connection, const QString &name, const std::optional<QString> &expected,
                     const QString &value);

// Opens the query when the module's connection is open. A statement error leaves
// the query closed and is not reported; a lost connection is closed and handed
// to the reconnect handler, which returns once the connection is back. Inside
// an open transaction a lost connection is not swallowed: the error is thrown
// so that the caller rolls its work back. A caller that must know why a read
// failed passes `failure`, which receives the reason.
void OpenQuery(db::Query &query, const QString &sql, QString *failure = nullptr);

// Waits until dm's connection is open again. The window layer installs the
// reconnect window; without one, a quiet loop reopens every 500 ms.
using db::ReconnectHandler;
using db::setReconnectHandler;

QDateTime GetServerTime();

}  // namespace auditcore
