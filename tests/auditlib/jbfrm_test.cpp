// The shift handover window, opened through VK_JB over the generated hotel
// and driven as a cashier would: the clock stands at 2024-05-05 10:00.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>

#include "auditcore/gridui/gridprint.h"
#include "auditcore/print/reportrender.h"
#include "auditlib/auditlib.h"
#include "auditlib/ui/jbfrm.h"
#include "auditlib_hotel.h"
#include "modal.h"
#include "screenshot.h"

namespace {

using auditlib::TfrmJB;

QStringList rowsOf(const QTableWidget &grid) {
  QStringList rows;
  for (int r = 0; r < grid.rowCount(); ++r) rows << grid.item(r, 0)->text() + QLatin1Char('|') + grid.item(r, 1)->text();
  return rows;
}

int32_t withHandoverWindow(const std::function<void(TfrmJB &)> &act) {
  const auto driver = modal::whenShown<TfrmJB>(act);
  return VK_JB(1, "2024-05-05 08:00:00", "2024-05-05 10:00:00", "张三");
}

class HandoverWindow : public ::testing::Test {
 protected:
  HandoverWindow() {
    // Finance logs in as 财务 with the password 密码 (the MD5 of its GBK bytes).
    hotel.exec(QStringLiteral("insert into 管理员 (用户名, psw) values ('财务', 'd2293e30f0c964c5f6242486aa8a483c')"));
  }
  AuditLibHotel hotel;
};

TEST_F(HandoverWindow, OkRecordsTheFirstHandoverAsShown) {
  QStringList items;
  QString toHandOver, carried, shiftCash;
  hotel.prompter.answer(true);
  EXPECT_EQ(withHandoverWindow([&](TfrmJB &w) {
              items = rowsOf(*w.grdXM);
              toHandOver = w.lblJBJE->text();
              carried = w.lblSBZR->text();
              shiftCash = w.lblBBSR->text();
              w.mmoBZ->setPlainText(QString(130, QLatin1Char('x')));
              EXPECT_EQ(w.mmoBZ->toPlainText().size(), 120) << "a remark holds 120 characters";
              w.mmoBZ->setPlainText(QStringLiteral("零钱'已清点"));
              saveScreenshot(w, "TfrmJB-handover");
              w.btnOK->click();
            }),
            2);
  EXPECT_EQ(items.mid(0, 3), (QStringList{"上次交班时间|没有交班信息", "上次交班人|", "当前系统时间|2024-05-05 10:00:00"}));
  EXPECT_EQ(hotel.prompter.texts(),
            (QStringList{"您确定要执行交班操作吗？\r\n交班成功后将退出当前用户，需要接班操作员重新登录", "交班操作成功"}));
  EXPECT_EQ(hotel.count("select count(*) from jjb where jbczy='张三' and bz='零钱''已清点' and idate='2024-05-05 10:00:00' "
                        "and dbdate is null"),
            1);
  const qint64 id = hotel.count("select id from jjb");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from jbmx where jjid=%1 and zffs='现金' and je=%2 and sbzr=%3 and "
                                       "bbsr=%4 and sjje=0 and xfbyj=0")
                            .arg(id)
                            .arg(toHandOver, carried, shiftCash)),
            1);
  EXPECT_NE(shiftCash, "0.00") << "the generated hotel takes cash";
}

TEST_F(HandoverWindow, NoHandoverWhenTheCashierSaysNo) {
  hotel.prompter.answer(false);
  EXPECT_EQ(withHandoverWindow([](TfrmJB &w) { w.btnOK->click(); }), 0);
  EXPECT_EQ(hotel.count("select count(*) from jjb"), 0);
}

TEST_F(HandoverWindow, AFailureInsideTheHandoverRollsItBack) {
  hotel.prompter.answer(true);
  bool stayedOpen = false;
  EXPECT_EQ(withHandoverWindow([&](TfrmJB &w) {
              hotel.exec(QStringLiteral("drop table jbmx"));
              w.btnOK->click();
              stayedOpen = w.isVisible();
            }),
            0);
  EXPECT_TRUE(stayedOpen);
  ASSERT_EQ(hotel.prompter.texts().size(), 2);
  EXPECT_TRUE(hotel.prompter.texts().at(1).startsWith(QStringLiteral("交班发生错误："))) << hotel.prompter.texts().at(1).toStdString();
  EXPECT_EQ(hotel.count("select count(*) from jjb"), 0);
}

