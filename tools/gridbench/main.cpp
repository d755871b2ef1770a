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

#include "auditcore/datamodule.h"
#include "auditcore/gridui/dbgrideh.h"
#include "auditcore/sysinfo.h"
#include "db/core/error.h"
#include "platform/ui/cjkfont.h"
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

double waitForPaint(PaintWatch &watch, const QElapsedTimer &timer) {
  while (!watch.painted) QApplication::processEvents(QEventLoop::AllEvents, 5);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

int usage() {
  std::fputs("usage: gridbench --folder DIR --rooms N --days D [--report TITLE] [--params TEXT]\n", stderr);
  return 2;
}

}  // namespace

int main(int argc, char *argv[]) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::InstallCjkFonts();
  const QStringList args = app.arguments();
  QString folder;
  QString report = QStringLiteral("当班收银明细");
  QString params = QStringLiteral(" | | | | | |");
  int rooms = 0, days = 0;
  for (int i = 1; i + 1 < args.size(); i += 2) {
    if (args[i] == QLatin1String("--folder")) folder = args[i + 1];
    else if (args[i] == QLatin1String("--rooms")) rooms = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--days")) days = args[i + 1].toInt();
    else if (args[i] == QLatin1String("--report")) report = args[i + 1];
    else if (args[i] == QLatin1String("--params")) params = args[i + 1];
    else return usage();
  }
  if (folder.isEmpty() || rooms <= 0 || days <= 0) return usage();

  const QString name = QStringLiteral("grid-%1-%2").arg(rooms).arg(days);
  try {
    auditcore::DataModuleScope scope;
    auditcore::Tdm &dm = scope.module();
    db::ConnectionSettings settings;
    settings.server = QStringLiteral("sqlite:") + folder;
    settings.database = name;
    settings.createIfMissing = true;
    const bool made = QFileInfo::exists(folder + QLatin1Char('/') + name + QStringLiteral(".db"));
    dm.setConnection(db::Connection::create(settings));
    dm.adoConn->open();
    if (!made) {
      hotelgen::loadSchema(*dm.adoConn, hotelgen::defaultSchemaFile());
      hotelgen::Options options;
      options.rooms = rooms;
      options.days = days;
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
    auditcore::ShowReport(grid, report, data, params);
    const double opened = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    grid.show();
    const double firstPaint = waitForPaint(watch, timer);

    watch.painted = false;
    QElapsedTimer scroll;
    scroll.start();
    const int rows = grid.model().totalRows();
    grid.scrollToRow(rows - 1);
    const double lastPaint = waitForPaint(watch, scroll);

    std::printf("%s: %d rows, %d columns\n", qPrintable(report), rows, grid.model().columnCount());
    std::printf("  statement and model   %8.1f ms (statements %.1f ms)\n", opened, static_cast<double>(statementNanoseconds) / 1e6);
    std::printf("  first paint           %8.1f ms (from the call)\n", firstPaint);
    std::printf("  scroll to the end     %8.1f ms (to the painted last row)\n", lastPaint);
  } catch (const db::Error &e) {
    std::fprintf(stderr, "gridbench: %s\n  in: %s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  }
  return 0;
}
