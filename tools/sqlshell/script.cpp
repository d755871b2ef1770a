#include "script.h"

#include <QRegularExpression>

namespace tools {
namespace {

// True when the text holds nothing but blanks and comments.
bool isBlank(const QString &text) {
  QString rest = text;
  static const QRegularExpression comments(QStringLiteral(R"(--[^\n]*|/\*.*?\*/)"),
                                           QRegularExpression::DotMatchesEverythingOption);
  rest.remove(comments);
  return rest.trimmed().isEmpty();
}

// Adds the statement batch[from, to) unless it is blank; `firstLine` is the
// script line of batch[0].
void addStatement(const QString &batch, qsizetype from, qsizetype to, int firstLine, QList<ScriptStatement> &out) {
  const QString statement = batch.mid(from, to - from);
  if (isBlank(statement)) return;
  qsizetype begin = from;
  while (begin < to && batch[begin].isSpace()) ++begin;
  const int line = firstLine + static_cast<int>(QStringView(batch).left(begin).count(QLatin1Char('\n')));
  out.append({statement.trimmed(), line});
}

void splitBatch(const QString &batch, int firstLine, QList<ScriptStatement> &out) {
  qsizetype start = 0;
  QChar quote;
  for (qsizetype i = 0; i < batch.size(); ++i) {
    const QChar c = batch[i];
    if (!quote.isNull()) {
      if (c == quote) quote = QChar();
      continue;
    }
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
      quote = c;
    } else if (c == QLatin1Char('[')) {
      quote = QLatin1Char(']');
    } else if (c == QLatin1Char('-') && i + 1 < batch.size() && batch[i + 1] == QLatin1Char('-')) {
      const qsizetype end = batch.indexOf(QLatin1Char('\n'), i);
      i = end < 0 ? batch.size() : end;
    } else if (c == QLatin1Char('/') && i + 1 < batch.size() && batch[i + 1] == QLatin1Char('*')) {
      const qsizetype end = batch.indexOf(QLatin1String("*/"), i + 2);
      i = end < 0 ? batch.size() : end + 1;
    } else if (c == QLatin1Char(';')) {
      addStatement(batch, start, i, firstLine, out);
      start = i + 1;
    }
  }
  addStatement(batch, start, batch.size(), firstLine, out);
}

}  // namespace

QList<ScriptStatement> splitScriptLines(const QString &script) {
  QList<ScriptStatement> statements;
  QString batch;
  int lineNumber = 0;
  int batchLine = 1;
  for (const QString &line : QString(script).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(QLatin1Char('\n'))) {
    ++lineNumber;
    if (line.trimmed().compare(QLatin1String("GO"), Qt::CaseInsensitive) == 0) {
      splitBatch(batch, batchLine, statements);
      batch.clear();
      batchLine = lineNumber + 1;
    } else {
      batch += line + QLatin1Char('\n');
    }
  }
  splitBatch(batch, batchLine, statements);
  return statements;
}

QStringList splitScript(const QString &script) {
  QStringList statements;
  for (const ScriptStatement &s : splitScriptLines(script)) statements << s.sql;
  return statements;
}

}  // namespace tools

namespace tools {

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
