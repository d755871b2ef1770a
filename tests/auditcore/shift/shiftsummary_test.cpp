// The shift summary over the fixture shift, section by section and mode by
// mode; every figure below is worked out by hand from shift_day.sql.

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "auditcore/publicsys.h"
#include "auditcore/shift/shiftscope.h"
#include "auditcore/shift/shiftsummary.h"
#include "auditcore/sysinfo.h"
#include "platform/clock.h"
#include "shift_hotel.h"

namespace {

using auditcore::ShiftScope;
using auditcore::ShiftSummaryTable;

// The collected section is the same in every mode when there is no operator filter. The method and
// type groups each close with a total, and both totals agree: 1150+628+800 = 2578 by method and
// 600+1000-200+78+1100 = 2578 by type.
const QStringList kCollected = {
    "本班收付款||",     "--按支付方式||",   "  现金|4|1150",     "  银行卡|2|628",  "  预授权|1|800",
    "  合计|7|2578",    "--按类型||",       "  挂账结算|1|600",  "  会员充值|1|1000", "  结账退款|1|-200",
    "  消费付现|2|78",  "  押金|2|1100",     "  合计|7|2578"};

// In checkout mode the two groups total the same amount but not the same count. There are 4+3 = 7
// rows by method against 3+3+1+1+1 = 9 by type, both 2278 once the write-off row of -5.5 is
// counted.
const QStringList kDueMode0 = {"本班应上缴（按结账汇总金额）||", "--按支付方式||", "  现金|4|1150", "  银行卡|3|1128",
                               "  合计|7|2278", "--按类型||", "  餐费|3|122", "  房租|3|561.5", "  挂账结算|1|600",
                               "  会员充值|1|1000", "  抹零|1|-5.5", "  合计|9|2278"};
// Held amounts in checkout mode are 400+800 = 1200, all of one type.
const QStringList kHeldMode0 = {"本班未上缴||", "--按支付方式||", "  现金|1|400", "  预授权|1|800", "  合计|2|1200",
                                "--按类型||",   "  押金|2|1200",  "  合计|2|1200"};

// Daily-report groups are kept apart from their heading so modes that fall back to them can reuse
// them under another heading; 1111.5+628+256 = 1995.5.
const QStringList kDueMode1Methods = {"--按支付方式||", "  现金|3|1111.5", "  银行卡|1|628", "  预授权|2|256",
                                      "  合计|6|1995.5"};
const QStringList kDueMode1Types = {"--按类型||",        "  餐费|1|44",     "  房租|4|273.5",  "  挂账结算|1|600",
                                    "  会员充值|1|1000", "  消费付现|2|78", "  合计|9|1995.5"};
const QStringList kHeldMode1 = {"本班未上缴||", "--按支付方式||", "  预授权|1|544", "  合计|1|544",
                                "--按类型||",   "  押金|1|544",   "  合计|1|544"};

// In shift-receipts mode what is due is exactly what was collected, so every row but the heading
// matches kCollected.
const QStringList kDueMode2 = {"本班应上缴（按当班收银金额）||", "--按支付方式||", "  现金|4|1150", "  银行卡|2|628",
                               "  预授权|1|800", "  合计|7|2578", "--按类型||", "  挂账结算|1|600", "  会员充值|1|1000",
                               "  结账退款|1|-200", "  消费付现|2|78", "  押金|2|1100", "  合计|7|2578"};
const QStringList kHeldMode2 = {"本班未上缴||", "--按支付方式||", "  银行卡|1|200", "  合计|1|200",
                                "--按类型||",   "  押金|1|200",   "  合计|1|200"};

// The remarks heading closes every summary, after the held section.
const QString kRemarks = QStringLiteral("备注：特别说明||");

class ShiftSummaryTest : public ::testing::Test {
 protected:
  // Rebuilds the fixture's table over the fixture shift in the given mode and reads its rows back.
  // By default there is no operator filter.
  QStringList build(int mode, bool byOperator = false, const QString &shiftOperator = QStringLiteral("张三")) {
    auditcore::BuildShiftSummary(table, ShiftScope{shiftStart(), shiftEnd(), shiftOperator, byOperator, mode});
    return summaryOf(table);
  }
  // Only rows carrying this table's own tag are read, in id order, so rows of other tables in
  // Rep_KF_JB never mix in. The tag goes in as a quoted literal.
  QStringList summaryOf(const ShiftSummaryTable &other) {
    return hotel.rows(QStringLiteral("select xmmc, sl, je from Rep_KF_JB where tempflag=") +
                      auditcore::QuotedStr(other.tag()) + QStringLiteral(" order by id"));
  }

