// One charge covered from the bill's deposits, case by case. Charge 1 of bill
// R001 (posted 2024-05-01 12:00:00) is offered with the amount of the case; the
// deposits are payments 1, 2, ... in the order listed.

#include <gtest/gtest.h>

#include <vector>

#include "auditcore/ledger/ledger.h"
#include "ledger_fixture.h"

using auditcore::AllocateCharge;
using platform::Money;

namespace {

struct ChargeCase {
  const char *name;
  std::vector<NewPayment> payments;
  const char *amount;
  int lx, jz;
  bool flag;
  const char *list;                    // returned payment list
  std::vector<const char *> rows;      // "zwid syid fkfs fkje bz lx/fx/jz"
  std::vector<const char *> balances;  // "YJYE YJYE0" of each payment
  const char *covered;                 // YFJE of the charge
};

// Test names and failure messages show the case by its name.
void PrintTo(const ChargeCase &c, std::ostream *out) { *out << c.name; }


const ChargeCase kCases[] = {
    {"ZeroChargeWritesNothing", {{.je = "200"}}, "0", 1, 0, false, "", {}, {"0 0"}, "0"},
    // 180 = 100 + 50 + 30 short; the shortfall carries the last method read.
    {"LargerThanAllDeposits",
     {{.je = "100", .bz = "A'1"}, {.zwlx = "定金", .zffs = "银行卡", .je = "50", .bz = "B"}},
     "180", 1, 0, false, "",
     {"1 1 现金 100 A'1 1/0/0", "1 2 银行卡 50 B 1/0/0", "1 0 银行卡 30 结欠 0/0/0"},
     {"100 100", "50 50"}, "150"},
    // 150 = 100 + 50: the last payment closes it, no shortfall row.
    {"CoveredExactlyByLastPayment",
     {{.je = "100", .bz = "A"}, {.zwlx = "定金", .zffs = "银行卡", .je = "50", .bz = "B"}},
     "150", 1, 0, false, "1,2",
     {"1 1 现金 100 A 1/0/0", "1 2 银行卡 50 B 1/0/0"},
     {"100 100", "50 50"}, "150"},
    // 60 of 100 used before: 40 left, 30 taken.
    {"TakesWhatIsLeftOfAPayment", {{.je = "100", .bz = "A", .yjye = "60"}}, "30", 1, 0, false, "1",
     {"1 1 现金 30 A 1/0/0"}, {"90 90"}, "30"},
    {"NoDepositOpenRun", {}, "80", 1, 0, false, "", {"1 0 现金 80 结欠 0/0/0"}, {}, "0"},
    {"NoDepositModeFour", {}, "80", 1, 0, true, "", {"1 0 现金 80 结欠 1/0/0"}, {}, "0"},
    {"NoDepositSettlementWritesOff", {}, "80", 1, 1, false, "", {"1 0 抹零 80 结欠 1/0/1"}, {}, "0"},
    // Collections and other bills' deposits are no deposits of this bill.
    {"OnlyThisBillsDepositKinds",
     {{.zwlx = "收款", .je = "100"}, {.je = "100", .dh = "R002"}},
     "50", 1, 0, false, "", {"1 0 现金 50 结欠 0/0/0"}, {"0 0", "0 0"}, "0"},
    // -30 goes whole to the first payment read (50 of 100 used), lowering its use to 20.
    {"NegativeChargeGoesToFirstPayment",
     {{.je = "100", .bz = "A", .yjye = "50"}, {.je = "50", .bz = "B"}},
     "-30", 1, 0, false, "1", {"1 1 现金 -30 A 1/0/0"}, {"20 20", "0 0"}, "-30"},
    // The refund (-40) is taken whole and raises the remainder to 130; the
    // deposit gives 100; 30 stay uncovered.
    {"RefundRaisesTheRemainder",
     {{.zwlx = "结账退款", .je = "-40", .bz = "退"}, {.je = "100", .bz = "A"}},
     "90", 1, 0, false, "",
     {"1 1 现金 -40 退 1/0/0", "1 2 现金 100 A 1/0/0", "1 0 现金 30 结欠 0/0/0"},
     {"-40 -40", "100 100"}, "60"},
    // Provisional: only the scratch column moves (20 used, 80 free, 50 taken).
    {"ProvisionalMovesOnlyScratchColumn", {{.je = "100", .bz = "A", .yjye = "20"}}, "50", 0, 0, false, "1",
     {"1 1 现金 50 A 0/0/0"}, {"20 70"}, "0"},
    // 1.1 = 1 + 0.1 exactly (in binary floating point 1.1 - 1 exceeds 0.1 and
    // would leave a shortfall row of about 1e-16).
    {"FixedPointLeavesNoResidue", {{.je = "1", .bz = "A"}, {.je = "0.1", .bz = "B"}}, "1.1", 1, 0, false, "1,2",
     {"1 1 现金 1 A 1/0/0", "1 2 现金 0.1 B 1/0/0"}, {"1 1", "0.1 0.1"}, "1.1"},
};

class AllocateChargeTest : public ::testing::TestWithParam<std::tuple<ChargeCase, int>> {};

TEST_P(AllocateChargeTest, RowsListAndBalances) {
  const auto &[c, dbKind] = GetParam();
  LedgerHotel hotel(dbKind);
  const qint64 zwId = hotel.charge({.je = c.amount});
  std::vector<qint64> ids;
  for (const NewPayment &p : c.payments) ids.push_back(hotel.payment(p));

  const QString list = AllocateCharge(QStringLiteral("R001"), zwId, c.lx, *Money::parse(QString::fromLatin1(c.amount)),
                                      0, c.jz, c.flag, QStringLiteral("2024-05-01 12:00:00"));

  EXPECT_EQ(list, QString::fromLatin1(c.list));
  QStringList rows;
  for (const char *r : c.rows) rows << QString::fromUtf8(r);
  EXPECT_EQ(hotel.rows(), rows);
  for (size_t i = 0; i < c.balances.size(); ++i) {
    EXPECT_EQ(hotel.paymentState(ids[i]), QString::fromLatin1(c.balances[i])) << "payment " << i + 1;
  }
  EXPECT_EQ(hotel.chargeState(zwId), QString::fromLatin1(c.covered) + QLatin1Char(' '));
}

INSTANTIATE_TEST_SUITE_P(Cases, AllocateChargeTest, ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Values(0, 1)),
                         [](const auto &info) {
                           return std::string(std::get<0>(info.param).name) +
                                  (std::get<1>(info.param) == 0 ? "_Access" : "_SqlServer");
                         });

