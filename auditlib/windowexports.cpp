#include "windowexports.h"

#include <stdexcept>

#include "auditcore/publicsys.h"
#include "auditcore/shift/handover.h"
#include "auditcore/sysinfo.h"
#include "auditlib/application.h"
#include "auditlib/checkinreport.h"
#include "auditlib/ui/checkfrm.h"
#include "auditlib/ui/jbfrm.h"
#include "auditlib/ui/kxtfrm.h"
#include "auditlib/ui/roomcheckfrm.h"
#include "auditlib/ui/roomchecksgfrm.h"

namespace auditlib {
namespace {

void requireWindows() {
  if (!canShowWindows()) {
    throw std::runtime_error("the windows of the audit library need the thread of the host's widget application");
  }
}

}  // namespace

int32_t showNightAuditWindow() {
  requireWindows();
  TfrmRoomCheck window;
  window.exec();
  // The host reads no outcome from this window.
  return -1;
}

int32_t showManualNightAuditWindow() {
  requireWindows();
  TFrmRoomCheckSG window;
  window.exec();
  return 0;
}

int32_t showCheckInReportWindow(const QString &reportName) {
  if (reportName != kCheckInReportName) return -2;
  requireWindows();
  TfrmKXT window;
  window.exec();
  return 0;
}

int32_t showReconciliationWindow(const QString &start, const QString &end, const QString &operatorText) {
  requireWindows();
  // Its statements are SQL Server's throughout: an Access database would only
  // give an empty window.
  if (auditcore::isAccess()) {
    auditcore::ShowInfo(QStringLiteral("交接班对账使用 SQL Server 数据库的语句，Access 数据库不能使用此功能"));
    return 0;
  }
  const QString summaryMarker = QStringLiteral("***");
  TfrmCheck window;
  window.FShiftStart = start;
  window.FShiftEnd = end;
  window.FSummaryOnly = operatorText.contains(summaryMarker);
  window.FShiftOperator = QString(operatorText).remove(summaryMarker);
  window.exec();
  return 0;
}

int32_t showShiftHandoverWindow(const QString &start, const QString &end, const QString &operatorName) {
  requireWindows();
  TfrmJB window;
  window.FShiftStart = start;
  window.FShiftEnd = end;
  window.FShiftOperator = operatorName;
  return window.exec() == QDialog::Accepted ? 2 : 0;
}

}  // namespace auditlib
