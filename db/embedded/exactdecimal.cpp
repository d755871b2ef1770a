/*
 * Implements exact decimal arithmetic on Decimal, a 128-bit integer units with a decimal scale, so
 * the value is units / 10^scale. Values enter from integers, doubles or text, where the reader
 * caps digits and scale, and leave as doubles, 64-bit integers or text. add, subtract and
 * remainder first align both scales by multiplying the lower-scaled operand by a power of ten.
 * multiply and divide work on the raw units and set the result scale directly. Where an overflow
 * is detected, the operation returns nothing instead of a wrapped value.
 */
#include "db/embedded/exactdecimal.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>

namespace db::embedded {
namespace {

using int128 = Int128;

// Operands read from texts and doubles stay well inside 128 bits so that one
// multiplication of two of them cannot overflow unnoticed.
constexpr int kMaxReadScale = 30;
// 10^38 is the largest power of ten a signed 128-bit integer holds; it also sizes the power table.
constexpr int kMaxDigits = 38;

int128 powerOfTen(int exponent) {
  // Built once on first use; exponent must lie in 0 to kMaxDigits.
  static const auto table = [] {
    struct Table { int128 values[kMaxDigits + 1]; } t{};
    t.values[0] = 1;
    for (int i = 1; i <= kMaxDigits; ++i) t.values[i] = t.values[i - 1] * 10;
    return t;
  }();
  return table.values[exponent];
}

int128 magnitude(int128 v) { return v < 0 ? -v : v; }

// Counts the digits of the magnitude against rising powers of ten: 999 gives 3, 1000 gives 4, and
// 0 gives 1.
int digitCount(int128 v) {
  v = magnitude(v);
  int digits = 1;
  while (digits <= kMaxDigits && v >= powerOfTen(digits)) ++digits;
  return digits;
}

// units * 10^exponent, nothing on overflow.
std::optional<int128> scaleUp(int128 units, int exponent) {
  // Zero is returned before the exponent check, so zero scales by any amount.
  if (units == 0) return int128{0};
  if (exponent > kMaxDigits) return std::nullopt;
  int128 result;
  if (__builtin_mul_overflow(units, powerOfTen(exponent), &result)) return std::nullopt;
  return result;
}

// Raises the operand with the smaller scale to the larger one, in place: 1.5 (15, scale 1) and
// 2.25 (225, 2) become 150 and 225 at scale 2. On overflow it returns false and both stay
// unchanged.
bool align(Decimal &a, Decimal &b) {
  if (a.scale == b.scale) return true;
  Decimal &low = a.scale < b.scale ? a : b;
  int target = a.scale < b.scale ? b.scale : a.scale;
  auto units = scaleUp(low.units, target - low.scale);
  if (!units) return false;
  low.units = *units;
  low.scale = target;
  return true;
}

// Most values fit in 64 bits, whose division is far cheaper than 128-bit
// division: str(id) over a table's rows spends its time here.
std::string digitsOf(int128 v) {
  v = magnitude(v);
  char buffer[48];
  char *end = buffer + sizeof buffer;
  char *p = end;
  while (v > static_cast<int128>(std::numeric_limits<uint64_t>::max())) {
    *--p = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  auto small = static_cast<uint64_t>(v);
  // The do-while makes zero write "0".
  do {
    *--p = static_cast<char>('0' + static_cast<int>(small % 10));
    small /= 10;
  } while (small != 0);
  return std::string(p, end);
}

}  // namespace

Decimal decimalFromInteger(int64_t value) { return Decimal{value, 0}; }

// Money and most stored amounts have at most four decimals. When the value is
// the double nearest to such a decimal, that decimal is its shortest round-trip
// text (below 1e9 decimals of four places lie far more than a double's step
// apart), so it is taken directly instead of writing and reading the text. The
// quotient of two exact doubles is rounded correctly, which makes the check exact.
std::optional<int64_t> tenThousandthsOf(double value) {
  // The negated test also rejects NaN, for which every comparison is false.
  if (!(std::fabs(value) < 1e9)) return std::nullopt;
  const double scaled = std::nearbyint(value * 10000.0);
  // For 0.1, scaled is 1000 and 1000 / 10000.0 is 0.1 again, so 1000 is returned; for 0.12345 the
  // quotient is 0.1235 and the test fails.
  if (scaled / 10000.0 != value) return std::nullopt;
  return static_cast<int64_t>(scaled);
}

namespace {

std::optional<Decimal> fewDecimalsOf(double value) {
  auto units = tenThousandthsOf(value);
  if (!units) return std::nullopt;
  int scale = 4;
  // Strips trailing zeros: 1000 ten-thousandths become 1 at scale 1, which is 0.1.
  while (scale > 0 && *units % 10 == 0) {
    *units /= 10;
    --scale;
  }
  return Decimal{*units, scale};
}

}  // namespace

std::optional<Decimal> decimalFromDouble(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  if (auto few = fewDecimalsOf(value)) return few;
  char buffer[64];
  // Without a format, to_chars writes the shortest text that reads back to the same double,
  // possibly with an exponent such as "1e+20", which decimalFromText accepts.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (error != std::errc()) return std::nullopt;
  return decimalFromText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
}

std::optional<Decimal> decimalFromText(std::string_view text) {
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  int128 units = 0;
  int scale = 0;
  int digits = 0;
  int significant = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    // Any other character ends the digits; a second '.' ends them too and then fails the
    // end-of-text check.
    if (c < '0' || c > '9') break;
    ++digits;
    // Leading zeros before the point are skipped and not counted. Zeros after the point still
    // raise the scale: "0.005" gives 5 at scale 3.
    if (units == 0 && c == '0' && !point) continue;
    // At most 36 significant digits are read, counted from the first nonzero digit, trailing zeros
    // included.
    if (significant >= kMaxDigits - 2) return std::nullopt;
    units = units * 10 + (c - '0');
    if (units != 0) ++significant;
    if (point) ++scale;
  }
  if (digits == 0) return std::nullopt;
  int exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool negativeExponent = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negativeExponent = text[i++] == '-';
    size_t start = i;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
      // Once the exponent passes 1000 any further digit refuses the text, so it stays at most 10
      // 009.
      if (exponent > 1000) return std::nullopt;
      exponent = exponent * 10 + (text[i] - '0');
    }
    if (i == start) return std::nullopt;
    if (negativeExponent) exponent = -exponent;
  }
  if (i != text.size()) return std::nullopt;
  // Fraction digits and exponent combine into one scale: "1.5e3" gives 15 at scale 1 - 3 = -2,
  // which is then scaled up to 1500 at scale 0.
  scale -= exponent;
  if (scale < 0) {
    auto up = scaleUp(units, -scale);
    if (!up || digitCount(*up) > kMaxDigits - 2) return std::nullopt;
    units = *up;
    scale = 0;
  }
  Decimal result = normalized(Decimal{negative ? -units : units, scale});
  // The cap is checked after trailing zeros are stripped, so "1.50" counts as scale 1.
  if (result.scale > kMaxReadScale) return std::nullopt;
  return result;
}

