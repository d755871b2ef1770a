#include "tray.h"

#include <QEvent>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace platform {
namespace {

bool inTray(const QSystemTrayIcon *icon) { return QSystemTrayIcon::isSystemTrayAvailable() && icon->isVisible(); }

}  // namespace

void minimiseToTray(QWidget *window, const QSystemTrayIcon *icon) {
  if (inTray(icon)) {
    window->hide();
  } else {
    window->showMinimized();
  }
}

void hideWhenMinimised(QWidget *window, const QEvent *event, const QSystemTrayIcon *icon) {
  if (event->type() == QEvent::WindowStateChange && window->isMinimized() && inTray(icon)) {
    QTimer::singleShot(0, window, &QWidget::hide);
  }
}

void restoreFromTray(QWidget *window) {
  window->showNormal();
  window->raise();
  window->activateWindow();
}

}  // namespace platform
