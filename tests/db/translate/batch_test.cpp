// How a batch splits into statements: where each ends without ";", and the
// statements a session runs itself.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "db/translate/batch.h"

namespace db::translate {
namespace {

using Kind = BatchStatement::Kind;

const char *kindName(Kind kind) {
  static const char *const kNames[] = {"sql",   "begin", "commit",  "rollback", "nocount on", "nocount off",
                                       "print", "use",   "declare", "set",      "select=",    "if",
                                       "while", "block", "break",   "continue", "return",     "exec", "try",
                                       "option"};
  return kNames[static_cast<int>(kind)];
}

// Each statement as "kind: text", its text trimmed; the operand after " | ".
std::vector<std::string> split(const std::string &batch, Dialect dialect = Dialect::TSql) {
  std::vector<std::string> out;
  for (const BatchStatement &s : splitBatch(batch, dialect)) {
    std::string text = batch.substr(s.begin, s.end - s.begin);
    text.erase(0, text.find_first_not_of(" \n"));
    text.erase(text.find_last_not_of(" \n") + 1);
    std::string line = std::string(kindName(s.kind)) + ": " + text;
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
      {"print 'a' + 'b' -- note\nselect 1", {"print: print 'a' + 'b' -- note | 'a' + 'b'", "sql: select 1"}},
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

// The statements as a nested outline: "kind(operand)", a variable as
// "@name:type=value", the statements a statement holds in braces.
std::string outline(const std::vector<BatchStatement> &statements) {
  std::string out;
  for (const BatchStatement &s : statements) {
    if (!out.empty()) out += "; ";
    out += kindName(s.kind);
    if (!s.operand.empty()) out += "(" + s.operand + ")";
    for (const BatchStatement::Variable &v : s.variables) {
      out += " " + v.name;
      if (!v.type.name.empty()) {
        out += ":" + v.type.name;
        for (const std::string &a : v.type.args) out += "," + a;
      }
      if (!v.value.empty()) out += "=" + v.value;
    }
    if (!s.parameters.empty()) out += " params " + s.parameters;
    if (!s.body.empty()) out += " {" + outline(s.body) + "}";
    if (!s.otherwise.empty()) out += " else {" + outline(s.otherwise) + "}";
  }
  return out;
}

TEST(SplitBatch, VariablesAndControlOfFlowNest) {
  const struct {
    const char *batch;
    const char *outline;
  } cases[] = {
      {"declare @x int = 1, @s varchar, @d as decimal(10, 2)", "declare @x:int=1 @s:varchar,1 @d:decimal,10,2"},
      {"declare @t table (a int, b decimal(10, 2)) -- rows\ninsert into @t values (1, 2) select a from @t",
       "declare @t:table=(a int, b decimal(10, 2)); sql; sql"},
      {"set @a = @a * 2 set @a += 1", "set @a=@a * 2; set @a=@a + (1)"},
      {"select @a = x, @b = (select 1) from t where y = 2 order by x",
       "select=(select x, (select 1) from t where y = 2 order by x) @a=x @b=(select 1)"},
      {"select top 1 @a = x from t", "select=(select top 1 x from t) @a=x"},
      {"if @a > 1 print 'big' else if @a = 1 print 'one' else begin print 'small' return end",
       "if(@a > 1) {print('big')} else {if(@a = 1) {print('one')} else {block {print('small'); return}}}"},
      {"while @i < 10 begin set @i += 1 if @i = 2 continue if @i > 4 break select @i end",
       "while(@i < 10) {block {set @i=@i + (1); if(@i = 2) {continue}; if(@i > 4) {break}; sql}}"},
      {"exec (@sql + ' x')", "exec(@sql + ' x')"},
      {"exec sp_executesql N'select @p', N'@p int', @p = 3", "exec(N'select @p') @p=3 params N'@p int'"},
      {"begin tran select 1 commit", "begin; sql; commit"},
      {"set transaction isolation level read uncommitted set ansi_nulls on set nocount on select 1",
       "option; option; nocount on; sql"},
      {"set identity_insert t on insert into t (id) values (1)", "sql; sql"},
      {"begin try select 1/0 end try begin catch select error_number(); return end catch; print 1",
       "try {sql} else {sql; return}; print(1)"},
      // END is no alias of the table before it.
      {"if 1 = 1 begin select x from t end", "if(1 = 1) {block {sql}}"},
      // A comment after an expression is no part of it.
      {"if @a > 1 -- big\n print 'x' /* y */\nselect @a = 1 -- z\n, @b = 2 -- w\nfrom t",
       "if(@a > 1) {print('x')}; select=(select 1, 2 from t) @a=1 @b=2"},
  };
  for (const auto &c : cases) {
    try {
      EXPECT_EQ(outline(splitBatch(c.batch, Dialect::TSql, {"@a", "@b", "@i", "@sql"})), c.outline) << c.batch;
    } catch (const TranslateError &e) {
      ADD_FAILURE() << c.batch << ": " << e.what();
    }
  }
}

TEST(SplitBatch, ConstructsNotRunAreRefusedByName) {
  const struct {
    const char *batch;
    const char *named;
  } cases[] = {
      {"begin try select 1 end try print 1", "END TRY without its BEGIN CATCH"},
      {"begin try select 1 end catch", "BEGIN TRY without its END TRY"},
      {"begin catch select 1 end catch", "BEGIN CATCH without its BEGIN TRY"},
      {"throw 50000, 'x', 1", "THROW"},
      {"declare @t table a int", "expected the columns of table variable @t"},
      {"declare @c cursor", "cursors"},
      {"declare c cursor for select 1", "only scalar variables"},
      {"goto x", "GOTO"},
      {"raiserror('x', 16, 1)", "RAISERROR"},
      {"waitfor delay '00:00:01'", "WAITFOR"},
      {"select @a = 1, x from t", "must not be combined with data-retrieval"},
      {"select @s = @s + name from t", "gathers @s over its rows"},
      {"exec sp_executesql N'set @o = 1', N'@o int output', @o = @v output", "OUTPUT"},
      {"if 1 = 1 begin select 1", "BEGIN without its END"},
      {"set @a 1", "expected '='"},
      {"set ansi_nulls off", "SET ansi_nulls off is not supported"},
      {"set xact_abort on", "SET xact_abort on is not supported"},
      {"set dateformat dmy", "SET dateformat dmy is not supported"},
      {"set rowcount 10", "SET rowcount 10 is not supported"},
      {"set transaction isolation level chaos", "expected an isolation level"},
      {"select @b", "Must declare the scalar variable \"@b\""},
      {"declare @b int declare @B int", "'@B' has already been declared"},
  };
  for (const auto &c : cases) {
    try {
      splitBatch(c.batch, Dialect::TSql, {"@a", "@s", "@v"});
      ADD_FAILURE() << c.batch << ": no error";
    } catch (const TranslateError &e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.batch << ": " << e.what();
    }
  }
}

// SQL Server wants MERGE ended by ";", where the statement after it begins.
TEST(SplitBatch, MergeEndsWithASemicolon) {
  EXPECT_EQ(split("merge t2 using t3 s on t2.x = s.x when matched then delete;\nselect 1"),
            (std::vector<std::string>{"sql: merge t2 using t3 s on t2.x = s.x when matched then delete", "sql: select 1"}));
  EXPECT_THROW(split("merge t2 using t3 s on t2.x = s.x when matched then delete\nselect 1"), TranslateError);
}

}  // namespace
}  // namespace db::translate
