#include "widgetparts.h"

namespace stationhub {

QFont fontOf(const QString &family, int pixels, bool bold) {
  QFont font(family);
  font.setPixelSize(pixels);
  font.setBold(bold);
  return font;
}

QLabel *label(QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
  auto *l = new QLabel(text, parent);
  if (name) l->setObjectName(QLatin1String(name));
  l->setGeometry(geometry);
  return l;
}

QPushButton *pushButton(QWidget *parent, const char *name, const QString &text, const QRect &geometry) {
  auto *button = new QPushButton(text, parent);
  button->setObjectName(QLatin1String(name));
  button->setGeometry(geometry);
  return button;
}

void setWhiteBackground(QWidget *widget) {
  widget->setAutoFillBackground(true);
  QPalette white = widget->palette();
  white.setColor(QPalette::Window, Qt::white);
  widget->setPalette(white);
}

QAction *menuItem(QMenu *menu, const char *name, const QString &text, bool enabled) {
  QAction *action = menu->addAction(text);
  action->setObjectName(QLatin1String(name));
  action->setEnabled(enabled);
  return action;
}

}  // namespace stationhub
