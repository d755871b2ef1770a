// The named-option command lines of the generator and the benchmarks, read
// without running the tools.

#include <gtest/gtest.h>

#include <functional>

#include "tools/auditbench/options.h"
#include "tools/gridbench/options.h"
#include "tools/hotelgen/options.h"
#include "tools/windowbench/options.h"

namespace {

// Each tool's parser takes its named options in any order, and an option given twice keeps its
// last value, so the generator here gets 6 rooms, not 5.
TEST(ToolOptions, NamedOptionsInAnyOrderTheLastOneWinning) {
  // --replace is a flag without a value, so the --folder after it is read as the next option
  // rather than as its value.
  const auto hotel = hotelgen::parseOptions({"--rooms", "5", "--replace", "--folder", "f", "--database", "h", "--days",
                                             "2", "--start", "2024-05-01", "--kind", "JET", "--seed", "7", "--rooms", "6"});
  ASSERT_EQ(hotel.error, QString());
  EXPECT_EQ(hotel.options.folder, "f");
  EXPECT_EQ(hotel.options.database, "h");
  EXPECT_EQ(hotel.options.generation.rooms, 6);
  EXPECT_EQ(hotel.options.generation.days, 2);
  EXPECT_EQ(hotel.options.generation.start, QDate(2024, 5, 1));
  EXPECT_EQ(hotel.options.generation.seed, 7u);
  // JET on the command line is expected back as jet, so the kind is stored in lower case whatever
  // case it was given in.
  EXPECT_EQ(hotel.options.kind, "jet");
  EXPECT_TRUE(hotel.options.replace);
  // No --schema is given, so the schema falls back to the generator's default schema file.
  EXPECT_EQ(hotel.options.schema, hotelgen::defaultSchemaFile());

  // --floor and --no-report-history are flags, and --top accepts 0.
  const auto audit = auditbench::parseOptions({"--floor", "--folder", "f", "--rooms", "1", "--history", "2", "--top", "0",
                                               "--no-report-history"});
  ASSERT_EQ(audit.error, QString());
  EXPECT_EQ(audit.options.folder, "f");
  EXPECT_EQ(audit.options.rooms, 1);
  EXPECT_EQ(audit.options.history, 2);
  EXPECT_EQ(audit.options.top, 0);
  EXPECT_TRUE(audit.options.floor);
  EXPECT_FALSE(audit.options.reportHistory);
  // Without --top, --floor or --no-report-history, the defaults show: top is 8, floor is off and
  // report history is on.
  const auto plainAudit = auditbench::parseOptions({"--folder", "f", "--rooms", "1", "--history", "2"});
  EXPECT_EQ(plainAudit.options.top, 8);
  EXPECT_FALSE(plainAudit.options.floor);
  EXPECT_TRUE(plainAudit.options.reportHistory);

  // A non-ASCII window name passes through unchanged into options.only, and top defaults to 3 for
  // this tool.
  const auto windows =
      windowbench::parseOptions({"--window", "交班", "--history", "30", "--rooms", "40", "--folder", "f"});
  ASSERT_EQ(windows.error, QString());
  EXPECT_EQ(windows.options.only, "交班");
  EXPECT_EQ(windows.options.rooms, 40);
  EXPECT_EQ(windows.options.history, 30);
  EXPECT_EQ(windows.options.top, 3);

  const auto grid = gridbench::parseOptions({"--folder", "f", "--rooms", "3", "--days", "4", "--params", "a|b"});
  ASSERT_EQ(grid.error, QString());
  EXPECT_EQ(grid.options.rooms, 3);
  EXPECT_EQ(grid.options.days, 4);
  // Without --report, the built-in report name is used; the value of --params, pipe included, is
  // kept verbatim.
  EXPECT_EQ(grid.options.report, "当班收银明细");
  EXPECT_EQ(grid.options.params, "a|b");
}

// Each case pairs one tool's parser and arguments with the exact error text expected. Parsing
// stops at the first bad token: with --days x --bogus, the bad days value is reported, not the
// unknown option. Required options are checked only after every given option parsed cleanly.
TEST(ToolOptions, AWrongCommandLineIsNamed) {
  using Parse = std::function<QString(const QStringList &)>;
  // Each lambda reduces a parse result to its error text, so all four parsers fit one Parse type
  // and one table.
  const Parse hotelgen = [](const QStringList &a) { return hotelgen::parseOptions(a).error; };
  const Parse auditbench = [](const QStringList &a) { return auditbench::parseOptions(a).error; };
  const Parse windowbench = [](const QStringList &a) { return windowbench::parseOptions(a).error; };
  const Parse gridbench = [](const QStringList &a) { return gridbench::parseOptions(a).error; };
  // This is a complete valid generator command line. Dropping its first two tokens loses --folder,
  // so the required-options message is expected. Appending --database ../up overrides the name
  // with a path, which is rejected.
  const QStringList hotel{"--folder", "f", "--database", "h", "--rooms", "5", "--days", "2", "--start", "2024-05-01"};
  const struct {
    const char *tool;
    Parse parse;
    QStringList arguments;
    const char *error;
  } cases[] = {
      {"hotelgen", hotelgen, {"--colour", "red"}, "unknown option --colour"},
      {"hotelgen", hotelgen, {"f"}, "unknown option f"},
      {"hotelgen", hotelgen, {"--rooms=5"}, "unknown option --rooms=5"},
      {"hotelgen", hotelgen, {"--rooms"}, "--rooms needs a value"},
      {"hotelgen", hotelgen, {"--rooms", "0"}, "bad value for --rooms: '0' (a whole number above 0)"},
      {"hotelgen", hotelgen, {"--start", "2024-02-30"}, "bad value for --start: '2024-02-30' (a date yyyy-MM-dd)"},
      {"hotelgen", hotelgen, {"--seed", "-"}, "bad value for --seed: '-' (a whole number)"},
      {"hotelgen", hotelgen, {"--kind", "odbc"}, "bad value for --kind: 'odbc' (tsql or jet)"},
      {"hotelgen", hotelgen, {"--days", "x", "--bogus"}, "bad value for --days: 'x' (a whole number above 0)"},
      {"hotelgen", hotelgen, hotel.mid(2), "--folder, --database, --rooms, --days and --start are required"},
      {"hotelgen", hotelgen, hotel + QStringList{"--database", "../up"},
       "bad value for --database: '../up' (a name, not a path)"},
      {"auditbench", auditbench, {"--floor", "--bogus"}, "unknown option --bogus"},
      {"auditbench", auditbench, {"--folder"}, "--folder needs a value"},
      {"auditbench", auditbench, {"--history", "1"}, "bad value for --history: '1' (a whole number of at least 2)"},
      {"auditbench", auditbench, {"--top", "-1"}, "bad value for --top: '-1' (a whole number of at least 0)"},
      {"auditbench", auditbench, {"--folder", "f", "--rooms", "3"}, "--folder, --rooms and --history are required"},
      {"windowbench", windowbench, {"--bogus"}, "unknown option --bogus"},
      {"windowbench", windowbench, {"--window"}, "--window needs a value"},
      {"windowbench", windowbench, {"--rooms", "many"}, "bad value for --rooms: 'many' (a whole number of at least 1)"},
      {"windowbench", windowbench, {"--folder", "f", "--rooms", "3", "--history", "29"},
       "--folder, --rooms and --history (at least 30 days) are required"},
      {"gridbench", gridbench, {"--bogus", "1"}, "unknown option --bogus"},
      {"gridbench", gridbench, {"--folder", "f", "--days"}, "--days needs a value"},
      {"gridbench", gridbench, {"--rooms", "many"}, "bad value for --rooms: 'many' (a whole number above 0)"},
      {"gridbench", gridbench, {"--folder", "f", "--rooms", "3"},
       "--folder, and --rooms and --days above 0, are required"},
  };
  for (const auto &c : cases) {
    // The tool name and joined arguments are streamed into the failure message, so a failing row
    // can be told apart from the others.
    EXPECT_EQ(c.parse(c.arguments), QString::fromUtf8(c.error)) << c.tool << " " << c.arguments.join(' ').toStdString();
  }
}

}  // namespace
