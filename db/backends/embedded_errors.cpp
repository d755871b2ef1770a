#include "embedded_errors.h"

#include <sqlite3.h>

#include <QRegularExpression>

namespace db::embedded {
namespace {

// What follows "prefix" in the message, or an empty text.
QString after(const QString &message, QLatin1String prefix) {
  return message.startsWith(prefix) ? message.mid(prefix.size()).trimmed() : QString();
}

// The name a CREATE TABLE text gives its primary key ("constraint PK_t primary key"), if any.
QString primaryKeyName(sqlite3 *handle, const QString &table) {
  sqlite3_stmt *statement = nullptr;
  QString name;
  if (sqlite3_prepare_v2(handle, "select sql from main.sqlite_master where type = 'table' and name = ?1", -1, &statement,
                         nullptr) == SQLITE_OK) {
    const QByteArray table8 = table.toUtf8();
    sqlite3_bind_text(statement, 1, table8.constData(), static_cast<int>(table8.size()), SQLITE_TRANSIENT);
    if (sqlite3_step(statement) == SQLITE_ROW) {
      static const QRegularExpression named(
          QStringLiteral(R"re(\bconstraint\s+("([^"]+)"|\[([^\]]+)\]|(\w+))\s+primary\s+key)re"),
          QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
      const QRegularExpressionMatch match =
          named.match(QString::fromUtf8(reinterpret_cast<const char *>(sqlite3_column_text(statement, 0))));
      if (match.hasMatch()) name = match.captured(2) + match.captured(3) + match.captured(4);
    }
  }
  sqlite3_finalize(statement);
  return name;
}

}  // namespace

QString inServerWords(sqlite3 *handle, int extendedCode, const QString &message) {
  const QString kept = QStringLiteral(" (%1)").arg(message);
  if (const QString table = after(message, QLatin1String("no such table:")); !table.isEmpty()) {
    const QString bare = table.startsWith(QLatin1String("main.")) ? table.mid(5) : table;
    return QStringLiteral("Invalid object name '%1'.").arg(bare) + kept;
  }
  if (const QString column = after(message, QLatin1String("no such column:")); !column.isEmpty()) {
    return QStringLiteral("Invalid column name '%1'.").arg(column.section(QLatin1Char('.'), -1)) + kept;
  }
  static const QRegularExpression exists(QStringLiteral(R"(^(?:table|view) (.+) already exists$)"));
  if (const QRegularExpressionMatch match = exists.match(message); match.hasMatch()) {
    return QStringLiteral("There is already an object named '%1' in the database.").arg(match.captured(1)) + kept;
  }
  if (extendedCode == SQLITE_CONSTRAINT_PRIMARYKEY) {
    // "UNIQUE constraint failed: t.a, t.b"
    const QString table = message.section(QLatin1Char(':'), 1).trimmed().section(QLatin1Char('.'), 0, 0);
    const QString name = primaryKeyName(handle, table);
    return QStringLiteral("Violation of PRIMARY KEY constraint%1. Cannot insert duplicate key in object 'dbo.%2'.")
               .arg(name.isEmpty() ? QString() : QStringLiteral(" '%1'").arg(name), table) +
           kept;
  }
  if (extendedCode == SQLITE_CONSTRAINT_NOTNULL) {
    // "NOT NULL constraint failed: t.a"
    const QString column = message.section(QLatin1Char(':'), 1).trimmed();
    return QStringLiteral("Cannot insert the value NULL into column '%1', table 'dbo.%2'; column does not allow nulls.")
               .arg(column.section(QLatin1Char('.'), -1), column.section(QLatin1Char('.'), 0, 0)) +
           kept;
  }
  return message;
}

ServerError serverErrorOf(const QString &message) {
  static const struct {
    const char *begins;
    ServerError error;
  } kKnown[] = {
      {"Divide by zero error encountered.", {8134, 16}},
      {"Invalid object name", {208, 16}},
      {"Invalid column name", {207, 16}},
      {"There is already an object named", {2714, 16}},
      {"Violation of PRIMARY KEY constraint", {2627, 14}},
      {"Cannot insert the value NULL into column", {515, 16}},
      {"String or binary data would be truncated.", {8152, 16}},
      {"Conversion failed when converting the", {245, 16}},
      {"Conversion failed when converting date and/or time", {241, 16}},
      {"Arithmetic overflow error converting", {8115, 16}},
      {"Must declare the scalar variable", {137, 15}},
      {"The COMMIT TRANSACTION request has no corresponding BEGIN TRANSACTION.", {3902, 16}},
      {"The ROLLBACK TRANSACTION request has no corresponding BEGIN TRANSACTION.", {3903, 16}},
  };
  for (const auto &known : kKnown) {
    if (message.startsWith(QLatin1String(known.begins))) return known.error;
  }
  return {};
}

}  // namespace db::embedded
