// GROUP BY with subtotals: WITH ROLLUP and WITH CUBE, ROLLUP(), CUBE() and
// GROUPING SETS, and GROUPING(). The rows are those of the example of the
// page "SELECT - GROUP BY - Transact-SQL", and so are the answers the page
// gives; each statement orders by GROUPING() and the keys, as SQL Server's
// order of the subtotal rows is otherwise not promised.

#include <gtest/gtest.h>

#include "statement_table_test.h"

using statement_cases::Case;  // expected: rows joined by ";", fields by "|", NULL as "<null>"

namespace {

constexpr const char *kGroupBy = "SELECT - GROUP BY - Transact-SQL";
constexpr const char *kGrouping = "GROUPING (Transact-SQL)";

class Subtotals : public StatementTableTest {
 protected:
  void SetUp() override {
    run("create table Sales (Country varchar(50), Region varchar(50), Sales int)");
    run("insert into Sales values (N'Canada', N'Alberta', 100)");
    run("insert into Sales values (N'Canada', N'British Columbia', 200)");
    run("insert into Sales values (N'Canada', N'British Columbia', 300)");
    run("insert into Sales values (N'United States', N'Montana', 100)");
  }
};

constexpr const char *kRolledUp =
    "Canada|Alberta|100;Canada|British Columbia|500;Canada|<null>|600;"
    "United States|Montana|100;United States|<null>|100;<null>|<null>|700";

TEST_F(Subtotals, RollupAddsASubtotalPerLeadingKeyAndAGrandTotal) {
  expectCases(kGroupBy, {
      {"select Country, Region, sum(Sales) as TotalSales from Sales group by rollup (Country, Region) "
       "order by grouping(Country), Country, grouping(Region), Region",
       kRolledUp},
      {"select Country, Region, sum(Sales) as TotalSales from Sales group by Country, Region with rollup "
       "order by grouping(Country), Country, grouping(Region), Region",
       kRolledUp},
      // A plain key before ROLLUP() is in every set: no grand total.
      {"select Country, Region, sum(Sales) from Sales group by Country, rollup (Region) "
       "order by Country, grouping(Region), Region",
       "Canada|Alberta|100;Canada|British Columbia|500;Canada|<null>|600;United States|Montana|100;"
       "United States|<null>|100"},
  });
}

TEST_F(Subtotals, CubeAddsTheSubtotalsOfEveryKey) {
  constexpr const char *cubed =
      "Canada|Alberta|100;Canada|British Columbia|500;Canada|<null>|600;"
      "United States|Montana|100;United States|<null>|100;"
      "<null>|Alberta|100;<null>|British Columbia|500;<null>|Montana|100;<null>|<null>|700";
  expectCases(kGroupBy, {
      {"select Country, Region, sum(Sales) as TotalSales from Sales group by cube (Country, Region) "
       "order by grouping(Country), Country, grouping(Region), Region",
       cubed},
      {"select Country, Region, sum(Sales) as TotalSales from Sales group by Country, Region with cube "
       "order by grouping(Country), Country, grouping(Region), Region",
       cubed},
  });
}

TEST_F(Subtotals, GroupingSetsGiveEachSetsRowsOnly) {
  expectCases(kGroupBy, {
      {"select Country, sum(Sales) from Sales group by grouping sets (Country, ()) order by grouping(Country), Country",
       "Canada|600;United States|100;<null>|700"},
      {"select Country, Region, sum(Sales) from Sales group by grouping sets ((Country, Region), ()) "
       "order by grouping(Country), Country, Region",
       "Canada|Alberta|100;Canada|British Columbia|500;United States|Montana|100;<null>|<null>|700"},
      {"select Country, Region, sum(Sales) from Sales group by grouping sets (Country, Region) "
       "order by grouping(Country), Country, Region",
       "Canada|<null>|600;United States|<null>|100;<null>|Alberta|100;<null>|British Columbia|500;<null>|Montana|100"},
      // The empty set gives its row even where nothing is read.
      {"select count(*), sum(Sales) from Sales where Sales > 1000 group by rollup (Country)", "0|<null>"},
  });
}

// GROUPING() tells a subtotal's NULL from a NULL of the data; HAVING, TOP,
// DISTINCT aggregates and labels made of the keys work on every row.
TEST_F(Subtotals, GroupingLabelsAndFiltersTheSubtotalRows) {
  run("insert into Sales values (N'Canada', null, 50)");
  expectCases(kGrouping, {
      {"select Region, grouping(Region), sum(Sales) from Sales where Country = 'Canada' group by Region with rollup "
       "order by grouping(Region), Region",
       "<null>|0|50;Alberta|0|100;British Columbia|0|500;<null>|1|650"},
      {"select case when grouping(Country) = 1 then 'All' else Country end as c, sum(Sales) as s from Sales "
       "group by Country with rollup order by grouping(Country) desc, s",
       "All|750;United States|100;Canada|650"},
  });
  expectCases(kGroupBy, {
      {"select Country, Region, sum(Sales) from Sales group by rollup (Country, Region) having sum(Sales) > 100 "
       "order by grouping(Country), Country, grouping(Region), Region",
       "Canada|British Columbia|500;Canada|<null>|650;<null>|<null>|750"},
      {"select top 2 Country, sum(Sales) as s from Sales group by Country with rollup order by s desc",
       "<null>|750;Canada|650"},
      // Distinct values are counted again for each subtotal, not added up.
      {"select Country, count(distinct Sales) from Sales group by Country with rollup order by grouping(Country), Country",
       "Canada|4;United States|1;<null>|4"},
      {"select Country, Region, sum(Sales) from Sales group by Country, Region with rollup order by 3 desc, 1, 2",
       "<null>|<null>|750;Canada|<null>|650;Canada|British Columbia|500;Canada|Alberta|100;"
       "United States|<null>|100;United States|Montana|100;Canada|<null>|50"},
  });
}

TEST_F(Subtotals, WhatTheyCannotMeanIsRefusedByName) {
  for (const auto &[sql, named] : std::vector<std::pair<const char *, const char *>>{
           {"select Country, grouping(Region) from Sales group by rollup (Country)", "GROUPING"},
           {"select Country, rank() over (order by sum(Sales)) from Sales group by rollup (Country)", "window"},
           {"select * from Sales group by rollup (Country, Region, Sales)", "SELECT *"},
           {"select Country from Sales group by rollup (Country) with rollup", "WITH ROLLUP"},
       }) {
    expectRefused(sql, named);
  }
}

}  // namespace
