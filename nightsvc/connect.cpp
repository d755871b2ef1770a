#include "connect.h"

#include "auditcore/connectionsettings.h"
#include "auditcore/sysinfo.h"
#include "platform/programfolder.h"

namespace nightsvc {

bool ConnectAuditDb(int dbKind) {
  auditcore::SysInfo.AppPath = platform::programFolder();
  auditcore::SysInfo.DbKind = dbKind;
  db::ConnectionSettings settings;
  try {
    settings = auditcore::auditConnectionSettings(dbKind, auditcore::SysInfo.AppPath + QStringLiteral("Setting.ini"));
  } catch (const std::exception &) {
    // Without its account set the service would work in the wrong
    // database, and without a copy test.
    auditcore::ShowConnectionFailed();
    return false;
  }
  return auditcore::openDataModuleConnection(settings);
}

}  // namespace nightsvc
