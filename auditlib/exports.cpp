// The exported functions of libauditlib.so. Each runs inside the frame of its
// export; nothing thrown inside ever crosses into the host.

#include <QDateTime>
#include <QRegularExpression>

#include <atomic>
#include <exception>

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/nightaudit.h"
#include "auditcore/sysparam.h"
#include "auditlib/application.h"
#include "auditlib/auditlib.h"
#include "auditlib/autoroomcheck.h"
#include "auditlib/daydatachanged.h"
#include "auditlib/frame.h"
#include "auditlib/lasterror.h"
#include "auditlib/ledgerexports.h"
#include "auditlib/windowexports.h"
#include "db/core/error.h"
#include "platform/logging.h"

namespace {

using auditlib::Frame;
using auditlib::OperatorStored;

QString text(const char *utf8) { return utf8 ? QString::fromUtf8(utf8) : QString(); }

// A date argument is used in SQL only when it is a real "yyyy-MM-dd" date.
bool isDayText(const QString &day) {
  static const QRegularExpression shape(QStringLiteral(R"(^\d{4}-\d{2}-\d{2}$)"));
  return shape.match(day).hasMatch() && QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid();
}

int32_t notADay(const QString &day, int32_t code) {
  auditlib::setLastError(QStringLiteral("'%1' is not a valid date (yyyy-MM-dd)").arg(day));
  return code;
}

// Runs one night-audit step; a failure, already rolled back, becomes -99 with its reason.
template <typename Step>
int32_t auditStep(const QString &day, Step step) {
  try {
    step();
    return 0;
  } catch (const std::exception &e) {
    auditlib::setLastError(QStringLiteral("the night audit of %1 failed and was rolled back: %2")
                               .arg(day, QString::fromUtf8(e.what())));
    return -99;
  }
}

// One call at a time: the data module and SysInfo are the process's. A call
// made while another runs (from another thread, or from the message loop of a
// running night audit) is refused.
std::atomic_flag callRunning = ATOMIC_FLAG_INIT;

class CallGuard {
 public:
  CallGuard() : owner_(!callRunning.test_and_set()) {}
  ~CallGuard() {
    if (owner_) callRunning.clear();
  }
  bool owner() const { return owner_; }

 private:
  bool owner_;
};

// Runs an export body; an error that reaches the host becomes the reserved
// code, and its text goes to the log as well as to the host.
template <typename Body>
int32_t guarded(const char *exportName, Body body) {
  const CallGuard guard;
  if (!guard.owner()) {
    auditlib::setLastError(QStringLiteral("another call of the audit library is still running"));
    return AUDITLIB_ERROR_RAISED;
  }
  auditlib::clearLastError();
  try {
    auditlib::ensureApplication();
    return body();
  } catch (const db::Error &e) {
    auditlib::setLastError(e.message());
  } catch (const std::exception &e) {
    auditlib::setLastError(QString::fromUtf8(e.what()));
  } catch (...) {
    auditlib::setLastError(QStringLiteral("unknown error"));
  }
  qCWarning(lcAudit).noquote() << exportName << "failed:" << QString::fromUtf8(auditlib::lastErrorText());
  return AUDITLIB_ERROR_RAISED;
}

constexpr Frame kNightAuditFrame{-1, OperatorStored::Before, true, true};
// The operator is stored before connecting, so the account set is always the
// caller's own and one operator's rows never go into another's database.
constexpr Frame kLedgerFrame{-1, OperatorStored::Before, true, false};

}  // namespace

