#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The night audit of one business day D ("yyyy-MM-dd"), in one transaction on
// the data module's connection: the report tables of the day, then CurrYYR
// moved to the next day, the "夜审" log row and, when asked, LastYSSJ. Any
// error rolls the whole day back and is thrown on.
namespace auditcore {

enum class NightAuditSteps { WithLastAuditTime, WithoutLastAuditTime };

void RunNightAudit(const QString &day, NightAuditSteps steps);

// What the callers of the one-day audit may choose differently.
struct NightAuditOptions {
  // Remark of the "夜审" log row.
  QString logRemark;
  // The time written to LastYSSJ, asked for when it is written; none: not written.
  std::function<QDateTime()> lastAuditTime;
  // Deletes the day's rows of the four report tables first, inside the
  // transaction, so a failed rebuild gives them back.
  bool clearDayFirst = false;
};

void RunNightAudit(const QString &day, const NightAuditOptions &options);

// Only the report tables of the day, in one transaction; no parameter or log row.
void RebuildDayReports(const QString &day);

}  // namespace auditcore
