// The operators + - * / % and Jet's &, and floor, ceiling, round and Jet's
// rounding to even.
//
// Whole numbers (INTEGER values and whole-number texts) stay whole: 5/2 = 2.
// Anything else is carried out on exact decimals (see exactdecimal.h) and comes
// back as the nearest double; a quotient of decimals is cut to the scale SQL
// Server's decimal division gives, reading each operand's precision and scale
// from its shortest decimal form (an INTEGER counts as int, precision 10, but
// a whole number written in the statement as a divisor has as many digits of
// precision as it has digits, as SQL Server types such a constant):
// 1/3.0 = 0.333333 and 1.0/3 = 0.333333, as in SQL Server.
//
// Access's operators differ: / always divides in floating point (5/2 = 2.5),
// while \ and Mod first round both operands to whole numbers, a half to the
// even one (7.5 \ 2 = 4, 5.5 Mod 2 = 0).

#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"

#include <algorithm>
#include <cmath>

namespace db::embedded::detail {
namespace {

enum class Operator { Add, Subtract, Multiply, Divide, Modulo };

const char *const kDivideByZero = "Divide by zero error encountered.";

// SQL Server's scale of e1 / e2 for decimals of precision p and scale s.
int quotientScale(const Number &a, const Decimal &da, const Number &b, const Decimal &db, bool divisorWritten) {
  auto precisionOfOperand = [](const Number &n, const Decimal &d) {
    if (n.integer) return (n.i >= INT32_MIN && n.i <= INT32_MAX) ? 10 : 19;
    return precisionOf(d);
  };
  int p1 = precisionOfOperand(a, da), s1 = a.integer ? 0 : da.scale;
  int p2 = divisorWritten && b.integer ? precisionOf(db) : precisionOfOperand(b, db);
  int s2 = b.integer ? 0 : db.scale;
  int scale = std::max(6, s1 + p2 + 1);
  int precision = p1 - s1 + s2 + scale;
  if (precision > 38) scale = std::min(scale, std::max(38 - (precision - scale), 6));
  return scale;
}

std::optional<Number> wholeArithmetic(Operator op, int64_t x, int64_t y) {
  int64_t result = 0;
  bool overflow = false;
  switch (op) {
    case Operator::Add: overflow = __builtin_add_overflow(x, y, &result); break;
    case Operator::Subtract: overflow = __builtin_sub_overflow(x, y, &result); break;
    case Operator::Multiply: overflow = __builtin_mul_overflow(x, y, &result); break;
    case Operator::Divide:
      overflow = x == INT64_MIN && y == -1;
      if (!overflow) result = x / y;
      break;
    case Operator::Modulo: result = y == -1 ? 0 : x % y; break;
  }
  if (overflow) return std::nullopt;
  return Number{true, result, 0};
}

std::optional<Decimal> decimalArithmetic(Operator op, const Number &a, const Decimal &da, const Number &b,
                                         const Decimal &db, bool divisorWritten) {
  switch (op) {
    case Operator::Add: return add(da, db);
    case Operator::Subtract: return subtract(da, db);
    case Operator::Multiply: return multiply(da, db);
    case Operator::Divide: return divide(da, db, quotientScale(a, da, b, db, divisorWritten));
    case Operator::Modulo: return remainder(da, db);
  }
  return std::nullopt;
}

double doubleArithmetic(Operator op, double x, double y) {
  switch (op) {
    case Operator::Add: return x + y;
    case Operator::Subtract: return x - y;
    case Operator::Multiply: return x * y;
    case Operator::Divide: return x / y;
    case Operator::Modulo: return std::fmod(x, y);
  }
  return 0;
}

bool isZeroNumber(const Number &n) { return n.integer ? n.i == 0 : n.d == 0; }

void numberArithmetic(sqlite3_context *context, Operator op, const Number &a, const Number &b,
                      bool divisorWritten) {
  if ((op == Operator::Divide || op == Operator::Modulo) && isZeroNumber(b)) {
    sqlite3_result_error(context, kDivideByZero, -1);
    return;
  }
  if (a.integer && b.integer) {
    if (auto whole = wholeArithmetic(op, a.i, b.i)) {
      resultNumber(context, *whole);
      return;
    }
  }
  auto da = decimalOf(a), db = decimalOf(b);
  if (da && db) {
    if (auto exact = decimalArithmetic(op, a, *da, b, *db, divisorWritten)) {
      resultNumber(context, numberFromDecimal(*exact, a.integer && b.integer && op != Operator::Divide));
      return;
    }
  }
  sqlite3_result_double(context, doubleArithmetic(op, a.asDouble(), b.asDouble()));
}

void dateTimePlusDays(sqlite3_context *context, const SqlDateTime &date, const Number &days, int sign) {
  double milliseconds = std::round(days.asDouble() * sign * static_cast<double>(kMillisecondsPerDay));
  resultDateTime(context, fromMilliseconds(toMilliseconds(date) + static_cast<int64_t>(milliseconds)));
}

void failConversion(sqlite3_context *context, sqlite3_value *text, const std::optional<Number> &other) {
  conversionError(context, utf8Of(text), other && !other->integer ? "numeric" : "int");
}

void operate(sqlite3_context *context, Operator op, sqlite3_value *a, sqlite3_value *b, bool divisorWritten = false) {
  if (isNull(a) || isNull(b)) {
    sqlite3_result_null(context);
    return;
  }
  if (op == Operator::Add && isText(a) && isText(b)) {
    std::string joined(utf8Of(a));
    joined += utf8Of(b);
    resultText(context, joined);
    return;
  }
  auto na = numberOf(a), nb = numberOf(b);
  if (na && nb) {
    numberArithmetic(context, op, *na, *nb, divisorWritten);
    return;
  }
  bool addsOrSubtracts = op == Operator::Add || op == Operator::Subtract;
  if (addsOrSubtracts && !na && nb) {
    if (auto date = parseDateTimeText(utf8Of(a))) {
      dateTimePlusDays(context, *date, *nb, op == Operator::Add ? 1 : -1);
      return;
    }
  }
  if (op == Operator::Add && na && !nb) {
    if (auto date = parseDateTimeText(utf8Of(b))) {
      dateTimePlusDays(context, *date, *na, 1);
      return;
    }
  }
  if (op == Operator::Subtract && !na && !nb) {
    // datetime - datetime: the difference as a date-time counted from 1900-01-01.
    auto x = parseDateTimeText(utf8Of(a)), y = parseDateTimeText(utf8Of(b));
    if (x && y) {
      int64_t difference = toMilliseconds(*x) - toMilliseconds(*y);
      resultDateTime(context, fromMilliseconds(sqlServerEpochDay() * kMillisecondsPerDay + difference));
      return;
    }
  }
  failConversion(context, na ? b : a, na ? na : nb);
}

// float and real are binary in SQL Server, so their arithmetic is the double's
// (0.1e0 + 0.2e0 is not 0.3e0), never the exact decimal one.
void floatOperate(sqlite3_context *context, Operator op, sqlite3_value *a, sqlite3_value *b) {
  if (isNull(a) || isNull(b)) return sqlite3_result_null(context);
  auto x = numericArgument(context, a);
  if (!x) return;
  auto y = numericArgument(context, b);
  if (!y) return;
  if (op == Operator::Divide && y->asDouble() == 0) return sqlite3_result_error(context, kDivideByZero, -1);
  sqlite3_result_double(context, doubleArithmetic(op, x->asDouble(), y->asDouble()));
}

void tFloatAdd(sqlite3_context *c, int, sqlite3_value **v) { floatOperate(c, Operator::Add, v[0], v[1]); }
void tFloatSub(sqlite3_context *c, int, sqlite3_value **v) { floatOperate(c, Operator::Subtract, v[0], v[1]); }
void tFloatMul(sqlite3_context *c, int, sqlite3_value **v) { floatOperate(c, Operator::Multiply, v[0], v[1]); }
void tFloatDiv(sqlite3_context *c, int, sqlite3_value **v) { floatOperate(c, Operator::Divide, v[0], v[1]); }

// t_datetime_add(a, b): datetime + datetime moves a by b's distance from
// 1900-01-01, its days and its time of day.
void tDateTimeAdd(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(context);
  auto a = dateTimeOf(argv[0]), b = dateTimeOf(argv[1]);
  if (!a || !b) return dateConversionError(context);
  const int64_t moved = toMilliseconds(*a) + toMilliseconds(*b) - sqlServerEpochDay() * kMillisecondsPerDay;
  resultDateTime(context, fromMilliseconds(moved));
}

void tAdd(sqlite3_context *c, int, sqlite3_value **v) { operate(c, Operator::Add, v[0], v[1]); }
void tSub(sqlite3_context *c, int, sqlite3_value **v) { operate(c, Operator::Subtract, v[0], v[1]); }
void tMul(sqlite3_context *c, int, sqlite3_value **v) { operate(c, Operator::Multiply, v[0], v[1]); }
void tMod(sqlite3_context *c, int, sqlite3_value **v) { operate(c, Operator::Modulo, v[0], v[1]); }
// t_div(x, y, 1): y is a whole number written in the statement.
void tDiv(sqlite3_context *c, int argc, sqlite3_value **v) {
  operate(c, Operator::Divide, v[0], v[1], argc == 3 && sqlite3_value_int(v[2]) == 1);
}

enum class JetOperator { Divide, IntegerDivide, Modulo };

const char *const kJetDivisionByZero = "Division by zero";

std::optional<int64_t> roundedToEvenWhole(const Number &n) {
  if (n.integer) return n.i;
  if (auto exact = decimalOf(n)) {
    if (auto rounded = roundDecimal(*exact, 0, Rounding::HalfToEven)) {
      Number whole = numberFromDecimal(*rounded, true);
      if (whole.integer) return whole.i;
    }
  }
  return std::nullopt;
}

void jetOperate(sqlite3_context *context, JetOperator op, sqlite3_value *a, sqlite3_value *b) {
  if (isNull(a) || isNull(b)) return sqlite3_result_null(context);
  auto na = numberOf(a), nb = numberOf(b);
  if (!na || !nb) return failConversion(context, na ? b : a, na ? na : nb);
  if (op == JetOperator::Divide) {
    if (isZeroNumber(*nb)) return sqlite3_result_error(context, kJetDivisionByZero, -1);
    return sqlite3_result_double(context, na->asDouble() / nb->asDouble());
  }
  auto x = roundedToEvenWhole(*na), y = roundedToEvenWhole(*nb);
  if (!x || !y || (*x == INT64_MIN && *y == -1)) return sqlite3_result_error(context, "Overflow", -1);
  if (*y == 0) return sqlite3_result_error(context, kJetDivisionByZero, -1);
  resultNumber(context, Number{true, op == JetOperator::IntegerDivide ? *x / *y : *x % *y, 0});
}

// Access subtracts one date from another as the Double count of days between
// them (a time of day a fraction); any other difference is as T-SQL's.
void tJetSub(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isText(argv[0]) && isText(argv[1])) {
    auto x = parseDateTimeText(utf8Of(argv[0])), y = parseDateTimeText(utf8Of(argv[1]));
    if (x && y) {
      const auto milliseconds = static_cast<double>(toMilliseconds(*x) - toMilliseconds(*y));
      return sqlite3_result_double(context, milliseconds / static_cast<double>(kMillisecondsPerDay));
    }
  }
  operate(context, Operator::Subtract, argv[0], argv[1]);
}

void tJetDiv(sqlite3_context *c, int, sqlite3_value **v) { jetOperate(c, JetOperator::Divide, v[0], v[1]); }
void tJetIntDiv(sqlite3_context *c, int, sqlite3_value **v) { jetOperate(c, JetOperator::IntegerDivide, v[0], v[1]); }
void tJetMod(sqlite3_context *c, int, sqlite3_value **v) { jetOperate(c, JetOperator::Modulo, v[0], v[1]); }

void tConcat(sqlite3_context *context, int, sqlite3_value **argv) {
  std::string joined = isNull(argv[0]) ? std::string() : textOf(argv[0]);
  if (!isNull(argv[1])) joined += textOf(argv[1]);
  resultText(context, joined);
}

void roundToWhole(sqlite3_context *context, sqlite3_value **argv, double (*direction)(double)) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  auto number = numericArgument(context, argv[0]);
  if (!number) return;
  if (number->integer) return resultNumber(context, *number);
  sqlite3_result_double(context, direction(number->d));
}

