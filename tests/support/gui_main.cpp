// Test main for tests that show windows: one QApplication for the whole run, on
// the offscreen platform unless another is asked for.
#include <gtest/gtest.h>

#include <QApplication>

#include "platform/ui/cjkfont.h"

int main(int argc, char **argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  platform::InstallCjkFonts();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
