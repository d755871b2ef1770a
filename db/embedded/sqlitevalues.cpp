#include "db/embedded/sqlitevalues.h"

#include "platform/gbk.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace db::embedded::detail {
namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool isNull(sqlite3_value *value) { return sqlite3_value_type(value) == SQLITE_NULL; }

bool anyNull(int argc, sqlite3_value **argv) {
  for (int i = 0; i < argc; ++i) {
    if (isNull(argv[i])) return true;
  }
  return false;
}

bool isText(sqlite3_value *value) {
  int type = sqlite3_value_type(value);
  return type == SQLITE_TEXT || type == SQLITE_BLOB;
}

std::string_view utf8Of(sqlite3_value *value) {
  const unsigned char *text = sqlite3_value_text(value);
  int bytes = sqlite3_value_bytes(value);
  return text ? std::string_view(reinterpret_cast<const char *>(text), static_cast<size_t>(bytes))
              : std::string_view();
}

QString qtextOf(sqlite3_value *value) {
  std::string_view text = utf8Of(value);
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<Number> numberFromText(std::string_view input) {
  std::string_view text = trimmed(input);
  if (text.empty()) return Number{};
  bool whole = true;
  size_t start = (text[0] == '-' || text[0] == '+') ? 1 : 0;
  for (size_t i = start; i < text.size(); ++i) whole = whole && text[i] >= '0' && text[i] <= '9';
  if (whole && text.size() > start) {
    int64_t value = 0;
    std::string_view digits = text.substr(text[0] == '+' ? 1 : 0);
    auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error == std::errc() && end == digits.data() + digits.size()) return Number{true, value, 0};
  }
  auto decimal = decimalFromText(text);
  if (decimal) return Number{false, 0, toDouble(*decimal)};
  // Beyond the decimal range, but still a number text.
  std::string copy(text);
  char *end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  bool plain = copy.find_first_not_of("0123456789+-.eE") == std::string::npos;
  if (plain && end == copy.c_str() + copy.size() && std::isfinite(value)) return Number{false, 0, value};
  return std::nullopt;
}

std::optional<Number> numberOf(sqlite3_value *value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER: return Number{true, sqlite3_value_int64(value), 0};
    case SQLITE_FLOAT: return Number{false, 0, sqlite3_value_double(value)};
    case SQLITE_NULL: return std::nullopt;
    default: return numberFromText(utf8Of(value));
  }
}

std::optional<Decimal> decimalOf(const Number &number) {
  if (number.integer) return decimalFromInteger(number.i);
  return decimalFromDouble(number.d);
}

Number numberFromDecimal(const Decimal &value, bool integer) {
  if (integer) {
    if (auto whole = toInteger(value)) return Number{true, *whole, 0};
  }
  return Number{false, 0, toDouble(value)};
}

SqlDateTime dateTimeFromDays(double days) {
  double milliseconds = std::round(days * static_cast<double>(kMillisecondsPerDay));
  return fromMilliseconds(sqlServerEpochDay() * kMillisecondsPerDay + static_cast<int64_t>(milliseconds));
}

std::optional<SqlDateTime> dateTimeOf(sqlite3_value *value) {
  switch (sqlite3_value_type(value)) {
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: {
      double days = sqlite3_value_double(value);
      if (std::fabs(days) > 3e6) return std::nullopt;
      return dateTimeFromDays(days);
    }
    case SQLITE_NULL: return std::nullopt;
    default: return parseDateTimeText(utf8Of(value));
  }
}

std::string numberText(const Number &number) {
  if (number.integer) return std::to_string(number.i);
  double d = number.d;
  if (d == 0) return "0";
  if (std::fabs(d) < 1e15 && d == std::trunc(d)) return std::to_string(static_cast<int64_t>(d));
  char buffer[40];
  std::snprintf(buffer, sizeof buffer, "%.15g", d);
  return buffer;
}

std::string textOf(sqlite3_value *value) {
  if (isText(value)) return std::string(utf8Of(value));
  auto number = numberOf(value);
  return number ? numberText(*number) : std::string();
}

