// Every window of the night audit, the check-in report, the reconciliation and
// the handover, opened through its export on the generated hotel with its
// grids filled, and every printout of them, measured as a cashier would read
// them: no text wider than its cell or box, no box with fewer lines than its
// text, no printed table past its band. Once on a desktop of the default font
// and once on one whose font is 12 points; the windows keep their own fonts.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTimeEdit>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>

#include "auditcore/gridui/dbgrideh.h"
#include "auditcore/gridui/gridprint.h"
#include "auditcore/print/reportrender.h"
#include "auditcore/ui/reportsetfrm.h"
#include "auditlib/application.h"
#include "auditlib/auditlib.h"
#include "auditlib/ui/checkfrm.h"
#include "auditlib/ui/jbfrm.h"
#include "auditlib/ui/kxtfrm.h"
#include "auditlib/ui/roomcheckfrm.h"
#include "auditlib/ui/roomchecksgfrm.h"
#include "auditlib/ui/waitfrm.h"
#include "auditlib_hotel.h"
#include "modal.h"
#include "printfit.h"
#include "screenshot.h"
#include "widgetfit.h"

namespace {

using namespace auditlib;

constexpr const char *kShiftStart = "2024-05-02 08:00:00";
constexpr const char *kShiftEnd = "2024-05-02 16:00:00";

class CapturedReports : public auditcore::ReportOutput {
 public:
  void show(const auditcore::PreparedReport &report) override { reports.push_back(report); }
  std::vector<auditcore::PreparedReport> reports;
};

// The desktop's default font for the life of the object.
class DesktopFont {
 public:
  explicit DesktopFont(int points) : saved_(QApplication::font()) {
    if (points <= 0) return;
    QFont font = saved_;
    font.setPointSize(points);
    QApplication::setFont(font);
  }
  ~DesktopFont() { QApplication::setFont(saved_); }

 private:
  QFont saved_;
};

void waitFor(const std::function<bool()> &done) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The hotel with what a shift of a real one has besides the generated days:
// refunds of cancelled check-ins with their log remarks.
void addCancellations(AuditLibHotel &hotel) {
  hotel.exec(QStringLiteral("insert into syb (dh, fh, zwlx, zffs, je, zfsj, czy) values ('202405020031', '8203', '撤单退款', "
                            "'现金', -200, '2024-05-02 10:20:00', '陈静')"));
  hotel.exec(QStringLiteral("insert into syslog (czy, cz, sj, bz) values ('陈静', '撤单', '2024-05-02 10:20:30', "
                            "'撤单 单号:202405020031 房号:8203 宾客:欧阳明月 押金全额退还现金，预订取消，入住时间不到十分钟')"));
  hotel.exec(QStringLiteral("insert into syb (dh, fh, zwlx, zffs, je, zfsj, czy) values ('202405020032', '8105', '撤单退款', "
                            "'银行卡', -1280.5, '2024-05-02 11:05:00', '陈静')"));
}

class WindowsFit : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    addCancellations(hotel);
    // The catch-up and the summary read audited days.
    for (const char *day : {"2024-05-01", "2024-05-02", "2024-05-03"}) ASSERT_EQ(DayRoomCheck(1, day, "张三"), 0);
    hotel.exec(QStringLiteral("insert into 管理员 (用户名, psw) values ('财务', 'd2293e30f0c964c5f6242486aa8a483c')"));
  }

  // Measures the window on every tab; its screenshots (one a tab) go where
  // SCREENSHOT_DIR says.
  void survey(QWidget &window, const QString &name) {
    QCoreApplication::processEvents();
    for (const QString &problem : UnfitTextsOnEveryTab(window)) screen << name + QStringLiteral(": ") + problem;
    const QString suffix = GetParam() > 0 ? QStringLiteral("-%1pt").arg(GetParam()) : QString();
    const QList<QTabWidget *> pages = window.findChildren<QTabWidget *>();
    if (pages.isEmpty()) {
      saveScreenshot(window, (name + suffix).toUtf8().constData());
      return;
    }
    QTabWidget *tabs = pages.first();
    const int shown = tabs->currentIndex();
    for (int i = 0; i < tabs->count(); ++i) {
      if (!tabs->isTabVisible(i)) continue;
      tabs->setCurrentIndex(i);
      QCoreApplication::processEvents();
      saveScreenshot(window, (name + QStringLiteral("-tab%1").arg(i) + suffix).toUtf8().constData());
    }
    tabs->setCurrentIndex(shown);
  }

  AuditLibHotel hotel;
  QStringList screen;
  CapturedReports printed;
};

