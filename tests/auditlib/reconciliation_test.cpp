// The reconciliation window's work below its widgets, over the generated
// hotel: business days 2024-05-01 to 2024-05-04 not yet audited, night-audit
// time 03:00, the clock at 2024-05-05 10:00.

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "auditcore/datamodule.h"
#include "auditcore/publicsys.h"
#include "auditcore/shift/businesssummary.h"
#include "auditcore/shift/shiftfigures.h"
#include "auditcore/shift/shiftscope.h"
#include "auditcore/sysinfo.h"
#include "auditlib/auditlib.h"
#include "auditlib/reconciliation.h"
#include "auditlib_hotel.h"
#include "connected_library.h"

namespace {

using auditlib::DetailGrid;

qint64 reportRows(AuditLibHotel &hotel, const QString &day) {
  return hotel.count(QStringLiteral("select count(*) from Rep_KF_YY where idate='%1'").arg(day)) +
         hotel.count(QStringLiteral("select count(*) from Rep_KF_YYSR where idate='%1'").arg(day));
}

TEST(RepairLedgerLinks, DropsLinksToGoneRowsAndGivesStrayChargesARoomOfTheirBill) {
  AuditLibHotel hotel;
  ConnectedLibrary connected(hotel);
  const QString bill = auditcore::dm->connection()->select(QStringLiteral("select min(dh) from rzmx")).field(0, 0).asString();
  const QString room =
      auditcore::dm->connection()->select(QStringLiteral("select min(fh) from rzmx where dh='%1'").arg(bill)).field(0, 0).asString();
  hotel.exec(QStringLiteral("insert into zwsyb (dh, zwid, syid, lx, fx) values ('%1', 999999, 0, 0, 0)").arg(bill));
  hotel.exec(QStringLiteral("insert into zwsyb (dh, zwid, syid, lx, fx) values ('%1', 0, 999999, 0, 0)").arg(bill));
  hotel.exec(QStringLiteral("insert into zwsyb (dh, zwid, syid, lx, fx) values ('%1', 0, 0, 0, 0)").arg(bill));
  hotel.exec(QStringLiteral("insert into zwb (dh, fh, xmlx, xmdm, je) values ('%1', 'GONE', '消费', 'XF', 10)").arg(bill));
  hotel.exec(QStringLiteral("insert into zwb (dh, fh, xmlx, xmdm, je) values ('%1', 'GONE', '押金', 'YJ', 10)").arg(bill));

  auditlib::RepairLedgerLinks();

  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwsyb where zwid=999999 or syid=999999")), 0);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwsyb where zwid=0 and syid=0")), 1) << "links to nothing stay";
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwb where xmdm='XF' and fh='%1' and dh='%2'").arg(room, bill)), 1);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from zwb where xmdm='YJ' and fh='GONE'")), 1) << "deposits keep theirs";
}

// The repair as it matched a charge to a stay by the joined text of bill and
// room, to hold the pair form against.
const QString kJoinedTextRepair = QStringLiteral(
    "update zwb set fh=b.fh  from zwb a,rzmx b  where a.id in(select id from zwb where xmdm<>'YJ' and xmdm<>'FZ' and "
    "dh+fh not in(select dh+fh from rzmx)) and a.dh=b.dh");

// The room of every charge, by its id.
std::map<qint64, QString> chargeRooms(AuditLibHotel &hotel, const QString &database) {
  std::map<qint64, QString> rooms;
  const db::ResultSet rows = hotel.open(database)->select(QStringLiteral("select id, fh from zwb"));
  for (int row = 0; row < rows.rowCount(); ++row) rooms[rows.field(row, 0).asInteger()] = rows.field(row, 1).asString();
  return rooms;
}

// The charges whose room the repair changed.
std::set<qint64> repaired(const std::map<qint64, QString> &before, const std::map<qint64, QString> &after) {
  std::set<qint64> ids;
  for (const auto &[id, room] : after) {
    if (before.at(id) != room) ids.insert(id);
  }
  return ids;
}

// Two copies of the generated hotel with the same extra rows: "hotel" gets
// the library's repair, "joined" the joined-text one. The rooms of the
// charges before and after, per copy.
struct RepairedCopies {
  std::map<qint64, QString> before, pair, joined;
};

