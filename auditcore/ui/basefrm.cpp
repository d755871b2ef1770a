#include "basefrm.h"

#include <QPalette>

namespace auditcore {

TfrmBase::TfrmBase(QWidget *owner) : platform::TfrmBaseDlg(owner, QSize(538, 396)) {
  setObjectName(QStringLiteral("frmBase"));
  setWindowTitle(QStringLiteral("报表分类"));
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, QColor(0xEC, 0xF6, 0xFF));  // TColor 16774892
  setPalette(palette);
  setAutoFillBackground(true);
}

}  // namespace auditcore
