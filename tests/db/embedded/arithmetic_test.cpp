// The operators, floor/ceiling/round and sum, through SQL as the translator
// writes it. Expected values are SQL Server's.

#include "sqlitefixture.h"

#include "db/embedded/exactdecimal.h"

#include <charconv>
#include <cmath>
#include <iomanip>
#include <random>

namespace {

// Each parameter pairs an SQL expression with the text that eval must return for it, errors
// included.
class Arithmetic : public RuntimeTest, public ::testing::WithParamInterface<Case> {};

TEST_P(Arithmetic, GivesSqlServerResult) { EXPECT_EQ(eval(GetParam().expression), GetParam().expected); }

// The overflow case gives 9223372036854775808.0 rather than wrapping to a negative number. The
// error names int or numeric after the number that the text meets: 1 or 1.5.
INSTANTIATE_TEST_SUITE_P(Plus, Arithmetic, ::testing::Values(
    Case{"t_add('Z0','101')", "'Z0101'"},
    Case{"t_add('1','2')", "'12'"},              // two texts join, even number texts
    Case{"t_add('12', 1)", "13"},                // a text meeting a number converts
    Case{"t_add(' 7 ', 0.5)", "7.5"},
    Case{"t_add(1, 2)", "3"},
    Case{"t_add(NULL, 1)", "NULL"},
    Case{"t_add('a', NULL)", "NULL"},
    Case{"t_add(0.1, 0.2)", "0.3"},
    Case{"t_add(9223372036854775807, 1)", "9223372036854775808.0"},
    Case{"t_add('abc', 1)", "error: Conversion failed when converting the varchar value 'abc' to data type int."},
    Case{"t_add('abc', 1.5)", "error: Conversion failed when converting the varchar value 'abc' to data type numeric."}));

// A number added to a date-time counts days, so 0.5 is twelve hours: 10:00 becomes 22:00. 2024 is
// a leap year, so 03-01 minus a day is 02-29. The difference of two date-times is counted from
// 1900-01-01, so one day and six hours apart gives 1900-01-02 06:00.
INSTANTIATE_TEST_SUITE_P(DateTimePlusDays, Arithmetic, ::testing::Values(
    Case{"t_add('2024-05-02', 1)", "'2024-05-03 00:00:00'"},
    Case{"t_add(1, '2024-05-02 08:30')", "'2024-05-03 08:30:00'"},
    Case{"t_add('2024-05-02 10:00', 0.5)", "'2024-05-02 22:00:00'"},
    Case{"t_sub('2024-03-01', 1)", "'2024-02-29 00:00:00'"},
    Case{"t_add('2024-12-31 23:59:59.500', 1)", "'2025-01-01 23:59:59.500'"},
    Case{"t_sub('2024-05-03 06:00', '2024-05-02')", "'1900-01-02 06:00:00'"}));

// Decimals are exact here: 0.1 + 0.2 - 0.3 is exactly 0.0, so it equals 0. The last product,
// 1.2e19, is past the 64-bit integer limit of about 9.22e18, so it comes back as a double.
INSTANTIATE_TEST_SUITE_P(ExactDecimals, Arithmetic, ::testing::Values(
    Case{"t_mul(3, 128.8)", "386.4"},
    Case{"t_mul(3, 128.8) = 386.4", "1"},
    Case{"t_sub(t_add(0.1, 0.2), 0.3)", "0.0"},
    Case{"t_sub(t_add(0.1, 0.2), 0.3) = 0", "1"},
    Case{"t_mul(1.1, 1.1)", "1.21"},
    Case{"t_mul(19.99, 3)", "59.97"},
    Case{"t_sub(100, 0.01)", "99.99"},
    Case{"t_mul(0.07, 100) = 7", "1"},             // 7.000000000000001 in doubles
    Case{"t_mul(-73010.28, 1.95583)", "-142795.6959324"},
    Case{"t_mul(3000000000, 4000000000)", "1.2e+19"}));

// Whole numbers divide to a whole number, cut toward zero, so -5 / 2 is -2. Decimal quotients are
// cut to their scale, not rounded, so 2 / 3.0 gives 0.666666 rather than 0.666667.
INSTANTIATE_TEST_SUITE_P(Division, Arithmetic, ::testing::Values(
    Case{"t_div(5, 2)", "2"},                      // int / int stays int
    Case{"t_div(-5, 2)", "-2"},                    // cut toward zero
    Case{"t_div('9', 2)", "4"},
    Case{"t_div(5.5, 2)", "2.75"},
    Case{"t_div(1, 3.0)", "0.333333"},             // numeric(17,6)
    Case{"t_div(1.5, 3)", "0.5"},
    Case{"t_div(1.1, 3)", "0.366666666666"},       // an int: precision 10
    Case{"t_div(1.1, 3, 1)", "0.366666"},          // a written 3: precision 1
    Case{"t_div(2, 3.0)", "0.666666"},             // cut, not rounded
    Case{"t_div(386.4, 3)", "128.8"},
    Case{"t_div(1, 0)", "error: Divide by zero error encountered."},
    Case{"t_div(1.5, 0.0)", "error: Divide by zero error encountered."},
    Case{"t_div(NULL, 0)", "NULL"}));

// NULL joins as empty text, so two NULLs give '' and 'a' with NULL gives 'a'. Numbers join as
// their text, so 12 and 3 give '123'.
INSTANTIATE_TEST_SUITE_P(JetAmpersand, Arithmetic, ::testing::Values(
    Case{"t_concat('a', NULL)", "'a'"},
    Case{"t_concat(NULL, NULL)", "''"},
    Case{"t_concat('n', 1.5)", "'n1.5'"},
    Case{"t_concat(12, 3)", "'123'"},
    Case{"t_concat(t_add(0.1, 0.2), '')", "'0.3'"}));

// floor and ceiling keep a decimal argument decimal (2.0) and an int argument int (5). round takes
// halves away from zero, so -2.5 gives -3.0. A negative length rounds left of the point, so 1250
// gives 1300. A nonzero third argument cuts, so 2.679 gives 2.67.
INSTANTIATE_TEST_SUITE_P(Rounding, Arithmetic, ::testing::Values(
    Case{"floor(2.7)", "2.0"},
    Case{"floor(-2.5)", "-3.0"},
    Case{"floor(5)", "5"},
    Case{"ceiling(2.1)", "3.0"},
    Case{"ceiling(-2.1)", "-2.0"},
    Case{"ceiling('2.5')", "3.0"},
    Case{"floor(NULL)", "NULL"},
    Case{"round(2.675, 2)", "2.68"},               // the decimal 2.675, not the double below it
    Case{"round(2.5, 0)", "3.0"},
    Case{"round(-2.5, 0)", "-3.0"},
    Case{"round(123.456, 1)", "123.5"},
    Case{"round(1234.5678, -2)", "1200.0"},
    Case{"round(1250, -2)", "1300"},
    Case{"round(1249, -2)", "1200"},
    Case{"round(2.679, 2, 1)", "2.67"},
    Case{"round(-2.679, 2, 1)", "-2.67"},
    Case{"round(NULL, 2)", "NULL"},
    Case{"round(5, 2)", "5"}));

class Sum : public RuntimeTest {
 protected:
  void SetUp() override {
    RuntimeTest::SetUp();
    // MONEY carries NUMERIC affinity in SQLite, so number-like text stored in je becomes a number,
    // while 'abc' stays text.
    exec("create table ledger(id integer primary key, item text, je MONEY)");
  }
};

TEST_F(Sum, TenTimesOneTenthIsOne) {
  // In doubles, ten additions of 0.1 come to 0.9999999999999999, not 1.
  for (int i = 0; i < 10; ++i) exec("insert into ledger(item, je) values('a', 0.1)");
  EXPECT_EQ(query("select sum(je) from ledger"), "1.0");
  EXPECT_EQ(query("select sum(je) = 1 from ledger"), "1");
}

TEST_F(Sum, LargeSetsDoNotDrift) {
  // The 50000 even i give 50000 × 128.8 = 6440000 and the 50000 odd i give 50000 × 0.01 = 500, so
  // the total is 6440500.
  exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
       "insert into ledger(item, je) select 'x', case when i % 2 = 0 then 128.8 else 0.01 end from n");
  EXPECT_EQ(query("select sum(je) from ledger"), "6440500.0");
  // The floating-point total drifts; ours must not.
  EXPECT_EQ(query("select sum(je) = 6440500 from ledger"), "1");
  // The ids run from 1 in the order of i, so every odd id holds 0.01 and each term is exactly 0.
  EXPECT_EQ(query("select sum(t_sub(je, 0.01)) from ledger where id % 2 = 1"), "0.0");
}

