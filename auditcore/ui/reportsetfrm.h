#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

#include "auditcore/grid/griddataset.h"
#include "auditcore/ui/basefrm.h"

namespace auditcore {

class DBGridEh;

// Column settings of one configured report: the width and the shown flag of
// each of its columns, written back to the report's column rows.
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

 protected:
  void showEvent(QShowEvent *event) override;
};

}  // namespace auditcore
