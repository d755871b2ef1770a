#pragma once

// Reads the report-period settings of the report windows (day offsets and
// times of the report day) from the system parameters into the process-wide
// values that ReportPeriodStart and ReportPeriodEnd use.
namespace auditlib {

void LoadReportPeriodSettings();

}  // namespace auditlib
