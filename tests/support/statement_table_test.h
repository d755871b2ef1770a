#pragma once

// A test over one fresh T-SQL database, written as tables of statements and
// their answers (see statement_cases.h).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "statement_cases.h"
#include "temp_database.h"

class StatementTableTest : public ::testing::Test {
 protected:
  int run(const char *sql) { return db.connection().execute(QString::fromUtf8(sql)); }
  std::string rows(const char *sql) { return statement_cases::rowsText(db.connection(), sql); }
  void expectCases(const std::vector<statement_cases::Case> &cases) {
    statement_cases::expectAnswers(cases, [this](const char *sql) { return rows(sql); });
  }
  // The same, under the name of the page the answers come from.
  void expectCases(const char *source, const std::vector<statement_cases::Case> &cases) {
    SCOPED_TRACE(source);
    expectCases(cases);
  }
  // The query is refused with a message that holds `named`.
  void expectRefused(const char *sql, const char *named) {
    statement_cases::expectRefused(sql, named, [this](const char *s) { rows(s); });
  }
  TempDatabase db;
};
