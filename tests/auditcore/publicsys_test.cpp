#include <gtest/gtest.h>

#include "auditcore/businessday.h"
#include "auditcore/publicsys.h"
#include "auditcore/sysinfo.h"
#include "platform/clock.h"
#include "platform/delphi.h"

using namespace auditcore;

namespace {

QDateTime at(const char *text) { return platform::StrToDateTime(QString::fromLatin1(text)); }

class KindScope {
 public:
  explicit KindScope(int kind) : saved_(SysInfo) { SysInfo.DbKind = kind; }
  ~KindScope() { SysInfo = saved_; }

 private:
  TSysInfo saved_;
};

TEST(QuotedLikeContains, TheValueMatchesOnlyItself) {
  struct Case {
    const char *value;
    const char *pattern;
  } const cases[] = {
      {"", "'%%'"},
      {"8101", "'%8101%'"},
      {"O'Brien", "'%O''Brien%'"},
      {"' or 1=1 --", "'%'' or 1=1 --%'"},
      {"50%", "'%50[%]%'"},
      {"a_b", "'%a[_]b%'"},
      {"[vip]", "'%[[]vip]%'"},
      {"*?#", "'%[*][?][#]%'"},
      {"张三", "'%张三%'"},
  };
  for (const Case &c : cases) EXPECT_EQ(QuotedLikeContains(QString::fromUtf8(c.value)), QString::fromUtf8(c.pattern)) << c.value;
}

TEST(SplitStr, TableOfCases) {
  struct Case {
    const char *source;
    const char *separator;
    QStringList expected;
  } const cases[] = {
      {"a,b,", ",", {"a", "b"}},  {",a", ",", {"", "a"}},        {"a,,b", ",", {"a", "", "b"}},
      {"", ",", {}},              {"abc", "", {"abc"}},          {"a||b||c", "||", {"a", "b", "c"}},
      {"押金,定金", ",", {"押金", "定金"}},
  };
  for (const Case &c : cases) {
    QStringList list{"stale"};
    SplitStr(QString::fromUtf8(c.source), QString::fromUtf8(c.separator), &list);
    EXPECT_EQ(list, c.expected) << c.source;
  }
  SplitStr(QStringLiteral("a"), QStringLiteral(","), nullptr);
  EXPECT_EQ(GetListItem({"a", "b"}, 1), "b");
  EXPECT_EQ(GetListItem({"a", "b"}, 2), "");
  EXPECT_EQ(GetListItem({"a", "b"}, -1), "");
  EXPECT_EQ(StrToIntSafe(QStringLiteral("12"), 5), 12);
  EXPECT_EQ(StrToIntSafe(QStringLiteral("x"), 5), 5);
}

TEST(DialectSnippets, BothKinds) {
  const QDateTime start = at("2024-05-01 03:00:00");
  const QDateTime end = at("2024-05-02 02:59:59");
  struct Case {
    const char *name;
    QString sqlServer;
    QString access;
    std::function<QString()> make;
  } const cases[] = {
      {"QuoteDateText", "'2024-03-05'", "#2024-03-05#", [] { return QuoteDateText(QStringLiteral("2024-03-05")); }},
      {"QuoteDateText quote", "'it''s'", "#it's#", [] { return QuoteDateText(QStringLiteral("it's")); }},
      {"QuoteDateTime", "'2024-05-01 03:00:00'", "#05-01-2024 03:00:00#", [&] { return QuoteDateTime(start); }},
      {"SqlDateTime", " '2024-05-01 03:00:00'", " #05-01-2024 03:00:00#", [&] { return SqlDateTime(start); }},
      {"SqlBetween", " between '2024-05-01 03:00:00' and '2024-05-02 02:59:59'",
       " between #05-01-2024 03:00:00# and #05-02-2024 02:59:59#", [&] { return SqlBetween(start, end); }},
      {"SqlDayRange", "rzrq between '2024-05-01 00:00:00' and '2024-05-02 23:59:59'",
       "rzrq between #2024-05-01 00:00:00# and #2024-05-02 23:59:59#",
       [&] { return SqlDayRange(QStringLiteral("rzrq"), start, end); }},
      {"SqlIsNullZero", "isnull(fk2, 0)", "iif(isnull(fk2), 0, fk2)", [] { return SqlIsNullZero(QStringLiteral("fk2")); }},
      {"SqlIsNullEmpty", "isnull(name,'')", "iif(isnull(name), '', name)", [] { return SqlIsNullEmpty(QStringLiteral("name")); }},
      {"SqlIdColumn", "id int IDENTITY (1, 1) PRIMARY KEY", "id counter PRIMARY KEY", [] { return SqlIdColumn(); }},
      {"SqlMoneyColumn", "je money", "je money", [] { return SqlMoneyColumn(QStringLiteral("je")); }},
  };
  for (const Case &c : cases) {
    {
      KindScope kind(1);
      EXPECT_EQ(c.make(), c.sqlServer) << c.name;
    }
    {
      KindScope kind(0);
      EXPECT_EQ(c.make(), c.access) << c.name;
    }
  }
  KindScope kind(2);  // any kind but 0 is SQL Server
  EXPECT_EQ(SqlIsNullZero(QStringLiteral("x")), "isnull(x, 0)");
}

TEST(PeriodDate, AllTwelveTypes) {
  const QDateTime base = at("2024-11-20 08:15:00");  // a Wednesday
  struct Case {
    int type;
    QDateTime base;
    const char *expected;
  } const cases[] = {
      {0, base, "2024-11-20 08:15:00"},  {1, base, "2024-11-20 08:15:00"},  {2, base, "2024-11-19 08:15:00"},
      {3, base, "2024-11-01 08:15:00"},  {4, base, "2024-10-01 08:15:00"},  {5, base, "2024-11-17 08:15:00"},
      {6, base, "2024-11-10 08:15:00"},  {7, base, "2024-10-01 08:15:00"},  {8, base, "2024-07-01 08:15:00"},
      {9, base, "2024-01-01 08:15:00"},  {10, base, "2023-01-01 08:15:00"}, {11, base, "2023-11-20 08:15:00"},
      // January: the month before is December of the year before.
      {4, at("2024-01-15 00:00:00"), "2023-12-01 00:00:00"},
      // Quarter edges.
      {7, at("2024-03-31 23:59:59"), "2024-01-01 23:59:59"},
      {7, at("2024-04-01 00:00:00"), "2024-04-01 00:00:00"},
      {8, at("2024-02-10 00:00:00"), "2023-10-01 00:00:00"},
      // A Sunday is its own week start.
      {5, at("2024-11-17 10:00:00"), "2024-11-17 10:00:00"},
      // 29 February a year back is 28 February.
      {11, at("2024-02-29 12:00:00"), "2023-02-28 12:00:00"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), PeriodDate(c.type, c.base)),
              QString::fromLatin1(c.expected))
        << "type " << c.type << " of " << c.base.toString().toStdString();
  }
  EXPECT_EQ(PeriodDateText(QStringLiteral("2024-11-20"), 6), "2024-11-10");
  EXPECT_THROW(PeriodDateText(QStringLiteral("someday"), 1), platform::ConvertError);
}