RepairedCopies repairBothWays(AuditLibHotel &hotel, const QStringList &statements) {
  hotel.makeDatabase(QStringLiteral("joined"), 20);
  RepairedCopies copies;
  for (const QString &database : {QStringLiteral("hotel"), QStringLiteral("joined")}) {
    for (const QString &sql : statements) hotel.exec(sql, database);
  }
  copies.before = chargeRooms(hotel, QStringLiteral("joined"));
  hotel.exec(kJoinedTextRepair, QStringLiteral("joined"));
  copies.joined = chargeRooms(hotel, QStringLiteral("joined"));
  {
    ConnectedLibrary connected(hotel);
    auditlib::RepairLedgerLinks();
  }
  copies.pair = chargeRooms(hotel, QStringLiteral("hotel"));
  return copies;
}

TEST(RepairLedgerLinks, MatchesAChargeToAStayByBillAndRoomTogether) {
  AuditLibHotel hotel;
  const RepairedCopies copies = repairBothWays(
      hotel, {QStringLiteral("insert into rzmx (dh, fh, zt) values ('D0038', '201', 2)"),
              QStringLiteral("insert into rzmx (dh, fh, zt) values ('D003', '8101', 2)"),
              QStringLiteral("insert into zwb (dh, fh, xmlx, xmdm, je) values ('D003', '8201', '消费', 'XF', 10)")});
  const qint64 stray = hotel.count(QStringLiteral("select id from zwb where dh='D003'"));
  // Joined, 'D003'+'8201' read as 'D0038'+'201': the stray charge kept a room
  // its bill never had.
  EXPECT_EQ(copies.joined.at(stray), "8201");
  EXPECT_EQ(copies.pair.at(stray), "8101");
  std::set<qint64> alsoJoined = repaired(copies.before, copies.joined);
  alsoJoined.insert(stray);
  EXPECT_EQ(repaired(copies.before, copies.pair), alsoJoined) << "any other charge repaired differently";
}

// Stay lines whose bill and room are char(n) columns hold them padded with
// blanks. Bill and room compared as a pair match a varchar charge's (SQL
// Server passes over trailing blanks); their joined text does not, blanks
// standing inside it. There the repair keeps the joined text's reading: the
// charge takes the stay's padded room.
TEST(RepairLedgerLinks, PaddedBillAndRoomColumnsAreReadAsTheJoinedTextReadsThem) {
  AuditLibHotel hotel;
  const RepairedCopies copies = repairBothWays(
      hotel, {QStringLiteral("alter table rzmx alter column dh char(16) not null"),
              QStringLiteral("alter table rzmx alter column fh char(8) not null"),
              QStringLiteral("insert into rzmx (dh, fh, zt) values ('P001', '8301', 2)"),
              QStringLiteral("insert into zwb (dh, fh, xmlx, xmdm, je) values ('P001', '8301', '消费', 'XF', 10)")});
  const qint64 padded = hotel.count(QStringLiteral("select id from zwb where dh='P001'"));
  EXPECT_EQ(copies.joined.at(padded), "8301    ");
  EXPECT_EQ(copies.pair.at(padded), "8301    ");
  EXPECT_EQ(repaired(copies.before, copies.pair), repaired(copies.before, copies.joined));
}

// The extension nights as they were counted with a rent line matched to a
// stay by the joined text of bill and room, every rent line of the history
// grouped by that text, to hold the pair form against.
QString joinedTextExtensions(const QDateTime &start, const QDateTime &end) {
  const QString counted = auditcore::CountedChargeCondition(QStringLiteral("a."));
  return QStringLiteral(
             "select isnull(sum(case when a.bz like '%按小时加收%' then 0 when abs(sl)>1 and je<>sl*dj and xmdm='fz' then 1 "
             "else sl end),0) as zsl from zwb a,rzmx b,rzxx c where xmlb='房租' and xmdm='FZ' and xmmc='房租' and a.bz not "
             "like '%超时加钟:%' and ") +
         counted + QStringLiteral(" and a.RZRQ_0") + auditcore::SqlBetween(start, end) +
         QStringLiteral(" and a.id not in(select min(id) from(select distinct dh_0+fh_0 as tdhfh1,id from zwb a where "
                        "xmlb='房租' and xmdm='FZ' and xmmc='房租' and ") +
         counted +
         QStringLiteral(" and (dh_0+fh_0 in(select dh+fh from rzmx where zt in(1,2,3,4)) or dh_0+fh_0 in(select "
                        "dh+fh+'_C'+ltrim(str(id)) from rzmx where zt in(1,2,3,4)))) aa group by tdhfh1) and "
                        "(a.dh_0+a.fh_0=b.dh+b.fh or a.dh_0+a.fh_0=b.dh+b.fh+'_C'+ltrim(str(b.id))) and b.zt in(1,2,3,4) "
                        "and b.dh=c.dh");
}

