#pragma once

#include <QDateTime>
#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

#include "auditcore/print/reportpage.h"

namespace auditcore {

// What the grid printer reads from a data grid: columns with their title
// (levels separated by "|"), width and alignment, the shown cell texts of every
// row, and the footer cell texts.
struct PrintGridColumn {
  QString title;
  int width = 64;
  Qt::Alignment alignment = Qt::AlignLeft;
  bool hasFooter = false;
  QString footerText;
};

struct PrintGrid {
  std::vector<PrintGridColumn> columns;
  std::vector<QStringList> rows;  // one text per column
  int titleLines = 1;
  int titleHeight = 18;
  int rowHeight = 20;
  QFont titleFont;
};

// The page variables: the date-time printed, the operator named, and the page
// numbers filled in once the page count is known.
struct PrintStamp {
  QDateTime printedAt;
  QString userName;
};

PreparedReport LayoutDBGrid(const PrintGrid &grid, const QString &title, const QString &pageText, const QString &remark,
                            const PrintStamp &stamp);

// What the grid printer reads from a string grid.
struct PrintStringTable {
  std::vector<int> columnWidths;
  std::vector<int> rowHeights;
  int defaultRowHeight = 24;
  std::vector<QStringList> cells;  // cells[row][column]
  QFont font;
};

PreparedReport LayoutStringGrid(const PrintStringTable &table, const QString &title, const QString &summaryText,
                                const QString &headerText, const QString &footerText);

}  // namespace auditcore
