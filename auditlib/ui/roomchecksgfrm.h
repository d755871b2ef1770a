#pragma once

#include <QDialog>

#include "db/core/query.h"

class QLabel;
class QPushButton;
class QTableView;
class QTabWidget;

namespace auditlib {

// The manual night-audit window: it shows its layout and closes; it audits
// nothing, and its grid is never filled.
class TFrmRoomCheckSG : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmRoomCheckSG(QWidget *owner = nullptr);

  QLabel *Label3;
  QLabel *lblSJ;
  QLabel *Label1;
  QLabel *lblLastYSSJ;
  QLabel *Label4;
  QLabel *lblUserName;
  QPushButton *btnYSYJ;
  QPushButton *btnYSTZ;
  QPushButton *btnPrint;
  QPushButton *btnYSGZ;
  QPushButton *btnExit;
  QTabWidget *pageControl;
  QTableView *dbGridYS;
  db::Query qryYS;

 protected:
  void showEvent(QShowEvent *event) override;
};

}  // namespace auditlib
