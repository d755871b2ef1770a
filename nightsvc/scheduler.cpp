#include "scheduler.h"

#include <exception>

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/sysinfo.h"
#include "auditcore/sysparam.h"
#include "db/core/query.h"
#include "platform/delphi.h"

namespace nightsvc {
namespace {

using auditcore::GetSysParam;
using auditcore::SetSysParam;

const QString kRunningFlag = QStringLiteral("GDt_ZWNowYsgzIng");
constexpr qint64 kMsecsPerDay = 86400000;

QString releaseDateLiteral(const QDate &day) {
  return auditcore::isAccess() ? QLatin1Char('#') + day.toString(QStringLiteral("MM-dd-yyyy")) + QStringLiteral(" 00:00:00#")
                               : QLatin1Char('\'') + day.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00'");
}

QDateTime lastPosting() {
  QDateTime last;
  if (platform::TryStrToDateTime(GetSysParam(QStringLiteral("FLastGZSJ"), QStringLiteral("2008-1-1")), last)) return last;
  return QDateTime(QDate(2008, 1, 1), QTime(0, 0));
}

}  // namespace

void markPostedRoomCharges() {
  auditcore::dm->ExecSql(
      QStringLiteral("update rep_kf_yy set isGZ=1 where iflag=0 and fz>0 and isGZ is null and bz<>'房价调整' and bz<>'撤单'"));
}

QString businessDayText() { return auditcore::GetBusinessDay().toString(QStringLiteral("yyyy-MM-dd")); }

NightAuditScheduler::NightAuditScheduler(Clock clock, Runner runner, LogSink log)
    : clock_(std::move(clock)), runner_(std::move(runner)), log_(std::move(log)) {}

StepOutcome NightAuditScheduler::step() {
  try {
    return runTests();
  } catch (const std::exception &e) {
    log_(QStringLiteral("夜审检查时发生错误：") + QString::fromUtf8(e.what()));
    return StepOutcome::StepFailed;
  }
}

// The data layer closes a connection it found lost and nothing else opens it
// again; unattended, the service would otherwise stop auditing for good.
bool NightAuditScheduler::reconnect() {
  if (!auditcore::dm || !auditcore::dm->adoConn) return false;
  if (auditcore::dm->connected()) {
    reconnectFailing_ = false;
    return true;
  }
  try {
    auditcore::dm->adoConn->close();
    auditcore::dm->adoConn->open();
    reconnectFailing_ = false;
    return true;
  } catch (const std::exception &e) {
    if (!reconnectFailing_) log_(QStringLiteral("夜审检查时发生错误：") + QString::fromUtf8(e.what()));
    reconnectFailing_ = true;
    return false;
  }
}

StepOutcome NightAuditScheduler::runTests() {
  if (!reconnect()) return StepOutcome::NotConnected;
  if (GetSysParam(QStringLiteral("GBo_ZWAutoGZ"), QStringLiteral("1")).trimmed() != QLatin1String("1")) {
    autoAuditNotice_ = QStringLiteral("请在前台-账务中心-手动夜审过账");
    return StepOutcome::AutoAuditOff;
  }
  autoAuditNotice_.clear();
  // Read at every step: a time set after the start counts from the next step.
  auditcore::SysInfo.AuditTime = GetSysParam(QStringLiteral("GDt_ZWYSSJ"), QStringLiteral("03:00"));
  if (auditcore::SysInfo.AuditTime.isEmpty()) return StepOutcome::NoAuditTime;

  const QDate day = QDate::fromString(dayShown_, QStringLiteral("yyyy-MM-dd"));
  if (!day.isValid()) throw std::runtime_error("no business day shown");
  QDateTime due;
  if (!platform::TryStrToDateTime(dayShown_ + QLatin1Char(' ') + auditcore::SysInfo.AuditTime, due)) {
    due = QDateTime(day, QTime(0, 0));
  }
  if (auditRunning_) return StepOutcome::AuditRunning;
  const QDateTime now = clock_();
  if (now <= due) return StepOutcome::NotDue;
  if (QDateTime(day.addDays(-1), QTime(0, 0)) > lastPosting()) return StepOutcome::NotPosted;

  const qint64 daysBehind = std::abs(QDateTime(day, QTime(0, 0)).msecsTo(now)) / kMsecsPerDay;
  backlogNoticeShown_ = daysBehind > 30 && now.time().hour() >= 6;
  if (backlogNoticeShown_) return StepOutcome::BacklogWaits;

  if (const auto waiting = releaseTest(day)) return *waiting;
  return auditDay();
}

// Empty when the day is released and may run.
std::optional<StepOutcome> NightAuditScheduler::releaseTest(const QDate &day) {
  const QDate businessDay = auditcore::GetBusinessDay().date();
  if (businessDay != day) {
    // The release row and the audit must concern the same day.
    const QString current = businessDay.toString(QStringLiteral("yyyy-MM-dd"));
    log_(QStringLiteral("营业日已改为") + current + QStringLiteral("，不夜审营业日：") + dayShown_);
    dayShown_ = current;
    return StepOutcome::DayMoved;
  }
  db::Query query(auditcore::dm->adoConn.get());
  auditcore::OpenQuery(query, QStringLiteral("select * from Rep_KF_GZLOG where ZDRQ=") + releaseDateLiteral(day));
  // Unread, a missing row cannot be told from a failed read: a second row
  // for the day must not be made.
  if (!query.active()) return StepOutcome::ReleaseUnknown;
  if (query.isEmpty()) {
    auditcore::dm->ExecSql(QStringLiteral("insert into Rep_KF_GZLOG(ZDRQ,ZT) values(") + releaseDateLiteral(day) +
                           QStringLiteral(",0)"));
    return StepOutcome::ReleaseCreated;
  }
  const db::Field state = query.fieldByName(QStringLiteral("ZT"));
  if (state.isNull() || state.asInteger() == 0) return StepOutcome::NotReleased;
  return std::nullopt;
}

StepOutcome NightAuditScheduler::auditDay() {
  auditRunning_ = true;
  StepOutcome outcome = StepOutcome::AuditFailed;
  std::exception_ptr error;
  try {
    SetSysParam(kRunningFlag, QStringLiteral("1"));
    outcome = runDay();
  } catch (...) {
    error = std::current_exception();
  }
  auditRunning_ = false;
  SetSysParam(kRunningFlag, QStringLiteral("0"));
  if (error) std::rethrow_exception(error);
  return outcome;
}

StepOutcome NightAuditScheduler::runDay() {
  const QString day = dayShown_;
  bool committed = false;
  try {
    log_(QStringLiteral("开始夜审营业日：") + day);
    QString errorText;
    if (runner_(day, QString(), &errorText) != 0) {
      log_(QStringLiteral("夜审时发生错误：") + errorText);
      return StepOutcome::AuditFailed;
    }
    committed = true;
    log_(QStringLiteral("结束夜审营业日：") + day);
    dayShown_ = businessDayText();
    markPostedRoomCharges();
  } catch (const std::exception &e) {
    log_(QStringLiteral("夜审时发生错误：") + QString::fromUtf8(e.what()));
  }
  return committed ? StepOutcome::Audited : StepOutcome::AuditFailed;
}

}  // namespace nightsvc