void floorFunction(sqlite3_context *c, int, sqlite3_value **v) { roundToWhole(c, v, [](double d) { return std::floor(d); }); }
void ceilingFunction(sqlite3_context *c, int, sqlite3_value **v) { roundToWhole(c, v, [](double d) { return std::ceil(d); }); }

// x to `places` decimals (negative: tens, hundreds, ...), keeping its type.
void roundNumber(sqlite3_context *context, sqlite3_value *value, int64_t places, Rounding rounding) {
  auto number = numericArgument(context, value);
  if (!number) return;
  const int scale = static_cast<int>(std::clamp<int64_t>(places, -38, 38));
  if (auto exact = decimalOf(*number)) {
    if (auto rounded = roundDecimal(*exact, scale, rounding)) {
      return resultNumber(context, numberFromDecimal(*rounded, number->integer));
    }
  }
  double factor = std::pow(10.0, scale);
  double scaled = number->asDouble() * factor;
  scaled = rounding == Rounding::TowardZero ? std::trunc(scaled)
           : rounding == Rounding::HalfToEven ? std::nearbyint(scaled)
                                              : std::round(scaled);
  sqlite3_result_double(context, scaled / factor);
}

// round(x, n [, f]): to n decimals, half away from zero, or cut toward zero
// when f is given and not 0.
void roundFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
  if (isNull(argv[0]) || isNull(argv[1])) return sqlite3_result_null(context);
  bool truncate = argc == 3 && !isNull(argv[2]) && sqlite3_value_int64(argv[2]) != 0;
  roundNumber(context, argv[0], sqlite3_value_int64(argv[1]), truncate ? Rounding::TowardZero : Rounding::HalfAwayFromZero);
}

