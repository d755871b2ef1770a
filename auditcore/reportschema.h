#pragma once

// Creates the report and ledger tables that are missing, adds the columns the
// report engine and the ledger need to the front desk's tables, and seeds the
// payment-type groups and the first cash hand-in. Each statement runs alone;
// the first failing statement raises and the steps before it stay done.
namespace auditcore {

// The night-audit service leaves the shift-handover table as the front desk
// made it; the other programs also add the hand-in columns to it.
enum class ShiftHandInColumns { Add, Leave };

void UpgradeReportSchema(ShiftHandInColumns handInColumns = ShiftHandInColumns::Add);

}  // namespace auditcore
