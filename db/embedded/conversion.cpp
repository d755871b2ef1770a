// convert(type, x [, style]): CAST and CONVERT of T-SQL, and Jet's CStr, CInt,
// CLng, CDbl, CCur and CDate. The type comes as a lower-case text without blanks:
// 'varchar(10)', 'nvarchar(max)', 'char(4)', 'datetime', 'smalldatetime', 'date',
// 'int', 'bigint', 'smallint', 'tinyint', 'bit', 'money', 'smallmoney',
// 'decimal(18,2)', 'numeric(10)', 'float', 'real'.
//
// To a text type: a style applies to a value that reads as a date-time (the date
// styles 0-14, 20-25, 100-114, 120-121, 126) or to a number (money styles 1 and
// 2, and 0, which the translator gives a money value converted without a style:
// two decimals); without a style the value converts as the text it is stored as, numbers by
// their shortest form. The text is cut to its length (30 when none is given), and
// char(n) is padded with blanks. A number whose type the translator knows goes
// through t_number_text instead, which never cuts it (see there).
// To a whole-number type, a text must be written as a whole number.
// To money and decimal types the result is always a REAL (also when whole), so
// that a later division divides decimals, not integers.

#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

namespace db::embedded::detail {
namespace {

enum class Kind { Text, FixedText, DateTime, SmallDateTime, Date, Integer, Bit, Money, Decimal, Float };

struct TargetType {
  Kind kind = Kind::Text;
  std::string name;
  int64_t length = 30;  // text types; -1: unlimited
  int precision = 18;   // decimal
  int scale = 0;        // decimal
  int64_t minimum = 0;  // integer types
  int64_t maximum = 0;
};

std::optional<TargetType> parseType(std::string_view text) {
  std::string compact;
  for (char c : text) {
    if (c != ' ') compact += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  }
  TargetType type;
  size_t open = compact.find('(');
  type.name = compact.substr(0, open);
  std::vector<std::string> arguments;
  if (open != std::string::npos) {
    if (compact.back() != ')') return std::nullopt;
    std::string inner = compact.substr(open + 1, compact.size() - open - 2);
    size_t comma = inner.find(',');
    arguments.push_back(inner.substr(0, comma));
    if (comma != std::string::npos) arguments.push_back(inner.substr(comma + 1));
  }
  auto integerArgument = [&](size_t index, int64_t fallback) -> std::optional<int64_t> {
    if (index >= arguments.size()) return fallback;
    auto number = numberFromText(arguments[index]);
    if (!number || !number->integer || arguments[index].empty()) return std::nullopt;
    return number->i;
  };
  const std::string &n = type.name;
  if (n == "varchar" || n == "nvarchar" || n == "char" || n == "nchar" || n == "character") {
    type.kind = (n == "char" || n == "nchar" || n == "character") ? Kind::FixedText : Kind::Text;
    if (!arguments.empty() && arguments[0] == "max") {
      type.length = -1;
    } else {
      auto length = integerArgument(0, 30);
      if (!length || *length < 1) return std::nullopt;
      type.length = *length;
    }
  } else if (n == "text" || n == "ntext" || n == "sysname" || n == "string") {
    type.length = -1;
  } else if (n == "datetime" || n == "datetime2" || n == "time") {
    type.kind = Kind::DateTime;
  } else if (n == "smalldatetime") {
    type.kind = Kind::SmallDateTime;
  } else if (n == "date") {
    type.kind = Kind::Date;
  } else if (n == "int" || n == "integer" || n == "bigint" || n == "smallint" || n == "tinyint" || n == "long") {
    type.kind = Kind::Integer;
    type.name = n == "integer" || n == "long" ? "int" : n;
    type.minimum = n == "bigint" ? INT64_MIN : n == "smallint" ? -32768 : n == "tinyint" ? 0 : INT32_MIN;
    type.maximum = n == "bigint" ? INT64_MAX : n == "smallint" ? 32767 : n == "tinyint" ? 255 : INT32_MAX;
  } else if (n == "bit") {
    type.kind = Kind::Bit;
  } else if (n == "money" || n == "smallmoney" || n == "currency") {
    type.kind = Kind::Money;
  } else if (n == "decimal" || n == "numeric" || n == "dec") {
    type.kind = Kind::Decimal;
    auto precision = integerArgument(0, 18);
    auto scale = integerArgument(1, 0);
    if (!precision || !scale || *precision < 1 || *precision > 38 || *scale < 0 || *scale > *precision) {
      return std::nullopt;
    }
    type.precision = static_cast<int>(*precision);
    type.scale = static_cast<int>(*scale);
  } else if (n == "float" || n == "real" || n == "double") {
    type.kind = Kind::Float;
  } else {
    return std::nullopt;
  }
  return type;
}

std::string pad(int value, int width, char filler = '0') {
  std::string text = std::to_string(value);
  if (static_cast<int>(text.size()) < width) text.insert(0, static_cast<size_t>(width) - text.size(), filler);
  return text;
}

// A date-time in one of SQL Server's CONVERT styles; nothing for other styles.
std::optional<std::string> formatWithStyle(const SqlDateTime &v, int style) {
  static constexpr std::array<const char *, 12> months = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::string mon = months[static_cast<size_t>(v.month - 1)];
  const std::string yyyy = pad(v.year, 4), yy = pad(v.year % 100, 2);
  const std::string mm = pad(v.month, 2), dd = pad(v.day, 2);
  const std::string hms = pad(v.hour, 2) + ":" + pad(v.minute, 2) + ":" + pad(v.second, 2);
  const std::string ms = pad(v.millisecond, 3);
  const std::string hour12 = pad(v.hour % 12 == 0 ? 12 : v.hour % 12, 2, ' ');
  const std::string ampm = v.hour < 12 ? "AM" : "PM";
  bool century = style >= 100 || style == 0 || style == 9 || style == 13 || (style >= 20 && style <= 25);
  const std::string &year = century ? yyyy : yy;
  switch (style % 100) {
    case 0: return mon + " " + pad(v.day, 2, ' ') + " " + yyyy + " " + hour12 + ":" + pad(v.minute, 2) + ampm;
    case 1: return mm + "/" + dd + "/" + year;
    case 2: return year + "." + mm + "." + dd;
    case 3: return dd + "/" + mm + "/" + year;
    case 4: return dd + "." + mm + "." + year;
    case 5: return dd + "-" + mm + "-" + year;
    case 6: return dd + " " + mon + " " + year;
    case 7: return mon + " " + dd + ", " + year;
    case 8: return hms;
    case 9: return mon + " " + pad(v.day, 2, ' ') + " " + yyyy + " " + hour12 + ":" + pad(v.minute, 2) + ":" +
                   pad(v.second, 2) + ":" + ms + ampm;
    case 10: return mm + "-" + dd + "-" + year;
    case 11: return year + "/" + mm + "/" + dd;
    case 12: return year + mm + dd;
    case 13: return dd + " " + mon + " " + yyyy + " " + hms + ":" + ms;
    case 14: return hms + ":" + ms;
    case 20: return yyyy + "-" + mm + "-" + dd + " " + hms;
    case 22: return mm + "/" + dd + "/" + yy + " " + hour12 + ":" + pad(v.minute, 2) + ":" + pad(v.second, 2) + " " + ampm;
    case 21:
    case 25: return yyyy + "-" + mm + "-" + dd + " " + hms + "." + ms;
    case 23: return yyyy + "-" + mm + "-" + dd;
    case 24: return hms;
    case 26: return yyyy + "-" + mm + "-" + dd + "T" + hms + (v.millisecond ? "." + ms : "");
    default: return std::nullopt;
  }
}

bool isDateStyle(int64_t style) {
  return (style >= 0 && style <= 14) || (style >= 20 && style <= 25) || (style >= 100 && style <= 114) ||
         style == 120 || style == 121 || style == 126 || style == 127;
}

std::string withThousands(std::string text) {
  size_t point = text.find('.');
  size_t end = point == std::string::npos ? text.size() : point;
  size_t begin = text[0] == '-' ? 1 : 0;
  for (size_t i = end; i > begin + 3; i -= 3) text.insert(i - 3, 1, ',');
  return text;
}

void overflow(sqlite3_context *context, const char *type) {
  std::string message = std::string("Arithmetic overflow error converting expression to data type ") + type + ".";
  sqlite3_result_error(context, message.c_str(), -1);
}

// The type a number converted to text had in the statement: SQL Server treats
// a text too short for it by that type.
enum class NumberSource { Unknown, Whole, Exact, Float };

// The exponent of to_chars' scientific form with at least three digits, as
// SQL Server writes a float ("1.23457e+006").
std::string withThreeDigitExponent(std::string text) {
  const size_t e = text.find('e');
  if (e == std::string::npos) return text;
  const size_t digits = e + 2;
  if (text.size() - digits < 3) text.insert(digits, 3 - (text.size() - digits), '0');
  return text;
}

// A float as CONVERT writes it: style 1 with 8 and style 2 with 16 significant
// digits, always in scientific form; otherwise at most 6 digits, in scientific
// form only where the plain one would need more.
std::string floatText(double value, int64_t style) {
  char buffer[64];
  const bool scientific = style == 1 || style == 2;
  const auto format = scientific ? std::chars_format::scientific : std::chars_format::general;
  const int precision = style == 1 ? 7 : style == 2 ? 15 : 6;
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  if (error != std::errc()) return std::to_string(value);
  return withThreeDigitExponent(std::string(buffer, end));
}

void toText(sqlite3_context *context, const TargetType &type, sqlite3_value *value, std::optional<int64_t> style,
            NumberSource source = NumberSource::Unknown) {
  std::string text;
  bool styled = false;
  if (source == NumberSource::Float && !isText(value)) {
    text = floatText(sqlite3_value_double(value), style.value_or(0));
    styled = true;
  } else if (style && isText(value) && !numberOf(value)) {
    if (auto date = parseDateTimeText(utf8Of(value))) {
      if (!isDateStyle(*style)) {
        const std::string message = std::to_string(*style) +
                                    " is not a valid style number when converting from datetime to a character string.";
        return sqlite3_result_error(context, message.c_str(), -1);
      }
      text = *formatWithStyle(*date, static_cast<int>(*style == 127 ? 126 : *style));
      styled = true;
    }
  } else if (style && *style >= 0 && *style <= 2 && !isText(value)) {
    if (auto decimal = decimalOf(*numberOf(value))) {
      text = *style == 1   ? withThousands(db::embedded::toText(*decimal, 2))
             : *style == 2 ? db::embedded::toText(*decimal, 4)
                           : db::embedded::toText(*decimal, 2);
      styled = true;
    }
  }
  if (!styled) text = textOf(value);
  if (type.length >= 0) {
    // char(n) and varchar(n) hold n bytes of code page 936, nchar(n) and
    // nvarchar(n) n UTF-16 units.
    const bool national = type.name[0] == 'n';
    int64_t length = storedLength(text, national);
    if (length > type.length) {
      // A number is never shown cut: a whole number too long for a char or
      // varchar shows as "*", anything else is an overflow.
      if (source == NumberSource::Whole && !national) {
        text = "*";
      } else if (source != NumberSource::Unknown) {
        return overflow(context, type.name.c_str());
      } else {
        text.resize(byteOffsetOfStoredLength(text, type.length, national));
      }
      length = storedLength(text, national);
    }
    if (length < type.length && type.kind == Kind::FixedText) {
      text.append(static_cast<size_t>(type.length - length), ' ');
    }
  }
  resultText(context, text);
}

// Day-first texts of styles 3, 4 and 5 (dd/mm/yyyy) as month-first texts.
std::string monthFirst(std::string_view text) {
  size_t first = text.find_first_of("/.-");
  if (first == std::string_view::npos || first > 2) return std::string(text);
  size_t second = text.find(text[first], first + 1);
  if (second == std::string_view::npos || second - first > 3) return std::string(text);
  std::string day(text.substr(0, first)), month(text.substr(first + 1, second - first - 1));
  return month + text[first] + day + std::string(text.substr(second));
}

void toDateTime(sqlite3_context *context, const TargetType &type, sqlite3_value *value,
                std::optional<int64_t> style) {
  std::optional<SqlDateTime> date;
  if (isText(value) && style && (*style % 100 == 3 || *style % 100 == 4 || *style % 100 == 5)) {
    date = parseDateTimeText(monthFirst(utf8Of(value)));
  } else {
    date = dateTimeOf(value);
  }
  if (!date) return dateConversionError(context);
  if (date->year < kFirstSqlServerYear) {
    return sqlite3_result_error(
        context, "The conversion of a varchar data type to a datetime data type resulted in an out-of-range value.",
        -1);
  }
  if (type.kind == Kind::Date) {
    date = SqlDateTime{date->year, date->month, date->day};
  } else if (type.kind == Kind::SmallDateTime) {
    // To the minute; 29.999 seconds and more round up.
    int64_t ms = toMilliseconds(*date);
    date = fromMilliseconds((ms + 30'001) / 60'000 * 60'000);
  }
  resultDateTime(context, *date);
}

// A number text as SQL Server's money conversion reads it: a currency sign and
// thousands separators are allowed.
std::optional<Number> moneyText(std::string_view text) {
  std::string cleaned;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == ',' || text[i] == '$') continue;
    if (text.substr(i, 2) == "\xC2\xA5") {  // ¥
      ++i;
      continue;
    }
    if (text.substr(i, 3) == "\xEF\xBF\xA5") {  // ￥
      i += 2;
      continue;
    }
    cleaned += text[i];
  }
  return numberFromText(cleaned);
}

void toNumber(sqlite3_context *context, const TargetType &type, sqlite3_value *value) {
  std::optional<Number> number = type.kind == Kind::Money && isText(value) ? moneyText(utf8Of(value)) : numberOf(value);
  if (!number && isText(value)) {
    std::string_view text = utf8Of(value);
    if (type.kind == Kind::Bit && (sqlite3_stricmp(std::string(text).c_str(), "true") == 0)) number = Number{true, 1, 0};
    if (type.kind == Kind::Bit && (sqlite3_stricmp(std::string(text).c_str(), "false") == 0)) number = Number{true, 0, 0};
    // A date-time converts to its number of days from 1900-01-01.
    if (auto date = parseDateTimeText(text); !number && date) {
      double days = static_cast<double>(toMilliseconds(*date) - sqlServerEpochDay() * kMillisecondsPerDay) /
                    static_cast<double>(kMillisecondsPerDay);
      number = type.kind == Kind::Integer ? Number{true, static_cast<int64_t>(std::llround(days)), 0}
                                          : Number{false, 0, days};
    }
  }
  if (!number) return conversionError(context, utf8Of(value), type.name.c_str());
  // A text converts to a whole-number type only when it is written as one:
  // '1.5' is no int.
  if (type.kind == Kind::Integer && isText(value) && !number->integer) {
    return conversionError(context, utf8Of(value), type.name.c_str());
  }
  switch (type.kind) {
    case Kind::Float: return sqlite3_result_double(context, number->asDouble());
    case Kind::Bit: return sqlite3_result_int(context, number->integer ? number->i != 0 : number->d != 0);
    case Kind::Integer: {
      double whole = number->integer ? 0 : std::trunc(number->d);
      if (!number->integer && (whole < -9.2e18 || whole > 9.2e18)) return overflow(context, type.name.c_str());
      int64_t result = number->integer ? number->i : static_cast<int64_t>(whole);
      if (result < type.minimum || result > type.maximum) return overflow(context, type.name.c_str());
      return sqlite3_result_int64(context, result);
    }
    default: break;
  }
  int scale = type.kind == Kind::Money ? 4 : type.scale;
  auto exact = decimalOf(*number);
  auto rounded = exact ? roundDecimal(*exact, scale, Rounding::HalfAwayFromZero) : std::nullopt;
  if (!rounded) return overflow(context, type.name.c_str());
  if (type.kind == Kind::Decimal && precisionOf(normalized(*rounded)) - normalized(*rounded).scale >
                                        type.precision - type.scale) {
    return overflow(context, "numeric");
  }
  sqlite3_result_double(context, toDouble(*rounded));
}

// The type of convert, t_store and t_number: the same text for every row of a
// statement, read once (SQLite may drop the kept copy at once, so each call
// takes its own).
std::optional<TargetType> typeArgument(sqlite3_context *context, sqlite3_value *text) {
  if (const auto *kept = static_cast<const TargetType *>(sqlite3_get_auxdata(context, 0))) return *kept;
  std::optional<TargetType> type = parseType(utf8Of(text));
  if (type) sqlite3_set_auxdata(context, 0, new TargetType(*type), [](void *p) { delete static_cast<TargetType *>(p); });
  return type;
}

void convertFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
  auto type = typeArgument(context, argv[0]);
  if (!type) {
    std::string message = "Type " + textOf(argv[0]) + " is not a defined system type.";
    return sqlite3_result_error(context, message.c_str(), -1);
  }
  if (isNull(argv[1])) return sqlite3_result_null(context);
  std::optional<int64_t> style;
  if (argc == 3 && !isNull(argv[2])) style = sqlite3_value_int64(argv[2]);
  switch (type->kind) {
    case Kind::Text:
    case Kind::FixedText: return toText(context, *type, argv[1], style);
    case Kind::DateTime:
    case Kind::SmallDateTime:
    case Kind::Date: return toDateTime(context, *type, argv[1], style);
    default: return toNumber(context, *type, argv[1]);
  }
}

// t_number_text(type, source, x [, style]): convert of a number to a text type,
// where the translator knows the number's type: 'whole' (int, bit), 'exact'
// (decimal, money; x may come as its text already) or 'float'.
void numberTextFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
  auto type = typeArgument(context, argv[0]);
  if (!type || (type->kind != Kind::Text && type->kind != Kind::FixedText)) {
    sqlite3_value *converted[] = {argv[0], argv[2]};
    return convertFunction(context, 2, converted);
  }
  if (isNull(argv[2])) return sqlite3_result_null(context);
  const std::string_view source = utf8Of(argv[1]);
  const NumberSource from = source == "whole"   ? NumberSource::Whole
                            : source == "float" ? NumberSource::Float
                                                : NumberSource::Exact;
  std::optional<int64_t> style;
  if (argc == 4 && !isNull(argv[3])) style = sqlite3_value_int64(argv[3]);
  toText(context, *type, argv[2], style, from);
}

