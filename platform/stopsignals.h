#pragma once

#include <QObject>

class QSocketNotifier;

namespace platform {

// Catches SIGINT, SIGTERM and SIGHUP from now on, before the rest of a
// program's start; a StopSignals object made later is told of those caught in
// between. Does nothing when they are caught already.
void catchStopSignals();

// Turns SIGINT, SIGTERM and SIGHUP into stopRequested() on the thread that
// made this object, so that a program ends its work and clears what it keeps
// in the database rather than dying in the middle. One object at a time; the
// default handling returns when it is destroyed.
class StopSignals : public QObject {
  Q_OBJECT

 public:
  explicit StopSignals(QObject *parent = nullptr);
  ~StopSignals() override;
  StopSignals(const StopSignals &) = delete;
  StopSignals &operator=(const StopSignals &) = delete;

 signals:
  // name: "SIGINT", "SIGTERM" or "SIGHUP".
  void stopRequested(const QString &name);

 private:
  void readSignal();

  QSocketNotifier *notifier_;
};

}  // namespace platform
