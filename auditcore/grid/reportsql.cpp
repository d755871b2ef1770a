#include "reportsql.h"

#include "auditcore/publicsys.h"

namespace auditcore {

QString PadNumber(int number, int width) { return QString::number(number).rightJustified(width, QLatin1Char('0')); }

QString ExtractSqlTag(const QString &text) {
  static const QString tag = QStringLiteral("[SQL:");
  const qsizetype start = text.indexOf(tag);
  if (start < 0) return QString();
  const qsizetype from = start + tag.size();
  const qsizetype end = text.indexOf(QLatin1Char(']'), from);
  return end < 0 ? text.mid(from) : text.mid(from, end - from);
}

QString FillParamSlots(const QString &statement, const QString &params) {
  QStringList values;
  SplitStr(params, QStringLiteral("|"), &values);
  QString filled = statement;
  for (qsizetype i = 0; i < values.size(); ++i) {
    filled.replace(QLatin1Char('{') + QString::number(i + 1) + QLatin1Char('}'), values.at(i));
  }
  return filled;
}

QString ReplaceQuoted(const QString &text, const QString &placeholder, const QString &value) {
  if (placeholder.isEmpty()) return text;
  const QString literal = QuotedStr(value);
  QString replaced = text;
  replaced.replace(QLatin1Char('\'') + placeholder + QLatin1Char('\''), literal);
  replaced.replace(placeholder, literal);
  return replaced;
}

}  // namespace auditcore
