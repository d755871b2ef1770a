#include "connect.h"

#include <odbcinst.h>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "auditlib/lasterror.h"
#include "cipher/keytexts.h"
#include "cipher/softkey.h"
#include "db/core/error.h"
#include "platform/delphi.h"
#include "platform/programfolder.h"

namespace auditlib {
namespace {

using auditcore::ReadIniStr;
using auditcore::SysInfo;

const QString kAccessDataSource = QStringLiteral("daduzor");

bool dataSourceConfigured(const QString &name) {
  char driver[256] = {};
  const QByteArray section = name.toLocal8Bit();
  return SQLGetPrivateProfileString(section.constData(), "Driver", "", driver, sizeof driver, "odbc.ini") > 0 &&
         driver[0] != '\0';
}

db::ConnectionSettings sqlServerSettings(const QString &iniFile) {
  db::ConnectionSettings settings;
  settings.server = ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("StrDbServer"), QString());
  settings.database = ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QString());
  settings.user = ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("StrDbUser"), QString());
  settings.password =
      cipher::DecryptStoredPassword(ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), QString()));
  settings.dialect = db::Dialect::TSql;
  return settings;
}

// The account set of the current operator, looked up on a connection of its
// own; without a row the settings stay as they are. Errors raise.
void applyAccountSet(db::ConnectionSettings &settings) {
  auto lookUp = db::Connection::create(settings);
  lookUp->open();
  const db::ResultSet rows = lookUp->select(QStringLiteral("select * from dzt a, 管理员 b where a.id=b.ztid and b.用户名=") +
                                            auditcore::QuotedStr(SysInfo.UserName));
  if (rows.isEmpty()) return;
  settings.server = rows.field(0, QStringLiteral("dbserver")).asString();
  settings.database = rows.field(0, QStringLiteral("dbname")).asString();
  settings.user = rows.field(0, QStringLiteral("dbuser")).asString();
  settings.password = rows.field(0, QStringLiteral("dbpsw")).asString();
}

}  // namespace

db::ConnectionSettings accessDataSource() {
  db::ConnectionSettings settings;
  settings.dialect = db::Dialect::Jet;
  settings.user = QStringLiteral("admin");
  settings.password = QString::fromLatin1(cipher::keyTexts().accessPassword);
  if (dataSourceConfigured(kAccessDataSource)) {
    settings.dataSource = kAccessDataSource;
  } else {
    settings.server = QStringLiteral("sqlite:data");
    settings.database = kAccessDataSource;
  }
  return settings;
}

bool ConnectAuditDb(int dbKind) {
  SysInfo.AppPath = platform::programFolder();
  const QString iniFile = SysInfo.AppPath + QStringLiteral("Setting.ini");
  SysInfo.DbKind = dbKind;
  SysInfo.YJSJFlag = platform::StrToInt(ReadIniStr(iniFile, QStringLiteral("Main"), QStringLiteral("iYJSJ"), QStringLiteral("0")));
  auditcore::ChargeDateColumn = QStringLiteral("RZRQ_0");

  db::ConnectionSettings settings;
  if (dbKind != 0) {
    settings = sqlServerSettings(iniFile);
    if (ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("DZT"), QStringLiteral("0")) == QLatin1String("1")) {
      applyAccountSet(settings);
    }
  } else {
    settings = accessDataSource();
  }
  auditcore::dm->setConnection(db::Connection::create(settings));
  try {
    auditcore::dm->adoConn->open();
    return true;
  } catch (const std::exception &e) {
    // The user's message first, then the driver's reason beneath it.
    const QString message =
        QStringLiteral("数据库连接失败！请确认您的配置正确或与软件供应商联系\n") + QString::fromUtf8(e.what());
    setLastError(message);
    auditcore::ShowInfo(message);
    return false;
  }
}

}  // namespace auditlib
