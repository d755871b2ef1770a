#pragma once

#include <QApplication>
#include <QCursor>

namespace auditlib {

// The screen cursor for the length of a handler, restored on every way out.
class BusyCursor {
 public:
  explicit BusyCursor(Qt::CursorShape shape = Qt::WaitCursor) { QApplication::setOverrideCursor(QCursor(shape)); }
  ~BusyCursor() { QApplication::restoreOverrideCursor(); }
  BusyCursor(const BusyCursor &) = delete;
  BusyCursor &operator=(const BusyCursor &) = delete;
};

}  // namespace auditlib
