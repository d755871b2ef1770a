#pragma once

#include <QString>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/audithost/exports.h"

namespace audithost {

// What audithost's command line asks for. Its options come first, in a fixed
// order: every argument after the export's name is one of the export's.
struct HostOptions {
  std::optional<std::string> library;        // the built library when not given
  std::optional<int32_t> closeWindowsAfter;  // milliseconds
  QString press;                             // a button's object name
  const Signature *call = nullptr;
  std::vector<int32_t> integers;  // the call's integer arguments, in order
  std::vector<std::string> texts;  // its text arguments, as given
};

struct ParsedHostOptions {
  HostOptions options;
  std::string error;  // empty when the command line is right
};

// `arguments` are the program's without its name, as the system gave them:
// texts reach the library byte for byte.
ParsedHostOptions parseOptions(const std::vector<std::string> &arguments);

}  // namespace audithost
