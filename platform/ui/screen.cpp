#include "screen.h"

#include <QtGlobal>

namespace platform {
namespace {

bool askedForOffscreen() { return qgetenv("QT_QPA_PLATFORM").startsWith("offscreen"); }

}  // namespace

bool screenMayBeThere() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
         !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

QByteArray platformsToTry() {
  QByteArray asked = qgetenv("QT_QPA_PLATFORM");
  if (asked.isEmpty()) {
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) asked = "wayland;";
    asked += "xcb";
  }
  return asked + ";offscreen";
}

bool canShowBoxes(const QString &platformName) {
  return platformName != QLatin1String("offscreen") && platformName != QLatin1String("minimal");
}

bool fellBackToOffscreen(const QString &platformName) {
  return platformName == QLatin1String("offscreen") && !askedForOffscreen();
}

}  // namespace platform
