#pragma once

#include <QDateTime>
#include <QString>

#include "auditcore/grid/griddataset.h"
#include "auditcore/shift/shiftsummary.h"
#include "platform/ui/basedlg.h"

class QComboBox;
class QDateTimeEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QTimer;
class QToolBar;
class QToolButton;

namespace auditcore {
class DBGridEh;
struct BusinessSummary;
}  // namespace auditcore

namespace auditlib {

// The handover reconciliation: in shift mode the summary, detail lists,
// business and abnormal events of one shift (after catching its night audits
// up when the hotel asks for it); in summary-only mode the business summary
// of a period and operator the user picks.
class TfrmCheck : public platform::TfrmBaseDlg {
  Q_OBJECT

 public:
  explicit TfrmCheck(QWidget *owner = nullptr);
  ~TfrmCheck() override;

  // Set by the export before the window is shown.
  QString FShiftStart;
  QString FShiftEnd;
  QString FShiftOperator;
  bool FSummaryOnly = false;

  bool FByOperator = false;
  int FHandInMode = 0;
  int FSummaryQueried = 0;
  QDateTime FShiftStartTime;
  QDateTime FShiftEndTime;

  QToolBar *ToolBar1;
  QToolButton *ToolButton1;
  QToolButton *ToolButton2;
  QToolButton *ToolButton6;
  QToolButton *ToolButton3;
  QToolButton *ToolButton4;
  QToolButton *ToolButton10;
  QToolButton *ToolButton5;
  QWidget *Panel5;
  QLabel *Label4;
  QDateTimeEdit *dtStart;
  QDateTimeEdit *dtEnd;
  QLabel *Label6;
  QComboBox *cmbCZY;
  QPushButton *btnSearch;
  QWidget *Panel2;
  QLabel *Label1;
  QLabel *lblDbSJ;
  QLabel *Label2;
  QLabel *lblDBCZY;
  QTabWidget *RzPageControl1;
  auditcore::DBGridEh *dbGridHZ;
  auditcore::DBGridEh *dbGridSY;
  auditcore::DBGridEh *dbGridSJ;
  auditcore::DBGridEh *dbGridWSJ;
  auditcore::DBGridEh *dbGridYYHZ;
  QLabel *labkFTF;
  QLabel *labCW0;
  QLabel *labCW1;
  QLabel *labZF;
  QLabel *labZF1;
  QLabel *labGD;
  QLabel *labGD1;
  QLabel *labFT;
  QTableWidget *grdErr;
  QWidget *Panel1;
  QPushButton *btnPrint;
  QLabel *labBZSM;
  QPushButton *RzBitBtn2;
  QTimer *Timer1;
  auditcore::GridDataSet qryJBHZ;
  auditcore::GridDataSet qryJBMX;
  auditcore::GridDataSet qrySJ;
  auditcore::GridDataSet qryWSJ;
  auditcore::GridDataSet qryYYHZ;

  void FormShow();
  void ShowYyhzYlb();
  void Timer1Timer();
  void btnSearchClick();
  void RzPageControl1Click();
  void btnPrintClick();
  void ToolButton6Click();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void buildToolBar();
  void buildSearchPanel();
  void buildHeaderPanel();
  void buildTabs();
  QWidget *buildBusinessTab();
  void buildBottomPanel();
  auditcore::DBGridEh *makeGrid(QWidget *parent, const char *name, auditcore::GridDataSet &dataSet);

  void showShift();
  void showShiftDetails();
  void showBusiness(const QDateTime &start, const QDateTime &end);
  void showSettlementRemarks(const QDateTime &start, const QDateTime &end);
  auditcore::BusinessSummary shownBusiness() const;

  auditcore::ShiftSummaryTable summaryTable_;
};

}  // namespace auditlib
