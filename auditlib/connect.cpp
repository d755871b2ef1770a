#include "connect.h"

#include "auditcore/connectionsettings.h"
#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "platform/delphi.h"
#include "platform/programfolder.h"

namespace auditlib {

using auditcore::ReadIniStr;
using auditcore::SysInfo;

bool ConnectAuditDb(int dbKind) {
  SysInfo.AppPath = platform::programFolder();
  const QString iniFile = SysInfo.AppPath + QStringLiteral("Setting.ini");
  SysInfo.DbKind = dbKind;
  SysInfo.YJSJFlag = platform::StrToInt(ReadIniStr(iniFile, QStringLiteral("Main"), QStringLiteral("iYJSJ"), QStringLiteral("0")));
  auditcore::ChargeDateColumn = QStringLiteral("RZRQ_0");

  auditcore::dm->setConnection(db::Connection::create(auditcore::auditConnectionSettings(dbKind, iniFile)));
  try {
    auditcore::dm->adoConn->open();
    return true;
  } catch (const std::exception &) {
    auditcore::ShowInfo(QStringLiteral("数据库连接失败！请确认您的配置正确或与软件供应商联系"));
    return false;
  }
}

}  // namespace auditlib
