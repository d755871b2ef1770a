#include "tools/gridbench/options.h"

namespace gridbench {

tools::ParsedOptions<BenchOptions> parseOptions(const QStringList &arguments) {
  tools::ParsedOptions<BenchOptions> parsed;
  BenchOptions &o = parsed.options;
  const QString aboveZero = QStringLiteral("a whole number above 0");
  parsed.error = tools::readNamedOptions(
      arguments, {
                     {QStringLiteral("--folder"), tools::intoText(o.folder)},
                     {QStringLiteral("--rooms"), tools::intoWholeNumber(o.rooms, 1, aboveZero)},
                     {QStringLiteral("--days"), tools::intoWholeNumber(o.days, 1, aboveZero)},
                     {QStringLiteral("--report"), tools::intoText(o.report)},
                     {QStringLiteral("--params"), tools::intoText(o.params)},
                 });
  if (parsed.error.isEmpty() && (o.folder.isEmpty() || o.rooms == 0 || o.days == 0)) {
    parsed.error = QStringLiteral("--folder, and --rooms and --days above 0, are required");
  }
  return parsed;
}

}  // namespace gridbench
