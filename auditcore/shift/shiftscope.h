#pragma once

#include <QDateTime>
#include <QString>

// Which shift a summary is reckoned for, and the filter fragments that every
// statement of the shift summary and its detail lists shares.
namespace auditcore {

struct ShiftScope {
  QDateTime start;
  QDateTime end;
  QString shiftOperator;
  bool byOperator = false;  // GBoJiaojieACZY = "1": the shift is its operator's alone
  int handInMode = 0;       // GIntAutoSJFS
};

// The hotel chooses how a cashier's hand-in is counted. Mode -1 (catch the
// night audit up first) and values we do not know count it as the daily
// report does: once the audits are caught up that is the figure the reports
// will show, so the drawer and the reports cannot disagree.
enum class HandInReckoning { CheckoutSummary, DailyReport, ShiftReceipts };
HandInReckoning ReckoningOf(int handInMode);

// The fragments pasted into the shift statements; each is empty where it does
// not apply. Text values inside are quoted.
struct ShiftClauses {
  QString W;   // " between <start> and <end>" in the literals of the database kind
  QString P;   // payment operator
  QString C;   // cashier
  QString J;   // checkout operator, without a leading blank
  QString R;   // check-in operator
  QString X1;  // pre-authorisations and on-account settlements left out of payments
  QString X2;  // pre-authorisations left out by settlement method
  QString X3;  // pre-authorisations left out by charge payment method
  QString U;   // pre-authorisations held, added to the lists of what stays in the drawer
  QString V;   // the same pre-authorisations as detail rows
};

// `excludePreAuth`: the system parameter GBo_GzgsBbbtj is 1.
ShiftClauses MakeShiftClauses(const ShiftScope &scope, bool excludePreAuth);

// GBo_GzgsBbbtj as a whole number = 1; throws platform::ConvertError when the
// stored value is no whole number (an empty one included).
bool ReadPreAuthExclusion();

// The stays settled in the shift: by their settlement time, or by their
// checkout time when they have none. Written as two ranges rather than one
// computed time, so that an index on each column can serve it.
QString SettledInShift(const ShiftClauses &c);

// The charge lines that count: a whole quantity that is no hourly surcharge,
// or a fractional or hourly one once settled as a half day. `alias` prefixes
// the remark column ("a." or empty).
QString CountedChargeCondition(const QString &alias);

// A room-rent line names a stay line by its first bill and room: the bill
// must be the stay's, and the room the stay's room, or that room with "_C" and
// the stay line's id. Bill and room are compared one by one; as one joined
// text, bill D003 room 8201 read as bill D0038 room 201. Their joined texts
// must agree as well, so that blank-padded char columns keep apart what they
// always kept apart. `line` and `stay` are the aliases of zwb and rzmx.
QString RentLineNamesStay(const QString &line, const QString &stay);

}  // namespace auditcore
