#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

namespace nightsvc {

// What one scheduler step found or did.
enum class StepOutcome {
  NotConnected,
  AutoAuditOff,    // automatic night audit switched off
  NoAuditTime,
  AuditRunning,    // a step came in while an audit runs
  NotDue,          // the day shown has not ended yet
  NotPosted,       // the front desk has not posted up to the day before
  BacklogWaits,    // over thirty days behind: only between 00:00 and 05:59
  DayMoved,        // another program moved the business day: the step skips and follows it
  ReleaseUnknown,  // the release row could not be read
  ReleaseCreated,  // first due step of the day: the release row was made
  NotReleased,
  Audited,
  AuditFailed,     // rolled back; the same day is tried again at a later step
  StepFailed,      // an error outside the audit itself, logged
};

// One step of the unattended night audit. The program calls step() every two
// seconds on the thread that owns the data module's connection; tests call it
// directly. The clock, the audit of one day and the log are given to it.
class NightAuditScheduler {
 public:
  using Clock = std::function<QDateTime()>;
  // 0 done, otherwise failed with *errorText; may raise.
  using Runner = std::function<int(const QString &day, const QString &operatorName, QString *errorText)>;
  using LogSink = std::function<void(const QString &text)>;

  NightAuditScheduler(Clock clock, Runner runner, LogSink log);

  // Never raises: an error is logged and the next step runs as usual.
  StepOutcome step();

  // The business day the window shows and the next audit works on ("yyyy-MM-dd").
  const QString &dayShown() const { return dayShown_; }
  void showDay(const QString &day) { dayShown_ = day; }
  // The red notice beside the day, empty while automatic audits are on.
  const QString &autoAuditNotice() const { return autoAuditNotice_; }
  // Whether the notice on a backlog of more than thirty days shows.
  bool backlogNoticeShown() const { return backlogNoticeShown_; }
  bool auditRunning() const { return auditRunning_; }

 private:
  bool reconnect();  // false while the database cannot be opened (logged once per spell)
  StepOutcome runTests();
  std::optional<StepOutcome> releaseTest(const QDate &day);
  StepOutcome auditDay();
  StepOutcome runDay();

  Clock clock_;
  Runner runner_;
  LogSink log_;
  QString dayShown_;
  QString autoAuditNotice_;
  bool backlogNoticeShown_ = false;
  bool auditRunning_ = false;
  bool reconnectFailing_ = false;
};

// Marks the posting-date room charges of the report as posted; the service
// runs it at start and after each audited day.
void markPostedRoomCharges();

// The business day of the system parameters as "yyyy-MM-dd".
QString businessDayText();

}  // namespace nightsvc
