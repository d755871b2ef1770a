#include "connectionsettings.h"

#include <odbcinst.h>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "cipher/keytexts.h"
#include "cipher/softkey.h"

namespace auditcore {
namespace {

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
  settings.password = QString::fromLatin1(cipher::keyTexts().accessPassword);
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
  db::ConnectionSettings settings = sqlServerSettings(iniFile);
  if (ReadIniStr(iniFile, QStringLiteral("FrmMain"), QStringLiteral("DZT"), QStringLiteral("0")) == QLatin1String("1")) {
    applyAccountSet(settings);
  }
  return settings;
}

QString connectionFailedMessage(const QString &reason) {
  const QString message = QStringLiteral("数据库连接失败！请确认您的配置正确或与软件供应商联系");
  return reason.isEmpty() ? message : message + QLatin1Char('\n') + reason;
}

bool openDataModuleConnection(const db::ConnectionSettings &settings, QString *failure) {
  dm->setConnection(db::Connection::create(settings));
  try {
    dm->adoConn->open();
    return true;
  } catch (const std::exception &e) {
    const QString message = connectionFailedMessage(QString::fromUtf8(e.what()));
    if (failure) *failure = message;
    ShowInfo(message);
    return false;
  }
}

}  // namespace auditcore
