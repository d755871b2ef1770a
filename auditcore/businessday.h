#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

// A hotel's day does not end at midnight: guests still pay and check out in the
// small hours, so a business day closes at the night-audit time instead, and
// carries the date on which it closes.
namespace auditcore {

struct BusinessDayWindow {
  QDateTime start;
  QDateTime end;
};

// Throws platform::ConvertError when the date or the time is no valid text.
BusinessDayWindow BusinessDayWindowOf(const QString &dayText, const QString &auditTime);

// A business day's report rows, its window and the next business day all go
// into datetime columns, so the day and both its neighbours must lie within
// the years SQL Server can store (1753 to 9999). Returns the day, or throws
// BusinessDayError naming the text.
QDate AuditableDay(const QString &dayText);

class BusinessDayError : public std::runtime_error {
 public:
  explicit BusinessDayError(const QString &message)
      : std::runtime_error(message.toStdString()), message_(message) {}
  const QString &message() const { return message_; }

 private:
  QString message_;
};

// CurrYYR, else FFirstTime, else yesterday. A CurrYYR that is set but is no
// auditable day throws BusinessDayError: falling back would skip or repeat days.
QDateTime GetBusinessDay();
bool LoadAuditTime();

}  // namespace auditcore