std::optional<Decimal> add(const Decimal &a, const Decimal &b) {
  Decimal x = a, y = b;
  if (!align(x, y)) return std::nullopt;
  int128 sum;
  if (__builtin_add_overflow(x.units, y.units, &sum)) return std::nullopt;
  // The sum keeps the common scale and is not normalized: 1.5 + 2.25 gives 375 at scale 2.
  return Decimal{sum, x.scale};
}

std::optional<Decimal> subtract(const Decimal &a, const Decimal &b) {
  return add(a, Decimal{-b.units, b.scale});
}

std::optional<Decimal> multiply(const Decimal &a, const Decimal &b) {
  // Normalizing first keeps the result scale small: 1.50 × 2.0 becomes 15 × 2 = 30 at scale 1.
  Decimal x = normalized(a), y = normalized(b);
  int128 product;
  if (__builtin_mul_overflow(x.units, y.units, &product)) return std::nullopt;
  Decimal result{product, x.scale + y.scale};
  if (result.scale > kMaxDecimalScale) return roundDecimal(result, kMaxDecimalScale, Rounding::HalfAwayFromZero);
  return result;
}

std::optional<Decimal> remainder(Decimal a, Decimal b) {
  if (b.units == 0 || !align(a, b)) return std::nullopt;
  // C++ % truncates, so the sign follows a: 7.5 % 2 aligns to 75 and 20 and gives 15, which is
  // 1.5; -7.5 % 2 gives -1.5.
  return Decimal{a.units % b.units, a.scale};
}

std::optional<Decimal> divide(const Decimal &a, const Decimal &b, int scale) {
  if (b.units == 0) return std::nullopt;
  // The units' quotient carries scale a.scale - b.scale, so shifting by exponent lands on the
  // requested scale. The division truncates toward zero: 1 / 3 at scale 4 is 10000 / 3 = 3333,
  // which is 0.3333.
  int exponent = scale - a.scale + b.scale;
  if (exponent >= 0) {
    auto numerator = scaleUp(a.units, exponent);
    if (!numerator) return std::nullopt;
    return Decimal{*numerator / b.units, scale};
  }
  auto denominator = scaleUp(b.units, -exponent);
  if (!denominator) return Decimal{0, scale};  // |a/b| is below 10^-scale
  return Decimal{a.units / *denominator, scale};
}

