// SELECT, INSERT, UPDATE and DELETE.

#include "db/translate/parser.h"
#include "db/translate/translate.h"

namespace db::translate {

using namespace ast;

// A loop, where a recursion would take a stack frame for every parenthesis
// of the statement before the nesting limit is met.
bool Parser::atSelectStart(size_t ahead) const {
  while (atSymbol("(", ahead)) ++ahead;
  // Any run of opening parentheses is skipped before looking for SELECT, so with ahead = 0 the
  // text "((select" moves ahead to 2 and tests the third token.
  return atWord("select", ahead);
}

// Both parentheses are required around a full query, which may itself be a compound with ORDER BY
// or FOR XML.
SelectPtr Parser::parenthesizedSelect() {
  expectSymbol("(");
  SelectPtr query = select();
  expectSymbol(")");
  return query;
}

SelectPtr Parser::select() {
  // A query inside a query goes through a dozen functions of the parser and of
  // each rewrite where a parenthesis goes through one or two: it takes as many
  // levels of the limit, which still leaves far more than SQL Server's 32
  // levels of subqueries.
  const Nesting nesting(*this, peek(), depth_ == 0 ? 1 : kLevelsOfAQuery);
  // The position is taken before the first member is read, so errors about the whole query point
  // at its first token.
  auto query = std::make_unique<Select>();
  query->pos = peek().pos;
  query->cores.push_back(selectMember());
  // ops stays one shorter than cores: ops[i] joins cores[i] and cores[i + 1], so "a union all b
  // except c" yields three cores and the ops UnionAll, Except.
  for (;;) {
    SetOp op;
    if (acceptWord("union")) {
      op = acceptWord("all") ? SetOp::UnionAll : SetOp::Union;
    } else if (acceptWord("except")) {
      op = SetOp::Except;
    } else if (acceptWord("intersect")) {
      op = SetOp::Intersect;
    } else {
      break;
    }
    query->ops.push_back(op);
    query->cores.push_back(selectMember());
  }
  // ORDER BY and FOR XML come after the last member and are stored on the Select, so they apply to
  // the whole compound, not to that member.
  if (atWord("order")) query->orderBy = orderBy();
  if (atWord("for")) forXml(*query);
  // Access's TOP always keeps the rows that tie with the last one in the order.
  if (dialect_.id == Dialect::Jet && query->cores.size() == 1 && query->cores.front().top && !query->orderBy.empty()) {
    // This only applies when there is one member, it has TOP and the query has an ORDER BY;
    // compounds and unordered queries keep their TOP as written.
    query->cores.front().topWithTies = true;
  }
  return query;
}

// WITH name [(columns)] AS (query), ... before the statement that reads them.
std::vector<CommonTable> Parser::commonTables() {
  // The dialect check is made on the WITH token before it is consumed, so any complaint points at
  // it.
  tsqlOnly("WITH", peek());
  expectWord("with");
  std::vector<CommonTable> tables;
  do {
    CommonTable table;
    table.pos = peek().pos;
    // Each table is a name, an optional column list, AS and a parenthesized query; a comma starts
    // the next one.
    table.name = name("common table expression name");
    if (acceptSymbol("(")) {
      table.columns = nameList();
      expectSymbol(")");
    }
    expectWord("as");
    table.query = parenthesizedSelect();
    tables.push_back(std::move(table));
  } while (acceptSymbol(","));
  return tables;
}

// FOR XML PATH('') [, TYPE]: only the form that joins texts; the forms that
// build XML documents are refused by name.
void Parser::forXml(Select &query) {
  // start is the FOR token itself, consumed here so the next token can be tested for XML.
  const Token &start = next();
  if (!atWord("xml")) fail("FOR " + peek().text + " is not supported", peek());
  tsqlOnly("FOR XML", start);
  next();
  if (!atWord("path")) fail("FOR XML " + peek().text + " is not supported; only FOR XML PATH('')", peek());
  next();
  expectSymbol("(");
  const Token &row = next();
  // Only a string literal with empty text passes: PATH('') is accepted, while PATH('row') or
  // PATH(x) is refused.
  if (row.kind != TokenKind::String || !row.text.empty()) fail("FOR XML PATH with a row element name", row);
  expectSymbol(")");
  ForXml form{start.pos};
  // Every option after a comma must be TYPE; writing it twice just sets the flag again.
  while (acceptSymbol(",")) {
    if (!atWord("type")) fail("FOR XML PATH option " + peek().text + " is not supported", peek());
    next();
    form.type = true;
  }
  query.forXml = form;
}

// OPTION (MAXRECURSION n) at the end of a query; no other query hint.
void Parser::queryOptions(Select &query) {
  expectWord("option");
  expectSymbol("(");
  do {
    const Token &hint = peek();
    if (!acceptWord("maxrecursion")) fail("query hint OPTION (" + hint.text + ") is not supported", hint);
    const Token &n = next();
    // The tests short-circuit in order, so std::stoi only sees up to five digits: "1.5" fails on
    // the digit test, "100000" on its length, "99999" on the bound.
    if (n.kind != TokenKind::Number || n.text.find_first_not_of("0123456789") != std::string::npos ||
        n.text.size() > 5 || std::stoi(n.text) > 32767) {
      fail("MAXRECURSION takes a whole number from 0 to 32767", n);
    }
    // With several MAXRECURSION hints, the last one wins.
    query.maxRecursion = std::stoi(n.text);
  } while (acceptSymbol(","));
  expectSymbol(")");
}

// One member of a compound select. A parenthesized member that is more than
// a plain core (its own ORDER BY, or a compound) becomes "SELECT * FROM (...)",
// which is what it means and what SQLite can hold in a compound.
SelectCore Parser::selectMember() {
  if (!atSymbol("(")) return selectCore();
  const Token &start = peek();
  SelectPtr inner = parenthesizedSelect();
  // A member that is one plain core without its own ORDER BY or limit is unwrapped, so "(select a
  // from t) union select b from u" becomes two ordinary cores.
  if (inner->cores.size() == 1 && inner->orderBy.empty() && !inner->limit) {
    return std::move(inner->cores.front());
  }
  // Anything else is kept whole as an unaliased derived table under a SELECT * core placed at the
  // opening parenthesis.
  SelectCore wrapper;
  wrapper.pos = start.pos;
  wrapper.items.push_back({make(Star{}, start.pos), std::nullopt});
  auto table = std::make_unique<TableRef>(
      TableRef{DerivedTable{std::move(inner), std::nullopt}, start.pos});
  wrapper.from.push_back(std::move(table));
  return wrapper;
}

SelectCore Parser::selectCore() {
  // Clauses are only recognized in this order: DISTINCT or ALL, TOP, items, INTO, FROM, WHERE,
  // GROUP BY, HAVING.
  SelectCore core;
  core.pos = peek().pos;
  expectWord("select");
  // DISTINCTROW is refused before DISTINCT is tried, since it is its own word.
  if (atWord("distinctrow")) fail("DISTINCTROW is not supported", peek());
  if (acceptWord("distinct")) {
    core.distinct = true;
  } else {
    acceptWord("all");
  }
  if (atWord("top")) {
    const Token &top = next();
    // TOP takes a parenthesized expression, a number or a parameter; any other token fails.
    if (atSymbol("(")) {
      next();
      core.top = expr();
      expectSymbol(")");
    } else if (peek().kind == TokenKind::Number) {
      core.top = literal(next());
    } else if (peek().kind == TokenKind::Parameter) {
      core.top = make(Parameter{next().text}, top.pos);
    } else {
      fail("expected a row count after TOP", peek());
    }
    // Every form is repositioned to the TOP word, so errors about the row count point at TOP.
    core.top->pos = top.pos;
    if (atWord("percent")) tsqlOnly("TOP .. PERCENT", peek());
    core.topPercent = acceptWord("percent");
    // Looking ahead for TIES keeps a WITH that belongs to something else from being consumed.
    if (atWord("with") && atWord("ties", 1)) {
      tsqlOnly("TOP .. WITH TIES", peek());
      next();
      next();
      core.topWithTies = true;
    }
  }
  do {
    core.items.push_back(selectItem());
  } while (acceptSymbol(","));
  if (acceptWord("into")) core.into = qualifiedName("table name");
  if (acceptWord("from")) core.from = fromList();
  if (acceptWord("where")) core.where = expr();
  if (atWord("group")) groupBy(core);
  if (acceptWord("having")) core.having = expr();
  return core;
}

SelectItem Parser::selectItem() {
  // T-SQL "select total = sum(je)"
  if (dialect_.aliasAssignment && atSymbol("=", 1) &&
      (atNameToken() || peek().kind == TokenKind::String)) {
    const Token &t = next();
    next();
    return {expr(), Name{t.text, t.kind != TokenKind::Word}};
  }
  SelectItem item{expr(), std::nullopt};
  // A string right after the expression is taken as its alias before any other alias form is
  // tried.
  if (peek().kind == TokenKind::String) {  // T-SQL "expr 'alias'"
    item.alias = Name{next().text, true};
  } else {
    item.alias = optionalAlias();
  }
  return item;
}

std::vector<TableRefPtr> Parser::fromList() {
  std::vector<TableRefPtr> list;
  do {
    // Each comma-separated entry is a full join chain of its own.
    list.push_back(tableRef());
  } while (acceptSymbol(","));
  return list;
}

TableRefPtr Parser::tableRef() {
  // Joins fold to the left: "a join b on x join c on y" becomes Join(Join(a, b), c), each one
  // level deeper, which chain.deepen counts.
  TableRefPtr left = tablePrimary();
  // Each join folded in puts the tree one level deeper.
  Nesting chain(*this, peek(), 0);
  for (;;) {
    const Token &t = peek();
    JoinKind kind;
    if (acceptWord("join")) {
      kind = JoinKind::Inner;
    } else if (atWord("inner")) {
      next();
      expectWord("join");
      kind = JoinKind::Inner;
    } else if (atWord("left") || atWord("right") || atWord("full")) {
      const Token &side = next();
      kind = side.isWord("left") ? JoinKind::Left
             : side.isWord("right") ? JoinKind::Right
                                    : JoinKind::Full;
      acceptWord("outer");
      expectWord("join");
    } else if ((atWord("cross") || atWord("outer")) && atWord("apply", 1)) {
      tsqlOnly("APPLY", peek());
      kind = next().isWord("cross") ? JoinKind::CrossApply : JoinKind::OuterApply;
      next();
      // The right side must be a parenthesized query; atSelectStart(1) also allows extra
      // parentheses such as "((select".
      if (!atSymbol("(") || !atSelectStart(1)) fail("APPLY over anything but a derived table is not supported", peek());
    } else if (atWord("cross")) {
      next();
      expectWord("join");
      kind = JoinKind::Cross;
    } else {
      return left;
    }
    chain.deepen(t);
    Join join{kind, std::move(left), tablePrimary(), nullptr};
    // Cross joins and both APPLY kinds take no ON; every other kind requires one.
    if (kind != JoinKind::Cross && kind != JoinKind::CrossApply && kind != JoinKind::OuterApply) {
      expectWord("on");
      join.on = expr();
    }
    left = std::make_unique<TableRef>(TableRef{std::move(join), t.pos});
  }
}

TableRefPtr Parser::tablePrimary() {
  TableRefPtr table = tableSource();
  Nesting chain(*this, peek(), 0);
  for (;;) {
    // Each PIVOT or UNPIVOT wraps the table before it, so they can be chained; the required "("
    // tells the keyword apart from an alias.
    if (atWord("pivot") && atSymbol("(", 1)) {
      chain.deepen(peek());
      table = pivot(std::move(table));
    } else if (atWord("unpivot") && atSymbol("(", 1)) {
      chain.deepen(peek());
      table = unpivot(std::move(table));
    } else {
      return table;
    }
  }
}

// PIVOT (aggregate(value) FOR column IN ([v1], [v2], ..)) alias
TableRefPtr Parser::pivot(TableRefPtr source) {
  tsqlOnly("PIVOT", peek());
  const Token &start = next();
  expectSymbol("(");
  Pivot p;
  p.source = std::move(source);
  p.aggregate = expr();
  const auto *aggregate = std::get_if<Call>(&p.aggregate->node);
  // "sum(x)" passes; a bare "x" is not a Call, and "sum(x) over ()" has a window, so both fail at
  // the PIVOT word.
  if (!aggregate || aggregate->args.size() != 1 || aggregate->over) {
    fail("PIVOT expects an aggregate of one value", start);
  }
  rotation("PIVOT", p.column, p.values, p.alias);
  return std::make_unique<TableRef>(TableRef{std::move(p), start.pos});
}

// UNPIVOT (value FOR name IN (c1, c2, ..)) alias
TableRefPtr Parser::unpivot(TableRefPtr source) {
  tsqlOnly("UNPIVOT", peek());
  const Token &start = next();
  expectSymbol("(");
  Unpivot u;
  u.source = std::move(source);
  // The value column is a single name, unlike PIVOT's aggregate expression.
  u.value = name("column name");
  rotation("UNPIVOT", u.name, u.columns, u.alias);
  return std::make_unique<TableRef>(TableRef{std::move(u), start.pos});
}

// The end both share: FOR column IN (names)) alias
void Parser::rotation(const char *form, Name &column, std::vector<Name> &names, std::optional<Name> &alias) {
  expectWord("for");
  column = name("column name");
  expectWord("in");
  expectSymbol("(");
  names = nameList();
  expectSymbol(")");
  // Two closing parentheses: one ends the IN list, the other the PIVOT or UNPIVOT clause.
  expectSymbol(")");
  alias = optionalAlias();
  // Both forms require an alias, with the error naming the form passed in.
  if (!alias) fail(std::string(form) + " needs an alias", peek());
}

TableRefPtr Parser::tableSource() {
  const Token &start = peek();
  if (atSymbol("(")) {
    // A parenthesis is tried as VALUES first, then as a query, and only then as a grouped join.
    if (atWord("values", 1)) return valuesTable(start);
    if (atSelectStart(1)) {
      SelectPtr query = parenthesizedSelect();
      std::optional<Name> alias = optionalAlias();
      // A column list is only looked for after an alias.
      std::vector<Name> columns = alias ? derivedColumns() : std::vector<Name>{};
      return std::make_unique<TableRef>(
          TableRef{DerivedTable{std::move(query), std::move(alias), std::move(columns)}, start.pos});
    }
    const Nesting nesting(*this, start);
    // The parenthesis is consumed here and the join inside is parsed with its own nesting guard,
    // then returned without a wrapper.
    next();  // Jet's "(a inner join b on ..) inner join c on .."
    TableRefPtr inner = tableRef();
    expectSymbol(")");
    return inner;
  }
  NamedTable table{qualifiedName("table name"), std::nullopt};
  table.alias = optionalAlias();
  if (atWord("with") && atSymbol("(", 1)) {  // table hints: (nolock) and the like
    next();
    next();
    while (!atSymbol(")") && peek().kind != TokenKind::End) next();
    expectSymbol(")");
  }
  return std::make_unique<TableRef>(TableRef{std::move(table), start.pos});
}

// "(a, b)" after a derived table's alias.
std::vector<Name> Parser::derivedColumns() {
  // No parenthesis means no column list, and no dialect check is made.
  if (!acceptSymbol("(")) return {};
  tsqlOnly("a derived table's column list", peek());
  std::vector<Name> columns = nameList();
  expectSymbol(")");
  return columns;
}

// (VALUES (..), (..)) AS t (a, b): a query of one row per list, without a
// table, whose columns take their names from the list after the alias.
TableRefPtr Parser::valuesTable(const Token &start) {
  tsqlOnly("VALUES as a table", start);
  // start is the "(" token; the two next() calls consume it and VALUES.
  next();
  const Token &values = next();
  auto query = std::make_unique<Select>();
  query->pos = values.pos;
  do {
    const Token &row = peek();
    expectSymbol("(");
    SelectCore core;
    core.pos = row.pos;
    for (ExprPtr &value : exprList()) core.items.push_back({std::move(value), std::nullopt});
    expectSymbol(")");
    // Each row must match the first row's width: "(1, 2), (3)" fails at the second row.
    if (!query->cores.empty() && core.items.size() != query->cores.front().items.size()) {
      fail("All of the rows of a VALUES list must have the same number of values", row);
    }
    if (!query->cores.empty()) query->ops.push_back(SetOp::UnionAll);
    // The rows become the members of one UNION ALL, of which SQLite takes 500.
    if (query->cores.size() == 500) fail("VALUES as a table of more than 500 rows is not supported", row);
    query->cores.push_back(std::move(core));
  } while (acceptSymbol(","));
  expectSymbol(")");
  std::optional<Name> alias = optionalAlias();
  if (!alias) fail("VALUES as a table needs an alias", peek());
  std::vector<Name> columns = derivedColumns();
  // An alias without a column list is refused, since the rows carry no column names.
  if (columns.empty()) fail("No column name was specified for column 1 of '" + alias->text + "'", peek());
  return std::make_unique<TableRef>(TableRef{DerivedTable{std::move(query), std::move(alias), std::move(columns)}, start.pos});
}

std::vector<OrderItem> Parser::orderBy() {
  expectWord("order");
  expectWord("by");
  std::vector<OrderItem> items;
  do {
    // Items default to ascending; ASC is accepted and ignored.
    OrderItem item{expr(), false};
    if (acceptWord("desc")) {
      item.descending = true;
    } else {
      acceptWord("asc");
    }
    items.push_back(std::move(item));
  } while (acceptSymbol(","));
  return items;
}

Statement Parser::insert(const Token &start) {
  acceptWord("into");
  Insert ins;
  ins.table = qualifiedName("table name");
  // A parenthesis that does not start a query is a column list; "insert t (select ..)" goes to the
  // query branch instead.
  if (atSymbol("(") && !atSelectStart()) {
    next();
    ins.columns = nameList();
    expectSymbol(")");
  }
  if (acceptWord("values")) {
    do {
      expectSymbol("(");
      ins.rows.push_back(exprList());
      expectSymbol(")");
    } while (acceptSymbol(","));
  } else if (atWord("default") && atWord("values", 1)) {
    next();
    next();
    ins.defaultValues = true;
  } else if (atSelectStart()) {
    ins.query = select();
  } else {
    fail("expected VALUES or SELECT in INSERT", peek());
  }
  return {std::move(ins), start.pos};
}

Statement Parser::update(const Token &start) {
  if (atWord("top")) fail("TOP in UPDATE is not supported", peek());
  Update upd;
  upd.target = qualifiedName("table name");
  // Only the token after the target is inspected for a join, so the target stays a single table.
  if (atWord("inner") || atWord("left") || atWord("join") || atSymbol(",")) {
    fail("UPDATE over a join is not supported", peek());
  }
  expectWord("set");
  upd.sets = assignments();
  // FROM is only looked for after the SET list.
  if (acceptWord("from")) upd.from = fromList();
  if (acceptWord("where")) upd.where = expr();
  return {std::move(upd), start.pos};
}

std::vector<Assignment> Parser::assignments() {
  std::vector<Assignment> sets;
  do {
    Assignment a;
    // Columns may be qualified names.
    a.column = qualifiedName("column name");
    expectSymbol("=");
    a.value = expr();
    sets.push_back(std::move(a));
  } while (acceptSymbol(","));
  return sets;
}

// MERGE [INTO] target [[AS] alias] USING source ON condition WHEN .. ;
Merge Parser::merge() {
  const Token &start = next();
  tsqlOnly("MERGE", start);
  if (atWord("top")) fail("MERGE .. TOP is not supported", peek());
  acceptWord("into");
  Merge m;
  m.pos = start.pos;
  m.target = qualifiedName("table name");
  if (atWord("with")) fail("table hints of MERGE are not supported", peek());
  // An alias is read when AS is present or the next word is not USING: "merge t x using" takes x.
  if (acceptWord("as") || !atWord("using")) m.alias = name("alias");
  expectWord("using");
  // The source goes through tableSource, so it may be a named table, a derived table or VALUES.
  m.source = tableSource();
  expectWord("on");
  m.on = expr();
  // At least one WHEN clause is required; parsing continues while WHEN follows.
  do {
    m.clauses.push_back(mergeClause());
  } while (atWord("when"));
  if (atWord("output")) fail("MERGE .. OUTPUT is not supported", peek());
  if (atWord("option")) fail("query hints of MERGE are not supported", peek());
  return m;
}

// WHEN [NOT] MATCHED [BY TARGET | BY SOURCE] [AND condition] THEN action
MergeClause Parser::mergeClause() {
  MergeClause c;
  c.pos = peek().pos;
  expectWord("when");
  // Plain WHEN MATCHED leaves the clause's default kind; BY TARGET is read but kept as NotMatched.
  if (!acceptWord("matched")) {
    expectWord("not");
    expectWord("matched");
    c.when = MergeClause::When::NotMatched;
    if (acceptWord("by")) {
      if (acceptWord("source")) {
        c.when = MergeClause::When::NotMatchedBySource;
      } else {
        expectWord("target");
      }
    }
  }
  if (acceptWord("and")) c.condition = expr();
  expectWord("then");
  const Token &action = next();
  // Only NotMatched demands INSERT; NOT MATCHED BY SOURCE falls through to the UPDATE or DELETE
  // branches, as MATCHED does.
  if (c.when == MergeClause::When::NotMatched) {
    if (!action.isWord("insert")) fail("WHEN NOT MATCHED takes INSERT", action);
    c.action = MergeClause::Action::Insert;
    if (acceptSymbol("(")) {
      c.columns = nameList();
      expectSymbol(")");
    }
    if (atWord("default")) fail("INSERT DEFAULT VALUES in MERGE is not supported", peek());
    expectWord("values");
    expectSymbol("(");
    c.values = exprList();
    expectSymbol(")");
  } else if (action.isWord("update")) {
    expectWord("set");
    c.sets = assignments();
  } else if (action.isWord("delete")) {
    c.action = MergeClause::Action::Delete;
  } else {
    fail("WHEN MATCHED takes UPDATE or DELETE", action);
  }
  return c;
}

Statement Parser::deleteStatement(const Token &start) {
  if (atWord("top")) fail("TOP in DELETE is not supported", peek());
  Delete del;
  // Three forms: "delete * from t", "delete a.* from .." with a FROM list, and "delete [from] t
  // [from ..]".
  if (acceptSymbol("*")) {  // Jet "delete * from t"
    expectWord("from");
    del.target = qualifiedName("table name");
  } else if (atNameToken() && atSymbol(".", 1) && atSymbol("*", 2)) {  // Jet "delete a.* from .."
    del.target.push_back(name("table name"));
    next();
    next();
    expectWord("from");
    del.from = fromList();
  } else {
    acceptWord("from");
    del.target = qualifiedName("table name");
    if (acceptWord("from")) del.from = fromList();
  }
  if (acceptWord("where")) del.where = expr();
  return {std::move(del), start.pos};
}

std::vector<Name> Parser::nameList() {
  std::vector<Name> names;
  do {
    // At least one name is read; errors say "column name" for every use, including CTE and PIVOT
    // lists.
    names.push_back(name("column name"));
  } while (acceptSymbol(","));
  return names;
}

}  // namespace db::translate
