#pragma once

class QEvent;
class QSystemTrayIcon;
class QWidget;

// The tray programs' windows: they live in the notification area while their
// icon shows there, and are minimised where the desktop has no such area.
namespace platform {

void minimiseToTray(QWidget *window, const QSystemTrayIcon *icon);
// For changeEvent: minimised from its title bar, the window goes to the notification area too.
void hideWhenMinimised(QWidget *window, const QEvent *event, const QSystemTrayIcon *icon);
void restoreFromTray(QWidget *window);

}  // namespace platform
