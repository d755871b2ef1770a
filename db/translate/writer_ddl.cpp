// DDL: declared T-SQL and Jet types to SQLite columns, and the statements and
// engine actions of everything that is not a query.

#include "db/embedded/collation_names.h"
#include "db/translate/overloaded.h"
#include "db/translate/tokenizer.h"
#include "db/translate/writer.h"

namespace db::translate {

using namespace ast;

namespace {

// Written into an identity column's definition when its seed is not 1.
constexpr const char *kIdentitySeedMark = " /*identity seed ";

std::string upper(std::string s) {
  for (char &c : s) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return s;
}

std::string nameList(const std::vector<Name> &names) {
  std::string out;
  for (size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + SqlWriter::name(names[i]);
  return out;
}

bool isLiteral(const Expr &e) {
  if (std::holds_alternative<Literal>(e.node)) return true;
  const auto *u = std::get_if<Unary>(&e.node);
  return u && u->op == Unary::Op::Neg && std::holds_alternative<Literal>(u->operand->node) &&
         std::get<Literal>(u->operand->node).kind == Literal::Kind::Number;
}

bool isAutoIncrement(const ColumnDef &c, const DialectInfo &dialect) {
  const TypeRule *rule = dialect.type(lower(c.type.name));
  return c.identity || (rule && rule->cls == TypeClass::Counter);
}

std::string lastPart(const QualifiedName &n) {
  for (auto it = n.rbegin(); it != n.rend(); ++it) {
    if (!it->text.empty()) return it->text;
  }
  return {};
}

// The row of sqlite_sequence that makes an identity start at its seed: SQLite
// gives out the number after the one kept there.
std::string seedRow(const QualifiedName &table, const ColumnDef &identity, bool temporary) {
  if (identity.seed < 1 || temporary) fail("IDENTITY seed below 1", identity.pos);
  return "INSERT INTO sqlite_sequence (name, seq) VALUES (" + SqlWriter::literal(lastPart(table)) + ", " +
         std::to_string(identity.seed - 1) + ")";
}

}  // namespace

std::string SqlWriter::defaultValue(const Expr &e) const {
  return isLiteral(e) ? expr(e) : "(" + expr(e) + ")";
}

// One column: name, SQLite type, constraints. Text and date-time columns get
// the TSQL collation; a text column with a length gets the t_fits check that
// refuses longer texts, as SQL Server does.
std::string SqlWriter::columnDefinition(const ColumnDef &c, bool autoIncrementKey) const {
  // A computed column is SQLite's generated column, computed when read.
  if (c.computed) return name(c.name) + " GENERATED ALWAYS AS (" + expr(*c.computed) + ") VIRTUAL";
  const TypeRule *rule = dialect_.type(lower(c.type.name));
  if (!rule) fail("unsupported column type '" + c.type.name + "'", c.pos);
  std::string s = name(c.name) + " ";
  if (autoIncrementKey) {
    if (c.increment != 1) fail("IDENTITY increment other than 1", c.pos);
    // SQLite keeps no seed of its own: the table's stored definition carries
    // it, so that emptying the table can start its numbers there again.
    return s + "INTEGER PRIMARY KEY AUTOINCREMENT" + (c.seed != 1 ? kIdentitySeedMark + std::to_string(c.seed) + "*/" : "");
  }
  if (rule->cls == TypeClass::Counter || c.identity) fail("a second identity column", c.pos);
  // The declared type names the source type first, so that the translator can
  // read it back (typing.h), then the word that gives SQLite's affinity.
  const std::string source = upper(c.type.name);
  std::string declared = rule->sqliteName.empty() ? source : rule->sqliteName;
  int length = 0;
  switch (rule->cls) {
    case TypeClass::Text: {
      length = rule->defaultLength;
      if (!c.type.args.empty()) length = c.type.args[0] == "max" ? 0 : std::stoi(c.type.args[0]);
      s += source + " TEXT" + (length > 0 ? "(" + std::to_string(length) + ")" : "");
      s += " COLLATE " + (c.collation ? engineCollation(*c.collation) : std::string(embedded::collationName(embedded::Collation::Text)));
      break;
    }
    // TEXT affinity keeps "20240502" a text; the collation reads it as a date.
    case TypeClass::DateTime: s += source + " TEXT COLLATE TSQLDATE"; break;
    case TypeClass::Integer:
    case TypeClass::Real:
    case TypeClass::Blob: s += declared == source ? source : source + " " + declared; break;
    case TypeClass::Exact: {
      // REAL affinity: a whole amount stays a decimal value, so money / 2 keeps
      // its fraction as it does in SQL Server.
      s += declared + " REAL";
      if (!c.type.args.empty()) {
        s += "(";
        for (size_t i = 0; i < c.type.args.size(); ++i) s += (i ? "," : "") + c.type.args[i];
        s += ")";
      }
      break;
    }
    case TypeClass::Counter: break;
  }
  if (c.primaryKey) s += " PRIMARY KEY";
  if (c.unique) s += " UNIQUE";
  if (c.nullable == false) s += " NOT NULL";
  if (c.defaultValue) s += " DEFAULT " + defaultValue(*c.defaultValue);
  for (const ExprPtr &check : c.checks) s += " CHECK (" + expr(*check) + ")";
  if (length > 0) {
    s += " CHECK (t_fits(" + quoted(c.name.text) + ", " + std::to_string(length) + ", " +
         (rule->national ? "1" : "0") + "))";
  }
  if (!c.refTable.empty()) {
    s += " REFERENCES " + tableName(c.refTable, c.pos);
    if (!c.refColumns.empty()) s += " (" + nameList(c.refColumns) + ")";
  }
  return s;
}

std::vector<std::string> SqlWriter::createTable(const CreateTable &s) const {
  const ColumnDef *autoColumn = nullptr;
  for (const ColumnDef &c : s.columns) {
    if (isAutoIncrement(c, dialect_) && !autoColumn) autoColumn = &c;
  }
  std::vector<std::string> parts;
  for (const ColumnDef &c : s.columns) {
    std::string def = columnDefinition(c, &c == autoColumn);
    // SQLite's key is the autoincrement column; another key stays unique.
    if (autoColumn && &c != autoColumn && c.primaryKey) {
      def.replace(def.find(" PRIMARY KEY"), 12, " UNIQUE");
    }
    parts.push_back(def);
  }
  for (const TableConstraint &k : s.constraints) {
    std::string def = k.name ? "CONSTRAINT " + name(*k.name) + " " : "";
    switch (k.kind) {
      case TableConstraint::Kind::PrimaryKey:
        if (autoColumn && k.columns.size() == 1 &&
            lower(k.columns[0].text) == lower(autoColumn->name.text)) {
          continue;  // already the autoincrement key
        }
        def += (autoColumn ? "UNIQUE (" : "PRIMARY KEY (") + nameList(k.columns) + ")";
        break;
      case TableConstraint::Kind::Unique: def += "UNIQUE (" + nameList(k.columns) + ")"; break;
      case TableConstraint::Kind::Check: def += "CHECK (" + expr(*k.check) + ")"; break;
      case TableConstraint::Kind::ForeignKey:
        def += "FOREIGN KEY (" + nameList(k.columns) + ") REFERENCES " + tableName(k.refTable, k.pos);
        if (!k.refColumns.empty()) def += " (" + nameList(k.refColumns) + ")";
        break;
    }
    parts.push_back(def);
  }
  bool temporary = isTemporary(s.table);
  std::string table = tableName(s.table, {});
  std::vector<std::string> out;
  std::string create = temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ";
  create += table + " (";
  for (size_t i = 0; i < parts.size(); ++i) create += (i ? ", " : "") + parts[i];
  out.push_back(create + ")");
  // A key none of whose columns can hold NULL needs no index for it; Access,
  // like SQLite, lets a unique index hold any number of NULLs.
  auto mayBeNull = [&](const std::vector<Name> &key) {
    if (dialect_.id == Dialect::Jet) return false;
    for (const Name &n : key) {
      for (const ColumnDef &c : s.columns) {
        if (lower(c.name.text) == lower(n.text) && c.nullable != false && !c.primaryKey) return true;
      }
    }
    return false;
  };
  std::vector<std::vector<Name>> uniqueKeys;
  for (const ColumnDef &c : s.columns) {
    if (c.unique && mayBeNull({c.name})) uniqueKeys.push_back({c.name});
  }
  for (const TableConstraint &k : s.constraints) {
    if (k.kind == TableConstraint::Kind::Unique && mayBeNull(k.columns)) uniqueKeys.push_back(k.columns);
  }
  for (size_t i = 0; i < uniqueKeys.size(); ++i) {
    out.push_back(oneNullIndex(table, name(Name{lastPart(s.table) + "_null_" + std::to_string(i + 1), true}),
                               uniqueKeys[i]));
  }
  if (autoColumn && autoColumn->seed != 1) out.push_back(seedRow(s.table, *autoColumn, temporary));
  return out;
}

// SQLite's UNIQUE lets any number of rows hold NULL in the key, SQL Server's
// only one: a second index over the rows with a NULL in the key, where NULL
// counts as a value, admits one of each.
std::string SqlWriter::oneNullIndex(const std::string &table, const std::string &index,
                                    const std::vector<Name> &key) const {
  std::string columns, anyNull;
  for (const Name &column : key) {
    const std::string c = name(column);
    columns += (columns.empty() ? "" : ", ") + ("(" + c + " IS NULL), ifnull(" + c + ", 0)");
    anyNull += (anyNull.empty() ? "" : " OR ") + c + " IS NULL";
  }
  return "CREATE UNIQUE INDEX " + index + " ON " + table + " (" + columns + ") WHERE " + anyNull;
}

std::string SqlWriter::createIndex(const CreateIndex &s) const {
  std::string out = s.unique ? "CREATE UNIQUE INDEX " : "CREATE INDEX ";
  out += name(s.name) + " ON " + tableName(s.table, {}) + " (";
  for (size_t i = 0; i < s.columns.size(); ++i) {
    out += (i ? ", " : "") + name(s.columns[i].name) + (s.columns[i].descending ? " DESC" : "");
  }
  return out + ")";
}

// SQLite adds one column per ALTER TABLE, and only columns it can fill for the
// rows already there.
std::vector<std::string> SqlWriter::alterAdd(const AlterAddColumns &s) const {
  std::vector<std::string> out;
  for (const ColumnDef &c : s.columns) {
    if (isAutoIncrement(c, dialect_)) fail("adding an identity column", c.pos);
    if (c.primaryKey || c.unique) fail("adding a PRIMARY KEY or UNIQUE column", c.pos);
    if (c.defaultValue && !isLiteral(*c.defaultValue)) {
      fail("adding a column whose DEFAULT is not a constant", c.pos);
    }
    const std::string table = tableName(s.table, c.pos);
    out.push_back("ALTER TABLE " + table + " ADD COLUMN " + columnDefinition(c, false));
    // The rows already there read a column's default in SQLite; in SQL Server
    // they hold NULL where the column takes NULL, unless WITH VALUES asks for it.
    if (dialect_.id == Dialect::TSql && c.defaultValue && c.nullable != false && !c.withValues) {
      out.push_back("UPDATE " + table + " SET " + name(c.name) + " = NULL");
    }
  }
  return out;
}

Translation writeStatement(const Statement &statement, const DialectInfo &dialect) {
  SqlWriter w(dialect);
  Translation t;
  std::visit(
      Overloaded{
          [&](const SelectStmt &s) {
            t.statements.push_back(w.select(*s.query));
            t.returnsRows = true;
            t.decimalScales = s.decimalScales;
          },
          [&](const Insert &s) {
            t.statements.push_back(w.insert(s));
            t.countsRows = true;
            if (s.givesIdentity) t.givesIdentityOf = lastPart(s.table);
          },
          [&](const Update &s) { t.statements.push_back(w.update(s)); t.countsRows = true; },
          [&](const Delete &s) { t.statements.push_back(w.deleteStatement(s)); t.countsRows = true; },
          [&](const CreateTable &s) {
            t.changesSchema = true; t.statements = w.createTable(s); },
          [&](const CreateTableAs &s) {
            t.changesSchema = true;
            t.countsRows = true;
            const bool temporary = SqlWriter::isTemporary(s.table);
            std::string create = temporary ? "CREATE TEMP TABLE " : "CREATE TABLE ";
            if (!s.columns.empty()) {
              std::string table = w.tableName(s.table, statement.pos);
              std::vector<std::string> columns = s.columns;
              if (s.identity) columns[s.identityColumn] = w.columnDefinition(*s.identity, true);
              std::string definitions;
              for (const std::string &c : columns) definitions += (definitions.empty() ? "" : ", ") + c;
              t.statements.push_back(create + table + " (" + definitions + ")");
              if (s.identity && s.identity->seed != 1) t.statements.push_back(seedRow(s.table, *s.identity, temporary));
              t.countedFrom = t.statements.size();
              t.statements.push_back("INSERT INTO " + table + " " + w.select(*s.query));
              return;
            }
            if (s.identity) fail("IDENTITY() in SELECT .. INTO a table whose columns are not all named", statement.pos);
            t.statements.push_back(create + w.tableName(s.table, statement.pos) + " AS " +
                                   w.select(*s.query));
          },
          [&](const CreateIndex &s) { t.statements.push_back(w.createIndex(s)); },
          [&](const DropTable &s) {
            t.changesSchema = true;
            t.statements.push_back(std::string(s.view ? "DROP VIEW " : "DROP TABLE ") + (s.ifExists ? "IF EXISTS " : "") +
                                   w.tableName(s.table, statement.pos));
          },
          [&](const CreateView &s) {
            t.changesSchema = true;
            const std::string view = w.tableName(s.table, statement.pos);
            if (s.alter) t.statements.push_back("DROP VIEW " + view);
            const std::string columns = s.columns.empty() ? "" : " (" + nameList(s.columns) + ")";
            t.statements.push_back("CREATE VIEW " + view + columns + " AS " + w.select(*s.query));
          },
          [&](const DropIndex &s) { t.statements.push_back("DROP INDEX " + SqlWriter::name(s.name)); },
          [&](const AlterAddColumns &s) {
            t.changesSchema = true; t.statements = w.alterAdd(s); },
          [&](const AlterDropColumns &s) {
            t.changesSchema = true;
            for (const Name &c : s.columns) {
              t.statements.push_back("ALTER TABLE " + w.tableName(s.table, statement.pos) +
                                     " DROP COLUMN " + SqlWriter::name(c));
            }
          },
          [&](const AlterColumnType &s) {
            if (isAutoIncrement(s.column, dialect)) fail("altering a column to identity", s.column.pos);
            t.action = AlterColumn{lastPart(s.table), s.column.name.text,
                                   w.columnDefinition(s.column, false)};
          },
          [&](const TruncateTable &s) {
            t.statements.push_back("DELETE FROM " + w.tableName(s.table, statement.pos));
            // the identity starts again from its seed
            if (s.hasIdentity) {
              const std::string table = SqlWriter::literal(lastPart(s.table));
              const std::string mark = SqlWriter::literal(kIdentitySeedMark);
              t.statements.push_back("DELETE FROM sqlite_sequence WHERE name = " + table);
              t.statements.push_back("INSERT INTO sqlite_sequence (name, seq) SELECT " + table + ", CAST(substr(sql, instr(sql, " +
                                     mark + ") + " + std::to_string(std::string_view(kIdentitySeedMark).size()) +
                                     ") AS INTEGER) - 1 FROM sqlite_master WHERE type = 'table' AND name = " + table +
                                     " COLLATE NOCASE AND instr(sql, " + mark + ") > 0");
            }
          },
          [&](const ast::IdentityInsert &s) { t.action = translate::IdentityInsert{lastPart(s.table), s.on}; },
          [&](const Backup &s) { t.action = BackupDatabase{s.database, s.file}; },
          [&](const Attach &s) { t.action = AttachDatabase{s.database, s.files}; },
      },
      statement.node);
  return t;
}

}  // namespace db::translate
