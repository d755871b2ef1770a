#include <gtest/gtest.h>

#include "auditcore/grid/gridformat.h"
#include "auditcore/grid/reportsql.h"
#include "auditcore/grid/titlelevels.h"
#include "platform/delphi.h"

using namespace auditcore;

namespace {

TEST(ReportText, PadNumber) {
  struct Case {
    int number, width;
    const char *expected;
  } cases[] = {{0, 2, "00"}, {7, 2, "07"}, {99, 2, "99"}, {100, 2, "100"}, {5, 0, "5"}, {42, 5, "00042"}};
  for (const Case &c : cases) EXPECT_EQ(PadNumber(c.number, c.width), c.expected) << c.number << " " << c.width;
}

TEST(ReportText, ExtractSqlTag) {
  struct Case {
    const char *text, *expected;
  } cases[] = {
      {"[SQL:select name from fjfa where id={1}]", "select name from fjfa where id={1}"},
      {"0.00[SQL:select a]tail]", "select a"},
      {"[SQL:select b", "select b"},  // no closing bracket: to the end
      {"[sql:select c]", ""},         // the tag is case-sensitive
      {"0.00", ""},
      {"", ""},
      {"x[SQL:]", ""},
  };
  for (const Case &c : cases) EXPECT_EQ(ExtractSqlTag(QString::fromUtf8(c.text)), QString::fromUtf8(c.expected)) << c.text;
}

TEST(ReportText, ParamSlots) {
  struct Case {
    const char *statement, *params, *expected;
  } cases[] = {
      {"a{1}b{2}c{3}d{4}", "x||y", "axbcyd{4}"},           // empty middle value; a slot without value stays
      {"{1}{10}{11}", "p|q", "p{10}{11}"},                   // {1} does not touch {10}
      {"w{1}w{1}", " and x=1", "w and x=1w and x=1"},        // every occurrence
      {"{1}|{2}", "a|", "a|{2}"},                            // a trailing separator adds no value
      {"{1}|{2}", "|b", "|b"},                               // a leading separator gives an empty first value
      {"{1}", "", "{1}"},                                    // nothing to fill
      {"{1} {2}", " | ", "   "},                             // blanks are kept
      {"{1}{2}", " and n like '%a|b%'| and m=1", " and n like '%a|b%' and m=1"},  // a quoted "|" is text
      {"{1}{2}{3}", " and f like '%{3}%'| and g='{1}'|x", " and f like '%{3}%' and g='{1}'x"},  // values are not searched
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FillSqlSlots(QString::fromUtf8(c.statement), ParamSlots(QString::fromUtf8(c.params))), QString::fromUtf8(c.expected))
        << c.statement << " / " << c.params;
  }
}

