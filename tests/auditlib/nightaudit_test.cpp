// The night-audit exports over a generated hotel whose business days
// 2024-05-01 to 2024-05-04 wait for their audit (night-audit time 03:00).

#include <gtest/gtest.h>

#include "auditlib/auditlib.h"
#include "auditlib_hotel.h"

namespace {

qint64 reportRows(AuditLibHotel &hotel, const char *day) {
  return hotel.count(QStringLiteral("select count(*) from Rep_KF_YY where idate='%1'").arg(QLatin1String(day))) +
         hotel.count(QStringLiteral("select count(*) from Rep_KF_FK where idate='%1'").arg(QLatin1String(day))) +
         hotel.count(QStringLiteral("select count(*) from Rep_KF_FWFX where idate='%1'").arg(QLatin1String(day))) +
         hotel.count(QStringLiteral("select count(*) from Rep_KF_YYSR where idate='%1'").arg(QLatin1String(day)));
}

TEST(DayRoomCheck, AuditsTheDayAndMovesTheBusinessDayOn) {
  AuditLibHotel hotel;
  EXPECT_EQ(DayRoomCheck(1, "2024-05-02", "张三"), 0);
  EXPECT_GT(hotel.count(QStringLiteral("select count(*) from Rep_KF_YY where idate='2024-05-02'")), 0);
  EXPECT_GT(hotel.count(QStringLiteral("select count(*) from Rep_KF_FWFX where idate='2024-05-02'")), 0);
  EXPECT_GT(hotel.count(QStringLiteral("select count(*) from Rep_KF_YYSR where idate='2024-05-02'")), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-03");
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "2024-05-05 10:00:00");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from syslog where czy='张三' and cz='夜审' and bz='夜审, 营业日：2024-05-02' "
                                       "and sj='2024-05-05 10:00:00'")),
            1);
  // An earlier day may be audited again; the business day follows it back.
  EXPECT_EQ(DayRoomCheck(1, "2024-05-01", "张三"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-02");
}

TEST(DayRoomCheck, AFailureInALateStepLeavesNothingOfTheDay) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("drop table syslog"));  // the log row is written after the reports
  EXPECT_EQ(DayRoomCheck(1, "2024-05-02", "张三"), -99);
  // The host reads why: the day, and the failing statement's error.
  const QString reason = QString::fromUtf8(AuditLibLastError());
  EXPECT_TRUE(reason.contains(QStringLiteral("2024-05-02")) && reason.contains(QStringLiteral("syslog"))) << reason.toStdString();
  EXPECT_EQ(reportRows(hotel, "2024-05-02"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-01");
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "<none>");
}

TEST(DayRoomCheck, DatesAreCheckedBeforeAnySql) {
  AuditLibHotel hotel;
  for (const char *bad : {"2024-5-2", "2024-02-30", "", "2024-05-02' or '1'='1", "02-05-2024"}) {
    EXPECT_EQ(DayRoomCheck(1, bad, "张三"), -99) << bad;
    EXPECT_EQ(DayRoomCheckEx(1, bad, "张三"), -99) << bad;
    EXPECT_EQ(RoomDataChanged(1, bad), AUDITLIB_ERROR_RAISED) << bad;
  }
  EXPECT_EQ(DayRoomCheck(1, nullptr, nullptr), -99);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-01");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_YY")), 0);
}

// The day, its window's start and the next business day must all fit a
// datetime column; otherwise the next catch-up could not read CurrYYR back.
TEST(DayRoomCheck, DaysBeyondTheDatabaseCalendarAreRefused) {
  AuditLibHotel hotel;
  for (const char *bad : {"9999-12-31", "0001-01-01", "1752-12-31", "1753-01-01"}) {
    EXPECT_EQ(DayRoomCheck(1, bad, "张三"), -99) << bad;
    EXPECT_EQ(DayRoomCheckEx(1, bad, "张三"), -99) << bad;
  }
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-01");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_YY")), 0);
  EXPECT_EQ(DayRoomCheck(1, "9999-12-30", "张三"), 0) << "the last day whose successor is storable";
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "9999-12-31");
}