TEST_P(WindowsFit, EveryWindowTabAndPrintout) {
  const DesktopFont desktop(GetParam());
  const auditcore::ReportOutputOverride capture(printed);

  {
    const auto driver = modal::whenShown<TfrmRoomCheck>([&](TfrmRoomCheck &w) { survey(w, "TfrmRoomCheck"); });
    ShowVKRoomCheck(1, "张三");
  }
  {
    const auto driver = modal::whenShown<TFrmRoomCheckSG>([&](TFrmRoomCheckSG &w) { survey(w, "TFrmRoomCheckSG"); });
    SGRoomCheck(1, "张三");
  }
  {
    const auto driver = modal::whenShown<TfrmKXT>([&](TfrmKXT &w) {
      w.dtStart->setDateTime(at("2024-05-01 00:00:00"));
      w.dtEnd->setDateTime(at("2024-05-04 23:59:00"));
      w.btnSearchClick();
      EXPECT_GT(w.dbGridKF->model().totalRows(), 0);
      survey(w, "TfrmKXT");
    });
    VK_KTXBB(1, "开房续住撤单报表");
  }
  {
    const auto driver = modal::whenShown<TfrmCheck>([&](TfrmCheck &w) {
      survey(w, "TfrmCheck");
      EXPECT_GT(w.dbGridYYHZ->model().totalRows(), 0) << "the business tab was opened";
      EXPECT_EQ(w.grdErr->rowCount(), 2);
      for (int tab = 0; tab < w.RzPageControl1->count(); ++tab) {
        w.RzPageControl1->setCurrentIndex(tab);
        w.btnPrintClick();
      }
    });
    VK_JBCheck(1, kShiftStart, kShiftEnd, "陈静");
  }
  {
    const auto driver = modal::whenShown<TfrmCheck>([&](TfrmCheck &w) {
      waitFor([&w] { return w.FSummaryQueried != 0; });
      survey(w, "TfrmCheck-summary");
      w.btnPrintClick();
      const auto settings = modal::whenShown<auditcore::TfrmReportSet>(
          [&](auditcore::TfrmReportSet &s) { survey(s, "TfrmReportSet"); });
      w.ToolButton6Click();
    });
    VK_JBCheck(1, kShiftStart, kShiftEnd, "***");
  }
  {
    const auto driver = modal::whenShown<TfrmJB>([&](TfrmJB &w) {
      survey(w, "TfrmJB");
      // The rows keep their height on any desktop, so the rows that show at
      // the default font show at every one.
      for (QTableWidget *grid : {w.grdXM, w.grdZFFS, w.grdSJXM, w.grdSJZFFS}) {
        EXPECT_EQ(grid->rowHeight(0), 22) << grid->objectName().toStdString();
      }
      w.RzPageControl1->setCurrentWidget(w.TabSheet1);
      w.btnPrintClick();
      w.RzPageControl1->setCurrentWidget(w.TabSheet2);
      w.btnPrintClick();
    });
    VK_JB(1, "2024-05-05 08:00:00", "2024-05-05 10:00:00", "张三");
  }
  {
    TfrmWait wait;
    wait.show();
    survey(wait, "TfrmWait");
    TfrmWait0 waitPanel;
    waitPanel.show();
    survey(waitPanel, "TfrmWait0");
  }

  EXPECT_EQ(screen, QStringList());
  ASSERT_EQ(printed.reports.size(), 9u) << "six tabs, the summary and the two tabs of the handover";
  QStringList paper;
  for (const auditcore::PreparedReport &report : printed.reports) paper << UnfitBoxes(report);
  EXPECT_EQ(paper, QStringList());

  const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
  if (!folder.isEmpty()) {
    for (size_t i = 0; i < printed.reports.size(); ++i) {
      const QString suffix = GetParam() > 0 ? QStringLiteral("-%1pt").arg(GetParam()) : QString();
      auditcore::WriteReportPdf(printed.reports[i], QStringLiteral("%1/print%2-%3%4.pdf").arg(folder).arg(i).arg(printed.reports[i].title, suffix),
                                nullptr);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(DesktopFonts, WindowsFit, ::testing::Values(0, 12),
                         [](const auto &info) { return info.param == 0 ? std::string("default") : std::to_string(info.param) + "pt"; });

// What a reader takes from the paper: the abnormal events keep their refund
// amounts and the business summary its closing note, read back from the PDF.
TEST(PrintedPages, KeepEveryFigureAndLine) {
  const QString pdftotext = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (pdftotext.isEmpty()) GTEST_SKIP() << "pdftotext (poppler-utils, installed by scripts/setup) is missing";
  AuditLibHotel hotel;
  addCancellations(hotel);
  CapturedReports printed;
  const auditcore::ReportOutputOverride capture(printed);
  {
    const auto driver = modal::whenShown<TfrmCheck>([&](TfrmCheck &w) {
      for (int tab : {4, 5}) {
        w.RzPageControl1->setCurrentIndex(tab);
        w.btnPrintClick();
      }
    });
    VK_JBCheck(1, kShiftStart, kShiftEnd, "陈静");
  }
  ASSERT_EQ(printed.reports.size(), 2u);
  QTemporaryDir folder;
  const auto textOf = [&](const auditcore::PreparedReport &report) {
    const QString pdf = folder.filePath(QStringLiteral("page.pdf"));
    QString error;
    EXPECT_TRUE(auditcore::WriteReportPdf(report, pdf, &error)) << error.toStdString();
    QProcess reader;
    reader.start(pdftotext, {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    reader.waitForFinished(30000);
    return QString::fromUtf8(reader.readAllStandardOutput()).simplified().remove(QLatin1Char(' '));
  };
  const QString summary = textOf(printed.reports[0]);
  EXPECT_TRUE(summary.contains(QStringLiteral("***注：括号()内区分为本操作员***"))) << summary.toStdString();
  const QString events = textOf(printed.reports[1]);
  for (const char *figure : {"退款:200.00(撤单退款)", "2024-05-0210:20", "2024-05-0211:05", "单号:202405020032(撤单退款)"}) {
    EXPECT_TRUE(events.contains(QString::fromUtf8(figure))) << figure << "\n" << events.toStdString();
  }
}

// Qt's own buttons of every question speak the windows' language once the
// library has brought up its application.
TEST(QtTexts, StandardButtonsInChinese) {
  ensureApplication();
  QMessageBox box(QMessageBox::Question, QString(), QStringLiteral("您确定要执行交班操作吗？"),
                  QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok | QMessageBox::Cancel);
  QStringList texts;
  for (QMessageBox::StandardButton button : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok, QMessageBox::Cancel}) {
    texts << box.button(button)->text();
  }
  EXPECT_EQ(texts, (QStringList{"是(&Y)", "否(&N)", "确定", "取消"}));
}

}  // namespace
