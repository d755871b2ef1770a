#pragma once

// "x IN (select y ..)" on computed texts compares under the TSQL collation, and
// SQLite builds the subquery's values into a temporary index whose every
// insert and probe calls the collation about log2(n) times: a whole-ledger
// membership test spends most of its time there. Compared instead by keys whose
// bytes are equal exactly when the texts are equal under TSQL
// (t_tsql_key), the index compares bytes.

#include "db/translate/ast.h"
#include "db/translate/typing.h"

namespace db::translate {

// x COLLATE TSQL [NOT] IN (select y ..) becomes t_tsql_key(x) [NOT] IN (select
// t_tsql_key(y) ..) when x and every y are function results (the arithmetic and
// concatenations are by now), which no affinity converts before the comparison,
// and the subquery is neither ordered nor limited. A column keeps its collation
// and its index. Only with the catalog, as for the EXISTS rewrite: the engine
// always has it, and the plain form means the same.
void keyTextMemberships(ast::Statement &statement, const Catalog *catalog);

}  // namespace db::translate
