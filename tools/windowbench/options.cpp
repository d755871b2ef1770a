/*
 * Reads windowbench's command line into BenchOptions: the kept-hotel options that auditbench
 * defines, plus --window into only, with top set to 3 beforehand.
 */
#include "tools/windowbench/options.h"

namespace windowbench {

tools::ParsedOptions<BenchOptions> parseOptions(const QStringList &arguments) {
  tools::ParsedOptions<BenchOptions> parsed;
  BenchOptions &o = parsed.options;
  o.top = 3;
  std::vector<tools::NamedOption> options = auditbench::keptHotelOptions(o, 1);
  options.push_back({QStringLiteral("--window"), tools::intoText(o.only)});
  // The required values are checked only when every argument was read without error.
  parsed.error = tools::readNamedOptions(arguments, options);
  // The windows read the 30 days up to the shift they show.
  if (parsed.error.isEmpty() && (o.folder.isEmpty() || o.rooms == 0 || o.history < 30)) {
    parsed.error = QStringLiteral("--folder, --rooms and --history (at least 30 days) are required");
  }
  return parsed;
}

}  // namespace windowbench
