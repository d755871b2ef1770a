#include "dbsetfrm.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>

#include "cipher/softkey.h"
#include "platform/inifile.h"
#include "platform/ui/basedlg.h"
#include "stationhub/ui/typedlimit.h"
#include "stationhub/vkbasefun.h"

namespace stationhub {
namespace {

QFont fontOf(const QString &family, int pixels, bool bold = false) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QLabel *rowLabel(const char *name, const QString &text, int y, QWidget *parent) {
  auto *label = new QLabel(text, parent);
  label->setObjectName(QLatin1String(name));
  label->setFont(fontOf(QStringLiteral("宋体"), 14));
  label->setGeometry(28, y + 3, 70, 18);
  return label;
}

QLineEdit *rowEdit(const char *name, int y, QWidget *parent) {
  auto *edit = new QLineEdit(parent);
  edit->setObjectName(QLatin1String(name));
  edit->setFont(fontOf(QStringLiteral("宋体"), 14));
  edit->setGeometry(104, y, 162, 24);
  return edit;
}

}  // namespace

TfrmDBSet::TfrmDBSet(QString iniFile, QWidget *owner) : QDialog(owner), FIniFile(std::move(iniFile)) {
  setObjectName(QStringLiteral("frmDBSet"));
  setWindowTitle(QStringLiteral("数据库连接参数设置"));
  setFont(fontOf(QStringLiteral("宋体"), 12));
  setFixedSize(296, 267);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // The frame look of the edit boxes: a light yellow box while focused.
  setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #A0A0A0; padding: 1px 3px; background: white; }"
                               "QLineEdit:hover { border-color: #6A8CC8; }"
                               "QLineEdit:focus { border-color: #3C6CC0; background: #FFFFCC; }"));

  pnl1 = new QFrame(this);
  pnl1->setObjectName(QStringLiteral("pnl1"));
  pnl1->setGeometry(0, 0, 296, 57);
  lblLB = new QLabel(QStringLiteral("数据库连接"), pnl1);
  lblLB->setObjectName(QStringLiteral("lblLB"));
  lblLB->setFont(fontOf(QStringLiteral("黑体"), 24, true));
  lblLB->setGeometry(16, 4, 200, 30);
  lbl5 = new QLabel(QStringLiteral("设置sql server数据库的连接参数"), pnl1);
  lbl5->setObjectName(QStringLiteral("lbl5"));
  lbl5->setGeometry(40, 36, 240, 16);
  bvl1 = new QFrame(this);
  bvl1->setObjectName(QStringLiteral("bvl1"));
  bvl1->setFrameShape(QFrame::HLine);
  bvl1->setFrameShadow(QFrame::Sunken);
  bvl1->setGeometry(0, 57, 296, 2);

  lbl1 = rowLabel("lbl1", QStringLiteral("服务器名"), 76, this);
  edtDbServer = rowEdit("edtDbServer", 76, this);
  serverLimit_ = new TypedLengthLimit(edtDbServer, 50);
  lbl2 = rowLabel("lbl2", QStringLiteral("数据库名"), 110, this);
  edtDbName = rowEdit("edtDbName", 110, this);
  nameLimit_ = new TypedLengthLimit(edtDbName, 30);
  lbl3 = rowLabel("lbl3", QStringLiteral("用 户 名"), 144, this);
  edtDbUser = rowEdit("edtDbUser", 144, this);
  userLimit_ = new TypedLengthLimit(edtDbUser, 30);
  lbl4 = rowLabel("lbl4", QStringLiteral("密    码"), 178, this);
  edtDbPsw = rowEdit("edtDbPsw", 178, this);
  edtDbPsw->setEchoMode(QLineEdit::Password);      // a password is not shown on the screen
  pswLimit_ = new TypedLengthLimit(edtDbPsw, 30);  // the stored text may be longer
  edtDbPsw2 = new QLineEdit(this);
  edtDbPsw2->setObjectName(QStringLiteral("edtDbPsw2"));
  edtDbPsw2->hide();
  connect(edtDbPsw, &QLineEdit::textChanged, this, &TfrmDBSet::edtDbPswChange);

  btnSave = new QPushButton(style()->standardIcon(QStyle::SP_DialogOkButton), QStringLiteral("确定(&O)"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnSave->setGeometry(56, 222, 86, 28);
  btnSave->setDefault(true);
  btnCancel = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("取消(&C)"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnCancel->setGeometry(156, 222, 86, 28);
  connect(btnSave, &QPushButton::clicked, this, &TfrmDBSet::btnSaveClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmDBSet::btnCancelClick);
}

TfrmDBSet::~TfrmDBSet() {
  if (conMain) conMain->close();
}

void TfrmDBSet::showEvent(QShowEvent *event) {
  if (!shown_) {
    shown_ = true;
    FormShow();
    platform::centreOnOwner(this);
  }
  QDialog::showEvent(event);
}

bool TfrmDBSet::passwordEnciphered() const {
  return ReadIniInt(FIniFile, QStringLiteral("Main"), QStringLiteral("DbPswEncry"), 0) == 1;
}

void TfrmDBSet::FormShow() {
  const QString section = QStringLiteral("FrmMain");
  // Stored values load whole, however long: the limits are for typing, and a
  // value cut here would be saved cut.
  serverLimit_->setText(ReadIniStr(FIniFile, section, QStringLiteral("StrDbServer"), QStringLiteral(".")));
  nameLimit_->setText(ReadIniStr(FIniFile, section, QStringLiteral("StrDbName"), QStringLiteral("daduzor")));
  userLimit_->setText(ReadIniStr(FIniFile, section, QStringLiteral("StrDbUser"), QStringLiteral("sa")));
  pswLimit_->setText(ReadIniStr(FIniFile, section, QStringLiteral("StrDbPsw"), QString()));
  QString plain = edtDbPsw->text();
  if (passwordEnciphered()) plain = cipher::DecryptStoredPassword(plain);
  edtDbPsw2->setText(plain);
}

void TfrmDBSet::edtDbPswChange() { edtDbPsw2->setText(edtDbPsw->text()); }

bool TfrmDBSet::CheckInput() {
  const struct {
    QLineEdit *edit;
    const char16_t *message;
  } required[] = {
      {edtDbServer, u"服务器名不能为空"},
      {edtDbName, u"数据库不能为空"},
      {edtDbUser, u"用户名不能为空"},
  };
  for (const auto &r : required) {
    if (DelphiTrim(r.edit->text()).isEmpty()) {
      ShowInfo(QString::fromUtf16(r.message));
      r.edit->setFocus();
      return false;
    }
  }
  return true;
}

void TfrmDBSet::btnSaveClick() {
  if (!CheckInput()) return;
  QString stored;
  try {
    stored = edtDbPsw2->text();
    if (passwordEnciphered()) stored = cipher::EncryptStoredPassword(stored);
    db::ConnectionSettings settings;
    settings.server = edtDbServer->text();
    settings.database = edtDbName->text();
    settings.user = edtDbUser->text();
    settings.password = edtDbPsw2->text();
    if (conMain) conMain->close();
    conMain = db::Connection::create(settings);
    conMain->open();
  } catch (const std::exception &e) {
    ShowInfo(QStringLiteral("数据库连接失败！请确认您的配置正确\n") + QString::fromUtf8(e.what()));
    return;
  }
  pswLimit_->setText(stored);
  if (saveSettings()) accept();
}

bool TfrmDBSet::saveSettings() {
  const QString section = QStringLiteral("FrmMain");
  const std::pair<const char *, QString> values[] = {
      {"StrDbServer", edtDbServer->text()}, {"StrDbName", edtDbName->text()}, {"StrDbUser", edtDbUser->text()},
      {"StrDbPsw", edtDbPsw->text()},       {"dbtype", QStringLiteral("0")},
  };
  try {
    platform::IniFile ini(FIniFile);
    for (const auto &[key, value] : values) ini.writeString(section, QLatin1String(key), value);
  } catch (const std::exception &) {
    ShowInfo(QStringLiteral("数据库连接参数保存失败，请确认设置文件\"%1\"可以写入").arg(FIniFile));
    return false;
  }
  return true;
}

void TfrmDBSet::btnCancelClick() { reject(); }

bool ShowDbSettings() {
  TfrmDBSet dialog(settingsFile());
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace stationhub
