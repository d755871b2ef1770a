#include "gridformat.h"

#include "platform/delphi.h"

namespace auditcore {

QString FormatFieldText(const db::Field &value, db::ColumnKind kind, const QString &displayFormat) {
  if (value.isNull()) return QString();
  if (displayFormat.isEmpty()) return value.asString();
  switch (kind) {
    case db::ColumnKind::Integer:
    case db::ColumnKind::Float:
      return platform::FormatFloat(displayFormat, value.asFloat());
    case db::ColumnKind::Money:
      return platform::FormatFloat(displayFormat, value.asMoney().toDouble());
    case db::ColumnKind::DateTime:
      return platform::FormatDateTime(displayFormat, value.asDateTime());
    default:
      return value.asString();
  }
}

QString FormatFooterFigure(double figure, const QString &footerFormat) {
  return platform::FormatFloat(footerFormat, figure);
}

}  // namespace auditcore
