#pragma once

#include <QString>

class QToolBar;
class QToolButton;

// The tool bars of the report windows: buttons with their caption under the
// (absent) image, flat until the pointer is over them.
namespace auditlib {

QToolButton *addToolButton(QToolBar *bar, const char *name, const QString &text, bool visible = true);

// A button on a tool bar shows and hides through its action.
void setToolButtonVisible(QToolBar *bar, QToolButton *button, bool visible);

}  // namespace auditlib
