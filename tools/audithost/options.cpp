#include "tools/audithost/options.h"

#include <cstdlib>
#include <cstring>

namespace audithost {
namespace {

std::optional<int32_t> integerOf(const std::string &text) {
  char *end = nullptr;
  const long parsed = std::strtol(text.c_str(), &end, 10);
  if (text.empty() || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return std::nullopt;
  return static_cast<int32_t>(parsed);
}

const Signature *exportNamed(const std::string &name) {
  for (const Signature &s : kExports) {
    if (name == s.name) return &s;
  }
  return nullptr;
}

// Whether `arguments` holds `option` at `at` and a value after it.
bool optionAt(const std::vector<std::string> &arguments, size_t at, const char *option) {
  return arguments.size() > at + 1 && arguments[at] == option;
}

}  // namespace

ParsedHostOptions parseOptions(const std::vector<std::string> &arguments) {
  ParsedHostOptions parsed;
  HostOptions &o = parsed.options;
  size_t at = 0;
  if (optionAt(arguments, at, "--lib")) {
    o.library = arguments[at + 1];
    at += 2;
  }
  if (optionAt(arguments, at, "--close-windows")) {
    o.closeWindowsAfter = integerOf(arguments[at + 1]);
    if (!o.closeWindowsAfter || *o.closeWindowsAfter < 0) {
      parsed.error = "--close-windows takes a number of milliseconds, not '" + arguments[at + 1] + "'";
      return parsed;
    }
    at += 2;
    if (optionAt(arguments, at, "--press")) {
      o.press = QString::fromLocal8Bit(arguments[at + 1]);
      at += 2;
    }
  }
  if (at == arguments.size()) {
    parsed.error = "no export named";
    return parsed;
  }
  o.call = exportNamed(arguments[at]);
  if (!o.call) {
    parsed.error = "no export is called " + arguments[at];
    return parsed;
  }
  const size_t given = arguments.size() - at - 1;
  const size_t count = std::strlen(o.call->arguments);
  if (given != count) {
    parsed.error = std::string(o.call->name) + " takes " + std::to_string(count) + " arguments, not " + std::to_string(given);
    return parsed;
  }
  for (size_t i = 0; i < count; ++i) {
    const std::string &argument = arguments[at + 1 + i];
    if (o.call->arguments[i] == 's') {
      o.texts.push_back(argument);
    } else if (const std::optional<int32_t> value = integerOf(argument)) {
      o.integers.push_back(*value);
    } else {
      parsed.error = "argument " + std::to_string(i + 1) + " of " + o.call->name + " must be a whole number, not '" +
                     argument + "'";
      return parsed;
    }
  }
  return parsed;
}

}  // namespace audithost
