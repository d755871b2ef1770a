/*
 * Measures each line between begin and finish: wall time, thread processor time, the statements
 * the connection reports and the prompter's texts. drive arms a zero-interval timer before calling
 * the export, so the timer's ticks run inside the export's modal loop. The tick that finds the
 * window does the timed work there and then closes the window, which lets the export return.
 */
#include "tools/windowbench/timedwindows.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QTimer>

#include "auditcore/datamodule.h"
#include "tools/auditbench/cputime.h"

namespace windowbench {

using auditbench::threadCpuNanoseconds;

TimedWindows::TimedWindows(std::function<void(const TimedLine &)> report, QString only)
    : report_(std::move(report)), only_(std::move(only)) {
  qApp->installEventFilter(this);
}

TimedWindows::~TimedWindows() { qApp->removeEventFilter(this); }

// Each export makes its own connection; it is watched from the moment its
// window shows, before the window's own showing handler reads anything.
bool TimedWindows::eventFilter(QObject *watched, QEvent *event) {
  // The observer is set anew on each window show and appends to line_, so statements land in
  // whichever line begin reset last.
  if (event->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget *>(watched)->isWindow() &&
      auditcore::dm && auditcore::dm->adoConn) {
    auditcore::dm->adoConn->setStatementObserver([this](const QString &sql, const db::Params &, qint64 nanoseconds) {
      line_.statements.push_back({sql, nanoseconds});
    });
  }
  return false;
}

void TimedWindows::begin(const QString &name) {
  // Clears statements, messages and the prompter's texts so that nothing from the previous line
  // carries over.
  line_ = TimedLine{name, 0, 0, {}, {}};
  prompter_.clear();
  cpuStart_ = threadCpuNanoseconds();
  clock_.start();
}

void TimedWindows::finish(QWidget *window, const QString &note) {
  if (window) {
    // Delivering posted events and painting synchronously puts the window's pending work inside
    // the measured time.
    QCoreApplication::sendPostedEvents();
    window->repaint();
  }
  line_.nanoseconds = clock_.nsecsElapsed();
  line_.cpuNanoseconds = threadCpuNanoseconds() - cpuStart_;
  line_.messages = prompter_.texts();
  if (!note.isEmpty()) line_.messages << note;
  report_(line_);
}

void TimedWindows::run(const QString &name, const QMetaObject &windowClass, const std::function<void()> &callExport,
                       const std::function<void(QWidget &)> &ready, const std::vector<Step> &steps) {
  // An empty only_ is contained in every name, so in that case every window runs.
  if (!name.contains(only_)) return;
  begin(name);
  const bool shown = drive(windowClass, callExport, [&](QWidget &window) {
    if (ready) ready(window);
    finish(&window);
    for (const Step &step : steps) {
      begin(step.name);
      step.press(window);
      finish(&window);
    }
  });
  if (!shown) finish(nullptr, QStringLiteral("(no window was shown)"));
}

void TimedWindows::warmUp(const QMetaObject &windowClass, const std::function<void()> &callExport) {
  drive(windowClass, callExport, [](QWidget &) {});
}

bool TimedWindows::drive(const QMetaObject &windowClass, const std::function<void()> &callExport,
                         const std::function<void(QWidget &)> &whenShown) {
  // Driven from the window's own modal loop, never from a message loop that
  // its showing lets run.
  QTimer watch;
  watch.setInterval(0);
  const int callerLevel = QThread::currentThread()->loopLevel();
  bool shown = false;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    // Ticks at the caller's loop level are skipped, so the work begins only once the export's own
    // modal loop is running.
    if (QThread::currentThread()->loopLevel() <= callerLevel) return;
    QWidget *window = nullptr;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
      // If several visible windows match, the last one in the list is taken.
      if (widget->isVisible() && widget->metaObject()->inherits(&windowClass)) window = widget;
    }
    if (!window) return;
    watch.stop();
    shown = true;
    whenShown(*window);
    window->close();
  });
  watch.start();
  callExport();
  return shown;
}

}  // namespace windowbench
