#pragma once

#include <QString>

namespace platform {

// The single-copy guard: an exclusive flock on a lock file named after the
// application title in the user's runtime folder, held for the life of the
// object. A second holder, in this process or another, is refused.
class SingleInstanceLock {
 public:
  // An empty folder means the runtime folder ($XDG_RUNTIME_DIR).
  explicit SingleInstanceLock(const QString &name, const QString &folder = QString());
  ~SingleInstanceLock();
  SingleInstanceLock(const SingleInstanceLock &) = delete;
  SingleInstanceLock &operator=(const SingleInstanceLock &) = delete;

  // False when another copy holds the lock (or the file cannot be opened).
  bool tryAcquire();
  bool held() const { return fd_ >= 0; }
  const QString &path() const { return path_; }

  static QString runtimeFolder();

 private:
  QString path_;
  int fd_ = -1;
};

}  // namespace platform
