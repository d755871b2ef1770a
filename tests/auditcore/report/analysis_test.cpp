// Period sums of the income report, the figures of the room analysis and the
// rounding they use, on small tables of their own.

#include <gtest/gtest.h>

#include "auditcore/report/incomereport.h"
#include "auditcore/report/roomanalysis.h"
#include "auditcore/reportschema.h"
#include "report_hotel.h"

using namespace auditcore;
using platform::Money;

namespace {

Money m(const char *text) { return *Money::parse(QString::fromLatin1(text)); }

TEST(RoundedQuotient, HundredthsWithHalvesToEven) {
  const struct {
    qint64 numerator, denominator;
    const char *expected;
  } cases[] = {
      {1000 * 10000 * 100LL, 3 * 10000, "333.33"},  // 1000 / 3
      {5905000 * 100LL, 4 * 10000, "147.62"},       // 590.5 / 4 = 147.625
      {5915000 * 100LL, 4 * 10000, "147.88"},       // 591.5 / 4 = 147.875
      {125, 10, "0.12"},                            // 12.5 hundredths
      {135, 10, "0.14"},                            // 13.5 hundredths
      {-125, 10, "-0.12"},
      {-135, 10, "-0.14"},
      {-100, 3, "-0.33"},
      {-1, 3, "0"},
      {30000, 100, "3"},                            // 3 nights of 100 rooms on one day: 3.00 %
      {0, 7, "0"},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(RoundedQuotient(c.numerator, c.denominator).toString(), QString::fromLatin1(c.expected))
        << c.numerator << "/" << c.denominator;
  }
}

class PeriodSums : public ::testing::TestWithParam<int> {};

// Amounts are powers of two, so each sum names the days it took. Month and
// year bounds are tested both at leap-day ends and at a time of day.
TEST_P(PeriodSums, SevenPeriodsOfTheIncomeRow) {
  AuditDatabase hotel(GetParam());
  UpgradeReportSchema();
  const struct {
    const char *day;
    int amount;
  } rows[] = {{"2023-01-31", 1},    {"2023-03-15", 2},    {"2023-12-31", 4},  {"2024-01-10", 8},
              {"2024-02-28", 16},   {"2024-02-29", 32},   {"2024-03-01", 64}, {"2024-03-14", 128},
              {"2024-03-15", 256},  {"2024-03-16", 512},  {"2023-02-28", 1024},
              {"2024-02-29 18:00:00", 2048}};  // late on a month's last day: that month, not its last day
  auto insert = hotel.files().connect(db::Dialect::TSql);
  for (const auto &row : rows) {
    insert->execute(QStringLiteral("insert into Rep_KF_FK(idate, dh, xmlb, je, iFlag) values('%1', 'X', '房租', %2, 0)")
                        .arg(QLatin1String(row.day))
                        .arg(row.amount));
  }
  // Other categories and the other view are no part of the sums.
  insert->execute(QStringLiteral("insert into Rep_KF_FK(idate, dh, xmlb, je, iFlag) values('2024-03-15', 'X', '餐费', 4096, 0)"));
  insert->execute(QStringLiteral("insert into Rep_KF_FK(idate, dh, xmlb, je, iFlag) values('2024-03-15', 'X', '房租', 8192, 1)"));

  const struct {
    const char *day;
    const char *expected;  // jrje zrje qnjrje dyje syje dnje qndyje
  } cases[] = {
      {"2024-03-15", "256|128|2|448|2096|2552|1031"},
      {"2024-02-29", "32|16|1024|48|8|56|1031"},  // a year earlier is 2023-02-28
      {"2024-01-10", "8|0|0|8|4|8|1031"},         // the previous month is December 2023
  };
  for (const auto &c : cases) {
    WriteIncomeRow(QString::fromLatin1(c.day), QStringLiteral("房租"), 0);
    const QString idate = GetParam() == 0 ? QStringLiteral("#%1#") : QStringLiteral("'%1'");
    const db::ResultSet result = hotel.connection().select(
        QStringLiteral("select jrje, zrje, qnjrje, dyje, syje, dnje, qndyje from Rep_KF_YYSR where iFlag=0 and idate=") +
        idate.arg(QLatin1String(c.day)));
    ASSERT_EQ(result.rowCount(), 1) << c.day;
    QStringList sums;
    for (int column = 0; column < 7; ++column) sums << result.field(0, column).asMoney().toString();
    EXPECT_EQ(sums.join(QLatin1Char('|')), QString::fromLatin1(c.expected)) << c.day;
  }
}

// Day rows of one check-in mode with room-night flags 1, 1, 0 and NULL, beside
// a house-bill row and a payment-type row that must not count.
TEST_P(PeriodSums, RoomFiguresOfADay) {
  AuditDatabase hotel(GetParam());
  UpgradeReportSchema();
  auto insert = hotel.files().connect(db::Dialect::TSql);
  const char *values[] = {"'R1', '1', 300, 1", "'R2', '1', 400, 1", "'R3', '1', 0, 0", "'R4', '1', 300, NULL",
                          "'Z00001', '1', 999, 1", "'', '1', 0, 1"};
  for (const char *v : values) {
    insert->execute(QStringLiteral("insert into Rep_KF_YY(idate, dh, jffs, fz, isGZ, iFlag) values('2024-05-02', ") +
                    QLatin1String(v) + QStringLiteral(", 0)"));
  }
  const RoomFigures f = RoomAnalysisFigures(QStringLiteral("2024-05-02"), QStringLiteral("2024-05-02"),
                                            QStringLiteral(" and jffs='1' and iflag=0"), 100, 0);
  EXPECT_EQ(f.fs, m("3"));
  EXPECT_EQ(f.rzl, m("3"));
  EXPECT_EQ(f.fz, m("1000"));
  EXPECT_EQ(f.fj, m("333.33"));
  const RoomFigures none = RoomAnalysisFigures(QStringLiteral("2024-04-01"), QStringLiteral("2024-05-02"),
                                               QStringLiteral(" and jffs='1' and iflag=0"), 100, 1);
  EXPECT_EQ(none.fs, Money());
  EXPECT_EQ(none.rzl, Money());
  EXPECT_EQ(none.fj, Money());
}

INSTANTIATE_TEST_SUITE_P(BothKinds, PeriodSums, ::testing::Values(1, 0));

}  // namespace
