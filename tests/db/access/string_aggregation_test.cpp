// FOR XML PATH(''), the idiom of SQL Server 2005 that joins the texts of rows
// into one cell, usually under STUFF to drop the first separator. Without
// TYPE the text comes escaped as xml; with TYPE and .value() it comes back as
// it was. Other FOR XML forms are refused by name.

#include <gtest/gtest.h>

#include "statement_table_test.h"

using statement_cases::Case;

namespace {

constexpr const char *kPath = "Use PATH Mode with FOR XML";
constexpr const char *kStrings = "FOR XML Support for String Data Types";
constexpr const char *kType = "TYPE Directive in FOR XML Queries";

class StringAggregation : public StatementTableTest {
 protected:
  void SetUp() override {
    run("create table guest (id int primary key, dh varchar(10), xm nvarchar(20))");
    run("insert into guest values (1, 'R1', N'张三')");
    run("insert into guest values (2, 'R1', N'Tom & Jerry')");
    run("insert into guest values (3, 'R2', N'<VIP>')");
    run("insert into guest values (4, 'R2', null)");
    run("insert into guest values (5, 'R3', N'a' + char(13) + N'b')");
  }
};

TEST_F(StringAggregation, JoinsEachGroupsTextsInTheSubquerysOrder) {
  expectCases(kPath, {
      {"select stuff((select ',' + xm from guest order by id desc for xml path('')), 1, 1, '')",
       "a&#x0D;b,&lt;VIP&gt;,Tom &amp; Jerry,张三"},
      {"select dh, stuff((select ', ' + xm from guest g where g.dh = b.dh order by id for xml path(''), type)"
       ".value('.', 'nvarchar(max)'), 1, 2, '') as names from (select distinct dh from guest) b order by dh",
       "R1|张三, Tom & Jerry;R2|<VIP>;R3|a\rb"},
      // a NULL row adds nothing; no row at all gives NULL
      {"select (select xm + ';' from guest where dh = 'R2' for xml path(''))", "&lt;VIP&gt;;"},
      {"select (select ',' + xm from guest where dh = 'R9' for xml path(''))", nullptr},
      {"select (select top 2 cast(id as varchar(5)), '-' from guest order by id for xml path(''))", "1-2-"},
  });
}

TEST_F(StringAggregation, WithoutTypeTheTextIsEscapedAsXml) {
  expectCases(kStrings, {
      {"select (select ',' + xm from guest where dh = 'R1' order by id for xml path(''))", ",张三,Tom &amp; Jerry"},
      {"select (select xm as [text()] from guest where dh = 'R3' for xml path(''))", "a&#x0D;b"},
  });
  expectCases(kType, {
      {"select (select '' + xm from guest where dh = 'R3' for xml path(''), type).value('.', 'nvarchar(max)')", "a\rb"},
  });
}

TEST_F(StringAggregation, OtherFormsAreRefusedByName) {
  for (const auto &[sql, named] : std::vector<std::pair<const char *, const char *>>{
           {"select (select xm from guest for xml raw)", "FOR XML raw"},
           {"select (select xm from guest for xml auto)", "FOR XML auto"},
           {"select (select xm from guest for xml path('row'))", "row element name"},
           {"select (select xm as name from guest for xml path(''))", "named column"},
           {"select (select xm from guest for xml path(''), type)", "TYPE without .value"},
           {"select xm from guest for xml path('')", "FOR XML"},
       }) {
    expectRefused(sql, named);
  }
}

}  // namespace
