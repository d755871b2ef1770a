// The handover reconciliation window through its export, over the generated
// hotel. The shift 2024-05-02 08:00 to 16:00 took ten payments adding up to
// 698.00 (deposits 800.00, consumption 143.20, a settlement 76.80, refunds
// -322.00); business days 2024-05-01 to 2024-05-04 are not yet audited.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextLayout>
#include <QToolBar>
#include <QToolButton>

#include "auditcore/gridui/dbgrideh.h"
#include "auditcore/gridui/gridprint.h"
#include "auditcore/print/reportrender.h"
#include "auditcore/sysinfo.h"
#include "auditcore/ui/reportsetfrm.h"
#include "auditlib/auditlib.h"
#include "auditlib/ui/checkfrm.h"
#include "auditlib/ui/waitfrm.h"
#include "auditlib_hotel.h"
#include "modal.h"
#include "screenshot.h"

namespace {

using auditlib::TfrmCheck;

constexpr const char *kStart = "2024-05-02 08:00:00";
constexpr const char *kEnd = "2024-05-02 16:00:00";

int32_t withReconciliation(const char *start, const char *end, const char *operatorText,
                           const std::function<void(TfrmCheck &)> &act, int32_t dbKind = 1) {
  const auto driver = modal::whenShown<TfrmCheck>(act);
  return VK_JBCheck(dbKind, start, end, operatorText);
}

int rows(auditcore::DBGridEh *grid) { return grid->model().totalRows(); }

QString footer(auditcore::DBGridEh *grid, const QString &field) {
  return grid->model().footerText(grid->model().columnOf(field));
}

// Lets the window's timers run until `done` or two seconds have passed.
void waitFor(const std::function<bool()> &done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 2000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

qint64 reportRows(AuditLibHotel &hotel, const char *day) {
  return hotel.count(QStringLiteral("select count(*) from Rep_KF_YY where idate='%1'").arg(QLatin1String(day)));
}

class CapturedReports : public auditcore::ReportOutput {
 public:
  void show(const auditcore::PreparedReport &report) override { reports.push_back(report); }
  std::vector<auditcore::PreparedReport> reports;
};

QStringList texts(const auditcore::PreparedReport &report) {
  QStringList all;
  for (const auditcore::ReportPage &page : report.pages) {
    for (const auditcore::ReportBox &box : page.boxes) all << box.text;
  }
  return all;
}

TEST(ReconciliationWindow, ShiftModeFillsEveryTabOfTheShift) {
  AuditLibHotel hotel;
  EXPECT_EQ(withReconciliation(kStart, kEnd, "陈静", [&](TfrmCheck &w) {
              EXPECT_EQ(w.windowTitle(), "交接班对账");
              EXPECT_FALSE(w.ToolBar1->isVisible());
              EXPECT_FALSE(w.Panel5->isVisible());
              EXPECT_EQ(w.lblDbSJ->text(), QString("%1至%2").arg(kStart, kEnd));
              EXPECT_EQ(w.lblDBCZY->text(), "陈静");
              EXPECT_EQ(w.RzPageControl1->currentIndex(), 0);
              EXPECT_GT(rows(w.dbGridHZ), 0);
              EXPECT_EQ(rows(w.dbGridSY), 10);
              EXPECT_EQ(footer(w.dbGridSY, "je"), "698.00");
              EXPECT_TRUE(w.dbGridSJ->dataSet()->active()) << "mode 0 reckons what to hand in";
              EXPECT_TRUE(w.dbGridWSJ->dataSet()->active());
              EXPECT_EQ(w.FSummaryQueried, 0) << "the business tab waits for its first opening";
              EXPECT_EQ(auditcore::SysInfo.UserName, "陈静");
              saveScreenshot(w, "TfrmCheck-0-summary");
              for (int tab = 1; tab < w.RzPageControl1->count(); ++tab) {
                w.RzPageControl1->setCurrentIndex(tab);
                saveScreenshot(w, QString("TfrmCheck-%1").arg(tab).toUtf8().constData());
              }
            }),
            0);
  EXPECT_TRUE(hotel.prompter.texts().isEmpty()) << hotel.prompter.texts().join('\n').toStdString();
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_JB")), 0) << "the window takes its rows along";
}

// An operator whose name looks like a slot of the hand-in report is an
// operator like any other: the detail lists show what they show for anyone.
TEST(ReconciliationWindow, AnOperatorNamedLikeASlotKeepsTheDetailLists) {
  AuditLibHotel hotel;
  for (const char *mode : {"0", "2"}) {
    hotel.exec(QStringLiteral("delete from 系统设置 where 项目='GIntAutoSJFS'"));
    hotel.exec(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('GIntAutoSJFS', '%1')").arg(QLatin1String(mode)));
    QString handIn;
    withReconciliation(kStart, kEnd, "陈静", [&](TfrmCheck &w) { handIn = footer(w.dbGridSJ, "je"); });
    for (const char *name : {"{3}", "{4}", "{1}"}) {
      withReconciliation(kStart, kEnd, name, [&](TfrmCheck &w) {
        EXPECT_TRUE(w.dbGridSJ->dataSet()->active()) << mode << " " << name;
        EXPECT_EQ(footer(w.dbGridSJ, "je"), handIn) << mode << " " << name;
      });
    }
  }
  EXPECT_TRUE(hotel.prompter.texts().isEmpty()) << hotel.prompter.texts().join('\n').toStdString();
}

// The lines of a word-wrapped label as it lays them out at its width.
QStringList linesOf(const QLabel &label) {
  QTextLayout layout(label.text(), label.font());
  QTextOption option;
  option.setWrapMode(QTextOption::WordWrap);
  layout.setTextOption(option);
  QStringList lines;
  layout.beginLayout();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(label.contentsRect().width());
    lines << label.text().mid(line.textStart(), line.textLength()).remove(QChar(0x2060));
  }
  layout.endLayout();
  return lines;
}

// A caption and its figures stay on one line ("收款合计：" is never cut in
// two): the summary's lines break at blanks, or after "，".
TEST(ReconciliationWindow, TheSummaryBreaksItsLinesBetweenPhrases) {
  AuditLibHotel hotel;
  withReconciliation(kStart, kEnd, "陈静", [&](TfrmCheck &w) {
    w.RzPageControl1->setCurrentIndex(4);
    for (const int width : {923, 640}) {
      w.resize(width, w.height());
      for (int round = 0; round < 5; ++round) QCoreApplication::processEvents();
      for (QLabel *label : {w.labCW0, w.labZF, w.labZF1, w.labGD}) {
        const QStringList lines = linesOf(*label);
        for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
          const QChar last = lines[i].isEmpty() ? QChar(u' ') : lines[i].back();
          EXPECT_TRUE(last.isSpace() || last == QChar(0xFF0C)) << width << " px, " << label->objectName().toStdString()
                                                               << ": " << lines.join(QStringLiteral(" | ")).toStdString();
        }
      }
    }
  });
}

TEST(ReconciliationWindow, TheBusinessTabIsQueriedOnItsFirstOpeningOnly) {
  AuditLibHotel hotel;
  withReconciliation(kStart, kEnd, "陈静", [&](TfrmCheck &w) {
    w.RzPageControl1->setCurrentIndex(4);
    EXPECT_EQ(w.FSummaryQueried, 1);
    const QString rooms = w.labFT->text();
    EXPECT_FALSE(rooms.isEmpty());
    hotel.exec(QStringLiteral("update 房间信息 set 状态='维修'"));
    w.RzPageControl1->setCurrentIndex(0);
    w.RzPageControl1->setCurrentIndex(4);
    EXPECT_EQ(w.labFT->text(), rooms) << "shown unchanged";
    EXPECT_GT(rows(w.dbGridYYHZ), 0);
  });
}

TEST(ReconciliationWindow, CatchUpRebuildsTheShiftsTwoDaysAlone) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('GIntAutoSJFS', '-1')"));
  withReconciliation("2024-05-02 08:00:00", "2024-05-03 07:00:00", "陈静", [&](TfrmCheck &w) {
    EXPECT_EQ(w.FHandInMode, -1);
    EXPECT_GT(rows(w.dbGridHZ), 0);
    EXPECT_GT(rows(w.dbGridSY), 0);
    EXPECT_FALSE(w.dbGridSJ->dataSet()->active()) << "no hand-in lists in this mode";
  });
  EXPECT_EQ(reportRows(hotel, "2024-05-01"), 0);
  EXPECT_GT(reportRows(hotel, "2024-05-02"), 0);
  EXPECT_GT(reportRows(hotel, "2024-05-03"), 0);
  EXPECT_EQ(reportRows(hotel, "2024-05-04"), 0);
  EXPECT_EQ(hotel.param(QStringLiteral("CurrYYR")), "2024-05-01");
  EXPECT_EQ(hotel.param(QStringLiteral("LastYSSJ")), "<none>");
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from syslog where cz='夜审'")), 0);
  EXPECT_TRUE(hotel.prompter.texts().isEmpty()) << hotel.prompter.texts().join('\n').toStdString();
}

