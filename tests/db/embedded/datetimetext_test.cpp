// Reading and writing date-time texts, as the engine and the data-access layer do.

#include "db/embedded/datetimetext.h"

#include <gtest/gtest.h>

namespace {

using db::embedded::formatDateTimeText;
using db::embedded::parseDateTimeText;

struct Form {
  const char *text;
  const char *canonical;  // nullptr: not a date-time
};

std::ostream &operator<<(std::ostream &out, const Form &f) { return out << '"' << f.text << '"'; }

class DateTimeForm : public ::testing::TestWithParam<Form> {};

TEST_P(DateTimeForm, ReadsAsSqlServerDoes) {
  auto parsed = parseDateTimeText(GetParam().text);
  if (!GetParam().canonical) {
    EXPECT_FALSE(parsed.has_value()) << formatDateTimeText(*parsed);
  } else {
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(formatDateTimeText(*parsed), GetParam().canonical);
  }
}

INSTANTIATE_TEST_SUITE_P(Accepted, DateTimeForm, ::testing::Values(
    Form{"2024-05-02", "2024-05-02 00:00:00"},
    Form{"2024-5-2", "2024-05-02 00:00:00"},
    Form{"2024-05-02 03:00", "2024-05-02 03:00:00"},
    Form{"2024-05-02 03:00:00", "2024-05-02 03:00:00"},
    Form{"2024-05-02 03:00:00.123", "2024-05-02 03:00:00.123"},
    Form{"2024-05-02 03:00:00.5", "2024-05-02 03:00:00.500"},
    Form{"2024-05-02 03:00:00.000", "2024-05-02 03:00:00"},
    Form{"2024-05-02 03:00:00:007", "2024-05-02 03:00:00.007"},
    Form{"2024-05-02T03:00:00", "2024-05-02 03:00:00"},
    Form{"20240502", "2024-05-02 00:00:00"},
    Form{"20240502 13:45", "2024-05-02 13:45:00"},
    Form{"2024/05/02", "2024-05-02 00:00:00"},
    Form{"2024.05.02", "2024-05-02 00:00:00"},
    Form{"05/02/2024", "2024-05-02 00:00:00"},
    Form{"5/2/2024 3:04:05 PM", "2024-05-02 15:04:05"},
    Form{"05-02-2024 12:00:00", "2024-05-02 12:00:00"},
    Form{"5/2/24", "2024-05-02 00:00:00"},
    Form{"5/2/87", "1987-05-02 00:00:00"},
    Form{"May 2 2024", "2024-05-02 00:00:00"},
    Form{"May  2 2024  3:04PM", "2024-05-02 15:04:00"},
    Form{"2 may 2024", "2024-05-02 00:00:00"},
    Form{"December 25, 2024", "2024-12-25 00:00:00"},
    Form{"2024", "2024-01-01 00:00:00"},
    Form{"03:04:05", "1900-01-01 03:04:05"},
    Form{"12AM", "1900-01-01 00:00:00"},
    Form{"12:30 pm", "1900-01-01 12:30:00"},
    Form{"  2024-05-02  ", "2024-05-02 00:00:00"},
    Form{"", "1900-01-01 00:00:00"},
    Form{"2024-02-29", "2024-02-29 00:00:00"}));

// SQL Server's datetime holds ticks of 1/300 s: milliseconds round to .000,
// .003 or .007, and a round-up can carry into the next day.
INSTANTIATE_TEST_SUITE_P(HeldInTicks, DateTimeForm, ::testing::Values(
    Form{"2024-05-02 03:00:00.998", "2024-05-02 03:00:00.997"},
    Form{"2024-05-02 03:00:00.995", "2024-05-02 03:00:00.997"},
    Form{"2024-05-02 03:00:00.994", "2024-05-02 03:00:00.993"},
    Form{"2024-05-02 03:00:00.991", "2024-05-02 03:00:00.990"},
    Form{"2024-05-02 03:00:00.001", "2024-05-02 03:00:00"},
    Form{"2024-05-02 03:00:00.002", "2024-05-02 03:00:00.003"},
    Form{"2024-05-02 03:00:00.005", "2024-05-02 03:00:00.007"},
    Form{"2024-05-02 23:59:59.999", "2024-05-03 00:00:00"},
    Form{"2024-12-31 23:59:59.999", "2025-01-01 00:00:00"},
    Form{"9999-12-31 23:59:59.999", nullptr}));

INSTANTIATE_TEST_SUITE_P(Refused, DateTimeForm, ::testing::Values(
    Form{"abc", nullptr},
    Form{"2024-05-02 03:00:00.1234", nullptr},
    Form{"2024-05-02 03:00:00.1234567", nullptr},
    Form{"2023-02-29", nullptr},
    Form{"2024-13-01", nullptr},
    Form{"2024-05-32", nullptr},
    Form{"2024-05-02 24:00", nullptr},
    Form{"2024-05-02 12:60", nullptr},
    Form{"2024-05-02x", nullptr},
    Form{"2024-05/02", nullptr},
    Form{"202405", nullptr},
    Form{"12", nullptr},
    Form{"13PM", nullptr},
    Form{"1.5", nullptr},
    Form{"2024-05-02T", nullptr}));

TEST(DateTimeText, CalendarArithmeticRoundTrips) {
  using namespace db::embedded;
  for (SqlDateTime v : {SqlDateTime{1, 1, 1}, SqlDateTime{1753, 1, 1}, SqlDateTime{1900, 2, 28, 23, 59, 59, 999},
                        SqlDateTime{2000, 2, 29, 12}, SqlDateTime{9999, 12, 31, 23, 59, 59, 997}}) {
    EXPECT_EQ(fromMilliseconds(toMilliseconds(v)), v) << formatDateTimeText(v);
  }
  EXPECT_EQ(dayOfWeek(SqlDateTime{2024, 5, 5}), 1);  // a Sunday
  EXPECT_EQ(dayNumber(2024, 5, 2) - sqlServerEpochDay(), 45412);
}

TEST(DateTimeText, QtApiForTheDataAccessLayer) {
  using namespace db::embedded;
  auto parsed = parseSqlDateTime(u"2024-5-2 3:04:05.007");
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(*parsed, QDateTime(QDate(2024, 5, 2), QTime(3, 4, 5, 7)));
  EXPECT_EQ(formatSqlDateTime(*parsed), QStringLiteral("2024-05-02 03:04:05.007"));
  EXPECT_EQ(formatSqlDateTime(QDateTime(QDate(2024, 5, 2), QTime(3, 4))), QStringLiteral("2024-05-02 03:04:00"));
  EXPECT_FALSE(parseSqlDateTime(u"2024-02-30").has_value());
  EXPECT_EQ(parseSqlDateTime(u"")->date(), QDate(1900, 1, 1));
}

}  // namespace