TEST(ReportPeriods, FromTheClockAndSettings) {
  platform::ClockOverride clock(at("2024-05-01 15:00:00"));  // a Wednesday
  const auto saved = std::make_tuple(ReportDayOffset1, ReportDayOffset2, ReportTime1, ReportTime2);
  ReportDayOffset1 = 0;
  ReportTime1 = QStringLiteral("00:00");
  ReportTime2 = QStringLiteral("08:00");
  struct Case {
    int offset2;
    int type;
    const char *end;
  } const ends[] = {
      {2, 0, "2024-05-02 08:00:59"}, {1, 0, "2024-04-30 08:00:59"}, {0, 0, "2024-05-01 08:00:59"},
      {0, 2, "2024-04-30 08:00:59"}, {0, 4, "2024-04-30 08:00:59"}, {0, 6, "2024-04-27 08:00:59"},
  };
  for (const Case &c : ends) {
    ReportDayOffset2 = c.offset2;
    EXPECT_EQ(platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), ReportPeriodEnd(c.type)), c.end)
        << c.offset2 << "/" << c.type;
  }
  struct Start {
    int offset1;
    int type;
    const char *start;
  } const starts[] = {
      {0, 0, "2024-05-01 00:00:00"}, {0, 2, "2024-04-30 00:00:00"}, {0, 3, "2024-05-01 00:00:00"},
      {0, 4, "2024-04-01 00:00:00"}, {0, 5, "2024-04-28 00:00:00"}, {0, 6, "2024-04-21 00:00:00"},
      {1, 0, "2024-04-30 00:00:00"},
  };
  for (const Start &c : starts) {
    ReportDayOffset1 = c.offset1;
    EXPECT_EQ(platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), ReportPeriodStart(c.type)), c.start)
        << c.offset1 << "/" << c.type;
  }
  std::tie(ReportDayOffset1, ReportDayOffset2, ReportTime1, ReportTime2) = saved;
}

TEST(BusinessDayWindow, EndsOneSecondBeforeTheAuditTime) {
  BusinessDayWindow w = BusinessDayWindowOf(QStringLiteral("2024-05-02"), QStringLiteral("03:00"));
  EXPECT_EQ(w.start, at("2024-05-01 03:00:00"));
  EXPECT_EQ(w.end, at("2024-05-02 02:59:59"));
  // A charge at 03:00:00 on the 2nd belongs to the day labelled the 3rd.
  const QDateTime charge = at("2024-05-02 03:00:00");
  EXPECT_GT(charge, w.end);
  w = BusinessDayWindowOf(QStringLiteral("2024-05-03"), QStringLiteral("03:00"));
  EXPECT_TRUE(charge >= w.start && charge <= w.end);
  w = BusinessDayWindowOf(QStringLiteral("2024-05-02"), QStringLiteral("00:00"));
  EXPECT_EQ(w.start, at("2024-05-01 00:00:00"));
  EXPECT_EQ(w.end, at("2024-05-01 23:59:59"));
}

}  // namespace
