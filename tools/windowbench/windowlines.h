#pragma once

// The windows of the audit library that read, each opened through its export
// and each of its reading buttons and tabs pressed, over the periods of a
// hotel's last business day; the night audit of that day comes last.

#include <QDate>
#include <QString>

#include "tools/windowbench/shifthistory.h"
#include "tools/windowbench/timedwindows.h"

namespace windowbench {

struct BenchSubjects {
  // The hotel's last business day, not yet audited. A business day ends at the
  // night-audit time (03:00) on its own date, so its shifts fall on the day
  // before; the clock stands at 10:00 on it.
  QDate lastDay;
  QDate workDay() const { return lastDay.addDays(-1); }
  QString shiftOperator;  // an operator of the hotel
  ShiftHistory shifts;    // what the copy holds of handovers and hand-ins
  // Filters of the check-in report: a bill, a room and a guest of that day.
  QString bill;
  QString room;
  QString guest;
};

void runWindowLines(TimedWindows &timed, const BenchSubjects &subjects);

}  // namespace windowbench