// t_store(type, x): x as a column of that type stores it, which is convert's
// work, except that a char(n) column pads a shorter text without cutting a
// longer one (the column's length check refuses that one).
void storeFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  auto type = typeArgument(context, argv[0]);
  if (!type || type->kind != Kind::FixedText || isNull(argv[1])) return convertFunction(context, 2, argv);
  std::string text = textOf(argv[1]);
  const int64_t length = storedLength(text, type->name[0] == 'n');
  if (length < type->length) text.append(static_cast<size_t>(type->length - length), ' ');
  resultText(context, text);
}

// t_number(type, x): a text compared with a number of that type, converted to
// it. A text that reads as no number stops the statement with SQL Server's
// conversion error: finding no match instead would show a report fewer rows.
void comparedNumberFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  convertFunction(context, 2, argv);
}

// t_decimal(x): a whole number given where the result is a decimal of a scale
// the translator does not name, as a REAL of the same value; anything else as
// it is.
void wholeAsDecimalFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (sqlite3_value_type(argv[0]) == SQLITE_INTEGER) {
    return sqlite3_result_double(context, static_cast<double>(sqlite3_value_int64(argv[0])));
  }
  sqlite3_result_value(context, argv[0]);
}

// t_decimal_text(x, scale): a decimal of that scale as SQL Server writes it
// when converting it to text, every decimal of its scale shown ("1.50").
void decimalTextFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  auto number = numberOf(argv[0]);
  auto exact = number ? decimalOf(*number) : std::nullopt;
  if (!exact || isText(argv[0])) return sqlite3_result_value(context, argv[0]);
  resultText(context, db::embedded::toText(*exact, static_cast<int>(std::clamp<int64_t>(sqlite3_value_int64(argv[1]), 0, 38))));
}

