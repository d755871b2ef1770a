#pragma once

#include <QDateTime>
#include <QString>

#include <stdexcept>

// Business days: day D with night-audit time T runs from D-1 at T:00 up to one
// second before D at T:00, and is labelled with the date its window ends.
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
