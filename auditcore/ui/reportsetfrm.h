#pragma once

#include "auditcore/grid/griddataset.h"
#include "auditcore/ui/basefrm.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QWidget;

namespace auditcore {

class DBGridEh;

// Column settings of one configured report: the width and the shown flag of
// each of its columns, edited in place in the report's column rows.
class TfrmReportSet : public TfrmBase {
  Q_OBJECT

 public:
  explicit TfrmReportSet(QWidget *owner = nullptr);

  // The ReportList id of the report; set before the window is shown.
  int FReportId = 0;

  QWidget *Panel1;
  QLabel *Label1;
  QLabel *DBText1;
  DBGridEh *qryField;
  QCheckBox *CheckBox1;
  QWidget *Panel2;
  QPushButton *btnOK;
  QPushButton *btnCancel;
  GridDataSet qryReportField;

  void FormShow();
  void btnOKClick();
  void btnCancelClick();
  // Esc and the close box act as the cancel button.
  void reject() override;

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  // Writes the row being edited; an error is shown and the window stays.
  bool postEdits();
};

}  // namespace auditcore
