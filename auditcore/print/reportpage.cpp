#include "reportpage.h"

namespace auditcore {

QSize PreparedReport::pageSize() const { return landscape ? QSize(1123, 794) : QSize(794, 1123); }

int CountLines(const QString &text) { return 1 + static_cast<int>(text.count(QStringLiteral("\r\n"))); }

QFont ReportFont(const QString &family, double points, bool bold) {
  QFont font(family);
  font.setPixelSize(qRound(points * 96.0 / 72.0));
  font.setBold(bold);
  return font;
}

QFont ReportFont(QFont font) {
  if (font.pixelSize() <= 0) font.setPixelSize(qRound(font.pointSizeF() * 96.0 / 72.0));
  return font;
}

}  // namespace auditcore
