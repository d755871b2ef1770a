// auditbench: the night audit of one business day of a generated hotel, timed.
//
//   auditbench --folder DIR --rooms N --history DAYS [--top K] [--floor] [--no-report-history]
//
// Keeps (making it once) a hotel of N rooms with DAYS business days of
// front-desk history whose report tables hold every earlier day as audited,
// then audits the last day on a fresh copy and prints its time, the number of
// statements, and per statement form (literals taken out) the count and share
// of the time. With --floor the same day's work, written by hand for plain
// SQLite (floor.h), runs on a plain copy of the hotel, each of its answers and
// report rows checked against the engine's, and the audit's time is printed
// beside the floor's with their ratio, per form too. With --no-report-history
// the report tables start empty: the day meets the front-desk history alone.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <map>

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/nightaudit.h"
#include "auditcore/report/dayreports.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/commandline.h"
#include "tools/auditbench/benchhotel.h"
#include "tools/auditbench/cputime.h"
#include "tools/auditbench/floor.h"
#include "tools/auditbench/floordatabase.h"
#include "tools/auditbench/options.h"
#include "tools/auditbench/recordingconnection.h"
#include "tools/auditbench/statementform.h"

namespace {

struct FormFigures {
  qint64 count = 0;
  qint64 engineNanoseconds = 0;
  qint64 floorNanoseconds = 0;
};

constexpr const char *kUsage =
    "usage: auditbench --folder DIR --rooms N --history DAYS [--top K] [--floor] [--no-report-history]\n";

int usageError(const QString &problem) {
  return platform::cli::usageError("auditbench", problem.toStdString(), kUsage);
}

double seconds(qint64 nanoseconds) { return static_cast<double>(nanoseconds) / 1e9; }

// The forms that cost the engine most; beside the floor, those that cost it
// most over what the floor took for them.
void printForms(const std::map<QString, FormFigures> &forms, qint64 engineNanoseconds, bool withFloor, int top) {
  std::vector<std::pair<QString, FormFigures>> ranked(forms.begin(), forms.end());
  const auto excess = [withFloor](const FormFigures &f) {
    return f.engineNanoseconds - (withFloor ? f.floorNanoseconds : 0);
  };
  std::sort(ranked.begin(), ranked.end(),
            [&](const auto &a, const auto &b) { return excess(a.second) > excess(b.second); });
  if (top > 0 && withFloor) std::printf("  engine s  share   count   floor s  times  form\n");
  for (int i = 0; i < top && i < static_cast<int>(ranked.size()); ++i) {
    const auto &[form, f] = ranked[static_cast<size_t>(i)];
    std::printf("  %7.3f %5.1f%% %6lld x", seconds(f.engineNanoseconds),
                100.0 * static_cast<double>(f.engineNanoseconds) / static_cast<double>(engineNanoseconds),
                static_cast<long long>(f.count));
    if (withFloor) {
      std::printf(
          "  %7.3f %6.1f", seconds(f.floorNanoseconds),
          static_cast<double>(f.engineNanoseconds) / static_cast<double>(std::max<qint64>(f.floorNanoseconds, 1)));
    }
    std::printf("  %s\n", qPrintable(form));
  }
}

// Audits `day` through the data module's connection, which `engine` is; the
// statements it ran and, in `nanoseconds`, its time less the recording's.
std::vector<auditbench::RecordedStatement> auditDay(const auditbench::RecordingConnection &engine, const QDate &day,
                                                    qint64 &nanoseconds, long long &cpuNanoseconds) {
  auditcore::SysInfo.DbKind = 1;
  auditcore::SysInfo.UserName = QStringLiteral("bench");
  auditcore::UpgradeReportSchema();
  auditcore::LoadAuditTime();
  // The day's reports are rehearsed once and rolled back, as the floor
  // rehearses its statements: both are timed against warm caches.
  {
    db::Transaction rehearsal(*auditcore::dm->adoConn);
    auditcore::CreateDayReports(day.toString(QStringLiteral("yyyy-MM-dd")));
  }
  const size_t before = engine.recorded().size();
  const qint64 copyingBefore = engine.copyingNanoseconds();
  QElapsedTimer timer;
  timer.start();
  const long long cpuBefore = auditbench::threadCpuNanoseconds();
  auditcore::RunNightAudit(day.toString(QStringLiteral("yyyy-MM-dd")), auditcore::NightAuditSteps::WithLastAuditTime);
  const qint64 copying = engine.copyingNanoseconds() - copyingBefore;
  cpuNanoseconds = auditbench::threadCpuNanoseconds() - cpuBefore - copying;
  nanoseconds = timer.nsecsElapsed() - copying;
  return {engine.recorded().begin() + static_cast<ptrdiff_t>(before), engine.recorded().end()};
}

}  // namespace