// Per day of the hotel and over all of them: the extension nights by bill and
// room together, and by their joined text.
std::vector<std::pair<QString, QString>> extensionsBothWays() {
  std::vector<std::pair<QString, QString>> figures;
  const auto both = [&](const QDateTime &start, const QDateTime &end) {
    figures.emplace_back(auditcore::GetShiftStat(3, 0, start, end).toString(),
                         auditcore::dm->connection()->select(joinedTextExtensions(start, end)).field(0, 0).asMoney().toString());
  };
  for (const char *day : {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04"}) {
    both(at(day), at(day).addSecs(86399));
  }
  both(at("2024-05-01"), at("2024-05-05"));
  return figures;
}

// On the generated hotel, its rent lines given their first stay, some naming
// it by the stay line's id: the same nights either way, day by day. A stay of
// another bill whose bill and room, joined, read as a line's first bill and
// room adds nights to the joined count alone.
TEST(ShiftExtensions, CountAsTheJoinedTextCountedThemSaveAStayThatOnlyReadsAlike) {
  AuditLibHotel hotel;
  ConnectedLibrary connected(hotel);
  auditcore::ShowBusinessSummary(at("2024-05-01"), at("2024-05-05"), QStringLiteral("--"));
  hotel.exec(QStringLiteral("update zwb set fh_0=fh_0+'_C'+ltrim(str((select min(id) from rzmx where rzmx.dh=zwb.dh_0 and "
                            "rzmx.fh=zwb.fh_0))) where xmlb='房租' and dh_0 in(select dh from rzxx where id%2=0)"));
  const std::vector<std::pair<QString, QString>> before = extensionsBothWays();
  ASSERT_NE(before.back().first, "0") << "the hotel has extensions";
  for (const auto &[pair, joined] : before) EXPECT_EQ(pair, joined);

  const db::ResultSet named = auditcore::dm->connection()->select(
      QStringLiteral("select top 1 dh_0, fh_0 from zwb a where xmlb='房租' and id<>(select min(id) from zwb f where "
                     "f.dh_0=a.dh_0 and f.fh_0=a.fh_0 and f.xmlb='房租') and fh_0 not like '%_C%' order by id"));
  ASSERT_FALSE(named.isEmpty());
  const QString bill = named.field(0, 0).asString() + named.field(0, 1).asString().left(1);
  const QString room = named.field(0, 1).asString().mid(1);
  hotel.exec(QStringLiteral("insert into rzxx (dh, fh, zt) values ('%1', '%2', 2)").arg(bill, room));
  hotel.exec(
      QStringLiteral("insert into rzmx (dh, fh, zt, ldate) values ('%1', '%2', 2, '2024-05-01 12:00:00')").arg(bill, room));
  const std::vector<std::pair<QString, QString>> after = extensionsBothWays();
  EXPECT_EQ(after.back().first, before.back().first);
  EXPECT_GT(after.back().second.toDouble(), before.back().second.toDouble());
}

TEST(CatchUpShiftDays, RebuildsTheChangedDaysOfTheShiftInOneGo) {
  AuditLibHotel hotel;
  ASSERT_EQ(DayRoomCheck(1, "2024-05-01", "甲"), 0);  // closed and unchanged: skipped
  const qint64 firstDay = reportRows(hotel, QStringLiteral("2024-05-01"));
  ConnectedLibrary connected(hotel);
  auditcore::SysInfo.AuditTime.clear();  // as a process whose first call this is
  // Its end falls later in the day than its start, so the business day after
  // the end's date holds part of the shift too and is rebuilt as well.
  const QStringList rebuilt = auditlib::CatchUpShiftDays(at("2024-05-01 08:00:00"), at("2024-05-02 09:00:00"));
  EXPECT_EQ(rebuilt, (QStringList{"2024-05-02", "2024-05-03"}));
  EXPECT_EQ(reportRows(hotel, QStringLiteral("2024-05-01")), firstDay);
  EXPECT_GT(reportRows(hotel, QStringLiteral("2024-05-02")), 0);
  EXPECT_GT(reportRows(hotel, QStringLiteral("2024-05-03")), 0);
  EXPECT_EQ(reportRows(hotel, QStringLiteral("2024-05-04")), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-02");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from syslog where cz='夜审'")), 1);
  // Once rebuilt, a day whose reports match its charges is left alone.
  EXPECT_FALSE(auditlib::CatchUpShiftDays(at("2024-05-01 08:00:00"), at("2024-05-02 09:00:00")).contains("2024-05-02"));
  // A shift that ends before it starts tests nothing.
  EXPECT_EQ(auditlib::CatchUpShiftDays(at("2024-05-04 08:00:00"), at("2024-05-02 09:00:00")), QStringList{});
}

