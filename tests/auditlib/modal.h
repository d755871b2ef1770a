#pragma once

#include <QApplication>
#include <QDialog>
#include <QString>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

// Drives the modal windows that the window exports show: once a visible
// top-level window of the given type appears, `act` runs on it inside the
// export's message loop; a window still open afterwards is closed, so no test
// ever waits on a person. The watch ends with the returned object. A window
// is driven only from its own modal loop, never from the message loop that
// its showing lets run (a long night audit, for instance).
namespace modal {

template <typename Window>
Window *visibleWindow() {
  for (QWidget *widget : QApplication::topLevelWidgets()) {
    if (auto *window = qobject_cast<Window *>(widget); window && window->isVisible()) return window;
  }
  return nullptr;
}

template <typename Window>
[[nodiscard]] std::unique_ptr<QTimer> whenShown(std::function<void(Window &)> act) {
  auto timer = std::make_unique<QTimer>();
  timer->setInterval(5);
  QTimer *watch = timer.get();
  const int callerLevel = QThread::currentThread()->loopLevel();
  QObject::connect(watch, &QTimer::timeout, [watch, callerLevel, act = std::move(act)] {
    if (QThread::currentThread()->loopLevel() <= callerLevel) return;
    Window *window = visibleWindow<Window>();
    if (!window) return;
    watch->stop();
    act(*window);
    if (window->isVisible()) window->close();
  });
  watch->start();
  return timer;
}

// Closes the dialog the next export shows, without touching it.
[[nodiscard]] inline std::unique_ptr<QTimer> closeWhenShown() {
  return whenShown<QDialog>([](QDialog &) {});
}

}  // namespace modal
