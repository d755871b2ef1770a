#pragma once

#include <QString>

#include <optional>

#include "auditcore/shift/handover.h"
#include "platform/ui/basedlg.h"

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;

namespace auditlib {

// The shift handover: the shift's takings and the cash to hand over, recorded
// as a handover on OK; and the hand-in of cash to finance, confirmed by a
// finance login, which may be made several times before the window closes.
class TfrmJB : public platform::TfrmBaseDlg {
  Q_OBJECT

 public:
  explicit TfrmJB(QWidget *owner = nullptr);

  // Handed over by the export before the window is shown.
  QString FShiftStart;
  QString FShiftEnd;
  QString FShiftOperator;

  QTabWidget *RzPageControl1;
  QWidget *TabSheet1;
  QWidget *TabSheet2;
  QWidget *TabSheet3;
  QWidget *TabSheet4;
  QTableWidget *grdXM;
  QTableWidget *grdZFFS;
  QLabel *lblSBZR;
  QLabel *lblBBSR;
  QLabel *lblBBSJ;
  QLabel *lblJBJE;
  QPlainTextEdit *mmoBZ;
  QTableWidget *grdSJXM;
  QTableWidget *grdSJZFFS;
  QLabel *lblSBSYJE;
  QLabel *lblBBSJXJ;
  QLabel *lblBBSYJE;
  QDoubleSpinBox *edtSJJE;
  QDoubleSpinBox *edtXFJE;
  QComboBox *dpCWUser;
  QLineEdit *edtPsw;
  QPlainTextEdit *mmoSJBZ;
  QPushButton *btnPrint;
  QPushButton *btnOK;
  QPushButton *btnCancel;

  void FormShow();
  void LoadShiftData();
  void btnOKClick();
  void btnPrintClick();
  void edtSJJEPropertiesChange();
  bool RecordHandover();
  void HandInToFinance();
  bool CheckFinanceUser();
  void PrintGridPair(QTableWidget &first, QTableWidget &second, const QString &title);

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  void buildHandoverTab();
  void buildHandInTab();
  void buildHiddenTabs();
  void showHandover(const auditcore::HandoverFigures &figures);
  void showHandIn(const auditcore::HandInFigures &figures);

  // What the tabs show, as last loaded; the records take their figures and
  // their time from here.
  std::optional<auditcore::HandoverFigures> handover_;
  std::optional<auditcore::HandInFigures> handIn_;
};

}  // namespace auditlib