TEST_F(HandoverWindow, CancelAfterAHandInReturnsZero) {
  for (const char *day : {"2024-05-01", "2024-05-02", "2024-05-03", "2024-05-04"}) ASSERT_EQ(DayRoomCheck(1, day, "张三"), 0);
  QString due, remaining, handedIn;
  QStringList finance;
  hotel.prompter.answer(true);
  EXPECT_EQ(withHandoverWindow([&](TfrmJB &w) {
              w.RzPageControl1->setCurrentWidget(w.TabSheet2);
              due = w.lblBBSJXJ->text();
              finance = rowsOf(*w.grdSJXM);
              w.edtSJJE->setValue(w.edtSJJE->value() - 50);
              w.edtXFJE->setValue(20);
              remaining = w.lblBBSYJE->text();
              w.dpCWUser->setCurrentText(QStringLiteral("财务"));
              w.edtPsw->setText(QStringLiteral("密码"));
              saveScreenshot(w, "TfrmJB-handin");
              w.btnOK->click();
              handedIn = w.lblBBSJ->text();
              EXPECT_TRUE(w.isVisible()) << "a hand-in keeps the window open";
              EXPECT_TRUE(w.edtPsw->text().isEmpty());
              EXPECT_EQ(w.dpCWUser->currentIndex(), -1);
              w.btnCancel->click();
            }),
            0);
  EXPECT_EQ(remaining, "70.00") << "50 kept back and 20 handed down";
  EXPECT_NE(due, "0.00") << "the audited days took cash";
  EXPECT_EQ(finance.mid(0, 2), (QStringList{"上次上缴时间|没有上缴信息", "上次上缴人|"}));
  EXPECT_EQ(hotel.prompter.texts(), (QStringList{"您确定要执行财务上缴操作吗？", "账务上缴操作成功"}));
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from jbsj where czy='张三' and cwczy='财务' and sjStart is null and "
                                       "sjEnd='2024-05-05 03:00:00' and srje=%1 and sjje=%1-50 and sfje=20 and syje=70")
                            .arg(due)),
            1);
  // The reload counts the hand-in against the cash of the shift.
  EXPECT_EQ(handedIn, QString::number(due.toDouble() - 50, 'f', 2));
  EXPECT_EQ(hotel.count("select count(*) from jjb"), 0);
}

TEST_F(HandoverWindow, AWrongFinancePasswordHandsNothingIn) {
  hotel.prompter.answer(true);
  withHandoverWindow([](TfrmJB &w) {
    w.RzPageControl1->setCurrentWidget(w.TabSheet2);
    w.dpCWUser->setCurrentText(QStringLiteral("财务"));
    w.edtPsw->setText(QStringLiteral("mima"));
    w.btnOK->click();
  });
  EXPECT_EQ(hotel.prompter.texts().last(), QStringLiteral("账务账号密码不正确，请重新输入"));
  EXPECT_EQ(hotel.count("select count(*) from jbsj"), 0);
}

// Each operator works in an account set of their own: the handover of 乙
// goes into 乙's database, whoever called the library before.
TEST_F(HandoverWindow, RecordsIntoTheAccountSetOfTheOperatorWhoHandsOver) {
  hotel.makeDatabase(QStringLiteral("branch"));
  hotel.setting(QStringLiteral("DZT"), QStringLiteral("1"));
  hotel.exec(QStringLiteral("insert into dzt (dbserver, dbname, dbuser, dbpsw) values ('sqlite:data', 'branch', 'sa', 'secret')"));
  hotel.exec(QStringLiteral("insert into 管理员 (用户名, ztid) values ('甲', 1)"));
  ASSERT_EQ(DayRoomCheckEx(1, "2024-05-01", "甲"), 0);
  hotel.prompter.answer(true);
  const auto driver = modal::whenShown<TfrmJB>([](TfrmJB &w) { w.btnOK->click(); });
  EXPECT_EQ(VK_JB(1, "2024-05-05 08:00:00", "2024-05-05 10:00:00", "乙"), 2);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from jjb where jbczy='乙'")), 1);
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from jjb"), QStringLiteral("branch")), 0);
}

// The bounds only frame the figures: a workstation clock behind the last
// handover gives a start after the end, and the operator still hands over.
TEST_F(HandoverWindow, RecordsAShiftWhoseStartIsAfterItsEnd) {
  const auto driver = modal::whenShown<TfrmJB>([](TfrmJB &w) { w.btnOK->click(); });
  hotel.prompter.answer(true);
  EXPECT_EQ(VK_JB(1, "2024-05-05 10:00:00", "2024-05-05 08:00:00", "张三"), 2);
  EXPECT_EQ(hotel.count("select count(*) from jjb where jbczy='张三'"), 1);
}

TEST_F(HandoverWindow, StopsWhenTheFrameCannotConnect) {
  hotel.removeSettings();
  EXPECT_EQ(VK_JB(1, "2024-05-05 08:00:00", "2024-05-05 10:00:00", "张三"), -2);
}

