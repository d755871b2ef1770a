#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace nightsvc {

// The service's log: the lines shown in the window, copied in batches into one
// GBK text file per calendar day ("yyyyMMdd.txt" in the log folder).
class AuditLog {
 public:
  using Clock = std::function<QDateTime()>;

  // While the folder cannot be written, about a day of failing audits is kept;
  // the window's memo keeps no more than that either.
  static constexpr int kLinesKept = 100000;

  AuditLog(QString folder, Clock clock);

  // Adds "yyyy-MM-dd HH:mm:ss" + two blanks + text. Past thirty lines the
  // lines go to the file of the day and leave the window.
  void add(const QString &text);

  // Appends the lines to the file named after the date of the flush and,
  // once written, drops them. A file that cannot be written keeps them for
  // the next flush; the oldest go when too many wait.
  bool flush();

  const QStringList &lines() const { return lines_; }
  const QString &folder() const { return folder_; }
  QString fileOf(const QDate &date) const;

  // Told of each added line, and after the lines were dropped.
  std::function<void(const QString &line)> lineAdded;
  std::function<void()> cleared;

 private:
  QString folder_;
  Clock clock_;
  QStringList lines_;
};

}  // namespace nightsvc
