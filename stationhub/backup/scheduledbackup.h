#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

#include "stationhub/sysinfo.h"

// The daily database backup of the server: which minute is due, the file it
// writes and the statement that writes it. No widget and no timer here; the
// main window's timer calls BackupScheduler::tick with the time of day.
namespace stationhub {

// The time of day of "AutoBackTime" ("HH:nn") on 2012-01-01; 12:00 when the
// text is no time.
QDateTime backupTimeFromParam(const QString &value);
// The last attempt stored in "AutoBack_LastTime"; 2012-01-01 12:00 when the
// text is no date-time.
QDateTime lastBackupFromParam(const QString &value);
QString lastBackupParamText(const QDateTime &value);

// The folder with a closing separator, then the twelve digits yymmddHHnnss of
// the time and ".bak".
QString backupFileName(const QString &folder, const QDateTime &at);
// BACKUP DATABASE with the name and the file quoted, so a "]" or a "'" in
// either stays part of the name.
QString backupStatement(const QString &databaseName, const QString &file);

class BackupScheduler {
 public:
  enum class Outcome { NotDue, Busy, Done, Failed };

  struct Hooks {
    std::function<void(const QString &sql)> run;            // runs the statement; raises on failure
    std::function<void(const QDateTime &)> rememberAttempt;  // keeps the attempt across a restart
    std::function<void(const QString &opType, const QString &note)> log;  // may raise
  };

  BackupScheduler(TsysInfo &info, Hooks hooks);

  void setLastAttempt(const QDateTime &value) { lastAttempt_ = value; }
  const QDateTime &lastAttempt() const { return lastAttempt_; }
  // The cause of the last failed attempt.
  const QString &lastError() const { return lastError_; }

  // One timer tick at the given local time: backs up once in the set minute.
  Outcome tick(const QDateTime &now);

 private:
  bool due(const QDateTime &now) const;
  QString backUp(const QDateTime &now);  // the file written
  void log(const QString &note);

  TsysInfo &info_;
  Hooks hooks_;
  QDateTime lastAttempt_;
  QString lastError_;
  bool busy_ = false;
};

}  // namespace stationhub
