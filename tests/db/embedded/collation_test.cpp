// The TSQL collation of texts (case and trailing blanks ignored, pinyin order)
// and the TSQLDATE collation of date-times (instants whatever the written form);
// both orders stay consistent for sorting.

#include "db/embedded/collation.h"

#include "sqlitefixture.h"

#include <chrono>
#include <vector>

namespace {

using db::embedded::compareTsql;
using db::embedded::compareTsqlDateTime;

int sign(int v) { return (v > 0) - (v < 0); }

struct Comparison {
  const char *a;
  const char *b;
  int expected;  // -1, 0, 1
};

std::ostream &operator<<(std::ostream &out, const Comparison &c) { return out << c.a << " vs " << c.b; }

class TsqlOrder : public ::testing::TestWithParam<Comparison> {};
class TsqlDateOrder : public ::testing::TestWithParam<Comparison> {};

TEST_P(TsqlOrder, ComparesAsSqlServer) {
  EXPECT_EQ(sign(compareTsql(GetParam().a, GetParam().b)), GetParam().expected);
  EXPECT_EQ(sign(compareTsql(GetParam().b, GetParam().a)), -GetParam().expected);
}

TEST_P(TsqlDateOrder, ComparesAsSqlServer) {
  EXPECT_EQ(sign(compareTsqlDateTime(GetParam().a, GetParam().b)), GetParam().expected);
  EXPECT_EQ(sign(compareTsqlDateTime(GetParam().b, GetParam().a)), -GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(DateTimes, TsqlDateOrder, ::testing::Values(
    Comparison{"2024-05-02", "2024-05-02 00:00:00", 0},
    Comparison{"2024-5-2", "2024-05-02 00:00:00.000", 0},
    Comparison{"20240502", "2024/05/02", 0},
    Comparison{"2024-05-02T03:00:00", "2024-05-02 03:00", 0},
    Comparison{"2024-5-10", "2024-05-09 23:59:59.997", 1},   // not by text: '5' > '0'
    Comparison{"2024/05/01", "2024-06-01", -1},
    Comparison{"2024-05-02 00:00:00.001", "2024-05-02", 0},  // .001 is held as .000
    Comparison{"2024-05-02 00:00:00.002", "2024-05-02", 1},
    Comparison{"2024-05-02 23:59:59.999", "2024-05-03", 0},
    Comparison{"", "1900-01-01", 0},
    Comparison{"05/02/2024", "2024-05-02", 0},
    Comparison{"2024-05-02", "2024-05-02x", -1}));

// The forms the engine stores and the system writes: a day against the same day
// with a time of day, and texts of that shape that are no date-time.
INSTANTIATE_TEST_SUITE_P(StoredForms, TsqlDateOrder, ::testing::Values(
    Comparison{"2024-12-30 00:00:00", "2024-12-30", 0},
    Comparison{"2024-12-30 00:00:01", "2024-12-30", 1},
    Comparison{"2024-12-29 23:59:59", "2024-12-30", -1},
    Comparison{"2024-12-31 00:00:00", "2024-12-30 23:59:59", 1},
    Comparison{"2023-12-31", "2024-01-01", -1},
    Comparison{"2024-02-30 00:00:00", "2024-02-30", 1},
    Comparison{"2024-02-30", "2024-03-01", -1},
    Comparison{"2024-12-30 24:00:00", "2024-12-30 23:59:59", 1},
    Comparison{"2024-12-30", "2024-12-30", 0},
    Comparison{"2024-12-30 08:00:00", "2024-12-30 08:00:00", 0},
    Comparison{"2024-12-3x", "2024-12-30", 1},
    Comparison{"2024-12-30 08:00:0x", "2024-12-30 08:00:00", 1},
    Comparison{"2024:12-30", "2024-12-30", 1},
    Comparison{"2024-1-30 08:00:00", "2024-01-30 08:00", 0},
    Comparison{"2024-12-30T08:00:00", "2024-12-30 08:00:00", 0},
    Comparison{"202a-12-30", "2024-12-30", 1},
    Comparison{"2024-12-30 0a:00:00", "2024-12-30 08:00:00", 1},
    Comparison{"2024-12-30 08:0a:00", "2024-12-30 08:00:00", 1},
    Comparison{"2024-12-30 08:00:a0", "2024-12-30 08:00:00", 1},
    Comparison{"2024-12-29 23:59:59", "2024-12-30 00:00:00", -1},
    Comparison{"2023-12-31 23:59:59", "2024-01-01", -1}));

// Bill numbers and codes: letters and digits alone.
INSTANTIATE_TEST_SUITE_P(Codes, TsqlOrder, ::testing::Values(
    Comparison{"Z00001", "R00012", 1},
    Comparison{"r00012", "R00012", 0},
    Comparison{"R00012", "R0001", 1},
    Comparison{"9", "a", -1},
    Comparison{"B", "a", 1},
    Comparison{"", "0", -1},
    Comparison{"abc", "ABD", -1}));

INSTANTIATE_TEST_SUITE_P(Texts, TsqlOrder, ::testing::Values(
    Comparison{"ABC", "abc", 0},
    Comparison{"abc  ", "abc", 0},
    Comparison{" abc", "abc", -1},
    Comparison{"abc", "abd", -1},
    Comparison{"ab", "abc", -1},
    Comparison{"Ärger", "ärger", 0},
    Comparison{"ΣΊΣΥΦΟΣ", "σίσυφος", 0},
    Comparison{"_a", "a", -1},
    Comparison{"", "  ", 0},
    Comparison{"2024-13-45", "2024-13-45", 0},
    Comparison{"2024-05-02", "2024-05-02x", -1},
    Comparison{"2024-05-02", "3", -1}));

// A text that looks like a date is compared as the text it is.
INSTANTIATE_TEST_SUITE_P(DateLikeTexts, TsqlOrder, ::testing::Values(
    Comparison{"2024-05-02", "2024-05-02 00:00:00", -1},
    Comparison{"2024-5-10", "2024-05-09", 1},
    Comparison{"2024/05/01", "2024-06-01", 1},
    Comparison{"05/02/2024", "2024-05-02", -1}));

// Chinese texts in pinyin order, where code points would put 中 (U+4E2D)
// before 阿 (U+963F).
INSTANTIATE_TEST_SUITE_P(Pinyin, TsqlOrder, ::testing::Values(
    Comparison{"阿", "白", -1},
    Comparison{"白", "张", -1},
    Comparison{"张", "中", -1},
    Comparison{"阿", "中", -1},
    Comparison{"张三", "张四", -1},
    Comparison{"李四", "张三", -1},
    Comparison{"张三  ", "张三", 0},
    Comparison{"房租A", "房租a", 0},
    Comparison{"Zhang", "张", -1},
    Comparison{"R0001", "r0002", -1},
    Comparison{"a_b", "a1", -1},   // punctuation before digits, as the collator orders them
    Comparison{"a-b", "ab", -1},
    Comparison{"会员", "散客", -1},   // the guest kinds that reports group by, asked again and again
    Comparison{"团队", "协议单位", -1},
    Comparison{"散客 ", "散客", 0},
    Comparison{"散客", "散客", 0}));

// Every triple of a mixed set must order consistently, or sorting and grouping
// break: a date-time key must never disagree with the text order it meets.
void expectConsistentOrder(int (*compare)(std::string_view, std::string_view)) {
  const std::vector<std::string> values = {
      "2024-05-02", "2024/05/01", "2024.x", "2024-05-02x", "2024-5-2", "2024-06-01", "abc", "ABC", "abc ",
      "", " ", "20240502", "2024-13-01", "2024-05-02 00:00:00", "2024-05-02 10:00", "2024-05-02 9:00", "_",
      "Z", "z", "é", "É", "中", "2024", "2024-", "1999-12-31 23:59:59.999", "2000-01-01", "张三", "李四", "阿",
      "房租", "房租 ", "Fang", "a-b", "a_b", "ab", "a1", "A2", "a b", "a", "10", "9", "1-0", "R0001", "r0002",
      "R000", "R0001a", "R0001-", "2024-02-30", "2024-02-30 00:00:00", "2024-05-01 23:59:59", "2024-05-02 00:00:01",
      "Z00001", "r00012", "R00012"};
  for (const auto &a : values) {
    EXPECT_EQ(compare(a, a), 0) << a;
    for (const auto &b : values) {
      ASSERT_EQ(sign(compare(a, b)), -sign(compare(b, a))) << a << " / " << b;
      for (const auto &c : values) {
        int ab = compare(a, b), bc = compare(b, c), ac = compare(a, c);
        if (ab <= 0 && bc <= 0) {
          ASSERT_LE(ac, 0) << a << " <= " << b << " <= " << c;
        }
        if (ab == 0 && bc == 0) {
          ASSERT_EQ(ac, 0) << a << " = " << b << " = " << c;
        }
      }
    }
  }
}

TEST(TsqlCollation, IsAConsistentOrder) { expectConsistentOrder(compareTsql); }

TEST(TsqlDateCollation, IsAConsistentOrder) { expectConsistentOrder(compareTsqlDateTime); }

TEST_F(RuntimeTest, DateTimeColumnsMatchGroupAndSortAsInstants) {
  exec("create table t(id integer primary key, d DATETIME COLLATE TSQLDATE)");
  exec("insert into t(d) values ('2024-05-02'), ('2024-05-02 00:00:00'), ('2024-5-2'), ('2024/05/02'), "
       "('2024-05-02T00:00:00'), ('2024-05-02 00:00:00.000'), ('2024-05-03 08:00'), ('2024-5-10'), "
       "('2024-05-09 23:00')");
  EXPECT_EQ(query("select count(*) from t where d = '2024-05-02'"), "6");
  EXPECT_EQ(query("select count(*) from t where d >= '2024-05-03' and d < '2024-05-10'"), "2");
  EXPECT_EQ(query("select count(*) from (select d from t group by d)"), "4");
  EXPECT_EQ(query("select group_concat(id) from (select id from t where id > 6 order by d)"), "'7,9,8'");
  EXPECT_EQ(query("select count(distinct d) from t"), "4");
  exec("create index t_d on t(d)");
  EXPECT_EQ(query("select count(*) from t indexed by t_d where d = '2024-05-02 00:00'"), "6");
}

TEST_F(RuntimeTest, TextColumnsIgnoreCaseAndTrailingBlanks) {
  exec("create table room(fh varchar(10) COLLATE TSQL)");
  exec("insert into room values ('A101'), ('a101  '), ('B202'), ('b202'), ('C303')");
  EXPECT_EQ(query("select count(*) from room where fh = 'a101'"), "2");
  EXPECT_EQ(query("select count(*) from (select fh from room group by fh)"), "3");
  EXPECT_EQ(query("select count(*) from room where fh = 'A101' collate TSQL and 'x' = 'X' collate TSQL"), "2");
}

// The case-sensitive and binary collations tell case and width apart, and, as
// every SQL Server collation, pass over trailing blanks.
TEST_F(RuntimeTest, ExactTextsDifferByCaseAndWidthButNotByTrailingBlanks) {
  exec("create table room(fh varchar(10) COLLATE TSQL)");
  exec("insert into room values ('A101'), ('a101'), ('A101  '), ('Ａ101'), ('A1010')");
  EXPECT_EQ(query("select count(*) from room where fh collate TSQLBIN = 'A101'"), "2");
  EXPECT_EQ(query("select count(*) from (select fh collate TSQLBIN from room group by fh collate TSQLBIN)"), "4");
  EXPECT_EQ(query("select 'a ' collate TSQLBIN = 'a'"), "1");
  EXPECT_EQ(query("select 'A' collate TSQLBIN = 'a'"), "0");
  EXPECT_EQ(query("select 'A' < 'a' collate TSQLBIN"), "1");
}

// The collation runs on every comparison of a sort; 100 000 rows must sort fast.
TEST_F(RuntimeTest, SortsOneHundredThousandRowsQuickly) {
  exec("create table big(d DATETIME COLLATE TSQLDATE, s varchar(20) COLLATE TSQL)");
  exec("with recursive n(i) as (select 1 union all select i + 1 from n where i < 100000) "
       "insert into big select printf('%04d-%d-%d %d:%02d:%02d', 2000 + i % 25, 1 + i % 12, 1 + i % 28, i % 24, "
       "i % 60, (i * 7) % 60), printf('Guest%06d', (i * 7919) % 100000) from n");
  for (const char *column : {"d", "s"}) {
    auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(query(std::string("select count(*) from (select ") + column + " from big order by " + column + ")"),
              "100000");
    auto milliseconds =
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
    std::cout << "sorting 100000 rows by " << column << ": " << milliseconds << " ms\n";
    EXPECT_LT(milliseconds, 3000);
  }
  EXPECT_EQ(query("select d from big order by d limit 1"), "'2000-1-1 0:00:00'");
}

}  // namespace
