// str, len, charindex, left, right, substring, space, replicate, replace, t_fits
// and the non-date conversions of convert. Expected values are SQL Server's.

#include "sqlitefixture.h"

namespace {

class TextFunction : public RuntimeTest, public ::testing::WithParamInterface<Case> {};

TEST_P(TextFunction, GivesSqlServerResult) { EXPECT_EQ(eval(GetParam().expression), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(Str, TextFunction, ::testing::Values(
    Case{"str(123.456, 10, 2)", "'    123.46'"},
    Case{"str(123.456)", "'       123'"},
    Case{"str(123.5)", "'       124'"},
    Case{"ltrim(str(12))", "'12'"},
    Case{"str(123.456, 5, 2)", "'123.5'"},        // fewer decimals when they do not fit
    Case{"str(123.456, 4, 2)", "' 123'"},
    Case{"str(123.456, 2)", "'**'"},
    Case{"str(1234567890123)", "'**********'"},
    Case{"str(-1.5, 6, 1)", "'  -1.5'"},
    Case{"str(2.675, 6, 2)", "'  2.68'"},
    Case{"str('7')", "'         7'"},
    Case{"str(NULL)", "NULL"},
    Case{"str(1, 0)", "NULL"}));

INSTANTIATE_TEST_SUITE_P(Len, TextFunction, ::testing::Values(
    Case{"len('abc  ')", "3"},
    Case{"len('  abc')", "5"},
    Case{"len('')", "0"},
    Case{"len('中国')", "2"},
    Case{"len(123)", "3"},
    Case{"len(12.5)", "4"},
    Case{"len(NULL)", "NULL"}));

INSTANTIATE_TEST_SUITE_P(Charindex, TextFunction, ::testing::Values(
    Case{"charindex('b', 'ABC')", "2"},
    Case{"charindex('x', 'abc')", "0"},
    Case{"charindex('AutoSJJE:', 'xx autosjje:1|')", "4"},
    Case{"charindex('a', 'abca', 2)", "4"},
    Case{"charindex('a', 'abca', 0)", "1"},
    Case{"charindex('a', 'abc', 9)", "0"},
    Case{"charindex('', 'abc')", "0"},
    Case{"charindex('国', '中国')", "2"},
    Case{"charindex(NULL, 'a')", "NULL"}));

INSTANTIATE_TEST_SUITE_P(Substrings, TextFunction, ::testing::Values(
    Case{"\"left\"('abcdef', 3)", "'abc'"},
    Case{"\"left\"('abc', 10)", "'abc'"},
    Case{"\"left\"('中国人', 2)", "'中国'"},
    Case{"\"left\"(12345, 2)", "'12'"},
    Case{"\"left\"('abc', -1)", "error: Invalid length parameter passed to the left function."},
    Case{"\"right\"('abcdef', 2)", "'ef'"},
    Case{"\"right\"('ab', 5)", "'ab'"},
    Case{"\"right\"('中国人', 1)", "'人'"},
    Case{"substring('abcdef', 2, 3)", "'bcd'"},
    Case{"substring('abcdef', 0, 3)", "'ab'"},
    Case{"substring('abcdef', -1, 3)", "'a'"},
    Case{"substring('abcdef', 5, 10)", "'ef'"},
    Case{"substring('abcdef', 10, 2)", "''"},
    Case{"substring('中国人', 2, 1)", "'国'"},
    Case{"substring('abc', 1, -1)", "error: Invalid length parameter passed to the substring function."},
    Case{"space(3)", "'   '"},
    Case{"space(-1)", "NULL"},
    Case{"replicate('ab', 3)", "'ababab'"},
    Case{"replicate('a', 0)", "''"},
    Case{"replicate('a', -1)", "NULL"},
    Case{"replace('Hello hello', 'HELLO', 'x')", "'x x'"},
    Case{"replace('abc', '', 'x')", "'abc'"},
    Case{"replace('abc', 'b', NULL)", "NULL"},
    Case{"replace('[交叉表列]金额', '[交叉表列]', '现金')", "'现金金额'"}));

INSTANTIATE_TEST_SUITE_P(Fits, TextFunction, ::testing::Values(
    Case{"t_fits('abc', 3, 0)", "1"},
    Case{"t_fits('abcd', 3, 0)", "0"},
    Case{"t_fits('中国', 4, 0)", "1"},          // two GBK bytes a character
    Case{"t_fits('中国人', 4, 0)", "0"},
    Case{"t_fits('中国人', 3, 1)", "1"},        // nvarchar counts characters
    Case{"t_fits('中国人', 2, 1)", "0"},
    Case{"t_fits('é', 1, 0)", "0"},
    Case{"t_fits('ab   ', 2, 0)", "1"},         // trailing blanks are dropped silently
    Case{"t_fits(12345, 4, 0)", "0"},
    Case{"t_fits(NULL, 1, 0)", "1"}));

INSTANTIATE_TEST_SUITE_P(ConvertValues, TextFunction, ::testing::Values(
    Case{"convert('nvarchar(4)', 'abcdef')", "'abcd'"},
    Case{"convert('varchar(2)', '中国人')", "'中'"},  // two bytes of code page 936
    Case{"convert('nvarchar(2)', '中国人')", "'中国'"},
    Case{"convert('char(5)', 'ab')", "'ab   '"},
    Case{"convert('varchar', 12)", "'12'"},
    Case{"convert('varchar(20)', 386.4)", "'386.4'"},
    Case{"convert('varchar(20)', 1234567.891, 1)", "'1,234,567.89'"},
    Case{"convert('varchar(20)', 5, 2)", "'5.0000'"},
    Case{"convert('varchar(10)', NULL)", "NULL"},
    Case{"convert('int', '12')", "12"},
    Case{"convert('int', ' 12 ')", "12"},
    Case{"convert('int', '')", "0"},
    Case{"convert('int', 2.7)", "2"},
    Case{"convert('int', -2.7)", "-2"},
    Case{"convert('int', 'x')", "error: Conversion failed when converting the varchar value 'x' to data type int."},
    Case{"convert('int', 3000000000)", "error: Arithmetic overflow error converting expression to data type int."},
    Case{"convert('tinyint', 256)", "error: Arithmetic overflow error converting expression to data type tinyint."},
    Case{"convert('bigint', '9000000000')", "9000000000"},
    Case{"convert('bit', 5)", "1"},
    Case{"convert('money', 1.23456)", "1.2346"},
    Case{"convert('money', -1.23455)", "-1.2346"},
    Case{"convert('money', '¥1,234.5')", "1234.5"},
    Case{"convert('money', 5)", "5.0"},
    Case{"t_div(convert('money', 5), 2)", "2.5"},
    Case{"convert('money', 'AutoSJJE')",
         "error: Conversion failed when converting the varchar value 'AutoSJJE' to data type money."},
    Case{"convert('decimal(18,2)', 2.345)", "2.35"},
    Case{"convert('decimal(5,2)', 1234.5)", "error: Arithmetic overflow error converting expression to data type numeric."},
    Case{"convert('numeric(10)', 2.5)", "3.0"},
    Case{"convert('float', '1e3')", "1000.0"},
    Case{"convert('blob', 1)", "error: Type blob is not a defined system type."}));

// The handover statement that reads an amount out of a remark.
TEST_F(RuntimeTest, ReadsAnAmountOutOfARemark) {
  exec("create table jjb(id integer primary key, bz varchar(200) COLLATE TSQL, AutoSJJE MONEY)");
  exec("insert into jjb(bz) values('AutoSJJE:123.45|rest'), ('no amount'), ('autosjje:7|')");
  exec("update jjb set AutoSJJE = convert('money', substring(bz, t_add(charindex('AutoSJJE:', bz), 9), "
       "t_sub(t_sub(charindex('|', bz), charindex('AutoSJJE:', bz)), 9))) "
       "where AutoSJJE is null and t_sub(t_sub(charindex('|', bz), charindex('AutoSJJE:', bz)), 9) > 0");
  EXPECT_EQ(query("select group_concat(coalesce(AutoSJJE, 'null'), ' ') from jjb"), "'123.45 null 7'");
}

TEST_F(RuntimeTest, FitsRefusesLongTextsInCheckConstraints) {
  exec("create table guest(name varchar(4) COLLATE TSQL CHECK (t_fits(name, 4, 0)), "
       "nname nvarchar(2) CHECK (t_fits(nname, 2, 1)))");
  exec("insert into guest values('中国', '中国')");
  EXPECT_EQ(query("insert into guest(name) values('中国人')"), "error: CHECK constraint failed: t_fits(name, 4, 0)");
  EXPECT_EQ(query("insert into guest(nname) values('中国人')"), "error: CHECK constraint failed: t_fits(nname, 2, 1)");
}

}  // namespace