TEST_F(Sum, KeepsTypeAndNullRules) {
  // A sum over no rows is NULL, not 0.
  EXPECT_EQ(query("select sum(je) from ledger"), "NULL");  // no rows
  exec("insert into ledger(item, je) values('a', 2), ('a', 3), ('b', NULL), ('c', 2.5)");
  EXPECT_EQ(query("select sum(je) from ledger where item = 'a'"), "5");  // whole numbers stay whole
  EXPECT_EQ(query("select sum(je) from ledger where item = 'b'"), "NULL");
  // The NULL is skipped, so the total is 2 + 3 + 2.5 = 7.5.
  EXPECT_EQ(query("select sum(je) from ledger"), "7.5");
  // The groups a, b and c give 5, NULL and 2.5, and group_concat leaves out the NULL.
  EXPECT_EQ(query("select group_concat(s) from (select sum(je) s from ledger group by item order by item)"),
            "'5,2.5'");
  exec("insert into ledger(item, je) values('d', 'abc')");
  EXPECT_EQ(query("select sum(je) from ledger"), "error: Operand data type varchar is invalid for sum operator.");
}

TEST_F(Sum, WorksAsWindowFunction) {
  exec("insert into ledger(item, je) values('a', 0.1), ('a', 0.2), ('a', 0.3), ('a', 0.4)");
  // Each frame holds the current row and the one before it: 0.1, 0.1+0.2, 0.2+0.3, 0.3+0.4.
  EXPECT_EQ(query("select group_concat(s, ' ') from (select sum(je) over (order by id rows between 1 preceding "
                  "and current row) s from ledger order by id)"),
            "'0.1 0.3 0.5 0.7'");
}

