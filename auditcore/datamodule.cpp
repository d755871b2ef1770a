#include "datamodule.h"

#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/clock.h"
#include "platform/delphi.h"

namespace auditcore {

Tdm *dm = nullptr;

Tdm::Tdm() : DataModule({&qryTemp, &qryTemp2, &qryTemp_Report, &qrySysLog, &qryCheck, &qryNow, &qryTemp3}) {}

void Tdm::ExecSql(const QString &sql) {
  if (!adoConn) throw db::Error(QStringLiteral("Connection is closed"), sql);
  adoConn->execute(sql);
}

void Tdm::WriteSysLog(const QString &cz, const QString &bz) {
  if (!adoConn) throw db::Error(QStringLiteral("Connection is closed"));
  const QString sql = QStringLiteral("insert into syslog(czy, cz, sj ,bz) values(") + QuotedStr(SysInfo.UserName) +
                      QLatin1Char(',') + QuotedStr(cz) + QLatin1Char(',') +
                      QuotedStr(platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), platform::now())) +
                      QStringLiteral(",:bz)");
  adoConn->execute(sql, {{QStringLiteral("bz"), bz}});
}

bool Tdm::TableExists(const QString &tableName) {
  if (!adoConn) return false;
  try {
    adoConn->select(QStringLiteral("select * from ") + tableName + QStringLiteral(" where 1=0"));
    return true;
  } catch (const db::Error &) {
    return false;
  }
}

bool Tdm::ColumnExists(const QString &tableName, const QString &columnName) {
  if (!adoConn) return false;
  try {
    adoConn->select(QStringLiteral("select ") + columnName + QStringLiteral(" from ") + tableName +
                    QStringLiteral(" where 1=0"));
    return true;
  } catch (const db::Error &) {
    return false;
  }
}

}  // namespace auditcore
