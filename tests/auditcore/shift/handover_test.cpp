// The handover window's figures and records over the fixture shift, with the
// payment types the schema upgrade lists: the last handover at 08:00 carried
// 100.00 in cash, 500.00 went to finance at 12:00, and the window loads at 16:00.

#include <gtest/gtest.h>

#include "auditcore/shift/handover.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/clock.h"
#include "platform/delphi.h"
#include "shift_hotel.h"

namespace {

using auditcore::GridRows;
using platform::Money;

// Turns a decimal literal into Money for comparison with computed figures.
Money money(const char *text) { return Money::parse(QString::fromLatin1(text)).value(); }

// Flattens grid rows to "name|value" so a whole grid compares as one list; a heading row with an
// empty value reads as its name followed by a bare bar.
QStringList lines(const GridRows &rows) {
  QStringList list;
  for (const auto &row : rows) list << row.name + QLatin1Char('|') + row.value;
  return list;
}

// On both database kinds: the statements are written in the dialect of each.
class HandoverTest : public ::testing::TestWithParam<int> {
 protected:
  // Seeds two finance users and rep_kf_fk income around the last hand-in period. The 999 row with
  // iFlag 1 and the 77 row at 05:00, after the 03:00 cutoff, stay out of the default hand-in tab.
  HandoverTest() {
    for (const char *sql : {
             "insert into 管理员 (用户名, psw) values ('财务', 'd2293e30f0c964c5f6242486aa8a483c')",  // MD5 of GBK "密码"
             "insert into 管理员 (用户名, psw) values ('会计', '5EBE2294ECD0E0F08EAB7690D2A6EE69')",  // MD5 of "secret"
             // the period of the last hand-in ended at the audit of 2024-05-01
             "insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-01 10:00:00', '消费', '房租', '现金', 256, 0)",
             "insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-01 12:00:00', '消费', '餐费', '银行卡', 44, 0)",
             "insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-01 13:00:00', '结余', '房租', '现金', 99, 0)",
             "insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-01 14:00:00', '消费', '房租', '结欠', 100, 0)",
             "insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-01 10:00:00', '消费', '房租', '现金', 999, 1)",
             "insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-02 05:00:00', '消费', '餐费', '现金', 77, 0)",
         }) {
      hotel.exec(QString::fromUtf8(sql));
    }
  }
  // The latest handover, by 王五 at 08:00, carried 100 in cash; its card line and the older
  // handover's 70 are not carried. The latest hand-in, by 张三 at 12:00, gave finance 500, left 20
  // and closed its period at the previous day's 03:00.
  void earlierShifts() {
    hotel.exec(QStringLiteral("insert into jjb (idate, jbczy, bz) values ('2024-05-01 20:00:00', '李四', '')"));
    hotel.exec(QStringLiteral("insert into jjb (idate, jbczy, bz) values ('2024-05-02 08:00:00', '王五', '')"));
    hotel.exec(QStringLiteral("insert into jbmx (jjid, zffs, je) values (1, '现金', 70)"));
    hotel.exec(QStringLiteral("insert into jbmx (jjid, zffs, je) values (2, '银行卡', 30)"));
    hotel.exec(QStringLiteral("insert into jbmx (jjid, zffs, je) values (2, '现金', 100)"));
    hotel.exec(QStringLiteral("insert into jbsj (idate, czy, CWCZY, sjEnd, SJJE, SYJE) values ('2024-05-01 21:00:00', '李四', '财务', '2024-04-30 03:00:00', 300, 0)"));
    hotel.exec(QStringLiteral("insert into jbsj (idate, czy, CWCZY, sjEnd, SJJE, SYJE) values ('2024-05-02 12:00:00', '张三', '财务', '2024-05-01 03:00:00', 500, 20)"));
  }

