// sum(x) in place of SQLite's own: the values are added as exact decimals (see
// exactdecimal.h), so a sum of money values never drifts, whatever their number
// and order. The sum of whole numbers is a whole number; any REAL or decimal text
// among the values makes it a REAL. No values (or only NULLs) give NULL, as in
// SQL Server. Should the exact sum leave the decimal range, the rest is added in
// floating point.
//
// It is also a window function (sum(x) over (...)), removing values exactly.
// T-SQL's avg (t_avg) keeps the same state.

#include "db/embedded/functions.h"
#include "db/embedded/sqlitevalues.h"

#include <cstring>

namespace db::embedded::detail {
namespace {

// Lives in SQLite's zero-filled aggregate context: all zero is the empty sum. That
// memory is only 8-byte aligned, so the 16-byte aligned values are copied in and out.
// Whole numbers and money values, nearly every value summed, add up in
// `tenThousandths` without the general decimal's work; the others, and that sum
// when it would leave 64 bits, go into `exact`.
struct SumState {
  int64_t count;
  int64_t tenThousandths;
  bool sawFraction;
  bool inexact;
  unsigned char exactBytes[sizeof(Decimal)];
  unsigned char approximateBytes[sizeof(long double)];

  Decimal exact() const { return load<Decimal>(exactBytes); }
  void setExact(const Decimal &value) { std::memcpy(exactBytes, &value, sizeof value); }
  long double approximate() const { return load<long double>(approximateBytes); }
  void setApproximate(long double value) { std::memcpy(approximateBytes, &value, sizeof value); }

  template <typename T>
  static T load(const unsigned char *bytes) {
    T value;
    std::memcpy(static_cast<void *>(&value), bytes, sizeof value);
    return value;
  }
};

SumState *stateOf(sqlite3_context *context, bool create) {
  return static_cast<SumState *>(sqlite3_aggregate_context(context, create ? sizeof(SumState) : 0));
}

// The value in ten-thousandths, when it is a whole number or a money value
// (see tenThousandthsOf) small enough for the running sum.
std::optional<int64_t> tenThousandthsOf(const Number &number) {
  if (!number.integer) return embedded::tenThousandthsOf(number.d);
  int64_t units = 0;
  if (__builtin_mul_overflow(number.i, int64_t{10000}, &units)) return std::nullopt;
  return units;
}

// The exact sum of every value added so far; nothing when it leaves the decimal range.
std::optional<Decimal> exactTotal(const SumState &state) {
  return add(state.exact(), Decimal{state.tenThousandths, 4});
}

long double approximateTotal(const SumState &state) {
  if (state.inexact) return state.approximate();
  return toDouble(state.exact()) + static_cast<long double>(state.tenThousandths) / 10000;
}

void accumulate(sqlite3_context *context, sqlite3_value *value, int sign) {
  if (isNull(value)) return;
  auto number = numberOf(value);
  if (!number) {
    sqlite3_result_error(context, "Operand data type varchar is invalid for sum operator.", -1);
    return;
  }
  SumState *state = stateOf(context, true);
  if (!state) return sqlite3_result_error_nomem(context);
  state->count += sign;
  state->sawFraction = state->sawFraction || !number->integer;
  if (!state->inexact) {
    const std::optional<int64_t> units = tenThousandthsOf(*number);
    int64_t running = 0;
    if (units && !__builtin_add_overflow(state->tenThousandths, sign * *units, &running)) {
      state->tenThousandths = running;
      return;
    }
    if (auto term = decimalOf(*number)) {
      auto sum = sign > 0 ? add(state->exact(), *term) : subtract(state->exact(), *term);
      if (sum) {
        state->setExact(*sum);
        return;
      }
    }
    state->setApproximate(approximateTotal(*state));
    state->inexact = true;
  }
  state->setApproximate(state->approximate() + sign * static_cast<long double>(number->asDouble()));
}

void step(sqlite3_context *context, int, sqlite3_value **argv) { accumulate(context, argv[0], 1); }
void inverse(sqlite3_context *context, int, sqlite3_value **argv) { accumulate(context, argv[0], -1); }

void value(sqlite3_context *context) {
  SumState *state = stateOf(context, false);
  if (!state || state->count == 0) return sqlite3_result_null(context);
  const std::optional<Decimal> total = state->inexact ? std::nullopt : exactTotal(*state);
  if (!total) return sqlite3_result_double(context, static_cast<double>(approximateTotal(*state)));
  resultNumber(context, numberFromDecimal(*total, !state->sawFraction));
}

// T-SQL avg: over whole numbers the average is a whole number cut toward zero,
// as SQL Server's avg of an int column is an int; otherwise the quotient of the
// exact sum.
void average(sqlite3_context *context) {
  SumState *state = stateOf(context, false);
  if (!state || state->count == 0) return sqlite3_result_null(context);
  const std::optional<Decimal> exact = state->inexact ? std::nullopt : exactTotal(*state);
  if (!exact) {
    return sqlite3_result_double(context, static_cast<double>(approximateTotal(*state) / state->count));
  }
  const Decimal total = normalized(*exact);
  if (!state->sawFraction && total.scale == 0) {
    return sqlite3_result_int64(context, static_cast<int64_t>(total.units / state->count));
  }
  sqlite3_result_double(context, toDouble(total) / static_cast<double>(state->count));
}

}  // namespace

int registerSum(sqlite3 *connection) {
  const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
  const int rc = sqlite3_create_window_function(connection, "sum", 1, flags, nullptr, step, value, value, inverse, nullptr);
  if (rc != SQLITE_OK) return rc;
  return sqlite3_create_window_function(connection, "t_avg", 1, flags, nullptr, step, average, average, inverse, nullptr);
}

}  // namespace db::embedded::detail
