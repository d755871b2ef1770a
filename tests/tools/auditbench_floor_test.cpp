// The hand-written floor of auditbench must stay in step with the audit's
// statements: a whole audited day of a tiny hotel gives the same answers and
// report rows on both sides, and what the floor cannot match stops it.

#include <gtest/gtest.h>

#include <QDateTime>
#include <QProcess>
#include <QTemporaryDir>

#include <stdexcept>

#include "tools/auditbench/floor.h"
#include "tools/auditbench/sqlitefile.h"
#include "tools/auditbench/statementform.h"
#include "tools/auditbench/valuematch.h"

namespace auditbench {
namespace {

TEST(AuditBenchFloor, ATinyHotelsAuditedDayGivesTheEnginesAnswersAndReportRows) {
  // Without report history the day is the hotel's first audit, which issues
  // statements of its own.
  for (const QStringList &history : {QStringList(), QStringList{QStringLiteral("--no-report-history")}}) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    QProcess bench;
    bench.start(QStringLiteral(AUDITBENCH_PROGRAM),
                QStringList{QStringLiteral("--folder"), folder.path(), QStringLiteral("--rooms"), QStringLiteral("12"),
                            QStringLiteral("--history"), QStringLiteral("3"), QStringLiteral("--floor")} +
                    history);
    ASSERT_TRUE(bench.waitForFinished(120000));
    const QString out = QString::fromUtf8(bench.readAllStandardOutput());
    const QString err = QString::fromUtf8(bench.readAllStandardError());
    EXPECT_EQ(bench.exitCode(), 0) << history.join(' ').toStdString() << err.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("hand-written SQLite floor"))) << out.toStdString();
    EXPECT_TRUE(out.contains(QStringLiteral("the same results of all"))) << out.toStdString();
  }
}

TEST(AuditBenchFloor, AStatementsLiteralsComeOutInOrder) {
  const StatementForm f = formOf(QStringLiteral(
      "select  top 1 id from zwb\n where xmlx='房''租' and fk2=1 and sl>=0.5 and je=-93 and bz like '%Z00001 12%'"));
  EXPECT_EQ(f.form,
            QStringLiteral("select top # id from zwb where xmlx=? and fk2=# and sl>=# and je=-# and bz like ?"));
  const std::vector<std::pair<QString, bool>> expected = {{"1", false},   {"房'租", true}, {"1", false},
                                                          {"0.5", false}, {"93", false},   {"%Z00001 12%", true}};
  ASSERT_EQ(f.literals.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(f.literals[i].value, expected[i].first) << i;
    EXPECT_EQ(f.literals[i].isText, expected[i].second) << i;
  }
}

FloorValue floorText(const char *text) { return {SQLITE_TEXT, 0, 0, text}; }
FloorValue floorReal(double real) { return {SQLITE_FLOAT, 0, real, {}}; }

TEST(AuditBenchFloor, ValuesMatchAsNumbersInstantsAndExactTexts) {
  const QDateTime midnight(QDate(2024, 1, 30), QTime(0, 0));
  const struct {
    QVariant engine;
    FloorValue floor;
    bool same;
  } cases[] = {
      {QVariant(245541.7), floorReal(245541.69999999998), true},
      {QVariant(245541.7), floorReal(245541.7001), false},
      {QVariant(qint64{3}), floorReal(3.0), true},
      {QVariant(qint64{3}), floorText("3"), false},
      {QVariant(midnight), floorText("2024-01-30 00:00:00"), true},
      {QVariant(midnight), floorText("2024-01-30 00:00:01"), false},
      {QVariant(QStringLiteral("Z00001")), floorText("Z00001"), true},
      {QVariant(QStringLiteral("Z00001")), floorText("z00001"), false},
      {QVariant(QStringLiteral("")), FloorValue{}, false},
      {QVariant(), FloorValue{}, true},
  };
  for (const auto &c : cases) {
    EXPECT_EQ(sameValue(c.engine, c.floor), c.same)
        << describe(c.engine).toStdString() << " / " << describe(c.floor).toStdString();
  }
}

