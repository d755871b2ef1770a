#include "tipfrm.h"

#include <QLabel>

namespace stationhub {

TfrmTip::TfrmTip(QWidget *owner) : platform::TfrmBaseDlg(owner, QSize(289, 75), Qt::Dialog | Qt::FramelessWindowHint) {
  setObjectName(QStringLiteral("frmTip"));
  setWindowTitle(QStringLiteral("提示"));
  setFixedSize(289, 75);
  pnl1 = new QLabel(QStringLiteral("提示：正在搜索路由器"), this);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  pnl1->setGeometry(rect());
  pnl1->setAlignment(Qt::AlignCenter);
  pnl1->setFrameShape(QFrame::Panel);
  pnl1->setFrameShadow(QFrame::Raised);
  pnl1->setAutoFillBackground(true);
  QFont font(QStringLiteral("宋体"));
  font.setPixelSize(14);
  font.setBold(true);
  pnl1->setFont(font);
}

}  // namespace stationhub
