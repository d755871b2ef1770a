#pragma once

// Brings a front-desk database up to what the audit programs need: their own
// tables, indexes and seed rows, and columns on the front desk's tables. It
// runs before every export, so it must be cheap when nothing is missing, and
// it must finish whatever an interrupted run left: each table, index and
// column is tested on its own. On the embedded engine the whole upgrade is one
// transaction, begun only when a first look found something missing;
// elsewhere each statement runs alone. A failure raises, its text led by
// "report schema upgrade: ".
namespace auditcore {

// The night-audit service leaves the shift-handover table as the front desk
// made it; the other programs also add the hand-in columns to it.
enum class ShiftHandInColumns { Add, Leave };

void UpgradeReportSchema(ShiftHandInColumns handInColumns = ShiftHandInColumns::Add);

}  // namespace auditcore
