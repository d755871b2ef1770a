#include "jbfrm.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>

#include <algorithm>

#include "auditcore/gridui/gridprint.h"
#include "auditcore/publicsys.h"
#include "auditlib/ui/busycursor.h"
#include "auditlib/ui/gridpairprint.h"
#include "auditlib/ui/handlererror.h"
#include "db/core/error.h"
#include "platform/ui/tabheight.h"

namespace auditlib {
namespace {

using auditcore::GridRows;
using platform::Money;

constexpr int kMemoLength = 120;
const QColor kHeadingFill(0xDD, 0xDD, 0xDD);

template <typename Widget>
Widget *named(Widget *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

constexpr int kRowHeight = 22;

// The rows keep their height whatever the desktop's font (the grid's own fits
// them), and the grid is cut to whole rows: a row half shown reads as the
// last one, where the scroll bar tells that more follow.
QTableWidget *nameValueGrid(QWidget *parent, const char *name, const QRect &geometry) {
  auto *grid = named(new QTableWidget(0, 2, parent), name);
  grid->horizontalHeader()->hide();
  grid->verticalHeader()->hide();
  grid->verticalHeader()->setMinimumSectionSize(kRowHeight);
  grid->verticalHeader()->setDefaultSectionSize(kRowHeight);
  grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  const int frame = 2 * grid->frameWidth();
  const int rows = (geometry.height() - frame) / kRowHeight;
  grid->setGeometry(geometry.x(), geometry.y(), geometry.width(), rows * kRowHeight + frame);
  grid->setShowGrid(false);
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionMode(QAbstractItemView::NoSelection);
  grid->setFocusPolicy(Qt::NoFocus);
  grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  return grid;
}

// Shows the rows: a heading (no amount, or the total) grey and bold from
// `firstStyledRow` on, amounts right-aligned from `firstRightAlignedRow` on.
// Rows of an earlier, longer load do not stay behind.
void fillGrid(QTableWidget &grid, const GridRows &rows, int firstStyledRow, int firstRightAlignedRow) {
  // 160 and 120 pixels, unless the font in use needs more for a full time of day.
  const int valueWidth = std::max(120, grid.fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00 00:00:00")) + 10);
  grid.setColumnWidth(0, 280 - valueWidth);
  grid.setColumnWidth(1, valueWidth);
  grid.setRowCount(static_cast<int>(rows.size()));
  for (int r = 0; r < grid.rowCount(); ++r) {
    const auditcore::GridRow &row = rows[static_cast<size_t>(r)];
    const bool heading = r >= firstStyledRow && (row.value.isEmpty() || row.name == QStringLiteral("合计"));
    for (int c = 0; c < 2; ++c) {
      auto *item = new QTableWidgetItem(c == 0 ? row.name : row.value);
      Qt::Alignment alignment = Qt::AlignVCenter;
      alignment |= c == 1 && r >= firstRightAlignedRow ? Qt::AlignRight : Qt::AlignLeft;
      item->setTextAlignment(alignment);
      if (heading) {
        item->setBackground(kHeadingFill);
        QFont bold = grid.font();
        bold.setBold(true);
        item->setFont(bold);
      }
      grid.setItem(r, c, item);
    }
  }
}

QLabel *caption(const QString &text, QWidget *parent, int x, int y, int width = 120) {
  auto *label = new QLabel(text, parent);
  label->setGeometry(x, y, width, 20);
  return label;
}

// An amount beside its caption, right-aligned in bold 楷体.
QLabel *amountLabel(QWidget *parent, const char *name, int y, const QColor &colour, int pixelSize = 14) {
  auto *label = named(new QLabel(QStringLiteral("0.00"), parent), name);
  label->setGeometry(430, y, 165, pixelSize + 8);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont font(QStringLiteral("楷体_GB2312"));
  font.setPixelSize(pixelSize);
  font.setBold(true);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, colour);
  label->setPalette(palette);
  return label;
}

QPlainTextEdit *memo(QWidget *parent, const char *name, const QRect &geometry) {
  auto *edit = named(new QPlainTextEdit(parent), name);
  edit->setGeometry(geometry);
  // A remark is at most kMemoLength characters, as the records hold it.
  QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [edit] {
    const QString text = edit->toPlainText();
    if (text.size() <= kMemoLength) return;
    edit->setPlainText(text.left(kMemoLength));
    edit->moveCursor(QTextCursor::End);
  });
  return edit;
}

QDoubleSpinBox *currencyEdit(QWidget *parent, const char *name, int y) {
  auto *edit = named(new QDoubleSpinBox(parent), name);
  edit->setGeometry(430, y, 165, 22);
  edit->setDecimals(2);
  edit->setRange(-999999999.99, 999999999.99);
  edit->setButtonSymbols(QAbstractSpinBox::NoButtons);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = edit->font();
  bold.setBold(true);
  edit->setFont(bold);
  return edit;
}

Money moneyOf(const QDoubleSpinBox &edit) { return Money::fromDouble(edit.value()); }

}  // namespace

TfrmJB::TfrmJB(QWidget *owner) : platform::TfrmBaseDlg(owner, QSize(612, 467)) {
  setObjectName(QStringLiteral("frmJB"));
  setWindowTitle(QStringLiteral("交班"));
  setFixedSize(612, 467);

  RzPageControl1 = named(new QTabWidget(this), "RzPageControl1");
  RzPageControl1->setGeometry(0, 0, 612, 426);
  platform::SetTabHeight(*RzPageControl1, 25);
  buildHandoverTab();
  buildHandInTab();
  buildHiddenTabs();

  auto *panel = named(new QFrame(this), "Panel1");
  panel->setGeometry(0, 426, 612, 41);
  btnPrint = named(new QPushButton(QStringLiteral("打印(&P)"), panel), "btnPrint");
  btnPrint->setGeometry(8, 8, 80, 26);
  // Enter never prints: the dialog has no default button.
  btnPrint->setAutoDefault(false);
  btnOK = named(new QPushButton(QStringLiteral("确定(&O)"), panel), "btnOK");
  btnOK->setGeometry(436, 8, 80, 26);
  btnOK->setAutoDefault(false);
  btnCancel = named(new QPushButton(QStringLiteral("取消(&C)"), panel), "btnCancel");
  btnCancel->setGeometry(524, 8, 80, 26);
  btnCancel->setAutoDefault(false);
  connect(btnOK, &QPushButton::clicked, this, [this] { runHandler([this] { btnOKClick(); }); });
  connect(btnPrint, &QPushButton::clicked, this, [this] { runHandler([this] { btnPrintClick(); }); });
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmJB::buildHandoverTab() {
  TabSheet1 = named(new QWidget, "TabSheet1");
  RzPageControl1->addTab(TabSheet1, QStringLiteral("  交班  "));
  grdXM = nameValueGrid(TabSheet1, "grdXM", QRect(4, 4, 297, 386));
  grdZFFS = nameValueGrid(TabSheet1, "grdZFFS", QRect(307, 4, 297, 185));
  caption(QStringLiteral("上班转入现金："), TabSheet1, 315, 200);
  lblSBZR = amountLabel(TabSheet1, "lblSBZR", 198, Qt::blue);
  caption(QStringLiteral("+"), TabSheet1, 315, 220, 12);
  caption(QStringLiteral("本班收入现金："), TabSheet1, 315, 238);
  lblBBSR = amountLabel(TabSheet1, "lblBBSR", 236, Qt::blue);
  caption(QStringLiteral("-"), TabSheet1, 315, 258, 12);
  caption(QStringLiteral("本班已上缴现金："), TabSheet1, 315, 276);
  lblBBSJ = amountLabel(TabSheet1, "lblBBSJ", 274, Qt::magenta);
  caption(QStringLiteral("="), TabSheet1, 315, 296, 12);
  caption(QStringLiteral("本班交班金额："), TabSheet1, 315, 316);
  lblJBJE = amountLabel(TabSheet1, "lblJBJE", 310, Qt::red, 20);
  caption(QStringLiteral("备注："), TabSheet1, 315, 342);
  mmoBZ = memo(TabSheet1, "mmoBZ", QRect(355, 342, 245, 48));
}

void TfrmJB::buildHandInTab() {
  TabSheet2 = named(new QWidget, "TabSheet2");
  RzPageControl1->addTab(TabSheet2, QStringLiteral("财务上缴"));
  grdSJXM = nameValueGrid(TabSheet2, "grdSJXM", QRect(4, 4, 297, 386));
  grdSJZFFS = nameValueGrid(TabSheet2, "grdSJZFFS", QRect(307, 4, 297, 171));
  caption(QStringLiteral("上次上缴剩余金额："), TabSheet2, 315, 182);
  lblSBSYJE = amountLabel(TabSheet2, "lblSBSYJE", 180, Qt::black);
  caption(QStringLiteral("本次应上缴现金："), TabSheet2, 315, 206);
  lblBBSJXJ = amountLabel(TabSheet2, "lblBBSJXJ", 204, Qt::black);
  caption(QStringLiteral("本次上缴金额："), TabSheet2, 315, 230);
  edtSJJE = currencyEdit(TabSheet2, "edtSJJE", 229);
  caption(QStringLiteral("下放备用金："), TabSheet2, 315, 256);
  edtXFJE = currencyEdit(TabSheet2, "edtXFJE", 255);
  caption(QStringLiteral("剩余金额："), TabSheet2, 315, 282);
  lblBBSYJE = amountLabel(TabSheet2, "lblBBSYJE", 280, Qt::black);
  caption(QStringLiteral("财务账号："), TabSheet2, 315, 308);
  dpCWUser = named(new QComboBox(TabSheet2), "dpCWUser");
  dpCWUser->setGeometry(430, 307, 165, 22);
  caption(QStringLiteral("财务密码："), TabSheet2, 315, 334);
  edtPsw = named(new QLineEdit(TabSheet2), "edtPsw");
  edtPsw->setGeometry(430, 333, 165, 22);
  edtPsw->setEchoMode(QLineEdit::Password);
  edtPsw->setMaxLength(20);
  // Enter after the password confirms the hand-in, as OK does.
  connect(edtPsw, &QLineEdit::returnPressed, this, [this] { runHandler([this] { btnOKClick(); }); });
  caption(QStringLiteral("备注："), TabSheet2, 315, 362);
  mmoSJBZ = memo(TabSheet2, "mmoSJBZ", QRect(355, 360, 245, 32));
  for (QDoubleSpinBox *edit : {edtSJJE, edtXFJE}) {
    connect(edit, &QDoubleSpinBox::valueChanged, this, [this] { runHandler([this] { edtSJJEPropertiesChange(); }); });
  }
}

// Two tabs the window carries without any use: hidden, as they always are.
void TfrmJB::buildHiddenTabs() {
  TabSheet3 = named(new QWidget, "TabSheet3");
  RzPageControl1->addTab(TabSheet3, QStringLiteral("交接班记录"));
  TabSheet4 = named(new QWidget, "TabSheet4");
  RzPageControl1->addTab(TabSheet4, QStringLiteral("零钱计算器"));
  caption(QStringLiteral("输入各种零钱的张数自动计算出零钱总额："), TabSheet4, 16, 12, 360);
  const char *denominations[] = {"100元", "50元", "20元", "10元", "5元", "2元", "1元", "5角", "2角", "1角"};
  int y = 40;
  for (const char *denomination : denominations) {
    caption(QString::fromUtf8(denomination), TabSheet4, 24, y, 60);
    y += 28;
  }
  RzPageControl1->setTabVisible(2, false);
  RzPageControl1->setTabVisible(3, false);
}

void TfrmJB::showEvent(QShowEvent *event) {
  platform::TfrmBaseDlg::showEvent(event);
  if (!event->spontaneous()) runHandler([this] { FormShow(); });
}

void TfrmJB::FormShow() {
  RzPageControl1->setCurrentIndex(0);
  LoadShiftData();
}

void TfrmJB::LoadShiftData() {
  auditcore::HandoverFigures handover = auditcore::LoadHandoverFigures(FShiftStart, FShiftEnd);
  showHandover(handover);
  handover_ = std::move(handover);
  std::optional<auditcore::HandInFigures> handIn = auditcore::LoadHandInFigures(handover_->loadedAt);
  if (!handIn) return;
  showHandIn(*handIn);
  handIn_ = std::move(handIn);
  edtSJJEPropertiesChange();
}

void TfrmJB::showHandover(const auditcore::HandoverFigures &figures) {
  fillGrid(*grdXM, figures.items, 0, 1);
  fillGrid(*grdZFFS, figures.methods, 0, 1);
  lblSBZR->setText(auditcore::AmountText(figures.carriedCash));
  lblBBSR->setText(auditcore::AmountText(figures.shiftCash));
  lblBBSJ->setText(auditcore::AmountText(figures.handedToFinance));
  lblJBJE->setText(auditcore::AmountText(figures.toHandOver));
}

void TfrmJB::showHandIn(const auditcore::HandInFigures &figures) {
  // The grid opens with the previous hand-in's own rows, which must stay plain
  // even where their values look like a heading's.
  fillGrid(*grdSJXM, figures.items, 5, 0);
  fillGrid(*grdSJZFFS, figures.methods, 0, 0);
  lblSBSYJE->setText(auditcore::AmountText(figures.lastRemaining));
  lblBBSJXJ->setText(auditcore::AmountText(figures.cashDue));
  const QSignalBlocker blockHandIn(edtSJJE);
  const QSignalBlocker blockFloat(edtXFJE);
  edtSJJE->setValue(figures.proposedHandIn.toDouble());
  edtXFJE->setValue(0);
  dpCWUser->clear();
  dpCWUser->addItems(figures.financeUsers);
  dpCWUser->setCurrentIndex(-1);
}

void TfrmJB::edtSJJEPropertiesChange() {
  if (!handIn_) return;
  lblBBSYJE->setText(auditcore::AmountText(auditcore::RemainingAfterHandIn(*handIn_, moneyOf(*edtSJJE), moneyOf(*edtXFJE))));
}

void TfrmJB::btnOKClick() {
  if (RzPageControl1->currentWidget() == TabSheet1) {
    if (RecordHandover()) accept();
    return;
  }
  HandInToFinance();
}

bool TfrmJB::RecordHandover() {
  if (!auditcore::ShowYesNo(QStringLiteral("您确定要执行交班操作吗？\r\n交班成功后将退出当前用户，需要接班操作员重新登录"))) {
    return false;
  }
  const BusyCursor busy;
  try {
    if (!handover_) throw db::Error(QStringLiteral("交班数据没有读出"));
    auditcore::RecordHandover(*handover_, FShiftOperator, mmoBZ->toPlainText());
  } catch (const std::exception &e) {
    auditcore::ShowInfo(QStringLiteral("交班发生错误：") + QString::fromUtf8(e.what()));
    return false;
  }
  auditcore::ShowInfo(QStringLiteral("交班操作成功"));
  return true;
}

bool TfrmJB::CheckFinanceUser() {
  const QString problem =
      auditcore::CheckFinanceUser(dpCWUser->currentText(), edtPsw->text(), moneyOf(*edtSJJE), moneyOf(*edtXFJE));
  if (problem.isEmpty()) return true;
  auditcore::ShowInfo(problem);
  return false;
}

void TfrmJB::HandInToFinance() {
  // The question comes only for a hand-in that can be recorded: a "yes" is
  // never followed by a refusal.
  if (!CheckFinanceUser()) return;
  if (!auditcore::ShowYesNo(QStringLiteral("您确定要执行财务上缴操作吗？"))) return;
  if (!handover_ || !handIn_) throw db::Error(QStringLiteral("上缴数据没有读出"));
  auditcore::HandInToFinance(*handover_, *handIn_,
                             {FShiftOperator, dpCWUser->currentText(), mmoSJBZ->toPlainText(), moneyOf(*edtSJJE),
                              moneyOf(*edtXFJE)});
  auditcore::ShowInfo(QStringLiteral("账务上缴操作成功"));
  LoadShiftData();
  dpCWUser->setCurrentIndex(-1);
  edtPsw->clear();
}

void TfrmJB::btnPrintClick() {
  if (RzPageControl1->currentWidget() == TabSheet1) {
    PrintGridPair(*grdXM, *grdZFFS, QStringLiteral("交班表"));
  } else {
    PrintGridPair(*grdSJXM, *grdSJZFFS, QStringLiteral("财务上缴表"));
  }
}

void TfrmJB::PrintGridPair(QTableWidget &first, QTableWidget &second, const QString &title) {
  auditcore::ShowPreparedReport(
      LayoutGridPair(auditcore::PrintStringTableOf(first), auditcore::PrintStringTableOf(second), title));
}

}  // namespace auditlib
