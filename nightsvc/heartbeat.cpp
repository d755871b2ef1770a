#include "heartbeat.h"

#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "platform/clock.h"
#include "platform/delphi.h"

namespace nightsvc {
namespace {

QDateTime databaseTime(db::Connection &connection) {
  if (auditcore::isAccess()) return platform::now();
  const db::ResultSet rows = connection.select(QStringLiteral("select getdate()"));
  if (rows.isEmpty() || rows.field(0, 0).isNull()) return platform::now();
  return rows.field(0, 0).asDateTime();
}

}  // namespace

Heartbeat::Heartbeat(const db::Connection &audit) : audit_(audit) {}

Heartbeat::~Heartbeat() = default;

bool Heartbeat::beat() {
  if (audit_.settings().isEmbedded() && audit_.inTransaction()) return false;
  if (!own_) own_ = db::Connection::create(audit_.settings());
  if (!own_->isOpen()) own_->open();
  const QString now = platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), databaseTime(*own_));
  auditcore::WriteSysParam(*own_, QStringLiteral("ServerRunTime"), now);
  return true;
}

}  // namespace nightsvc
