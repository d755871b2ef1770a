#include "connectionsettings.h"

#include <odbcinst.h>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "cipher/deshex.h"
#include "cipher/keytexts.h"
#include "db/settings/settingsfile.h"

namespace auditcore {
namespace {

const QString kAccessDataSource = QStringLiteral("daduzor");

bool dataSourceConfigured(const QString &name) {
  char driver[256] = {};
  const QByteArray section = name.toLocal8Bit();
  return SQLGetPrivateProfileString(section.constData(), "Driver", "", driver, sizeof driver, "odbc.ini") > 0 &&
         driver[0] != '\0';
}

// Without a row the settings stay as they are.
void applyAccountSet(db::ConnectionSettings &settings) {
  auto lookUp = db::Connection::create(settings);
  lookUp->open();
  const db::ResultSet rows = lookUp->select(QStringLiteral("select * from dzt a, 管理员 b where a.id=b.ztid and b.用户名=") +
                                            QuotedStr(SysInfo.UserName));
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
  try {
    settings.password = QString::fromLatin1(cipher::keyTexts().accessPassword);
  } catch (const cipher::CipherError &e) {
    settings.unusable = QString::fromUtf8(e.what());
    return settings;
  }
  if (dataSourceConfigured(kAccessDataSource)) {
    settings.dataSource = kAccessDataSource;
  } else {
    settings.server = QStringLiteral("sqlite:data");
    settings.database = kAccessDataSource;
  }
  return settings;
}

db::ConnectionSettings auditConnectionSettings(int dbKind, const QString &iniFile) {
  if (dbKind == 0) return accessDataSource();
  db::ConnectionSettings settings = db::readSettingsFile(iniFile);
  if (ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("DZT"), QStringLiteral("0")) == QLatin1String("1")) {
    applyAccountSet(settings);
  }
  return settings;
}

QString connectionFailedMessage(const QString &reason) {
  const QString message = QStringLiteral("数据库连接失败！请确认您的配置正确或与软件供应商联系");
  return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

QString tryDataModuleConnection(const db::ConnectionSettings &settings) {
  dm->setConnection(db::Connection::create(settings));
  try {
    dm->adoConn->open();
    return QString();
  } catch (const std::exception &e) {
    return connectionFailedMessage(QString::fromUtf8(e.what()));
  }
}

bool openDataModuleConnection(const db::ConnectionSettings &settings) {
  const QString failure = tryDataModuleConnection(settings);
  if (failure.isEmpty()) return true;
  ShowInfo(failure);
  return false;
}

}  // namespace auditcore