TEST(CatchUpShiftDays, AFailureKeepsNoDay) {
  AuditLibHotel hotel;
  ConnectedLibrary connected(hotel);
  hotel.exec(QStringLiteral("drop table Rep_KF_YYSR"));  // the third step of every day fails
  EXPECT_THROW(auditlib::CatchUpShiftDays(at("2024-05-01 08:00:00"), at("2024-05-02 07:00:00")), std::exception);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_YY")), 0);
}

TEST(ShiftDetailReports, EachHandInModeHasItsReports) {
  AuditLibHotel hotel;
  ConnectedLibrary connected(hotel);
  auditcore::ShiftScope scope{at("2024-05-02 08:00:00"), at("2024-05-02 16:00:00"), QStringLiteral("O'Neil"), false, 0};
  const QString w = QStringLiteral(" between '2024-05-02 08:00:00' and '2024-05-02 16:00:00'");
  struct Case {
    int mode;
    bool byOperator;
    bool excludePreAuth;
    std::vector<std::pair<QString, QString>> hand;  // the two hand-in reports: title, params
  } const cases[] = {
      {0, false, false,
       {{"营业日报表-交班0", w + "|='O''Neil' or 1=1| '2024-05-02 08:00:00'| '2024-05-02 16:00:00'||"},
        {"营业日报表-未交0", " and b.zfsj " + w}}},
      {0, true, true,
       {{"营业日报表-交班0", w + "|='O''Neil'| '2024-05-02 08:00:00'| '2024-05-02 16:00:00'| and zffs not in('预授权') and "
                                 "zwlx not in('挂账结算')|"},
        {"营业日报表-未交0", " and b.zfsj " + w}}},
      {1, false, true,
       {{"营业日报表-交班1", w + "| and tkfs not in('预授权') and fkfs not in('预授权')| and zffs not in('预授权') and zwlx not "
                                 "in('挂账结算')|"},
        {"营业日报表-未交1",
         " and b.zfsj " + w +
             "| union all select dh,fh,zfsj,czy,zfh,zwlx,zwlx,zfsj,czy,zffs,je from syb where zffs in('预授权') and dh "
             "in(select dh from rzxx where dh<>'Z00001' and zt in(0,1)) |"}}},
      {2, true, false, {{"营业日报表-交班2", w + "|='O''Neil'||"}, {"营业日报表-未交2", " and rzczy='O''Neil'|"}}},
      {-1, true, true, {}},
  };
  for (const Case &c : cases) {
    scope.handInMode = c.mode;
    scope.byOperator = c.byOperator;
    const auto reports = auditlib::ShiftDetailReports(scope, auditcore::MakeShiftClauses(scope, c.excludePreAuth));
    ASSERT_EQ(reports.size(), 1 + c.hand.size()) << c.mode;
    EXPECT_EQ(reports[0].grid, DetailGrid::Payments);
    EXPECT_EQ(reports[0].title, "当班收银明细");
    EXPECT_EQ(reports[0].params, " and zfsj " + w + "| | | | | |");
    for (size_t i = 0; i < c.hand.size(); ++i) {
      EXPECT_EQ(reports[1 + i].grid, i == 0 ? DetailGrid::HandIn : DetailGrid::NotHandedIn);
      EXPECT_EQ(reports[1 + i].title, c.hand[i].first) << c.mode;
      EXPECT_EQ(reports[1 + i].params, c.hand[i].second) << c.mode;
    }
  }
}

