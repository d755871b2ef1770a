#pragma once

#include <QWidget>

// Saves what a person would see of the window as NAME.png in the folder named
// by SCREENSHOT_DIR, when that is set.
inline void saveScreenshot(QWidget &window, const char *name) {
  const QString folder = qEnvironmentVariable("SCREENSHOT_DIR");
  if (!folder.isEmpty()) window.grab().save(folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}