// Each kind of value at each place a template can put its slot.
TEST(ReportText, ValuesTakeTheFormOfTheirPlace) {
  const QString nul(QChar(0));
  struct Case {
    const char *sqlTemplate;
    SqlValue value;
    QString expected;
  } const cases[] = {
      {"id={1}", SqlValue::text("5"), "id='5'"},
      {"id={1}", SqlValue::number("5"), "id=5"},
      {"id={1}", SqlValue::number("-2.5"), "id=(-2.5)"},  // never "--"
      {"id=-{1}", SqlValue::number("-1e3"), "id=-(-1e3)"},
      {"id={1}", SqlValue::number("5 or 1=1"), "id='5 or 1=1'"},  // no number: text
      {"id={1}", SqlValue::number("1e"), "id='1e'"},
      {"id={1}", SqlValue::number("5\n"), "id='5\n'"},  // only the whole text counts
      {"id={1}", SqlValue::number("5\n or 1=1"), "id='5\n or 1=1'"},
      // A value never runs into the token beside it.
      {"id={1}0", SqlValue::number("3"), "id=3 0"},
      {"a{1}", SqlValue::number("0"), "a 0"},
      {"{1}.5", SqlValue::number("3"), "3 .5"},
      {"select 'Total: '{1}", SqlValue::text("x"), "select 'Total: ' 'x'"},
      {"select {1}'x'", SqlValue::text("a"), "select 'a' 'x'"},
      {"select N{1}", SqlValue::text("a"), "select N'a'"},  // national, the same text
      {"select ({1})", SqlValue::text("a"), "select ('a')"},
      {"from t{1}", SqlValue::clause("2024"), "from t2024"},  // a clause is set down as written
      {"id='{1}'", SqlValue::number("5"), "id='5'"},
      {"n='{1}'", SqlValue::text("O'Brien"), "n='O''Brien'"},
      {"n={1}", SqlValue::text("x' or '1'='1"), "n='x'' or ''1''=''1'"},
      {"n like '%{1}%'", SqlValue::text("餐'费"), "n like '%餐''费%'"},
      {"n like '%{1}%'", SqlValue::clause("a'b"), "n like '%a''b%'"},  // a literal holds text only
      {"x {1}", SqlValue::clause(" and y='1'"), "x  and y='1'"},
      {"select [{1}]", SqlValue::text("a]b"), "select [a]]b]"},
      {"select \"{1}\"", SqlValue::text("a\"b"), "select \"a\"\"b\""},
      {"n='it''s {1}'", SqlValue::text("'"), "n='it''s '''"},
      {"n={1} -- {1}\nand m={1}", SqlValue::text("v"), "n='v' -- {1}\nand m='v'"},  // comments keep their text
      {"/* {1} /* {1} */ {1} */ {1}", SqlValue::text("v"), "/* {1} /* {1} */ {1} */ 'v'"},
      {"n={1}", SqlValue::text("a\nb -- c"), "n='a\nb -- c'"},
      {"n={1}", SqlValue::text(nul), "n='" + nul + "'"},
      {"n={1}", SqlValue::text("{1}"), "n='{1}'"},
      {"no slot", SqlValue::text("v"), "no slot"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FillSqlSlots(QString::fromUtf8(c.sqlTemplate), {{QStringLiteral("{1}"), c.value}}), c.expected) << c.sqlTemplate;
  }
}

TEST(ReportText, SlotsAreFilledInOnePassLongestNameFirst) {
  const std::vector<SqlSlot> fills = {{QStringLiteral("[P]"), SqlValue::text("[PQ]")},
                                      {QStringLiteral("[PQ]"), SqlValue::text("[P]")},
                                      {QStringLiteral("[P]"), SqlValue::text("second")},
                                      {QString(), SqlValue::text("empty")}};
  EXPECT_EQ(FillSqlSlots(QStringLiteral("a=[P] and b=[PQ] and c='[P]'"), fills), "a='[PQ]' and b='[P]' and c='[PQ]'");
}

TEST(ReportText, FilledValuesSideBySideStayApart) {
  const std::vector<SqlSlot> texts = {{QStringLiteral("{1}"), SqlValue::text("a")}, {QStringLiteral("{2}"), SqlValue::text("b")}};
  EXPECT_EQ(FillSqlSlots(QStringLiteral("select {1}{2}"), texts), "select 'a' 'b'");
  const std::vector<SqlSlot> numbers = {{QStringLiteral("{1}"), SqlValue::number("1")}, {QStringLiteral("{2}"), SqlValue::number("2")}};
  EXPECT_EQ(FillSqlSlots(QStringLiteral("select {1}{2}"), numbers), "select 1 2");
  const std::vector<SqlSlot> mixed = {{QStringLiteral("{1}"), SqlValue::clause("x")}, {QStringLiteral("{2}"), SqlValue::number("2")}};
  EXPECT_EQ(FillSqlSlots(QStringLiteral("select {1}{2}"), mixed), "select x 2");
}

