#include <gtest/gtest.h>

#include "audit_database.h"
#include "auditcore/grid/reportsql.h"
#include "auditcore/grid/showreport.h"
#include "auditcore/publicsys.h"
#include "grid_fixture.h"
#include "platform/prompter.h"

using namespace auditcore;

namespace {

QStringList row(const GridModel &grid, int r) {
  QStringList cells;
  for (int c = 0; c < grid.columnCount(); ++c) cells << grid.cellText(r, c);
  return cells;
}

QStringList footers(const GridModel &grid) {
  QStringList cells;
  for (int c = 0; c < grid.columnCount(); ++c) cells << grid.footerText(c);
  return cells;
}

template <typename F>
QStringList columnsOf(const GridModel &grid, F get) {
  QStringList out;
  for (const GridColumn &column : grid.columns()) out << get(column);
  return out;
}

class FixtureReport : public ::testing::TestWithParam<int> {};

// Every column kind, cell by cell, footers included, on both database kinds.
TEST_P(FixtureReport, ShowsEveryColumnKindCellByCell) {
  AuditDatabase hotel(GetParam());
  InstallFixtureReport(hotel);
  platform::ScriptedPrompter prompts;
  platform::PrompterOverride useScripted(prompts);
  GridModel grid;
  GridDataSet data;
  grid.setDataSet(&data);

  ShowReport(grid, kFixtureReport, data, FixturePeriod());

  EXPECT_TRUE(prompts.texts().isEmpty()) << prompts.texts().join(QLatin1Char('\n')).toStdString();
  ASSERT_TRUE(data.active());
  EXPECT_EQ(grid.tag(), kBuiltColumnsTag);
  EXPECT_EQ(grid.titleLines(), 2);
  EXPECT_EQ(columnsOf(grid, [](const GridColumn &c) { return c.fieldName; }),
            QStringList({"dh", "fh", "bs", "VK_Field_Tmp00", "VK_Field_Tmp01", "zje", "zfsj"}));
  EXPECT_EQ(columnsOf(grid, [](const GridColumn &c) { return c.title; }),
            QStringList({"单号", "房间|房类", "笔数", "付款方式|现金", "付款方式|银行卡", "合计", "最后收款"}));
  EXPECT_EQ(columnsOf(grid, [](const GridColumn &c) { return QString::number(c.width); }),
            QStringList({"60", "80", "20", "70", "70", "80", "110"}));
  EXPECT_TRUE(grid.column(0).titleButton);
  EXPECT_EQ(grid.columnAlignment(1), Qt::AlignLeft);  // lookup columns stay left
  EXPECT_EQ(grid.columnAlignment(5), Qt::AlignRight);

  ASSERT_EQ(grid.totalRows(), 2);
  EXPECT_EQ(row(grid, 0), QStringList({"A001", "标准间", "2", "1000.50", "-20.25", "980.25", "2024-05-02 10:15"}));
  EXPECT_EQ(row(grid, 1), QStringList({"A002", "豪华间", "1", "0.00", "200.00", "200.00", "2024-05-02 09:30"}));
  EXPECT_EQ(footers(grid), QStringList({"共计2条记录", "", "3", "1000.50", "179.75", "1,180.25", ""}));
  EXPECT_TRUE(data.hasGetText(QStringLiteral("fh")));
  EXPECT_FALSE(data.hasGetText(QStringLiteral("dh")));
}

INSTANTIATE_TEST_SUITE_P(DatabaseKinds, FixtureReport, ::testing::Values(1, 0),
                         [](const auto &info) { return info.param == 1 ? "sqlserver" : "access"; });

struct Prepared {
  AuditDatabase hotel;
  platform::ScriptedPrompter prompts;
  platform::PrompterOverride useScripted{prompts};
  GridModel grid;
  GridDataSet data;
  explicit Prepared(int dbKind = 1) : hotel(dbKind) {
    InstallFixtureReport(hotel);
    grid.setDataSet(&data);
  }
};

// A period without payments: the footers still read as figures, right-aligned
// where the columns hold figures (the cross-tab columns have no declared
// type), and the count footer names its zero.
TEST_P(FixtureReport, NoRowsKeepTheFootersFiguresAndTheirAlignment) {
  Prepared p(GetParam());
  GridModel &grid = p.grid;
  GridDataSet &data = p.data;
  ShowReport(grid, kFixtureReport, data, FixturePeriod());
  ASSERT_EQ(grid.totalRows(), 2);
  const auto right = [&grid] {
    QStringList sides;
    for (int c = 0; c < grid.columnCount(); ++c) sides << (grid.columnAlignment(c) == Qt::AlignRight ? "right" : "left");
    return sides;
  };
  const QStringList withRows = right();

  ShowReport(grid, kFixtureReport, data,
             QStringLiteral(" and zfsj") + SqlBetween(QDateTime(QDate(2030, 1, 1), QTime(0, 0)), QDateTime(QDate(2030, 1, 1), QTime(1, 0))));
  ASSERT_TRUE(data.active());
  ASSERT_EQ(grid.totalRows(), 0);
  EXPECT_EQ(footers(grid), QStringList({"共计0条记录", "", "0", "0.00", "0.00", "0.00", ""}));
  for (int c : {2, 3, 4, 5}) EXPECT_EQ(right()[c], "right") << grid.column(c).fieldName.toStdString();
  EXPECT_EQ(right(), withRows);
}

TEST(ShowReport, NullParamsBuildTheColumnsOnly) {
  for (const char *params : {"NULL", "null", "Null"}) {
    Prepared p;
    ShowReport(p.grid, kFixtureReport, p.data, QString::fromLatin1(params));
    EXPECT_EQ(p.grid.columnCount(), 7) << params;
    EXPECT_FALSE(p.data.active());
    EXPECT_FALSE(p.grid.sumListActive());
    EXPECT_TRUE(p.prompts.texts().isEmpty());
  }
}

TEST(ShowReport, MissingReportOrFailingStatementIsToldByName) {
  Prepared p;
  GridColumn kept;
  kept.fieldName = QStringLiteral("keep");
  p.grid.addColumn(kept);
  ShowReport(p.grid, QStringLiteral("没有的报表"), p.data, QString());
  EXPECT_EQ(p.prompts.texts(), QStringList({"找不到该报表配置文件：没有的报表"}));
  EXPECT_EQ(p.grid.columnCount(), 1);  // untouched
  EXPECT_NE(p.grid.tag(), kBuiltColumnsTag);

  // A quote in a filter breaks the statement: a message naming the report, not an empty grid.
  p.prompts.clear();
  p.grid.clearColumns();
  ShowReport(p.grid, kFixtureReport, p.data, QStringLiteral(" and dh like '%O'Neil%'"));
  ASSERT_EQ(p.prompts.texts().size(), 1);
  EXPECT_TRUE(p.prompts.texts().first().startsWith(QStringLiteral("报表“收款测试报表”的查询语句执行失败"))) << p.prompts.texts().first().toStdString();
  EXPECT_FALSE(p.data.active());
}

// A report that cannot be read is not reported missing: the message says
// what went wrong with the read.
TEST(ShowReport, AClosedConnectionIsToldAsSuch) {
  Prepared p;
  p.hotel.connection().close();
  ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
  ASSERT_EQ(p.prompts.texts().size(), 1);
  EXPECT_TRUE(p.prompts.texts().first().startsWith(QStringLiteral("报表“收款测试报表”的定义无法读取："))) << p.prompts.texts().first().toStdString();
  EXPECT_TRUE(p.prompts.texts().first().contains(QStringLiteral("closed"))) << p.prompts.texts().first().toStdString();
  EXPECT_FALSE(p.data.active());
}

TEST(ShowReport, BuildsColumnsOnceAndRequeriesAfterwards) {
  Prepared p;
  ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
  // A payment method that appears after the first build is filled into the
  // statement as a further field, but the built grid gets no column for it.
  p.hotel.connection().execute(QStringLiteral("insert into fkfs(name) values('支付宝')"));
  ShowReport(p.grid, kFixtureReport, p.data, QStringLiteral(" and dh='A002'"));
  EXPECT_EQ(p.grid.columnCount(), 7);
  EXPECT_GE(p.data.result().columnIndex(QStringLiteral("VK_Field_Tmp02")), 0);
  ASSERT_EQ(p.grid.totalRows(), 1);
  EXPECT_EQ(p.grid.cellText(0, 0), "A002");
  EXPECT_EQ(p.grid.footerText(0), "共计1条记录");
}

TEST(ShowReport, CountFooterOnlyOnTheFirstColumnWithoutSum) {
  Prepared p;
  p.hotel.connection().execute(QStringLiteral("update ReportField set HJFlag=1 where field='dh'"));
  ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
  EXPECT_EQ(p.grid.column(0).footerKind, FooterKind::Sum);
  EXPECT_EQ(p.grid.column(1).footerKind, FooterKind::Count);  // the lookup column is next without a sum
  p.hotel.connection().execute(QStringLiteral("update ReportField set HJFlag=1"));
  GridModel fresh;
  ShowReport(fresh, kFixtureReport, p.data, FixturePeriod());
  for (const GridColumn &column : fresh.columns()) EXPECT_EQ(column.footerKind, FooterKind::Sum) << column.fieldName.toStdString();
}

// A report of the operators' payment kinds with subtotals: its statement, and
// columns for the operator, the kind, the count and the sum.
void addSubtotalReport(Prepared &p, const QString &title, const QString &statement) {
  db::Connection &c = p.hotel.connection();
  c.execute(QStringLiteral("insert into ReportList(title, ssql, csList) values(:t, :s, ' ')"),
            {{QStringLiteral("t"), title}, {QStringLiteral("s"), statement}});
  const QString id = QString::number(p.hotel.count(QStringLiteral("select id from ReportList where title=") + QuotedStr(title)));
  for (const char *f : {"(%1, 1, 'czy', '操作员', '', 10, 0)", "(%1, 2, 'zffs', '付款方式', '', 10, 0)",
                        "(%1, 3, 'bs', '笔数', '0', 10, 0)", "(%1, 4, 'zje', '金额', '#,##0.00', 12, 0)"}) {
    c.execute(QStringLiteral("insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values") +
              QString::fromUtf8(f).arg(id));
  }
}

// A report whose statement adds a subtotal row per operator's payment kind and
// a grand total, its labels made with GROUPING(), shows them in that order.
TEST(ShowReport, ARollupStatementShowsItsSubtotalAndTotalRows) {
  Prepared p;
  addSubtotalReport(p, QStringLiteral("操作员小计"),
                    QStringLiteral("select case when grouping(czy)=1 then '合计' else czy end as czy, "
                                   "case when grouping(zffs)=1 and grouping(czy)=0 then '小计' else zffs end as zffs, "
                                   "count(id) as bs, sum(je) as zje from syb where 1=1 {1} group by czy, zffs with rollup "
                                   "order by grouping(czy), czy, grouping(zffs), zffs"));

  ShowReport(p.grid, QStringLiteral("操作员小计"), p.data, FixturePeriod());

  EXPECT_TRUE(p.prompts.texts().isEmpty()) << p.prompts.texts().join(QLatin1Char('\n')).toStdString();
  ASSERT_EQ(p.grid.totalRows(), 6);
  const QList<QStringList> expected = {
      {"u1", "现金", "1", "1,000.50"}, {"u1", "银行卡", "1", "-20.25"}, {"u1", "小计", "2", "980.25"},
      {"u2", "银行卡", "1", "200.00"},  {"u2", "小计", "1", "200.00"},   {"合计", "", "3", "1,180.25"},
  };
  for (int r = 0; r < expected.size(); ++r) EXPECT_EQ(row(p.grid, r), expected[r]) << r;
}

// A hotel's report written as a batch: a period into variables, the period's
// payments into a temporary table, then their subtotals. The grid shows the
// batch's first result set; the temporary table is dropped by the batch, so
// the report opens again. Worked out by hand from the fixture's payments of
// 2 and 3 May: u1 cash 1000.50 + 50, u1 card -20.25, u2 card 200.
TEST(ShowReport, ABatchStatementShowsItsFirstResultSet) {
  Prepared p;
  addSubtotalReport(p, QStringLiteral("两日收款小计"),
                    QStringLiteral("set nocount on\n"
                                   "declare @from datetime, @to datetime\n"
                                   "set @from = '2024-05-02'\n"
                                   "set @to = dateadd(day, 2, @from)\n"
                                   "select czy, zffs, je into #pay from syb where zfsj >= @from and zfsj < @to {1}\n"
                                   "select case when grouping(czy)=1 then '合计' else czy end as czy,\n"
                                   "  case when grouping(zffs)=1 and grouping(czy)=0 then '小计' else zffs end as zffs,\n"
                                   "  count(*) as bs, sum(je) as zje from #pay group by czy, zffs with rollup\n"
                                   "  order by grouping(czy), czy, grouping(zffs), zffs\n"
                                   "drop table #pay"));
  const QList<QStringList> expected = {
      {"u1", "现金", "2", "1,050.50"}, {"u1", "银行卡", "1", "-20.25"}, {"u1", "小计", "3", "1,030.25"},
      {"u2", "银行卡", "1", "200.00"},  {"u2", "小计", "1", "200.00"},   {"合计", "", "4", "1,230.25"},
  };
  for (int run = 0; run < 2; ++run) {
    ShowReport(p.grid, QStringLiteral("两日收款小计"), p.data, QStringLiteral(" and je <> 0"));
    EXPECT_TRUE(p.prompts.texts().isEmpty()) << p.prompts.texts().join(QLatin1Char('\n')).toStdString();
    ASSERT_EQ(p.grid.totalRows(), 6) << run;
    for (int r = 0; r < expected.size(); ++r) EXPECT_EQ(row(p.grid, r), expected[r]) << run << ": " << r;
  }
}

TEST(Lookups, DesdecryWordsAndQuotesInValues) {
  struct Case {
    const char *lookup;
    const char *shown;
  } const cases[] = {
      {"[SQL:select 类别 from 房间信息 where 房号={1}]", "引号房"},  // the value goes in as one quoted text
      {"[SQL:desdecry]", ""},
      {"[SQL:DESDECRY:select 类别 from 房间信息 where 房号={1}]", "引号房"},
      {"[SQL:select nothing from nowhere where x={1}]", ""},  // a failing lookup shows nothing, without a message
  };
  for (const Case &c : cases) {
    Prepared p;
    p.hotel.connection().execute(QStringLiteral("insert into 房间信息(房号, 类别) values('1''0', '引号房')"));
    p.hotel.connection().execute(QStringLiteral("update syb set fh='1''0' where dh='A002'"));
    p.hotel.connection().execute(QStringLiteral("update ReportField set FieldFormat=:f where field='fh'"),
                                 {{QStringLiteral("f"), QString::fromUtf8(c.lookup)}});
    ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
    EXPECT_EQ(p.grid.cellText(1, 1), QString::fromUtf8(c.shown)) << c.lookup;
    EXPECT_TRUE(p.prompts.texts().isEmpty()) << c.lookup;
  }
}

TEST(Lookups, EachGridKeepsItsOwn) {
  Prepared p;
  ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
  // A second grid over a report without lookups, built later, leaves the
  // first grid's lookups alone, before and after its query is reopened.
  GridModel second;
  GridDataSet secondData;
  second.setDataSet(&secondData);
  ShowReport(second, QStringLiteral("当班收银明细"), secondData, QStringLiteral(" and 1=1"));
  EXPECT_EQ(p.grid.cellText(0, 1), "标准间");
  ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
  EXPECT_EQ(p.grid.cellText(0, 1), "标准间");
  EXPECT_FALSE(secondData.hasGetText(QStringLiteral("fh"))) << "no lookup on the second grid";
}

// Hotels' definitions put a slot between quotes, inside a longer literal, or
// outside any literal where a number is meant. Plain values give the rows of
// the literal substitution those definitions were written for.
TEST(StoredTemplates, EveryPlaceOfASlotGivesTheRowsOfALiteralSubstitution) {
  struct Case {
    const char *place;
    const char *definition;
    const char *params;
  } const cases[] = {
      {"cross-tab value between quotes", nullptr, nullptr},
      {"cross-tab value inside a longer literal",
       "update ReportCS set CsSql='sum(case when zffs like ''%[付款方式]%'' then je else 0 end)'", nullptr},
      {"cross-tab number outside a literal",
       "update ReportCS set CsList='[SQL:select id from fkfs order by id]', "
       "CsSql='sum(case when zffs=(select name from fkfs where id=[付款方式]) then je else 0 end)'",
       nullptr},
      {"lookup value between quotes",
       "update ReportField set FieldFormat='[SQL:select 类别 from 房间信息 where 房号=''{1}'']' where field='fh'", nullptr},
      {"lookup value inside a longer literal",
       "update ReportField set FieldFormat='[SQL:select 类别 from 房间信息 where 房号 like ''%{1}'']' where field='fh'", nullptr},
      {"parameter inside a literal",
       "update ReportList set ssql=replace(ssql, '1=1 {1}', 'dh like ''{1}%'' and zfsj<''2024-05-03''')", "A00"},
  };
  for (const Case &c : cases) {
    Prepared p;
    if (c.definition) p.hotel.connection().execute(QString::fromUtf8(c.definition));
    ShowReport(p.grid, kFixtureReport, p.data, c.params ? QString::fromUtf8(c.params) : FixturePeriod());
    EXPECT_TRUE(p.prompts.texts().isEmpty()) << c.place << ": " << p.prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(p.grid.totalRows(), 2) << c.place;
    if (p.grid.totalRows() != 2) continue;
    EXPECT_EQ(row(p.grid, 0), QStringList({"A001", "标准间", "2", "1000.50", "-20.25", "980.25", "2024-05-02 10:15"})) << c.place;
    EXPECT_EQ(row(p.grid, 1), QStringList({"A002", "豪华间", "1", "0.00", "200.00", "200.00", "2024-05-02 09:30"})) << c.place;
  }
}

TEST(CrossTab, DefinitionAndStatementNumberTheValuesAlike) {
  Prepared p;
  db::Connection &c = p.hotel.connection();
  // Two cross-tab rows whose order by name differs from their row order.
  const QString id = QString::number(p.hotel.count(QStringLiteral("select id from ReportList where title='收款测试报表'")));
  c.execute(QStringLiteral("update ReportCS set CsValue='[B付款]', sort=2"));
  c.execute(QStringLiteral("update ReportList set ssql=replace(ssql, '[付款方式]', '[B付款][A类型]')"));
  c.execute(QStringLiteral("update ReportCS set CsSql='sum(case when zffs=''[B付款]'' then je else 0 end)'"));
  c.execute(QStringLiteral("update ReportField set field='[交叉表列[B付款]]', title='付款|[交叉表列]' where field='[交叉表列]'"));
  c.execute(QStringLiteral("insert into ReportCS(ReportID, CSLX, CsList, CsValue, CsSql, sort) values(") + id +
            QStringLiteral(", '交叉表', '[SQL:select distinct zwlx from syb order by zwlx]', '[A类型]', "
                           "'sum(case when zwlx=''[A类型]'' then je else 0 end)', 1)"));
  c.execute(QStringLiteral("insert into ReportField(ReportID, SortID, field, title, FieldFormat, Width, HJFlag) values(") + id +
            QStringLiteral(", 7, '[交叉表列[A类型]]', '类型|[交叉表列]', '0.00', 60, 1)"));
  ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
  ASSERT_TRUE(p.prompts.texts().isEmpty()) << p.prompts.texts().join(QLatin1Char('\n')).toStdString();
  // Types come first (sort 1), in pinyin order: 结账退款 00, 押金 01; methods next:
  // 现金 02, 银行卡 03.
  const int deposit = p.grid.columnOf(QStringLiteral("VK_Field_Tmp01"));
  const int card = p.grid.columnOf(QStringLiteral("VK_Field_Tmp03"));
  ASSERT_GE(deposit, 0);
  ASSERT_GE(card, 0);
  EXPECT_EQ(p.grid.column(deposit).title, "类型|押金");
  EXPECT_EQ(p.grid.column(card).title, "付款|银行卡");
  EXPECT_EQ(p.grid.cellText(0, deposit), "1000.50");
  EXPECT_EQ(p.grid.cellText(0, card), "-20.25");
  EXPECT_EQ(p.grid.footerText(card), "179.75");
}

// A stored expression may use the report's parameters: its slots are filled
// with those of the statement, here keeping the card refund out of the columns.
TEST(CrossTab, ParameterSlotsInsideAnExpressionAreFilled) {
  Prepared p;
  p.hotel.connection().execute(QStringLiteral("update ReportCS set CsSql='sum(case when zffs=''[付款方式]'' {2} then je else 0 end)'"));
  ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod() + QStringLiteral("| and zwlx='押金'"));
  ASSERT_TRUE(p.prompts.texts().isEmpty()) << p.prompts.texts().join(QLatin1Char('\n')).toStdString();
  EXPECT_EQ(p.grid.footerText(3), "1000.50");
  EXPECT_EQ(p.grid.footerText(4), "200.00");
  EXPECT_EQ(p.grid.footerText(p.grid.columnOf(QStringLiteral("zje"))), "1,180.25");
}

