#include "datamodule.h"

#include "db/core/error.h"
#include "platform/clock.h"

namespace stationhub {

Tdm *dm = nullptr;

void Tdm::setConnection(std::unique_ptr<db::Connection> connection) {
  DataModule::setConnection(std::move(connection));
  sysLogChecked_ = false;
}

void Tdm::WriteServerLog(const QString &opType, const QString &note) {
  if (!conMain) throw db::Error(QStringLiteral("Connection is closed"));
  if (!sysLogChecked_) {
    // Proves the table is there without reading the whole log.
    qrySysLog.open(QStringLiteral("select * from syslog where 1=0"));
    sysLogChecked_ = true;
  }
  try {
    conMain->execute(QStringLiteral("insert into syslog(idate, oper, optype, note) values(:idate, :oper, :optype, :note)"),
                     {{QStringLiteral("idate"), platform::now()},
                      {QStringLiteral("oper"), QStringLiteral("服务器")},
                      {QStringLiteral("optype"), opType},
                      {QStringLiteral("note"), note}});
  } catch (const db::Error &) {
  }
}

}  // namespace stationhub
