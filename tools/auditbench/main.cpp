// auditbench: the night audit of one business day of a generated hotel, timed.
//
//   auditbench --folder DIR --rooms N --history DAYS [--top K] [--floor] [--no-report-history]
//
// Keeps (making it once) a hotel of N rooms with DAYS business days of
// front-desk history whose report tables hold every earlier day as audited,
// then audits the last day on a fresh copy and prints its time, the number of
// statements, and per statement form (literals taken out) the count and share
// of the time. With --floor it then runs the same statements on another copy
// straight through SQLite (floor.h), checks that both wrote the same report
// rows, and prints how many times the floor the audit took. With
// --no-report-history the report tables start empty: the day meets the
// front-desk history alone.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <map>

#include "auditcore/businessday.h"
#include "auditcore/datamodule.h"
#include "auditcore/nightaudit.h"
#include "auditcore/reportschema.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/commandline.h"
#include "tools/auditbench/benchhotel.h"
#include "tools/auditbench/floor.h"

namespace {

struct Shape {
  qint64 count = 0;
  qint64 nanoseconds = 0;
};

// The statement with its literals replaced, so statements of one kind add up.
QString shapeOf(const QString &sql) {
  static const QRegularExpression text(QStringLiteral("'(?:[^']|'')*'"));
  static const QRegularExpression number(QStringLiteral(R"(\b\d+(\.\d+)?\b)"));
  QString shape = sql.simplified();
  shape.replace(text, QStringLiteral("?"));
  shape.replace(number, QStringLiteral("#"));
  return shape;
}

constexpr const char *kUsage =
    "usage: auditbench --folder DIR --rooms N --history DAYS [--top K] [--floor] [--no-report-history]\n";

int usageError(const QString &problem) { return platform::cli::usageError("auditbench", problem.toStdString(), kUsage); }

// A whole number of at least `least`, or the reason it is not one.
bool readNumber(const QString &option, const QString &value, int least, int &number, QString &problem) {
  bool ok = false;
  number = value.toInt(&ok);
  if (ok && number >= least) return true;
  problem = QStringLiteral("bad value for %1: '%2' (a whole number of at least %3)").arg(option, value).arg(least);
  return false;
}

}  // namespace

int main(int argc, char *argv[]) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  QString folder, problem;
  int rooms = 0, history = 0, top = 8;
  bool floor = false, reportHistory = true;
  for (int i = 1; i < args.size(); i += 2) {
    const QString &option = args[i];
    if (option == QLatin1String("--floor") || option == QLatin1String("--no-report-history")) {
      if (option == QLatin1String("--floor")) floor = true;
      else reportHistory = false;
      --i;
      continue;
    }
    if (i + 1 >= args.size()) return usageError(QStringLiteral("%1 needs a value").arg(option));
    const QString &value = args[i + 1];
    bool ok = true;
    if (option == QLatin1String("--folder")) folder = value;
    else if (option == QLatin1String("--rooms")) ok = readNumber(option, value, 1, rooms, problem);
    else if (option == QLatin1String("--history")) ok = readNumber(option, value, 2, history, problem);
    else if (option == QLatin1String("--top")) ok = readNumber(option, value, 0, top, problem);
    else return usageError(QStringLiteral("unknown option %1").arg(option));
    if (!ok) return usageError(problem);
  }
  if (folder.isEmpty() || rooms == 0 || history == 0) {
    return usageError(QStringLiteral("--folder, --rooms and --history are required"));
  }

  auditbench::BenchHotel hotel{folder, rooms, history};
  hotel.reportHistory = reportHistory;
  try {
    auditbench::prepareKept(hotel);
    if (!auditbench::freshCopy(hotel, hotel.runName(), problem) ||
        (floor && !auditbench::freshCopy(hotel, hotel.floorName(), problem))) {
      std::fprintf(stderr, "auditbench: %s\n", qPrintable(problem));
      return 1;
    }
    std::vector<auditbench::Recorded> recorded;
    double seconds = 0;
    {
      auditcore::DataModuleScope scope;
      auditcore::Tdm &dm = scope.module();
      db::ConnectionSettings settings;
      settings.server = QStringLiteral("sqlite:") + QFileInfo(folder).absoluteFilePath();
      settings.database = hotel.runName();
      dm.setConnection(db::Connection::create(settings));
      dm.adoConn->open();
      auditcore::SysInfo.DbKind = 1;
      auditcore::SysInfo.UserName = QStringLiteral("bench");
      auditcore::UpgradeReportSchema();
      auditcore::LoadAuditTime();

      const QString last = hotel.lastDay().toString(QStringLiteral("yyyy-MM-dd"));
      std::map<QString, Shape> shapes;
      qint64 statements = 0, statementNanoseconds = 0;
      dm.adoConn->setStatementObserver([&](const QString &sql, const db::Params &params, qint64 nanoseconds) {
        if (floor) recorded.push_back({sql, params});
        ++statements;
        statementNanoseconds += nanoseconds;
        Shape &shape = shapes[shapeOf(sql)];
        ++shape.count;
        shape.nanoseconds += nanoseconds;
      });
      QElapsedTimer timer;
      timer.start();
      auditcore::RunNightAudit(last, auditcore::NightAuditSteps::WithLastAuditTime);
      const qint64 elapsed = timer.nsecsElapsed();
      dm.adoConn->setStatementObserver({});

      seconds = static_cast<double>(elapsed) / 1e9;
      std::printf("%d rooms, %d days of history%s: night audit of %s in %.3f s, %lld statements of %zu forms "
                  "(%.1f%% of the time in statements)\n",
                  rooms, history, reportHistory ? "" : " (no report history)", qPrintable(last), seconds, static_cast<long long>(statements), shapes.size(),
                  100.0 * static_cast<double>(statementNanoseconds) / static_cast<double>(elapsed));
      std::vector<std::pair<QString, Shape>> ranked(shapes.begin(), shapes.end());
      std::sort(ranked.begin(), ranked.end(),
                [](const auto &a, const auto &b) { return a.second.nanoseconds > b.second.nanoseconds; });
      for (int i = 0; i < top && i < static_cast<int>(ranked.size()); ++i) {
        const auto &[shape, figures] = ranked[static_cast<size_t>(i)];
        std::printf("  %7.3f s %5.1f%% %6lld x  %s\n", static_cast<double>(figures.nanoseconds) / 1e9,
                    100.0 * static_cast<double>(figures.nanoseconds) / static_cast<double>(elapsed),
                    static_cast<long long>(figures.count), qPrintable(shape.left(150)));
      }
    }
    if (floor) {
      const double floorSeconds = auditbench::runFloor(hotel.fileOf(hotel.floorName()), recorded);
      long long rows = 0;
      const QString difference = auditbench::compareReportRows(hotel.fileOf(hotel.runName()), hotel.fileOf(hotel.floorName()),
                                                               hotel.lastDay().toString(QStringLiteral("yyyy-MM-dd")), rows);
      if (!difference.isEmpty()) {
        std::fprintf(stderr, "auditbench: the floor wrote other report rows: %s\n", qPrintable(difference));
        return 1;
      }
      std::printf("floor: the same %zu statements straight through SQLite in %.3f s, the same %lld report rows; "
                  "the audit took %.2f times the floor\n",
                  recorded.size(), floorSeconds, rows, seconds / floorSeconds);
    }
  } catch (const db::Error &e) {
    std::fprintf(stderr, "auditbench: %s\n  in: %s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  } catch (const std::runtime_error &e) {
    std::fprintf(stderr, "auditbench: %s\n", e.what());
    return 1;
  }
  return 0;
}
