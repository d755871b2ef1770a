#include "result_writer.h"

#include <QDateTime>

#include "db/core/field.h"

#include <algorithm>

namespace tools {
namespace {

int displayWidth(const QString &text) {
  int width = 0;
  for (char32_t c : text.toUcs4()) {
    const bool wide = (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7A3) ||
                      (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60) ||
                      (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFD);
    width += wide ? 2 : 1;
  }
  return width;
}

QString valueText(const QVariant &value) {
  if (value.typeId() == QMetaType::QDateTime) {
    const QDateTime when = value.toDateTime();
    return when.toString(when.time().msec() ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz") : QStringLiteral("yyyy-MM-dd HH:mm:ss"));
  }
  if (value.typeId() == QMetaType::Double) return QString::number(value.toDouble(), 'g', 15);
  return value.toString();
}

bool isNull(const QVariant &value) { return db::Field(value).isNull(); }

bool isNumber(const QVariant &value) { return db::Field(value).isNumber(); }

QString pad(const QString &text, int width, bool right) {
  const QString fill(std::max(0, width - displayWidth(text)), QLatin1Char(' '));
  return right ? fill + text : text + fill;
}

QString blanked(QString text) {
  text.replace(QLatin1Char('\t'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text.remove(QLatin1Char('\r'));
}

}  // namespace

// A decimal column of the embedded engine shows every decimal of its scale.
QString ResultWriter::text(const QVariant &value, size_t column) const {
  if (column < scales_.size() && scales_[column] >= 0 && isNumber(value)) return db::Field(value, scales_[column]).asString();
  return valueText(value);
}

QString ResultWriter::cell(const QVariant &value, size_t column) const {
  return isNull(value) ? form_.null.value_or(QStringLiteral("NULL")) : text(value, column);
}

// Quoted where RFC 4180 asks it, and where the text would read as a NULL.
QString ResultWriter::csvField(const QString &text, bool null) const {
  const QString nullText = form_.null.value_or(QString());
  if (null) return nullText;
  static const QString special = QStringLiteral(",\"\r\n");
  const bool quote = text == nullText || text.isEmpty() ||
                     std::any_of(text.begin(), text.end(), [](QChar c) { return special.contains(c); });
  if (!quote) return text;
  return QLatin1Char('"') + QString(text).replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

void ResultWriter::writeLine(const QString &line) {
  out_.write(line.toUtf8());
  out_.write(form_.kind == OutputForm::Kind::Csv ? "\r\n" : "\n");
}

void ResultWriter::columns(const std::vector<db::Column> &columns) {
  names_.clear();
  scales_.clear();
  for (const db::Column &column : columns) {
    names_ << column.name;
    scales_.push_back(column.scale);
  }
  heldBack_.clear();
  numeric_.clear();
  rows_ = 0;
  sized_ = false;
  open_ = true;
  if (!form_.header || form_.kind == OutputForm::Kind::Table) return;
  QStringList fields;
  for (const QString &name : std::as_const(names_)) {
    fields << (form_.kind == OutputForm::Kind::Csv ? csvField(name, false) : blanked(name));
  }
  writeLine(fields.join(form_.kind == OutputForm::Kind::Csv ? QLatin1Char(',') : QLatin1Char('\t')));
}

void ResultWriter::row(const std::vector<QVariant> &row) {
  ++rows_;
  QStringList fields;
  switch (form_.kind) {
    case OutputForm::Kind::Csv:
      for (size_t c = 0; c < row.size(); ++c) fields << csvField(text(row[c], c), isNull(row[c]));
      writeLine(fields.join(QLatin1Char(',')));
      return;
    case OutputForm::Kind::Tabs:
      for (size_t c = 0; c < row.size(); ++c) fields << blanked(cell(row[c], c));
      writeLine(fields.join(QLatin1Char('\t')));
      return;
    case OutputForm::Kind::Table:
      break;
  }
  if (!sized_) {
    numeric_.resize(row.size(), true);
    for (size_t c = 0; c < row.size(); ++c) {
      if (!isNull(row[c]) && !isNumber(row[c])) numeric_[c] = false;
    }
  }
  for (size_t c = 0; c < row.size(); ++c) fields << cell(row[c], c);
  if (sized_) {
    writeLine(tableLine(fields));
    return;
  }
  heldBack_.push_back(std::move(fields));
  if (heldBack_.size() >= kSizingRows) flushTable();
}

QString ResultWriter::tableLine(const QStringList &cells) const {
  QStringList padded;
  for (qsizetype c = 0; c < cells.size(); ++c) {
    padded << pad(cells[c], widths_[static_cast<size_t>(c)], numeric_[static_cast<size_t>(c)]);
  }
  return padded.join(QStringLiteral(" | "));
}

// Sizes the columns by the rows held back, and writes the header and them.
void ResultWriter::flushTable() {
  const auto columns = static_cast<size_t>(names_.size());
  numeric_.resize(columns, true);
  widths_.assign(columns, 0);
  for (size_t c = 0; c < columns; ++c) {
    if (form_.header) widths_[c] = displayWidth(names_[static_cast<qsizetype>(c)]);
    for (const QStringList &cells : heldBack_) widths_[c] = std::max(widths_[c], displayWidth(cells[static_cast<qsizetype>(c)]));
  }
  if (form_.header) {
    QStringList rule;
    for (int width : widths_) rule << QString(width, QLatin1Char('-'));
    writeLine(tableLine(names_));
    writeLine(rule.join(QStringLiteral("-+-")));
  }
  for (const QStringList &cells : heldBack_) writeLine(tableLine(cells));
  heldBack_.clear();
  sized_ = true;
}

void ResultWriter::end() {
  const bool wasOpen = open_;
  interrupted();
  if (wasOpen && form_.kind == OutputForm::Kind::Table) {
    writeLine(QStringLiteral("(%1 row%2)").arg(rows_).arg(rows_ == 1 ? QString() : QStringLiteral("s")));
  }
}

void ResultWriter::interrupted() {
  if (open_ && form_.kind == OutputForm::Kind::Table && !sized_) flushTable();
  open_ = false;
}

void ResultWriter::affected(int rows) {
  if (form_.kind == OutputForm::Kind::Table) writeLine(QStringLiteral("(%1 row%2 affected)").arg(rows).arg(rows == 1 ? QString() : QStringLiteral("s")));
}

}  // namespace tools