// An allocation row carries the payment's time, operator and remark; a
// shortfall row the time of the run and the current operator.
TEST(AllocateCharge, TimesAndOperatorsOfTheRows) {
  for (int dbKind : {0, 1}) {
    LedgerHotel hotel(dbKind);
    const qint64 zwId = hotel.charge({.je = "150"});
    hotel.payment({.je = "100", .bz = "A", .zfsj = "2024-04-30 14:25:00"});
    AllocateCharge(QStringLiteral("R001"), zwId, 1, Money::fromUnits(1500000), 0, 0, false,
                   QStringLiteral("2024-05-01 12:00:00"));
    EXPECT_EQ(hotel.rowField(QStringLiteral("idate"), QStringLiteral("syid=1")), "2024-04-30 14:25:00");
    EXPECT_EQ(hotel.rowField(QStringLiteral("zwdate"), QStringLiteral("syid=1")), "2024-05-01 12:00:00");
    EXPECT_EQ(hotel.rowField(QStringLiteral("syy"), QStringLiteral("syid=1")), "前台");
    EXPECT_EQ(hotel.rowField(QStringLiteral("idate"), QStringLiteral("syid=0")), "2024-05-02 11:45:00");
    EXPECT_EQ(hotel.rowField(QStringLiteral("zwdate"), QStringLiteral("syid=0")), "2024-05-01 12:00:00");
    EXPECT_EQ(hotel.rowField(QStringLiteral("syy"), QStringLiteral("syid=0")), "tester");
  }
}

}  // namespace