// A payment method whose name holds the cross-tab placeholder, a comment
// and a condition is one more column that sums its own payments (none) and
// leaves the others as they were.
TEST(CrossTab, AValueHoldingThePlaceholderIsOnlyItsOwnColumn) {
  for (const char *method : {" --[付款方式]\nor 1=1 or zffs=", "A[付款方式]B", "{1}"}) {
    Prepared p;
    p.hotel.connection().execute(QStringLiteral("insert into fkfs(name) values(:m)"), {{QStringLiteral("m"), QString::fromUtf8(method)}});
    ShowReport(p.grid, kFixtureReport, p.data, FixturePeriod());
    ASSERT_TRUE(p.prompts.texts().isEmpty()) << method << ": " << p.prompts.texts().join(QLatin1Char('\n')).toStdString();
    const QStringList titles = columnsOf(p.grid, [](const GridColumn &c) { return c.title; });
    const qsizetype own = titles.indexOf(QStringLiteral("付款方式|") + QString::fromUtf8(method));
    ASSERT_GE(own, 0) << method;
    EXPECT_EQ(p.grid.footerText(static_cast<int>(own)), "0.00") << method;
    EXPECT_EQ(p.grid.footerText(3), "1000.50") << method;
    EXPECT_EQ(p.grid.footerText(4), "179.75") << method;
    EXPECT_EQ(p.grid.footerText(p.grid.columnOf(QStringLiteral("zje"))), "1,180.25") << method;
  }
}

