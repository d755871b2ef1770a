#include "roomchecksgfrm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "auditcore/datamodule.h"
#include "platform/ui/basedlg.h"

namespace auditlib {
namespace {

QLabel *named(QLabel *label, const char *name) {
  label->setObjectName(QLatin1String(name));
  return label;
}

}  // namespace

TFrmRoomCheckSG::TFrmRoomCheckSG(QWidget *owner) : QDialog(owner, Qt::Window) {
  setObjectName(QStringLiteral("FrmRoomCheckSG"));
  setWindowTitle(QStringLiteral("手工夜审"));
  setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
  resize(958, 584);
  if (auditcore::dm) qryYS.setConnection(auditcore::dm->connection());

  auto *topPanel = new QFrame(this);
  topPanel->setObjectName(QStringLiteral("Panel1"));
  topPanel->setFixedHeight(41);
  topPanel->setFrameShape(QFrame::Panel);
  topPanel->setFrameShadow(QFrame::Raised);
  auto *top = new QHBoxLayout(topPanel);
  top->setContentsMargins(8, 4, 8, 4);
  // Placeholder texts of the layout: the window never fills them.
  Label3 = named(new QLabel(QStringLiteral("当前系统时间："), topPanel), "Label3");
  lblSJ = named(new QLabel(QStringLiteral("2010-9-16 12:00:00"), topPanel), "lblSJ");
  Label1 = named(new QLabel(QStringLiteral("上次夜审时间："), topPanel), "Label1");
  lblLastYSSJ = named(new QLabel(QStringLiteral("2010-9-16 12:00:00"), topPanel), "lblLastYSSJ");
  Label4 = named(new QLabel(QStringLiteral("夜审员："), topPanel), "Label4");
  lblUserName = named(new QLabel(QStringLiteral("admin"), topPanel), "lblUserName");
  for (QLabel *label : {Label3, lblSJ, Label1, lblLastYSSJ, Label4, lblUserName}) top->addWidget(label);
  top->addStretch();
  const auto button = [&](const char *name, const QString &text) {
    auto *b = new QPushButton(text, topPanel);
    b->setObjectName(QLatin1String(name));
    top->addWidget(b);
    return b;
  };
  btnYSYJ = button("btnYSYJ", QStringLiteral("生成夜审预检表"));
  btnYSTZ = button("btnYSTZ", QStringLiteral("房租调整"));
  btnPrint = button("btnPrint", QStringLiteral("打印"));
  btnYSGZ = button("btnYSGZ", QStringLiteral("确认夜审过租"));
  btnExit = button("btnExit", QStringLiteral("退出"));
  connect(btnExit, &QPushButton::clicked, this, &QDialog::reject);

  pageControl = new QTabWidget(this);
  pageControl->setObjectName(QStringLiteral("RzPageControl1"));
  auto *page = new QWidget;
  auto *pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  dbGridYS = new QTableView(page);
  dbGridYS->setObjectName(QStringLiteral("dbGridYS"));
  dbGridYS->setEditTriggers(QAbstractItemView::NoEditTriggers);
  dbGridYS->setSelectionBehavior(QAbstractItemView::SelectRows);
  pageLayout->addWidget(dbGridYS);
  pageControl->addTab(page, QStringLiteral("本次夜审房租"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(topPanel);
  layout->addWidget(pageControl);
}

void TFrmRoomCheckSG::showEvent(QShowEvent *event) {
  // Centred on the screen, as the window has no owner to sit over.
  if (!event->spontaneous()) platform::centreOnOwner(this);
  QDialog::showEvent(event);
}

}  // namespace auditlib
