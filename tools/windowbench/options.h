#pragma once

#include <QString>
#include <QStringList>

#include "tools/auditbench/options.h"
#include "tools/options/namedoptions.h"

namespace windowbench {

// What windowbench's command line asks for; its history is at least a month.
struct BenchOptions : auditbench::KeptHotelOptions {
  QString only;  // runs only the windows whose opening line's name holds it
};

tools::ParsedOptions<BenchOptions> parseOptions(const QStringList &arguments);

}  // namespace windowbench
