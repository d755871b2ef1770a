// How a batch splits into statements: where each ends without ";", and the
// statements a session runs itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/translate/batch.h"

namespace db::translate {
namespace {

using Kind = BatchStatement::Kind;

// Each statement as "kind: text", its text trimmed; the operand after " | ".
std::vector<std::string> split(const std::string &batch, Dialect dialect = Dialect::TSql) {
  static const char *const kNames[] = {"sql", "begin", "commit", "rollback", "nocount on", "nocount off", "print", "use"};
  std::vector<std::string> out;
  for (const BatchStatement &s : splitBatch(batch, dialect)) {
    std::string text = batch.substr(s.begin, s.end - s.begin);
    text.erase(0, text.find_first_not_of(" \n"));
    text.erase(text.find_last_not_of(" \n") + 1);
    std::string line = std::string(kNames[static_cast<int>(s.kind)]) + ": " + text;
    if (!s.operand.empty()) line += " | " + s.operand;
    out.push_back(line);
  }
  return out;
}

// A word that begins a statement ends the one before it, even after a table
// or column name that could take an alias.
TEST(SplitBatch, AStatementWordIsNeverABareAlias) {
  const struct {
    const char *batch;
    std::vector<std::string> statements;
  } cases[] = {
      {"begin tran\ninsert into t2 (x) select x from t2\ncommit",
       {"begin: begin tran", "sql: insert into t2 (x) select x from t2", "commit: commit"}},
      {"select count(*) as n from t2\nBEGIN TRAN\nrollback", {"sql: select count(*) as n from t2", "begin: BEGIN TRAN", "rollback: rollback"}},
      {"select x from t2\nrollback tran", {"sql: select x from t2", "rollback: rollback tran"}},
      {"delete from t2\ncommit transaction", {"sql: delete from t2", "commit: commit transaction"}},
      {"update t2 set x = 1 from t2\nbegin transaction", {"sql: update t2 set x = 1 from t2", "begin: begin transaction"}},
      {"select x\nprint 'done'", {"sql: select x", "print: print 'done' | 'done'"}},
      {"select * from t2\nuse hotel", {"sql: select * from t2", "use: use hotel | hotel"}},
      {"commit tran\nprint 1", {"commit: commit tran", "print: print 1 | 1"}},
      // An alias that is no statement word stays one.
      {"select x from t2 a\nselect a2 from t2 b", {"sql: select x from t2 a", "sql: select a2 from t2 b"}},
      {"begin tran one\ncommit tran one", {"begin: begin tran one", "commit: commit tran one"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(split(c.batch), c.statements) << c.batch;
  }
}

TEST(SplitBatch, SessionStatements) {
  const struct {
    const char *batch;
    std::vector<std::string> statements;
  } cases[] = {
      {"SET NOCOUNT ON\nselect 1", {"nocount on: SET NOCOUNT ON", "sql: select 1"}},
      {"set nocount off;", {"nocount off: set nocount off"}},
      {"print 'a' + 'b' -- note\nselect 1", {"print: print 'a' + 'b' -- note | 'a' + 'b' -- note", "sql: select 1"}},
      {"use [hotel db];", {"use: use [hotel db] | hotel db"}},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(split(c.batch), c.statements) << c.batch;
  }
  EXPECT_THROW(split("print"), TranslateError);
  EXPECT_THROW(split("use"), TranslateError);
  EXPECT_THROW(split("set nocount maybe"), TranslateError);
  // Access SQL has none of them.
  EXPECT_THROW(split("print 1", Dialect::Jet), TranslateError);
}

// SQL Server wants MERGE ended by ";", where the statement after it begins.
TEST(SplitBatch, MergeEndsWithASemicolon) {
  EXPECT_EQ(split("merge t2 using t3 s on t2.x = s.x when matched then delete;\nselect 1"),
            (std::vector<std::string>{"sql: merge t2 using t3 s on t2.x = s.x when matched then delete", "sql: select 1"}));
  EXPECT_THROW(split("merge t2 using t3 s on t2.x = s.x when matched then delete\nselect 1"), TranslateError);
}

}  // namespace
}  // namespace db::translate
