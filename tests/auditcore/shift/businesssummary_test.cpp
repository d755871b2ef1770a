// The business summary of the fixture shift, figure by figure, worked out by
// hand from shift_day.sql (6 rooms; 张三 the operator in brackets).

#include <gtest/gtest.h>

#include "auditcore/shift/businesssummary.h"
#include "auditcore/shift/shiftfigures.h"
#include "db/core/error.h"
#include "shift_hotel.h"

namespace {

using platform::Money;

class BusinessSummaryTest : public ::testing::Test {
 protected:
  auditcore::BusinessSummary summary(const QString &operatorName = QStringLiteral("张三")) {
    return auditcore::ShowBusinessSummary(shiftStart(), shiftEnd(), operatorName);
  }
  ShiftHotel hotel;
};

TEST_F(BusinessSummaryTest, EveryLineOfTheShift) {
  const auditcore::BusinessSummary s = summary();
  EXPECT_EQ(s.reportParams, QStringLiteral("| | | and RZRQ_0  between '2024-05-02 08:00:00' and '2024-05-02 16:00:00'|"));
  // Opened D002; vacated D001 and D003; D003's settled half day is an
  // extension; D005's cancellation counts -1; 0.5 nights over 6 rooms.
  EXPECT_EQ(s.labkFTF, QStringLiteral("开房：1间，退房：2间，续住：0.5间，撤消：-1.0间，入住率：8.33，退房率：33.33%     "
                                      "房租：273.50，房间消费：44.00，天数：0.5"));
  // Items in the engine's group order, pinyin as in SQL Server's Chinese collations.
  EXPECT_EQ(s.labCW0, QStringLiteral("餐费：122.00(44.00)    房租：273.50(已结:17.50,未结:256.00)\r\n    (其中非住客账78.00)"));
  EXPECT_EQ(s.labCW1, QStringLiteral("挂账结算：600.00(600.00)   会员充值：1000.00(0.00)   财务合计：1995.50"));
  EXPECT_EQ(s.labZF, QStringLiteral("现金：1150.00(150.00)  银行卡：628.00(600.00)  预授权：800.00(800.00)     "
                                    "收款合计：2578.00(1550.00)，其中押金：800.00(800.00)"));
  EXPECT_EQ(s.labZF1, QStringLiteral("现金收款：1350.00，现金退款：200.00，相抵后：1150.00     所有收款：2778.00，"
                                     "所有退款：200.00，相抵后：2578.00"));
  EXPECT_EQ(s.labGD, QStringLiteral("挂单数：1     押金：200.00     房租：150.00     消费：30.00     挂单金额：100.00     "
                                    "应退金额：100.00"));
  // 张三 left no bill open: a balance of exactly 0 is shown as due.
  EXPECT_EQ(s.labGD1, QStringLiteral("（挂单：0     押金：0.00     房租：0.00     消费：0.00     挂单金额：0.00     "
                                     "应收金额：0.00）"));
  EXPECT_EQ(s.labFT, QStringLiteral("空房间：1，入住房：2，打扫中：2，修理中：1，预留房：0     总计：6，住客率：33.33%"));
}

TEST_F(BusinessSummaryTest, AllOperatorsHaveNoBracketedShare) {
  const auditcore::BusinessSummary s = summary(QStringLiteral("--"));
  EXPECT_EQ(s.labZF, QStringLiteral("现金：1150.00(0.00)  银行卡：628.00(0.00)  预授权：800.00(0.00)     "
                                    "收款合计：2578.00(0.00)，其中押金：800.00(0.00)"));
  EXPECT_EQ(s.labCW1, QStringLiteral("挂账结算：600.00(0.00)   会员充值：1000.00(0.00)   财务合计：1995.50"));
}

// Lines that do not count (a half quantity without the half-day remark) stay
// out of an item's total and of rent's paid and open parts, yet are the
// operator's share of their item; an item of such lines alone is not listed.
TEST_F(BusinessSummaryTest, UncountedLinesAreTheOperatorsShareYetNoItem) {
  for (const char *line : {"'D001', '8101', '消费', '餐费', 'CF', '午餐', 10, 20, 0.5, 1",
                           "'D001', '8101', '消费', '洗衣', 'XY', '洗衣', 15, 30, 0.5, 1",
                           "'D002', '8102', '房费', '房租', 'FZ', '房租', 40, 80, 0.5, 1"}) {
    hotel.exec(QStringLiteral("insert into zwb (dh, fh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, fk, RZRQ_0, fk2, fkfs, czy, bz) "
                              "values (%1, '2024-05-02 10:00:00', 0, '', '张三', '')")
                   .arg(QString::fromUtf8(line)));
  }
  EXPECT_EQ(summary().labCW0,
            QStringLiteral("餐费：122.00(54.00)    房租：273.50(已结:17.50,未结:256.00)\r\n    (其中非住客账78.00)"));
}

TEST_F(BusinessSummaryTest, WithoutRoomsTheRatesAreOverOne) {
  hotel.exec(QStringLiteral("delete from 房间信息"));
  const auditcore::BusinessSummary s = summary();
  EXPECT_TRUE(s.labkFTF.contains(QStringLiteral("入住率：50.00，退房率：200.00%"))) << s.labkFTF.toStdString();
  EXPECT_TRUE(s.labFT.endsWith(QStringLiteral("总计：1，住客率：0.00%"))) << s.labFT.toStdString();
}

TEST_F(BusinessSummaryTest, RoomRentLinesGetTheirFirstStay) {
  hotel.exec(QStringLiteral("update zwb set dh_0='D999', fh_0='9999' where id=6"));
  summary();
  EXPECT_EQ(hotel.rows(QStringLiteral("select dh_0, fh_0 from zwb where xmlb='房租' and id in (1, 6)")),
            (QStringList{"D001|8101", "D003|8201"}));
}

// A first bill and room names a stay when bill and room each match the stay
// line's (or its room with "_C" and the stay line's id) under the text
// collation. Joined into one text, "D00" and "38201" read as D003's stay; they
// name none and are mended, as is any line naming no stay.
TEST_F(BusinessSummaryTest, ALineNamesAStayByItsFirstBillAndRoomTogether) {
  const struct {
    const char *dh0, *fh0, *after;
  } cases[] = {
      {"D00", "38201", "D003|8201"},          // D003 + 8201 split otherwise: mended
      {"D0038", "201_C3", "D003|8201"},       // stay line 3 by its id, split otherwise
      {"d003", "8201 ", "d003|8201 "},        // case and a trailing blank
      {"D003", "8201_c3", "D003|8201_c3"},    // stay line 3 by its id
      {"D00", "38209", "D003|8201"},          // no stay: mended
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.fh0);
    hotel.exec(QStringLiteral("update zwb set dh_0='%1', fh_0='%2' where id=6").arg(c.dh0, c.fh0));
    summary();
    EXPECT_EQ(hotel.rows(QStringLiteral("select dh_0, fh_0 from zwb where id=6")), QStringList{c.after});
  }
}

