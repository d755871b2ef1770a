// Values stored by INSERT and UPDATE, and the table SELECT .. INTO creates.

#include <algorithm>

#include "db/translate/tokenizer.h"
#include "db/translate/typer.h"
#include "db/translate/writer.h"

namespace db::translate::typing {

using namespace ast;
using Kind = SqlType::Kind;

// SQLite's CREATE TABLE .. AS gives its columns no collation, so the new table
// would compare texts by their bytes; it is created with typed, collated
// columns instead when every column of the query is known by name.
std::string Typer::columnDefinition(const Catalog::Column &c) {
  std::string declared;
  switch (c.type.kind) {
    case Kind::Text: declared = " VARCHAR TEXT COLLATE TSQL"; break;
    case Kind::DateTime: declared = " DATETIME TEXT COLLATE TSQLDATE"; break;
    case Kind::Integer: declared = " INT"; break;
    case Kind::Bit: declared = " BIT INTEGER"; break;
    case Kind::Money: declared = " MONEY REAL"; break;
    case Kind::Decimal: declared = " DECIMAL REAL"; break;
    case Kind::Float: declared = " FLOAT REAL"; break;
    case Kind::Unknown: declared = " COLLATE TSQL"; break;
  }
  if (c.identity) declared = " INTEGER PRIMARY KEY AUTOINCREMENT";
  return SqlWriter::name(Name{c.name, true}) + declared;
}

// SELECT .. INTO keeps the IDENTITY of a column it copies as it is, unless
// the query joins, groups, aggregates, is a UNION, or lists the column twice.
void Typer::keepIdentity(const Select &query, std::vector<Catalog::Column> &columns) const {
  const SelectCore &core = query.cores.front();
  bool copies = query.cores.size() == 1 && core.from.size() == 1 && core.groupBy.empty() && !core.having &&
                std::holds_alternative<NamedTable>(core.from.front()->node);
  for (const SelectItem &item : core.items) {
    const auto *call = std::get_if<Call>(&item.expr->node);
    const WrittenFunction *function = call ? writtenFunction(call->name) : nullptr;
    if (function && function->aggregate) copies = false;
  }
  int identities = 0;
  for (const Catalog::Column &c : columns) identities += c.identity ? 1 : 0;
  if (!copies || identities > 1) {
    for (Catalog::Column &c : columns) c.identity = false;
  }
}

// Without a column list, T-SQL's INSERT fills the columns other than the
// identity; with one, it may give the identity (IDENTITY_INSERT decides).
void Typer::identityOfInsert(Insert &n, const Source &table) {
  if (!tsql_) return;
  const std::vector<Catalog::Column> &columns = table.columns();
  const bool hasIdentity = std::any_of(columns.begin(), columns.end(), [](const Catalog::Column &c) { return c.identity; });
  if (n.columns.empty() && hasIdentity && !n.defaultValues) {
    for (const Catalog::Column &c : columns) {
      if (!c.identity) n.columns.push_back(Name{c.name, true});
    }
  }
  for (const Name &name : n.columns) {
    const Catalog::Column *c = table.column(name.text);
    n.givesIdentity = n.givesIdentity || (c && c->identity);
  }
}

void Typer::createTableAs(CreateTableAs &n) {
  std::vector<Catalog::Column> columns = select(*n.query, nullptr, false);
  if (!complete_) return;
  // Access's make-table query gives an AutoNumber's copy a plain Long
  if (tsql_) {
    keepIdentity(*n.query, columns);
    for (const Catalog::Column &c : columns) {
      if (!n.identity || !c.identity) continue;
      fail("Cannot add identity column, using the SELECT INTO statement, to table '" + n.table.back().text +
               "', which already has column '" + c.name + "' that inherits the identity property.",
           n.identity->pos);
    }
  } else {
    for (Catalog::Column &c : columns) c.identity = false;
  }
  std::vector<std::string> definitions;
  std::vector<std::string> seen;
  for (const Catalog::Column &c : columns) {
    std::string key = lower(c.name);
    if (c.name.empty() || std::find(seen.begin(), seen.end(), key) != seen.end()) return;
    seen.push_back(key);
    definitions.push_back(columnDefinition(c));
  }
  n.columns = std::move(definitions);
}

bool Typer::needsStore(const SqlType &t) const {
  if (t.kind == Kind::Money || t.kind == Kind::Integer) return true;
  if (!tsql_) return false;
  return t.kind == Kind::DateTime || t.kind == Kind::Bit || t.kind == Kind::Decimal ||
         (t.kind == Kind::Text && t.fixed && t.length > 0);
}

// A whole number fits a whole-number or decimal column as it is, and so does
// a decimal of no more decimals than the column keeps: such values, most of
// what a night audit writes, need no conversion.
bool Typer::storedAsGiven(const SqlType &column, const SqlType &value) {
  const bool whole = value.kind == Kind::Integer || value.kind == Kind::Bit;
  if (column.kind == Kind::Integer) return whole;
  if (column.kind != Kind::Decimal) return false;
  return whole || (value.kind == Kind::Decimal && value.scale >= 0 && value.scale <= column.scale);
}

void Typer::store(ExprPtr &value, const SqlType &t, const Scope *scope) {
  const SqlType given = typeOf(value, scope);
  if (!needsStore(t) || isNullLiteral(value) || t.name.empty() || storedAsGiven(t, given)) return;
  // Access rounds a value for a whole-number column, a half to the even
  // number; SQL Server rounds money there and cuts other decimals.
  if (t.kind == Kind::Integer && !tsql_) {
    Pos pos = value->pos;
    std::vector<ExprPtr> args;
    args.push_back(std::move(value));
    value = callOf("t_round_even", std::move(args), pos);
  } else if (t.kind == Kind::Integer && given.kind == Kind::Money) {
    roundToWhole(value);
  }
  wrapInConversion(value, "t_store", t.name);
}

std::vector<SqlType> Typer::columnTypes(const Source &table, const std::vector<Name> &names) const {
  std::vector<SqlType> types;
  for (const Name &n : names) {
    SqlType found;
    if (const Catalog::Column *c = table.column(n.text)) found = c->type;
    types.push_back(found);
  }
  return types;
}

void Typer::insert(Insert &n) {
  Source table = namedSource(n.table, std::nullopt);
  identityOfInsert(n, table);
  std::vector<SqlType> types;
  if (!n.columns.empty()) {
    types = columnTypes(table, n.columns);
  } else {
    for (const Catalog::Column &c : table.columns()) types.push_back(c.type);
  }
  for (auto &row : n.rows) {
    for (ExprPtr &v : row) expr(v, nullptr);
    if (row.size() != types.size()) continue;
    for (size_t i = 0; i < row.size(); ++i) store(row[i], types[i], nullptr);
  }
  if (!n.query) return;
  select(*n.query, nullptr, false);
  for (SelectCore &core : n.query->cores) {
    if (core.items.size() != types.size()) continue;
    bool star = false;
    for (const SelectItem &item : core.items) star = star || std::holds_alternative<Star>(item.expr->node);
    if (star) continue;
    const Scope scope = scopeOfCore(core, nullptr);
    for (size_t i = 0; i < core.items.size(); ++i) store(core.items[i].expr, types[i], &scope);
  }
}

void Typer::update(Update &n) {
  Scope scope;
  // "update a set .. from t a": the target is an alias of the FROM list.
  addSources(n.from, scope, nullptr);
  const Source *target = nullptr;
  std::string wanted = lower(n.target.back().text);
  for (const Source &s : scope.sources) {
    if (n.target.size() == 1 && s.alias == wanted) target = &s;
  }
  Source named;
  if (!target) {
    named = namedSource(n.target, n.alias);
    scope.sources.insert(scope.sources.begin(), named);
    target = &scope.sources.front();
  }
  Source targetCopy = *target;
  for (TableRefPtr &t : n.from) joinConditions(*t, scope);
  for (Assignment &a : n.sets) {
    expr(a.value, &scope);
    store(a.value, columnTypes(targetCopy, {a.column.back()}).front(), &scope);
  }
  expr(n.where, &scope);
}

}  // namespace db::translate::typing
