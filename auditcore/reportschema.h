#pragma once

// Creates the report and ledger tables that are missing, adds the columns the
// report engine and the ledger need to the front desk's tables, and seeds the
// payment-type groups and the first cash hand-in. Every table, index and column
// is tested on its own, so a run completes whatever an earlier run left out.
// On the embedded engine the whole upgrade is one transaction; elsewhere each
// statement runs alone. The first failing statement raises.
namespace auditcore {

// The night-audit service leaves the shift-handover table as the front desk
// made it; the other programs also add the hand-in columns to it.
enum class ShiftHandInColumns { Add, Leave };

void UpgradeReportSchema(ShiftHandInColumns handInColumns = ShiftHandInColumns::Add);

}  // namespace auditcore