// A line already naming its own bill and room, byte for byte, has nothing to
// mend; one that differs from them in case, width or a trailing blank, or
// lacks a first bill or room, is mended as any line naming no stay, and a
// line without a room is left alone when its first bill and room name a stay.
TEST_F(BusinessSummaryTest, ALineNamingItselfIsMendedOnlyWhereItDiffers) {
  const struct {
    const char *fh, *dh0, *fh0, *after;
  } cases[] = {
      {"8209", "D003", "8209", "D003|8209"},     // no stay, already its own
      {"8209", "d003", "8209", "D003|8209"},     // case
      {"8209", "Ｄ003", "8209", "D003|8209"},    // width
      {"8209", "D003 ", "8209", "D003|8209"},    // trailing blank, first bill
      {"8209", "D003", "8209 ", "D003|8209"},    // trailing blank, first room
      {"8209 ", "D003", "8209", "D003|8209 "},   // trailing blank, the room
      {"a209", "D003", "A209", "D003|a209"},     // case, the room
      {"8209", nullptr, "8209", "D003|8209"},    // no first bill
      {"8209", "D003", nullptr, "D003|8209"},    // no first room
      {nullptr, "D003", nullptr, "D003|-"},      // no room, nor first room
      {nullptr, "D003", "8201", "D003|8201"},    // no room, names a stay
      {nullptr, "D003", "8209", "D003|-"},       // no room, names none
  };
  const auto text = [](const char *value) {
    return value ? QLatin1Char('\'') + QString::fromUtf8(value) + QLatin1Char('\'') : QStringLiteral("null");
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(text(c.fh), text(c.dh0), text(c.fh0)).toStdString());
    hotel.exec(QStringLiteral("update zwb set fh=%1, dh_0=%2, fh_0=%3 where id=6").arg(text(c.fh), text(c.dh0), text(c.fh0)));
    summary();
    EXPECT_EQ(hotel.rows(QStringLiteral("select isnull(dh_0, '-'), isnull(fh_0, '-') from zwb where id=6")),
              QStringList{QString::fromUtf8(c.after)});
  }
}

