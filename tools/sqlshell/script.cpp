#include "script.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tools {

std::optional<int> BatchLines::endsBatch(const QString &line) {
  static const QRegularExpression go(QStringLiteral(R"(^\s*go(?:\s+(\S+))?\s*$)"), QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = atCode() ? go.match(line) : QRegularExpressionMatch();
  if (!match.hasMatch()) {
    take(line);
    return std::nullopt;
  }
  if (!match.hasCaptured(1)) return 1;
  bool number = false;
  const int count = match.captured(1).toInt(&number);
  if (!number || count < 1) throw std::runtime_error("Incorrect syntax was encountered while parsing GO.");
  return count;
}

// The tokenizer of the translator reads the same: block comments nest, a
// doubled quote stands for one.
void BatchLines::take(const QString &line) {
  for (qsizetype i = 0; i < line.size(); ++i) {
    const QChar c = line[i];
    const QChar next = i + 1 < line.size() ? line[i + 1] : QChar();
    if (!close_.isEmpty()) {
      if (commentDepth_ > 0 && c == QLatin1Char('/') && next == QLatin1Char('*')) {
        ++commentDepth_;
        ++i;
      } else if (commentDepth_ > 0 && c == QLatin1Char('*') && next == QLatin1Char('/')) {
        if (--commentDepth_ == 0) close_.clear();
        ++i;
      } else if (close_.size() == 1 && c == close_[0]) {
        if (next == c) {
          ++i;
        } else {
          close_.clear();
        }
      }
    } else if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
      return;
    } else if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
      close_ = QStringLiteral("*/");
      commentDepth_ = 1;
      ++i;
    } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      close_ = c;
    } else if (c == QLatin1Char('[')) {
      close_ = QStringLiteral("]");
    }
  }
}

db::translate::Dialect translatorDialect(db::Dialect dialect) {
  return dialect == db::Dialect::Jet ? db::translate::Dialect::Jet : db::translate::Dialect::TSql;
}

QList<ScriptStatement> batchStatements(const QString &batch, int firstLine, db::Dialect dialect) {
  const QByteArray text = batch.toUtf8();
  QList<ScriptStatement> statements;
  for (const db::translate::BatchStatement &part :
       db::translate::splitBatch(std::string_view(text.constData(), static_cast<size_t>(text.size())), translatorDialect(dialect))) {
    qsizetype begin = static_cast<qsizetype>(part.begin);
    const qsizetype end = static_cast<qsizetype>(part.end);
    while (begin < end && QChar::isSpace(static_cast<uchar>(text[begin]))) ++begin;
    const int line = firstLine + static_cast<int>(QByteArrayView(text).first(begin).count('\n'));
    statements.append({QString::fromUtf8(text.mid(begin, end - begin)).trimmed(), line, part.kind, QString::fromStdString(part.operand)});
  }
  return statements;
}

QList<ScriptStatement> splitScriptLines(const QString &script) {
  QList<ScriptStatement> statements;
  BatchLines lines;
  QString batch;
  int lineNumber = 0;
  int batchLine = 1;
  for (const QString &line : QString(script).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'))) {
    ++lineNumber;
    if (const std::optional<int> count = lines.endsBatch(line)) {
      const QList<ScriptStatement> batchList = batchStatements(batch, batchLine, db::Dialect::TSql);
      for (int i = 0; i < *count; ++i) statements += batchList;
      batch.clear();
      batchLine = lineNumber + 1;
    } else {
      batch += line + QLatin1Char('\n');
    }
  }
  statements += batchStatements(batch, batchLine, db::Dialect::TSql);
  return statements;
}

QStringList splitScript(const QString &script) {
  QStringList statements;
  for (const ScriptStatement &s : splitScriptLines(script)) statements << s.sql;
  return statements;
}

QList<SqlCase> readCases(const QString &text) {
  static const QRegularExpression header(QStringLiteral(R"(^-- case:\s*(\S+)\s+(tsql|jet)\s*$)"));
  QList<SqlCase> cases;
  for (const QString &line : QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = header.match(line.trimmed());
    if (match.hasMatch()) {
      cases.append({match.captured(1), match.captured(2) == QLatin1String("jet"), QString()});
    } else if (!cases.isEmpty()) {
      cases.last().sql += line + QLatin1Char('\n');
    }
  }
  for (SqlCase &c : cases) c.sql = c.sql.trimmed();
  return cases;
}

}  // namespace tools
