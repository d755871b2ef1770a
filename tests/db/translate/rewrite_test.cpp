// Each named rewrite on its own: a statement parsed, the one rewrite applied,
// the tree written out. What the other rewrites would add (function names,
// collations, conversions) stays out of the expected text.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/translate/parser.h"
#include "db/translate/rewrite.h"
#include "db/translate/semijoin.h"
#include "db/translate/writer.h"

namespace db::translate::test {
namespace {

using Rewrite = std::function<void(ast::Statement &)>;

struct RewriteCase {
  const char *in;
  const char *out;
};

// Tables of a database as a catalog knows them: name to columns.
class FakeCatalog : public Catalog {
 public:
  explicit FakeCatalog(std::map<std::string, std::vector<Column>> tables) : tables_(std::move(tables)) {}
  const std::vector<Column> *columns(const std::string &database, const std::string &table) const override {
    if (!database.empty()) return nullptr;
    auto found = tables_.find(table);
    return found == tables_.end() ? nullptr : &found->second;
  }

 private:
  std::map<std::string, std::vector<Column>> tables_;
};

Catalog::Column text(const char *name) { return {name, typeOfDeclaredColumn("VARCHAR TEXT(10)")}; }
Catalog::Column whole(const char *name) { return {name, typeOfDeclaredColumn("INT")}; }

std::string rewritten(const char *sql, Dialect dialect, const Rewrite &rewrite) {
  const DialectInfo &info = dialectInfo(dialect);
  ast::Statement statement = parseStatement(sql, info);
  rewrite(statement);
  std::string out;
  for (const std::string &s : writeStatement(statement, info).statements) out += (out.empty() ? "" : "; ") + s;
  return out;
}

void expectRewrite(Dialect dialect, const Rewrite &rewrite, const std::vector<RewriteCase> &cases) {
  for (const RewriteCase &c : cases) {
    SCOPED_TRACE(c.in);
    try {
      EXPECT_EQ(rewritten(c.in, dialect, rewrite), c.out);
    } catch (const TranslateError &e) {
      ADD_FAILURE() << "TranslateError: " << e.what();
    }
  }
}

constexpr Dialect T = Dialect::TSql;
constexpr Dialect J = Dialect::Jet;

// stay(dh, fh, zt), rent(id, dh, fh, dh_0, fh_0)
const FakeCatalog &hotel() {
  static const FakeCatalog catalog({
      {"stay", {text("dh"), text("fh"), whole("zt")}},
      {"rent", {whole("id"), text("dh"), text("fh"), text("dh_0"), text("fh_0")}},
  });
  return catalog;
}

TEST(Rewrites, ExistsToIn) {
  expectRewrite(T, [](ast::Statement &s) { existsToIn(s, &hotel()); },
                {
                    {"select id from rent where exists(select 1 from stay where dh+fh = dh_0+fh_0)",
                     "SELECT id FROM rent WHERE coalesce(dh_0 + fh_0 IN (SELECT dh + fh FROM stay), 0)"},
                    {"select id from rent r where not exists(select 1 from stay s where r.dh_0+r.fh_0 = s.dh+s.fh and zt = 1)",
                     "SELECT id FROM rent AS r WHERE NOT coalesce(r.dh_0 + r.fh_0 IN (SELECT s.dh + s.fh FROM stay AS s "
                     "WHERE zt = 1), 0)"},
                    // a bare inner column: SQLite's automatic index serves it already
                    {"select id from rent where exists(select 1 from stay where dh = dh_0+fh_0)",
                     "SELECT id FROM rent WHERE EXISTS (SELECT 1 FROM stay WHERE dh = dh_0 + fh_0)"},
                    // a table the catalog does not know
                    {"select id from rent where exists(select 1 from gone where dh+fh = dh_0+fh_0)",
                     "SELECT id FROM rent WHERE EXISTS (SELECT 1 FROM gone WHERE dh + fh = dh_0 + fh_0)"},
                    // two correlated terms
                    {"select id from rent where exists(select 1 from stay where stay.dh = rent.dh and dh+fh = dh_0+fh_0)",
                     "SELECT id FROM rent WHERE EXISTS (SELECT 1 FROM stay WHERE stay.dh = rent.dh AND dh + fh = dh_0 + "
                     "fh_0)"},
                    // A common table hides the stored table of its name: its
                    // columns decide which names are the subquery's.
                    {"with stay as (select 'R1' as dh, '101' as fh, 'R1' as dh_0, '101' as fh_0) select id from rent "
                     "where exists(select 1 from stay where dh+fh = dh_0+fh_0)",
                     "WITH stay AS (SELECT 'R1' AS dh, '101' AS fh, 'R1' AS dh_0, '101' AS fh_0) SELECT id FROM rent "
                     "WHERE EXISTS (SELECT 1 FROM stay WHERE dh + fh = dh_0 + fh_0)"},
                    {"with stay as (select 'R1101' as k2) select id from rent where exists(select 1 from stay where "
                     "k2+'' = dh+fh)",
                     "WITH stay AS (SELECT 'R1101' AS k2) SELECT id FROM rent WHERE coalesce(dh + fh IN (SELECT k2 + '' "
                     "FROM stay), 0)"},
                    // a common table whose columns are not known by name
                    {"with stay as (select * from rent) select id from rent where exists(select 1 from stay s where "
                     "s.dh+s.fh = rent.dh_0)",
                     "WITH stay AS (SELECT * FROM rent) SELECT id FROM rent WHERE EXISTS (SELECT 1 FROM stay AS s WHERE "
                     "s.dh + s.fh = rent.dh_0)"},
                });
}

TEST(Rewrites, TopToLimit) {
  expectRewrite(T, topToLimit,
                {
                    {"select top 3 a from t order by a", "SELECT a FROM t ORDER BY a LIMIT 3"},
                    {"select top (2) a from t", "SELECT a FROM t LIMIT 2"},
                });
}

TEST(Rewrites, SelectIntoToCreateTable) {
  expectRewrite(T, selectIntoToCreateTable,
                {
                    {"select a, b into #x from t where a > 1", "CREATE TEMP TABLE \"#x\" AS SELECT a, b FROM t WHERE a > 1"},
                });
  // IDENTITY() becomes the new table's identity, NULL in the query; the
  // columns it is created with are the typing's to know.
  expectRewrite(T,
                [](ast::Statement &s) {
                  selectIntoToCreateTable(s);
                  applyTypes(s, dialectInfo(T), &hotel());
                },
                {
                    {"select identity(int, 5, 1) as n, zt into x from stay",
                     "CREATE TABLE x (n INTEGER PRIMARY KEY AUTOINCREMENT /*identity seed 5*/, \"zt\" INT); INSERT INTO "
                     "sqlite_sequence (name, seq) VALUES ('x', 4); INSERT INTO x SELECT NULL AS n, zt FROM stay"},
                });
}

TEST(Rewrites, UpdateAndDeleteFrom) {
  expectRewrite(T, updateFrom,
                {
                    {"update t set x = b.y from t a, u b where a.id = b.id",
                     "UPDATE t AS a SET x = b.y FROM u AS b WHERE a.id = b.id"},
                });
  expectRewrite(T, deleteFrom,
                {
                    {"delete t from t a, u b where a.id = b.id",
                     "DELETE FROM t WHERE rowid IN (SELECT a.rowid FROM t AS a, u AS b WHERE a.id = b.id)"},
                });
}

TEST(Rewrites, ResolveDatabaseNames) {
  expectRewrite(T, [](ast::Statement &s) { resolveDatabaseNames(s, "hotel"); },
                {
                    {"select a from hotel.dbo.t", "SELECT a FROM t"},
                    {"select a from hotel..t", "SELECT a FROM t"},
                    {"select a from dbo.t", "SELECT a FROM t"},
                });
}

TEST(Rewrites, CollateComparisonsAndKeys) {
  expectRewrite(T, collateComparisons,
                {
                    {"select a from t where a = 'x'", "SELECT a FROM t WHERE a = 'x'"},
                    {"select a from t where a + b = 'x'", "SELECT a FROM t WHERE a + b = 'x' COLLATE TSQL"},
                });
  expectRewrite(T, collateComputedKeys,
                {
                    {"select a from t group by a + b order by a + b",
                     "SELECT a FROM t GROUP BY (a + b) COLLATE TSQL ORDER BY (a + b) COLLATE TSQL"},
                    {"select a from t order by a", "SELECT a FROM t ORDER BY a"},
                });
}

TEST(Rewrites, ArithmeticToCalls) {
  expectRewrite(T, [](ast::Statement &s) { arithmeticToCalls(s, dialectInfo(T)); },
                {
                    {"select a + b * c from t", "SELECT t_add(a, t_mul(b, c)) FROM t"},
                });
  expectRewrite(J, [](ast::Statement &s) { arithmeticToCalls(s, dialectInfo(J)); },
                {
                    {"select a & b, a \\ b, a mod b from t", "SELECT t_concat(a, b), t_jet_intdiv(a, b), t_jet_mod(a, b) FROM t"},
                });
}

TEST(Rewrites, NameComputedColumns) {
  expectRewrite(J, [](ast::Statement &s) { nameComputedColumns(s, dialectInfo(J)); },
                {
                    {"select a, a + 1, b + 2 from t", "SELECT a, a + 1 AS \"Expr1000\", b + 2 AS \"Expr1001\" FROM t"},
                });
}

TEST(Rewrites, PivotToQueries) {
  expectRewrite(T, [](ast::Statement &s) { pivotToQueries(s, &hotel()); },
                {
                    {"select * from stay pivot (count(zt) for fh in ([101], [102])) p",
                     "SELECT * FROM (SELECT \"dh\", count(CASE WHEN \"fh\" = '101' THEN zt END) AS \"101\", count(CASE "
                     "WHEN \"fh\" = '102' THEN zt END) AS \"102\" FROM stay GROUP BY \"dh\") AS p"},
                    // the common table's columns, not the stored table's
                    {"with stay as (select dh, fh, 1 as n from rent) select * from stay pivot (sum(n) for fh in ([101])) p",
                     "WITH stay AS (SELECT dh, fh, 1 AS n FROM rent) SELECT * FROM (SELECT \"dh\", sum(CASE WHEN \"fh\" = "
                     "'101' THEN n END) AS \"101\" FROM stay GROUP BY \"dh\") AS p"},
                });
}

TEST(Rewrites, SubtotalsToUnions) {
  const DialectInfo &tsql = dialectInfo(T);
  expectRewrite(T, [&](ast::Statement &s) { subtotalsToUnions(s, tsql); },
                {
                    // one branch per set, the grand total aggregating even over no rows
                    {"select dh, sum(zt) from stay group by dh with rollup",
                     "SELECT \"subtotals\".\"c0\" AS dh, \"subtotals\".\"c1\" AS \"\" FROM (SELECT dh AS \"c0\", sum(zt) AS \"c1\" "
                     "FROM stay GROUP BY dh UNION ALL SELECT NULL AS \"c0\", sum(zt) AS \"c1\" FROM stay HAVING 1) AS "
                     "\"subtotals\""},
                    // GROUPING() a constant, a key outside the set NULL, ORDER BY through the union's columns
                    {"select case when grouping(dh) = 1 then 'all' else dh end as k, count(*) from stay "
                     "group by rollup(dh) having count(*) > 1 order by grouping(dh), k desc",
                     "SELECT \"subtotals\".\"c0\" AS k, \"subtotals\".\"c1\" AS \"\" FROM (SELECT CASE WHEN 0 = 1 THEN 'all' ELSE "
                     "dh END AS \"c0\", count(*) AS \"c1\", 0 AS \"o0\" FROM stay GROUP BY dh HAVING count(*) > 1 UNION "
                     "ALL SELECT CASE WHEN 1 = 1 THEN 'all' ELSE NULL END AS \"c0\", count(*) AS \"c1\", 1 AS \"o0\" FROM "
                     "stay HAVING count(*) > 1) AS \"subtotals\" ORDER BY \"subtotals\".\"o0\", \"subtotals\".\"c0\" DESC"},
                    // sets of a list multiply; a composite key goes in whole
                    {"select dh, fh, zt, count(*) from stay group by dh, cube((fh, zt))",
                     "SELECT \"subtotals\".\"c0\" AS dh, \"subtotals\".\"c1\" AS fh, \"subtotals\".\"c2\" AS zt, "
                     "\"subtotals\".\"c3\" AS \"\" FROM (SELECT dh AS \"c0\", fh AS \"c1\", zt AS \"c2\", count(*) AS "
                     "\"c3\" FROM stay GROUP BY dh, fh, zt UNION ALL SELECT dh AS \"c0\", NULL AS \"c1\", NULL AS \"c2\", "
                     "count(*) AS \"c3\" FROM stay GROUP BY dh) AS \"subtotals\""},
                    // a set named twice gives its rows twice; TOP is left to the limit rewrite
                    {"select top 1 dh from stay group by grouping sets ((dh), (), (dh)) order by 1",
                     "SELECT \"subtotals\".\"c0\" AS dh FROM (SELECT dh AS \"c0\" FROM stay GROUP BY dh UNION ALL SELECT NULL AS "
                     "\"c0\" FROM stay HAVING 1 UNION ALL SELECT dh AS \"c0\" FROM stay GROUP BY dh) AS \"subtotals\" "
                     "ORDER BY \"subtotals\".\"c0\""},
                    // a member of a union keeps its names, the union's ORDER BY reads them
                    {"select dh, count(*) as n from stay group by rollup(dh) union all select 'x', 0 order by n",
                     "SELECT \"subtotals\".\"c0\" AS dh, \"subtotals\".\"c1\" AS n FROM (SELECT dh AS \"c0\", count(*) AS \"c1\" "
                     "FROM stay GROUP BY dh UNION ALL SELECT NULL AS \"c0\", count(*) AS \"c1\" FROM stay HAVING 1) AS "
                     "\"subtotals\" UNION ALL SELECT 'x', 0 ORDER BY n"},
                });
}

TEST(Rewrites, ForXmlToGroupConcat) {
  expectRewrite(T, forXmlToGroupConcat,
                {
                    // escaped as xml text, joined in the subquery's order
                    {"select (select ',' + dh from stay order by zt for xml path(''))",
                     "SELECT (SELECT replace(replace(replace(replace(group_concat(\"v\", ''), '&', '&amp;'), '<', "
                     "'&lt;'), '>', '&gt;'), '\r', '&#x0D;') FROM (SELECT ',' + dh AS \"v\" FROM stay ORDER BY zt) AS "
                     "\"xml_rows\")"},
                    // TYPE and .value() give the text as it is; several values join per row
                    {"select (select dh + '', '/' from stay for xml path(''), type).value('.', 'nvarchar(max)')",
                     "SELECT (SELECT group_concat(\"v\", '') FROM (SELECT coalesce(dh + '', '') || coalesce('/', '') AS "
                     "\"v\" FROM stay) AS \"xml_rows\")"},
                });
}

TEST(Rewrites, DerivedColumnListsAndQuantifiedComparisons) {
  expectRewrite(T, derivedColumnLists,
                {
                    // the first member names the columns; an ORDER BY key follows its column
                    // (TOP is the limit rewrite's to write)
                    {"select a from (select top 2 dh as k, zt from stay order by k) d (a, b)",
                     "SELECT a FROM (SELECT dh AS a, zt AS b FROM stay ORDER BY a) AS d"},
                    {"select * from (values (1, 'x'), (2, 'y')) v (n, s)",
                     "SELECT * FROM (SELECT 1 AS n, 'x' AS s UNION ALL SELECT 2, 'y') AS v"},
                });
  expectRewrite(T, quantifiedComparisons,
                {
                    {"select 1 from stay where zt = any (select id from rent)",
                     "SELECT 1 FROM stay WHERE zt IN (SELECT id FROM rent)"},
                    {"select 1 from stay where zt <> all (select id from rent)",
                     "SELECT 1 FROM stay WHERE zt NOT IN (SELECT id FROM rent)"},
                    // false on a row compared false, else unknown on a row compared unknown
                    {"select 1 from stay where zt > all (select id from rent)",
                     "SELECT 1 FROM stay WHERE CASE WHEN EXISTS (SELECT 1 FROM (SELECT id AS \"t_value\" FROM rent) AS "
                     "\"t_quantified\" WHERE NOT zt > \"t_quantified\".\"t_value\") THEN 0 WHEN EXISTS (SELECT 1 FROM "
                     "(SELECT id AS \"t_value\" FROM rent) AS \"t_quantified\" WHERE (zt > \"t_quantified\".\"t_value\") "
                     "IS NULL) THEN NULL ELSE 1 END"},
                    {"select 1 from stay where zt <= some (select id from rent)",
                     "SELECT 1 FROM stay WHERE CASE WHEN EXISTS (SELECT 1 FROM (SELECT id AS \"t_value\" FROM rent) AS "
                     "\"t_quantified\" WHERE zt <= \"t_quantified\".\"t_value\") THEN 1 WHEN EXISTS (SELECT 1 FROM "
                     "(SELECT id AS \"t_value\" FROM rent) AS \"t_quantified\" WHERE (zt <= \"t_quantified\".\"t_value\") "
                     "IS NULL) THEN NULL ELSE 0 END"},
                });
}

TEST(Rewrites, ChangesThroughCommonTables) {
  expectRewrite(T, changesThroughCommonTables,
                {
                    {"with d as (select *, row_number() over (partition by dh order by zt) rn from stay) "
                     "delete from d where rn > 1",
                     "DELETE FROM stay WHERE rowid IN (WITH d AS (SELECT *, row_number() OVER (PARTITION BY dh ORDER BY zt) "
                     "AS rn, stay.rowid AS \"t_row\" FROM stay) SELECT \"t_row\" FROM d WHERE rn > 1)"},
                    {"with d (a, b) as (select dh, zt from stay s where zt > 0) update d set b = b + 1 where a = 'x'",
                     "UPDATE stay SET zt = d.b + 1 FROM (WITH d(a, b, \"t_row\") AS (SELECT dh, zt, s.rowid AS \"t_row\" "
                     "FROM stay AS s WHERE zt > 0) SELECT * FROM d) AS d WHERE stay.rowid = d.\"t_row\" AND d.a = 'x'"},
                    // a table changed that reads a common table: each query of the statement gets them
                    {"with r as (select id from rent) delete from stay where zt in (select id from r)",
                     "DELETE FROM stay WHERE zt IN (WITH r AS (SELECT id FROM rent) SELECT id FROM r)"},
                    {"with r as (select id from rent) update stay set zt = r.id from stay join r on r.id = stay.zt",
                     "UPDATE stay SET zt = r.id FROM stay JOIN (WITH r AS (SELECT id FROM rent) SELECT * FROM r) AS r ON "
                     "r.id = stay.zt"},
                });
}

TEST(Rewrites, TranslateMerge) {
  const auto steps = [](const char *sql) {
    std::string out;
    for (const std::string &s : translateMerge(*parseMerge(sql, dialectInfo(T)), dialectInfo(T), {}).statements) {
      out += (out.empty() ? "" : "; ") + s;
    }
    return out;
  };
  // the rows each clause changes noted first, then the inserts, deletes and updates
  EXPECT_EQ(steps("merge stay t using rent s on t.dh = s.dh when matched and s.id = 0 then delete "
                  "when matched then update set zt = s.id when not matched then insert (dh) values (s.dh)"),
            "CREATE TEMP TABLE \"#merge_target_row_matched_twice\" (r INTEGER PRIMARY KEY, k INTEGER); "
            "INSERT INTO \"#merge_target_row_matched_twice\" (r, k) SELECT t.rowid, CASE WHEN s.id = 0 THEN 1 WHEN 1 "
            "THEN 2 END FROM stay AS \"t\" JOIN rent AS s ON t.dh = s.dh WHERE CASE WHEN s.id = 0 THEN 1 WHEN 1 THEN 2 "
            "END IS NOT NULL; "
            "INSERT INTO stay (dh) SELECT s.dh FROM rent AS s WHERE NOT EXISTS (SELECT 1 FROM stay AS \"t\" WHERE "
            "t.dh = s.dh); "
            "DELETE FROM stay AS \"t\" WHERE t.rowid IN (SELECT r FROM \"#merge_target_row_matched_twice\" WHERE k "
            "IN (1)); "
            "UPDATE stay AS \"t\" SET zt = s.id FROM rent AS s WHERE t.rowid IN (SELECT r FROM "
            "\"#merge_target_row_matched_twice\" WHERE k IN (2)) AND t.dh = s.dh; "
            "DROP TABLE \"#merge_target_row_matched_twice\"");
}

}  // namespace
}  // namespace db::translate::test