// D003's half day, moved onto bill D007, still names D003's stay; D003's
// arrival night, posted the day before, names a stay that is gone. Mended, the
// arrival is again the first line of that stay, so the half day stays an
// extension, although bill D003 has no line in the shift.
TEST_F(BusinessSummaryTest, AMovedLineKeepsItsStaysArrivalFirst) {
  hotel.exec(QStringLiteral("update zwb set dh='D007', dh_0='D003', fh_0='8201' where id=6"));
  hotel.exec(QStringLiteral("update zwb set dh_0='D999' where id=5"));
  summary();
  EXPECT_EQ(hotel.rows(QStringLiteral("select dh_0, fh_0 from zwb where id=5")), QStringList{"D003|8201"});
  EXPECT_EQ(auditcore::GetShiftStat(3, 0, shiftStart(), shiftEnd()).toString(), QStringLiteral("0.5"));
}

// D003's half day (line 6, after its arrival, line 5) is an extension once
// for every stay line it names by bill and room (or those and "_C" and the
// stay line's id) under the text collation, as long as the stay's bill has a
// stay. A stay line of another bill whose bill and room read, joined, as D003
// and 8201 do is no stay of the line. Where the joined texts differ though
// bill and room each match (a blank at the end of the stay's bill), the line
// names no stay, as the joined text always read it.
TEST_F(BusinessSummaryTest, AnExtensionCountsOnceForEveryStayLineItNames) {
  summary();  // gives the room-rent lines their first stay
  const struct {
    const char *note;
    QStringList change, undo;
    const char *extended;
  } cases[] = {
      {"the first stay split otherwise: no stay named",
       {"update zwb set dh_0='D00', fh_0='38201' where id in (5, 6)"},
       {"update zwb set dh_0='D003', fh_0='8201' where id in (5, 6)"},
       "0"},
      {"a second bill's stay line reads alike, joined",
       {"insert into rzxx (dh, fh, zt) values ('D0038', '201', 2)",
        "insert into rzmx (dh, fh, zt, ldate) values ('D0038', '201', 2, '2024-05-01 21:00:00')"},
       {"delete from rzxx where dh='D0038'", "delete from rzmx where dh='D0038'"},
       "0.5"},
      {"a second stay line of the bill and room, in another case",
       {"insert into rzmx (dh, fh, zt, ldate) values ('d003', '8201', 2, '2024-05-01 21:00:00')"},
       {"delete from rzmx where dh='D003' and id>5"},
       "1"},
      {"its bill has no stay",
       {"insert into rzmx (dh, fh, zt, ldate) values ('D0038', '201', 2, '2024-05-01 21:00:00')"},
       {"delete from rzmx where dh='D0038'"},
       "0.5"},
      {"a blank inside the joined name",
       {"insert into rzmx (dh, fh, zt, ldate) values ('D003 ', '8201', 2, '2024-05-01 21:00:00')"},
       {"delete from rzmx where dh='D003' and id>5"},
       "0.5"},
      {"named by the stay line's id", {"update zwb set fh_0='8201_c3' where id in (5, 6)"},
       {"update zwb set fh_0='8201' where id in (5, 6)"}, "0.5"},
      {"its own arrival by that name", {"update zwb set fh_0='8201_C3' where id=6"},
       {"update zwb set fh_0='8201' where id=6"}, "0"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.note);
    for (const QString &sql : c.change) hotel.exec(sql);
    EXPECT_EQ(auditcore::GetShiftStat(3, 0, shiftStart(), shiftEnd()).toString(), QLatin1String(c.extended));
    for (const QString &sql : c.undo) hotel.exec(sql);
  }
  EXPECT_EQ(auditcore::GetShiftStat(3, 0, shiftStart(), shiftEnd()).toString(), QStringLiteral("0.5"));
  // Bills kept in a blank-padded char column: joined, the stay's bill and room
  // hold blanks between them, and the line names no stay.
  hotel.exec(QStringLiteral("alter table rzmx alter column dh char(16) not null"));
  hotel.exec(QStringLiteral("update rzmx set dh=dh"));  // the rows held before, padded as well
  ASSERT_EQ(hotel.rows(QStringLiteral("select dh+'|' from rzmx where id=3")), QStringList{"D003            |"});
  EXPECT_EQ(auditcore::GetShiftStat(3, 0, shiftStart(), shiftEnd()).toString(), QStringLiteral("0"));
}

