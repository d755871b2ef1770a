// str, len, charindex, left, right, substring, space, replicate, replace and the
// length check t_fits. Positions and lengths count characters, not bytes; a
// number given where a text is expected is used as its text.

#include "db/embedded/collation.h"
#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"


#include <algorithm>

namespace db::embedded::detail {
namespace {

std::string_view withoutTrailingBlanks(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

void invalidLength(sqlite3_context *context, const char *function) {
  std::string message = std::string("Invalid length parameter passed to the ") + function + " function.";
  sqlite3_result_error(context, message.c_str(), -1);
}

// The characters [first, first + count) of text, 0-based.
std::string_view characters(std::string_view text, int64_t first, int64_t count) {
  size_t begin = byteOffsetOfCharacter(text, first);
  size_t end = byteOffsetOfCharacter(text, first + count);
  return text.substr(begin, end - begin);
}

// str(x [, length [, decimals]]): x rounded to `decimals` (default 0) and right
// aligned in `length` (default 10). Fewer decimals are shown when they do not fit;
// when the whole part does not fit the result is `length` asterisks.
void strFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  auto number = numberOf(argv[0]);
  if (!number) return conversionError(context, utf8Of(argv[0]), "float");
  int64_t length = argc > 1 ? sqlite3_value_int64(argv[1]) : 10;
  int64_t decimals = argc > 2 ? sqlite3_value_int64(argv[2]) : 0;
  if (length < 1 || length > 8000 || decimals < 0) return sqlite3_result_null(context);
  decimals = std::min<int64_t>(decimals, 16);
  auto exact = decimalOf(*number);
  if (!exact) exact = decimalFromText(numberText(*number));
  if (!exact) return resultText(context, std::string(static_cast<size_t>(length), '*'));
  std::string whole = toText(*exact, 0);
  if (static_cast<int64_t>(whole.size()) > length) {
    return resultText(context, std::string(static_cast<size_t>(length), '*'));
  }
  int64_t room = length - static_cast<int64_t>(whole.size()) - 1;
  std::string text = decimals > 0 && room > 0 ? toText(*exact, static_cast<int>(std::min(decimals, room))) : whole;
  text.insert(0, static_cast<size_t>(length) - text.size(), ' ');
  resultText(context, text);
}

// The text as the collation compares it, unit for unit, so that a place found
// in it is the same place in the text.
QString foldedForSearch(const QString &text) {
  QString folded = text;
  for (QChar &unit : folded) {
    if (unit.isSurrogate()) continue;
    const char32_t f = foldCaseAndWidth(unit.unicode());
    if (f <= 0xFFFF) unit = QChar(static_cast<char16_t>(f));
  }
  return folded;
}

// Characters without the trailing blanks.
void lenFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  std::string text = textOf(argv[0]);
  sqlite3_result_int64(context, characterCount(withoutTrailingBlanks(text)));
}

// charindex(find, s [, start]): 1-based position of find in s from `start` on,
// without regard to case; 0 when absent.
void charindexFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  QString find = QString::fromStdString(textOf(argv[0]));
  QString text = QString::fromStdString(textOf(argv[1]));
  int64_t start = 1;
  if (argc == 3) {
    auto value = wholeArgument(context, argv[2]);
    if (!value) return;
    start = std::max<int64_t>(*value, 1);
  }
  if (find.isEmpty() || start > text.size()) return sqlite3_result_int(context, 0);
  qsizetype found = foldedForSearch(text).indexOf(foldedForSearch(find), static_cast<qsizetype>(start - 1));
  sqlite3_result_int64(context, found < 0 ? 0 : found + 1);
}

template <bool fromLeft>
void edgeFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(context);
  auto count = wholeArgument(context, argv[1]);
  if (!count) return;
  if (*count < 0) return invalidLength(context, fromLeft ? "left" : "right");
  std::string text = textOf(argv[0]);
  if (fromLeft) return resultText(context, characters(text, 0, *count));
  int64_t total = characterCount(text);
  resultText(context, characters(text, std::max<int64_t>(total - *count, 0), *count));
}

// substring(s, start, length): the characters at 1-based positions start to
// start + length - 1 that exist; start may be 0 or negative.
void substringFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(context);
  auto start = wholeArgument(context, argv[1]);
  auto length = start ? wholeArgument(context, argv[2]) : std::nullopt;
  if (!length) return;
  if (*length < 0) return invalidLength(context, "substring");
  std::string text = textOf(argv[0]);
  int64_t first = std::max<int64_t>(*start, 1);
  int64_t end = *start + *length;
  resultText(context, end > first ? characters(text, first - 1, end - first) : std::string_view());
}

void spaceFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  auto count = wholeArgument(context, argv[0]);
  if (!count) return;
  if (*count < 0) return sqlite3_result_null(context);
  if (*count > 1'000'000) return sqlite3_result_error_toobig(context);
  resultText(context, std::string(static_cast<size_t>(*count), ' '));
}

void replicateFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(2, argv)) return sqlite3_result_null(context);
  auto count = wholeArgument(context, argv[1]);
  if (!count) return;
  if (*count < 0) return sqlite3_result_null(context);
  std::string unit = textOf(argv[0]);
  if (unit.size() * static_cast<uint64_t>(*count) > 100'000'000) return sqlite3_result_error_toobig(context);
  std::string text;
  text.reserve(unit.size() * static_cast<size_t>(*count));
  for (int64_t i = 0; i < *count; ++i) text += unit;
  resultText(context, text);
}

// replace(s, find, with): every occurrence of find, found as the collation
// compares (without regard to case and width).
void replaceFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (anyNull(3, argv)) return sqlite3_result_null(context);
  const QString text = QString::fromStdString(textOf(argv[0]));
  const QString find = foldedForSearch(QString::fromStdString(textOf(argv[1])));
  if (find.isEmpty()) return resultText(context, text);
  const QString with = QString::fromStdString(textOf(argv[2]));
  const QString folded = foldedForSearch(text);
  QString result;
  qsizetype from = 0;
  for (qsizetype at = folded.indexOf(find); at >= 0; at = folded.indexOf(find, from)) {
    result += QStringView(text).mid(from, at - from);
    result += with;
    from = at + find.size();
  }
  result += QStringView(text).mid(from);
  resultText(context, result);
}

// t_fits(value, n, national): does the value fit a char/varchar(n) column
// (national 0: GBK bytes) or an nchar/nvarchar(n) column (national 1: UTF-16
// characters)? Trailing blanks do not count: SQL Server drops them silently.
void fitsFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_int(context, 1);
  int64_t limit = sqlite3_value_int64(argv[1]);
  bool national = !isNull(argv[2]) && sqlite3_value_int64(argv[2]) != 0;
  // Every insert checks each of its texts: a text is read in place, not copied.
  std::string number;
  std::string_view stored;
  if (isText(argv[0])) {
    stored = utf8Of(argv[0]);
  } else {
    number = textOf(argv[0]);
    stored = number;
  }
  std::string_view text = withoutTrailingBlanks(stored);
  // UTF-8 never takes fewer bytes than GBK or UTF-16 has units.
  if (static_cast<int64_t>(text.size()) <= limit) return sqlite3_result_int(context, 1);
  sqlite3_result_int(context, storedLength(text, national) <= limit ? 1 : 0);
}

// t_datalength(value, storage): the bytes SQL Server holds the value in, by the
// storage the translator found for its type: 'varchar' (GBK bytes, trailing
// blanks included), 'nvarchar' (two bytes a UTF-16 unit), a fixed size
// ('4' for an int), or 'value' when the type is not known, which only a text
// answers.
void datalengthFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  const std::string storage = textOf(argv[1]);
  if (storage == "varchar" || storage == "nvarchar" || (storage == "value" && isText(argv[0]))) {
    const bool national = storage == "nvarchar";
    return sqlite3_result_int64(context, storedLength(textOf(argv[0]), national) * (national ? 2 : 1));
  }
  if (auto fixed = numberFromText(storage); fixed && fixed->integer) return sqlite3_result_int64(context, fixed->i);
  sqlite3_result_error(context, "datalength: the storage size of a value of this type is not known to the embedded engine", -1);
}

}  // namespace

int registerTextFunctions(sqlite3 *connection) {
  static constexpr ScalarEntry entries[] = {
      {"str", 1, 3, strFunction},
      {"len", 1, 1, lenFunction},
      {"charindex", 2, 3, charindexFunction},
      {"left", 2, 2, edgeFunction<true>},
      {"right", 2, 2, edgeFunction<false>},
      {"substring", 3, 3, substringFunction},
      {"space", 1, 1, spaceFunction},
      {"replicate", 2, 2, replicateFunction},
      {"replace", 3, 3, replaceFunction},
      {"t_fits", 3, 3, fitsFunction},
      {"t_datalength", 2, 2, datalengthFunction},
  };
  return addScalars(connection, entries);
}

}  // namespace db::embedded::detail
