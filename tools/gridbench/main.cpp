// gridbench: a configured grid report over a generated hotel, timed as a person
// sees it: from the call that opens the report to the first painted rows, then
// scrolling to the last row and painting it.
//
//   gridbench --folder DIR --rooms N --days D [--report TITLE] [--params TEXT]
//
// Makes (once) a hotel of N rooms and D business days in DIR/grid-N-D.db and
// opens the report (default "当班收银明细", every payment of the hotel).

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTableView>

#include <cstdio>
#include <exception>

#include "auditcore/datamodule.h"
#include "auditcore/gridui/dbgrideh.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/commandline.h"
#include "tools/benchapp/benchapplication.h"
#include "tools/gridbench/options.h"
#include "tools/hotelgen/hotelgen.h"

namespace {

// Spins the event loop until the view has painted since `since`.
class PaintWatch : public QObject {
 public:
  explicit PaintWatch(QWidget *viewport) { viewport->installEventFilter(this); }
  bool painted = false;

 protected:
  bool eventFilter(QObject *, QEvent *event) override {
    if (event->type() == QEvent::Paint) painted = true;
    return false;
  }
};

// How long a paint may take before the report is taken to have failed.
constexpr qint64 kPaintLimitMs = 60000;

// Spins the event loop until the view has painted since `since`; -1 when it has
// not painted within the limit.
double waitForPaint(PaintWatch &watch, const QElapsedTimer &timer) {
  QElapsedTimer limit;
  limit.start();
  while (!watch.painted) {
    if (limit.elapsed() > kPaintLimitMs) return -1;
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

constexpr char kUsage[] = "usage: gridbench --folder DIR --rooms N --days D [--report TITLE] [--params TEXT]\n";

int usageError(const QString &problem) { return platform::cli::usageError("gridbench", problem.toStdString(), kUsage); }

int fail(const QString &problem) {
  std::fprintf(stderr, "gridbench: %s\n", qPrintable(problem));
  return 1;
}

}  // namespace

int main(int argc, char *argv[]) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  const std::unique_ptr<QApplication> app = tools::startBenchApplication(argc, argv);
  const tools::ParsedOptions<gridbench::BenchOptions> parsed = gridbench::parseOptions(app->arguments().mid(1));
  if (!parsed.error.isEmpty()) return usageError(parsed.error);
  const gridbench::BenchOptions &o = parsed.options;

  const QString name = QStringLiteral("grid-%1-%2").arg(o.rooms).arg(o.days);
  try {
    auditcore::DataModuleScope scope;
    auditcore::Tdm &dm = scope.module();
    db::ConnectionSettings settings;
    settings.server = QStringLiteral("sqlite:") + o.folder;
    settings.database = name;
    settings.createIfMissing = true;
    const bool made = QFileInfo::exists(o.folder + QLatin1Char('/') + name + QStringLiteral(".db"));
    dm.setConnection(db::Connection::create(settings));
    dm.adoConn->open();
    if (!made) {
      hotelgen::loadSchema(*dm.adoConn, hotelgen::defaultSchemaFile());
      hotelgen::Options options;
      options.rooms = o.rooms;
      options.days = o.days;
      options.start = QDate(2024, 1, 1);
      hotelgen::generate(*dm.adoConn, options);
    }
    auditcore::SysInfo.DbKind = 1;

    auditcore::DBGridEh grid;
    grid.setFooterRowCount(1);
    grid.resize(1000, 700);
    auditcore::GridDataSet data;
    PaintWatch watch(grid.view()->viewport());
    qint64 statementNanoseconds = 0;
    dm.adoConn->setStatementObserver([&statementNanoseconds](const QString &, const db::Params &, qint64 ns) { statementNanoseconds += ns; });
    QElapsedTimer timer;
    timer.start();
    auditcore::ShowReport(grid, o.report, data, o.params);
    // The report's own box has said why (on standard error here).
    if (!data.active()) return fail(QStringLiteral("the report \"%1\" did not open").arg(o.report));
    const double opened = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    grid.show();
    const double firstPaint = waitForPaint(watch, timer);
    if (firstPaint < 0) return fail(QStringLiteral("the grid did not paint within %1 s").arg(kPaintLimitMs / 1000));

    const int rows = grid.model().totalRows();
    double lastPaint = 0;
    if (rows > 0) {  // with no rows there is nothing to scroll to, and nothing repaints
      watch.painted = false;
      QElapsedTimer scroll;
      scroll.start();
      grid.scrollToRow(rows - 1);
      lastPaint = waitForPaint(watch, scroll);
      if (lastPaint < 0) return fail(QStringLiteral("the last row did not paint within %1 s").arg(kPaintLimitMs / 1000));
    }

    std::printf("%s: %d rows, %d columns\n", qPrintable(o.report), rows, grid.model().columnCount());
    std::printf("  statement and model   %8.1f ms (statements %.1f ms)\n", opened, static_cast<double>(statementNanoseconds) / 1e6);
    std::printf("  first paint           %8.1f ms (from the call)\n", firstPaint);
    std::printf("  scroll to the end     %8.1f ms (to the painted last row)\n", lastPaint);
  } catch (const db::Error &e) {
    std::fprintf(stderr, "gridbench: %s\n  in: %s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  } catch (const std::exception &e) {
    return fail(QString::fromLocal8Bit(e.what()));
  }
  return 0;
}