TEST(AuditBenchFloor, ReportRowsMatchWhateverIdsAndOrderEachSideGaveThem) {
  const QVariant day(QDateTime(QDate(2024, 1, 30), QTime(0, 0)));
  const db::ResultSet engine(
      {{QStringLiteral("id")}, {QStringLiteral("idate")}, {QStringLiteral("xm")}, {QStringLiteral("je")}},
      {{qint64{7}, day, QStringLiteral("餐费"), 10.5}, {qint64{8}, day, QStringLiteral("房费"), 288.0}});
  const auto floorRows = [](double roomCharge) {
    return std::vector<FloorValue>{
        {SQLITE_INTEGER, 1, 0, {}}, floorText("2024-01-30 00:00:00"), floorText("房费"), floorReal(roomCharge),
        {SQLITE_INTEGER, 2, 0, {}}, floorText("2024-01-30 00:00:00"), floorText("餐费"), floorReal(10.5)};
  };
  EXPECT_EQ(firstDifference(inValueOrder(engine), inValueOrder(floorRows(288), 4), 4, 1), QString());
  const QString difference = firstDifference(inValueOrder(engine), inValueOrder(floorRows(288.01), 4), 4, 1);
  EXPECT_TRUE(difference.contains(QStringLiteral("column je"))) << difference.toStdString();
}

// A plain file holding the one table the statements below read.
class FloorOnSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    file_ = folder_.filePath(QStringLiteral("floor.db"));
    const SqliteFile file(file_, SqliteFile::Runtime::Plain, true);
    file.exec(
        "create table 系统设置 (项目 TEXT PRIMARY KEY, ZFCS TEXT); insert into 系统设置 values ('CurrYYR', "
        "'2024-01-30')");
  }

  static RecordedStatement settingQuery(const QString &answer) {
    return {QStringLiteral("SELECT * FROM 系统设置 WHERE 项目='CurrYYR'"),
            {},
            0,
            true,
            db::ResultSet({{QStringLiteral("项目")}, {QStringLiteral("ZFCS")}},
                          {{QVariant(QStringLiteral("CurrYYR")), QVariant(answer)}})};
  }

  QString runFloor(const std::vector<RecordedStatement> &statements) const {
    try {
      HandWrittenFloor floor(file_);
      floor.prepare(statements);
      floor.run();
      return QString();
    } catch (const std::runtime_error &e) {
      return QString::fromUtf8(e.what());
    }
  }

  QTemporaryDir folder_;
  QString file_;
};

TEST_F(FloorOnSettings, TheEnginesAnswerPasses) {
  EXPECT_EQ(runFloor({settingQuery(QStringLiteral("2024-01-30"))}), QString());
}

TEST_F(FloorOnSettings, ADifferentAnswerStopsTheFloorWithTheStatementAndTheRow) {
  const QString problem = runFloor({settingQuery(QStringLiteral("2024-01-31"))});
  EXPECT_TRUE(problem.contains(QStringLiteral("WHERE 项目='CurrYYR'"))) << problem.toStdString();
  EXPECT_TRUE(problem.contains(QStringLiteral("row 1, column ZFCS"))) << problem.toStdString();
  EXPECT_TRUE(problem.contains(QStringLiteral("'2024-01-30'"))) << problem.toStdString();
}

TEST_F(FloorOnSettings, AFormWithoutAHandWrittenStatementIsNamed) {
  const RecordedStatement unknown{QStringLiteral("select ZFCS from 系统设置 where 项目='CurrYYR'"), {}, 0, true, {}};
  EXPECT_EQ(runFloor({unknown}),
            QStringLiteral("no hand-written statement for the form: select ZFCS from 系统设置 where 项目=?"));
}

}  // namespace
}  // namespace auditbench
