/*
 * Turns a statement's text into its form by collapsing blanks and replacing each quoted text with
 * '?' and each number with '#'. The literals are collected in order as they are replaced.
 */
#include "tools/auditbench/statementform.h"

#include <QRegularExpression>

namespace auditbench {

StatementForm formOf(const QString &sql) {
  // One pattern for both, so that digits inside a quoted text stay in the text.
  static const QRegularExpression literal(QStringLiteral(R"('(?:[^']|'')*'|\b\d+(?:\.\d+)?\b)"));
  // Collapsing blanks makes the same statement written over several lines give one form.
  const QString text = sql.simplified();
  StatementForm result;
  qsizetype from = 0;
  for (auto it = literal.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const QString found = match.captured();
    const bool isText = found.startsWith(QLatin1Char('\''));
    result.form += QStringView(text).mid(from, match.capturedStart() - from);
    result.form += isText ? QLatin1Char('?') : QLatin1Char('#');
    // For "WHERE a = 'O''Brien' AND b = 12.5" the form is "WHERE a = ? AND b = #" and the literals
    // are O'Brien as text and 12.5. The \b in the pattern keeps digits inside names such as t1 as
    // they are.
    result.literals.push_back(
        {isText ? found.mid(1, found.size() - 2).replace(QStringLiteral("''"), QStringLiteral("'")) : found, isText});
    from = match.capturedEnd();
  }
  result.form += QStringView(text).mid(from);
  return result;
}

}  // namespace auditbench
