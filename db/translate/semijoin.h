#pragma once

// EXISTS over a subquery tied to the outer row by one equality on computed
// values ("where dh+fh = dh_0+fh_0") is a correlated scan per outer row in
// SQLite: its automatic indexes cover columns, never expressions. SQL Server
// runs such a test as a hash semi-join. Rewritten as "outer IN (select inner
// ...)", the subquery no longer depends on the outer row, so SQLite builds its
// keys once into a temporary index and probes it per row.

#include "db/translate/ast.h"
#include "db/translate/typing.h"

namespace db::translate {

// [NOT] EXISTS (select .. from t [, u ..] where I = O and R) becomes
// [NOT] coalesce(O IN (select I from t [, u ..] where R), 0) when I reads only
// the subquery's tables and is not a bare column, O reads only the outer
// query's, R reads only the subquery's, and the comparison's collation stays
// what it was. Anything else is left as it is, and so is every statement when
// the catalog cannot say which columns the subquery's tables have.
void existsToIn(ast::Statement &statement, const Catalog *catalog);

// "o NOT IN (select i ..)" costs SQLite a temporary table of the subquery's
// rows for every run of the statement, a run of a few rows pays that again and
// again; SQL Server runs it as an anti-join. Where it is a condition of a
// WHERE clause (an unknown result rejects a row as false does) and the
// subquery picks its rows by a key, it becomes
//   NOT EXISTS (select 1 from t [, u ..] where R and o = i [or i is null])
//   and (o is not null or NOT EXISTS (select 1 from t [, u ..] where R))
// which keeps NOT IN's answer for NULLs: none where o is NULL unless the
// subquery finds no row, none where i is NULL in a row it finds. i must be a
// column of the subquery's tables (IS NULL left out when it is declared NOT
// NULL), o a plain value of the outer row that reads none of them, and R must
// hold "column = value" on one of them, so that each outer row looks up the
// rows of one key.
void notInToNotExists(ast::Statement &statement, const Catalog *catalog);

}  // namespace db::translate
