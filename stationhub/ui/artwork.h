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

// Marks a switch button as off (grey light) or on (green light); the button's
// "ImageIndex" property keeps the picture's number in the Windows image list,
// 44 for off and 45 for on.
void showSwitch(QAbstractButton *button, bool on);

}  // namespace stationhub::artwork
