#pragma once

#include <QDateTime>
#include <QString>

#include <array>

// The check-in, extension and cancellation lists: three configured grid
// reports, each given the period and the filters the user typed.
namespace auditlib {

inline const QString kCheckInReportName = QStringLiteral("开房续住撤单报表");

struct CheckInReportFilter {
  QDateTime start;
  QDateTime end;
  QString bill;  // part of a bill number; blank: any
  QString room;
  QString name;
};

struct ReportCall {
  QString title;   // the report's name in the report tables
  QString params;  // its "|"-separated slot values
};

// The opened, extended and cancelled stays, in that order. Typed values go
// into the statements as quoted LIKE patterns that match only themselves.
std::array<ReportCall, 3> CheckInReportCalls(const CheckInReportFilter &filter);

}  // namespace auditlib