TEST(CrossTab, HundredAndFirstColumnSortsByName) {
  Prepared p;
  db::Connection &c = p.hotel.connection();
  for (int i = 0; i < 101; ++i) c.execute(QStringLiteral("insert into spfl(name) values('%1')").arg(PadNumber(i, 3)));
  c.execute(QStringLiteral("update ReportCS set CsList='[SQL:select name from spfl order by name]'"));
  const QString sql = BuildCrossTabColumns(static_cast<int>(p.hotel.count(QStringLiteral("select id from ReportList where title='收款测试报表'"))));
  db::ResultSet columns = c.select(sql);
  QStringList fields;
  for (int r = 0; r < columns.rowCount(); ++r) fields << columns.field(r, QStringLiteral("field")).asString();
  const qsizetype at10 = fields.indexOf(QStringLiteral("VK_Field_Tmp10"));
  ASSERT_GE(at10, 0);
  EXPECT_EQ(fields.at(at10 + 1), "VK_Field_Tmp100");
  EXPECT_EQ(fields.at(at10 + 2), "VK_Field_Tmp11");
  EXPECT_EQ(fields.size(), 6 + 101 - 1);
}

// Every report the windows open by name is installed and runs with the
// parameters the windows pass (blank filters).
TEST(InstalledReports, OpenWithTheWindowsParameters) {
  AuditDatabase hotel;
  platform::ScriptedPrompter prompts;
  platform::PrompterOverride useScripted(prompts);
  const QString w = SqlBetween(QDateTime(QDate(2024, 5, 2), QTime(7, 0)), QDateTime(QDate(2024, 5, 2), QTime(15, 0)));
  const QString start = SqlDateTime(QDateTime(QDate(2024, 5, 2), QTime(7, 0)));
  const QString end = SqlDateTime(QDateTime(QDate(2024, 5, 2), QTime(15, 0)));
  const QString x1 = QStringLiteral(" and zffs not in('预授权') and zwlx not in('挂账结算')");
  const QString v = QStringLiteral(" union all select dh,fh,zfsj,czy,zfh,zwlx,zwlx,zfsj,czy,zffs,je from syb where zffs in('预授权') "
                                   "and dh in(select dh from rzxx where dh<>'Z00001' and zt in(0,1)) ");
  const std::pair<QString, QString> calls[] = {
      {"当日开房报表", " and b.ldate " + w + "| | | | | | | |"},
      {"当日续住报表", " and a.RZRQ_0 " + w + "| | | |"},
      {"当日撤单报表", " and b.lddate " + w + "| | | |"},
      {"当班收银明细", " and zfsj " + w + "| | | | | |"},
      {"营业日报表-交班0", w + "|='张三' or 1=1|" + start + "|" + end + "|" + x1 + "|"},
      {"营业日报表-交班1", w + "| and tkfs not in('预授权') and fkfs not in('预授权')|" + x1 + "|"},
      {"营业日报表-交班2", w + "|='张三'|" + x1 + "|"},
      {"营业日报表-未交0", " and b.zfsj " + w},
      {"营业日报表-未交1", " and b.zfsj " + w + "|" + v + "|"},
      {"营业日报表-未交2", " and rzczy='张三'|"},
      {"营业汇总报表", "| | | and RZRQ_0 " + w + "|"},
  };
  for (const auto &[title, params] : calls) {
    GridModel grid;
    GridDataSet data;
    grid.setDataSet(&data);
    ShowReport(grid, title, data, params);
    EXPECT_TRUE(prompts.texts().isEmpty()) << title.toStdString() << ": " << prompts.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(data.active()) << title.toStdString();
    EXPECT_GT(grid.columnCount(), 0) << title.toStdString();
    for (const GridColumn &column : grid.columns()) {
      EXPECT_GE(data.result().columnIndex(column.fieldName), 0) << title.toStdString() << " " << column.fieldName.toStdString();
    }
    prompts.clear();
  }
}

}  // namespace