int main(int argc, char *argv[]) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  QCoreApplication app(argc, argv);
  const tools::ParsedOptions<auditbench::BenchOptions> parsed = auditbench::parseOptions(app.arguments().mid(1));
  if (!parsed.error.isEmpty()) return usageError(parsed.error);
  const auditbench::BenchOptions &o = parsed.options;

  auditbench::BenchHotel hotel{o.folder, o.rooms, o.history};
  hotel.reportHistory = o.reportHistory;
  QString problem;
  try {
    auditbench::prepareKept(hotel);
    if (!auditbench::freshCopy(hotel, hotel.runName(), problem)) {
      std::fprintf(stderr, "auditbench: %s\n", qPrintable(problem));
      return 1;
    }
    if (o.floor) auditbench::makeFloorDatabase(hotel.fileOf(hotel.keptName()), hotel.fileOf(hotel.floorName()));

    auditcore::DataModuleScope scope;
    auditcore::Tdm &dm = scope.module();
    db::ConnectionSettings settings;
    settings.server = QStringLiteral("sqlite:") + QFileInfo(o.folder).absoluteFilePath();
    settings.database = hotel.runName();
    auto recording = std::make_unique<auditbench::RecordingConnection>(db::Connection::create(settings));
    auditbench::RecordingConnection &engine = *recording;
    dm.setConnection(std::move(recording));
    dm.adoConn->open();
    const QDate last = hotel.lastDay();
    qint64 elapsed = 0;
    long long cpu = 0;
    const std::vector<auditbench::RecordedStatement> day = auditDay(engine, last, elapsed, cpu);
    std::map<QString, FormFigures> forms;
    qint64 statementNanoseconds = 0;
    for (const auto &statement : day) {
      FormFigures &figures = forms[auditbench::formOf(statement.sql).form];
      ++figures.count;
      figures.engineNanoseconds += statement.nanoseconds;
      statementNanoseconds += statement.nanoseconds;
    }
    std::printf("%d rooms, %d days of history%s: night audit of %s, %zu statements of %zu forms "
                "(%.1f%% of the time in statements)\n",
                o.rooms, o.history, o.reportHistory ? "" : " (no report history)",
                qPrintable(last.toString(QStringLiteral("yyyy-MM-dd"))), day.size(), forms.size(),
                100.0 * static_cast<double>(statementNanoseconds) / static_cast<double>(elapsed));
    if (!o.floor) {
      std::printf("engine %.3f s (CPU %.3f s)\n", seconds(elapsed), seconds(cpu));
      printForms(forms, elapsed, false, o.top);
      return 0;
    }
    auditbench::HandWrittenFloor handWritten(hotel.fileOf(hotel.floorName()));
    handWritten.prepare(day);
    const double floorSeconds = handWritten.run();
    const long long reportRows = handWritten.compareReportRows(engine.engine(), last);
    for (const auto &[form, nanoseconds] : handWritten.nanosecondsByForm()) forms[form].floorNanoseconds = nanoseconds;
    std::printf(
        "engine %.3f s, hand-written SQLite floor %.3f s, ratio %.2f "
        "(the same results of all %zu statements, the same %lld report rows)\n"
        "CPU: engine %.3f s, floor %.3f s, ratio %.2f\n",
        seconds(elapsed), floorSeconds, seconds(elapsed) / floorSeconds, day.size(), reportRows, seconds(cpu),
        handWritten.cpuSeconds(), seconds(cpu) / handWritten.cpuSeconds());
    printForms(forms, elapsed, true, o.top);
  } catch (const db::Error &e) {
    std::fprintf(stderr, "auditbench: %s\n  in: %s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  } catch (const std::runtime_error &e) {
    std::fprintf(stderr, "auditbench: %s\n", e.what());
    return 1;
  }
  return 0;
}
