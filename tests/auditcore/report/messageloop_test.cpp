#include <gtest/gtest.h>

#include <thread>

#include "auditcore/report/dayreports.h"
#include "auditcore/report/messageloop.h"
#include "auditcore/report/roomreport.h"
#include "report_hotel.h"

using namespace auditcore;

namespace {

struct HookReset {
  ~HookReset() { setMessageLoopYield({}); }
};

TEST(MessageLoopYield, RunsTheHookDuringARebuildAndNeverNested) {
  ReportHotel hotel(1);
  HookReset reset;
  int calls = 0;
  int depth = 0;
  int deepest = 0;
  setMessageLoopYield([&] {
    ++calls;
    deepest = std::max(deepest, ++depth);
    yieldToMessageLoop();  // a nested yield from inside the hook does nothing
    --depth;
  });
  db::Transaction transaction(hotel.db().connection());
  CreateDayReports(QStringLiteral("2024-05-02"));
  EXPECT_GT(calls, 0);
  EXPECT_EQ(deepest, 1);
}

TEST(MessageLoopYield, AReportStepStartedFromTheLoopIsRefusedAndTheRunningOneFinishes) {
  ReportHotel hotel(1);
  HookReset reset;
  int refused = 0;
  setMessageLoopYield([&] {
    try {
      CreateYYReport(QStringLiteral("2024-05-02"));
    } catch (const ReportBusyError &) {
      ++refused;
    }
  });
  db::Transaction transaction(hotel.db().connection());
  CreateYYReport(QStringLiteral("2024-05-02"));
  EXPECT_GT(refused, 0);
  // The running rebuild wrote its day once: five stay rows and E001's checkout row.
  EXPECT_EQ(hotel.db().count(QStringLiteral("select count(*) from Rep_KF_YY where idate='2024-05-02'")), 7);
  // Once it has finished, a new step may start.
  setMessageLoopYield({});
  EXPECT_NO_THROW(CreateYYReport(QStringLiteral("2024-05-02")));
}

TEST(MessageLoopYield, AHookThatThrowsStopsTheStepAndLeavesTheGuardFree) {
  ReportHotel hotel(1);
  HookReset reset;
  setMessageLoopYield([] { throw std::runtime_error("window closed"); });
  {
    db::Transaction transaction(hotel.db().connection());
    EXPECT_THROW(CreateYYReport(QStringLiteral("2024-05-02")), std::runtime_error);
  }
  setMessageLoopYield({});
  db::Transaction transaction(hotel.db().connection());
  EXPECT_NO_THROW(CreateYYReport(QStringLiteral("2024-05-02")));
}

// The window's hook runs on the first yield, then not again until its
// interval has passed, however many steps yield meanwhile.
TEST(PacedYield, RunsAtOnceAndThenOncePerInterval) {
  int longRuns = 0;
  auto seldom = pacedYield([&] { ++longRuns; }, std::chrono::hours(1));
  for (int step = 0; step < 1000; ++step) seldom();
  EXPECT_EQ(longRuns, 1);

  int shortRuns = 0;
  auto often = pacedYield([&] { ++shortRuns; }, std::chrono::milliseconds(20));
  often();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  often();
  EXPECT_EQ(shortRuns, 2);
}

}  // namespace