TEST(ReconciliationWindow, AFailedCatchUpKeepsNoDayAndSaysWhy) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("insert into 系统设置 (项目, ZFCS) values ('GIntAutoSJFS', '-1')"));
  hotel.exec(QStringLiteral("create table Rep_KF_YYSR (unrelated int)"));  // the third step of each day fails
  withReconciliation("2024-05-02 08:00:00", "2024-05-03 07:00:00", "陈静", [&](TfrmCheck &w) {
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(rows(w.dbGridHZ), 0) << "no summary after a failed catch-up";
  });
  EXPECT_EQ(hotel.count(QStringLiteral("select count(*) from Rep_KF_YY")), 0);
  ASSERT_EQ(hotel.prompter.shown().size(), 1u);
  EXPECT_EQ(hotel.prompter.shown()[0].icon, platform::MessageIcon::Error);
  EXPECT_FALSE(hotel.prompter.texts()[0].isEmpty());
}

TEST(ReconciliationWindow, SummaryOnlyModeQueriesTheBusinessOnceByItself) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("insert into 管理员 (用户名) values (' 王芳 ')"));
  hotel.exec(QStringLiteral("insert into 管理员 (用户名) values ('李娜')"));
  struct Case {
    const char *operatorText;
    const char *chosen;
  } const cases[] = {{"***", "--"}, {"王芳***", "王芳"}, {"外来***", "--"}};
  for (const Case &c : cases) {
    withReconciliation(kStart, kEnd, c.operatorText, [&](TfrmCheck &w) {
      EXPECT_TRUE(w.FSummaryOnly);
      EXPECT_EQ(w.windowTitle(), "客房营业情况汇总报表");
      EXPECT_TRUE(w.windowState() & Qt::WindowMaximized);
      EXPECT_TRUE(w.ToolBar1->isVisible());
      EXPECT_TRUE(w.Panel5->isVisible());
      EXPECT_FALSE(w.Panel2->isVisible());
      EXPECT_FALSE(w.Panel1->isVisible());
      EXPECT_EQ(w.cmbCZY->count(), 3);
      EXPECT_EQ(w.cmbCZY->currentText(), c.chosen);
      EXPECT_EQ(w.dtStart->dateTime(), at("2024-05-05 00:00:00"));
      for (int tab : {0, 1, 2, 3, 5}) EXPECT_FALSE(w.RzPageControl1->isTabVisible(tab));
      EXPECT_EQ(w.RzPageControl1->currentIndex(), 4);
      EXPECT_EQ(w.RzPageControl1->tabText(4), "客房营业情况汇总报表");
      waitFor([&] { return w.FSummaryQueried == 1; });
      EXPECT_EQ(w.lblDBCZY->text(), c.chosen) << "queried by the timer";
      EXPECT_EQ(w.Label1->text(), "营业时间：");
      EXPECT_EQ(w.Label2->text(), "操作员：");
      EXPECT_FALSE(w.labkFTF->text().isEmpty());
      if (QString(c.chosen) == "王芳") saveScreenshot(w, "TfrmCheck-summary-only");
    });
    EXPECT_EQ(auditcore::SysInfo.UserName, QString(c.operatorText).remove("***")) << c.operatorText;
  }
  EXPECT_TRUE(hotel.prompter.texts().isEmpty()) << hotel.prompter.texts().join('\n').toStdString();
}