  // gtest constructs a new fixture for each test, so every test starts from a freshly loaded shift
  // and a new table.
  ShiftHotel hotel;
  ShiftSummaryTable table;
};

TEST_F(ShiftSummaryTest, CheckoutSummaryMode) {
  EXPECT_EQ(build(0), kCollected + kDueMode0 + kHeldMode0 + QStringList{kRemarks});
}

TEST_F(ShiftSummaryTest, DailyReportMode) {
  EXPECT_EQ(build(1), kCollected + QStringList{"本班应上缴（按营业日报表金额）||"} + kDueMode1Methods + kDueMode1Types +
                          kHeldMode1 + QStringList{kRemarks});
}

TEST_F(ShiftSummaryTest, ShiftReceiptsMode) {
  EXPECT_EQ(build(2), kCollected + kDueMode2 + kHeldMode2 + QStringList{kRemarks});
}

// Modes without a reckoning of their own take the daily report's, under a
// heading without a label.
TEST_F(ShiftSummaryTest, OtherModesReckonAsTheDailyReport) {
  // -1 and 7 lie outside the modes 0 to 2 that the other tests cover.
  for (int mode : {-1, 7}) {
    EXPECT_EQ(build(mode), kCollected + QStringList{"本班应上缴||"} + kDueMode1Methods + kDueMode1Types + kHeldMode1 +
                               QStringList{kRemarks})
        << mode;
  }
}

// Only the collected heading gains its by-operator label; its figures stay as in kCollected, and
// so does the held section. The due groups shrink to -150+1100 = 950 by method and 94+256+600+0 =
// 950 by type, and the write-off row stays as 0|0.
TEST_F(ShiftSummaryTest, ByOperatorInCheckoutModeFiltersOnlyWhatIsDue) {
  QStringList collected = kCollected;
  collected[0] = QStringLiteral("本班收付款（按操作员交接）||");
  const QStringList due = {"本班应上缴（按结账汇总金额）||", "--按支付方式||", "  现金|2|-150", "  银行卡|2|1100",
                           "  合计|4|950", "--按类型||", "  餐费|2|94", "  房租|1|256", "  挂账结算|1|600",
                           "  抹零|0|0", "  合计|4|950"};
  EXPECT_EQ(build(0, true), collected + due + kHeldMode0 + QStringList{kRemarks});
}

// Every section is filtered here. Collected and due share the same lists: 150+600+800 = 1550 by
// method and 600-200+50+1100 = 1550 by type. The empty held groups still print their headings and
// a 0|0 total.
TEST_F(ShiftSummaryTest, ByOperatorInShiftReceiptsModeFiltersEverySection) {
  const QStringList methods = {"--按支付方式||", "  现金|3|150", "  银行卡|1|600", "  预授权|1|800", "  合计|5|1550"};
  const QStringList types = {"--按类型||",        "  挂账结算|1|600", "  结账退款|1|-200",
                             "  消费付现|1|50", "  押金|2|1100",     "  合计|5|1550"};
  const QStringList held = {"本班未上缴||", "--按支付方式||", "  合计|0|0", "--按类型||", "  合计|0|0"};
  EXPECT_EQ(build(2, true), QStringList{"本班收付款（按操作员交接）||"} + methods + types +
                                QStringList{"本班应上缴（按当班收银金额）||"} + methods + types + held +
                                QStringList{kRemarks});
}

// Daily-report figures come out the same whether or not the build is filtered by operator.
TEST_F(ShiftSummaryTest, ByOperatorInDailyReportModeChangesNothing) {
  const QStringList all = build(1);
  EXPECT_EQ(build(1, true), all);
}

// With the exclusion parameter on, amounts leave what is due. Against kDueMode1, 1995.5-1139.5 =
// 856, which is the on-account 600 plus the pre-authorised 256.
TEST_F(ShiftSummaryTest, PreAuthorisationExclusions) {
  hotel.param(QStringLiteral("GBo_GzgsBbbtj"), QStringLiteral("1"));
  // Daily-report mode: the pre-authorised bill D002 and the on-account
  // settlement leave both lists of what is due alike, so they agree (1139.5).
  const QStringList daily = build(1);
  // This skips the collected rows and the due heading. Bank card drops from 628 to 28, and
  // pre-authorisation stays listed with amount 0. The held section adds the 800 pre-authorisation
  // to the 544 deposit, 1344 in all.
  EXPECT_EQ(daily.mid(kCollected.size() + 1),
            (QStringList{"--按支付方式||", "  现金|3|1111.5", "  银行卡|1|28", "  预授权|1|0", "  合计|5|1139.5",
                         "--按类型||", "  餐费|1|44", "  房租|3|17.5", "  会员充值|1|1000", "  消费付现|2|78",
                         "  合计|7|1139.5", "本班未上缴||", "--按支付方式||", "  预授权|1|544", "  预授权|1|800",
                         "  合计|2|1344", "--按类型||", "  押金|1|544", "  预授权|1|800", "  合计|2|1344", kRemarks}));
  // Checkout mode: the on-account settlement leaves both lists.
  EXPECT_EQ(build(0).mid(kCollected.size(), 12),
            (QStringList{"本班应上缴（按结账汇总金额）||", "--按支付方式||", "  现金|4|1150", "  银行卡|2|528",
                         "  合计|6|1678", "--按类型||", "  餐费|3|122", "  房租|3|561.5", "  会员充值|1|1000",
                         "  抹零|1|-5.5", "  合计|8|1678", "本班未上缴||"}));
}

// An empty parameter value makes the daily-report build throw. The rows written before that point,
// the collected section, remain in the table.
TEST_F(ShiftSummaryTest, ExclusionParameterThatIsNoNumberStopsTheRebuild) {
  hotel.param(QStringLiteral("GBo_GzgsBbbtj"), QString());
  EXPECT_ANY_THROW(build(1));
  EXPECT_EQ(summaryOf(table), kCollected);
}

// This parameter adds a credit pre-authorisation row with amount 0. The method total's count rises
// from 6 to 7 while its amount stays 1995.5.
TEST_F(ShiftSummaryTest, CreditPreAuthorisationIsListedAsAMethod) {
  hotel.param(QStringLiteral("GBo_XYKYSQ"), QStringLiteral("1"));
  const QStringList rows = build(1);
  EXPECT_TRUE(rows.contains(QStringLiteral("  信用预授权|1|0")));
  EXPECT_TRUE(rows.contains(QStringLiteral("  合计|7|1995.5")));
}

// Names with a single quote go into the SQL with doubled quotes but are passed raw as the
// operator, so the build has to quote them itself.
TEST_F(ShiftSummaryTest, QuotesInNamesAreData) {
  hotel.exec(QStringLiteral("insert into fkfs (name) values ('O''Neil卡')"));
  hotel.exec(QStringLiteral("insert into rzxx (dh, zt, yj, xfje, tkfs) values ('D''7', 2, 0, 10, 'O''Neil卡')"));
  hotel.exec(QStringLiteral("insert into zwb (dh, xmlx, xmlb, je, dj, sl, RZRQ_0, czy, bz) values ('D''7', '消费', '餐费', 10, "
                            "10, 1, '2024-05-02 15:00:00', 'O''Neil', '')"));
  // Filtered by that operator in daily-report mode, the new method's name appears unchanged.
  const QStringList rows = build(1, true, QStringLiteral("O'Neil"));
  EXPECT_TRUE(rows.contains(QStringLiteral("  O'Neil卡|2|10"))) << rows.join('\n').toStdString();
  // In shift-receipts mode this operator collected nothing, so the method group holds only its 0|0
  // total before the type heading.
  EXPECT_EQ(build(2, true, QStringLiteral("O'Neil")).mid(2, 2), (QStringList{"  合计|0|0", "--按类型||"}));
}

// Two tables stand for two open windows. Building one leaves the other's rows alone, and Clear
// removes only its own.
TEST_F(ShiftSummaryTest, WindowsKeepTheirOwnRows) {
  const ShiftSummaryTable other;
  auditcore::BuildShiftSummary(other, ShiftScope{shiftStart(), shiftEnd(), QStringLiteral("张三"), false, 2});
  build(0);
  EXPECT_EQ(summaryOf(other), kCollected + kDueMode2 + kHeldMode2 + QStringList{kRemarks});
  EXPECT_EQ(summaryOf(table), kCollected + kDueMode0 + kHeldMode0 + QStringList{kRemarks});
  table.Clear();
  EXPECT_TRUE(summaryOf(table).isEmpty());
  EXPECT_EQ(summaryOf(other).size(), kCollected.size() + kDueMode2.size() + kHeldMode2.size() + 1);
}

// Rows whose window is gone without closing: a process of this machine that
// no longer runs, or a summary made more than a day ago anywhere. Windows
// that may still be open keep theirs, and so do rows this program never tagged.
TEST_F(ShiftSummaryTest, TheNextSummaryRemovesRowsOfWindowsThatAreGone) {
  const QDateTime now = platform::now();
  const QString here = ShiftSummaryTable::MachineKey();
  // Picks a machine key that differs from this machine's, whichever of the two keys this machine
  // has.
  const QString elsewhere = here == QLatin1String("0000abcd") ? QStringLiteral("1111abcd") : QStringLiteral("0000abcd");
  const qint64 alive = QCoreApplication::applicationPid();
  const qint64 ended = 2147480000;  // beyond any process id the kernel hands out
  struct Case {
    const char *what;
    ShiftSummaryTable table;
    bool kept;
  } const cases[] = {
      {"a process of this machine that ended", ShiftSummaryTable(here, ended, now), false},
      {"this process, two days ago", ShiftSummaryTable(here, alive, now.addDays(-2)), false},
      {"another machine's, an hour ago", ShiftSummaryTable(elsewhere, ended, now.addSecs(-3600)), true},
      {"another machine's, a day and a minute ago", ShiftSummaryTable(elsewhere, alive, now.addSecs(-86460)), false},
      {"this process, now", ShiftSummaryTable(here, alive, now), true},
      {"a tag of another form", ShiftSummaryTable(QStringLiteral("9a7c1b2e-0000-4000-8000-000000000000")), true},
  };
  for (const Case &c : cases) c.table.AddSummaryRow(QStringLiteral("x"), platform::Money(), platform::Money());
  // This row has no tag at all, and no removal may touch it.
  hotel.exec(QStringLiteral("insert into Rep_KF_JB (xmmc) values ('untagged')"));
  // Building the fixture's table is what sweeps away the stale rows.
  build(0);
  // Each case table was given one row, so it counts 1 if kept and 0 if removed. 86460 seconds is a
  // day plus 60, just past the one-day limit.
  for (const Case &c : cases) EXPECT_EQ(summaryOf(c.table).size(), c.kept ? 1 : 0) << c.what;
  EXPECT_EQ(hotel.rows(QStringLiteral("select xmmc from Rep_KF_JB where tempflag is null")), QStringList{"untagged"});
  EXPECT_FALSE(summaryOf(table).isEmpty());
}

TEST_F(ShiftSummaryTest, HeadingAndValueRows) {
  using platform::Money;
  // -kScale units is minus one whole unit. A name whose count and amount are both -1 prints as a
  // heading with empty figures, value rows are indented two spaces, and zero prints as 0.
  const Money minusOne = Money::fromUnits(-Money::kScale);
  table.AddSummaryRow(QStringLiteral("标题'一"), minusOne, minusOne);
  table.AddSummaryRow(QStringLiteral("值"), minusOne, Money::parse("12.5").value());
  table.AddSummaryRow(QStringLiteral("零"), Money(), Money::parse("-30").value());
  EXPECT_EQ(summaryOf(table), (QStringList{"标题'一||", "  值|-1|12.5", "  零|0|-30"}));
}

// Earlier handovers: their totals are completed from their lines and remarks,
// and where expected and handed-in amounts differ, or float went down, they
// are listed under the remarks.
TEST_F(ShiftSummaryTest, HandoverHistory) {
  auditcore::SysInfo.YJSJFlag = 1;
  // Four handovers are added, ids 1 to 4 in insert order. Missing totals come from the AutoSJJE
  // part of the remark and from the jbmx lines; the third row already has its totals and keeps
  // them.
  hotel.exec(QStringLiteral("insert into jjb (idate, jbczy, bz) values ('2024-05-01 16:00:00', '李四', 'AutoSJJE:1200.5|交接正常')"));
  // A typed remark that only looks like an amount must not stop later summaries.
  hotel.exec(QStringLiteral("insert into jjb (idate, jbczy, bz) values ('2024-05-02 08:00:00', '王五', 'AutoSJJE:abc|')"));
  hotel.exec(QStringLiteral("insert into jjb (idate, jbczy, bz, AutoSJJE, SJSJJE, BYJE) values ('2024-04-30 08:00:00', '张三', 'x', 500, 500, 0)"));
  // The amount may follow another remark part and carry spaces, so 30 is read here. It equals the
  // 30 handed in, so this handover is not listed.
  hotel.exec(QStringLiteral("insert into jjb (idate, jbczy, bz) values ('2024-04-29 08:00:00', '赵六', '零钱|AutoSJJE: 30 |')"));
  // Handover 1 expected 1200.5 by its remark but had 1200 handed in, so it is listed. Handover 2
  // reads 0 from 'abc' against 100 handed in, and its 50 of float puts it in both lists.
  hotel.exec(QStringLiteral("insert into jbmx (jjid, zffs, je, sjje, xfbyj) values (1, '现金', 1300, 1200, 0)"));
  hotel.exec(QStringLiteral("insert into jbmx (jjid, zffs, je, sjje, xfbyj) values (2, '现金', 100, 100, 50)"));
  hotel.exec(QStringLiteral("insert into jbmx (jjid, zffs, je, sjje, xfbyj) values (4, '现金', 30, 30, 0)"));

  const QStringList rows = build(1);
  EXPECT_EQ(rows.mid(rows.indexOf(kRemarks)),
            (QStringList{kRemarks, "--应缴实缴变化(时间|应缴|实缴)||", "  2024-05-01 16:00(李四)|1200.5|1200",
                         "  2024-05-02 08:00(王五)|0|100", "--下放备用金(时间| |备用金)||", "  2024-05-02 08:00(王五)|0|50"}));
  // The completed totals are written back to jjb as expected, handed in, float.
  EXPECT_EQ(hotel.rows(QStringLiteral("select AutoSJJE, SJSJJE, BYJE from jjb order by id")),
            (QStringList{"1200.5|1200|0", "0|100|50", "500|500|0", "30|30|0"}));
}

// Figures of single methods in daily-report mode over the fixture shift, without an operator
// filter.
TEST(DailyReportMethodAmountTest, EachMethodOfTheFixtureShift) {
  ShiftHotel hotel;
  const auditcore::ShiftClauses shift =
      auditcore::MakeShiftClauses(ShiftScope{shiftStart(), shiftEnd(), QStringLiteral("张三"), false, 1}, false);
  struct Case {
    const char *method;
    const char *count;
    const char *amount;
  };
  // 现金: house charge 50 + top-up 1000 + the cash-settled bills' charges 44 and 17.5.
  // 抹零: D003's write-off 5.5 + the house charge billed 30 and charged 28.
  const Case cases[] = {{"现金", "3", "1111.5"}, {"银行卡", "1", "628"}, {"预授权", "2", "256"},
                        {"抹零", "1", "7.5"},    {" 抹零 ", "1", "7.5"}, {"无此方式'", "1", "0"}};
  // The method name is trimmed before matching, so the padded write-off name gives the same
  // figure. A name with a quote that matches nothing gives amount 0.
  for (const Case &c : cases) {
    const auditcore::MethodFigure figure = auditcore::DailyReportMethodAmount(shift, QString::fromUtf8(c.method));
    EXPECT_EQ(figure.count.toString(), QLatin1String(c.count)) << c.method;
    EXPECT_EQ(figure.amount.toString(), QLatin1String(c.amount)) << c.method;
  }
}

}  // namespace

