#include "artwork.h"

#include <QAbstractButton>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace stationhub::artwork {

QPixmap headerBackground(const QSize &size) {
  QPixmap pixmap(size);
  QPainter painter(&pixmap);
  QLinearGradient gradient(0, 0, size.width(), size.height());
  gradient.setColorAt(0.0, QColor(0xF4, 0xF8, 0xFD));
  gradient.setColorAt(0.6, QColor(0xDC, 0xEA, 0xF8));
  gradient.setColorAt(1.0, QColor(0xB9, 0xD5, 0xF0));
  painter.fillRect(pixmap.rect(), gradient);
  painter.setPen(QColor(0x9C, 0xBF, 0xE4));
  painter.drawLine(0, size.height() - 1, size.width(), size.height() - 1);
  return pixmap;
}

QPixmap logo(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF box(size * 0.06, size * 0.06, size * 0.88, size * 0.88);
  QLinearGradient gradient(box.topLeft(), box.bottomRight());
  gradient.setColorAt(0.0, QColor(0x4A, 0x9B, 0xE0));
  gradient.setColorAt(1.0, QColor(0x1F, 0x5F, 0xA8));
  QPainterPath path;
  path.addRoundedRect(box, size * 0.18, size * 0.18);
  painter.fillPath(path, gradient);
  // A server: three stacked units with a status light each.
  const qreal unitHeight = box.height() * 0.18;
  for (int i = 0; i < 3; ++i) {
    const QRectF unit(box.left() + box.width() * 0.2, box.top() + box.height() * (0.2 + 0.22 * i), box.width() * 0.6,
                      unitHeight);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRoundedRect(unit, unitHeight * 0.25, unitHeight * 0.25);
    painter.setBrush(i == 0 ? QColor(0x3C, 0xC8, 0x50) : QColor(0x1F, 0x5F, 0xA8));
    const qreal light = unitHeight * 0.4;
    painter.drawEllipse(QPointF(unit.right() - unitHeight * 0.6, unit.center().y()), light / 2, light / 2);
  }
  return pixmap;
}

QIcon applicationIcon() {
  QIcon icon;
  for (int size : {16, 22, 24, 32, 48, 64}) icon.addPixmap(logo(size));
  return icon;
}

void showSwitch(QAbstractButton *button, bool on) {
  QPixmap pixmap(16, 16);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QColor(0x60, 0x60, 0x60));
  painter.setBrush(on ? QColor(0x3C, 0xC8, 0x50) : QColor(0xB0, 0xB0, 0xB0));
  painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
  painter.end();
  button->setIcon(QIcon(pixmap));
  button->setProperty("ImageIndex", on ? 45 : 44);
}

}  // namespace stationhub::artwork
