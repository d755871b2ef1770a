// The management server: the workstation server, the live list of connected
// workstations and the database connection settings.
#include <QApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "cipher/keytexts.h"
#include "platform/commandline.h"

#include "platform/exitstatus.h"
#include "platform/prompter.h"
#include "platform/stopsignals.h"
#include "platform/ui/cjkfont.h"
#include "platform/ui/qtprompter.h"
#include "platform/ui/qttranslations.h"
#include "platform/ui/screen.h"
#include "stationhub/ui/artwork.h"
#include "stationhub/ui/startup.h"
#include "stationhub/vkbasefun.h"

namespace {

constexpr char kUsage[] =
    "usage: stationhub\n"
    "  serves the workstations on Main/NetPort of Setting.ini (default 8071) from the notification area;\n"
    "  Setting.ini lies in the program folder or in $HOTEL_PROGRAM_FOLDER\n";

// Other words (the "bb" of the autostart entry) are left alone.
int checkArguments(int argc, char **argv) {
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "-", 1) == 0) {
      return platform::cli::usageError("stationhub", std::string("unknown option ") + argv[i], kUsage);
    }
  }
  return 0;
}

constexpr const char *kNoDisplay =
    "stationhub: no display to show the window on; set DISPLAY or WAYLAND_DISPLAY "
    "(or QT_QPA_PLATFORM=offscreen to run without one)\n";

}  // namespace

int main(int argc, char **argv) {
  // A stop that comes while the program starts waits for the window to end it cleanly.
  platform::catchStopSignals();
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  // A program of the notification area needs a screen; without one it says so
  // rather than letting the platform plug-in abort.
  if (!platform::screenMayBeThere()) {
    std::fputs(kNoDisplay, stderr);
    return platform::exitstatus::kNoDisplay;
  }
  qputenv("QT_QPA_PLATFORM", platform::platformsToTry());
  QApplication app(argc, argv);
  if (platform::fellBackToOffscreen(QGuiApplication::platformName())) {
    std::fputs(kNoDisplay, stderr);
    return platform::exitstatus::kNoDisplay;
  }
  if (const int problem = checkArguments(argc, argv)) return problem;
  if (!cipher::keyTextsUsable("stationhub")) return platform::exitstatus::kKeysUnreadable;
  QApplication::setApplicationName(QStringLiteral("stationhub"));
  platform::InstallCjkFonts();
  platform::InstallQtTranslations();
  QApplication::setWindowIcon(stationhub::artwork::applicationIcon());
  // The window lives on in the notification area; only its closing question ends the program.
  QApplication::setQuitOnLastWindowClosed(false);
  // Where no one can press a box's button (offscreen), the boxes go to standard
  // error instead of waiting for ever.
  stationhub::StartupOptions options;
  std::optional<platform::QtPrompter> prompter;
  std::optional<platform::PrompterOverride> useScreen;
  if (platform::canShowBoxes(QGuiApplication::platformName())) {
    prompter.emplace();
    useScreen.emplace(*prompter);
  } else {
    options.showDbSettings = nullptr;  // a dialog no one can answer would never close
  }
  return stationhub::startStationHub(options);
}
