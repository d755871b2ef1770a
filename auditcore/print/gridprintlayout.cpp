#include "gridprintlayout.h"

#include <algorithm>
#include <numeric>

#include "auditcore/grid/titlelevels.h"

namespace auditcore {

namespace {

const QString kFontFamily = QStringLiteral("宋体");
constexpr int kLineHeight = 16;

ReportBox titleBox(const QString &title) {
  ReportBox box;
  box.rect = QRect((kBandWidth - 200) / 2, 0, 200, 22);
  box.text = title;
  box.font = ReportFont(kFontFamily, 16, true);
  box.alignment = Qt::AlignCenter;
  box.frames = FrameBottom;
  box.autoWidth = true;
  return box;
}

ReportBox textBox(const QRect &rect, const QString &text) {
  ReportBox box;
  box.rect = rect;
  box.text = text;
  box.font = ReportFont(kFontFamily, 9);
  box.alignment = Qt::AlignLeft | Qt::AlignTop;
  box.autoWidth = true;
  return box;
}

// A band: boxes placed relative to its top, and its height.
struct Band {
  std::vector<ReportBox> boxes;
  int height = 0;
};

// Places bands down the pages: a band that does not fit starts a new page,
// which begins with the repeated page header.
class PageFlow {
 public:
  PageFlow(PreparedReport &report, Band pageHeader) : report_(report), pageHeader_(std::move(pageHeader)) {
    report_.pages.emplace_back();
  }

  void place(const Band &band, bool repeatHeader = true) {
    if (y_ > 0 && y_ + band.height > report_.usableHeight()) {
      report_.pages.emplace_back();
      y_ = 0;
      if (repeatHeader) put(pageHeader_);
    }
    put(band);
  }
  void placeHeader() { place(pageHeader_, false); }

 private:
  void put(const Band &band) {
    for (ReportBox box : band.boxes) {
      box.rect.translate(0, y_);
      report_.pages.back().boxes.push_back(std::move(box));
    }
    y_ += band.height;
  }

