#pragma once

// Deep copies of the syntax tree, for the rewrites that need the same query or
// expression twice (a row count computed over the query it limits, one
// subquery per column of an APPLY).

#include <vector>

#include "db/translate/ast.h"

namespace db::translate {

ast::ExprPtr clone(const ast::ExprPtr &e);
ast::SelectPtr clone(const ast::SelectPtr &s);
ast::TableRefPtr clone(const ast::TableRefPtr &t);
ast::SelectCore clone(const ast::SelectCore &c);
ast::Statement clone(const ast::Statement &s);
std::vector<ast::CommonTable> clone(const std::vector<ast::CommonTable> &with);

}  // namespace db::translate
