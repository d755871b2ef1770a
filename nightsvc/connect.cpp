#include "connect.h"

#include "auditcore/connectionsettings.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "platform/programfolder.h"

namespace nightsvc {

bool ConnectAuditDb(int dbKind) {
  auditcore::SysInfo.AppPath = platform::programFolder();
  auditcore::SysInfo.DbKind = dbKind;
  try {
    const QString iniFile = auditcore::SysInfo.AppPath + QStringLiteral("Setting.ini");
    auditcore::dm->setConnection(db::Connection::create(auditcore::auditConnectionSettings(dbKind, iniFile)));
    auditcore::dm->adoConn->open();
    return true;
  } catch (const std::exception &) {
    auditcore::ShowInfo(QStringLiteral("数据库连接失败！请确认您的配置正确或与软件供应商联系"));
    return false;
  }
}

}  // namespace nightsvc
