// hotelgen: fills a new embedded database with a generated hotel.
//
//   hotelgen --folder DIR --database NAME --rooms N --days D --start yyyy-MM-dd
//            [--seed S] [--kind tsql|jet] [--schema FILE] [--replace]
//
// Creates DIR/NAME.db, loads the front desk's tables and writes N rooms and D
// business days from the start date on, then prints what it wrote. The hotel is
// written as DIR/NAME-partial.db and renamed when whole; --replace keeps the
// old database until then.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdio>
#include <exception>

#include "db/core/error.h"
#include "platform/commandline.h"
#include "tools/hotelgen/hotelgen.h"
#include "tools/hotelgen/options.h"
#include "tools/hotelgen/partialdatabase.h"
#include "tools/options/namedoptions.h"

namespace {

constexpr const char *kUsage =
    "usage: hotelgen --folder DIR --database NAME --rooms N --days D --start yyyy-MM-dd\n"
    "                [--seed S] [--kind tsql|jet] [--schema FILE] [--replace]\n";

int usageError(const QString &problem) { return platform::cli::usageError("hotelgen", problem.toStdString(), kUsage); }

}  // namespace

int main(int argc, char **argv) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  QCoreApplication app(argc, argv);
  tools::ParsedOptions<hotelgen::RunOptions> parsed = hotelgen::parseOptions(app.arguments().mid(1));
  if (!parsed.error.isEmpty()) return usageError(parsed.error);
  hotelgen::RunOptions &run = parsed.options;
  hotelgen::Options &options = run.generation;
  // Everything is checked before the first file is touched.
  if (!QFileInfo(run.schema).isReadable()) {
    return usageError(QStringLiteral("bad value for --schema: cannot read '%1'").arg(run.schema));
  }

  const hotelgen::PartialDatabase target(run.folder, run.database);
  const QString file = target.file();
  if (QFileInfo::exists(file) && !run.replace) {
    std::fprintf(stderr, "hotelgen: %s exists; --replace overwrites it\n", qPrintable(file));
    return 1;
  }
  db::ConnectionSettings settings = target.settings();
  settings.dialect = run.kind == QLatin1String("jet") ? db::Dialect::Jet : db::Dialect::TSql;
  // A line each tenth of the run, on standard error beside the summary.
  QElapsedTimer timer;
  options.dayWritten = [&options, &timer](int written) {
    if (written * 10 / options.days == (written - 1) * 10 / options.days) return;
    std::fprintf(stderr, "hotelgen: %d of %d business days written, %.1f s\n", written, options.days,
                 static_cast<double>(timer.elapsed()) / 1000.0);
  };

  try {
    timer.start();
    auto connection = db::Connection::create(settings);
    connection->open();
    hotelgen::loadSchema(*connection, run.schema);
    const qint64 schemaMs = timer.elapsed();
    const hotelgen::Counts counts = hotelgen::generate(*connection, options);
    connection->close();
    target.complete();
    const qint64 totalMs = timer.elapsed();
    std::printf("%s: %d rooms, %d business days from %s (seed %llu, %s)\n", qPrintable(file), counts.rooms,
                options.days, qPrintable(options.start.toString(QStringLiteral("yyyy-MM-dd"))),
                static_cast<unsigned long long>(options.seed), qPrintable(run.kind));
    std::printf("bills        %d (settled %d)\n", counts.bills, counts.settledBills);
    std::printf("stay lines   %d (hourly %d)\n", counts.stayLines, counts.hourlyStays);
    std::printf("charges      %d, total %s (and %d deposit lines)\n", counts.charges,
                qPrintable(counts.chargeTotal.toFixedString()), counts.depositLines);
    std::printf("payments     %d, total %s\n", counts.payments, qPrintable(counts.paymentTotal.toFixedString()));
    std::printf("room changes %d\n", counts.roomChanges);
    const int rows = counts.bills + counts.stayLines + counts.charges + counts.depositLines + counts.payments +
                     2 * counts.roomChanges;
    std::printf("time         %.2f s (schema %.2f s), %.1f us per row\n", totalMs / 1000.0, schemaMs / 1000.0,
                rows ? (totalMs - schemaMs) * 1000.0 / rows : 0.0);
  } catch (const db::Error &e) {
    std::fprintf(stderr, "hotelgen: %s\n%s\n", qPrintable(e.message()), qPrintable(e.sql()));
    return 1;
  } catch (const std::exception &e) {
    std::fprintf(stderr, "hotelgen: %s\n", e.what());
    return 1;
  }
  return 0;
}