int64_t characterCount(std::string_view utf8) {
  int64_t count = 0;
  for (char c : utf8) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

size_t byteOffsetOfCharacter(std::string_view utf8, int64_t index) {
  if (index <= 0) return 0;
  int64_t seen = 0;
  for (size_t i = 0; i < utf8.size(); ++i) {
    if ((static_cast<unsigned char>(utf8[i]) & 0xC0) != 0x80) {
      if (seen == index) return i;
      ++seen;
    }
  }
  return utf8.size();
}

bool isAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

int64_t storedLength(std::string_view utf8, bool national) {
  if (isAscii(utf8)) return static_cast<int64_t>(utf8.size());
  QString characters = QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
  return national ? characters.size() : platform::toGbk(characters).size();
}

size_t byteOffsetOfStoredLength(std::string_view utf8, int64_t limit, bool national) {
  int64_t used = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t end = i + 1;
    while (end < utf8.size() && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) ++end;
    used += storedLength(utf8.substr(i, end - i), national);
    if (used > limit) break;
    i = end;
  }
  return i;
}

void resultNumber(sqlite3_context *context, const Number &number) {
  if (number.integer) {
    sqlite3_result_int64(context, number.i);
  } else {
    sqlite3_result_double(context, number.d);
  }
}

void resultText(sqlite3_context *context, std::string_view utf8) {
  sqlite3_result_text64(context, utf8.data(), utf8.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
}

void resultText(sqlite3_context *context, const QString &text) {
  QByteArray utf8 = text.toUtf8();
  resultText(context, std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
}

void resultDateTime(sqlite3_context *context, const SqlDateTime &value) {
  resultText(context, formatDateTimeText(value));
}

void conversionError(sqlite3_context *context, std::string_view value, const char *type) {
  std::string message = "Conversion failed when converting the varchar value '" + std::string(value) +
                        "' to data type " + type + ".";
  sqlite3_result_error(context, message.c_str(), -1);
}

std::optional<Number> numericArgument(sqlite3_context *context, sqlite3_value *value) {
  auto number = numberOf(value);
  if (!number) conversionError(context, utf8Of(value), "float");
  return number;
}

std::optional<int64_t> wholeArgument(sqlite3_context *context, sqlite3_value *value) {
  auto number = numberOf(value);
  if (!number) {
    conversionError(context, utf8Of(value), "int");
    return std::nullopt;
  }
  if (number->integer) return number->i;
  return static_cast<int64_t>(std::clamp(number->d, -1e15, 1e15));
}

void dateConversionError(sqlite3_context *context) {
  sqlite3_result_error(context, "Conversion failed when converting date and/or time from character string.", -1);
}

std::optional<DatePart> datePartOf(sqlite3_value *value) {
  struct Name {
    const char *text;
    DatePart part;
  };
  // The spellings the translator writes, and SQL Server's abbreviations.
  static constexpr Name names[] = {
      {"year", DatePart::Year},         {"yy", DatePart::Year},           {"yyyy", DatePart::Year},
      {"quarter", DatePart::Quarter},   {"qq", DatePart::Quarter},        {"q", DatePart::Quarter},
      {"month", DatePart::Month},       {"mm", DatePart::Month},          {"m", DatePart::Month},
      {"dayofyear", DatePart::DayOfYear}, {"dy", DatePart::DayOfYear},    {"y", DatePart::DayOfYear},
      {"day", DatePart::Day},           {"dd", DatePart::Day},            {"d", DatePart::Day},
      {"week", DatePart::Week},         {"wk", DatePart::Week},           {"ww", DatePart::Week},
      {"weekday", DatePart::Weekday},   {"dw", DatePart::Weekday},        {"w", DatePart::Weekday},
      {"hour", DatePart::Hour},         {"hh", DatePart::Hour},           {"h", DatePart::Hour},
      {"minute", DatePart::Minute},     {"mi", DatePart::Minute},         {"n", DatePart::Minute},
      {"second", DatePart::Second},     {"ss", DatePart::Second},         {"s", DatePart::Second},
      {"millisecond", DatePart::Millisecond}, {"ms", DatePart::Millisecond},
  };
  if (!isText(value)) return std::nullopt;
  std::string_view text = trimmed(utf8Of(value));
  for (const Name &name : names) {
    if (sqlite3_strnicmp(text.data(), name.text, static_cast<int>(text.size())) == 0 &&
        std::string_view(name.text).size() == text.size()) {
      return name.part;
    }
  }
  return std::nullopt;
}

}  // namespace db::embedded::detail
