// The tools run as a person runs them: a failure ends the program with its
// reason and a non-zero status, never as a success or a wait without end.

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <signal.h>

#include "hotel_folder.h"
#include "program_run.h"

namespace {

using testsupport::ProgramCall;
using testsupport::ProgramRun;
using testsupport::runProgram;

TEST(ToolFailures, AreReportedWithTheirReason) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("missing"));
  const QString empty = dir.filePath(QStringLiteral("empty.sql"));
  QFile(empty).open(QIODevice::WriteOnly);
  const struct {
    QStringList arguments;
    QString named;
  } cases[] = {
      {{"native", missing}, missing + QStringLiteral("/native.db")},
      {{"engine", missing}, missing + QStringLiteral("/engine.db")},
      {{"translate", missing, "3"}, missing},
      {{"translate", empty, "3"}, empty + QStringLiteral(" holds no statement")},
  };
  for (const auto &c : cases) {
    const ProgramRun run = runProgram({QStringLiteral(ENGINEBENCH_PROGRAM), c.arguments});
    const std::string label = c.arguments.join(' ').toStdString() + "\n" + run.out.toStdString() + run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1) << label;
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("enginebench: "))) << label;
    EXPECT_TRUE(run.err.contains(c.named)) << label;
    EXPECT_EQ(run.out, QString()) << label;
  }
}

TEST(ToolFailures, NoProgramWaitsForEver) {
  QTemporaryDir dir;
  const testsupport::HotelFolder hotel(QStringLiteral(HOTELGEN_PROGRAM));
  const QStringList offscreen = hotel.environment();
  const QStringList noScreen = offscreen + QStringList{"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"};
  const struct {
    const char *what;
    ProgramCall call;
    QString said;
  } cases[] = {
      {"a report that does not exist",
       {QStringLiteral(GRIDBENCH_PROGRAM),
        {"--folder", dir.path(), "--rooms", "3", "--days", "1", "--report", "no such report"}},
       QStringLiteral("gridbench: the report \"no such report\" did not open")},
      {"a window export without a display",
       {QStringLiteral(AUDITHOST_PROGRAM), {"ShowVKRoomCheck", "1", "张三"}, noScreen},
       QStringLiteral("audithost: ShowVKRoomCheck shows a window, and there is no display")},
      {"a window export offscreen",
       {QStringLiteral(AUDITHOST_PROGRAM), {"VK_JB", "1", "2024-05-02 08:00:00", "2024-05-02 10:00:00", "张三"}, offscreen},
       QStringLiteral("--close-windows MS closes it")},
  };
  for (const auto &c : cases) {
    ProgramCall call = c.call;
    call.timeoutMs = 30000;
    const ProgramRun run = runProgram(call);
    const std::string label = std::string(c.what) + "\n" + run.err.toStdString();
    ASSERT_TRUE(run.finished) << label;
    EXPECT_EQ(run.exitCode, 1) << label;
    EXPECT_TRUE(run.err.contains(c.said)) << label;
  }
}

// A script reads the exit status where the front desk reads the code: both
// tell that the export failed, and the code is still printed.
TEST(ToolFailures, AuditHostExitsWithAFailureStatusWhenTheExportFails) {
  const struct {
    const char *what;
    QStringList arguments;
    bool settingsFile;
    const char *printed;  // empty: any code that is no failure
    int exitCode;
  } cases[] = {
      {"a test that succeeds", {"RoomDataChanged", "1", "2024-05-01"}, true, "", 0},
      {"a day that does not exist", {"DayRoomCheck", "1", "2024-13-45", "张三"}, true, "-99", 4},
      {"no settings file", {"RoomDataChanged", "1", "2024-05-01"}, false, "-2", 4},
  };
  for (const auto &c : cases) {
    const testsupport::HotelFolder hotel(QStringLiteral(HOTELGEN_PROGRAM));
    if (!c.settingsFile) QFile::remove(hotel.path(QStringLiteral("Setting.ini")));
    const ProgramRun run = runProgram({QStringLiteral(AUDITHOST_PROGRAM), c.arguments, hotel.environment()});
    const std::string label = std::string(c.what) + "\n" + run.out.toStdString() + run.err.toStdString();
    EXPECT_EQ(run.exitCode, c.exitCode) << label;
    if (*c.printed) {
      EXPECT_EQ(run.out.trimmed(), QString::fromUtf8(c.printed)) << label;
      EXPECT_TRUE(run.err.contains(QStringLiteral("error: "))) << label;
    } else {
      EXPECT_GE(run.out.trimmed().toInt(), 0) << label;
    }
  }
}

// Whether the process catches SIGTERM (its mask of caught signals in /proc).
bool catchesStop(qint64 pid) {
  QFile status(QStringLiteral("/proc/%1/status").arg(pid));
  if (!status.open(QIODevice::ReadOnly)) return false;
  for (const QByteArray &line : status.readAll().split('\n')) {
    if (line.startsWith("SigCgt:")) return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (SIGTERM - 1)) & 1;
  }
  return false;
}

