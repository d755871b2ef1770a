#pragma once

#include <QString>

#include "auditcore/print/reportpage.h"

class QPagedPaintDevice;
class QPainter;

namespace auditcore {

// Paints one page; the painter's device is scaled so the page fills it.
void PaintReportPage(QPainter &painter, const PreparedReport &report, int pageIndex, const QRectF &target);
// Paints every page onto a paged device (a PDF writer or a printer).
void PaintReport(QPagedPaintDevice &device, const PreparedReport &report);
// Writes the report as a PDF file; false with `error` set when it cannot.
bool WriteReportPdf(const PreparedReport &report, const QString &fileName, QString *error);

}  // namespace auditcore
