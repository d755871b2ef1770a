// windowbench: the windows of the audit library on a generated hotel, timed.
//
//   windowbench --folder DIR --rooms N --history DAYS [--top K] [--window TEXT]
//
// On a fresh copy of auditbench's kept hotel of that size (made once, with
// every earlier day audited), given the handovers and hand-ins to finance of
// its history, with the clock at 10:00 the morning after its last business
// day (which ends at 03:00 on its own date: its shifts fall on the day
// before), opens every window export and presses every button and tab that
// reads, over the day shift of that business day (08:00 to 16:00), the
// calendar day of that shift and the 30 days up to it; the handover window
// opens as that shift ends. The last press starts the night audit of the day.
// Prints, as each is measured, the time until the window is ready (and the
// processor time of the window's thread, steadier on a busy machine),
// the statements run meanwhile and, per statement form (literals taken out),
// the count and share of the time of the K costliest. With --window only the
// windows whose opening line's name contains TEXT are run.
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>

#include "auditcore/datamodule.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "cipher/softkey.h"
#include "db/core/error.h"
#include "platform/clock.h"
#include "platform/commandline.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "tools/auditbench/benchhotel.h"
#include "tools/benchapp/benchapplication.h"
#include "tools/auditbench/statementform.h"
#include "tools/windowbench/options.h"
#include "tools/windowbench/shifthistory.h"
#include "tools/windowbench/windowlines.h"

namespace {

constexpr const char *kUsage = "usage: windowbench --folder DIR --rooms N --history DAYS [--top K] [--window TEXT]\n";

int usageError(const QString &problem) { return platform::cli::usageError("windowbench", problem.toStdString(), kUsage); }

double seconds(qint64 nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

void printLine(const windowbench::TimedLine &line, int top) {
  std::map<QString, std::pair<qint64, qint64>> forms;  // form: count, nanoseconds
  for (const auto &statement : line.statements) {
    auto &[count, nanoseconds] = forms[auditbench::formOf(statement.sql).form];
    ++count;
    nanoseconds += statement.nanoseconds;
  }
  std::printf("%8.3f %8.3f %5zu  %s\n", seconds(line.nanoseconds), seconds(line.cpuNanoseconds), line.statements.size(),
              qPrintable(line.name));
  std::vector<std::pair<QString, std::pair<qint64, qint64>>> ranked(forms.begin(), forms.end());
  std::sort(ranked.begin(), ranked.end(), [](const auto &a, const auto &b) { return a.second.second > b.second.second; });
  for (int i = 0; i < top && i < static_cast<int>(ranked.size()); ++i) {
    const auto &[form, figures] = ranked[static_cast<size_t>(i)];
    std::printf("          %7.3f %5.1f%% %4lld x  %s\n", seconds(figures.second),
                100.0 * static_cast<double>(figures.second) / static_cast<double>(std::max<qint64>(line.nanoseconds, 1)),
                static_cast<long long>(figures.first), qPrintable(form.left(240)));
  }
  for (const QString &message : line.messages) std::printf("          message: %s\n", qPrintable(message));
  std::fflush(stdout);
}

// A program folder whose "Setting.ini" names the embedded database `name`.
void writeSettings(const QString &programFolder, const QString &dataFolder, const QString &name) {
  platform::IniFile ini(programFolder + QStringLiteral("/Setting.ini"));
  const QString section = QStringLiteral("FrmMain");
  ini.writeString(section, QStringLiteral("StrDbServer"), QStringLiteral("sqlite:") + QFileInfo(dataFolder).absoluteFilePath());
  ini.writeString(section, QStringLiteral("StrDbName"), name);
  ini.writeString(section, QStringLiteral("StrDbUser"), QStringLiteral("bench"));
  ini.writeString(section, QStringLiteral("StrDbPsw"), cipher::EncryptStoredPassword(QStringLiteral("bench")));
}

// Upgrades the copy's report schema, as the first call of a new version
// does, so that no window pays for it; then finds the busiest operator, and a bill,
// room and guest of the last day's check-ins, and has that operator hand over
// the shifts of the whole history up to the one the windows show.
windowbench::BenchSubjects prepareCopy(const auditbench::BenchHotel &hotel, const QString &name) {
  db::ConnectionSettings settings;
  settings.server = QStringLiteral("sqlite:") + QFileInfo(hotel.folder).absoluteFilePath();
  settings.database = name;
  auditcore::DataModuleScope scope;
  scope.module().setConnection(db::Connection::create(settings));
  db::Connection *connection = scope.module().connection();
  connection->open();
  auditcore::SysInfo.DbKind = 1;
  auditcore::UpgradeReportSchema();
  windowbench::BenchSubjects s;
  s.lastDay = hotel.lastDay();
  const QDate workDay = s.workDay();
  const db::ResultSet busiest =
      connection->select(QStringLiteral("select top 1 czy from syb group by czy order by count(*) desc, czy"));
  if (!busiest.isEmpty()) s.shiftOperator = busiest.field(0, 0).asString().trimmed();
  const db::ResultSet stay = connection->select(
      QStringLiteral("select top 1 a.dh, b.fh, a.name from rzxx a, rzmx b where a.dh=b.dh and b.ldate>='%1' order by b.id")
          .arg(workDay.toString(QStringLiteral("yyyy-MM-dd"))));
  if (!stay.isEmpty()) {
    s.bill = stay.field(0, 0).asString().trimmed();
    s.room = stay.field(0, 1).asString().trimmed();
    s.guest = stay.field(0, 2).asString().trimmed();
  }
  s.shifts = windowbench::WriteShiftHistory(hotel.start.addDays(-1), workDay, s.shiftOperator);
  return s;
}

}  // namespace

int main(int argc, char *argv[]) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  const std::unique_ptr<QApplication> app = tools::startBenchApplication(argc, argv);
  const tools::ParsedOptions<windowbench::BenchOptions> parsed = windowbench::parseOptions(app->arguments().mid(1));
  if (!parsed.error.isEmpty()) return usageError(parsed.error);
  const windowbench::BenchOptions &o = parsed.options;

