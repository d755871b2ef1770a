/*
 * Parses SQL Server style date-time text into SqlDateTime and writes it back in one canonical
 * form, with calendar arithmetic on day numbers in between. parseDateTimeText trims the text, uses
 * the leading digit run to pick one date reader, lets a time follow, requires the whole text to be
 * used, and then snaps the milliseconds through heldAsDateTime. All readers share one Scanner and
 * fill one SqlDateTime, whose defaults supply 1900-01-01 00:00:00.000 for any part the text leaves
 * out. dayNumber and fromMilliseconds are inverses, which heldAsDateTime relies on to carry a
 * rounded millisecond into the next second, day or year.
 */
#include "db/embedded/datetimetext.h"

#include <array>
#include <cstdio>

namespace db::embedded {
namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// A left-to-right reader over the text.
class Scanner {
 public:
  // The scanner holds a view, not a copy, so the text must outlive it.
  explicit Scanner(std::string_view text) : text_(text) {}

  bool atEnd() const { return pos_ >= text_.size(); }
  // Past the end peek gives '\0', which matches no digit, blank or separator, so lookahead needs
  // no bounds check.
  char peek(size_t ahead = 0) const { return pos_ + ahead < text_.size() ? text_[pos_ + ahead] : '\0'; }
  size_t position() const { return pos_; }
  void reset(size_t position) { pos_ = position; }