// Access's Round(x [, n]) rounds a half to the even digit; its Fix cuts the
// decimals off toward zero (Int, floor, goes down).
void jetRoundFunction(sqlite3_context *context, int argc, sqlite3_value **argv) {
  if (anyNull(argc, argv)) return sqlite3_result_null(context);
  roundNumber(context, argv[0], argc == 2 ? sqlite3_value_int64(argv[1]) : 0, Rounding::HalfToEven);
}

void jetFixFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  roundNumber(context, argv[0], 0, Rounding::TowardZero);
}

// Jet's CInt and CLng: to the nearest whole number, a half to the even one.
void roundHalfEvenFunction(sqlite3_context *context, int, sqlite3_value **argv) {
  if (isNull(argv[0])) return sqlite3_result_null(context);
  auto number = numericArgument(context, argv[0]);
  if (!number) return;
  if (number->integer) return resultNumber(context, *number);
  if (auto exact = decimalOf(*number)) {
    if (auto rounded = roundDecimal(*exact, 0, Rounding::HalfToEven)) {
      return resultNumber(context, numberFromDecimal(*rounded, true));
    }
  }
  sqlite3_result_double(context, std::nearbyint(number->d));
}

}  // namespace

int registerArithmetic(sqlite3 *connection) {
  static constexpr ScalarEntry entries[] = {
      {"t_add", 2, 2, tAdd},          {"t_sub", 2, 2, tSub},           {"t_mul", 2, 2, tMul},
      {"t_div", 2, 3, tDiv},          {"t_mod", 2, 2, tMod},
      {"t_float_add", 2, 2, tFloatAdd}, {"t_float_sub", 2, 2, tFloatSub}, {"t_float_mul", 2, 2, tFloatMul},
      {"t_float_div", 2, 2, tFloatDiv}, {"t_datetime_add", 2, 2, tDateTimeAdd},          {"t_concat", 2, 2, tConcat},     {"t_jet_div", 2, 2, tJetDiv},     {"t_jet_sub", 2, 2, tJetSub},
      {"t_jet_intdiv", 2, 2, tJetIntDiv}, {"t_jet_mod", 2, 2, tJetMod},     {"floor", 1, 1, floorFunction},
      {"ceiling", 1, 1, ceilingFunction}, {"round", 2, 3, roundFunction}, {"t_round_even", 1, 1, roundHalfEvenFunction},
      {"t_jet_round", 1, 2, jetRoundFunction}, {"t_jet_fix", 1, 1, jetFixFunction},
  };
  return addScalars(connection, entries);
}

}  // namespace db::embedded::detail
