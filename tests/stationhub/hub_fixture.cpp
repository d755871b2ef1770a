/*
 * Builds a front-desk database from "frontdesk.sql" in a temporary folder and makes a second
 * temporary folder the program folder. The database folder is linked into the program folder as
 * "db", so the short server name "sqlite:db" resolves there. It writes server, database and user
 * into that folder's Setting.ini. With connect set, it also opens the data module's connection and
 * upgrades the yhlog table, and it throws when either step cannot be done. The destructor clears
 * the program folder setting.
 */
#include "hub_fixture.h"

#include <QFile>

#include <stdexcept>

#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "stationhub/vkdbfun.h"

HubDatabase::HubDatabase(bool connect) {
  database_.runFixture(QStringLiteral("frontdesk.sql"));
  platform::setProgramFolder(folder_.path());
  // The link's name "db" is what server() points at, relative to the program folder.
  if (!QFile::link(database_.folder(), folder_.path() + QStringLiteral("/db"))) {
    throw std::runtime_error("cannot link the database folder into the program folder");
  }
  writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbServer"), server());
  writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), database_.settings().database);
  writeIni(QStringLiteral("FrmMain"), QStringLiteral("StrDbUser"), QStringLiteral("sa"));
  // HubDatabase(false) stops here, so dialog tests can change Setting.ini before anything
  // connects.
  if (connect) {
    if (!stationhub::ConnectDatabase()) throw std::runtime_error("the test database does not open");
    stationhub::UpgradeYhlogTable();
  }
}

HubDatabase::~HubDatabase() { platform::setProgramFolder(QString()); }

void HubDatabase::writeIni(const QString &section, const QString &key, const QString &value) {
  platform::IniFile(iniFile()).writeString(section, key, value);
}

// Reads the first column of the first row.
qint64 HubDatabase::count(const QString &sql) { return connection().select(sql).field(0, 0).asInteger(); }

QString HubDatabase::text(const QString &sql) {
  const db::ResultSet rows = connection().select(sql);
  // "<no row>" keeps an empty result apart from a row whose text is empty.
  return rows.isEmpty() ? QStringLiteral("<no row>") : rows.field(0, 0).asString();
}

std::unique_ptr<db::Connection> HubDatabase::openConnection() const {
  db::ConnectionSettings settings = database_.settings();
  settings.createIfMissing = false;
  auto connection = db::Connection::create(settings);
  connection->open();
  return connection;
}

QString sqlTime(const QDateTime &value) { return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }
