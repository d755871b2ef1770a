// A bill's charges covered from its deposits in each mode, and the reset.

#include <gtest/gtest.h>

#include <vector>

#include "auditcore/ledger/ledger.h"
#include "ledger_fixture.h"
#include "mixed_bill.h"

using namespace auditcore;

namespace {

struct ModeCase {
  const char *name;
  int mode;
  const char *rent;
  std::vector<const char *> rows;
  std::vector<const char *> payments;  // "YJYE YJYE0" of payments 1..5
  std::vector<const char *> charges;   // "YFJE syids" of charges 1..8
};

// Test names and failure messages show the case by its name.
void PrintTo(const ModeCase &c, std::ostream *out) { *out << c.name; }


// Worked by hand on mixedBill. Passes in order: ordinary charges 1 and 4, then
// charge 3 without item code, then the rent (charge 2); charges 5 to 8 are
// never taken. Before the rent the used amounts are: payment 1 150
// (120 - 20 + 50), others 0.
const ModeCase kModes[] = {
    // Rent 200 provisionally: 150 from 1, 30 from 2, refund -50 raises it to
    // 70, 70 from 5. Payment 5 keeps 30.
    {"OpenRunRentProvisional", 0, "200",
     {"1 1 现金 120 押金1 1/0/0", "4 1 现金 -20 押金1 1/0/0", "3 1 现金 50 押金1 1/0/0",
      "2 1 现金 150 押金1 0/0/0", "2 2 银行卡 30 定金 0/0/0", "2 4 现金 -50 退款 0/0/0", "2 5 微信 70 押金2 0/0/0",
      "0 5 微信 30 结余 0/0/0"},
     {"150 300", "0 30", "0 0", "0 -50", "0 70"},
     {"120 1", "0 ", "50 1", "-20 1", "0 ", "0 ", "0 ", "0 "}},
    // Same walk with the rent for real: its list is written.
    {"ModeFourRentForReal", 4, "200",
     {"1 1 现金 120 押金1 1/0/0", "4 1 现金 -20 押金1 1/0/0", "3 1 现金 50 押金1 1/0/0",
      "2 1 现金 150 押金1 1/0/0", "2 2 银行卡 30 定金 1/0/0", "2 4 现金 -50 退款 1/0/0", "2 5 微信 70 押金2 1/0/0",
      "0 5 微信 30 结余 1/0/0"},
     {"300 300", "30 30", "0 0", "-50 -50", "70 70"},
     {"120 1", "200 1,2,4,5", "50 1", "-20 1", "0 ", "0 ", "0 ", "0 "}},
    {"SettlementClosesEveryRow", 1, "200",
     {"1 1 现金 120 押金1 1/0/1", "4 1 现金 -20 押金1 1/0/1", "3 1 现金 50 押金1 1/0/1",
      "2 1 现金 150 押金1 1/0/1", "2 2 银行卡 30 定金 1/0/1", "2 4 现金 -50 退款 1/0/1", "2 5 微信 70 押金2 1/0/1",
      "0 5 微信 30 结余 1/0/1"},
     {"300 300", "30 30", "0 0", "-50 -50", "70 70"},
     {"120 1", "200 1,2,4,5", "50 1", "-20 1", "0 ", "0 ", "0 ", "0 "}},
    // Rent 260: 150 + 30 - 50 + 100 = 230 covered, 30 short, no balance left.
    {"OpenRunShortRent", 0, "260",
     {"1 1 现金 120 押金1 1/0/0", "4 1 现金 -20 押金1 1/0/0", "3 1 现金 50 押金1 1/0/0",
      "2 1 现金 150 押金1 0/0/0", "2 2 银行卡 30 定金 0/0/0", "2 4 现金 -50 退款 0/0/0", "2 5 微信 100 押金2 0/0/0",
      "2 0 微信 30 结欠 0/0/0"},
     {"150 300", "0 30", "0 0", "0 -50", "0 100"},
     {"120 1", "0 ", "50 1", "-20 1", "0 ", "0 ", "0 ", "0 "}},
    {"ModeFourShortRent", 4, "260",
     {"1 1 现金 120 押金1 1/0/0", "4 1 现金 -20 押金1 1/0/0", "3 1 现金 50 押金1 1/0/0",
      "2 1 现金 150 押金1 1/0/0", "2 2 银行卡 30 定金 1/0/0", "2 4 现金 -50 退款 1/0/0", "2 5 微信 100 押金2 1/0/0",
      "2 0 微信 30 结欠 1/0/0"},
     {"300 300", "30 30", "0 0", "-50 -50", "100 100"},
     {"120 1", "230 ", "50 1", "-20 1", "0 ", "0 ", "0 ", "0 "}},
    // The shortfall is written off.
    {"SettlementShortRentWrittenOff", 1, "260",
     {"1 1 现金 120 押金1 1/0/1", "4 1 现金 -20 押金1 1/0/1", "3 1 现金 50 押金1 1/0/1",
      "2 1 现金 150 押金1 1/0/1", "2 2 银行卡 30 定金 1/0/1", "2 4 现金 -50 退款 1/0/1", "2 5 微信 100 押金2 1/0/1",
      "2 0 抹零 30 结欠 1/0/1"},
     {"300 300", "30 30", "0 0", "-50 -50", "100 100"},
     {"120 1", "230 ", "50 1", "-20 1", "0 ", "0 ", "0 ", "0 "}},
};

class AllocateDepositsModes : public ::testing::TestWithParam<std::tuple<ModeCase, int>> {};

TEST_P(AllocateDepositsModes, RowsAndBalanceColumns) {
  const auto &[c, dbKind] = GetParam();
  LedgerHotel hotel(dbKind);
  mixedBill(hotel, c.mode == 1 ? 1 : 0, c.rent);

  EXPECT_EQ(AllocateDeposits(QStringLiteral(" R001 "), c.mode), kLedgerDone);

  EXPECT_EQ(hotel.rows(), texts(c.rows));
  for (size_t i = 0; i < c.payments.size(); ++i) {
    EXPECT_EQ(hotel.paymentState(qint64(i) + 1), QString::fromLatin1(c.payments[i])) << "payment " << i + 1;
  }
  for (size_t i = 0; i < c.charges.size(); ++i) {
    EXPECT_EQ(hotel.chargeState(qint64(i) + 1), QString::fromLatin1(c.charges[i])) << "charge " << i + 1;
  }
  EXPECT_EQ(hotel.count(QStringLiteral("select iGZ from rzxx where dh='R001'")), 1);
}

INSTANTIATE_TEST_SUITE_P(Modes, AllocateDepositsModes,
                         ::testing::Combine(::testing::ValuesIn(kModes), ::testing::Values(0, 1)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 0 ? "_Access" : "_SqlServer");
                         });

class AllocateDepositsTest : public ::testing::TestWithParam<int> {};

// A balance row is dated by the bill's latest real charge (deposit lines and
// charges paid on the spot do not count), failing that by its latest line,
// failing that by the run.
TEST_P(AllocateDepositsTest, BalanceRowsCarryTheLastPostingTime) {
  const struct {
    std::vector<NewCharge> charges;
    const char *zwdate;
  } cases[] = {
      {{{.je = "0", .rzrq = "2024-05-01 12:00:00"},
        {.je = "0", .fk2 = 1, .rzrq = "2024-05-01 13:00:00"},
        {.xmlx = "押金", .xmdm = "YJ", .je = "0", .rzrq = "2024-05-01 14:00:00"}},
       "2024-05-01 12:00:00"},
      {{{.xmlx = "押金", .xmdm = "YJ", .je = "0", .rzrq = "2024-05-01 14:00:00"}}, "2024-05-01 14:00:00"},
      {{}, "2024-05-02 11:45:00"},
  };
  for (const auto &c : cases) {
    LedgerHotel hotel(GetParam());
    hotel.payment({.je = "100", .zfsj = "2024-04-30 10:00:00"});
    for (const NewCharge &charge : c.charges) hotel.charge(charge);
    AllocateDeposits(QStringLiteral("R001"), 0);
    EXPECT_EQ(hotel.rowField(QStringLiteral("zwdate"), QStringLiteral("bz='结余'")), c.zwdate);
    EXPECT_EQ(hotel.rowField(QStringLiteral("idate"), QStringLiteral("bz='结余'")), "2024-04-30 10:00:00");
    EXPECT_EQ(hotel.rowField(QStringLiteral("syy"), QStringLiteral("bz='结余'")), "前台");
  }
}

TEST_P(AllocateDepositsTest, BlankBillDoesNothing) {
  LedgerHotel hotel(GetParam());
  hotel.payment({.je = "100"});
  hotel.charge({.je = "40"});
  EXPECT_EQ(AllocateDeposits(QStringLiteral("  "), 0), kLedgerNoBill);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwsyb")), 0);
  EXPECT_EQ(hotel.paymentState(1), "0 0");
}

TEST_P(AllocateDepositsTest, BillNumberWithQuote) {
  LedgerHotel hotel(GetParam());
  hotel.bill(QStringLiteral("R'9"));
  hotel.payment({.je = "100", .dh = "R'9"});
  hotel.charge({.je = "40", .dh = "R'9"});
  AllocateDeposits(QStringLiteral("R'9"), 4);
  EXPECT_EQ(hotel.rows(QStringLiteral("R'9")), texts({"1 1 现金 40  1/0/0", "0 1 现金 60 结余 1/0/0"}));
  EXPECT_EQ(hotel.count(QStringLiteral("select iGZ from rzxx where dh='R''9'")), 1);
}

// Balance columns that the schema upgrade left NULL count as 0: the deposit is
// used and the charge keeps what it got.
TEST_P(AllocateDepositsTest, NullBalanceColumnsCountAsZero) {
  LedgerHotel hotel(GetParam());
  hotel.payment({.je = "60", .yjye = nullptr});
  hotel.charge({.je = "100", .yfje = nullptr});
  AllocateDeposits(QStringLiteral("R001"), 0);
  EXPECT_EQ(hotel.rows(), texts({"1 1 现金 60  1/0/0", "1 0 现金 40 结欠 0/0/0"}));
  EXPECT_EQ(hotel.paymentState(1), "60 60");
  EXPECT_EQ(hotel.chargeState(1), "60 ");
}

