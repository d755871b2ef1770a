/*
 * Builds the option table shared by the kept-hotel benchmarks and reads auditbench's arguments
 * through it. Forms listed default to eight, and a run is refused without folder, rooms and
 * history.
 */
#include "tools/auditbench/options.h"

namespace auditbench {

std::vector<tools::NamedOption> keptHotelOptions(KeptHotelOptions &o, int leastHistory) {
  return {
      {QStringLiteral("--folder"), tools::intoText(o.folder)},
      {QStringLiteral("--rooms"), tools::intoWholeNumber(o.rooms, 1)},
      {QStringLiteral("--history"), tools::intoWholeNumber(o.history, leastHistory)},
      {QStringLiteral("--top"), tools::intoWholeNumber(o.top, 0)},
  };
}

tools::ParsedOptions<BenchOptions> parseOptions(const QStringList &arguments) {
  tools::ParsedOptions<BenchOptions> parsed;
  BenchOptions &o = parsed.options;
  o.top = 8;
  // auditbench refuses a history shorter than two business days.
  std::vector<tools::NamedOption> options = keptHotelOptions(o, 2);
  options.push_back({QStringLiteral("--floor"), tools::settingTo(o.floor, true), true});
  options.push_back({QStringLiteral("--no-report-history"), tools::settingTo(o.reportHistory, false), true});
  parsed.error = tools::readNamedOptions(arguments, options);
  // Rooms and history start at zero, and reading them refuses values below their least, so a zero
  // left here means the option was never given. This check runs only when reading succeeded, so a
  // reading error is the one reported.
  if (parsed.error.isEmpty() && (o.folder.isEmpty() || o.rooms == 0 || o.history == 0)) {
    parsed.error = QStringLiteral("--folder, --rooms and --history are required");
  }
  return parsed;
}

}  // namespace auditbench
