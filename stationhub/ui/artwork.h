#pragma once

#include <QIcon>
#include <QPixmap>

class QAbstractButton;

// The server's pictures, drawn rather than shipped: the header band of the main
// window, its logo, and the icon of the window and the notification area.
namespace stationhub::artwork {

QPixmap headerBackground(const QSize &size);
QPixmap logo(int size);
QIcon applicationIcon();

// The on/off picture of a switch button (images 44 off and 45 on of the
// Windows program's list, kept as the button's "ImageIndex" property).
void showSwitch(QAbstractButton *button, bool on);

}  // namespace stationhub::artwork
