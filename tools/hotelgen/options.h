#pragma once

#include <QString>
#include <QStringList>

#include "tools/hotelgen/hotelgen.h"
#include "tools/options/namedoptions.h"

namespace hotelgen {

// What hotelgen's command line asks for.
struct RunOptions {
  QString folder;
  QString database;  // a name within the folder, never a path
  QString kind = QStringLiteral("tsql");  // "tsql" or "jet", lower case
  QString schema = defaultSchemaFile();
  bool replace = false;
  Options generation;
};

// Everything the command line alone can tell is checked here; whether the
// schema can be read is left to the run.
tools::ParsedOptions<RunOptions> parseOptions(const QStringList &arguments);

}  // namespace hotelgen