  bool take(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  // Returns whether any blank was skipped, which callers use to require a blank between parts.
  bool skipBlanks() {
    size_t start = pos_;
    while (!atEnd() && isBlank(text_[pos_])) ++pos_;
    return pos_ != start;
  }
  // Reads minDigits to maxDigits digits; the digit count goes to *count.
  std::optional<int> number(int minDigits, int maxDigits, int *count = nullptr) {
    int value = 0;
    int digits = 0;
    // Reads greedily up to maxDigits, so with maxDigits 2 the text "123" gives 12 and leaves 3.
    // Digits read before a shortfall stay consumed.
    while (digits < maxDigits && isDigit(peek())) {
      value = value * 10 + (text_[pos_++] - '0');
      ++digits;
    }
    if (digits < minDigits) return std::nullopt;
    if (count) *count = digits;
    return value;
  }
  // Counts the digits ahead without moving, so the caller can choose a date form by the run's
  // length: 4 for "2024-05-02", 8 for "20240502".
  int digitRun() const {
    size_t p = pos_;
    while (p < text_.size() && isDigit(text_[p])) ++p;
    return static_cast<int>(p - pos_);
  }
  // An English month name, full or its first three letters.
  std::optional<int> monthName() {
    static constexpr std::array<std::string_view, 12> names = {
        "january", "february", "march", "april", "may", "june",
        "july", "august", "september", "october", "november", "december"};
    size_t end = pos_;
    while (end < text_.size() && ((text_[end] | 0x20) >= 'a' && (text_[end] | 0x20) <= 'z')) ++end;
    size_t length = end - pos_;
    if (length < 3) return std::nullopt;
    for (size_t m = 0; m < names.size(); ++m) {
      std::string_view name = names[m];
      // A three-letter run is compared with each name's first three letters, any other length only
      // with a name of exactly that length, so "Sept" and "Janu" match nothing.
      if (length != 3 && length != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < length && same; ++i) same = lower(text_[pos_ + i]) == name[i];
      if (same) {
        pos_ = end;
        return static_cast<int>(m) + 1;
      }
    }
    return std::nullopt;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Two-digit years 0 to 49 become 2000 to 2049, and 50 to 99 become 1950 to 1999.
int twoDigitYear(int year) { return year < 50 ? 2000 + year : 1900 + year; }

// Ranges are checked only after all fields are read; the day bound comes from daysInMonth, so
// 2023-02-29 fails and 2024-02-29 passes.
bool validDate(const SqlDateTime &v) {
  return v.year >= 1 && v.year <= 9999 && v.month >= 1 && v.month <= 12 && v.day >= 1 &&
         v.day <= daysInMonth(v.year, v.month);
}

// Year first: yyyy-M-d, yyyy/M/d, yyyy.M.d, or yyyyMMdd.
bool readYearFirstDate(Scanner &in, SqlDateTime &out) {
  int run = in.digitRun();
  // With exactly eight digits ahead none of these reads can fail, so the dereferences hold; month
  // and day are checked later by validDate.
  if (run == 8) {
    out.year = *in.number(4, 4);
    out.month = *in.number(2, 2);
    out.day = *in.number(2, 2);
    return true;
  }
  if (run != 4) return false;
  out.year = *in.number(4, 4);
  if (in.atEnd()) return true;  // a year alone is its first of January
  char separator = in.peek();
  if (separator != '-' && separator != '/' && separator != '.') return false;
  // The same separator must appear twice, so "2024-05/02" is refused.
  in.take(separator);
  auto month = in.number(1, 2);
  if (!month || !in.take(separator)) return false;
  auto day = in.number(1, 2);
  if (!day) return false;
  out.month = *month;
  out.day = *day;
  return true;
}

// The year that ends a month-first or named-month date: two digits (the
// two-digit-year window) or four.
bool readYearAfter(Scanner &in, int month, int day, SqlDateTime &out) {
  int yearDigits = 0;
  // Up to four digits are read so that a three-digit year can be seen and refused; "5/2/24" gives
  // 2024 and "5/2/1999" stays 1999.
  auto year = in.number(2, 4, &yearDigits);
  if (!year || yearDigits == 3) return false;
  out.year = yearDigits == 2 ? twoDigitYear(*year) : *year;
  out.month = month;
  out.day = day;
  return true;
}

// Month first: M/d/yyyy, M-d-yyyy, M.d.yyyy, with two- or four-digit years.
bool readMonthFirstDate(Scanner &in, SqlDateTime &out) {
  auto month = in.number(1, 2);
  char separator = in.peek();
  if (!month || (separator != '-' && separator != '/' && separator != '.')) return false;
  in.take(separator);
  auto day = in.number(1, 2);
  if (!day || !in.take(separator)) return false;
  return readYearAfter(in, *month, *day, out);
}

// "May 2 2024", "May 2, 2024", "2 May 2024".
bool readNamedMonthDate(Scanner &in, SqlDateTime &out) {
  // On failure the scanner returns here, so the caller can read the same text as a time, as for "3
  // PM".
  size_t start = in.position();
  std::optional<int> month = in.monthName();
  std::optional<int> day;
  if (month) {
    in.skipBlanks();
    day = in.number(1, 2);
    // The comma after the day is optional; the blank before the year is required by the check
    // below.
    in.take(',');
  } else {
    day = in.number(1, 2);
    in.skipBlanks();
    month = in.monthName();
  }
  if (!month || !day || !in.skipBlanks()) {
    in.reset(start);
    return false;
  }
  return readYearAfter(in, *month, *day, out);
}

// h[:mm[:ss[.fff | :fff]]] [AM|PM]; an hour alone needs AM or PM.
bool readTime(Scanner &in, SqlDateTime &out) {
  auto hour = in.number(1, 2);
  if (!hour) return false;
  bool hasMinutes = false;
  if (in.take(':')) {
    auto minute = in.number(1, 2);
    if (!minute) return false;
    out.minute = *minute;
    hasMinutes = true;
    if (in.take(':')) {
      auto second = in.number(1, 2);
      if (!second) return false;
      out.second = *second;
      if (in.take('.')) {
        int digits = 0;
        auto fraction = in.number(1, 3, &digits);
        // A fourth fraction digit makes the text no date-time for SQL Server's datetime.
        if (!fraction || isDigit(in.peek())) return false;
        // One or two fraction digits are tenths or hundredths: ".5" is 500 ms and ".12" is 120 ms.
        out.millisecond = *fraction * (digits == 1 ? 100 : digits == 2 ? 10 : 1);
      } else if (in.take(':')) {
        auto milliseconds = in.number(1, 3);
        if (!milliseconds) return false;
        out.millisecond = *milliseconds;
      }
    }
  }
  // A blank may come before AM or PM, as in "3:00 PM".
  in.skipBlanks();
  char first = lower(in.peek());
  bool meridiem = (first == 'a' || first == 'p') && lower(in.peek(1)) == 'm';
  if (meridiem) {
    in.take(in.peek());
    in.take(in.peek());
    if (*hour < 1 || *hour > 12) return false;
    // 12 AM is hour 0 and 12 PM hour 12; 3 PM is 3 % 12 + 12 = 15.
    out.hour = (*hour % 12) + (first == 'p' ? 12 : 0);
  } else {
    // Without AM or PM a bare hour such as "3" is no time.
    if (!hasMinutes) return false;
    out.hour = *hour;
  }
  // Ranges are checked only here, after a full read, so "24:00" and "3:60" are refused.
  return out.hour <= 23 && out.minute <= 59 && out.second <= 59;
}

// Decides whether a time starts here: a 'T' directly before a digit (year-first dates only) or at
// least one blank before a digit. Otherwise the position is restored, so parseDateTimeText's
// end-of-text check refuses any leftovers.
bool timeFollows(Scanner &in, bool allowT) {
  size_t start = in.position();
  if (allowT && (in.peek() == 'T' || in.peek() == 't') && isDigit(in.peek(1))) {
    in.take(in.peek());
    return true;
  }
  if (in.skipBlanks() && isDigit(in.peek())) return true;
  in.reset(start);
  return false;
}

// Writes value right-aligned and zero-padded in width digits, then advances out past them: 5 at
// width 2 becomes "05".
void writeDigits(char *&out, int value, int width) {
  for (int i = width - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
  out += width;
}

}  // namespace

// month must be 1 to 12, since it indexes the table. Leap years follow the Gregorian rule, so 1900
// has a 28-day February and 2000 a 29-day one.
int daysInMonth(int year, int month) {
  static constexpr int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : lengths[month - 1];
}

// Years are counted from March so the leap day ends the year. Check: 0001-01-01 gives y = 0,
// dayOfYear 306 and dayOfEra 306, and the final -306 makes it 0.
int64_t dayNumber(int year, int month, int day) {
  // Days from civil (H. Hinnant), shifted so that 0001-01-01 is day 0.
  int64_t y = year - (month <= 2 ? 1 : 0);
  int64_t era = (y >= 0 ? y : y - 399) / 400;
  int64_t yearOfEra = y - era * 400;
  int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * 146097 + dayOfEra - 306;
}

int64_t sqlServerEpochDay() { return dayNumber(1900, 1, 1); }

// The int64_t{1000} factor puts the time-of-day sum into 64 bits before it meets the 64-bit day
// product.
int64_t toMilliseconds(const SqlDateTime &v) {
  return dayNumber(v.year, v.month, v.day) * kMillisecondsPerDay +
         ((v.hour * 60 + v.minute) * 60 + v.second) * int64_t{1000} + v.millisecond;
}

SqlDateTime fromMilliseconds(int64_t milliseconds) {
  int64_t days = milliseconds / kMillisecondsPerDay;
  int64_t rest = milliseconds % kMillisecondsPerDay;
  // Division truncates toward zero, so a negative remainder is moved into the previous day: -1 ms
  // gives day -1 and 86 399 999 ms, which is 23:59:59.999.
  if (rest < 0) {
    rest += kMillisecondsPerDay;
    --days;
  }
  // Civil from days (H. Hinnant), from the day number above.
  int64_t z = days + 306;
  int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  int64_t dayOfEra = z - era * 146097;
  int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
  int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
  int64_t mp = (5 * dayOfYear + 2) / 153;
  SqlDateTime v;
  v.day = static_cast<int>(dayOfYear - (153 * mp + 2) / 5 + 1);
  v.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  v.year = static_cast<int>(yearOfEra + era * 400 + (v.month <= 2 ? 1 : 0));
  v.millisecond = static_cast<int>(rest % 1000);
  rest /= 1000;
  v.second = static_cast<int>(rest % 60);
  rest /= 60;
  v.minute = static_cast<int>(rest % 60);
  v.hour = static_cast<int>(rest / 60);
  return v;
}

int dayOfWeek(const SqlDateTime &value) {
  // Day 0, 0001-01-01, was a Monday.
  int64_t days = dayNumber(value.year, value.month, value.day);
  // Day 0 (Monday) maps to (0 + 1) % 7 + 1 = 2, matching the 1 = Sunday numbering.
  return static_cast<int>((days + 1) % 7) + 1;
}

std::optional<SqlDateTime> parseDateTimeText(std::string_view input) {
  std::string_view text = trimmed(input);
  SqlDateTime value;
  // An empty or all-blank text yields the default 1900-01-01 00:00:00.
  if (text.empty()) return value;
  Scanner in(text);
  bool hasDate = false;
  bool yearFirst = false;
  int run = in.digitRun();
  // after is the character just past the digit run, or '\0' at the end; a ':' there means the
  // digits are an hour, not a date.
  char after = in.peek(static_cast<size_t>(run));
  if ((run == 4 || run == 8) && after != ':') {
    hasDate = yearFirst = readYearFirstDate(in, value);
    if (!hasDate) return std::nullopt;
  } else if ((run == 1 || run == 2) && (after == '/' || after == '-' || after == '.')) {
    hasDate = readMonthFirstDate(in, value);
    if (!hasDate) return std::nullopt;
  } else if (run <= 2 && !(run > 0 && after == ':')) {
    hasDate = readNamedMonthDate(in, value);
    if (!hasDate && run == 0) return std::nullopt;
  }
  if (hasDate && !validDate(value)) return std::nullopt;
  // A text without a date must be a time; after a date a time is read only where timeFollows finds
  // one.
  if (!hasDate || timeFollows(in, yearFirst)) {
    if (!readTime(in, value)) return std::nullopt;
  }
  // Any character left over, such as trailing letters, makes the whole text invalid.
  if (!in.atEnd()) return std::nullopt;
  return heldAsDateTime(value);
}

std::optional<SqlDateTime> heldAsDateTime(const SqlDateTime &value) {
  // Rounds to the nearest 1/300 s tick and back to the nearest millisecond: .998 gives tick (2994
  // + 5) / 10 = 299 and (5980 + 3) / 6 = 997 ms, while .999 gives tick 300 and 1000 ms.
  const int ticks = (value.millisecond * 3 + 5) / 10;
  const int millisecond = (ticks * 20 + 3) / 6;
  if (millisecond == value.millisecond) return value;
  // 1000 ms cannot be stored in the field, so the value goes through milliseconds, which carries
  // it into the next second, day or year.
  SqlDateTime held = fromMilliseconds(toMilliseconds(value) - value.millisecond + millisecond);
  // 9999-12-31 23:59:59.999 rounds into year 10000 and is refused.
  if (held.year > 9999) return std::nullopt;
  return held;
}

std::string formatDateTimeText(const SqlDateTime &v, bool alwaysMilliseconds) {
  // 24 bytes hold the longest form: 19 characters plus ".zzz" make 23.
  char buffer[24];
  char *out = buffer;
  writeDigits(out, v.year, 4);
  *out++ = '-';
  writeDigits(out, v.month, 2);
  *out++ = '-';
  writeDigits(out, v.day, 2);
  *out++ = ' ';
  writeDigits(out, v.hour, 2);
  *out++ = ':';
  writeDigits(out, v.minute, 2);
  *out++ = ':';
  writeDigits(out, v.second, 2);
  if (alwaysMilliseconds || v.millisecond != 0) {
    *out++ = '.';
    writeDigits(out, v.millisecond, 3);
  }
  return std::string(buffer, static_cast<size_t>(out - buffer));
}

SqlDateTime toSqlDateTime(const QDateTime &value) {
  QDate date = value.date();
  QTime time = value.time();
  return SqlDateTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(),
                     time.msec()};
}

QDateTime toQDateTime(const SqlDateTime &v) {
  return QDateTime(QDate(v.year, v.month, v.day), QTime(v.hour, v.minute, v.second, v.millisecond));
}

std::optional<QDateTime> parseSqlDateTime(QStringView text) {
  // The scanner reads single bytes, so a non-ASCII character never matches and the parse fails.
  QByteArray utf8 = text.toUtf8();
  auto parsed = parseDateTimeText(std::string_view(utf8.constData(), static_cast<size_t>(utf8.size())));
  if (!parsed) return std::nullopt;
  return toQDateTime(*parsed);
}

QString formatSqlDateTime(const QDateTime &value) {
  return QString::fromStdString(formatDateTimeText(toSqlDateTime(value)));
}

}  // namespace db::embedded