// A text of nothing but a sign, a currency sign and a point ("+", "-", "$",
// ".", "-$."): SQL Server's isnumeric counts these as numbers, money's
// conversion reading them as 0.
bool isBareNumberSign(std::string_view text) {
  auto skip = [&](std::string_view prefix) {
    const bool found = text.substr(0, prefix.size()) == prefix;
    if (found) text.remove_prefix(prefix.size());
    return found;
  };
  auto currency = [&] { return skip("$") || skip("\xC2\xA5") || skip("\xEF\xBF\xA5"); };
  auto sign = [&] { return skip("+") || skip("-"); };
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (text.empty()) return false;
  if (currency()) {
    sign();
  } else if (sign()) {
    currency();
  }
  return text.empty() || text == ".";
}

// isnumeric(x): 1 when x converts to one of the number types (int, money,
// decimal or float), so a currency sign and thousands separators count; else 0.
void isNumericFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_int(context, 0);
  if (!isText(argv[0])) return sqlite3_result_int(context, 1);
  const std::string_view text = utf8Of(argv[0]);
  const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
  const bool number = numberFromText(text) || moneyText(text) || isBareNumberSign(text);
  sqlite3_result_int(context, !blank && number ? 1 : 0);
}

}  // namespace

int registerConvert(sqlite3 *connection) {
  int rc = addScalar(connection, "convert", 2, 3, convertFunction);
  if (rc == SQLITE_OK) rc = addScalar(connection, "t_decimal_text", 2, 2, decimalTextFunction);
  if (rc == SQLITE_OK) rc = addScalar(connection, "isnumeric", 1, 1, isNumericFunction);
  if (rc == SQLITE_OK) rc = addScalar(connection, "t_store", 2, 2, storeFunction);
  if (rc == SQLITE_OK) rc = addScalar(connection, "t_number_text", 3, 4, numberTextFunction);
  if (rc == SQLITE_OK) rc = addScalar(connection, "t_decimal", 1, 1, wholeAsDecimalFunction);
  return rc == SQLITE_OK ? addScalar(connection, "t_number", 2, 2, comparedNumberFunction) : rc;
}

}  // namespace db::embedded::detail
