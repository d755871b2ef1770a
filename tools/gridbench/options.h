#pragma once

#include <QString>
#include <QStringList>

#include "tools/options/namedoptions.h"

namespace gridbench {

// What gridbench's command line asks for.
struct BenchOptions {
  QString folder;
  int rooms = 0;
  int days = 0;
  QString report = QStringLiteral("当班收银明细");  // every payment of the hotel
  QString params = QStringLiteral(" | | | | | |");
};

tools::ParsedOptions<BenchOptions> parseOptions(const QStringList &arguments);

}  // namespace gridbench
