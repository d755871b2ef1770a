#pragma once

#include <QDialog>

#include "auditcore/grid/griddataset.h"

class QDateTimeEdit;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QSplitter;
class QToolBar;
class QToolButton;

namespace auditcore {
class DBGridEh;
}

namespace auditlib {

// The check-in, extension and cancellation lists of a period, each a
// configured grid report, filtered by bill, room and guest name.
class TfrmKXT : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmKXT(QWidget *owner = nullptr);

  QToolBar *ToolBar1;
  QToolButton *ToolButton1;
  QToolButton *ToolButton2;
  QToolButton *ToolButton6;
  QToolButton *ToolButton3;
  QToolButton *ToolButton4;
  QToolButton *ToolButton10;
  QToolButton *ToolButton5;
  QWidget *Panel5;
  QDateTimeEdit *dtStart;
  QDateTimeEdit *dtEnd;
  QLineEdit *txtDH;
  QLineEdit *txtFH;
  QLineEdit *txtName;
  QPushButton *btnSearch;
  QSplitter *splitter;
  QGroupBox *GroupBox1;
  QGroupBox *GroupBox2;
  QGroupBox *GroupBox3;
  auditcore::DBGridEh *dbGridKF;
  auditcore::DBGridEh *dbGridXZ;
  auditcore::DBGridEh *dbGridCD;
  auditcore::GridDataSet qryKF;
  auditcore::GridDataSet qryXZ;
  auditcore::GridDataSet qryCD;

  void FormShow();
  void btnSearchClick();

 protected:
  void showEvent(QShowEvent *event) override;
  // Esc leaves the window open: only "关闭ESC" and the close box end it.
  void keyPressEvent(QKeyEvent *event) override;

 private:
  QWidget *buildFilterPanel();
  auditcore::DBGridEh *buildGrid(QGroupBox *box, const char *name, auditcore::GridDataSet &dataSet);
};

}  // namespace auditlib
