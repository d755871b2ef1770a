#pragma once

#include <QDateTime>

#include "db/core/query.h"
#include "platform/ui/basedlg.h"

class QCheckBox;
class QDateEdit;
class QFrame;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;

namespace auditlib {

// The night audit an operator starts by hand. It goes through the same
// transaction as the exports, so a day audited here and a day audited by the
// service or the front desk are written alike.
class TfrmRoomCheck : public platform::TfrmBaseDlg {
  Q_OBJECT

 public:
  explicit TfrmRoomCheck(QWidget *owner = nullptr);

  QTabWidget *RzPageControl1;
  QWidget *TabSheet1;
  QLabel *Label3;
  QLabel *lblSJ;
  QLabel *Label1;
  QLabel *lblLastYSSJ;
  QLabel *Label5;
  QLabel *lblYYR;
  QCheckBox *chkDay;
  QDateEdit *dtDay;
  QFrame *Panel1;
  QPushButton *RzBitBtn2;
  QPushButton *RzBitBtn3;
  QTimer *Timer1;
  db::Query qryTemp;

  void FormShow();
  void Timer1Timer();
  void RzBitBtn2Click();

 protected:
  void showEvent(QShowEvent *event) override;

 private:
  QDateTime LastAuditTime();
  void auditShownDay();

  bool auditing_ = false;
};

}  // namespace auditlib
