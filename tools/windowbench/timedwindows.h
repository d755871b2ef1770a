#pragma once

// Times the windows of the audit library as a person meets them: from the
// export's call until its window stands filled and painted in its own modal
// loop, then each button or tab pressed in it until the window has painted
// again. Every statement the data module's connection runs meanwhile is kept
// with its time, for the line it belongs to; what the window tells the user
// goes to a scripted prompter and is kept too.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

#include "platform/prompter.h"

namespace windowbench {

struct TimedStatement {
  QString sql;
  qint64 nanoseconds = 0;
};

struct TimedLine {
  QString name;
  qint64 nanoseconds = 0;
  // The thread's processor time: on a loaded machine the steadier figure.
  qint64 cpuNanoseconds = 0;
  std::vector<TimedStatement> statements;
  QStringList messages;
};

// A step inside a shown window: its line's name and what it presses.
struct Step {
  QString name;
  std::function<void(QWidget &)> press;
};

class TimedWindows : public QObject {
 public:
  // `report` is told of each line as soon as it is measured.
  // Only windows whose opening line's name contains `only` are run.
  TimedWindows(std::function<void(const TimedLine &)> report, QString only);
  ~TimedWindows() override;

  // Calls `callExport`, which shows a window of that class modally;
  // its opening is the line `name`. `ready`, when given, is the window's own
  // first work after showing, run at once instead of after the window's timer.
  // Then each step runs, and the window is closed.
  void run(const QString &name, const QMetaObject &windowClass, const std::function<void()> &callExport,
           const std::function<void(QWidget &)> &ready, const std::vector<Step> &steps);
  // Opens and closes such a window untimed: a host has shown the library's
  // windows before, and the first of a process sets up what every later one
  // finds ready (fonts, styles, the library's own start).
  void warmUp(const QMetaObject &windowClass, const std::function<void()> &callExport);

 protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

 private:
  // Calls the export and, once its window shows, `whenShown` in the window's
  // modal loop, then closes it; whether a window was shown.
  bool drive(const QMetaObject &windowClass, const std::function<void()> &callExport,
             const std::function<void(QWidget &)> &whenShown);
  void begin(const QString &name);
  // Paints the window (when there is one) and reports the line.
  void finish(QWidget *window, const QString &note = {});

  std::function<void(const TimedLine &)> report_;
  QString only_;
  platform::ScriptedPrompter prompter_;
  platform::PrompterOverride usePrompter_{prompter_};
  TimedLine line_;
  QElapsedTimer clock_;
  qint64 cpuStart_ = 0;
};

}  // namespace windowbench
