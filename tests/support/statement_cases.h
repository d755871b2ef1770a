#pragma once

// Tables of statements and the answers expected of them, as the engine's
// tests write them: a statement that fails where an answer was expected is a
// failure that shows the engine's message, and the table goes on.

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <string>
#include <vector>

#include "db/core/connection.h"
#include "db/core/error.h"

namespace statement_cases {

struct Case {
  const char *sql;
  const char *expected;  // nullptr for NULL
};

// The rows a query returns as one text: fields joined by '|', rows by ';',
// a NULL shown as "<null>".
inline std::string rowsText(db::Connection &connection, const char *sql) {
  const db::ResultSet result = connection.select(QString::fromUtf8(sql));
  QStringList lines;
  for (int r = 0; r < result.rowCount(); ++r) {
    QStringList fields;
    for (int c = 0; c < result.columnCount(); ++c) {
      const QVariant v = result.field(r, c).value();
      fields << (v.isNull() ? QStringLiteral("<null>") : v.toString());
    }
    lines << fields.join(QLatin1Char('|'));
  }
  return lines.join(QLatin1Char(';')).toStdString();
}

// Each statement's answer, as `answer(sql)` reads it, is the expected one;
// `answer` shows a NULL as "<null>".
template <typename Answer>
void expectAnswers(const std::vector<Case> &cases, Answer answer) {
  for (const Case &c : cases) {
    try {
      EXPECT_EQ(answer(c.sql), c.expected ? c.expected : "<null>") << c.sql;
    } catch (const db::Error &e) {
      ADD_FAILURE() << c.sql << ": " << e.message().toStdString();
    }
  }
}

// `run(sql)` fails with an error whose text holds `named`, in any case.
template <typename Run>
void expectRefused(const char *sql, const char *named, Run run) {
  try {
    run(sql);
    ADD_FAILURE() << sql << ": ran without an error";
  } catch (const db::Error &e) {
    EXPECT_TRUE(e.message().contains(QString::fromUtf8(named), Qt::CaseInsensitive))
        << sql << ": " << e.message().toStdString();
  }
}

}  // namespace statement_cases
