// The handovers and hand-ins windowbench gives its hotel, written over the
// fixture's days: every later window must find the last handover at the start
// of the shift and the last hand-in one business day back, and each hand-in
// must be counted by the handover made with it.

#include <gtest/gtest.h>

#include "auditcore/shift/handover.h"
#include "platform/clock.h"
#include "tests/auditcore/shift/shift_hotel.h"
#include "tools/windowbench/shifthistory.h"

namespace {

TEST(ShiftHistoryTest, LeavesOneShiftToHandOverAndOneDayToHandIn) {
  ShiftHotel hotel;
  // Cash of business day 2024-05-02 (from 03:00 on the 1st), in the report view.
  hotel.exec(QStringLiteral(
      "insert into rep_kf_fk (zfsj, xmlx, xmlb, zffs, je, iFlag) values ('2024-05-01 10:00:00', '消费', '房租', '现金', 256, 0)"));

  const windowbench::ShiftHistory history =
      windowbench::WriteShiftHistory(QDate(2024, 4, 30), QDate(2024, 5, 3), QStringLiteral("张三"));
  EXPECT_EQ(history.handovers, 10);
  EXPECT_EQ(history.handIns, 3);
  EXPECT_EQ(history.lastHandover, at("2024-05-03 08:00:00"));
  EXPECT_EQ(history.lastHandIn, at("2024-05-02 16:00:00"));

  EXPECT_EQ(hotel.rows(QStringLiteral("select idate, sjStart, sjEnd, srje, sjje, syje from jbsj order by id")),
            QStringList({"2024-04-30 16:00:00||2024-04-30 03:00:00|0|0|0",
                         "2024-05-01 16:00:00|2024-04-30 03:00:00|2024-05-01 03:00:00|0|0|0",
                         "2024-05-02 16:00:00|2024-05-01 03:00:00|2024-05-02 03:00:00|256|256|0"}));
  // The day shift of 2024-05-02 took 1150.00 in cash and handed 256.00 of it
  // in; the evening shift took 400.00 more.
  EXPECT_EQ(hotel.rows(QStringLiteral("select a.idate, a.dbdate, b.sbzr, b.bbsr, b.je from jjb a, jbmx b "
                                      "where b.jjid=a.id and a.idate>='2024-05-02 08:00:00' order by a.id")),
            QStringList({"2024-05-02 08:00:00|2024-05-02 00:00:00|0|0|0",
                         "2024-05-02 16:00:00|2024-05-02 08:00:00|0|1150|894",
                         "2024-05-03 00:00:00|2024-05-02 16:00:00|894|400|1294",
                         "2024-05-03 08:00:00|2024-05-03 00:00:00|1294|0|1294"}));

  const platform::ClockOverride shiftEnd(at("2024-05-03 16:00:00"));
  const auditcore::HandoverFigures handover =
      auditcore::LoadHandoverFigures(QStringLiteral("2024-05-03 08:00:00"), QStringLiteral("2024-05-03 16:00:00"));
  EXPECT_EQ(handover.lastHandover, at("2024-05-03 08:00:00"));
  const auto handIn = auditcore::LoadHandInFigures(handover.loadedAt);
  ASSERT_TRUE(handIn);
  EXPECT_EQ(handIn->periodStart, at("2024-05-02 03:00:00"));
  EXPECT_EQ(handIn->periodEnd, at("2024-05-03 03:00:00"));
}

}  // namespace