// 0.1 + 0.2 from a deposit of 0.3, then 1.1 from deposits of 1 and 0.1: all
// covered, no shortfall or balance row of a rounding residue.
TEST_P(AllocateDepositsTest, FixedPointAmountsLeaveNoResidue) {
  LedgerHotel hotel(GetParam());
  hotel.payment({.je = "0.3"});
  hotel.charge({.je = "0.1"});
  hotel.charge({.je = "0.2"});
  hotel.charge({.je = "1.1"});
  hotel.payment({.je = "1"});
  hotel.payment({.je = "0.1"});
  AllocateDeposits(QStringLiteral("R001"), 4);
  EXPECT_EQ(hotel.rows(), texts({"1 1 现金 0.1  1/0/0", "2 1 现金 0.2  1/0/0", "3 2 现金 1  1/0/0",
                                 "3 3 现金 0.1  1/0/0"}));
  EXPECT_EQ(hotel.chargeState(2), "0.2 1");
  EXPECT_EQ(hotel.chargeState(3), "1.1 2,3");
}

// Each run rewrites the open shortfall and balance rows instead of adding a
// second set; the partly covered rent is offered with the 30 it still lacks.
// Mode 4 has no deposit left to read then, so its shortfall takes 现金.
TEST_P(AllocateDepositsTest, RepeatedRunsDoNotDuplicateOpenRows) {
  for (int mode : {0, 4}) {
    LedgerHotel hotel(GetParam());
    mixedBill(hotel, 0, "260");
    AllocateDeposits(QStringLiteral("R001"), mode);
    QStringList expected = hotel.rows();
    if (mode == 4) expected.last() = QStringLiteral("2 0 现金 30 结欠 1/0/0");
    AllocateDeposits(QStringLiteral("R001"), mode);
    EXPECT_EQ(hotel.rows(), expected) << "mode " << mode;
    EXPECT_EQ(hotel.paymentState(1), mode == 4 ? "300 300" : "150 300");
    EXPECT_EQ(hotel.chargeState(2), mode == 4 ? "230 " : "0 ");
  }
}

// A settlement after an open run starts from a reset: the open run's rows go,
// direct records and charges paid on the spot with their list stay.
TEST_P(AllocateDepositsTest, SettlementStartsFromReset) {
  LedgerHotel hotel(GetParam());
  mixedBill(hotel, 0, "260");
  hotel.charge({.je = "15", .fk = 1, .fk2 = 1, .syids = "3", .fkfs = "现金", .fksj = "2024-05-01 21:00:00"});
  hotel.exec(QStringLiteral("insert into zwsyb(dh,zwid,syid,fkfs,fkje,idate,zwdate,syy,bz,lx,fx,jz) "
                            "values('R001',9,3,'现金',15,'2024-05-01 21:00:00','2024-05-01 21:00:00','tester','',1,1,1)"));
  AllocateDeposits(QStringLiteral("R001"), 4);
  hotel.exec(QStringLiteral("update zwb set fk=1-fk where id<=8"));

  AllocateDeposits(QStringLiteral("R001"), 1);

  EXPECT_EQ(hotel.rows(), texts({"9 3 现金 15  1/1/1", "1 1 现金 120 押金1 1/0/1", "4 1 现金 -20 押金1 1/0/1",
                                 "3 1 现金 50 押金1 1/0/1", "2 1 现金 150 押金1 1/0/1", "2 2 银行卡 30 定金 1/0/1",
                                 "2 4 现金 -50 退款 1/0/1", "2 5 微信 100 押金2 1/0/1", "2 0 抹零 30 结欠 1/0/1"}));
  EXPECT_EQ(hotel.chargeState(2), "230 ");
  EXPECT_EQ(hotel.chargeState(9), "0 3");
}

// A charge covered in part loses its rows in the reset and so its covered
// amount: reallocating covers it the same way again.
TEST_P(AllocateDepositsTest, ReallocationCoversPartlyCoveredChargeAgain) {
  LedgerHotel hotel(GetParam());
  hotel.payment({.je = "60", .bz = "A"});
  hotel.charge({.je = "100"});
  AllocateDeposits(QStringLiteral("R001"), 4);
  const QStringList first = hotel.rows();
  ASSERT_EQ(first, texts({"1 1 现金 60 A 1/0/0", "1 0 现金 40 结欠 1/0/0"}));

  ReallocateDeposits(QStringLiteral(" R001"));

  EXPECT_EQ(hotel.rows(), texts({"1 1 现金 60 A 1/0/0", "1 0 现金 40 结欠 0/0/0"}));
  EXPECT_EQ(hotel.chargeState(1), "60 ");
  EXPECT_EQ(hotel.paymentState(1), "60 60");
}

INSTANTIATE_TEST_SUITE_P(Kinds, AllocateDepositsTest, ::testing::Values(0, 1),
                         [](const auto &info) { return std::string(info.param == 0 ? "Access" : "SqlServer"); });

}  // namespace
