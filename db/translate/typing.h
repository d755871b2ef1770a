#pragma once

// Types of columns and expressions as far as the translator can know them. SQL
// Server converts values by their declared types (a money column rounds what
// it stores, a varchar compared with an int turns into a number); SQLite looks
// only at the values. The rewrite below writes those conversions out, reading
// the columns' types from a catalog of the database.

#include <string>
#include <string_view>
#include <vector>

#include "db/translate/ast.h"
#include "db/translate/dialect.h"

namespace db::translate {

struct SqlType {
  enum class Kind { Unknown, Text, DateTime, Integer, Bit, Money, Decimal, Float };
  Kind kind = Kind::Unknown;
  // The type as convert() takes it ("varchar(10)", "money", "decimal(18,2)");
  // empty when only the kind is known (a literal, a computed value).
  std::string name;
  int length = 0;      // a text type's length; 0 for none or max
  bool fixed = false;  // char(n), nchar(n): blank-padded to n
  bool national = false;  // nchar, nvarchar, ntext, N'..'
  int scale = -1;         // a decimal's digits after the point; -1 when not known

  bool numeric() const;
};

// The source type of a column as the translated DDL declares it in SQLite: the
// source type's name first, then the SQLite affinity, then the arguments
// ("VARCHAR TEXT(10)", "MONEY REAL", "BIT INTEGER", "DECIMAL REAL(18,2)").
// Declarations of older databases ("TEXT", "INTEGER") give what they can.
SqlType typeOfDeclaredColumn(std::string_view declared);

// What the translator may look up about a database's tables.
class Catalog {
 public:
  struct Column {
    std::string name;
    SqlType type;
    bool identity = false;  // the table's IDENTITY column
    bool notNull = false;   // declared NOT NULL
    bool computed = false;  // computed when read; an INSERT without column list passes it by
  };
  virtual ~Catalog() = default;
  // The columns of a table in their order; nullptr for a table it does not know.
  // `database` is empty for the connection's own database.
  virtual const std::vector<Column> *columns(const std::string &database, const std::string &table) const = 0;
};

// The conversions SQL Server makes by type, written out:
// - a value stored into a money or whole-number column (both dialects), or
//   into a decimal, datetime, bit or char(n) column (T-SQL), goes through
//   t_store(type, value), which rounds a decimal to its scale and cuts the
//   decimals of a whole number (Access rounds those half to even first);
// - a decimal of known scale converted to text, or given to a text function,
//   shows every decimal of its scale (t_decimal_text); a style converting a
//   text to text is dropped, as SQL Server ignores it there;
// - T-SQL arithmetic whose result is money is rounded to money after each step,
//   and so is avg of money;
// - isnull(a, b) converts b to a's type; money cast to an integer type rounds;
//   money converted to text without a style gets style 0 (two decimals);
// - a text compared with a number or bit is converted to that type first;
// - LIKE keeps the trailing blanks of the value when a Unicode text takes part;
// - comparisons, keys and set-operation items of date-time type get TSQLDATE,
//   text items of DISTINCT, UNION and derived tables get TSQL.
// Works without a catalog too, from literals and conversions alone.
// The scale of each result column of a query that is a decimal of known
// scale (-1 for the others) is kept on the statement for showing its values.
void applyTypes(ast::Statement &statement, const DialectInfo &dialect, const Catalog *catalog);

}  // namespace db::translate
