#include "scheduledbackup.h"

#include <QFile>

#include <cstdlib>
#include <stdexcept>

#include "platform/delphi.h"
#include "stationhub/vkbasefun.h"

namespace stationhub {
namespace {

const QDateTime kFallbackTime(QDate(2012, 1, 1), QTime(12, 0));
constexpr char16_t kLogType[] = u"数据管理";

// The set minute is left alone for this long after an attempt, so the
// five-second timer lets one backup through per day.
constexpr qint64 kRepeatGuardMinutes = 2;

class BackupError : public std::runtime_error {
 public:
  explicit BackupError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}
  const QString &text() const { return text_; }

 private:
  QString text_;
};

QString errorText(const std::exception &e) {
  if (const auto *backup = dynamic_cast<const BackupError *>(&e)) return backup->text();
  return QString::fromUtf8(e.what());
}

QString withSeparator(const QString &folder) {
  if (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) return folder;
  return folder + QLatin1Char('/');
}

}  // namespace

QDateTime backupTimeFromParam(const QString &value) {
  QDateTime time;
  if (!platform::TryStrToDateTime(QStringLiteral("2012-1-1 ") + value, time)) return kFallbackTime;
  return time;
}

QDateTime lastBackupFromParam(const QString &value) {
  QDateTime time;
  if (!platform::TryStrToDateTime(value, time)) return kFallbackTime;
  return time;
}

QString lastBackupParamText(const QDateTime &value) { return value.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")); }

QString backupFileName(const QString &folder, const QDateTime &at) {
  return withSeparator(folder) + platform::FormatDateTime(QStringLiteral("yymmddHHnnss"), at) + QStringLiteral(".bak");
}

QString backupStatement(const QString &databaseName, const QString &file) {
  QString name = databaseName;
  name.replace(QLatin1Char(']'), QLatin1String("]]"));
  return QStringLiteral("BACKUP DATABASE [") + name + QStringLiteral("] To DISK=") + QuotedStr(file);
}

BackupScheduler::BackupScheduler(TsysInfo &info, Hooks hooks) : info_(info), hooks_(std::move(hooks)) {}

bool BackupScheduler::due(const QDateTime &now) const {
  const QTime set = info_.BackupTime.time();
  if (now.time().hour() != set.hour() || now.time().minute() != set.minute()) return false;
  return !lastAttempt_.isValid() || std::llabs(lastAttempt_.secsTo(now)) / 60 > kRepeatGuardMinutes;
}

BackupScheduler::Outcome BackupScheduler::tick(const QDateTime &now) {
  if (busy_) return Outcome::Busy;
  busy_ = true;
  struct Release {
    bool &flag;
    ~Release() { flag = false; }
  } release{busy_};
  if (!due(now)) return Outcome::NotDue;
  // Marked before anything is tried, so a failing backup waits for the next day.
  lastAttempt_ = now;
  QString file;
  try {
    if (hooks_.rememberAttempt) hooks_.rememberAttempt(now);
    file = backUp(now);
  } catch (const std::exception &e) {
    lastError_ = errorText(e);
    qWarning("scheduled backup failed: %s", qUtf8Printable(lastError_));
    log(QStringLiteral("备份失败：") + lastError_);
    return Outcome::Failed;
  }
  lastError_.clear();
  log(QStringLiteral("备份数据至：") + file);
  return Outcome::Done;
}

QString BackupScheduler::backUp(const QDateTime &now) {
  if (info_.BackupPath.isEmpty()) throw BackupError(QStringLiteral("no backup folder is set"));
  info_.BackupPath = withSeparator(info_.BackupPath);
  const QString file = backupFileName(info_.BackupPath, now);
  // The server writes under a working name; only a whole copy takes the real
  // name, so a file named like a backup is always a complete one.
  const QString partial = file + QStringLiteral(".part");
  QFile::remove(partial);
  try {
    hooks_.run(backupStatement(info_.BackupDbName, partial));
  } catch (...) {
    QFile::remove(partial);
    throw;
  }
  if (!QFile::rename(partial, file)) {
    QFile::remove(partial);
    throw BackupError(QStringLiteral("the finished backup could not be renamed to %1").arg(file));
  }
  return file;
}

void BackupScheduler::log(const QString &note) {
  if (!hooks_.log) return;
  try {
    hooks_.log(QString::fromUtf16(kLogType), note);
  } catch (const std::exception &) {
    // The log row is a record, not part of the backup: the database that
    // refused the backup may refuse the row too.
  }
}

}  // namespace stationhub
