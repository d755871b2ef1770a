#pragma once

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

#include "stationhub/datamodule.h"
#include "temp_database.h"

// A front-desk database with the server's yhlog columns, a program folder whose
// "Setting.ini" names it, and the server's data module connected to it, for
// the life of a test.
class HubDatabase {
 public:
  explicit HubDatabase(bool connect = true);
  ~HubDatabase();

  db::Connection &connection() { return database_.connection(); }
  TempDatabase &files() { return database_; }
  stationhub::Tdm &dm() { return scope_.module(); }
  QString programFolder() const { return folder_.path(); }
  // The server as "Setting.ini" names it: short and relative to the program
  // folder, so that it fits the workstation records and the dialog's fields
  // whatever the temporary folder's path.
  static QString server() { return QStringLiteral("sqlite:db"); }
  QString iniFile() const { return folder_.path() + QStringLiteral("/Setting.ini"); }
  void writeIni(const QString &section, const QString &key, const QString &value);

  qint64 count(const QString &sql);
  QString text(const QString &sql);
  // Opens a connection of its own to the database (for other threads).
  std::unique_ptr<db::Connection> openConnection() const;

 private:
  TempDatabase database_;
  QTemporaryDir folder_;
  stationhub::DataModuleScope scope_;
};

// "yyyy-MM-dd HH:mm:ss" as the database stores it.
QString sqlTime(const QDateTime &value);
