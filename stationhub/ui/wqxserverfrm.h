#pragma once

#include <QHostAddress>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "db/core/query.h"
#include "stationhub/directory/directoryclient.h"
#include "stationhub/portmapping/autonat.h"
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
class BackupScheduler;
class TfrmTip;
class WorkstationGrid;
class WorkstationModel;

struct ServerWindowOptions {
  QHostAddress listenAddress = QHostAddress::Any;  // every local address
  QString autostartFolder;                          // empty: the user's autostart folder
  QString programPath;                              // empty: this program
  protocol::PeerAddressRule addressRule;
  std::optional<DirectoryEndpoints> directory;      // empty: the installation's directory host
  TAutoNAT::SearchTarget gatewaySearch;             // where the router search is sent
  std::function<QString()> localAddress;            // empty: platform::localAddressText()
  bool pauseBetweenMappingSteps = true;             // let the user read each step's tip
};

// The server's only window, kept in the notification area: it owns the
// workstation server and the timers, so closing it is what ends the program.
class TfrmWQXServer : public QWidget {
  Q_OBJECT

 public:
  explicit TfrmWQXServer(ServerWindowOptions options = {}, QWidget *parent = nullptr);
  ~TfrmWQXServer() override;

  // The port the workstation server listens on; 0 while it does not.
  quint16 serverPort() const;
  // Why the workstation server could not start; empty while it serves or has not yet tried.
  const QString &notServingReason() const { return notServing_; }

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
  QLabel *lblIP2;
  QLabel *lblIP_Server;
  WorkstationGrid *cxgrd1;
  QFrame *pnl3;
  QPushButton *btnAutoBack;
  QPushButton *btnNetUrl;
  QPushButton *btnMin;
  QPushButton *btnExit;
  QCheckBox *chkAuto;
  QSystemTrayIcon *rztrycn1;
  QMenu *pmMenu;
  QAction *miShow;
  QAction *miDbSet;
  QAction *miExit;
  QMenu *pm1;
  QAction *miStartBack;
  QAction *miEndBack;
  QAction *miBackSet;
  QMenu *pmNetUrl;
  QAction *miStartNet;
  QAction *miEndNet;
  QAction *miSetNet;
  QAction *N1;
  QTimer *tmr1;
  QTimer *tmr2;
  QTimer *tmrAutoBack;
  QTimer *tmrNetServer;
  TAutoNAT *AutoNAT1;
  std::unique_ptr<TfrmTip> frmTip;
  db::Query qry1;
  db::Query qryZDS;

  void tmr1Timer();
  void tmr2Timer();
  void btnMinClick();
  void miShowClick();
  void miDbSetClick();
  void btnExitClick();
  void chkAutoClick();
  // A stop asked for by the system: closes as a confirmed close does, without asking.
  void stopOnSignal(const QString &signalName);

  // The daily backup.
  void btnAutoBackClick();
  void miStartBackClick();
  void miEndBackClick();
  void miBackSetClick();
  void tmrAutoBackTimer();
  BackupScheduler &backupScheduler() { return *backup_; }

  // The online directory.
  void btnNetUrlClick();
  void miStartNetClick();
  void miEndNetClick();
  void miSetNetClick();
  void tmrNetServerTimer();
  const QString &publicAddress() const { return FPublicAddress; }

  // The router's port mapping.
  void N1Click();
  void AutoNAT1TaskSuccess();
  void AutoNAT1TaskFail();
  void ShowTip(const QString &text);

 signals:
  // The user confirmed closing, or the system asked for a stop: the program ends.
  void serverClosed();

 protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void changeEvent(QEvent *event) override;

 private:
  void buildHeader();
  void buildBottom();
  void buildTray();
  void buildBackupControls();
  void buildNetControls();
  void FormCreate();
  void FormShow();
  // Empty once the server listens; otherwise why it does not, for the user.
  QString startServer(const QString &iniFile);
  void showNotServing(const QString &iniFile, const QString &reason);
  void showList(db::Query &query);
  void minimiseToTray();
  void loadBackupState(const QString &iniFile);
  void loadNetState();
  void setHeaderHeight(int height);
  DirectoryEndpoints directoryEndpoints() const;
  int netLogin(QString &publicIp);
  void placeListTitle(int top);  // the list's title and count, on the row of the given top
  void afterPause(int milliseconds, const std::function<void()> &step);
  void addMapping(const QString &description, int port);

  ServerWindowOptions options_;
  WorkstationModel *model_;
  std::unique_ptr<protocol::WorkstationServer> server_;
  bool shown_ = false;
  QString notServing_;
  bool closingUnasked_ = false;
  std::unique_ptr<BackupScheduler> backup_;
  QString FPublicAddress;  // from the last successful login
  bool netPollBusy_ = false;
  QString FLocalAddress;   // the client of both mappings
  int FMappingPort = 0;    // the mapping under way
};

// Drops a menu down under a button.
void dropDown(QMenu *menu, QWidget *button);

}  // namespace stationhub
