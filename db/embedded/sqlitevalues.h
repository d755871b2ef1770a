#pragma once

#include "db/embedded/datetimetext.h"
#include "db/embedded/exactdecimal.h"

#include <sqlite3.h>

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Reading arguments and writing results of the engine's SQL functions, with the
// conversions SQL Server applies between texts, numbers and date-times.
namespace db::embedded::detail {

// A numeric operand. INTEGER values stay whole numbers; REAL values and number
// texts with a point or an exponent are doubles.
struct Number {
  bool integer = true;
  int64_t i = 0;
  double d = 0;

  double asDouble() const { return integer ? static_cast<double>(i) : d; }
};

bool isNull(sqlite3_value *value);
bool anyNull(int argc, sqlite3_value **argv);
bool isText(sqlite3_value *value);  // TEXT or BLOB
std::string_view utf8Of(sqlite3_value *value);
QString qtextOf(sqlite3_value *value);

// The number an INTEGER, REAL or number text stands for; an empty or blank text is
// 0, as SQL Server converts it. Nothing for other texts.
std::optional<Number> numberOf(sqlite3_value *value);
std::optional<Number> numberFromText(std::string_view text);
std::optional<Decimal> decimalOf(const Number &number);
Number numberFromDecimal(const Decimal &value, bool integer);

// A date-time text, or a number of days from 1900-01-01 (fractions are times of day).
std::optional<SqlDateTime> dateTimeOf(sqlite3_value *value);
SqlDateTime dateTimeFromDays(double days);

// A number as text: whole numbers in full, others with up to 15 significant
// digits, as Jet and Delphi write them.
std::string numberText(const Number &number);
// Any non-NULL value as text: texts as they are, numbers by numberText.
std::string textOf(sqlite3_value *value);

// Characters of a UTF-8 text (code points).
int64_t characterCount(std::string_view utf8);
// Byte offset of character `index` (0-based), or the text's size beyond its end.
size_t byteOffsetOfCharacter(std::string_view utf8, int64_t index);

bool isAscii(std::string_view text);
// The length of a text as a varchar column stores it (GBK bytes: a Chinese
// character takes two) or as an nvarchar column does (UTF-16 units).
int64_t storedLength(std::string_view utf8, bool national);
// Byte offset of the end of the longest head of the text whose stored length
// is at most `limit`: a character that would only fit in part is left out.
size_t byteOffsetOfStoredLength(std::string_view utf8, int64_t limit, bool national);

void resultNumber(sqlite3_context *context, const Number &number);
void resultText(sqlite3_context *context, std::string_view utf8);
void resultText(sqlite3_context *context, const QString &text);
void resultDateTime(sqlite3_context *context, const SqlDateTime &value);

// SQL Server's conversion failure: "Conversion failed when converting the varchar
// value 'x' to data type int."
void conversionError(sqlite3_context *context, std::string_view value, const char *type);
void dateConversionError(sqlite3_context *context);

// A function's number argument, or nothing once the conversion error naming
// the text (to float) is the result.
std::optional<Number> numericArgument(sqlite3_context *context, sqlite3_value *value);
// The same for a whole-number argument (a count, a position, a code): to int,
// decimals cut.
std::optional<int64_t> wholeArgument(sqlite3_context *context, sqlite3_value *value);

// The date part names of datediff, dateadd and datepart.
enum class DatePart { Year, Quarter, Month, DayOfYear, Day, Week, Weekday, Hour, Minute, Second, Millisecond };
std::optional<DatePart> datePartOf(sqlite3_value *value);

}  // namespace db::embedded::detail