  PreparedReport &report_;
  Band pageHeader_;
  int y_ = 0;
};

void fillPageVariables(PreparedReport &report, const QDateTime &printedAt) {
  const QString total = QString::number(report.pages.size());
  const QString when = printedAt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  for (size_t p = 0; p < report.pages.size(); ++p) {
    for (ReportBox &box : report.pages[p].boxes) {
      if (!box.pageVariables) continue;
      box.text.replace(QStringLiteral("[_RM_DateTime]"), when);
      box.text.replace(QStringLiteral("[_RM_Page]"), QString::number(p + 1));
      box.text.replace(QStringLiteral("[_RM_TotalPages]"), total);
    }
  }
}

Band pageHeaderBand(const PrintGrid &grid, const QString &pageText, const PrintStamp &stamp) {
  const QString text = (pageText.isEmpty() ? QString() : pageText + QStringLiteral("\r\n")) +
                       QStringLiteral("打印时间：[_RM_DateTime]              制表：") + stamp.userName +
                       QStringLiteral("              第[_RM_Page]/[_RM_TotalPages]页");
  Band band;
  const int textHeight = CountLines(text) * kLineHeight;
  ReportBox page = textBox(QRect(0, 0, kBandWidth, textHeight), text);
  page.pageVariables = true;
  band.boxes.push_back(page);

  const int levels = std::max(1, grid.titleLines);
  const int cellHeight = grid.titleHeight + 5;
  std::vector<QStringList> titles;
  std::vector<int> left{0};
  for (const PrintGridColumn &column : grid.columns) {
    titles.push_back(SplitTitle(column.title, levels));
    left.push_back(left.back() + column.width);
  }
  for (const TitleCell &cell : MergeTitleLevels(titles, levels)) {
    ReportBox box;
    box.rect = QRect(left[static_cast<size_t>(cell.column)], textHeight + cell.level * cellHeight,
                     left[static_cast<size_t>(cell.column + cell.columnSpan)] - left[static_cast<size_t>(cell.column)],
                     cell.levelSpan * cellHeight);
    box.text = cell.text;
    box.font = ReportFont(grid.titleFont);
    box.alignment = Qt::AlignCenter;
    box.frames = FrameAll;
    box.fill = kTitleFill;
    box.leftGap = 5;
    box.wordWrap = true;
    band.boxes.push_back(box);
  }
  band.height = textHeight + levels * cellHeight;
  return band;
}

// One framed line of cells under the columns: a data row or the sums.
Band cellRow(const PrintGrid &grid, const QStringList &texts) {
  Band band;
  band.height = grid.titleHeight + 5;
  int x = 0;
  for (size_t c = 0; c < grid.columns.size(); ++c) {
    ReportBox box;
    box.rect = QRect(x, 0, grid.columns[c].width, band.height);
    box.text = static_cast<qsizetype>(c) < texts.size() ? texts.at(static_cast<qsizetype>(c)) : QString();
    box.font = ReportFont(grid.titleFont);
    box.alignment = (grid.columns[c].alignment & Qt::AlignHorizontal_Mask ? grid.columns[c].alignment & Qt::AlignHorizontal_Mask
                                                                         : Qt::AlignLeft) |
                    Qt::AlignVCenter;
    box.frames = FrameLeft | FrameRight | FrameBottom;
    box.leftGap = 5;
    band.boxes.push_back(box);
    x += grid.columns[c].width;
  }
  return band;
}

}  // namespace

PreparedReport LayoutDBGrid(const PrintGrid &grid, const QString &title, const QString &pageText, const QString &remark,
                            const PrintStamp &stamp) {
  PreparedReport report;
  report.title = title;
  const int widths = std::accumulate(grid.columns.begin(), grid.columns.end(), 0,
                                     [](int sum, const PrintGridColumn &column) { return sum + column.width; });
  // Counting the last column a second time keeps the paper choice that the
// hotels' printed reports have always had.
  report.landscape = !grid.columns.empty() && widths + grid.columns.back().width > 696;

  PageFlow flow(report, pageHeaderBand(grid, pageText, stamp));
  flow.place(Band{{titleBox(title)}, 30});
  flow.placeHeader();
  for (const QStringList &row : grid.rows) flow.place(cellRow(grid, row));

  QStringList sums;
  for (const PrintGridColumn &column : grid.columns) sums << (column.hasFooter ? column.footerText : QString());
  Band footer = cellRow(grid, sums);
  const int remarkHeight = CountLines(remark) * kLineHeight;
  footer.boxes.push_back(textBox(QRect(0, grid.rowHeight + 10, kBandWidth, remarkHeight), remark));
  footer.height = grid.titleHeight + remarkHeight + 15;
  flow.place(footer);

  fillPageVariables(report, stamp.printedAt);
  return report;
}

PreparedReport LayoutStringGrid(const PrintStringTable &table, const QString &title, const QString &summaryText,
                                const QString &headerText, const QString &footerText) {
  PreparedReport report;
  report.title = title;
  report.pages.emplace_back();
  auto put = [&report](const ReportBox &box) { report.pages.back().boxes.push_back(box); };
  put(titleBox(title));
  const int headerHeight = CountLines(headerText) * kLineHeight;
  put(textBox(QRect(0, 30, kBandWidth, headerHeight), headerText));

  auto rowHeight = [&table](size_t row) {
    return row < table.rowHeights.size() ? table.rowHeights[row] : table.defaultRowHeight;
  };
  const int columns = static_cast<int>(table.columnWidths.size());
  int y = headerHeight;
  int tableRight = 0;
  for (size_t r = 0; r < table.cells.size(); ++r) {
    const QStringList &cells = table.cells[r];
    if (cells.isEmpty() || cells.first().isEmpty()) continue;
    y += rowHeight(r) + 10;
    // Many rows go on to further pages rather than off the paper.
    if (y + rowHeight(r) + 10 > report.usableHeight()) {
      report.pages.emplace_back();
      y = 0;
    }
    int x = 0;
    for (int c = 0; c < columns; ++c) {
      const int width = table.columnWidths[static_cast<size_t>(c)];
      if (width <= 10) continue;
      const int w = width >= 100 ? width - 10 : width;
      ReportBox box;
      box.rect = QRect(x, y, w, rowHeight(r) + 10);
      box.text = c < cells.size() ? cells.at(c) : QString();
      box.font = ReportFont(table.font);
      box.alignment = Qt::AlignCenter;
      box.frames = FrameTop | FrameLeft | FrameBottom;
      if (r == 0) {
        box.font.setBold(true);
        box.fill = kTitleFill;
      }
      if (c == columns - 1) {
        box.frames |= FrameRight;
        tableRight = x + w;
      }
      put(box);
      x += w;
    }
  }
  y += rowHeight(0) + 10;
  const int footTop = rowHeight(0) + 14;
  constexpr int kFootHeight = 60;
  // The summary and the foot keep together, on a further page when the rows
  // filled this one.
  const bool ownPage = y + std::max(table.defaultRowHeight + 10, footTop + kFootHeight) > report.usableHeight();
  if (ownPage) {
    report.pages.emplace_back();
    y = 0;
  }
  ReportBox summary = textBox(QRect(0, y, tableRight, table.defaultRowHeight + 10), summaryText);
  summary.autoWidth = false;
  summary.alignment = Qt::AlignLeft | Qt::AlignVCenter;
  summary.frames = FrameLeft | FrameRight | FrameBottom | (ownPage ? FrameTop : 0);
  put(summary);
  y += footTop;
  put(textBox(QRect(0, y, kBandWidth, kFootHeight), footerText));
  return report;
}

}  // namespace auditcore
