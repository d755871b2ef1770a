#pragma once

#include <QString>

#include <vector>

#include "platform/money.h"

// The allocation of a bill's funds to what it owes: the amounts the previous
// business day left outstanding, then the charges, in order. Pure: lists in,
// payment rows out; the payment-row builders read the lists and write the rows.
namespace auditcore {

// What a bill still owed when yesterday's audit closed, carried into today's.
struct OutstandingAmount {
  platform::Money je;
  QString fh;
};

// A payment, a credit carried from the previous day, or a settlement write-off.
struct Fund {
  QString zffs;
  platform::Money je;
  QString zfsj;  // local date-time text; empty when the fund has none
};

struct Charge {
  QString zfh;
  QString xmlx;
  QString xmlb;
  QString rzrq;  // posting time, local date-time text
  platform::Money je;
};

// One row of the payment table; never of amount 0.
struct PaymentRow {
  QString fh;
  QString xmlx;
  QString xmlb;
  QString zffs;
  QString zfsj;
  platform::Money je;

  bool operator==(const PaymentRow &) const = default;
};

enum class PaymentView { PostingDate, Checkout };

struct AllocationInput {
  PaymentView view = PaymentView::PostingDate;
  QString billRoom;  // room of the credit rows
  QString dayText;   // business day, "yyyy-MM-dd"
  std::vector<OutstandingAmount> outstanding;  // posting-date view only
  std::vector<Fund> funds;                     // smallest amount first
  std::vector<Charge> charges;
};

// Words of the payment rows.
inline const QString kCarriedOwed = QStringLiteral("上日结欠");
inline const QString kCredit = QStringLiteral("结余");
inline const QString kOutstanding = QStringLiteral("结欠");
inline const QString kWriteOff = QStringLiteral("抹零");

// Covers outstanding amounts (posting-date view), then charges, with the funds
// in order; what no fund covers is written "结欠", fund amounts left over are
// written as credit "结余" on the bill's room. Every fund amount, outstanding
// amount and charge appears in the rows exactly once (split where needed).
std::vector<PaymentRow> AllocatePayments(const AllocationInput &input);

}  // namespace auditcore
