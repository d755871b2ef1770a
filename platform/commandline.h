#pragma once

#include <cstdio>
#include <cstring>
#include <string>

// The command-line conventions every tool of the system keeps: "--help" (or
// "-h") prints the usage to standard output and succeeds; a wrong argument is
// named, with the reason, on standard error before the usage, and the tool
// exits with status 2.
namespace platform::cli {

constexpr int kUsageError = 2;

inline bool wantsHelp(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) return true;
  }
  return false;
}

inline int showUsage(const char *usage) {
  std::fputs(usage, stdout);
  return 0;
}

inline int usageError(const char *tool, const std::string &problem, const char *usage) {
  std::fprintf(stderr, "%s: %s\n%s", tool, problem.c_str(), usage);
  return kUsageError;
}

}  // namespace platform::cli
