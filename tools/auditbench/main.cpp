// auditbench: the night audit of one business day of a generated hotel, timed.
//
//   auditbench --folder DIR --rooms N --history DAYS [--top K]
//
// Makes (once) a hotel of N rooms with DAYS business days of history in
// DIR/bench-N-DAYS.db, audits the day before the last one untimed (its report
// rows are what the last day carries forward), then audits the last day and
// prints its time, the number of statements, and the statement shapes (literals
// taken out) that the time goes to.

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
#include "tools/hotelgen/hotelgen.h"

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

db::ConnectionSettings settingsFor(const QString &folder, const QString &name) {
  db::ConnectionSettings settings;
  settings.server = QStringLiteral("sqlite:") + folder;
  settings.database = name;
  settings.createIfMissing = true;
  return settings;
}

constexpr const char *kUsage = "usage: auditbench --folder DIR --rooms N --history DAYS [--top K]\n";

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
  for (int i = 1; i < args.size(); i += 2) {
    const QString &option = args[i];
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

  const QDate start(2024, 1, 1);
  const QString name = QStringLiteral("bench-%1-%2").arg(rooms).arg(history);
  try {
    auditcore::DataModuleScope scope;
    auditcore::Tdm &dm = scope.module();
    const bool made = QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral(".db"));
    dm.setConnection(db::Connection::create(settingsFor(folder, name)));
    dm.adoConn->open();
    if (!made) {
      QElapsedTimer timer;
      timer.start();
      hotelgen::loadSchema(*dm.adoConn, hotelgen::defaultSchemaFile());
      hotelgen::Options options;
      options.rooms = rooms;
      options.days = history;
      options.start = start;
      const hotelgen::Counts counts = hotelgen::generate(*dm.adoConn, options);
      std::printf("generated %d bills, %d charges, %d payments in %.1f s\n", counts.bills, counts.charges,
                  counts.payments, static_cast<double>(timer.elapsed()) / 1000.0);
    }
    auditcore::SysInfo.DbKind = 1;
    auditcore::SysInfo.UserName = QStringLiteral("bench");
    auditcore::UpgradeReportSchema();
    auditcore::LoadAuditTime();

    const QString last = start.addDays(history - 1).toString(QStringLiteral("yyyy-MM-dd"));
    const QString before = start.addDays(history - 2).toString(QStringLiteral("yyyy-MM-dd"));
    auditcore::RunNightAudit(before, auditcore::NightAuditSteps::WithLastAuditTime);

    std::map<QString, Shape> shapes;
    qint64 statements = 0;
    dm.adoConn->setStatementObserver([&](const QString &sql, qint64 nanoseconds) {
      ++statements;
      Shape &shape = shapes[shapeOf(sql)];
      ++shape.count;
      shape.nanoseconds += nanoseconds;
    });
    QElapsedTimer timer;
    timer.start();
    auditcore::RunNightAudit(last, auditcore::NightAuditSteps::WithLastAuditTime);
    const qint64 elapsed = timer.elapsed();
    dm.adoConn->setStatementObserver({});

    std::printf("%d rooms, %d days of history: night audit of %s in %.3f s, %lld statements\n", rooms, history,
                qPrintable(last), static_cast<double>(elapsed) / 1000.0, static_cast<long long>(statements));
    std::vector<std::pair<QString, Shape>> ranked(shapes.begin(), shapes.end());
    std::sort(ranked.begin(), ranked.end(),
              [](const auto &a, const auto &b) { return a.second.nanoseconds > b.second.nanoseconds; });
    for (int i = 0; i < top && i < static_cast<int>(ranked.size()); ++i) {
      const auto &[shape, figures] = ranked[static_cast<size_t>(i)];
      std::printf("  %7.3f s %6lld x  %s\n", static_cast<double>(figures.nanoseconds) / 1e9,
                  static_cast<long long>(figures.count), qPrintable(shape.left(150)));
    }
  } catch (const db::Error &e) {
    std::fprintf(stderr, "auditbench: %s\n  in: %s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  }
  return 0;
}
