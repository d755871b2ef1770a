#include <gtest/gtest.h>

#include <QLabel>
#include <QProgressBar>

#include "auditlib/ui/waitfrm.h"
#include "screenshot.h"

namespace {

TEST(WaitWindows, ProgressOfTheNightAuditCatchUp) {
  auditlib::TfrmWait wait;
  wait.pro->setRange(0, 6);
  wait.show();
  wait.lblDay->setText(QStringLiteral("正在处理营业日：2024-05-01"));
  wait.stepIt();
  wait.stepIt();
  wait.repaintNow();
  EXPECT_EQ(wait.size(), QSize(311, 111));
  EXPECT_EQ(wait.Label1->text(), "请稍等，正在进行交接对账操作.....");
  EXPECT_EQ(wait.pro->value(), 2);
  for (int i = 0; i < 10; ++i) wait.stepIt();
  EXPECT_EQ(wait.pro->value(), 6) << "never past its maximum";
  saveScreenshot(wait, "TfrmWait");
}

TEST(WaitWindows, WaitingPanelOfTheReportQueries) {
  auditlib::TfrmWait0 wait;
  wait.show();
  EXPECT_EQ(wait.size(), QSize(280, 54));
  EXPECT_EQ(wait.pos(), QPoint(550, 301));
  EXPECT_EQ(wait.Panel1->text(), "请稍等，正在查询数据...");
  saveScreenshot(wait, "TfrmWait0");
}

}  // namespace
