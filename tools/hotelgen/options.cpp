#include "tools/hotelgen/options.h"

#include "db/backends/embedded_schema.h"

namespace hotelgen {

tools::ParsedOptions<RunOptions> parseOptions(const QStringList &arguments) {
  tools::ParsedOptions<RunOptions> parsed;
  RunOptions &o = parsed.options;
  // Left at 0 until given: both are required.
  o.generation.rooms = 0;
  o.generation.days = 0;
  const QString aboveZero = QStringLiteral("a whole number above 0");
  parsed.error = tools::readNamedOptions(
      arguments,
      {
          {QStringLiteral("--folder"), tools::intoText(o.folder)},
          {QStringLiteral("--database"), tools::intoText(o.database)},
          {QStringLiteral("--rooms"), tools::intoWholeNumber(o.generation.rooms, 1, aboveZero)},
          {QStringLiteral("--days"), tools::intoWholeNumber(o.generation.days, 1, aboveZero)},
          {QStringLiteral("--start"),
           [&o](const QString &value) {
             o.generation.start = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
             return o.generation.start.isValid() ? QString() : QStringLiteral("a date yyyy-MM-dd");
           }},
          {QStringLiteral("--seed"),
           [&o](const QString &value) {
             bool ok = false;
             o.generation.seed = value.toULongLong(&ok);
             return ok ? QString() : QStringLiteral("a whole number");
           }},
          {QStringLiteral("--kind"),
           [&o](const QString &value) {
             o.kind = value.toLower();
             const bool known = o.kind == QLatin1String("tsql") || o.kind == QLatin1String("jet");
             return known ? QString() : QStringLiteral("tsql or jet");
           }},
          {QStringLiteral("--schema"), tools::intoText(o.schema)},
          {QStringLiteral("--replace"), tools::settingTo(o.replace, true), true},
      });
  if (!parsed.error.isEmpty()) return parsed;
  if (o.folder.isEmpty() || o.database.isEmpty() || o.generation.rooms == 0 || o.generation.days == 0 ||
      !o.generation.start.isValid()) {
    parsed.error = QStringLiteral("--folder, --database, --rooms, --days and --start are required");
  } else if (!db::embedded::isDatabaseName(o.database)) {
    parsed.error = QStringLiteral("bad value for --database: '%1' (a name, not a path)").arg(o.database);
  }
  return parsed;
}

}  // namespace hotelgen
