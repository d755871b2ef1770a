#include "stopsignals.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <stdexcept>

#include <sys/socket.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler may only write to a descriptor; the notifier reads it on
// the object's thread.
int pipeEnds[2] = {-1, -1};

void onSignal(int number) {
  const int saved = errno;
  const char byte = static_cast<char>(number);
  [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
  errno = saved;
}

QString signalName(int number) {
  switch (number) {
    case SIGINT:
      return QStringLiteral("SIGINT");
    case SIGTERM:
      return QStringLiteral("SIGTERM");
    default:
      return QStringLiteral("SIGHUP");
  }
}

bool watched = false;  // a StopSignals object reads the signals caught

}  // namespace

void catchStopSignals() {
  if (pipeEnds[0] != -1) return;
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, pipeEnds) != 0) {
    throw std::runtime_error("no socket pair for the stop signals");
  }
  struct sigaction action = {};
  action.sa_handler = onSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (const int number : kSignals) sigaction(number, &action, nullptr);
}

StopSignals::StopSignals(QObject *parent) : QObject(parent) {
  if (watched) throw std::logic_error("the stop signals are already taken");
  catchStopSignals();
  watched = true;
  notifier_ = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, &StopSignals::readSignal);
}

StopSignals::~StopSignals() {
  for (const int number : kSignals) std::signal(number, SIG_DFL);
  delete notifier_;
  ::close(pipeEnds[0]);
  ::close(pipeEnds[1]);
  pipeEnds[0] = pipeEnds[1] = -1;
  watched = false;
}

void StopSignals::readSignal() {
  char byte = 0;
  while (::read(pipeEnds[1], &byte, 1) == 1) emit stopRequested(signalName(byte));
}

}  // namespace platform