std::optional<Decimal> roundDecimal(const Decimal &a, int scale, Rounding rounding) {
  // Never adds digits: a scale at or above the current one returns the value unchanged.
  if (scale >= a.scale) return a;
  int drop = a.scale - scale;
  int128 quotient = 0;
  // Dropping more than 38 digits leaves quotient 0, because |units| is below half of 10^39.
  if (drop <= kMaxDigits) {
    int128 divisor = powerOfTen(drop);
    quotient = a.units / divisor;
    int128 remainder = magnitude(a.units % divisor);
    // remainder >= rest means at least half the divisor was dropped. For 2.5 to scale 0: quotient
    // 2, remainder 5, rest 5, so half away from zero gives 3 and half to even keeps the even 2.
    // Any other mode truncates.
    const int128 rest = divisor - remainder;
    const bool up = rounding == Rounding::HalfAwayFromZero ? remainder >= rest
                    : rounding == Rounding::HalfToEven     ? remainder > rest || (remainder == rest && quotient % 2 != 0)
                                                           : false;
    if (up) quotient += a.units < 0 ? -1 : 1;
  }
  // A negative scale rounds to tens, hundreds and so on, then rescales to 0: 1234 at scale -1
  // becomes 123, then 1230.
  if (scale >= 0) return Decimal{quotient, scale};
  auto units = scaleUp(quotient, -scale);
  if (!units) return std::nullopt;
  return Decimal{*units, 0};
}

Decimal normalized(Decimal a) {
  // Zero always becomes scale 0. Trailing zeros are stripped only while scale is positive, so
  // whole numbers keep their units.
  if (a.units == 0) return Decimal{0, 0};
  while (a.scale > 0 && a.units % 10 == 0) {
    a.units /= 10;
    --a.scale;
  }
  return a;
}

int precisionOf(const Decimal &a) {
  int digits = a.units == 0 ? 1 : digitCount(a.units);
  // Precision is at least the scale: 0.05 (5, scale 2) has one digit and precision 2.
  return digits > a.scale ? digits : a.scale;
}

bool isZero(const Decimal &a) { return a.units == 0; }
int signOf(const Decimal &a) { return a.units < 0 ? -1 : a.units > 0 ? 1 : 0; }

int compare(const Decimal &a, const Decimal &b) {
  auto difference = subtract(a, b);
  // When aligning or subtracting overflows, the values are compared as their nearest doubles.
  if (!difference) {
    double x = toDouble(a), y = toDouble(b);
    return x < y ? -1 : x > y ? 1 : 0;
  }
  return signOf(*difference);
}

double toDouble(const Decimal &value) {
  Decimal a = normalized(value);
  static constexpr double exactPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                           1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                           1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // Both operands exact in a double: the one division rounds correctly.
  if (magnitude(a.units) < (int128{1} << 53) && a.scale <= 22) {
    // 2^53 and 10^22 bound the integers and powers of ten a double holds exactly.
    return static_cast<double>(a.units) / exactPowers[a.scale];
  }
  // Larger values become text such as "-12345e-3", so strtod rounds the full digits once.
  std::string text = (a.units < 0 ? "-" : "") + digitsOf(a.units) + "e-" + std::to_string(a.scale);
  return std::strtod(text.c_str(), nullptr);
}

std::optional<int64_t> toInteger(const Decimal &value) {
  Decimal a = normalized(value);
  // Only whole values inside int64 convert: 3.0 gives 3, 2.5 gives nothing.
  if (a.scale != 0 || a.units > INT64_MAX || a.units < INT64_MIN) return std::nullopt;
  return static_cast<int64_t>(a.units);
}

std::string toText(const Decimal &value, int decimals) {
  Decimal a = value;
  // With decimals >= 0 the value is rounded half away from zero or padded with zeros to that many
  // decimals. A negative count shows the normalized value without trailing zeros.
  if (decimals >= 0) {
    auto rounded = roundDecimal(a, decimals, Rounding::HalfAwayFromZero);
    if (rounded) a = *rounded;
    if (a.scale < decimals) {
      if (auto units = scaleUp(a.units, decimals - a.scale)) a = Decimal{*units, decimals};
    }
  } else {
    a = normalized(a);
  }
  std::string digits = digitsOf(a.units);
  if (a.scale > 0) {
    // Values below one get leading zeros, so a digit stays before the point: 5 at scale 3 becomes
    // "0005", then "0.005".
    if (static_cast<int>(digits.size()) <= a.scale) {
      digits.insert(0, static_cast<size_t>(a.scale) - digits.size() + 1, '0');
    }
    digits.insert(digits.size() - static_cast<size_t>(a.scale), 1, '.');
  }
  return a.units < 0 ? "-" + digits : digits;
}

}  // namespace db::embedded
