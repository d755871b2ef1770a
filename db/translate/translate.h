#pragma once

#include <stdexcept>
#include <string>
#include <map>
#include <string_view>
#include <variant>
#include <vector>

// Translation of one T-SQL or Jet SQL statement, as the system writes them, into
// SQLite statements that run on a connection prepared by db/embedded/runtime.h.
namespace db::translate {

enum class Dialect { TSql, Jet };

// A construct that cannot be translated, or a text that is not one statement.
// The message is the construct followed by its position ("... at 2:15"); the
// parts are kept apart for callers that place the error themselves.
class TranslateError : public std::runtime_error {
 public:
  TranslateError(const std::string &construct, int line, int column);

  // What could not be translated, without the position.
  const std::string &construct() const { return construct_; }
  // Where it begins in the text given, counted from 1.
  int line() const { return line_; }
  int column() const { return column_; }

 private:
  std::string construct_;
  int line_;
  int column_;
};

// Work the engine must do itself instead of running SQL.
struct BackupDatabase {       // BACKUP DATABASE [name] TO DISK='file'
  std::string database;
  std::string file;
};
struct AttachDatabase {       // sp_attach_db 'name', 'file1' [, 'file2' ...]
  std::string database;
  std::vector<std::string> files;
};
struct IdentityInsert {       // SET IDENTITY_INSERT t ON | OFF
  std::string table;
  bool on = false;
};
struct AlterColumn {          // ALTER TABLE t ALTER COLUMN c type
  std::string table;
  std::string column;
  std::string definition;     // the column's new SQLite definition, name first
};
using Action = std::variant<std::monostate, BackupDatabase, AttachDatabase, AlterColumn, IdentityInsert>;

struct Translation {
  // SQLite statements to run in order (several for "alter table t add a x, b y").
  // Named parameters (":bz") are kept as SQLite named parameters.
  std::vector<std::string> statements;
  Action action;               // set instead of statements for engine work
  bool returnsRows = false;    // a SELECT (the last statement gives the rows)
  bool changesSchema = false;  // DDL: what a catalog knew of the tables may be stale
  // INSERT, UPDATE, DELETE, SELECT INTO, MERGE: SQL Server tells the rows
  // changed, which are those the statements from countedFrom on change.
  bool countsRows = false;
  size_t countedFrom = 0;
  // An INSERT that gives the identity column of this table its values, which
  // SQL Server allows only while IDENTITY_INSERT is ON for the table.
  std::string givesIdentityOf;
  // A SELECT's result columns that are decimals of a known scale have it here
  // (-1 for the others; empty when not known), for showing their values.
  std::vector<int> decimalScales;
};

class Catalog;  // typing.h

// The declared type of a variable of a batch ("decimal", {"10", "2"}); a table
// variable has the type "table", its one argument the temporary table that
// holds its rows.
struct VariableType {
  std::string name;
  std::vector<std::string> args;
};
// The variables in reach, by their names in lower case ("@from").
using Variables = std::map<std::string, VariableType>;

// What a connection knows beyond the statement.
struct Context {
  // With a catalog, the columns' declared types decide the conversions SQL
  // Server makes by type (see typing.h); without one, literals and conversions
  // alone do.
  const Catalog *catalog = nullptr;
  // Computed result columns without an alias are named as SQL Server (no name)
  // or Access (Expr1000, ...) names them, not by their SQLite text.
  bool nameComputedColumns = false;
  // The connected database, which statements may name ("hotel.dbo.t"); empty
  // when not known, and such names are then taken as written.
  std::string database;
  // The variables of the batch the statement is part of: each stands for the
  // parameter variableParameter() names (batch.h), of its declared type. Without
  // them a variable is refused, as in a statement of the programs' own.
  const Variables *variables = nullptr;
};

Translation translate(std::string_view sql, Dialect dialect, const Context &context = {});

}  // namespace db::translate