// A hand-in that cannot be recorded (a wrong password, a negative amount) is
// refused before the question is asked, and nothing is stored; a proper one
// still goes through.
TEST_F(HandoverWindow, AHandInIsCheckedBeforeTheQuestion) {
  struct Case {
    double handIn, floatDown;
    const char *password;
    const char *refusal;
  } const cases[] = {
      {500, -100, "密码", "上缴金额和下放备用金不能为负数"},
      {-500, 0, "密码", "上缴金额和下放备用金不能为负数"},
      {-1, -1, "密码", "上缴金额和下放备用金不能为负数"},
      {500, 0, "错误", "账务账号密码不正确，请重新输入"},
      {0, 0, "密码", "上缴金额和下放备用金不能同时为0"},
  };
  for (const Case &c : cases) {
    hotel.prompter.answer(true);
    withHandoverWindow([&](TfrmJB &w) {
      w.RzPageControl1->setCurrentWidget(w.TabSheet2);
      w.edtSJJE->setValue(c.handIn);
      w.edtXFJE->setValue(c.floatDown);
      w.dpCWUser->setCurrentText(QStringLiteral("财务"));
      w.edtPsw->setText(QString::fromUtf8(c.password));
      w.btnOK->click();
      EXPECT_EQ(w.edtPsw->text(), QString::fromUtf8(c.password)) << "the window keeps what was typed";
    });
    EXPECT_EQ(hotel.prompter.texts(), QStringList{QString::fromUtf8(c.refusal)}) << c.handIn << " " << c.floatDown;
    EXPECT_EQ(hotel.count("select count(*) from jbsj"), 0);
    hotel.prompter.clear();
  }
}

class CapturedReport : public auditcore::ReportOutput {
 public:
  void show(const auditcore::PreparedReport &report) override { reports.push_back(report); }
  std::vector<auditcore::PreparedReport> reports;
};

// Enter confirms a hand-in from the password field and prints nothing from
// either tab: no button of the window is the dialog's default.
TEST_F(HandoverWindow, EnterConfirmsTheHandInAndNeverPrints) {
  CapturedReport output;
  const auditcore::ReportOutputOverride capture(output);
  hotel.prompter.answer(false);
  bool defaultButton = false;
  withHandoverWindow([&](TfrmJB &w) {
    const auto enter = [](QWidget *target) {
      QKeyEvent key(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
      QApplication::sendEvent(target, &key);
    };
    enter(&w);
    w.RzPageControl1->setCurrentWidget(w.TabSheet2);
    w.edtSJJE->setValue(100);
    w.dpCWUser->setCurrentText(QStringLiteral("财务"));
    w.edtPsw->setText(QStringLiteral("密码"));
    enter(w.edtPsw);
    for (QPushButton *button : {w.btnPrint, w.btnOK, w.btnCancel}) defaultButton = defaultButton || button->isDefault();
  });
  EXPECT_FALSE(defaultButton);
  EXPECT_TRUE(output.reports.empty()) << "printed " << output.reports.size();
  EXPECT_EQ(hotel.prompter.texts(), QStringList{"您确定要执行财务上缴操作吗？"}) << "the hand-in is asked for once";
}

TEST_F(HandoverWindow, PrintsTheTabItShows) {
  CapturedReport output;
  const auditcore::ReportOutputOverride capture(output);
  QStringList items, methods;
  withHandoverWindow([&](TfrmJB &w) {
    items = rowsOf(*w.grdXM);
    methods = rowsOf(*w.grdZFFS);
    w.btnPrint->click();
    w.RzPageControl1->setCurrentWidget(w.TabSheet2);
    w.btnPrint->click();
  });
  ASSERT_EQ(output.reports.size(), 2u);
  const auditcore::ReportPage &page = output.reports[0].pages.at(0);
  EXPECT_EQ(page.boxes.front().text, QStringLiteral("交班表"));
  EXPECT_EQ(output.reports[1].pages.at(0).boxes.front().text, QStringLiteral("财务上缴表"));
  // Every named row of both grids, name then amount, in order; headings bold on grey.
  QStringList printed;
  for (size_t b = 1; b + 1 < page.boxes.size(); b += 2) {
    printed << page.boxes[b].text + QLatin1Char('|') + page.boxes[b + 1].text;
    const bool heading = page.boxes[b + 1].text.isEmpty() || page.boxes[b].text == QStringLiteral("合计");
    EXPECT_EQ(page.boxes[b].font.bold(), heading) << page.boxes[b].text.toStdString();
    EXPECT_EQ(page.boxes[b + 1].alignment & Qt::AlignRight, Qt::AlignRight);
  }
  QStringList named = items + methods;
  named.erase(std::remove_if(named.begin(), named.end(), [](const QString &row) { return row.startsWith('|'); }),
              named.end());
  EXPECT_EQ(printed, named);
  const QString pdf = qEnvironmentVariable("SCREENSHOT_DIR");
  if (!pdf.isEmpty()) auditcore::WriteReportPdf(output.reports[0], pdf + QStringLiteral("/TfrmJB-print.pdf"), nullptr);
}

}  // namespace
