#include "reportsetfrm.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

#include "auditcore/gridui/dbgrideh.h"
#include "auditcore/publicsys.h"
#include "db/core/error.h"
#include "platform/prompter.h"

namespace auditcore {

namespace {

GridColumn settingsColumn(const QString &field, const QString &title, int width, bool readOnly) {
  GridColumn column;
  column.fieldName = field;
  column.title = title;
  column.width = width;
  column.readOnly = readOnly;
  column.alignment = Qt::AlignLeft;
  return column;
}

}  // namespace

TfrmReportSet::TfrmReportSet(QWidget *owner) : TfrmBase(owner) {
  setObjectName(QStringLiteral("frmReportSet"));
  setWindowTitle(QStringLiteral("设置"));
  resize(322, 313);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setGeometry(0, 0, 322, 313 - 41);
  Label1 = new QLabel(QStringLiteral("报表名称："), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(16, 16);
  DBText1 = new QLabel(Panel1);
  DBText1->setObjectName(QStringLiteral("DBText1"));
  DBText1->move(80, 15);

  qryField = new DBGridEh(Panel1);
  qryField->setObjectName(QStringLiteral("qryField"));
  qryField->setGeometry(16, 32, 288, 217);
  qryField->setRowHeight(20);
  qryField->setTitleHeight(20);
  qryField->setAlternateRowColor(QColor(0xF5, 0xF8, 0xF7));  // TColor 16251125
  qryField->setFixedColor(QColor(0xEC, 0xF6, 0xFF));         // TColor 16774892
  qryField->setReadOnly(false);
  qryField->view()->setTabKeyNavigation(true);
  GridColumn isshow = settingsColumn(QStringLiteral("isshow"), QStringLiteral("显示"), 42, false);
  isshow.alignment = Qt::AlignCenter;
  isshow.checkBox = true;
  GridColumn isprint = settingsColumn(QStringLiteral("isprint"), QStringLiteral("打印"), 35, false);
  isprint.visible = false;
  qryField->model().setColumns({settingsColumn(QStringLiteral("title"), QStringLiteral("列名"), 134, true),
                                settingsColumn(QStringLiteral("width"), QStringLiteral("宽度"), 40, false),
                                settingsColumn(QStringLiteral("align"), QStringLiteral("对齐"), 35, true), isshow,
                                isprint});
  qryField->setDataSet(&qryReportField);

  CheckBox1 = new QCheckBox(QStringLiteral("横向打印"), Panel1);
  CheckBox1->setObjectName(QStringLiteral("CheckBox1"));
  CheckBox1->hide();

  Panel2 = new QWidget(this);
  Panel2->setObjectName(QStringLiteral("Panel2"));
  Panel2->setGeometry(0, 313 - 41, 322, 41);
  btnOK = new QPushButton(QStringLiteral("保存(&S)"), Panel2);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btnOK->setGeometry(132, 5, 80, 30);
  btnCancel = new QPushButton(QStringLiteral("取消(&C)"), Panel2);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(224, 5, 80, 30);
  btnOK->setAutoDefault(false);
  btnCancel->setAutoDefault(false);

  connect(btnOK, &QPushButton::clicked, this, &TfrmReportSet::btnOKClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmReportSet::btnCancelClick);
  // Leaving a row writes what was changed in it.
  connect(qryField->view()->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex &current, const QModelIndex &) {
            if (qryReportField.editingRow() >= 0 && qryReportField.editingRow() != current.row()) postEdits();
          });
}

void TfrmReportSet::showEvent(QShowEvent *event) {
  TfrmBase::showEvent(event);
  FormShow();
}

void TfrmReportSet::FormShow() {
  qryReportField.open(QStringLiteral("select * from reportfield where reportid=") + QString::number(FReportId));
  if (!qryReportField.active() || qryReportField.rowCount() == 0) {
    ShowInfo(QStringLiteral("参数错误"));
    // Closed once the showing is over, so the modal loop sees it.
    QMetaObject::invokeMethod(this, &TfrmReportSet::reject, Qt::QueuedConnection);
    return;
  }
  qryField->view()->setCurrentIndex(qryField->model().index(0, 1));
}

bool TfrmReportSet::postEdits() {
  try {
    qryReportField.post();
    return true;
  } catch (const db::Error &e) {
    platform::prompter().inform(e.message(), QString(), platform::MessageIcon::Error);
    return false;
  }
}

void TfrmReportSet::btnOKClick() {
  qryField->commitEdit();
  if (postEdits()) accept();
}

void TfrmReportSet::btnCancelClick() {
  qryReportField.cancel();
  TfrmBase::reject();
}

void TfrmReportSet::reject() { btnCancelClick(); }

}  // namespace auditcore
