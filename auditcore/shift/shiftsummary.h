#pragma once

#include <QString>

#include "auditcore/shift/shiftscope.h"
#include "platform/money.h"

// The shift summary of the handover reconciliation: what the shift collected,
// what it must hand in, what stays in the drawer, and the history of earlier
// handovers, as text rows with a count and an amount in table Rep_KF_JB.
namespace auditcore {

// The rows one window keeps in Rep_KF_JB. Every workstation shares the table,
// so each summary marks its rows with a tag of its own (column tempflag) and
// touches and shows only those; the columns stay as other readers know them.
class ShiftSummaryTable {
 public:
  ShiftSummaryTable();  // a new tag, unique to this table
  explicit ShiftSummaryTable(QString tag);

  const QString &tag() const { return tag_; }
  // The statement that reads this summary's rows in the order they were written.
  QString SelectSql() const;
  // Removes this summary's rows; errors raise.
  void Clear() const;
  // A heading when both values are exactly -1 (no values, no indent); else a
  // value row, indented by two blanks. Errors raise.
  void AddSummaryRow(const QString &text, platform::Money sl, platform::Money je) const;

 private:
  QString tag_;
};

// Rebuilds the summary of a shift in `table` on the process's data module.
// Lists that fail to read count as empty; a failing write, and a pre-auth
// exclusion parameter that is no whole number, stop the rebuild with an error.
void BuildShiftSummary(const ShiftSummaryTable &table, const ShiftScope &scope);

struct MethodFigure {
  platform::Money count;
  platform::Money amount;
};

// What one payment method hands in under the daily report's reckoning over
// the shift window `shift.W`: house-account charges paid by it, top-ups and
// on-account settlements received by it, and per guest bill its charges in
// the shift when the bill settles by it, or its payments by it when the bill
// settles otherwise; the pre-authorisation exclusions of `shift` apply as in
// the list by type. The method "抹零" stands for the write-offs.
MethodFigure DailyReportMethodAmount(const ShiftClauses &shift, const QString &method);

}  // namespace auditcore
