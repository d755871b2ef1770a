#include "tools/benchapp/benchapplication.h"

#include "platform/ui/cjkfont.h"

namespace tools {

std::unique_ptr<QApplication> startBenchApplication(int &argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  auto application = std::make_unique<QApplication>(argc, argv);
  platform::InstallCjkFonts();
  return application;
}

}  // namespace tools