extern "C" {

int32_t ShowVKRoomCheck(int32_t DbKind, const char *Operator) {
  return guarded("ShowVKRoomCheck", [&] {
    return auditlib::runInFrame(kNightAuditFrame, DbKind, text(Operator), [] { return auditlib::showNightAuditWindow(); });
  });
}

int32_t SGRoomCheck(int32_t DbKind, const char *Operator) {
  return guarded("SGRoomCheck", [&] {
    return auditlib::runInFrame(kNightAuditFrame, DbKind, text(Operator),
                                [] { return auditlib::showManualNightAuditWindow(); });
  });
}

int32_t AutoRoomCheck(int32_t DbKind, const char *Operator) {
  return guarded("AutoRoomCheck", [&] {
    return auditlib::runInFrame(kNightAuditFrame, DbKind, text(Operator), [] { return auditlib::catchUpNightAudits(); });
  });
}

int32_t DayRoomCheck(int32_t DbKind, const char *Date, const char *Operator) {
  const QString day = text(Date);
  return guarded("DayRoomCheck", [&] {
    return auditlib::runInFrame(kNightAuditFrame, DbKind, text(Operator), [&]() -> int32_t {
      if (!isDayText(day)) return notADay(day, -99);
      return auditStep(day, [&] { auditcore::RunNightAudit(day, auditcore::NightAuditSteps::WithLastAuditTime); });
    });
  });
}

int32_t DayRoomCheckEx(int32_t DbKind, const char *Date, const char *Operator) {
  const QString day = text(Date);
  return guarded("DayRoomCheckEx", [&] {
    return auditlib::runInFrame(kNightAuditFrame, DbKind, text(Operator), [&]() -> int32_t {
      if (!isDayText(day)) return notADay(day, -99);
      return auditStep(day, [&] { auditcore::RebuildDayReports(day); });
    });
  });
}

int32_t RoomDataChanged(int32_t DbKind, const char *Date) {
  const QString day = text(Date);
  return guarded("RoomDataChanged", [&] {
    return auditlib::runInFrame({-2, OperatorStored::Never, true, true}, DbKind, QString(), [&]() -> int32_t {
      if (!isDayText(day)) throw db::Error(QStringLiteral("'%1' is not a valid date").arg(day));
      return auditlib::DayDataChanged(day);
    });
  });
}

int32_t VK_JBCheck(int32_t DbKind, const char *Start, const char *End, const char *Operator) {
  const QString start = text(Start);
  const QString end = text(End);
  const QString operatorText = text(Operator);
  return guarded("VK_JBCheck", [&] {
    return auditlib::runInFrame({-2, OperatorStored::Before, true, false}, DbKind,
                                QString(operatorText).remove(QStringLiteral("***")),
                                [&] { return auditlib::showReconciliationWindow(start, end, operatorText); });
  });
}

int32_t VK_KTXBB(int32_t DbKind, const char *ReportName) {
  const QString reportName = text(ReportName);
  return guarded("VK_KTXBB", [&] {
    return auditlib::runInFrame({-2, OperatorStored::Never, false, false}, DbKind, QString(),
                                [&] { return auditlib::showCheckInReportWindow(reportName); });
  });
}

int32_t VK_JB(int32_t DbKind, const char *Start, const char *End, const char *Operator) {
  const QString start = text(Start);
  const QString end = text(End);
  const QString operatorName = text(Operator);
  return guarded("VK_JB", [&] {
    // Stored before connecting, as the ledger's: the handover goes into the
    // account set of the operator who hands over.
    return auditlib::runInFrame({-2, OperatorStored::Before, true, false}, DbKind, operatorName,
                                [&] { return auditlib::showShiftHandoverWindow(start, end, operatorName); });
  });
}

int32_t VK_ZWSYB_FK(int32_t DbKind, int32_t Mode, const char *Operator, const char *Dh, const char *SyIds) {
  return guarded("VK_ZWSYB_FK", [&] {
    return auditlib::runInFrame(kLedgerFrame, DbKind, text(Operator),
                                [&] { return auditlib::recordPaidCharges(Mode, text(Dh), text(SyIds)); });
  });
}

int32_t VK_ZWSYB_YJ(int32_t DbKind, int32_t Mode, const char *Operator, const char *Dh) {
  return guarded("VK_ZWSYB_YJ", [&] {
    return auditlib::runInFrame(kLedgerFrame, DbKind, text(Operator),
                                [&] { return auditlib::coverFromDeposits(Mode, text(Dh)); });
  });
}

int32_t VK_ZWSYB_CXFPYJ(int32_t DbKind, const char *Operator, const char *Dh) {
  return guarded("VK_ZWSYB_CXFPYJ", [&] {
    return auditlib::runInFrame(kLedgerFrame, DbKind, text(Operator),
                                [&] { return auditlib::recoverFromDeposits(text(Dh)); });
  });
}

const char *AuditLibLastError(void) { return auditlib::lastErrorText(); }

}  // extern "C"
