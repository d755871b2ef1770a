#include "db/translate/translate.h"

#include "db/translate/dialect.h"
#include "db/translate/parser.h"
#include "db/translate/rewrite.h"
#include "db/translate/writer.h"

namespace db::translate {

// Tokenizer and parser build the neutral tree, the named rewrites turn T-SQL
// and Jet meaning into SQLite and runtime calls, the writer prints it.
Translation translate(std::string_view sql, Dialect dialect, const Context &context) {
  const DialectInfo &info = dialectInfo(dialect);
  if (std::optional<ast::Merge> merge = parseMerge(sql, info)) return translateMerge(std::move(*merge), info, context);
  ast::Statement statement = parseStatement(sql, info);
  if (context.variables) variablesToParameters(statement, *context.variables);
  rewriteAll(statement, info, context.catalog, context.database);
  if (context.nameComputedColumns) nameComputedColumns(statement, info);
  return writeStatement(statement, info);
}

}  // namespace db::translate