// Whole numbers and money amounts are added apart from the other values, and
// in 64 bits until that sum would leave them: the total is the exact sum
// whichever way each value took, in a plain sum, an average and a window.
TEST_F(Sum, MoneyWholeAndOtherValuesAddUpExactly) {
  exec("insert into ledger(item, je) values('a', 0.1), ('a', 0.123456789), ('a', 1000000000000.5), ('a', '2.25')");
  // The four values are 0.1, 0.123456789, 1000000000000.5 and 2.25, where '2.25' is stored as a
  // number by affinity. They add to 1000000000002.973456789.
  EXPECT_EQ(query("select sum(je) = 1000000000002.973456789 from ledger"), "1");
  exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 20) "
       "insert into ledger(item, je) select 'b', 900000000000000 from n");
  // Doubles near 5e15 are one unit apart, so a double total would lose the 0.0001. Added apart,
  // the two whole values cancel to 0 and 0.0001 is left.
  exec("insert into ledger(item, je) values('c', 5000000000000000), ('c', 0.0001), ('c', -5000000000000000)");
  EXPECT_EQ(query("select sum(je) from ledger where item = 'b'"), "18000000000000000");
  EXPECT_EQ(query("select t_avg(je) from ledger where item = 'b'"), "900000000000000");
  EXPECT_EQ(query("select sum(je) = 0.0001 from ledger where item = 'c'"), "1");
  // The item a rows are ids 1 to 4, and each CASE branch is that row's two-row window sum worked
  // out by hand.
  EXPECT_EQ(query("select count(*) from (select id, sum(je) over (order by id rows between 1 preceding and current "
                  "row) s from ledger where item = 'a') where s <> case id when 1 then 0.1 when 2 then 0.223456789 "
                  "when 3 then 1000000000000.623456789 else 1000000000002.75 end"),
            "0");
}

// A double is read as its shortest round-trip decimal; amounts of up to four
// decimals take a quicker way that must give the very same decimal, scale
// included. Both ways are compared on edge values and on random amounts.
TEST(DecimalFromDouble, QuickWayAgreesWithShortestText) {
  using db::embedded::Decimal;
  auto viaText = [](double value) {
    char buffer[64];
    // Without a precision, std::to_chars writes the shortest text that reads back as the same
    // double.
    auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return db::embedded::decimalFromText(std::string_view(buffer, static_cast<size_t>(end - buffer)));
  };
  auto expectSame = [&](double value) {
    const auto quick = db::embedded::decimalFromDouble(value);
    const auto text = viaText(value);
    // Both ways must agree on whether the value converts at all. When it does, units and scale
    // must both match, so 1.5 and 1.50 would count as different.
    ASSERT_EQ(quick.has_value(), text.has_value()) << value;
    if (!quick) return;
    EXPECT_TRUE(quick->units == text->units && quick->scale == text->scale) << std::setprecision(17) << value;
  };
  // The list includes -0.0, and 0.1 + 0.2, whose shortest text has 17 digits. It also includes
  // 4503599627370496 (2^52), past which doubles hold no halves, and 1e-300 and 1e20, far outside
  // four decimals.
  for (double value : {0.0, -0.0, 0.1, 0.2, 0.1 + 0.2, 128.8, -128.8, 1e-4, 5e-5, 0.00015, 1.0 / 3, 2.5, 100.0,
                       123456789.1234, 999999999.9999, 1e9, 1e9 + 0.5, 4503599627370496.0, 1e20, -7.0001, 33.3333,
                       1e-300, 0.30000000000000004}) {
    expectSame(value);
  }
  // The fixed seed makes every run check the same 200000 values. Units of up to 13 digits are
  // below 2^53, so they are exact before the division, and scales 0 to 6 give amounts both within
  // and beyond four decimals.
  std::mt19937_64 random(20241230);
  std::uniform_int_distribution<int64_t> units(-9'999'999'999'999, 9'999'999'999'999);
  std::uniform_int_distribution<int> scale(0, 6);
  for (int i = 0; i < 200000; ++i) expectSame(static_cast<double>(units(random)) / std::pow(10.0, scale(random)));
}

}  // namespace

// Digits are written by 64-bit steps where a value fits, by 128-bit ones beyond.
TEST(DecimalText, WritesEveryDigitOnBothSidesOf64Bits) {
  // 18446744073709551615 is 2^64 − 1. The next value and the negative one past it need 128-bit
  // steps, and each text must come back from toText unchanged.
  for (const char *text : {"0", "7", "-7", "18446744073709551615", "18446744073709551616", "-18446744073709551617",
                           "123456789012345678901234567.5", "-0.05"}) {
    const auto value = db::embedded::decimalFromText(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(db::embedded::toText(*value, -1), text);
  }
}
