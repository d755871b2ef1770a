#include "auditlog.h"

#include <QDir>
#include <QFile>

#include "platform/delphi.h"
#include "platform/gbk.h"

namespace nightsvc {
namespace {

constexpr int kLinesShown = 30;

}  // namespace

AuditLog::AuditLog(QString folder, Clock clock) : folder_(std::move(folder)), clock_(std::move(clock)) {}

QString AuditLog::fileOf(const QDate &date) const {
  return QDir(folder_).filePath(date.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".txt"));
}

void AuditLog::add(const QString &text) {
  const QString line = platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), clock_()) + QStringLiteral("  ") + text;
  lines_.append(line);
  if (lines_.size() > kLinesKept) lines_.remove(0, lines_.size() - kLinesKept);
  if (lineAdded) lineAdded(line);
  if (lines_.size() > kLinesShown) flush();
}

bool AuditLog::flush() {
  if (lines_.isEmpty()) return true;
  if (!QDir().mkpath(folder_)) return false;
  QFile file(fileOf(clock_().date()));
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append)) return false;
  QByteArray bytes;
  for (const QString &line : std::as_const(lines_)) bytes += platform::toGbk(line) + "\r\n";
  if (file.write(bytes) != bytes.size() || !file.flush()) return false;
  lines_.clear();
  if (cleared) cleared();
  return true;
}

}  // namespace nightsvc
