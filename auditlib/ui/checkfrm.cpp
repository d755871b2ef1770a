#include "checkfrm.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShowEvent>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>
#include <memory>

#include "auditcore/datamodule.h"
#include "auditcore/grid/showreport.h"
#include "auditcore/gridui/dbgrideh.h"
#include "auditcore/gridui/gridprint.h"
#include "auditcore/publicsys.h"
#include "auditcore/shift/businesssummary.h"
#include "auditcore/sysparam.h"
#include "auditcore/ui/reportsetfrm.h"
#include "auditlib/reconciliation.h"
#include "auditlib/reportperiod.h"
#include "auditlib/ui/busycursor.h"
#include "auditlib/ui/handlererror.h"
#include "auditlib/ui/titlesort.h"
#include "auditlib/ui/toolbuttons.h"
#include "auditlib/ui/waitfrm.h"
#include "platform/delphi.h"

namespace auditlib {
namespace {

auditcore::GridColumn summaryColumn(const QString &field, const QString &title, const QString &format, int width,
                                    Qt::Alignment alignment) {
  auditcore::GridColumn column;
  column.fieldName = field;
  column.title = title;
  column.displayFormat = format;
  column.width = width;
  column.alignment = alignment;
  return column;
}

const QString kDateTimeFormat = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kAllOperators = QStringLiteral("--");
const QString kBusinessReport = QStringLiteral("营业汇总报表");
const QString kOperatorNote = QStringLiteral(" ***注：括号()内区分为本操作员***");
constexpr int kBusinessTab = 4;
constexpr int kEventsTab = 5;

template <typename Widget>
Widget *named(Widget *widget, const char *name) {
  widget->setObjectName(QString::fromLatin1(name));
  return widget;
}

// Between the characters of a phrase ("收款合计：120.00(40.00)") a line may not
// break: Chinese text may otherwise break between any two characters, and a
// caption cut in two reads as two words. Lines break at blanks and after "，".
constexpr QChar kWordJoiner(0x2060);

QString wholePhrases(const QString &text) {
  QString joined;
  for (qsizetype i = 0; i < text.size(); ++i) {
    joined += text[i];
    const bool last = i + 1 == text.size();
    if (!last && !text[i].isSpace() && !text[i + 1].isSpace() && text[i] != QChar(0xFF0C)) joined += kWordJoiner;
  }
  return joined;
}

QString shownText(const QLabel &label) { return QString(label.text()).remove(kWordJoiner); }

QLabel *wrappingLabel(QWidget *parent, const char *name) {
  auto *label = named(new QLabel(parent), name);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TfrmCheck::TfrmCheck(QWidget *owner) : platform::TfrmBaseDlg(owner, QSize(923, 613), Qt::Window) {
  setObjectName(QStringLiteral("frmCheck"));
  setWindowTitle(QStringLiteral("交接班对账"));
  setSizeGripEnabled(true);
  setAutoFillBackground(true);
  QPalette colour = palette();
  colour.setColor(QPalette::Window, QColor(0xF0, 0xFB, 0xFF));  // TColor 16776176
  setPalette(colour);

  buildToolBar();
  buildSearchPanel();
  buildHeaderPanel();
  buildTabs();
  buildBottomPanel();
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  for (QWidget *part : {static_cast<QWidget *>(ToolBar1), Panel5, Panel2}) layout->addWidget(part);
  layout->addWidget(RzPageControl1, 1);
  layout->addWidget(Panel1);
  ToolBar1->hide();
  Panel5->hide();

  Timer1 = named(new QTimer(this), "Timer1");
  Timer1->setInterval(500);
  connect(Timer1, &QTimer::timeout, this, [this] { runHandler([this] { Timer1Timer(); }); });
  Timer1->start();
}

TfrmCheck::~TfrmCheck() {
  // The summary rows belong to this window alone; no one reads them after it.
  if (!auditcore::dm || !auditcore::dm->connected()) return;
  try {
    summaryTable_.Clear();
  } catch (const std::exception &) {
    // Rows left behind are never shown (every window reads its own tag) and
    // go with the next summary made once they count as abandoned.
  }
}

void TfrmCheck::buildToolBar() {
  ToolBar1 = named(new QToolBar(this), "ToolBar1");
  ToolButton1 = addToolButton(ToolBar1, "ToolButton1", QStringLiteral("查询"));
  ToolButton2 = addToolButton(ToolBar1, "ToolButton2", QStringLiteral("刷新"));
  ToolButton6 = addToolButton(ToolBar1, "ToolButton6", QStringLiteral("设置"), false);
  ToolButton3 = addToolButton(ToolBar1, "ToolButton3", QStringLiteral("打印"));
  ToolButton4 = addToolButton(ToolBar1, "ToolButton4", QStringLiteral("预览"));
  ToolButton10 = addToolButton(ToolBar1, "ToolButton10", QStringLiteral("导出Excel"), false);
  ToolButton5 = addToolButton(ToolBar1, "ToolButton5", QStringLiteral("关闭ESC"));
  for (QToolButton *search : {ToolButton1, ToolButton2}) {
    connect(search, &QToolButton::clicked, this, [this] { runHandler([this] { btnSearchClick(); }); });
  }
  for (QToolButton *print : {ToolButton3, ToolButton4}) {
    connect(print, &QToolButton::clicked, this, [this] { runHandler([this] { btnPrintClick(); }); });
  }
  connect(ToolButton6, &QToolButton::clicked, this, [this] { runHandler([this] { ToolButton6Click(); }); });
  connect(ToolButton5, &QToolButton::clicked, this, &QDialog::reject);
}

void TfrmCheck::buildSearchPanel() {
  Panel5 = named(new QWidget(this), "Panel5");
  auto *row = new QHBoxLayout(Panel5);
  row->setContentsMargins(8, 6, 8, 6);
  Label4 = named(new QLabel(QStringLiteral("营业时间："), Panel5), "Label4");
  dtStart = named(new QDateTimeEdit(Panel5), "dtStart");
  dtEnd = named(new QDateTimeEdit(Panel5), "dtEnd");
  for (QDateTimeEdit *edit : {dtStart, dtEnd}) edit->setDisplayFormat(kDateTimeFormat);
  Label6 = named(new QLabel(QStringLiteral("操作员："), Panel5), "Label6");
  cmbCZY = named(new QComboBox(Panel5), "cmbCZY");
  cmbCZY->setMinimumWidth(100);
  btnSearch = named(new QPushButton(QStringLiteral("查询(&Q)"), Panel5), "btnSearch");
  connect(btnSearch, &QPushButton::clicked, this, [this] { runHandler([this] { btnSearchClick(); }); });
  row->addWidget(Label4);
  row->addWidget(dtStart);
  row->addWidget(new QLabel(QStringLiteral("至"), Panel5));
  row->addWidget(dtEnd);
  row->addWidget(Label6);
  row->addWidget(cmbCZY);
  row->addWidget(btnSearch);
  row->addStretch();
}

void TfrmCheck::buildHeaderPanel() {
  Panel2 = named(new QWidget(this), "Panel2");
  auto *row = new QHBoxLayout(Panel2);
  row->setContentsMargins(8, 6, 8, 6);
  Label1 = named(new QLabel(QStringLiteral("当班时间："), Panel2), "Label1");
  lblDbSJ = named(new QLabel(Panel2), "lblDbSJ");
  Label2 = named(new QLabel(QStringLiteral("当前操作员："), Panel2), "Label2");
  lblDBCZY = named(new QLabel(Panel2), "lblDBCZY");
  row->addWidget(Label1);
  row->addWidget(lblDbSJ);
  row->addSpacing(40);
  row->addWidget(Label2);
  row->addWidget(lblDBCZY);
  row->addStretch();
}

auditcore::DBGridEh *TfrmCheck::makeGrid(QWidget *parent, const char *name, auditcore::GridDataSet &dataSet) {
  auto *grid = named(new auditcore::DBGridEh(parent), name);
  grid->setDataSet(&dataSet);
  grid->setReadOnly(true);
  grid->setRowSelect(true);
  grid->setAlternateRowColor(QColor(0xF5, 0xF8, 0xF7));  // TColor 16251125
  QFont songti(QStringLiteral("宋体"));
  songti.setPixelSize(12);
  grid->setTitleFont(songti);
  grid->setFooterFont(songti);
  return grid;
}

void TfrmCheck::buildTabs() {
  RzPageControl1 = named(new QTabWidget(this), "RzPageControl1");
  const auto gridTab = [this](const char *sheet, const QString &caption, auditcore::DBGridEh *&grid, const char *gridName,
                              auditcore::GridDataSet &dataSet, bool footer) {
    auto *page = named(new QWidget, sheet);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(2, 2, 2, 2);
    grid = makeGrid(page, gridName, dataSet);
    if (footer) {
      grid->setFooterRowCount(1);
      grid->model().setSumListActive(true);
    }
    layout->addWidget(grid);
    RzPageControl1->addTab(page, caption);
  };
  gridTab("TabSheet1", QStringLiteral("交班情况汇总"), dbGridHZ, "dbGridHZ", qryJBHZ, false);
  gridTab("TabSheet2", QStringLiteral("本班收付款明细"), dbGridSY, "dbGridSY", qryJBMX, true);
  gridTab("TabSheet3", QStringLiteral("本班应上缴明细"), dbGridSJ, "dbGridSJ", qrySJ, true);
  gridTab("TabSheet4", QStringLiteral("本班未上缴明细"), dbGridWSJ, "dbGridWSJ", qryWSJ, true);
  RzPageControl1->addTab(buildBusinessTab(), QStringLiteral("本班营业汇总"));
  auto *events = named(new QWidget, "TabSheet6");
  auto *eventsLayout = new QVBoxLayout(events);
  eventsLayout->setContentsMargins(2, 2, 2, 2);
  grdErr = named(new QTableWidget(1, 1, events), "grdErr");
  grdErr->horizontalHeader()->hide();
  grdErr->verticalHeader()->hide();
  grdErr->setColumnWidth(0, 800);
  grdErr->setWordWrap(true);
  grdErr->setEditTriggers(QAbstractItemView::NoEditTriggers);
  eventsLayout->addWidget(grdErr);
  RzPageControl1->addTab(events, QStringLiteral("本班异常情况明细"));

  auditcore::GridModel &summary = dbGridHZ->model();
  summary.setColumns({
      summaryColumn(QStringLiteral("xmmc"), QStringLiteral("项目"), QString(), 209, {}),
      summaryColumn(QStringLiteral("sl"), QStringLiteral("数量"), QString(), 80, Qt::AlignRight),
      summaryColumn(QStringLiteral("je"), QStringLiteral("金额"), QStringLiteral("0.00"), 80, Qt::AlignRight),
  });
  dbGridHZ->setCellParams([this](int row, int, QFont &font, QColor &) {
    if (IsSummaryHeading(qryJBHZ.field(row, QStringLiteral("xmmc")).asString())) font.setBold(true);
  });
  connect(dbGridSY, &auditcore::DBGridEh::titleClicked, this,
          [this](int column) { SortOnTitleClick(*dbGridSY, column, TitleSortStyle::KeepMarker); });
  connect(dbGridWSJ, &auditcore::DBGridEh::titleClicked, this,
          [this](int column) { SortOnTitleClick(*dbGridWSJ, column, TitleSortStyle::KeepMarker); });
  connect(dbGridYYHZ, &auditcore::DBGridEh::titleClicked, this,
          [this](int column) { SortOnTitleClick(*dbGridYYHZ, column, TitleSortStyle::KeepMarker); });
  connect(dbGridSJ, &auditcore::DBGridEh::titleClicked, this,
          [this](int column) { SortOnTitleClick(*dbGridSJ, column, TitleSortStyle::FlipMarker); });
  connect(RzPageControl1, &QTabWidget::currentChanged, this, [this] { runHandler([this] { RzPageControl1Click(); }); });
}

QWidget *TfrmCheck::buildBusinessTab() {
  // The tab scrolls where the window is too short for all its boxes.
  auto *sheet = named(new QScrollArea, "TabSheet5");
  sheet->setWidgetResizable(true);
  sheet->setFrameShape(QFrame::NoFrame);
  auto *page = new QWidget;
  sheet->setWidget(page);
  auto *layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  // A group box of the tab; the first part takes the height the box gets.
  const auto box = [page, layout](const QString &title, std::initializer_list<QWidget *> parts, int stretch) {
    auto *group = new QGroupBox(title, page);
    auto *inner = new QVBoxLayout(group);
    inner->setContentsMargins(4, 2, 4, 2);
    int partStretch = stretch;
    for (QWidget *part : parts) {
      part->setParent(group);
      inner->addWidget(part, partStretch);
      partStretch = 0;
    }
    layout->addWidget(group, stretch);
  };
  dbGridYYHZ = makeGrid(page, "dbGridYYHZ", qryYYHZ);
  dbGridYYHZ->setFooterRowCount(1);
  dbGridYYHZ->model().setSumListActive(true);
  labkFTF = wrappingLabel(page, "labkFTF");
  labCW0 = wrappingLabel(page, "labCW0");
  labCW1 = wrappingLabel(page, "labCW1");
  labZF = wrappingLabel(page, "labZF");
  labZF1 = wrappingLabel(page, "labZF1");
  labGD = wrappingLabel(page, "labGD");
  labGD1 = wrappingLabel(page, "labGD1");
  labFT = wrappingLabel(page, "labFT");
  box(QStringLiteral("开房退房情况"), {dbGridYYHZ, labkFTF}, 1);
  box(QStringLiteral("财务收入情况"), {labCW0, labCW1}, 0);
  box(QStringLiteral("收款退款情况"), {labZF, labZF1}, 0);
  box(QStringLiteral("宾客挂单情况"), {labGD, labGD1}, 0);
  box(QStringLiteral("当前房态情况"), {labFT}, 0);
  layout->addWidget(new QLabel(kOperatorNote, page));
  return sheet;
}

void TfrmCheck::buildBottomPanel() {
  Panel1 = named(new QWidget(this), "Panel1");
  auto *row = new QHBoxLayout(Panel1);
  row->setContentsMargins(8, 6, 8, 6);
  btnPrint = named(new QPushButton(QStringLiteral("打印(&P)"), Panel1), "btnPrint");
  labBZSM = named(new QLabel(QStringLiteral("*备注说明*："), Panel1), "labBZSM");
  labBZSM->setStyleSheet(QStringLiteral("color: navy;"));
  labBZSM->setWordWrap(true);
  labBZSM->hide();
  RzBitBtn2 = named(new QPushButton(QStringLiteral("关闭(&C)"), Panel1), "RzBitBtn2");
  // Enter never prints: the dialog has no default button.
  for (QPushButton *button : {btnPrint, RzBitBtn2}) button->setAutoDefault(false);
  connect(btnPrint, &QPushButton::clicked, this, [this] { runHandler([this] { btnPrintClick(); }); });
  connect(RzBitBtn2, &QPushButton::clicked, this, &QDialog::reject);
  row->addWidget(btnPrint);
  row->addWidget(labBZSM, 1);
  // Keeps the buttons at their own size while the remark is hidden.
  row->addStretch();
  row->addWidget(RzBitBtn2);
}

void TfrmCheck::showEvent(QShowEvent *event) {
  platform::TfrmBaseDlg::showEvent(event);
  if (!event->spontaneous()) runHandler([this] { FormShow(); });
}

void TfrmCheck::FormShow() {
  LoadReportPeriodSettings();
  RepairLedgerLinks();
  if (FSummaryOnly) {
    FSummaryQueried = 0;
    setToolButtonVisible(ToolBar1, ToolButton6, true);
    ShowYyhzYlb();
    return;
  }
  RzPageControl1->setCurrentIndex(0);
  const auto wait = std::make_unique<TfrmWait>();
  wait->show();
  wait->repaintNow();
  showShift();
}

// The shift's own content. Whatever fails ends the filling there and is told
// with its cause; the window then shows what it has.
void TfrmCheck::showShift() {
  FByOperator = auditcore::GetSysParam(QStringLiteral("GBoJiaojieACZY"), QStringLiteral("0")) == QLatin1String("1");
  FHandInMode = platform::StrToInt(auditcore::GetSysParam(QStringLiteral("GIntAutoSJFS"), QStringLiteral("0")));
  lblDbSJ->setText(FShiftStart + QStringLiteral("至") + FShiftEnd);
  lblDBCZY->setText(FShiftOperator);
  const QDateTime start = platform::StrToDateTime(FShiftStart);
  const QDateTime end = platform::StrToDateTime(FShiftEnd);
  if (FHandInMode == -1) CatchUpShiftDays(start, end);
  FShiftStartTime = start;
  FShiftEndTime = end;
  showShiftDetails();
  showSettlementRemarks(start, end);
}

void TfrmCheck::showShiftDetails() {
  const auditcore::ShiftScope scope{FShiftStartTime, FShiftEndTime, FShiftOperator, FByOperator, FHandInMode};
  auditcore::BuildShiftSummary(summaryTable_, scope);
  qryJBHZ.open(summaryTable_.SelectSql());
  const auditcore::ShiftClauses clauses = auditcore::MakeShiftClauses(scope, auditcore::ReadPreAuthExclusion());
  for (const DetailReport &report : ShiftDetailReports(scope, clauses)) {
    auditcore::DBGridEh *grid = report.grid == DetailGrid::Payments ? dbGridSY
                                : report.grid == DetailGrid::HandIn  ? dbGridSJ
                                                                     : dbGridWSJ;
    auditcore::ShowReport(*grid, report.title, *grid->dataSet(), report.params);
  }
  const QStringList events = ShiftAbnormalEvents(clauses.W);
  grdErr->setRowCount(std::max<int>(1, static_cast<int>(events.size())));
  for (int row = 0; row < events.size(); ++row) grdErr->setItem(row, 0, new QTableWidgetItem(events[row]));
  // A long event goes on over further lines rather than losing its amount;
  // the rows keep room for their grid line and a little air.
  grdErr->resizeRowsToContents();
  for (int row = 0; row < grdErr->rowCount(); ++row) grdErr->setRowHeight(row, grdErr->rowHeight(row) + 4);
}

void TfrmCheck::ShowYyhzYlb() {
  setWindowState(windowState() | Qt::WindowMaximized);
  setWindowTitle(QStringLiteral("客房营业情况汇总报表"));
  ToolBar1->show();
  Panel5->show();
  Panel2->hide();
  Panel1->hide();
  dtStart->setDateTime(auditcore::ReportPeriodStart(0));
  dtEnd->setDateTime(auditcore::ReportPeriodEnd(0));
  cmbCZY->clear();
  cmbCZY->addItem(kAllOperators);
  db::Query users(auditcore::dm->connection());
  auditcore::OpenQuery(users, QStringLiteral("select 用户名 as name from 管理员"));
  for (users.first(); !users.eof(); users.next()) cmbCZY->addItem(users.fieldByName(QStringLiteral("name")).asString().trimmed());
  int chosen = 0;
  for (int i = 1; i < cmbCZY->count(); ++i) {
    if (cmbCZY->itemText(i) == FShiftOperator) chosen = i;
  }
  cmbCZY->setCurrentIndex(chosen);
  for (int tab : {0, 1, 2, 3, kEventsTab}) RzPageControl1->setTabVisible(tab, false);
  RzPageControl1->setTabText(kBusinessTab, QStringLiteral("客房营业情况汇总报表"));
  RzPageControl1->setCurrentIndex(kBusinessTab);
}

void TfrmCheck::Timer1Timer() {
  if (FSummaryQueried != 0 || !FSummaryOnly) return;
  Timer1->stop();
  btnSearchClick();
}

void TfrmCheck::btnSearchClick() {
  FSummaryQueried = 1;
  const auto wait = std::make_unique<TfrmWait0>();
  wait->show();
  wait->repaint();
  const BusyCursor cursor(Qt::PointingHandCursor);
  Label1->setText(Label4->text());
  Label2->setText(Label6->text());
  lblDbSJ->setText(dtStart->dateTime().toString(kDateTimeFormat) + QStringLiteral("至") +
                   dtEnd->dateTime().toString(kDateTimeFormat));
  FShiftOperator = cmbCZY->currentIndex() > 0 ? cmbCZY->currentText() : kAllOperators;
  lblDBCZY->setText(FShiftOperator);
  showBusiness(dtStart->dateTime(), dtEnd->dateTime());
}

void TfrmCheck::RzPageControl1Click() {
  if (FSummaryOnly || FSummaryQueried != 0 || RzPageControl1->currentIndex() != kBusinessTab) return;
  FSummaryQueried = 1;
  const auto wait = std::make_unique<TfrmWait0>();
  wait->show();
  wait->repaint();
  showBusiness(FShiftStartTime, FShiftEndTime);
}

void TfrmCheck::showBusiness(const QDateTime &start, const QDateTime &end) {
  const auditcore::BusinessSummary summary = auditcore::ShowBusinessSummary(start, end, FShiftOperator);
  auditcore::ShowReport(*dbGridYYHZ, kBusinessReport, qryYYHZ, summary.reportParams);
  // Every room kind in sight; a long list scrolls within the grid.
  constexpr int kMostRowsShown = 12;
  dbGridYYHZ->setMinimumHeight(dbGridYYHZ->heightForRows(std::min(dbGridYYHZ->model().totalRows(), kMostRowsShown)));
  labkFTF->setText(wholePhrases(summary.labkFTF));
  labCW0->setText(wholePhrases(summary.labCW0));
  labCW1->setText(wholePhrases(summary.labCW1));
  labZF->setText(wholePhrases(summary.labZF));
  labZF1->setText(wholePhrases(summary.labZF1));
  labGD->setText(wholePhrases(summary.labGD));
  labGD1->setText(wholePhrases(summary.labGD1));
  labFT->setText(wholePhrases(summary.labFT));
  showSettlementRemarks(start, end);
}

// A period without remarks leaves the label as it was.
void TfrmCheck::showSettlementRemarks(const QDateTime &start, const QDateTime &end) {
  const QString remarks = auditcore::ShowSettlementRemarks(start, end);
  if (remarks.isEmpty()) return;
  labBZSM->setText(remarks);
  labBZSM->show();
}

auditcore::BusinessSummary TfrmCheck::shownBusiness() const {
  auditcore::BusinessSummary shown;
  shown.labkFTF = shownText(*labkFTF);
  shown.labCW0 = shownText(*labCW0);
  shown.labCW1 = shownText(*labCW1);
  shown.labZF = shownText(*labZF);
  shown.labZF1 = shownText(*labZF1);
  shown.labGD = shownText(*labGD);
  shown.labGD1 = shownText(*labGD1);
  shown.labFT = shownText(*labFT);
  return shown;
}

void TfrmCheck::btnPrintClick() {
  const QString header = Label1->text() + lblDbSJ->text() + QString(6, QLatin1Char(' ')) + Label2->text() + lblDBCZY->text();
  switch (RzPageControl1->currentIndex()) {
    case 0:
      auditcore::PrintDBGrid(*dbGridHZ, QStringLiteral("交班情况汇总"), header, QString());
      break;
    case 1:
      auditcore::PrintDBGrid(*dbGridSY, QStringLiteral("本班收付款明细"), header, QString());
      break;
    case 2:
      auditcore::PrintDBGrid(*dbGridSJ, QStringLiteral("本班应上缴明细"), header, QString());
      break;
    case 3:
      auditcore::PrintDBGrid(*dbGridWSJ, QStringLiteral("本班未上缴明细"), header, QString());
      break;
    case kBusinessTab:
      auditcore::PrintDBGrid(*dbGridYYHZ, QStringLiteral("本班营业汇总"), header, BusinessSummaryRemark(shownBusiness()));
      break;
    case kEventsTab:
      auditcore::PrintStringGrid(*grdErr, QStringLiteral("本班异常情况明细"), QString(), QString(), QString());
      break;
    default:
      break;
  }
}

void TfrmCheck::ToolButton6Click() {
  db::Query report(auditcore::dm->connection());
  auditcore::OpenQuery(report, QStringLiteral("select id from reportlist where title=") + auditcore::QuotedStr(kBusinessReport));
  if (!report.active() || report.isEmpty()) return;
  const int id = static_cast<int>(report.fieldByName(QStringLiteral("id")).asInteger());
  if (id == 0) return;
  auditcore::TfrmReportSet settings;
  settings.FReportId = id;
  if (settings.exec() == QDialog::Accepted) auditcore::ShowInfo(QStringLiteral("设置保存成功，报表重新打开生效"));
}

}  // namespace auditlib
