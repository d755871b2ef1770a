// The night-audit service: audits each business day by itself once it is due
// and the front desk has released it.
//
//   nightsvc [--access] [--until-audited DAY]
#include <QApplication>
#include <QDate>

#include <cstdio>
#include <cstring>
#include <string>

#include "cipher/keytexts.h"
#include "nightsvc/ui/startup.h"
#include "platform/commandline.h"
#include "platform/exitstatus.h"
#include "platform/prompter.h"
#include "platform/stopsignals.h"
#include "platform/ui/cjkfont.h"
#include "platform/ui/qtprompter.h"
#include "platform/ui/qttranslations.h"
#include "platform/ui/screen.h"

namespace {

constexpr char kUsage[] =
    "usage: nightsvc [--access] [--until-audited DAY]\n"
    "  --access               the Access database \"daduzor\" instead of the one of Setting.ini\n"
    "  --until-audited DAY    print the log and end by itself once business day DAY (yyyy-MM-dd) is audited\n";

constexpr const char *kNoDisplay =
    "nightsvc: no display to show the window on; set DISPLAY or WAYLAND_DISPLAY "
    "(or QT_QPA_PLATFORM=offscreen to run without one)\n";

// Other words (the "aa" of the autostart entry) are left alone.
int readArguments(int argc, char **argv, nightsvc::ServiceOptions &options) {
  bool access = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--access") == 0) {
      access = true;
    } else if (std::strcmp(argv[i], "--until-audited") == 0) {
      if (i + 1 >= argc) return platform::cli::usageError("nightsvc", "--until-audited needs a value", kUsage);
      const QString day = QString::fromLocal8Bit(argv[++i]);
      if (!QDate::fromString(day, QStringLiteral("yyyy-MM-dd")).isValid()) {
        return platform::cli::usageError("nightsvc", "--until-audited: '" + day.toStdString() + "' is no day yyyy-MM-dd",
                                         kUsage);
      }
      options.window.untilAuditedDay = day;
      options.window.printLog = true;
    } else if (std::strncmp(argv[i], "--", 2) == 0) {
      return platform::cli::usageError("nightsvc", std::string("unknown option ") + argv[i], kUsage);
    }
  }
  options.dbKind = access ? 0 : 1;
  options.window.startWithSystem.arguments = {QStringLiteral("aa")};
  if (access) options.window.startWithSystem.arguments << QStringLiteral("--access");
  return 0;
}

}  // namespace

int main(int argc, char **argv) {
  // A stop that comes while the program starts waits for the window to end it cleanly.
  platform::catchStopSignals();
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(kUsage);
  // Said plainly rather than left to the platform plug-in, which would abort.
  if (!platform::screenMayBeThere()) {
    std::fputs(kNoDisplay, stderr);
    return platform::exitstatus::kNoDisplay;
  }
  qputenv("QT_QPA_PLATFORM", platform::platformsToTry());
  QApplication app(argc, argv);  // takes the Qt options out of argv
  if (platform::fellBackToOffscreen(QGuiApplication::platformName())) {
    std::fputs(kNoDisplay, stderr);
    return platform::exitstatus::kNoDisplay;
  }
  QApplication::setApplicationName(QStringLiteral("nightsvc"));
  platform::InstallCjkFonts();
  platform::InstallQtTranslations();
  // The window lives on in the notification area; only its closing question ends the program.
  QApplication::setQuitOnLastWindowClosed(false);

  nightsvc::ServiceOptions options;
  if (const int problem = readArguments(argc, argv, options)) return problem;
  if (!cipher::keyTextsUsable("nightsvc")) return platform::exitstatus::kKeysUnreadable;

  platform::QtPrompter screenPrompter;
  platform::StderrPrompter quietPrompter;
  platform::PrompterOverride use(platform::canShowBoxes(QGuiApplication::platformName()) ? static_cast<platform::Prompter &>(screenPrompter) : quietPrompter);
  return nightsvc::startNightService(std::move(options));
}
