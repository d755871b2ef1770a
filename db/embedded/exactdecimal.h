#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Decimal arithmetic for the engine's money and decimal values.
//
// SQLite keeps such values as INTEGER or as REAL (a double). A double such as 128.8
// is not 128.8, but its shortest round-trip decimal text is "128.8", and that text
// is what was written into the database. So each double operand is read back as
// that shortest decimal (at most 17 significant digits), the operation is carried
// out exactly on decimals (units of 10^-scale in a 128-bit integer), and the exact
// result is turned into the nearest double. 3*128.8 then gives the double nearest
// 386.4, the same double the literal 386.4 gives, and sums do not drift however
// many values they add.
//
// Values whose decimal form does not fit (beyond about 10^20, or with more than
// 30 decimals) report "no decimal"; callers then fall back to double arithmetic.
namespace db::embedded {

// A 128-bit integer (a GCC and Clang extension).
__extension__ typedef __int128 Int128;

struct Decimal {
  Int128 units = 0;  // value = units / 10^scale
  int scale = 0;       // 0 .. kMaxDecimalScale
};

constexpr int kMaxDecimalScale = 36;

enum class Rounding { HalfAwayFromZero, HalfToEven, TowardZero };

Decimal decimalFromInteger(int64_t value);
std::optional<Decimal> decimalFromDouble(double value);
// The value in ten-thousandths when it is below 1e9 and the double nearest to a
// decimal of at most four places (money and most stored amounts): that decimal
// is then what decimalFromDouble gives.
std::optional<int64_t> tenThousandthsOf(double value);
// A plain number text: optional sign, digits with an optional point, optional
// exponent. Blanks around it are allowed; nothing else.
std::optional<Decimal> decimalFromText(std::string_view text);

std::optional<Decimal> add(const Decimal &a, const Decimal &b);
std::optional<Decimal> subtract(const Decimal &a, const Decimal &b);
std::optional<Decimal> multiply(const Decimal &a, const Decimal &b);
// The quotient to `scale` decimals, cut toward zero as SQL Server's decimal
// division does; nothing when b is zero or the quotient does not fit.
std::optional<Decimal> divide(const Decimal &a, const Decimal &b, int scale);
// a - b * (a / b cut to a whole number): the sign is a's, as with SQL
// Server's %; nothing when b is zero or the operands cannot be aligned.
std::optional<Decimal> remainder(Decimal a, Decimal b);
// To `scale` decimals (may be negative: round(1234, -2) = 1200).
std::optional<Decimal> roundDecimal(const Decimal &a, int scale, Rounding rounding);

// Drops trailing zero decimals.
Decimal normalized(Decimal a);
// Significant digits left of the point plus the scale, SQL Server's precision of
// a literal with this text.
int precisionOf(const Decimal &a);
bool isZero(const Decimal &a);
int signOf(const Decimal &a);
int compare(const Decimal &a, const Decimal &b);

double toDouble(const Decimal &a);
std::optional<int64_t> toInteger(const Decimal &a);  // only when the scale-free value fits
// "-12.5", "386.4", "0" (no exponent, no trailing zeros); with a fixed count of
// decimals when decimals >= 0, rounding half away from zero.
std::string toText(const Decimal &a, int decimals = -1);

}  // namespace db::embedded
