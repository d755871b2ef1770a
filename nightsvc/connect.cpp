#include "connect.h"

#include "auditcore/connectionsettings.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "platform/programfolder.h"

namespace nightsvc {

bool ConnectAuditDb(int dbKind) {
  auditcore::SysInfo.AppPath = platform::programFolder();
  auditcore::SysInfo.DbKind = dbKind;
  db::ConnectionSettings settings;
  try {
    settings = auditcore::auditConnectionSettings(dbKind, auditcore::SysInfo.AppPath + QStringLiteral("Setting.ini"));
  } catch (const std::exception &e) {
    // Without its account set the service would work in the wrong
    // database, and without a copy test.
    auditcore::ShowInfo(auditcore::connectionFailedMessage(QString::fromUtf8(e.what())));
    return false;
  }
  return auditcore::openDataModuleConnection(settings);
}

}  // namespace nightsvc
