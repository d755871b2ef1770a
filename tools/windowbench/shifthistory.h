#pragma once

// The handovers and hand-ins to finance a working hotel has made: without
// them the handover window's "since the last handover" and "since the last
// hand-in" reach back over the whole history, which no hotel in use shows.

#include <QDateTime>
#include <QString>

namespace windowbench {

struct ShiftHistory {
  int handovers = 0;
  int handIns = 0;
  QDateTime lastHandover;
  QDateTime lastHandIn;
};

// Writes, through the handover window's own loads and records and on the
// data module's connection, a handover at every change of the three shifts
// (00:00, 08:00, 16:00) from 08:00 on `first` up to and including 08:00 on
// `last`, and a hand-in to finance by the day shift at each 16:00 before that,
// made just before its handover as the window lets it be. Errors raise.
ShiftHistory WriteShiftHistory(const QDate &first, const QDate &last, const QString &shiftOperator);

}  // namespace windowbench
