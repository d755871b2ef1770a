// Types read from their names, and the order of precedence among them.

#include <algorithm>
#include <cstdlib>

#include "db/translate/tokenizer.h"
#include "db/translate/typer.h"

namespace db::translate {

using Kind = SqlType::Kind;

// Bit counts as numeric; Text and DateTime do not.
bool SqlType::numeric() const {
  return kind == Kind::Integer || kind == Kind::Bit || kind == Kind::Money || kind == Kind::Decimal ||
         kind == Kind::Float;
}

SqlType typeOfDeclaredColumn(std::string_view declared) { return typing::typeOfText(declared); }

namespace typing {

SqlType kindOnly(Kind kind) { return SqlType{kind, {}, 0, false}; }

SqlType decimalOfScale(int scale) {
  SqlType t = kindOnly(Kind::Decimal);
  t.scale = scale;
  return t;
}

namespace {

// A convert() type text ("varchar(10)", "money", "int") as a type.
SqlType typeOfName(const std::string &lowerName, const std::vector<std::string> &args) {
  SqlType t;
  const std::string &n = lowerName;
  // This keeps the arguments as written, so decimal with 18 and 2 gives "decimal(18,2)", which
  // names a decimal type.
  std::string written = n;
  if (!args.empty()) {
    written += "(";
    for (size_t i = 0; i < args.size(); ++i) written += (i ? "," : "") + args[i];
    written += ")";
  }
  // This is 0 for "max" or no argument, and atoi also reads a non-number as 0.
  auto length = [&]() { return args.empty() || args[0] == "max" ? 0 : std::atoi(args[0].c_str()); };
  if (n == "varchar" || n == "nvarchar" || n == "char" || n == "nchar" || n == "character") {
    t.kind = Kind::Text;
    t.fixed = n == "char" || n == "nchar" || n == "character";
    t.national = n == "nchar" || n == "nvarchar";
    // Without arguments, char gets length 1 and varchar gets 0. A name is set only for a positive
    // length, so "nvarchar(max)" sets no name.
    t.length = args.empty() ? (t.fixed ? 1 : 0) : length();
    if (t.length > 0) t.name = n + "(" + std::to_string(t.length) + ")";
  } else if (n == "text" || n == "ntext" || n == "memo" || n == "longtext" || n == "string" || n == "sysname") {
    t.kind = Kind::Text;
    t.national = n == "ntext" || n == "sysname";
  } else if (n == "datetime" || n == "smalldatetime" || n == "date" || n == "time" || n == "datetime2") {
    t.kind = Kind::DateTime;
    // date, time and datetime2 are all named datetime.
    t.name = n == "smalldatetime" ? n : "datetime";
  } else if (n == "int" || n == "integer" || n == "bigint" || n == "smallint" || n == "tinyint" || n == "long" ||
             n == "short" || n == "byte" || n == "counter" || n == "autoincrement" || n == "yesno" ||
             n == "logical") {
    t.kind = Kind::Integer;
    t.name = n == "bigint" || n == "smallint" || n == "tinyint" ? n : "int";
  } else if (n == "bit") {
    t.kind = Kind::Bit;
    t.name = "bit";
  } else if (n == "money" || n == "smallmoney" || n == "currency") {
    t.kind = Kind::Money;
    t.name = n == "smallmoney" ? n : "money";
  } else if (n == "decimal" || n == "numeric" || n == "dec") {
    t.kind = Kind::Decimal;
    t.name = written;
    // The scale is 0 unless a second argument is given: "numeric(10)" has scale 0.
    t.scale = args.size() >= 2 ? std::atoi(args[1].c_str()) : 0;
  } else if (n == "float" || n == "real" || n == "double" || n == "single") {
    t.kind = Kind::Float;
    t.name = n == "real" || n == "single" ? "real" : "float";
  }
  // An unrecognised name returns SqlType's defaults.
  return t;
}

}  // namespace

// A type's name (its first word, lower case) and the arguments in its
// parentheses: "varchar(10)", "DECIMAL REAL(18, 2)".
SqlType typeOfText(std::string_view text) {
  // The name ends at the first space or parenthesis, so "DECIMAL REAL(18, 2)" gives "DECIMAL".
  std::string_view name = text.substr(0, std::min(text.find_first_of(" ("), text.size()));
  std::vector<std::string> args;
  if (size_t open = text.find('('); open != std::string_view::npos) {
    // Arguments run to the first ')' after '('; when there is none, substr takes the rest of the
    // text.
    std::string_view inner = text.substr(open + 1, text.find(')', open) - open - 1);
    for (size_t start = 0;;) {
      size_t comma = inner.find(',', start);
      std::string arg(inner.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
      // Spaces around each argument are trimmed, so "(18, 2)" gives "18" and "2", and an all-space
      // argument becomes an empty string.
      arg.erase(0, arg.find_first_not_of(' '));
      arg.erase(arg.find_last_not_of(' ') + 1);
      args.push_back(lower(arg));
      if (comma == std::string_view::npos) break;
      start = comma + 1;
    }
  }
  return typeOfName(lower(name), args);
}

// Precedence as a number, higher outranking lower: DateTime, Float, Decimal, Money, Integer, then
// Bit, with Text and any other kind at 0.
int rank(Kind k) {
  switch (k) {
    case Kind::DateTime: return 6;
    case Kind::Float: return 5;
    case Kind::Decimal: return 4;
    case Kind::Money: return 3;
    case Kind::Integer: return 2;
    case Kind::Bit: return 1;
    default: return 0;
  }
}

}  // namespace typing
}  // namespace db::translate