TEST(ReconciliationWindow, AFailingBusinessQuerySaysWhatAndTidiesUp) {
  AuditLibHotel hotel;
  withReconciliation(kStart, kEnd, "***", [&](TfrmCheck &w) {
    waitFor([&] { return w.FSummaryQueried == 1; });
    hotel.prompter.clear();
    hotel.exec(QStringLiteral("drop table rzmx"));
    w.btnSearch->click();
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(modal::visibleWindow<auditlib::TfrmWait0>(), nullptr);
    EXPECT_TRUE(w.isVisible());
  });
  ASSERT_EQ(hotel.prompter.shown().size(), 1u);
  EXPECT_EQ(hotel.prompter.shown()[0].icon, platform::MessageIcon::Error);
  EXPECT_TRUE(hotel.prompter.texts()[0].contains("rzmx")) << hotel.prompter.texts()[0].toStdString();
}

TEST(ReconciliationWindow, ALedgerRepairFailureIsShownAndTheWindowOpensEmpty) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("create table zwsyb (unrelated int)"));
  withReconciliation(kStart, kEnd, "陈静", [&](TfrmCheck &w) {
    EXPECT_EQ(rows(w.dbGridHZ), 0);
    EXPECT_EQ(w.lblDBCZY->text(), "");
  });
  ASSERT_EQ(hotel.prompter.shown().size(), 1u);
  EXPECT_TRUE(hotel.prompter.texts()[0].contains("zwid")) << hotel.prompter.texts()[0].toStdString();
}

