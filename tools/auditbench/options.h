#pragma once

#include <QString>
#include <QStringList>

#include <vector>

#include "tools/options/namedoptions.h"

namespace auditbench {

// How the benchmarks of a kept hotel (this one and windowbench) name it: the
// folder it is kept in and its size; and how many statement forms they list.
struct KeptHotelOptions {
  QString folder;
  int rooms = 0;
  int history = 0;  // business days
  int top = 0;      // statement forms listed
};

// The options that fill `o`; a history shorter than `leastHistory` is refused.
std::vector<tools::NamedOption> keptHotelOptions(KeptHotelOptions &o, int leastHistory);

// What auditbench's command line asks for.
struct BenchOptions : KeptHotelOptions {
  bool floor = false;
  bool reportHistory = true;
};

tools::ParsedOptions<BenchOptions> parseOptions(const QStringList &arguments);

}  // namespace auditbench
