#include "temp_database.h"

#include <QFile>

#include <stdexcept>

#include "tools/sqlshell/script.h"

QString fixturePath(const QString &fileName) { return QStringLiteral(TEST_FIXTURES_DIR "/") + fileName; }

QString reportDefinitionsPath() { return QStringLiteral(REPORT_DEFINITIONS_FILE); }

TempDatabase::TempDatabase(db::Dialect dialect, const QString &name) {
  db::ConnectionSettings settings;
  settings.server = QStringLiteral("sqlite:") + dir_.path();
  settings.database = name;
  settings.dialect = dialect;
  settings.createIfMissing = true;
  connection_ = db::Connection::create(settings);
  connection_->open();
}

QString TempDatabase::file() const { return dir_.path() + QLatin1Char('/') + connection_->settings().database + ".db"; }

void TempDatabase::runFixture(const QString &fileName) { runScript(fixturePath(fileName)); }

void TempDatabase::runScript(const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing script " + path.toStdString());
  for (const QString &statement : tools::splitScript(QString::fromUtf8(file.readAll()))) connection_->execute(statement);
}

std::unique_ptr<db::Connection> TempDatabase::connect(db::Dialect dialect) const {
  db::ConnectionSettings settings = connection_->settings();
  settings.dialect = dialect;
  settings.createIfMissing = false;
  auto connection = db::Connection::create(settings);
  connection->open();
  return connection;
}
