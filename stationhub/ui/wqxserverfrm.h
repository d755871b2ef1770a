#pragma once

#include <QHostAddress>
#include <QWidget>

#include <memory>

#include "db/core/query.h"
#include "stationhub/protocol/machinenames.h"

class QCheckBox;
class QFrame;
class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QSystemTrayIcon;
class QTimer;

namespace stationhub {

namespace protocol {
class WorkstationServer;
}
class WorkstationGrid;
class WorkstationModel;

struct ServerWindowOptions {
  QHostAddress listenAddress = QHostAddress::Any;  // every local address
  QString autostartFolder;                          // empty: the user's autostart folder
  QString programPath;                              // empty: this program
  protocol::PeerAddressRule addressRule;
};

// The one window of the server: it starts the workstation server, shows the
// local address and the live list of connected workstations, writes the
// heartbeat every two seconds, and lives in the notification area.
class TfrmWQXServer : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmWQXServer(ServerWindowOptions options = {}, QWidget *parent = nullptr);
  ~TfrmWQXServer() override;

  // The port the workstation server listens on; 0 while it does not.
  quint16 serverPort() const;

  QFrame *pnl1;
  QFrame *pnl2;
  QLabel *img1;
  QLabel *Image1;
  QLabel *lbl1;
  QLabel *lblVer;
  QLabel *lblStations;
  QLabel *lblCurCount;
  QLabel *lblTitle;
  QLabel *lblMKSL;
  QLabel *lblLocalIP;
  QLabel *lblIP;
  WorkstationGrid *cxgrd1;
  QFrame *pnl3;
  QPushButton *btnMin;
  QPushButton *btnExit;
  QCheckBox *chkAuto;
  QSystemTrayIcon *rztrycn1;
  QMenu *pmMenu;
  QAction *miShow;
  QAction *miDbSet;
  QAction *miExit;
  QTimer *tmr1;
  QTimer *tmr2;
  db::Query qry1;
  db::Query qryZDS;

  void tmr1Timer();
  void tmr2Timer();
  void btnMinClick();
  void miShowClick();
  void miDbSetClick();
  void btnExitClick();
  void chkAutoClick();

 signals:
  // The user confirmed closing: the program ends.
  void serverClosed();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void buildHeader();
  void buildBottom();
  void buildTray();
  void FormCreate();
  void FormShow();
  bool startServer(const QString &iniFile);
  void showList(db::Query &query);
  void minimiseToTray();

  ServerWindowOptions options_;
  WorkstationModel *model_;
  std::unique_ptr<protocol::WorkstationServer> server_;
  bool shown_ = false;
};

}  // namespace stationhub