TEST(ReconciliationWindow, TitleClicksOfTheHandInListAlternate) {
  AuditLibHotel hotel;
  withReconciliation(kStart, kEnd, "陈静", [&](TfrmCheck &w) {
    struct Grid {
      auditcore::DBGridEh *grid;
      std::vector<bool> descending;
    } const grids[] = {{w.dbGridSJ, {false, false, true, false}}, {w.dbGridSY, {false, false, false, false}}};
    for (const Grid &g : grids) {
      const int je = g.grid->model().columnOf("je");
      ASSERT_GE(je, 0);
      for (size_t click = 0; click < g.descending.size(); ++click) {
        emit g.grid->titleClicked(je);
        const auto &set = *g.grid->dataSet();
        for (int row = 1; row < set.rowCount(); ++row) {
          const auto before = set.field(row - 1, "je").asMoney();
          const auto after = set.field(row, "je").asMoney();
          EXPECT_TRUE(g.descending[click] ? before >= after : before <= after)
              << g.grid->objectName().toStdString() << " click " << click;
        }
      }
    }
  });
}

TEST(ReconciliationWindow, AbnormalEventsAndPrintingOfEachTab) {
  AuditLibHotel hotel;
  hotel.exec(QStringLiteral("insert into syb (dh, zwlx, zffs, je, zfsj, czy) values ('202405020004', '撤单退款', '现金', -300, "
                            "'2024-05-02 10:00:00', '陈静')"));
  hotel.exec(QStringLiteral("insert into syslog (czy, cz, sj, bz) values ('陈静', '撤单', '2024-05-02 10:00:20', '撤单 202405020004')"));
  CapturedReports output;
  const auditcore::ReportOutputOverride capture(output);
  withReconciliation(kStart, kEnd, "陈静", [&](TfrmCheck &w) {
    ASSERT_EQ(w.grdErr->rowCount(), 1);
    EXPECT_EQ(w.grdErr->item(0, 0)->text(),
              "2024-05-02 10:00  操作员:陈静  单号:202405020004  撤单 202405020004  退款:300.00(撤单退款)");
    w.btnPrint->click();  // the summary tab
    w.RzPageControl1->setCurrentIndex(4);
    w.btnPrint->click();
    w.RzPageControl1->setCurrentIndex(5);
    w.btnPrint->click();
  });
  ASSERT_EQ(output.reports.size(), 3u);
  const QString header = QString("当班时间：%1至%2      当前操作员：陈静").arg(kStart, kEnd);
  const QStringList summary = texts(output.reports[0]);
  EXPECT_TRUE(summary.contains("交班情况汇总"));
  EXPECT_TRUE(std::any_of(summary.begin(), summary.end(), [&](const QString &t) { return t.contains(header); }))
      << summary.join('\n').toStdString();
  const QStringList business = texts(output.reports[1]);
  EXPECT_TRUE(std::any_of(business.begin(), business.end(),
                          [](const QString &t) { return t.contains("===开房退房情况===") && t.contains("***注："); }));
  const QStringList events = texts(output.reports[2]);
  EXPECT_TRUE(events.contains("本班异常情况明细"));
  EXPECT_FALSE(std::any_of(events.begin(), events.end(), [&](const QString &t) { return t.contains("当班时间："); }))
      << "the abnormal events print without the shift header";
  const QString pdf = qEnvironmentVariable("SCREENSHOT_DIR");
  if (!pdf.isEmpty()) {
    QString error;
    auditcore::WriteReportPdf(output.reports[0], pdf + "/TfrmCheck-summary.pdf", &error);
    auditcore::WriteReportPdf(output.reports[1], pdf + "/TfrmCheck-business.pdf", &error);
  }
}

TEST(ReconciliationWindow, ColumnSettingsOfTheBusinessReport) {
  AuditLibHotel hotel;
  withReconciliation(kStart, kEnd, "***", [&](TfrmCheck &w) {
    EXPECT_TRUE(w.ToolButton6->isVisible());
    const auto settings = modal::whenShown<auditcore::TfrmReportSet>([](auditcore::TfrmReportSet &s) {
      EXPECT_GT(s.FReportId, 0);
      s.btnOK->click();
    });
    w.ToolButton6->click();
  });
  EXPECT_TRUE(hotel.prompter.texts().contains("设置保存成功，报表重新打开生效")) << hotel.prompter.texts().join('\n').toStdString();
}

TEST(ReconciliationWindow, AccessDatabasesAreToldInsteadOfAnEmptyWindow) {
  AuditLibHotel hotel;
  hotel.makeDatabase(QStringLiteral("daduzor"));
  EXPECT_EQ(withReconciliation(kStart, kEnd, "陈静", [](TfrmCheck &) { ADD_FAILURE() << "no window"; }, 0), 0);
  ASSERT_EQ(hotel.prompter.texts().size(), 1);
  EXPECT_TRUE(hotel.prompter.texts()[0].contains("SQL Server"));
}

TEST(ReconciliationWindow, TheFrameStopsWithMinusTwo) {
  AuditLibHotel hotel;
  hotel.removeSettings();
  EXPECT_EQ(withReconciliation(kStart, kEnd, "陈静", [](TfrmCheck &) { ADD_FAILURE() << "no window"; }), -2);
}

}  // namespace
