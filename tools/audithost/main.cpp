// audithost: stands in for the front-desk client. Loads the audit library with
// dlopen, calls one export by name with the given arguments and prints the
// result code, and on standard error the reason the library gives for a failure.
//
//   audithost [--lib PATH] [--close-windows MS [--press BUTTON]] EXPORT ARG...
//
// Integer arguments are given as numbers, texts as they are. With
// --close-windows the host runs its own widget application, as the front desk
// does, and every MS milliseconds closes the window the library shows, as a
// person would; with --press it first presses, once, the window's button of
// that name (as "btnOK"), so that a window's work can be done through the host.

#include <dlfcn.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/commandline.h"
#include "platform/ui/screen.h"

namespace {

using Text = const char *;

constexpr int kExportFailed = 4;  // the export answered with a failure code

struct Signature {
  const char *name;
  const char *arguments;  // 'i' integer, 's' text
  bool window = false;    // shows a window and waits until someone closes it
};

constexpr Signature kExports[] = {
    {"ShowVKRoomCheck", "is", true}, {"AutoRoomCheck", "is"},        {"SGRoomCheck", "is", true},
    {"DayRoomCheck", "iss"},         {"DayRoomCheckEx", "iss"},      {"RoomDataChanged", "is"},
    {"VK_JBCheck", "isss", true},    {"VK_KTXBB", "is", true},       {"VK_JB", "isss", true},
    {"VK_ZWSYB_FK", "iisss"},        {"VK_ZWSYB_YJ", "iiss"},        {"VK_ZWSYB_CXFPYJ", "iss"},
};

bool parseInteger(const char *text, int32_t &value) {
  char *end = nullptr;
  const long parsed = std::strtol(text, &end, 10);
  if (*text == '\0' || *end != '\0' || parsed < INT32_MIN || parsed > INT32_MAX) return false;
  value = static_cast<int32_t>(parsed);
  return true;
}

std::string usageText() {
  std::string text =
      "usage: audithost [--lib PATH] [--close-windows MS [--press BUTTON]] EXPORT ARG...\nexports (i a whole number, s a "
      "text):";
  for (const Signature &s : kExports) text += std::string(" ") + s.name + "(" + s.arguments + ")";
  return text + "\n";
}

int usageError(const std::string &problem) { return platform::cli::usageError("audithost", problem, usageText().c_str()); }

}  // namespace

int main(int argc, char **argv) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(usageText().c_str());
  std::string library = AUDITLIB_DEFAULT_PATH;
  int first = 1;
  if (argc > 2 && std::strcmp(argv[1], "--lib") == 0) {
    library = argv[2];
    first = 3;
  }
  int32_t closeAfter = -1;
  if (argc > first + 1 && std::strcmp(argv[first], "--close-windows") == 0) {
    if (!parseInteger(argv[first + 1], closeAfter) || closeAfter < 0) {
      return usageError(std::string("--close-windows takes a number of milliseconds, not '") + argv[first + 1] + "'");
    }
    first += 2;
  }
  QString pressName;
  if (closeAfter >= 0 && argc > first + 1 && std::strcmp(argv[first], "--press") == 0) {
    pressName = QString::fromLocal8Bit(argv[first + 1]);
    first += 2;
  }
  if (argc <= first) return usageError("no export named");
  const Signature *signature = nullptr;
  for (const Signature &s : kExports) {
    if (std::strcmp(s.name, argv[first]) == 0) signature = &s;
  }
  if (!signature) return usageError(std::string("no export is called ") + argv[first]);
  const size_t count = std::strlen(signature->arguments);
  if (static_cast<size_t>(argc - first - 1) != count) {
    return usageError(std::string(signature->name) + " takes " + std::to_string(count) + " arguments, not " +
                      std::to_string(argc - first - 1));
  }

  std::vector<int32_t> integers;
  std::vector<Text> texts;
  for (size_t i = 0; i < count; ++i) {
    const char *argument = argv[first + 1 + static_cast<int>(i)];
    if (signature->arguments[i] == 'i') {
      int32_t value = 0;
      if (!parseInteger(argument, value)) {
        return usageError("argument " + std::to_string(i + 1) + " of " + signature->name + " must be a whole number, not '" +
                          argument + "'");
      }
      integers.push_back(value);
    } else {
      texts.push_back(argument);
    }
  }

  // A window export brings up the host's own application, as the front desk
  // does, so that the host knows whether anyone can see the window.
  if (closeAfter >= 0 || signature->window) {
    qputenv("QT_QPA_PLATFORM", platform::screenMayBeThere() ? platform::platformsToTry() : QByteArray("offscreen"));
    static int qtArgc = 1;
    static char *qtArgv[] = {argv[0], nullptr};
    new QApplication(qtArgc, qtArgv);  // lives until the process ends
  }
  if (closeAfter < 0 && signature->window && !platform::canShowBoxes(QGuiApplication::platformName())) {
    std::fprintf(stderr,
                 "audithost: %s shows a window, and there is no display to show it on; "
                 "--close-windows MS closes it after MS milliseconds\n",
                 signature->name);
    return 1;
  }
  if (closeAfter >= 0) {
    auto *closer = new QTimer;
    closer->setInterval(closeAfter);
    QObject::connect(closer, &QTimer::timeout, [pressName, pressed = false]() mutable {
      QWidget *window = QApplication::activeModalWidget();
      if (!window) return;
      auto *button = pressName.isEmpty() ? nullptr : window->findChild<QAbstractButton *>(pressName);
      if (button && !pressed && button->isEnabled()) {
        pressed = true;
        button->click();
        return;
      }
      window->close();
    });
    closer->start();
  }

  void *handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "audithost: %s\n", dlerror());
    return 3;
  }
  void *symbol = dlsym(handle, signature->name);
  if (!symbol) {
    std::fprintf(stderr, "audithost: %s\n", dlerror());
    return 3;
  }
  const auto &n = integers;
  const auto &t = texts;
  int32_t result = 0;
  const std::string shape = signature->arguments;
  if (shape == "is") {
    result = reinterpret_cast<int32_t (*)(int32_t, Text)>(symbol)(n[0], t[0]);
  } else if (shape == "isss") {
    result = reinterpret_cast<int32_t (*)(int32_t, Text, Text, Text)>(symbol)(n[0], t[0], t[1], t[2]);
  } else if (shape == "iss") {
    result = reinterpret_cast<int32_t (*)(int32_t, Text, Text)>(symbol)(n[0], t[0], t[1]);
  } else if (shape == "iisss") {
    result = reinterpret_cast<int32_t (*)(int32_t, int32_t, Text, Text, Text)>(symbol)(n[0], n[1], t[0], t[1], t[2]);
  } else if (shape == "iiss") {
    result = reinterpret_cast<int32_t (*)(int32_t, int32_t, Text, Text)>(symbol)(n[0], n[1], t[0], t[1]);
  }
  std::printf("%d\n", result);
  // Every failure code comes with its reason; a code that is no failure leaves the text empty.
  bool reasonGiven = false;
  if (auto lastError = reinterpret_cast<const char *(*)()>(dlsym(handle, "AuditLibLastError"))) {
    reasonGiven = *lastError() != '\0';
    if (reasonGiven) std::fprintf(stderr, "error: %s\n", lastError());
  }
  std::fflush(stdout);
  // ShowVKRoomCheck answers -1 whatever happened; only its reason tells a failure.
  const bool failed = std::strcmp(signature->name, "ShowVKRoomCheck") == 0 ? reasonGiven : result < 0;
  // The library's Qt objects live until exit; the process ends without unloading it.
  std::_Exit(failed ? kExportFailed : 0);
}
