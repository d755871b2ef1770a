#pragma once

#include <QDateTime>
#include <QString>

// The business of a period for the reconciliation window: the texts of its
// eight summary lines and the filter its configured report "营业汇总报表"
// takes. Figures in brackets are the share of `operatorName`.
namespace auditcore {

struct BusinessSummary {
  QString reportParams;  // the parameters of the grid report: posting-time filter in fourth place
  QString labkFTF;       // rooms opened, vacated, extended, cancelled; rates; rent
  QString labCW0;        // income by item
  QString labCW1;        // member top-ups, on-account settlements, finance total
  QString labZF;         // payments by method
  QString labZF1;        // cash and all receipts in and out
  QString labGD;         // bills left open in the period
  QString labGD1;        // the operator's bills left open
  QString labFT;         // rooms by status
};

// First gives room-rent lines whose first stay line is gone their present
// bill and room (an error there raises before anything is read), then reads
// the figures. A list or figure that fails to read counts as empty or 0.
BusinessSummary ShowBusinessSummary(const QDateTime &start, const QDateTime &end, const QString &operatorName);

// The remark block under the business summary: on-account settlements and
// pre-authorisations listed by type and method, headed "*备注说明*："; an
// empty text when the period had neither, so the window shows nothing.
QString ShowSettlementRemarks(const QDateTime &start, const QDateTime &end);

}  // namespace auditcore