// The settled stays read by two ranges are those that the single computed
// time of the older statements (the settlement time, else the checkout time)
// finds: at the bounds, without a settlement time, and with a settlement time
// outside the shift and a checkout time inside it.
TEST(SettledInShiftTest, TheSameStaysAsTheCheckoutTimeOfOlderStatements) {
  ShiftHotel hotel;
  const struct {
    const char *dh;
    int zt;
    const char *jzdate;  // nullptr: NULL
    const char *tfsj;
  } stays[] = {
      {"E01", 2, nullptr, "2024-05-02 09:00:00"},
      {"E02", 2, "2024-05-01 20:00:00", "2024-05-02 09:00:00"},
      {"E03", 2, "2024-05-02 10:00:00", "2024-05-03 09:00:00"},
      {"E04", 2, nullptr, nullptr},
      {"E05", 2, "2024-05-02 08:00:00", nullptr},
      {"E06", 2, nullptr, "2024-05-02 16:00:00"},
      {"E07", 2, "2024-05-02 16:00:01", "2024-05-02 12:00:00"},
      {"E08", 1, "2024-05-02 12:00:00", "2024-05-02 12:00:00"},
      {"E09", 2, nullptr, "2024-05-02 07:59:59"},
  };
  // Turns a null pointer into SQL null and any other text into a quoted literal.
  const auto literal = [](const char *text) {
    return text ? QLatin1Char('\'') + QLatin1String(text) + QLatin1Char('\'') : QStringLiteral("null");
  };
  for (const auto &s : stays) {
    hotel.exec(QStringLiteral("insert into rzxx (dh, zt, JZDate, tfsj) values ('%1', %2, %3, %4)")
                   .arg(QLatin1String(s.dh))
                   .arg(s.zt)
                   .arg(literal(s.jzdate), literal(s.tfsj)));
  }
  // Clauses for the fixture shift in checkout mode. W is a range condition that follows the
  // expression it bounds.
  const auditcore::ShiftClauses c =
      auditcore::MakeShiftClauses(ShiftScope{shiftStart(), shiftEnd(), QStringLiteral("张三"), false, 0}, false);
  const QString settled = QStringLiteral("select dh from rzxx where zt=2 and ");
  const QStringList older =
      hotel.rows(settled + QStringLiteral("(case when JZDate is null then TFSJ else JZDate end)") + c.W +
                 QStringLiteral(" order by dh"));
  // D001 and D003 come from the fixture, and both bounds are inclusive: E05 at 08:00 and E06 at
  // 16:00 are in, while E09 at 07:59:59 and E07 at 16:00:01 are out. A settlement time outside the
  // shift overrides a checkout time inside it (E02), both times null finds nothing (E04), and E08
  // is not settled.
  EXPECT_EQ(older, (QStringList{"D001", "D003", "E01", "E03", "E05", "E06"}));
  // SettledInShift must pick exactly the same stays.
  EXPECT_EQ(hotel.rows(settled + auditcore::SettledInShift(c) + QStringLiteral(" order by dh")), older);
}