TEST_F(BusinessSummaryTest, AFailingRepairLeavesEverythingUnread) {
  hotel.exec(QStringLiteral("drop table rzmx"));
  EXPECT_THROW(summary(), db::Error);
}

TEST_F(BusinessSummaryTest, SettlementRemarks) {
  EXPECT_EQ(auditcore::ShowSettlementRemarks(shiftStart(), shiftEnd()),
            QStringLiteral("*备注说明*：挂账结算-银行卡:600.00  押金-预授权:800.00"));
  EXPECT_EQ(auditcore::ShowSettlementRemarks(at("2024-05-03 08:00:00"), at("2024-05-03 16:00:00")), QString());
}

TEST_F(BusinessSummaryTest, SingleFigures) {
  summary();  // gives the room-rent lines their first stay, which the extension count needs
  const QDateTime s = shiftStart();
  const QDateTime e = shiftEnd();
  struct Case {
    const char *name;
    Money value;
    const char *expected;
  };
  const Case cases[] = {
      {"opened", auditcore::GetShiftStat(0, 0, s, e), "1"},
      {"vacated", auditcore::GetShiftStat(1, 0, s, e), "2"},
      {"extended", auditcore::GetShiftStat(3, 0, s, e), "0.5"},
      {"cancelled", auditcore::GetShiftStat(4, 0, s, e), "-1"},
      {"rent", auditcore::GetShiftStat(0, 1, s, e), "273.5"},
      {"consumption", auditcore::GetShiftStat(0, 2, s, e), "44"},
      {"unused pair", auditcore::GetShiftStat(2, 0, s, e), "0"},
      {"rent paid", auditcore::GetRoomRentSettled(1, s, e), "17.5"},
      {"rent open", auditcore::GetRoomRentSettled(0, s, e), "256"},
      {"rent other", auditcore::GetRoomRentSettled(2, s, e), "256"},
      {"rooms", auditcore::GetRoomCount(QString()), "6"},
      {"occupied", auditcore::GetRoomCount(QStringLiteral("入住房")), "2"},
      {"quoted status", auditcore::GetRoomCount(QStringLiteral("x'y")), "0"},
      {"rent item", auditcore::GetOperatorItemAmount(QStringLiteral("房租"), QStringLiteral("张三"), s, e), "0"},
      {"house 张三", auditcore::GetOperatorItemAmount(QStringLiteral("非住客账"), QStringLiteral("张三"), s, e), "50"},
      {"house 李四", auditcore::GetOperatorItemAmount(QStringLiteral("非住客账"), QStringLiteral("李四"), s, e), "28"},
      {"top-up", auditcore::GetOperatorItemAmount(QStringLiteral("会员充值"), QStringLiteral("李四"), s, e), "1000"},
      {"settlement", auditcore::GetOperatorItemAmount(QStringLiteral("挂账结算"), QStringLiteral("张三"), s, e), "600"},
      {"meals", auditcore::GetOperatorItemAmount(QStringLiteral("餐费"), QStringLiteral("张三"), s, e), "44"},
      {"deposits", auditcore::GetOperatorPaymentAmount(QStringLiteral("押金"), QStringLiteral("张三"), s, e), "800"},
      {"cash", auditcore::GetOperatorPaymentAmount(QStringLiteral("现金"), QStringLiteral("张三"), s, e), "150"},
      {"card", auditcore::GetOperatorPaymentAmount(QStringLiteral("银行卡"), QStringLiteral("李四"), s, e), "28"},
      {"quoted operator", auditcore::GetOperatorPaymentAmount(QStringLiteral("现金"), QStringLiteral("O'Neil"), s, e), "0"},
  };
  for (const Case &c : cases) EXPECT_EQ(c.value.toString(), QLatin1String(c.expected)) << c.name;
}

}  // namespace
