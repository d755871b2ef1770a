// The set-up tool: acts on its command line and ends; no window of its own.
//
// Boxes: on a screen the Qt message boxes, otherwise the standard-error
// prompter. A screen is tried when QT_QPA_PLATFORM, DISPLAY or WAYLAND_DISPLAY is
// set; the platform plug-in then falls back to "offscreen" instead of aborting
// when the display cannot be reached, and on the offscreen or minimal platforms
// (where no one could press OK) the boxes go to standard error as well.
#include <QApplication>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QStringList>

#include <memory>
#include <optional>

#include "cipher/keytexts.h"
#include "platform/commandline.h"
#include "platform/exitstatus.h"
#include "platform/prompter.h"
#include "platform/ui/qtprompter.h"
#include "platform/ui/qttranslations.h"
#include "platform/ui/screen.h"
#include "setuptool/setuptool.h"

int main(int argc, char **argv) {
  if (platform::cli::wantsHelp(argc, argv)) return platform::cli::showUsage(setuptool::kUsage);
  // Taken before the application object strips options it knows ("-style" may be a password).
  QStringList arguments;
  for (int i = 1; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);

  std::unique_ptr<QCoreApplication> application;
  std::unique_ptr<platform::Prompter> screenPrompter;
  if (platform::screenMayBeThere()) {
    qputenv("QT_QPA_PLATFORM", platform::platformsToTry());
    application = std::make_unique<QApplication>(argc, argv);
    platform::InstallQtTranslations();  // the boxes' buttons in Chinese
    if (platform::canShowBoxes(QGuiApplication::platformName())) screenPrompter = std::make_unique<platform::QtPrompter>();
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  std::optional<platform::PrompterOverride> boxes;
  if (screenPrompter) boxes.emplace(*screenPrompter);

  if (!cipher::keyTextsUsable("setuptool")) return platform::exitstatus::kKeysUnreadable;
  return setuptool::runCommandLine(arguments);
}
