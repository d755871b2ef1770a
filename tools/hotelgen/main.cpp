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
#include "db/backends/embedded_schema.h"
#include "platform/commandline.h"
#include "tools/hotelgen/hotelgen.h"
#include "tools/hotelgen/partialdatabase.h"

namespace {

constexpr const char *kUsage =
    "usage: hotelgen --folder DIR --database NAME --rooms N --days D --start yyyy-MM-dd\n"
    "                [--seed S] [--kind tsql|jet] [--schema FILE] [--replace]\n";

int usageError(const QString &problem) { return platform::cli::usageError("hotelgen", problem.toStdString(), kUsage); }

// What an option takes, for the message about a bad value.
QString expected(const QString &option) {
  if (option == QLatin1String("--rooms") || option == QLatin1String("--days")) return QStringLiteral("a whole number above 0");
  if (option == QLatin1String("--start")) return QStringLiteral("a date yyyy-MM-dd");
  if (option == QLatin1String("--seed")) return QStringLiteral("a whole number");
  return QStringLiteral("tsql or jet");
}

}  // namespace

int main(int argc, char **argv) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();

  QString folder, database, kind = QStringLiteral("tsql"), schema = hotelgen::defaultSchemaFile();
  hotelgen::Options options;
  bool replace = false, haveRooms = false, haveDays = false;
  const QStringList valued{QStringLiteral("--folder"), QStringLiteral("--database"), QStringLiteral("--rooms"),
                           QStringLiteral("--days"),   QStringLiteral("--start"),    QStringLiteral("--seed"),
                           QStringLiteral("--kind"),   QStringLiteral("--schema")};
  for (int i = 1; i < args.size(); ++i) {
    const QString &a = args[i];
    if (a == QLatin1String("--replace")) {
      replace = true;
      continue;
    }
    if (!valued.contains(a)) return usageError(QStringLiteral("unknown option %1").arg(a));
    if (i + 1 >= args.size()) return usageError(QStringLiteral("%1 needs a value").arg(a));
    const QString value = args[++i];
    bool ok = true;
    if (a == QLatin1String("--folder")) {
      folder = value;
    } else if (a == QLatin1String("--database")) {
      database = value;
    } else if (a == QLatin1String("--rooms")) {
      options.rooms = value.toInt(&ok);
      ok = ok && options.rooms > 0;
      haveRooms = true;
    } else if (a == QLatin1String("--days")) {
      options.days = value.toInt(&ok);
      ok = ok && options.days > 0;
      haveDays = true;
    } else if (a == QLatin1String("--start")) {
      options.start = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
      ok = options.start.isValid();
    } else if (a == QLatin1String("--seed")) {
      options.seed = value.toULongLong(&ok);
    } else if (a == QLatin1String("--kind")) {
      kind = value.toLower();
      ok = kind == QLatin1String("tsql") || kind == QLatin1String("jet");
    } else if (a == QLatin1String("--schema")) {
      schema = value;
    } else {
      return usageError(QStringLiteral("unknown option %1").arg(a));
    }
    if (!ok) return usageError(QStringLiteral("bad value for %1: '%2' (%3)").arg(a, value, expected(a)));
  }
  if (folder.isEmpty() || database.isEmpty() || !haveRooms || !haveDays || !options.start.isValid()) {
    return usageError(QStringLiteral("--folder, --database, --rooms, --days and --start are required"));
  }
  // Everything is checked before the first file is touched.
  if (!db::embedded::isDatabaseName(database)) {
    return usageError(QStringLiteral("bad value for --database: '%1' (a name, not a path)").arg(database));
  }
  if (!QFileInfo(schema).isReadable()) {
    return usageError(QStringLiteral("bad value for --schema: cannot read '%1'").arg(schema));
  }

  const hotelgen::PartialDatabase target(folder, database);
  const QString file = target.file();
  if (QFileInfo::exists(file) && !replace) {
    std::fprintf(stderr, "hotelgen: %s exists; --replace overwrites it\n", qPrintable(file));
    return 1;
  }
  db::ConnectionSettings settings = target.settings();
  settings.dialect = kind == QLatin1String("jet") ? db::Dialect::Jet : db::Dialect::TSql;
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
    hotelgen::loadSchema(*connection, schema);
    const qint64 schemaMs = timer.elapsed();
    const hotelgen::Counts counts = hotelgen::generate(*connection, options);
    connection->close();
    target.complete();
    const qint64 totalMs = timer.elapsed();
    std::printf("%s: %d rooms, %d business days from %s (seed %llu, %s)\n", qPrintable(file), counts.rooms,
                options.days, qPrintable(options.start.toString(QStringLiteral("yyyy-MM-dd"))),
                static_cast<unsigned long long>(options.seed), qPrintable(kind));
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