  auditbench::BenchHotel hotel{o.folder, o.rooms, o.history};
  const QString name = hotel.keptName() + QStringLiteral("-windows");
  QString problem;
  try {
    auditbench::prepareKept(hotel);
    if (!auditbench::freshCopy(hotel, name, problem)) {
      std::fprintf(stderr, "windowbench: %s\n", qPrintable(problem));
      return 1;
    }
    QTemporaryDir programFolder;
    writeSettings(programFolder.path(), o.folder, name);
    platform::setProgramFolder(programFolder.path());
    const windowbench::BenchSubjects subjects = prepareCopy(hotel, name);
    const platform::ClockOverride clock(QDateTime(subjects.lastDay, QTime(10, 0)));
    const QString timeFormat = QStringLiteral("yyyy-MM-dd HH:mm");
    std::printf("%d rooms, %d days of history: windows over business day %s (shift %s 08:00-16:00), operator %s\n"
                "%d handovers (every 8 hours, the last at %s), %d hand-ins to finance (daily at 16:00, the last at %s)\n"
                "  time s    cpu s stmts  line\n",
                o.rooms, o.history, qPrintable(subjects.lastDay.toString(QStringLiteral("yyyy-MM-dd"))),
                qPrintable(subjects.workDay().toString(QStringLiteral("yyyy-MM-dd"))), qPrintable(subjects.shiftOperator),
                subjects.shifts.handovers, qPrintable(subjects.shifts.lastHandover.toString(timeFormat)),
                subjects.shifts.handIns, qPrintable(subjects.shifts.lastHandIn.toString(timeFormat)));
    windowbench::TimedWindows timed([top = o.top](const windowbench::TimedLine &line) { printLine(line, top); }, o.only);
    windowbench::runWindowLines(timed, subjects);
    platform::setProgramFolder(QString());
  } catch (const db::Error &e) {
    std::fprintf(stderr, "windowbench: %s\n  in: %s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  } catch (const std::runtime_error &e) {
    std::fprintf(stderr, "windowbench: %s\n", e.what());
    return 1;
  }
  return 0;
}
