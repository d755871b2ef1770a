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
#include "tools/audithost/options.h"

namespace {

using Text = const char *;

constexpr int kExportFailed = 4;  // the export answered with a failure code

std::string usageText() {
  std::string text =
      "usage: audithost [--lib PATH] [--close-windows MS [--press BUTTON]] EXPORT ARG...\nexports (i a whole number, s a "
      "text):";
  for (const audithost::Signature &s : audithost::kExports) text += std::string(" ") + s.name + "(" + s.arguments + ")";
  return text + "\n";
}

int usageError(const std::string &problem) { return platform::cli::usageError("audithost", problem, usageText().c_str()); }

}  // namespace

int main(int argc, char **argv) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(usageText().c_str());
  const audithost::ParsedHostOptions parsed = audithost::parseOptions(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) return usageError(parsed.error);
  const audithost::HostOptions &o = parsed.options;
  const audithost::Signature *signature = o.call;
  std::vector<Text> texts;
  for (const std::string &text : o.texts) texts.push_back(text.c_str());

  // A window export brings up the host's own application, as the front desk
  // does, so that the host knows whether anyone can see the window.
  if (o.closeWindowsAfter || signature->window) {
    qputenv("QT_QPA_PLATFORM", platform::screenMayBeThere() ? platform::platformsToTry() : QByteArray("offscreen"));
    static int qtArgc = 1;
    static char *qtArgv[] = {argv[0], nullptr};
    new QApplication(qtArgc, qtArgv);  // lives until the process ends
  }
  if (!o.closeWindowsAfter && signature->window && !platform::canShowBoxes(QGuiApplication::platformName())) {
    std::fprintf(stderr,
                 "audithost: %s shows a window, and there is no display to show it on; "
                 "--close-windows MS closes it after MS milliseconds\n",
                 signature->name);
    return 1;
  }
  if (o.closeWindowsAfter) {
    auto *closer = new QTimer;
    closer->setInterval(*o.closeWindowsAfter);
    QObject::connect(closer, &QTimer::timeout, [pressName = o.press, pressed = false]() mutable {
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

  void *handle = dlopen(o.library.value_or(AUDITLIB_DEFAULT_PATH).c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    std::fprintf(stderr, "audithost: %s\n", dlerror());
    return 3;
  }
  void *symbol = dlsym(handle, signature->name);
  if (!symbol) {
    std::fprintf(stderr, "audithost: %s\n", dlerror());
    return 3;
  }
  const auto &n = o.integers;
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