TEST(ShiftAbnormalEvents, RefundsOfCancelledCheckInsWithTheirLogRemark) {
  AuditLibHotel hotel;
  ConnectedLibrary connected(hotel);
  hotel.exec(QStringLiteral("insert into syb (dh, zwlx, zffs, je, zfsj, czy) values ('K9001', '撤单退款', '现金', -200, "
                            "'2024-05-02 09:15:30', '甲')"));
  hotel.exec(QStringLiteral("insert into syb (dh, zwlx, zffs, je, zfsj, czy) values ('K9002', '撤单退款', '现金', -80.5, "
                            "'2024-05-02 11:00:00', '乙')"));
  hotel.exec(QStringLiteral("insert into syb (dh, zwlx, zffs, je, zfsj, czy) values ('K9003', '撤单退款', '现金', -1, "
                            "'2024-05-03 11:00:00', '乙')"));  // outside the shift
  hotel.exec(QStringLiteral("insert into syslog (czy, cz, sj, bz) values ('甲', '撤单', '2024-05-02 09:16:10', '撤单:K9001 8101')"));
  // K9002's cancellation was logged two minutes off: no amount.
  hotel.exec(QStringLiteral("insert into syslog (czy, cz, sj, bz) values ('乙', '撤单', '2024-05-02 11:02:00', '撤单:K9002')"));
  const QStringList lines =
      auditlib::ShiftAbnormalEvents(QStringLiteral(" between '2024-05-02 08:00:00' and '2024-05-02 16:00:00'"));
  EXPECT_EQ(lines, (QStringList{"2024-05-02 09:15  操作员:甲  单号:K9001  撤单:K9001 8101  退款:200.00(撤单退款)",
                                "2024-05-02 11:00  操作员:乙  单号:K9002(撤单退款)"}));
}

TEST(ShiftSummaryHeadings, BoldRows) {
  for (const char *heading : {"本班收付款情况", "本班应上缴合计", "本班未上缴", "----历史交班----"}) {
    EXPECT_TRUE(auditlib::IsSummaryHeading(QString::fromUtf8(heading))) << heading;
  }
  EXPECT_FALSE(auditlib::IsSummaryHeading(QStringLiteral("  现金")));
}

TEST(BusinessSummaryRemark, SectionsWithTheirRulesAndLineBreaks) {
  auditcore::BusinessSummary s;
  s.labkFTF = QStringLiteral(" 开房：3间 房租：300.00 ");
  s.labCW0 = QStringLiteral("房费：300.00");
  s.labCW1 = QStringLiteral("会员充值：0.00");
  s.labZF = QStringLiteral("现金：100.00 收款合计：100.00");
  s.labZF1 = QStringLiteral("现金收款：100.00 所有收款：100.00");
  s.labGD = QStringLiteral("挂单：1");
  s.labGD1 = QStringLiteral("本人挂单：0");
  s.labFT = QStringLiteral("空房：5 总计：20");
  const QString rules = QString(50, '=');
  const QString expected =
      rules + "开房退房情况" + QString(58, '=') + "\r\n开房：3间 \r\n房租：300.00\r\n" + rules + "财务收入情况" + QString(59, '=') +
      "\r\n房费：300.00\r\n会员充值：0.00\r\n" + rules + "收款退款情况" + QString(59, '=') +
      "\r\n现金：100.00 \r\n收款合计：100.00\r\n现金收款：100.00 \r\n所有收款：100.00\r\n" + rules + "宾客挂单情况" +
      QString(59, '=') + "\r\n挂单：1\r\n本人挂单：0\r\n" + rules + "当前房态情况" + QString(59, '=') +
      "\r\n空房：5 \r\n总计：20\r\n***注：括号()内区分为本操作员***";
  EXPECT_EQ(auditlib::BusinessSummaryRemark(s), expected);
}

}  // namespace
