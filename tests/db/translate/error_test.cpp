// What cannot be translated fails with the construct and its position.

#include "cases.h"

namespace db::translate::test {
namespace {

constexpr Dialect T = Dialect::TSql;
constexpr Dialect J = Dialect::Jet;

struct ErrorCase {
  Dialect dialect;
  const char *sql;
  const char *message;  // the whole message, construct and position
};

TEST(TranslateErrors, NameTheConstructAndPosition) {
  const ErrorCase cases[] = {
      {T, "select 1; select 2", "several statements in one text at 1:11"},
      {T, "insert into t values(1)\ninsert into t values(2)", "several statements in one text at 2:1"},
      {J, "delete from t; delete from u;", "several statements in one text at 1:16"},
      {T, "select top 12.5 percent a from t order by a",
       "TOP .. PERCENT of anything but a whole number written in the statement is not supported at 1:8"},
      {T, "select top 101 percent a from t", "Percent values must be between 0 and 100. at 1:8"},
      {T, "select top 3 with ties a from t",
       "The TOP N WITH TIES clause is not allowed without a corresponding ORDER BY clause. at 1:8"},
      {T, "select top 3 with ties a from t union select b from u",
       "TOP .. PERCENT or WITH TIES in a member of a UNION, EXCEPT or INTERSECT is not supported at 1:8"},
      {T, "select a from t where b in (select top 1 with ties b from u where u.k = t.k order by c)",
       "TOP .. PERCENT or WITH TIES in a subquery that reads the query around it is not supported at 1:36"},
      {T, "select 1 with t as (select 1 a) select a from t",
       "a statement before WITH (a common table expression) must end with ';' at 1:10"},
      {T, "with t as (select 1 a) insert into u select * from t",
       "WITH before insert is not supported; only before SELECT, UPDATE or DELETE at 1:24"},
      {T, "with d(n) as (select 1 union select n from d) select n from d",
       "Recursive common table expression 'd' does not contain a top-level UNION ALL operator. at 1:6"},
      {T, "select a from t option (fast 10)", "query hint OPTION (fast) is not supported at 1:25"},
      {T, "select sum(x) over (order by a rows unbounded preceding) from t",
       "a window frame (ROWS or RANGE) is not supported at 1:32"},
      {J, "select sum(x) over () from t", "OVER is not supported in Access SQL at 1:15"},
      {J, "select top 10 percent a from t", "TOP .. PERCENT is not supported in Access SQL at 1:15"},
      {J, "with t as (select 1 as a) select a from t", "WITH is not supported in Access SQL at 1:1"},
      {J, "select a from t pivot (sum(b) for c in (x)) p", "PIVOT is not supported in Access SQL at 1:17"},
      {T, "select len(a) over () from t", "OVER on the function 'len' is not supported at 1:8"},
      {T, "select rank() over (partition by a) from t",
       "the function 'rank' must have an OVER clause with ORDER BY at 1:8"},
      {T, "select count(distinct a) over () from t", "DISTINCT is not allowed with the OVER clause ('count') at 1:8"},
      {T, "select * from t cross apply dbo.f(t.a) x", "APPLY over anything but a derived table is not supported at 1:29"},
      {T, "select * from t a cross apply (select b from u where u.k = a.k) x",
       "CROSS APPLY over a derived table that refers to the tables before it and may give several rows is not "
       "supported at 1:31"},
      {T, "select * from t a outer apply (select top 1 b from u where u.k = a.k) x",
       "OUTER APPLY read with '*'; name its columns at 1:8"},
      {T, "select a from (select a, b, c from t) s pivot (upper(b) for c in ([x])) p",
       "PIVOT with 'upper', which is no aggregate at 1:41"},
      {T, "select a from (select a, b from t) s pivot (sum(b) for c in ([x])) p",
       "PIVOT names a column its table does not have at 1:38"},
      {T, "select a from t pivot (sum(b) for c in ([x])) p",
       "PIVOT over a table whose columns are not all known by name at 1:15"},
      {T, "select a from (select * from t) s unpivot (v for n in (a, b)) u",
       "UNPIVOT over a table whose columns are not all known by name at 1:15"},
      {T, "select foo(x) from t", "unknown function 'foo' at 1:8"},
      {T, "select 名称, 取值(x) from t", "unknown function '取值' at 1:12"},
      {J, "select convert(int, x)", "unknown function 'convert' at 1:8"},
      {J, "select getdate(1)", "wrong number of arguments to 'getdate' at 1:8"},
      {J, "select instr(1, 2, 3, 4)", "wrong number of arguments to 'instr' at 1:8"},
      {T, "select datediff(fortnight, a, b)", "unknown date part 'fortnight' in datediff at 1:17"},
      {J, "select datediff('x', a, b)", "unknown date part 'x' in datediff at 1:17"},
      {T, "select convert(geography, x)", "unsupported type 'geography' in conversion at 1:16"},
      {T, "select x from t where a = @v", "variable @v is not supported at 1:27"},
      {T, "select 'abc", "unterminated string literal at 1:8"},
      {T, "select [abc from t", "unterminated bracketed name at 1:8"},
      {J, "select #2024-13-01#", "malformed date literal #2024-13-01# at 1:8"},
      {J, "select #02-30-2024#", "malformed date literal #02-30-2024# at 1:8"},
      {J, "select #2024-05-01", "unterminated date literal at 1:8"},
      {T, "select a from t where", "unexpected end of text at 1:22"},
      {T, "select a from t order", "expected by, found end of text at 1:22"},
      {T, "", "empty statement at 1:1"},
      {T, "merge into t using u on 1=1 when matched then delete output deleted.a",
       "MERGE .. OUTPUT is not supported at 1:54"},
      {T, "exec sp_who", "unsupported procedure 'sp_who' at 1:6"},
      {T, "create table t(a geography)", "unsupported column type 'geography' at 1:16"},
      {T, "create table t(a int identity(1,2))", "IDENTITY increment other than 1 at 1:16"},
      {T, "alter table t add d datetime default getdate()",
       "adding a column whose DEFAULT is not a constant at 1:19"},
      {T, "alter table t add id int identity(1,1)", "adding an identity column at 1:19"},
      {T, "alter table t add k int primary key", "adding a PRIMARY KEY or UNIQUE column at 1:19"},
      {T, "update a set x = 1 from t a left join u b on a.id = b.id",
       "UPDATE .. FROM with an outer join on the target table at 1:1"},
      {T, "update t set x = 1 from t, t", "the target table 't' is listed twice in FROM at 1:1"},
      {J, "update t inner join u on t.a = u.a set t.x = u.y",
       "UPDATE over a join is not supported at 1:10"},
      {J, "select distinctrow a from t", "DISTINCTROW is not supported at 1:8"},
      {T, "select a ^ b from t", "operator ^ is not supported at 1:10"},
      {T, "select count(distinct upper(a)), upper(distinct a) from t",
       "DISTINCT in 'upper' at 1:34"},
      {T, "select a from t where x = 1 select b from u", "several statements in one text at 1:29"},
  };
  for (const ErrorCase &c : cases) {
    SCOPED_TRACE(c.sql);
    EXPECT_EQ(errorOf(c.sql, c.dialect), c.message);
  }
}

// Callers that place the error in a larger text read its parts, not the message.
TEST(TranslateErrors, KeepConstructAndPositionApart) {
  const struct {
    const char *sql;
    const char *construct;
    int line;
    int column;
  } cases[] = {
      {"insert into t values(1)\ninsert into t values(2)", "several statements in one text", 2, 1},
      {"select a\n  from t option (fast 10)", "query hint OPTION (fast) is not supported", 2, 18},
      {"select a from t where b = 'open", "unterminated string literal", 1, 27},
      // Where the token begins, however many lines the open literal runs over.
      {"select 1,\n  N'it''s\n  open", "unterminated string literal", 2, 3},
      {"select 名称,\n [a\n", "unterminated bracketed name", 2, 2},
      {"select 1 /* a\n /* b */\n c", "unterminated comment", 1, 10},
      {"select 名称 from t\nwhere b = 1e5x", "malformed number '1e5x'", 2, 11},
      {"select 名称 from t\nwhere b ` 1", "unexpected character '`'", 2, 9},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.sql);
    try {
      translate(c.sql, T);
      ADD_FAILURE() << "translated";
    } catch (const TranslateError &e) {
      EXPECT_EQ(e.construct(), c.construct);
      EXPECT_EQ(e.line(), c.line);
      EXPECT_EQ(e.column(), c.column);
    }
  }
}

TEST(TranslateErrors, TextsThatLookLikeSeveralStatementsButAreOne) {
  // a ';' inside a literal or name, and one trailing ';', are fine
  for (const char *sql : {"select 'a;b' from t", "select [a;b] from t;", "select a from t ; "}) {
    SCOPED_TRACE(sql);
    EXPECT_EQ(errorOf(sql, T), "");
  }
}

// Statements nested past the limit fail with a clear error instead of running
// the translator out of stack; a statement just inside it still translates.
TEST(TranslateErrors, NestingHasALimit) {
  const auto repeat = [](const std::string &text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += text;
    return out;
  };
  struct Case {
    const char *name;
    std::string sql;
    bool translates;
  } const cases[] = {
      {"20,000 parentheses", "select " + repeat("(", 20000) + "1" + repeat(")", 20000), false},
      {"a chain of 100,000 terms", "select 1" + repeat("+1", 100000), false},
      {"20,000 signs", "select " + repeat("- ", 20000) + "1", false},
      {"5,000 nested subqueries", repeat("select * from (", 5000) + "select 1 a" + repeat(") x", 5000), false},
      {"20,000 parentheses around a subquery", "select * from " + repeat("(", 20000) + "select 1 a" + repeat(")", 20000),
       false},
      {"20,000 parentheses around a table", "select * from " + repeat("(", 20000) + "t" + repeat(")", 20000), false},
      {"a chain of 100,000 joins", "select * from t" + repeat(" join t on 1 = 1", 100000), false},
      {"a chain of 990 joins", "select * from t" + repeat(" cross join t", 990), true},
      {"80 nested subqueries", repeat("select * from (", 80) + "select 1 a" + repeat(") x", 80), true},
      {"a chain of 150 terms in 150 parentheses",
       "select " + repeat("(", 150) + "1" + repeat("+1", 150) + repeat(")", 150), true},
      {"a chain of 990 terms", "select 1" + repeat("+1", 990), true},
      {"an in-list of 5,000 values", "select 1 where 1 in (1" + repeat(",1", 5000) + ")", true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    if (c.translates) {
      EXPECT_NO_THROW(translate(c.sql, T));
    } else {
      const std::string message = errorOf(c.sql, T);
      EXPECT_NE(message.find("nested more than 1000 levels deep at 1:"), std::string::npos) << message;
    }
  }
}

}  // namespace
}  // namespace db::translate::test
