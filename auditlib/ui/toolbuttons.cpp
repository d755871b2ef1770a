#include "toolbuttons.h"

#include <QAction>
#include <QToolBar>
#include <QToolButton>

namespace auditlib {

QToolButton *addToolButton(QToolBar *bar, const char *name, const QString &text, bool visible) {
  auto *button = new QToolButton(bar);
  button->setObjectName(QLatin1String(name));
  button->setText(text);
  button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  button->setAutoRaise(true);
  bar->addWidget(button)->setVisible(visible);
  return button;
}

void setToolButtonVisible(QToolBar *bar, QToolButton *button, bool visible) {
  for (QAction *action : bar->actions()) {
    if (bar->widgetForAction(action) == button) action->setVisible(visible);
  }
}

}  // namespace auditlib