TEST(ReportText, DisplayFormats) {
  const QDateTime when(QDate(2024, 5, 2), QTime(9, 5, 7));
  struct Case {
    QVariant value;
    db::ColumnKind kind;
    const char *format, *expected;
  } cases[] = {
      {1234.5, db::ColumnKind::Money, "0.00", "1234.50"},
      {1234567.891, db::ColumnKind::Float, "#,##0.00", "1,234,567.89"},
      {-0.004, db::ColumnKind::Float, "0.00", "0.00"},  // no "-0.00"
      {-12.345, db::ColumnKind::Money, "0.00", "-12.35"},
      {2.5, db::ColumnKind::Float, "0", "3"},
      {0.5, db::ColumnKind::Float, "#.##", ".5"},
      {3.1, db::ColumnKind::Float, "0.0#", "3.1"},
      {3.126, db::ColumnKind::Float, "0.0#", "3.13"},
      {7, db::ColumnKind::Integer, "共计#条记录", "共计7条记录"},
      {7, db::ColumnKind::Integer, "000", "007"},
      {12.5, db::ColumnKind::Money, "¥0.00元", "¥12.50元"},
      {-5, db::ColumnKind::Float, "0.00;(0.00)", "(5.00)"},
      {0, db::ColumnKind::Float, "0.00;-0.00;无", "无"},
      {12.5, db::ColumnKind::Float, "'#'0", "#13"},  // quoted text is literal
      {12.5, db::ColumnKind::Float, "", "12.5"},
      {when, db::ColumnKind::DateTime, "yyyy-mm-dd hh:nn", "2024-05-02 09:05"},
      {when, db::ColumnKind::DateTime, "", "2024-05-02 09:05:07"},
      {QStringLiteral("0.00"), db::ColumnKind::Text, "0.0", "0.00"},  // text ignores number formats
      {QVariant(), db::ColumnKind::Money, "0.00", ""},                 // NULL shows nothing
  };
  for (const Case &c : cases) {
    EXPECT_EQ(FormatFieldText(db::Field(c.value), c.kind, QString::fromUtf8(c.format)), QString::fromUtf8(c.expected))
        << c.format << " " << c.value.toString().toStdString();
  }
  // A '#' in a sum footer is a digit place, not a count placeholder.
  EXPECT_EQ(FormatFooterFigure(1180.25, QStringLiteral("#,##0.00")), "1,180.25");
  EXPECT_EQ(FormatFooterFigure(3, QStringLiteral("共计#条记录")), "共计3条记录");
}

std::vector<QStringList> titles(std::initializer_list<const char *> list, int levels) {
  std::vector<QStringList> out;
  for (const char *t : list) out.push_back(SplitTitle(QString::fromUtf8(t), levels));
  return out;
}

QString describe(const std::vector<TitleCell> &cells) {
  QStringList parts;
  for (const TitleCell &c : cells) {
    parts << QStringLiteral("%1@%2,%3 %4x%5").arg(c.text).arg(c.level).arg(c.column).arg(c.columnSpan).arg(c.levelSpan);
  }
  return parts.join(QStringLiteral("; "));
}

TEST(TitleLevels, EqualNeighboursMergeAndLoneTitlesReachDown) {
  struct Case {
    std::vector<QStringList> levels;
    int count;
    const char *expected;
  } cases[] = {
      {titles({"A|X", "A|Y"}, 2), 2, "A@0,0 2x1; X@1,0 1x1; Y@1,1 1x1"},
      {titles({"单号", "A|X", "A|Y", "合计"}, 2), 2, "单号@0,0 1x2; A@0,1 2x1; 合计@0,3 1x2; X@1,1 1x1; Y@1,2 1x1"},
      {titles({"A|X", "B|X"}, 2), 2, "A@0,0 1x1; B@0,1 1x1; X@1,0 1x1; X@1,1 1x1"},  // the last level never merges
      {titles({"A|X", "A|Y", "C|Z", "A|W"}, 2), 2, "A@0,0 2x1; C@0,2 1x1; A@0,3 1x1; X@1,0 1x1; Y@1,1 1x1; Z@1,2 1x1; W@1,3 1x1"},
      {titles({"A|X", "B"}, 1), 1, "A@0,0 1x1; B@0,1 1x1"},  // one level: first parts only
      {titles({"甲|乙|丙", "甲|乙|丁"}, 3), 3, "甲@0,0 2x1; 乙@1,0 2x1; 丙@2,0 1x1; 丁@2,1 1x1"},
  };
  for (const Case &c : cases) EXPECT_EQ(describe(MergeTitleLevels(c.levels, c.count)), QString::fromUtf8(c.expected));
}

}  // namespace
