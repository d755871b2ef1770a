#pragma once

#include <QString>

#include "auditcore/print/gridprintlayout.h"
#include "auditcore/print/reportpage.h"

class QTableWidget;

namespace auditcore {

class DBGridEh;

// Prints what a data grid shows: title, page text with print time, operator
// and page k of N on every page, framed title levels (equal levels merged),
// framed rows, the footer sums and the remark. The last two arguments of the
// callers' calls are accepted and change nothing: printing and previewing
// both open the preview. Returns when the preview closes.
void PrintDBGrid(DBGridEh &grid, const QString &title, const QString &pageText, const QString &remark,
                 const QString &unused = QString(), bool printDirectly = false);

// Prints the rows of a string grid whose first cell is not empty, as a framed
// table under the title and header text, closed by the summary box.
void PrintStringGrid(QTableWidget &grid, const QString &title, const QString &summaryText, const QString &headerText,
                     const QString &footerText);

// What a string grid shows, for printing.
PrintStringTable PrintStringTableOf(const QTableWidget &grid);

// Shows a prepared report where reports go (the preview, unless overridden).
void ShowPreparedReport(const PreparedReport &report);

// Where prepared reports go: the modal print preview unless a test or a tool
// sends them elsewhere (to a PDF file, for instance).
class ReportOutput {
 public:
  virtual ~ReportOutput() = default;
  virtual void show(const PreparedReport &report) = 0;
};

class ReportOutputOverride {
 public:
  explicit ReportOutputOverride(ReportOutput &output);
  ~ReportOutputOverride();
  ReportOutputOverride(const ReportOutputOverride &) = delete;
  ReportOutputOverride &operator=(const ReportOutputOverride &) = delete;

 private:
  ReportOutput *previous_;
};

}  // namespace auditcore
