#include "gridformat.h"

#include "platform/delphi.h"

namespace auditcore {

namespace {

// A computed column (a sum, a max) carries no declared type on the embedded
// engine: its value tells whether it is a number or a date.
QString formatUntyped(const db::Field &value, const QString &displayFormat) {
  if (value.isNumber()) return platform::FormatFloat(displayFormat, value.asFloat());
  const QString text = value.asString();
  QDateTime when;
  if (platform::TryStrToDateTime(text, when)) return platform::FormatDateTime(displayFormat, when);
  bool number = false;
  const double figure = text.toDouble(&number);
  return number ? platform::FormatFloat(displayFormat, figure) : text;
}

}  // namespace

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
    case db::ColumnKind::Other:
      return formatUntyped(value, displayFormat);
    default:
      return value.asString();
  }
}

QString FormatFooterFigure(double figure, const QString &footerFormat) {
  return platform::FormatFloat(footerFormat, figure);
}

QString FormatFooterCount(int count, const QString &footerFormat) {
  const qsizetype mark = footerFormat.indexOf(QLatin1Char('#'));
  if (mark < 0 || footerFormat.contains(QLatin1Char('0'))) return FormatFooterFigure(count, footerFormat);
  return QString(footerFormat).replace(mark, 1, QString::number(count));
}

}  // namespace auditcore
