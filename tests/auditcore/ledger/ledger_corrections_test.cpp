// Bills that the front desk changes between ledger calls: each case gives the
// bill before, the calls in order (as the three ledger exports make them, with
// the front desk's edits between), and the rows and balance columns after.

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "auditcore/ledger/ledger.h"
#include "ledger_fixture.h"

using namespace auditcore;

namespace {

const QString kBill = QStringLiteral("R001");

using Call = std::function<void(LedgerHotel &)>;

// The work of VK_ZWSYB_YJ, VK_ZWSYB_CXFPYJ and VK_ZWSYB_FK on the ledger.
Call coverFromDeposits(int mode) {
  return [mode](LedgerHotel &) {
    TidyLedger(kBill);
    AllocateDeposits(kBill, mode);
  };
}
Call coverAgain() {
  return [](LedgerHotel &) { ReallocateDeposits(kBill); };
}
Call recordPaid(const char *list) {
  return [list](LedgerHotel &) { AllocatePayments(kBill, QString::fromLatin1(list), 0); };
}
// What the front desk does between two calls.
Call frontDesk(const char *sql) {
  return [sql](LedgerHotel &hotel) { hotel.exec(QString::fromUtf8(sql)); };
}
Call newPayment(NewPayment payment) {
  return [payment](LedgerHotel &hotel) { hotel.payment(payment); };
}

// Ids 1 to n; rows of n deposits of 1 each covering charge 1.
QString idsUpTo(int n) {
  QStringList ids;
  for (int i = 1; i <= n; ++i) ids << QString::number(i);
  return ids.join(QLatin1Char(','));
}
QStringList onePerDeposit(int n) {
  QStringList rows;
  for (int i = 1; i <= n; ++i) rows << QStringLiteral("1 %1 现金 1  1/0/0").arg(i);
  return rows;
}

struct CorrectionCase {
  const char *name;
  Call before;
  std::vector<Call> calls;
  QStringList rows;        // "zwid syid fkfs fkje bz lx/fx/jz"
  QStringList payments;    // "YJYE YJYE0" of payments 1, 2, ...; empty: deleted
  QStringList charges;     // "YFJE syids" of charges 1, 2, ...; empty: deleted
};

const CorrectionCase kCases[] = {
    // The reset leaves alone what the front desk stored as covered on a line
    // paid on the spot (2) and on a deposit line (3); only charge 4, covered
    // in part by the run before, starts again from nothing.
    {"ResetKeepsCoverOfLinesNeverAllocated",
     [](LedgerHotel &h) {
       h.payment({.je = "100", .bz = "A"});
       h.charge({.je = "60"});
       h.charge({.je = "30", .fk2 = 1, .yfje = "30"});
       h.charge({.xmlx = "押金", .xmdm = "YJ", .je = "100", .yfje = "100"});
       h.charge({.je = "80"});
     },
     {coverFromDeposits(4), coverAgain()},
     texts({"1 1 现金 60 A 1/0/0", "4 1 现金 40 A 1/0/0", "4 0 现金 40 结欠 0/0/0"}),
     texts({"100 100"}),
     texts({"60 1", "30 ", "100 ", "40 "})},
    // The settlement starts from the same reset.
    {"SettlementKeepsCoverOfLinesNeverAllocated",
     [](LedgerHotel &h) {
       h.payment({.je = "100", .bz = "A"});
       h.charge({.je = "60", .fk = 1});
       h.charge({.je = "30", .fk = 1, .fk2 = 1, .yfje = "30"});
       h.charge({.xmlx = "押金", .xmdm = "YJ", .je = "100", .fk = 1, .yfje = "100"});
       h.charge({.je = "80", .fk = 1});
     },
     {coverFromDeposits(1), coverFromDeposits(1)},
     texts({"1 1 现金 60 A 1/0/1", "4 1 现金 40 A 1/0/1", "4 0 抹零 40 结欠 1/0/1"}),
     texts({"100 100"}),
     texts({"60 1", "30 ", "100 ", "40 "})},
    // 250 split 100 + 100 over payments 1 and 2; the front desk then names
    // payment 3 as well: the 50 still open come from it, and a repeated call
    // records nothing more.
    {"SplitCompletedWhenAPaymentIsNamedLater",
     [](LedgerHotel &h) {
       h.payment({.zwlx = "收款", .zffs = "现金", .je = "100", .bz = "P1"});
       h.payment({.zwlx = "收款", .zffs = "银行卡", .je = "100", .bz = "P2"});
       h.payment({.zwlx = "收款", .zffs = "微信", .je = "80", .bz = "P3"});
       h.charge({.je = "250", .syids = "1,2"});
     },
     {recordPaid("1,2"), recordPaid("1,2"), frontDesk("update zwb set syids='1,2,3' where id=1"), recordPaid("1,2,3"),
      recordPaid("1,2,3")},
     texts({"1 1 现金 100 P1 1/1/1", "1 2 银行卡 100 P2 1/1/1", "1 3 微信 50 P3 1/1/1"}),
     texts({"100 0", "100 0", "50 0"}),
     texts({"0 1,2,3"})},
    // 87 deposits of 1 cover a charge of 87; "1,...,87" has 251 characters,
    // one more than the column holds: it names 1 to 86 and the charge reads as
    // covered, so the next run leaves it alone.
    {"ListLongerThanItsColumn",
     [](LedgerHotel &h) {
       for (int i = 0; i < 87; ++i) h.payment({.je = "1"});
       h.charge({.je = "87"});
     },
     {coverFromDeposits(4), coverFromDeposits(4)},
     onePerDeposit(87),
     QStringList(87, QStringLiteral("1 1")),
     {QStringLiteral("87 ") + idsUpTo(86)}},
    // Covered in full by an earlier run that could not write the list: the
    // next run writes it from the ledger rows.
    {"CoveredChargeWithoutListGetsIt",
     [](LedgerHotel &h) {
       h.payment({.je = "100", .bz = "A", .yjye = "100"});
       h.charge({.je = "100", .yfje = "100"});
       h.exec(QStringLiteral("insert into zwsyb(dh,zwid,syid,fkfs,fkje,idate,zwdate,syy,bz,lx,fx,jz) values("
                             "'R001',1,1,'现金',100,'2024-05-01 09:00:00','2024-05-01 12:00:00','前台','A',1,0,0)"));
     },
     {coverFromDeposits(0)},
     texts({"1 1 现金 100 A 1/0/0"}),
     texts({"100 100"}),
     texts({"100 1"})},
    // 100 covered 40 + 30 + 30 over three runs, a deposit arriving before each
    // later run: the list names all three; payment 3 keeps 20.
    {"ListNamesThePaymentsOfEveryRun",
     [](LedgerHotel &h) {
       h.payment({.zffs = "现金", .je = "40", .bz = "A"});
       h.charge({.je = "100"});
     },
     {coverFromDeposits(0), newPayment({.zffs = "银行卡", .je = "30", .bz = "B"}), coverFromDeposits(0),
      newPayment({.zffs = "微信", .je = "50", .bz = "C"}), coverFromDeposits(0), coverFromDeposits(0)},
     texts({"1 1 现金 40 A 1/0/0", "1 2 银行卡 30 B 1/0/0", "1 3 微信 30 C 1/0/0", "0 3 微信 20 结余 0/0/0"}),
     texts({"40 40", "30 30", "30 30"}),
     texts({"100 1,2,3"})},
    // Charge 1 (20) is voided after the deposit of 50 covered it and charge 2
    // (10): the 20 are free again and the balance row shows 40, not 20.
    {"VoidedChargeGivesItsCoverBack",
     [](LedgerHotel &h) {
       h.payment({.je = "50", .bz = "A"});
       h.charge({.je = "20"});
       h.charge({.je = "10"});
     },
     {coverFromDeposits(0), frontDesk("delete from zwb where id=1"), coverFromDeposits(0)},
     texts({"2 1 现金 10 A 1/0/0", "0 1 现金 40 结余 0/0/0"}),
     texts({"10 10"}),
     texts({"", "10 1"})},
    // The voided charge 1 (70) had taken the refund of -30 and 100 of the
    // deposit: both are given back whole, and charge 2 takes them in turn.
    {"VoidedChargeGivesBackARefundToo",
     [](LedgerHotel &h) {
       h.payment({.zwlx = "结账退款", .je = "-30", .bz = "R"});
       h.payment({.je = "100", .bz = "A"});
       h.charge({.je = "70"});
       h.charge({.je = "20"});
     },
     {coverFromDeposits(0), frontDesk("delete from zwb where id=1"), coverFromDeposits(0)},
     texts({"2 1 现金 -30 R 1/0/0", "2 2 现金 50 A 1/0/0", "0 2 现金 50 结余 0/0/0"}),
     texts({"-30 -30", "50 50"}),
     texts({"", "20 1,2"})},
    // Deposit 1 (30) is voided after it and deposit 2 covered charge 60: the
    // charge lacks 30 again and takes the 20 left on deposit 2; 10 stay open.
    {"VoidedDepositTakesItsCoverBack",
     [](LedgerHotel &h) {
       h.payment({.je = "30", .bz = "A"});
       h.payment({.zffs = "银行卡", .je = "50", .bz = "B"});
       h.charge({.je = "60"});
     },
     {coverFromDeposits(0), frontDesk("delete from syb where id=1"), coverFromDeposits(0)},
     texts({"1 2 银行卡 30 B 1/0/0", "1 2 银行卡 20 B 1/0/0", "1 0 银行卡 10 结欠 0/0/0"}),
     texts({"", "50 50"}),
     texts({"50 "})},
};

void PrintTo(const CorrectionCase &c, std::ostream *out) { *out << c.name; }

class LedgerCorrections : public ::testing::TestWithParam<std::tuple<CorrectionCase, int>> {};

TEST_P(LedgerCorrections, RowsAndBalanceColumnsAfterTheCalls) {
  const auto &[c, dbKind] = GetParam();
  LedgerHotel hotel(dbKind);
  c.before(hotel);
  for (const Call &call : c.calls) call(hotel);

  EXPECT_EQ(hotel.rows(), c.rows);
  for (int i = 0; i < c.payments.size(); ++i) {
    if (c.payments[i].isEmpty()) continue;
    EXPECT_EQ(hotel.paymentState(i + 1), c.payments[i]) << "payment " << i + 1;
  }
  for (int i = 0; i < c.charges.size(); ++i) {
    if (c.charges[i].isEmpty()) continue;
    EXPECT_EQ(hotel.chargeState(i + 1), c.charges[i]) << "charge " << i + 1;
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, LedgerCorrections,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0, 1)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 0 ? "_Access" : "_SqlServer");
                         });

}  // namespace
