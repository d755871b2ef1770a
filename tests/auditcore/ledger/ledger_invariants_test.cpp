// Whatever the mode and whatever ran before: every deposit's rows add up to its
// amount (what was used plus its balance row), every charge taken by the passes
// has rows adding up to its amount (allocations plus its outstanding row), the
// running balance columns agree with the real (lx 1) allocation rows, a charge
// covered in full names exactly the payments that cover it, and repeating a
// call changes nothing.

#include <gtest/gtest.h>

#include <functional>

#include "auditcore/ledger/ledger.h"
#include "db/core/field.h"
#include "ledger_fixture.h"
#include "mixed_bill.h"

using namespace auditcore;

namespace {

void expectDepositsBalance(LedgerHotel &hotel, const QString &step) {
  const db::ResultSet deposits = hotel.database().connection().select(QStringLiteral(
      "select id, je, YJYE from syb where dh='R001' and zwlx in('押金','定金','结账退款','结账补交','撤消结账','撤单退款')"));
  for (int i = 0; i < deposits.rowCount(); ++i) {
    const QString id = deposits.field(i, 0).asString();
    EXPECT_EQ(sumText(hotel, QStringLiteral("fx=0 and syid=") + id), deposits.field(i, 1).asMoney().toString())
        << qPrintable(step) << ": payment " << qPrintable(id);
    EXPECT_EQ(sumText(hotel, QStringLiteral("fx=0 and lx=1 and zwid>0 and syid=") + id),
              deposits.field(i, 2).asMoney().toString())
        << qPrintable(step) << ": YJYE of payment " << qPrintable(id);
  }
}

void expectChargesCovered(LedgerHotel &hotel, const QString &step) {
  const db::ResultSet charges =
      hotel.database().connection().select(QStringLiteral("select id, je, YFJE from zwb where dh='R001' order by id"));
  for (int i = 0; i < charges.rowCount(); ++i) {
    const qint64 id = charges.field(i, 0).asInteger();
    const QString zw = QString::number(id);
    const QString expected = id <= 4 ? charges.field(i, 1).asMoney().toString() : QStringLiteral("0");
    EXPECT_EQ(sumText(hotel, QStringLiteral("fx=0 and zwid=") + zw), expected) << qPrintable(step) << ": charge " << id;
    EXPECT_EQ(sumText(hotel, QStringLiteral("fx=0 and lx=1 and syid>0 and zwid=") + zw),
              charges.field(i, 2).asMoney().toString())
        << qPrintable(step) << ": YFJE of charge " << id;
  }
}

// A charge the passes cover in full (for real) names exactly the payments of
// its allocation rows, in the order they were taken; any other names none.
void expectPaymentLists(LedgerHotel &hotel, const QString &step) {
  const db::ResultSet charges = hotel.database().connection().select(
      QStringLiteral("select id, je, YFJE, SYIDs from zwb where dh='R001' and id<=4 order by id"));
  for (int i = 0; i < charges.rowCount(); ++i) {
    const QString zw = charges.field(i, 0).asString();
    const bool covered = !charges.field(i, 1).asMoney().isZero() &&
                         charges.field(i, 1).asMoney() == charges.field(i, 2).asMoney();
    QStringList payments;
    const db::ResultSet links = hotel.database().connection().select(
        QStringLiteral("select syid from zwsyb where lx=1 and fx=0 and syid>0 and zwid=") + zw +
        QStringLiteral(" order by id"));
    for (int k = 0; k < links.rowCount(); ++k) {
      if (!payments.contains(links.field(k, 0).asString())) payments << links.field(k, 0).asString();
    }
    EXPECT_EQ(charges.field(i, 3).asString(), covered ? payments.join(QLatin1Char(',')) : QString())
        << qPrintable(step) << ": list of charge " << qPrintable(zw);
  }
}

void expectInvariants(LedgerHotel &hotel, const QString &step) {
  expectDepositsBalance(hotel, step);
  expectChargesCovered(hotel, step);
  expectPaymentLists(hotel, step);
}

QStringList table(LedgerHotel &hotel, const QString &sql) {
  const db::ResultSet r = hotel.database().connection().select(sql);
  QStringList out;
  for (int i = 0; i < r.rowCount(); ++i) {
    QStringList fields;
    for (int k = 0; k < r.columnCount(); ++k) fields << r.field(i, k).asString();
    out << fields.join(QLatin1Char(' '));
  }
  return out;
}

// The bill's rows and balance columns. The method of an outstanding row is
// left out: it is the method of the last deposit read, and a repeated run
// that finds every deposit used reads none.
QStringList ledgerState(LedgerHotel &hotel) {
  return table(hotel, QStringLiteral("select zwid, syid, fkje, bz, lx, fx, jz from zwsyb where dh='R001' order by id")) +
         table(hotel, QStringLiteral("select id, YJYE, YJYE0 from syb where dh='R001' order by id")) +
         table(hotel, QStringLiteral("select id, YFJE, SYIDs from zwb where dh='R001' order by id"));
}

// A call, then the invariants; the same call again changes nothing.
void callTwice(LedgerHotel &hotel, const QString &step, const std::function<void()> &call) {
  call();
  expectInvariants(hotel, step);
  const QStringList once = ledgerState(hotel);
  call();
  expectInvariants(hotel, step + QStringLiteral(", repeated"));
  EXPECT_EQ(ledgerState(hotel), once) << qPrintable(step) << ": a repeated call changed the ledger";
}

const QString kBill = QStringLiteral("R001");

// The work of VK_ZWSYB_YJ on the ledger.
void coverFromDeposits(int mode) {
  TidyLedger(kBill);
  AllocateDeposits(kBill, mode);
}

class LedgerInvariants : public ::testing::TestWithParam<int> {};

TEST_P(LedgerInvariants, HoldAfterEachModeOnAFreshBill) {
  for (const char *rent : {"200", "260"}) {
    for (int mode : {0, 4, 1, 2}) {
      LedgerHotel hotel(GetParam());
      mixedBill(hotel, mode == 1 ? 1 : 0, rent);
      callTwice(hotel, QStringLiteral("mode %1, rent %2").arg(mode).arg(QString::fromLatin1(rent)),
                [&] { coverFromDeposits(mode); });
    }
  }
}

// The front desk's order of calls over a stay, with its edits between them:
// open runs, runs with real rent, a deposit arriving, a charge and a deposit
// voided, charges paid by named payments, a reallocation, the settlement.
TEST_P(LedgerInvariants, HoldThroughASequenceOfRuns) {
  LedgerHotel hotel(GetParam());
  mixedBill(hotel, 0, "260");
  const struct {
    const char *name;
    std::function<void()> edit;
    std::function<void()> call;
  } steps[] = {
      {"open run", [] {}, [] { coverFromDeposits(0); }},
      {"another mode", [] {}, [] { coverFromDeposits(2); }},
      {"mode 4", [] {}, [] { coverFromDeposits(4); }},
      {"deposit arrives, open run", [&] { hotel.payment({.zwlx = "押金", .zffs = "现金", .je = "50", .bz = "押金3"}); },
       [] { coverFromDeposits(0); }},
      {"charge voided, open run", [&] { hotel.exec(QStringLiteral("delete from zwb where id=3")); },
       [] { coverFromDeposits(0); }},
      {"reallocation", [] {}, [] { ReallocateDeposits(kBill); }},
      {"charge paid by one payment",
       [&] {
         hotel.charge({.je = "40", .fk2 = 1, .syids = "3", .fkfs = "现金", .fksj = "2024-05-01 21:00:00"});
       },
       [] { AllocatePayments(kBill, QStringLiteral("3"), 0); }},
      {"charge paid by two payments",
       [&] {
         hotel.payment({.zwlx = "收款", .zffs = "银行卡", .je = "100", .bz = "收款2"});
         hotel.charge({.je = "550", .fk2 = 1, .syids = "3,7", .fkfs = "现金", .fksj = "2024-05-01 22:00:00"});
       },
       [] { AllocatePayments(kBill, QStringLiteral("3,7"), 1); }},
      {"deposit voided, mode 4", [&] { hotel.exec(QStringLiteral("delete from syb where id=5")); },
       [] { coverFromDeposits(4); }},
      {"settlement", [&] { hotel.exec(QStringLiteral("update zwb set fk=1-fk where dh='R001'")); },
       [] { coverFromDeposits(1); }},
  };
  for (const auto &step : steps) {
    step.edit();
    callTwice(hotel, QString::fromUtf8(step.name), step.call);
  }
  // Settled without charge 3 and deposit 5: 120 - 20 from deposit 1, then the
  // rent of 260 takes 200 + 30 - 50 + 50 and lacks 30; no deposit keeps
  // anything. The named payments' records stay as they were.
  EXPECT_EQ(hotel.rows(), QStringList({"9 3 现金 40  1/1/1", "10 3 现金 500 收款 1/1/1", "10 7 银行卡 50 收款2 1/1/1",
                                       "1 1 现金 120 押金1 1/0/1", "4 1 现金 -20 押金1 1/0/1",
                                       "2 1 现金 200 押金1 1/0/1", "2 2 银行卡 30 定金 1/0/1",
                                       "2 4 现金 -50 退款 1/0/1", "2 6 现金 50 押金3 1/0/1",
                                       "2 0 抹零 30 结欠 1/0/1"}));
}

INSTANTIATE_TEST_SUITE_P(Kinds, LedgerInvariants, ::testing::Values(0, 1),
                         [](const auto &info) { return std::string(info.param == 0 ? "Access" : "SqlServer"); });

}  // namespace
