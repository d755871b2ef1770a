// CREATE, DROP, ALTER and the commands the engine carries out itself
// (BACKUP DATABASE, sp_attach_db).

#include "db/translate/parser.h"
#include "db/translate/translate.h"

namespace db::translate {

using namespace ast;

namespace {

long long toInteger(const Token &t) {
  try {
    return std::stoll(t.text);
  } catch (const std::exception &) {
    fail("expected a whole number, found '" + t.text + "'", t.pos);
  }
}

}  // namespace

Statement Parser::create(const Token &start) {
  if (acceptWord("table")) return createTable(start);
  if (acceptWord("view")) return createView(start, false);
  bool unique = acceptWord("unique");
  if (!acceptWord("clustered")) acceptWord("nonclustered");
  if (acceptWord("index")) return createIndex(start, unique);
  fail("unsupported CREATE statement", peek());
}

// CREATE or ALTER VIEW name [(columns)] AS query
Statement Parser::createView(const Token &start, bool alter) {
  tsqlOnly("CREATE VIEW", start);
  CreateView view;
  view.alter = alter;
  view.table = qualifiedName("view name");
  if (acceptSymbol("(")) {
    view.columns = nameList();
    expectSymbol(")");
  }
  if (atWord("with")) fail("view options (WITH " + peek(1).text + ") are not supported", peek());
  expectWord("as");
  if (!atSelectStart()) fail("a view is defined by a SELECT", peek());
  view.query = select();
  if (atWord("with") && atWord("check", 1)) fail("WITH CHECK OPTION is not supported", peek());
  const SelectCore &first = view.query->cores.front();
  for (size_t i = 0; i < first.items.size() && view.columns.empty(); ++i) {
    const Expr &item = *first.items[i].expr;
    if (!first.items[i].alias && !std::holds_alternative<Column>(item.node) && !std::holds_alternative<Star>(item.node)) {
      translate::fail("Create View or Function failed because no column name was specified for column " + std::to_string(i + 1) + ".",
           item.pos);
    }
  }
  if (!view.query->orderBy.empty() && (view.query->cores.size() > 1 || !first.top)) {
    fail("The ORDER BY clause is invalid in views unless TOP is also specified.", start);
  }
  return {std::move(view), start.pos};
}

Statement Parser::createTable(const Token &start) {
  CreateTable table;
  table.table = qualifiedName("table name");
  expectSymbol("(");
  do {
    const Token &t = peek();
    if (atWord("constraint")) {
      next();
      Name constraintName = name("constraint name");
      table.constraints.push_back(tableConstraint(std::move(constraintName), t));
    } else if (atWord("primary") || atWord("unique") || atWord("foreign") || atWord("check")) {
      table.constraints.push_back(tableConstraint(std::nullopt, t));
    } else {
      table.columns.push_back(columnDef());
    }
  } while (acceptSymbol(","));
  expectSymbol(")");
  while (atWord("on") || atWord("textimage_on")) {  // filegroups mean nothing here
    next();
    name("filegroup");
  }
  return {std::move(table), start.pos};
}

ColumnDef Parser::columnDef() {
  ColumnDef col;
  col.pos = peek().pos;
  col.name = name("column name");
  if (acceptWord("as")) {
    tsqlOnly("a computed column", peek());
    col.computed = expr();
    acceptWord("persisted");  // stored or computed when read, its values are the same
  } else {
    col.type = typeName();
  }
  for (;;) {
    const Token &t = peek();
    if (acceptWord("constraint")) {
      name("constraint name");  // the constraint that follows keeps no name
      continue;
    }
    if (acceptWord("identity")) {
      col.identity = true;
      if (acceptSymbol("(")) {
        bool negative = acceptSymbol("-");
        col.seed = toInteger(next()) * (negative ? -1 : 1);
        expectSymbol(",");
        negative = acceptSymbol("-");
        col.increment = toInteger(next()) * (negative ? -1 : 1);
        expectSymbol(")");
      }
    } else if (atWord("not") && atWord("null", 1)) {
      next();
      next();
      col.nullable = false;
    } else if (acceptWord("null")) {
      col.nullable = true;
    } else if (acceptWord("primary")) {
      expectWord("key");
      col.primaryKey = true;
      if (!acceptWord("clustered")) acceptWord("nonclustered");
      if (!acceptWord("asc")) acceptWord("desc");
    } else if (acceptWord("unique")) {
      col.unique = true;
      if (!acceptWord("clustered")) acceptWord("nonclustered");
    } else if (acceptWord("default")) {
      col.defaultValue = expr(precedence::Compare + 1);
    } else if (acceptWord("check")) {
      expectSymbol("(");
      col.checks.push_back(expr());
      expectSymbol(")");
    } else if (acceptWord("collate")) {
      col.collation = name("collation").text;
    } else if (acceptWord("references")) {
      col.refTable = qualifiedName("table name");
      if (acceptSymbol("(")) {
        col.refColumns = nameList();
        expectSymbol(")");
      }
    } else if (atWord("with") && atWord("values", 1)) {
      tsqlOnly("WITH VALUES", t);
      next();
      next();
      col.withValues = true;
    } else if (atWord("with") && (atWord("compression", 1) || atWord("comp", 1))) {
      next();  // Jet's Unicode compression of text columns
      next();
    } else if (atSymbol(",") || atSymbol(")") || peek().kind == TokenKind::End) {
      return col;
    } else {
      fail("unsupported column option '" + t.text + "'", t);
    }
  }
}

TableConstraint Parser::tableConstraint(std::optional<Name> constraintName, const Token &start) {
  TableConstraint c;
  c.pos = start.pos;
  c.name = std::move(constraintName);
  auto columnList = [&] {
    expectSymbol("(");
    std::vector<Name> names;
    do {
      names.push_back(name("column name"));
      if (!acceptWord("asc")) acceptWord("desc");
    } while (acceptSymbol(","));
    expectSymbol(")");
    return names;
  };
  if (acceptWord("primary")) {
    expectWord("key");
    if (!acceptWord("clustered")) acceptWord("nonclustered");
    c.kind = TableConstraint::Kind::PrimaryKey;
    c.columns = columnList();
  } else if (acceptWord("unique")) {
    if (!acceptWord("clustered")) acceptWord("nonclustered");
    c.kind = TableConstraint::Kind::Unique;
    c.columns = columnList();
  } else if (acceptWord("foreign")) {
    expectWord("key");
    c.kind = TableConstraint::Kind::ForeignKey;
    c.columns = columnList();
    expectWord("references");
    c.refTable = qualifiedName("table name");
    if (atSymbol("(")) c.refColumns = columnList();
  } else if (acceptWord("check")) {
    c.kind = TableConstraint::Kind::Check;
    expectSymbol("(");
    c.check = expr();
    expectSymbol(")");
  } else {
    fail("unsupported table constraint", peek());
  }
  return c;
}

Statement Parser::createIndex(const Token &start, bool unique) {
  CreateIndex index;
  index.unique = unique;
  index.name = name("index name");
  expectWord("on");
  index.table = qualifiedName("table name");
  expectSymbol("(");
  do {
    IndexColumn col{name("column name"), false};
    if (acceptWord("desc")) {
      col.descending = true;
    } else {
      acceptWord("asc");
    }
    index.columns.push_back(std::move(col));
  } while (acceptSymbol(","));
  expectSymbol(")");
  if (atWord("with")) fail("index options are not supported", peek());
  return {std::move(index), start.pos};
}

Statement Parser::drop(const Token &start) {
  if (atWord("view")) tsqlOnly("DROP VIEW", peek());
  if (atWord("table") || atWord("view")) {
    DropTable d;
    d.view = next().isWord("view");
    if (atWord("if") && atWord("exists", 1)) {
      next();
      next();
      d.ifExists = true;
    }
    d.table = qualifiedName(d.view ? "view name" : "table name");
    return {std::move(d), start.pos};
  }
  if (acceptWord("index")) {
    QualifiedName n = qualifiedName("index name");
    if (acceptWord("on")) qualifiedName("table name");  // "drop index ix on t"
    return {DropIndex{n.back()}, start.pos};            // "drop index t.ix"
  }
  fail("unsupported DROP statement", peek());
}

Statement Parser::alter(const Token &start) {
  if (acceptWord("view")) return createView(start, true);
  expectWord("table");
  QualifiedName table = qualifiedName("table name");
  if (acceptWord("add")) {
    AlterAddColumns add{std::move(table), {}};
    do {
      if (atWord("constraint") || atWord("primary") || atWord("unique") || atWord("foreign") ||
          atWord("check")) {
        fail("adding a constraint to a table is not supported", peek());
      }
      acceptWord("column");
      add.columns.push_back(columnDef());
    } while (acceptSymbol(","));
    return {std::move(add), start.pos};
  }
  if (acceptWord("drop")) {
    if (atWord("constraint")) fail("dropping a constraint is not supported", peek());
    acceptWord("column");
    AlterDropColumns d{std::move(table), nameList()};
    return {std::move(d), start.pos};
  }
  if (acceptWord("alter")) {
    expectWord("column");
    return {AlterColumnType{std::move(table), columnDef()}, start.pos};
  }
  fail("unsupported ALTER TABLE", peek());
}

// SET IDENTITY_INSERT table ON | OFF
Statement Parser::identityInsert(const Token &start) {
  tsqlOnly("SET IDENTITY_INSERT", start);
  next();
  ast::IdentityInsert set{qualifiedName("table name")};
  if (!atWord("on") && !atWord("off")) fail("expected ON or OFF, found '" + peek().text + "'", peek());
  set.on = next().isWord("on");
  return {std::move(set), start.pos};
}

std::string Parser::textArgument(const char *what) {
  const Token &t = next();
  if (t.kind == TokenKind::String) return t.text;
  if (t.kind == TokenKind::QuotedName || t.kind == TokenKind::Word) return t.text;
  fail(std::string("expected ") + what + ", found '" + t.text + "'", t);
}

Statement Parser::backup(const Token &start) {
  expectWord("database");
  Backup b;
  b.database = textArgument("database name");
  expectWord("to");
  expectWord("disk");
  expectSymbol("=");
  const Token &file = next();
  if (file.kind != TokenKind::String) fail("expected the backup file as a text", file);
  b.file = file.text;
  if (acceptWord("with")) {  // INIT, NOFORMAT, NAME = '..', ...: nothing to do here
    while (peek().kind != TokenKind::End && !atSymbol(";")) next();
  }
  return {std::move(b), start.pos};
}

// "exec sp_attach_db 'name', 'file1', 'file2'" or with @dbname = .., @filename1 = ..
Statement Parser::exec(const Token &start) {
  const Token &proc = next();
  if (!proc.isWord("sp_attach_db")) fail("unsupported procedure '" + proc.text + "'", proc);
  Attach a;
  bool first = true;
  do {
    std::string parameter;
    if (peek().kind == TokenKind::Word && peek().text[0] == '@') {
      parameter = lower(next().text);
      expectSymbol("=");
    }
    const Token &value = next();
    if (value.kind != TokenKind::String) fail("expected a text argument", value);
    if (parameter == "@dbname" || (parameter.empty() && first)) {
      a.database = value.text;
    } else if (parameter.empty() || parameter.rfind("@filename", 0) == 0) {
      a.files.push_back(value.text);
    } else {
      fail("unknown sp_attach_db argument '" + parameter + "'", value);
    }
    first = false;
  } while (acceptSymbol(","));
  if (a.database.empty() || a.files.empty()) fail("sp_attach_db needs a name and a file", start);
  return {std::move(a), start.pos};
}

}  // namespace db::translate