TEST(DayRoomCheckEx, RebuildsOnlyTheReports) {
  AuditLibHotel hotel;
  EXPECT_EQ(DayRoomCheckEx(1, "2024-05-02", "张三"), 0);
  EXPECT_GT(reportRows(hotel, "2024-05-02"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-01");
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "<none>");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from syslog where cz='夜审'")), 0);
  const qint64 rows = reportRows(hotel, "2024-05-02");
  EXPECT_EQ(DayRoomCheckEx(1, "2024-05-02", "张三"), 0);
  EXPECT_EQ(reportRows(hotel, "2024-05-02"), rows) << "a rebuild replaces the day";
}

TEST(AutoRoomCheck, CatchesUpAtMostTwoDaysACall) {
  AuditLibHotel hotel;  // CurrYYR 2024-05-01, now 2024-05-05 10:00: four days outstanding
  EXPECT_EQ(AutoRoomCheck(1, "张三"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-03");
  EXPECT_GT(reportRows(hotel, "2024-05-01"), 0);
  EXPECT_GT(reportRows(hotel, "2024-05-02"), 0);
  EXPECT_EQ(reportRows(hotel, "2024-05-03"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "2024-05-05 10:00:00");
  EXPECT_EQ(AutoRoomCheck(1, "张三"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-05");
}

TEST(AutoRoomCheck, NothingDueWritesNothing) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("update 系统设置 set ZFCS='2024-05-05' where 项目='CurrYYR'"));
  EXPECT_EQ(AutoRoomCheck(1, "张三"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "<none>");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from syslog where cz='夜审'")), 0);
}

TEST(AutoRoomCheck, BeforeTheAuditTimeTheSecondPassAuditsToday) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("update 系统设置 set ZFCS='2024-05-03' where 项目='CurrYYR'"));
  hotel.setClock(at("2024-05-04 01:00:00"));
  EXPECT_EQ(AutoRoomCheck(1, "张三"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-05");
}

TEST(AutoRoomCheck, StopsAtADayWhoseAuditFails) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("drop table syslog"));
  EXPECT_EQ(AutoRoomCheck(1, "张三"), -99);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-01") << "the failed day stays the business day";
  EXPECT_EQ(reportRows(hotel, "2024-05-01") + reportRows(hotel, "2024-05-02"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "<none>");
}

// A business day that cannot be read stops the catch-up with a message; it
// never falls back to the first day or to yesterday, which would repeat or skip days.
TEST(AutoRoomCheck, AnUnreadableBusinessDayStopsWithItsReason) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('FFirstTime', '2024-04-01')"));
  for (const char *bad : {"10000-01-01", "2024-13-01", "0001-01-01", "yesterday"}) {
    hotel.exec(QStringLiteral("update 系统设置 set ZFCS='%1' where 项目='CurrYYR'").arg(QLatin1String(bad)));
    hotel.prompter.clear();
    EXPECT_EQ(AutoRoomCheck(1, "张三"), -99) << bad;
    ASSERT_EQ(hotel.prompter.texts().size(), 1) << bad;
    EXPECT_TRUE(hotel.prompter.texts().front().contains(QLatin1String(bad))) << hotel.prompter.texts().front().toStdString();
    EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), QLatin1String(bad));
  }
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_YY")), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "<none>");
}

TEST(RoomDataChanged, ComparesTheReportWithTheChargesOnceTheDayHasClosed) {
  AuditLibHotel hotel;
  // Not yet audited: the report total 0 differs from the day's charges.
  EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), 1);
  ASSERT_EQ(DayRoomCheck(1, "2024-05-02", "张三"), 0);
  struct Case {
    const char *now;
    int32_t expected;
  } const cases[] = {
      {"2024-05-02 02:00:00", 1},  // the day has not closed
      {"2024-05-02 03:00:00", 1},  // its end is still inside
      {"2024-05-02 03:00:01", 0},
      {"2024-05-05 10:00:00", 0},
  };
  for (const Case &c : cases) {
    hotel.setClock(at(c.now));
    EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), c.expected) << c.now;
  }
  // A late charge posted inside the day's window changes it.
  hotel.exec(QStringLiteral("insert into zwb (dh, fh, zfh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, rzrq, RZRQ_0, fk, fk2) "
                            "values ('Z00001', '总台', '总台', '餐费', '餐费', 'CF', '餐费', 12.5, 12.5, 1, "
                            "'2024-05-01 20:00:00', '2024-05-01 20:00:00', 0, 0)"));
  EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), 1);
}

// The day report counts a house-bill charge at its list price, 29.6 x 3 =
// 88.8, where the front desk took 85: a closed day that is audited stays
// unchanged.
TEST(RoomDataChanged, ADiscountedHouseChargeLeavesAnAuditedDayUnchanged) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("insert into zwb (dh, fh, zfh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, rzrq, RZRQ_0, fk, fk2) "
                            "values ('Z00001', '总台', '总台', '餐费', '餐费', 'CF', '餐费', 85, 29.6, 3, "
                            "'2024-05-01 20:00:00', '2024-05-01 20:00:00', 0, 0)"));
  ASSERT_EQ(DayRoomCheck(1, "2024-05-02", "张三"), 0);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from rep_kf_yy where idate='2024-05-02' and dh='Z00001' and iflag=0")), 1);
  EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), 0);
  // A later charge of the window still shows, at the price it would be reported at.
  hotel.exec(QStringLiteral("insert into zwb (dh, fh, zfh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, rzrq, RZRQ_0, fk, fk2) "
                            "values ('Z00001', '总台', '总台', '餐费', '餐费', 'CF', '餐费', 10, 12.5, 1, "
                            "'2024-05-01 21:00:00', '2024-05-01 21:00:00', 0, 0)"));
  EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), 1);
}

// Reckoned by checkout, a charge counts for the day when its bill and room are
// those of a stay checked out in the day's window. A charge of bill X003 room
// 8201 is no charge of the stay of bill X0038 room 201, though the two read
// alike joined.
TEST(RoomDataChanged, ByCheckoutAChargeIsAStaysByBillAndRoomTogether) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("update 系统设置 set ZFCS='0' where 项目='GBo_ZWModal'"));
  hotel.exec(QStringLiteral("delete from zwb"));  // nothing charged, nothing reported
  ASSERT_EQ(RoomDataChanged(1, "2024-05-02"), 0);
  hotel.exec(QStringLiteral("insert into rzxx (dh, fh, zt) values ('X0038', '201', 2)"));
  hotel.exec(QStringLiteral("insert into rzmx (dh, fh, zt, ldate, lddate) values ('X0038', '201', 2, '2024-05-01 09:00:00', "
                            "'2024-05-01 12:00:00')"));
  hotel.exec(QStringLiteral("insert into zwb (dh, fh, zfh, xmlx, xmlb, xmdm, xmmc, je, dj, sl, rzrq, RZRQ_0, fk, fk2) "
                            "values ('X003', '8201', '8201', '餐费', '餐费', 'CF', '餐费', 12.5, 12.5, 1, "
                            "'2024-05-01 10:00:00', '2024-05-01 10:00:00', 0, 0)"));
  EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), 0);
  // The same charge on the stay's own bill and room changes the day.
  hotel.exec(QStringLiteral("update zwb set dh='X0038', fh='201' where dh='X003'"));
  EXPECT_EQ(RoomDataChanged(1, "2024-05-02"), 1);
}

}  // namespace