// A stop that comes while a tray program starts ends it as a later one does:
// a regular end, and the stop in its log; never the signal's default action.
// The signal is sent as soon as the program catches it, which must be before
// its application object loads a platform plug-in.
TEST(ToolFailures, AStopSignalDuringTheStartEndsTheProgramCleanly) {
  const struct {
    const char *name;
    QString program;
    QStringList arguments;
    QString stopLine;
  } programs[] = {
      {"nightsvc", QStringLiteral(NIGHTSVC_PROGRAM), {"--until-audited", "2999-12-31"}, QStringLiteral("收到停止信号SIGTERM")},
      {"stationhub", QStringLiteral(STATIONHUB_PROGRAM), {}, QStringLiteral("stopping on \"SIGTERM\"")},
  };
  for (const auto &p : programs) {
    const testsupport::HotelFolder hotel(QStringLiteral(HOTELGEN_PROGRAM));
    hotel.setting(QStringLiteral("Main"), QStringLiteral("NetPort"), QStringLiteral("0"));
    QProcess process;
    process.setProcessEnvironment(testsupport::environmentOf(hotel.environment()));
    process.start(p.program, p.arguments);
    ASSERT_TRUE(process.waitForStarted()) << p.name;
    const qint64 pid = process.processId();
    QElapsedTimer waited;
    waited.start();
    while (!catchesStop(pid) && waited.elapsed() < 30000) {
    }
    ::kill(static_cast<pid_t>(pid), SIGSTOP);
    QFile maps(QStringLiteral("/proc/%1/maps").arg(pid));
    ASSERT_TRUE(maps.open(QIODevice::ReadOnly));
    EXPECT_FALSE(maps.readAll().contains("platforms/libq")) << p.name << ": the stop signals were caught only after the start began";
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    ::kill(static_cast<pid_t>(pid), SIGCONT);
    ASSERT_TRUE(process.waitForFinished(30000)) << p.name;
    const QString said = QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError());
    const std::string label = std::string(p.name) + "\n" + said.toStdString();
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << label;
    EXPECT_EQ(process.exitCode(), 0) << label;
    EXPECT_TRUE(said.contains(p.stopLine)) << label;
  }
}

QByteArray digestOf(const QString &file) {
  QFile f(file);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList hotelgenArguments(const QString &folder, int days) {
  return {"--folder", folder, "--database", "hotel", "--rooms", "40", "--days", QString::number(days), "--start", "2024-05-01"};
}

TEST(Hotelgen, ShowsItsProgressAndGivesTheNameOnlyToAWholeHotel) {
  QTemporaryDir dir;
  const QString hotel = dir.filePath(QStringLiteral("hotel.db"));

  // A tenth of the run at a time, on standard error beside the summary.
  const ProgramRun first = runProgram({QStringLiteral(HOTELGEN_PROGRAM), hotelgenArguments(dir.path(), 5)});
  ASSERT_EQ(first.exitCode, 0) << first.err.toStdString();
  for (int day = 1; day <= 5; ++day) {
    EXPECT_TRUE(first.err.contains(QStringLiteral("hotelgen: %1 of 5 business days written").arg(day))) << first.err.toStdString();
  }
  const QByteArray whole = digestOf(hotel);

  // Stopped half-way, a replacing run leaves the hotel it replaces as it was.
  QProcess interrupted;
  interrupted.start(QStringLiteral(HOTELGEN_PROGRAM), hotelgenArguments(dir.path(), 400) << QStringLiteral("--replace"));
  QString progress;
  QElapsedTimer waited;
  waited.start();
  while (!progress.contains(QStringLiteral("of 400 business days written")) && waited.elapsed() < 60000) {
    interrupted.waitForReadyRead(100);
    progress += QString::fromUtf8(interrupted.readAllStandardError());
  }
  ASSERT_TRUE(progress.contains(QStringLiteral("of 400 business days written"))) << progress.toStdString();
  ASSERT_EQ(interrupted.state(), QProcess::Running) << "the run was over before it could be stopped";
  interrupted.kill();
  interrupted.waitForFinished();
  EXPECT_EQ(digestOf(hotel), whole) << "the old hotel was touched before the new one was whole";

  // A whole run takes the name; nothing is left under the working name.
  const ProgramRun replacing =
      runProgram({QStringLiteral(HOTELGEN_PROGRAM), hotelgenArguments(dir.path(), 6) << QStringLiteral("--replace")});
  ASSERT_EQ(replacing.exitCode, 0) << replacing.err.toStdString();
  EXPECT_NE(digestOf(hotel), whole);
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("hotel.db")});

  // Without --replace an existing hotel stays.
  const ProgramRun refused = runProgram({QStringLiteral(HOTELGEN_PROGRAM), hotelgenArguments(dir.path(), 2)});
  EXPECT_EQ(refused.exitCode, 1);
  EXPECT_TRUE(refused.err.contains(QStringLiteral("--replace overwrites it"))) << refused.err.toStdString();
}

}  // namespace