  ShiftHotel hotel{GetParam()};
  // Fixes the current time at 16:00 so the shown system time, now() and the business cutoff are
  // the same on every run.
  platform::ClockOverride clock{at("2024-05-02 16:00:00")};
};

TEST_P(HandoverTest, HandoverTabSinceTheLastHandover) {
  earlierShifts();
  const auditcore::HandoverFigures f = auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00");
  EXPECT_EQ(lines(f.items), (QStringList{"上次交班时间|2024-05-02 08:00:00", "上次交班人|王五", "当前系统时间|2024-05-02 16:00:00",
                                         "上班转入金额|100.00", "当班收款情况|", "押金|1100.00", "定金|0.00", "消费|0.00",
                                         "收款|0.00", "结账补交|0.00", "会员充值|1000.00", "挂账结算|600.00", "当班退款情况|",
                                         "结账退款|-200.00", "撤消结账|0.00", "撤单退款|0.00", "合计|2500.00"}));
  EXPECT_EQ(lines(f.methods), (QStringList{"支付方式|", "现金|1150.00", "银行卡|628.00", "预授权|800.00", "合计|2578.00"}));
  EXPECT_EQ(f.carriedCash, money("100"));
  EXPECT_EQ(f.shiftCash, money("1150"));
  EXPECT_EQ(f.handedToFinance, money("500"));
  // What is left to hand over: 100 carried + 1150 shift cash − 500 handed to finance = 750.
  EXPECT_EQ(f.toHandOver, money("750"));
}

// The last handover counted the cash of its own second: the next shift
// starts after it, so a payment or hand-in of that second is not counted twice.
TEST_P(HandoverTest, TheSecondOfTheLastHandoverBelongsToIt) {
  earlierShifts();
  // A cash deposit and a hand-in stamped at exactly the last handover's second; neither may change
  // the figures checked below.
  hotel.exec(QStringLiteral("insert into syb (dh, zwlx, zffs, je, zfsj, czy) values ('D003', '押金', '现金', 40, '2024-05-02 08:00:00', '王五')"));
  hotel.exec(QStringLiteral("insert into jbsj (idate, czy, CWCZY, sjEnd, SJJE, SYJE) values ('2024-05-02 08:00:00', '王五', '财务', '2024-05-02 03:00:00', 60, 0)"));
  const auditcore::HandoverFigures f = auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00");
  EXPECT_EQ(f.shiftCash, money("1150"));
  EXPECT_EQ(f.handedToFinance, money("500"));
  EXPECT_EQ(f.toHandOver, money("750"));
  EXPECT_EQ(lines(f.items).at(5), QStringLiteral("押金|1100.00"));
}

TEST_P(HandoverTest, ShiftBoundsMustBeDateTimes) {
  // A bound that is not a date and time throws ConvertError instead of loading figures.
  EXPECT_THROW(auditcore::LoadHandoverFigures("2024-05-02 08:00", "下班"), platform::ConvertError);
}

TEST_P(HandoverTest, HandInTabOverTheBusinessPeriod) {
  earlierShifts();
  // The result is empty when no audit time is set, hence the check before use.
  const auto f = auditcore::LoadHandInFigures(platform::now());
  ASSERT_TRUE(f);
  // Items sum every row of the period: 房租 455 = 256 + 99 + 100, with the 结余 and 结欠 rows included.
  EXPECT_EQ(lines(f->items),
            (QStringList{"上次上缴时间|2024-05-02 12:00:00", "上次上缴人|张三", "上次上缴财务|财务", "上次上缴剩余金额|20.00",
                         "上次上缴截止营业时间|2024-05-01 03:00:00", "本次上缴截止营业时间|2024-05-02 03:00:00",
                         "本班营业收入|", "房租|455.00", "餐费|44.00", "洗衣|0.00", "合计|499.00"}));
  // By payment method the 结余 row's 99 is absent: cash 256, card 44 and 结欠 100 make 400.
  EXPECT_EQ(lines(f->methods),
            (QStringList{"支付方式|", "现金|256.00", "银行卡|44.00", "预授权|0.00", "结欠|100.00", "合计|400.00"}));
  EXPECT_EQ(f->cashDue, money("256"));
  // Cash due plus what the last hand-in left: 256 + 20 = 276.
  EXPECT_EQ(f->proposedHandIn, money("276"));
  EXPECT_EQ(f->financeUsers.size(), 2);
  // Handing in exactly the proposed 276 with no float leaves nothing.
  EXPECT_EQ(auditcore::RemainingAfterHandIn(*f, f->proposedHandIn, Money()), Money());
}

// The last hand-in took its period up to and including its end: income of
// that very second is not handed in a second time.
TEST_P(HandoverTest, TheEndOfTheLastHandInPeriodBelongsToIt) {
  earlierShifts();
  // Income at the very end of the last hand-in period: 房租 stays 455 and cash due stays 256.
  hotel.exec(QStringLiteral("insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-01 03:00:00', '消费', '房租', '现金', 30, 0)"));
  const auto f = auditcore::LoadHandInFigures(platform::now());
  ASSERT_TRUE(f);
  EXPECT_EQ(lines(f->items).at(7), QStringLiteral("房租|455.00"));
  EXPECT_EQ(f->cashDue, money("256"));
}

TEST_P(HandoverTest, HandInTabInTheCheckoutViewHasNoOwingRow) {
  // With this parameter at 0, the methods come from the iFlag 1 row alone, cash 999, and no 结欠 row
  // is listed.
  hotel.param(QStringLiteral("GBo_ZWModal"), QStringLiteral("0"));
  const auto f = auditcore::LoadHandInFigures(platform::now());
  ASSERT_TRUE(f);
  EXPECT_EQ(lines(f->methods), (QStringList{"支付方式|", "现金|999.00", "银行卡|0.00", "预授权|0.00", "合计|999.00"}));
}

TEST_P(HandoverTest, WithoutNightAuditTimeThereIsNoHandInTab) {
  // An empty night-audit time gives no hand-in figures at all.
  hotel.param(QStringLiteral("GDt_ZWYSSJ"), QString());
  EXPECT_FALSE(auditcore::LoadHandInFigures(platform::now()));
}

TEST_P(HandoverTest, BusinessCutoff) {
  struct Case {
    const char *moment;
    const char *auditTime;
    const char *cutoff;
  };
  // The audit minute itself, up to 03:00:59, belongs to the previous business day, while from
  // 03:01 the cutoff is the same day's. A one-digit hour such as 3:30 is accepted, and the last
  // case crosses a month end in a leap year.
  const Case cases[] = {
      {"2024-05-02 16:00:00", "03:00", "2024-05-02 03:00:00"},
      {"2024-05-02 03:00:59", "03:00", "2024-05-01 03:00:00"},  // the boundary minute belongs to the day before
      {"2024-05-02 03:01:00", "03:00", "2024-05-02 03:00:00"},
      {"2024-05-02 02:59:00", "03:00", "2024-05-01 03:00:00"},
      {"2024-03-01 01:00:00", "3:30", "2024-02-29 03:30:00"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(auditcore::GetBusinessCutoff(at(c.moment), QString::fromLatin1(c.auditTime)), at(c.cutoff)) << c.moment;
  }
}

// The record keeps the load time 16:00, not the clock's 16:30, and dbdate is the previous
// handover's time. The single jbmx row is cash: je 750, sbzr 100 carried and bbsr 1150 from the
// shift. The id is 3 after the two earlier handovers, and the remark's quote is stored as typed.
TEST_P(HandoverTest, RecordsTheHandoverAsLoaded) {
  earlierShifts();
  const auditcore::HandoverFigures f = auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00");
  platform::ClockOverride later(at("2024-05-02 16:30:00"));
  const qint64 id = auditcore::RecordHandover(f, QStringLiteral("张三"), QStringLiteral("交接'正常"));
  EXPECT_EQ(hotel.rows(QStringLiteral("select id, idate, jbczy, sbczy, bz, dbdate from jjb where id=") + QString::number(id)),
            (QStringList{"3|2024-05-02 16:00:00|张三||交接'正常|2024-05-02 08:00:00"}));
  EXPECT_EQ(hotel.rows(QStringLiteral("select zffs, je, sjje, sbzr, bbsr, xfbyj from jbmx where jjid=3")),
            (QStringList{"现金|750|0|100|1150|0"}));
}

TEST_P(HandoverTest, TheFirstHandoverOfADatabaseIsRecorded) {
  const auditcore::HandoverFigures f = auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00");
  // With no handover on record, the time line shows a placeholder text and the operator is empty.
  EXPECT_EQ(lines(f.items).mid(0, 2), (QStringList{"上次交班时间|没有交班信息", "上次交班人|"}));
  // From 2011-01-01 up to the load every cash payment counts.
  EXPECT_EQ(f.toHandOver, money("1150"));
  auditcore::RecordHandover(f, QStringLiteral("张三"), QString());
  // Without a previous handover, dbdate stays empty and the carried amount sbzr is 0.
  EXPECT_EQ(hotel.rows(QStringLiteral("select idate, dbdate from jjb")), (QStringList{"2024-05-02 16:00:00|"}));
  EXPECT_EQ(hotel.rows(QStringLiteral("select je, sbzr, bbsr from jbmx")), (QStringList{"1150|0|1150"}));
}

TEST_P(HandoverTest, AFailingHandoverLeavesNothing) {
  earlierShifts();
  const auditcore::HandoverFigures f = auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00");
  // With the detail table gone, writing the jbmx row fails; the jjb count staying at 2 shows the
  // header insert was undone as well.
  hotel.exec(QStringLiteral("drop table jbmx"));
  EXPECT_THROW(auditcore::RecordHandover(f, QStringLiteral("张三"), QString()), db::Error);
  EXPECT_EQ(hotel.rows(QStringLiteral("select count(*) from jjb")), QStringList{"2"});
}

TEST_P(HandoverTest, RecordedAmountsAreTheShownCents) {
  // Half a cent more cash makes shift cash 1150.005; both je and bbsr are stored as the displayed
  // 1150.01.
  hotel.exec(QStringLiteral("insert into syb (dh, zwlx, zffs, je, zfsj, czy) values ('D002', '押金', '现金', 0.005, '2024-05-02 15:00:00', '张三')"));
  const auditcore::HandoverFigures f = auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00");
  auditcore::RecordHandover(f, QStringLiteral("张三"), QString());
  EXPECT_EQ(hotel.rows(QStringLiteral("select je, bbsr from jbmx")), (QStringList{"1150.01|1150.01"}));
}

TEST_P(HandoverTest, FinanceLogin) {
  struct Case {
    const char *user;
    const char *password;
    const char *handIn;
    const char *floatDown;
    const char *message;
  };
  // Checks run in this order: empty account, unknown account (a name with quotes included), wrong
  // password (an inner or trailing blank is not trimmed), then hand-in and float both zero. An
  // empty message means the user is accepted.
  const Case cases[] = {
      {"", "密码", "100", "0", "账务账号不能为空"},
      {"出纳", "密码", "100", "0", "找不到该财务账号"},
      {"x' or '1'='1", "密码", "100", "0", "找不到该财务账号"},
      {"财务", "密 码", "100", "0", "账务账号密码不正确，请重新输入"},
      {"财务", "密码 ", "100", "0", "账务账号密码不正确，请重新输入"},
      {"财务", "密码", "0", "0", "上缴金额和下放备用金不能同时为0"},
      {"财务", "密码", "100", "0", ""},
      {"会计", "secret", "0", "50", ""},  // stored in capitals
  };
  for (const Case &c : cases) {
    EXPECT_EQ(auditcore::CheckFinanceUser(QString::fromUtf8(c.user), QString::fromUtf8(c.password), money(c.handIn),
                                          money(c.floatDown)),
              QString::fromUtf8(c.message))
        << c.user << " " << c.password;
  }
}

TEST_P(HandoverTest, HandInRecordsTheBusinessPeriod) {
  earlierShifts();
  const auditcore::HandoverFigures handover = auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00");
  const auto figures = auditcore::LoadHandInFigures(platform::now());
  ASSERT_TRUE(figures);
  auditcore::HandInToFinance(handover, *figures,
                             {QStringLiteral("张三"), QStringLiteral("财务"), QStringLiteral("备'注"), money("266"), money("10")});
  // sjStart is the last hand-in's end and sjEnd the current cutoff; srje is the 256 cash due, and
  // syje 20 matches 256 + 20 − 266 + 10.
  EXPECT_EQ(hotel.rows(QStringLiteral("select idate, czy, cwczy, bz, sjStart, sjEnd, srje, sjje, sfje, syje from jbsj where id=3")),
            (QStringList{"2024-05-02 16:00:00|张三|财务|备'注|2024-05-01 03:00:00|2024-05-02 03:00:00|256|266|10|20"}));
}

TEST_P(HandoverTest, TheFirstHandInHasNoPeriodStart) {
  const auto figures = auditcore::LoadHandInFigures(platform::now());
  ASSERT_TRUE(figures);
  // With no earlier hand-in, the header lines are a placeholder and empty values, the amount left
  // is 0.00, and the previous period end is blank.
  EXPECT_EQ(lines(figures->items).mid(0, 6),
            (QStringList{"上次上缴时间|没有上缴信息", "上次上缴人|", "上次上缴财务|", "上次上缴剩余金额|0.00",
                         "上次上缴截止营业时间|", "本次上缴截止营业时间|2024-05-02 03:00:00"}));
  auditcore::HandInToFinance(auditcore::LoadHandoverFigures("2024-05-02 08:00", "2024-05-02 16:00"), *figures,
                             {QStringLiteral("张三"), QStringLiteral("财务"), QString(), money("10"), Money()});
  // The first hand-in is stored without sjStart.
  EXPECT_EQ(hotel.rows(QStringLiteral("select sjStart, sjEnd from jbsj")), (QStringList{"|2024-05-02 03:00:00"}));
}

// Names each instance after its database kind: 0 as Access, 1 as SqlServer.
INSTANTIATE_TEST_SUITE_P(Kinds, HandoverTest, ::testing::Values(0, 1),
                         [](const ::testing::TestParamInfo<int> &info) { return info.param == 0 ? "Access" : "SqlServer"; });

}  // namespace
