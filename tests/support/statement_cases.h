#pragma once

// Tables of statements and the answers expected of them, as the engine's
// tests write them: a statement that fails where an answer was expected is a
// failure that shows the engine's message, and the table goes on.

#include <gtest/gtest.h>

#include <QString>
#include <string>
#include <vector>

#include "db/core/error.h"

namespace statement_cases {

struct Case {
  const char *sql;
  const char *expected;  // nullptr for NULL
};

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
