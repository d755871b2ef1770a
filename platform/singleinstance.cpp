#include "singleinstance.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

SingleInstanceLock::SingleInstanceLock(const QString &name, const QString &folder) {
  const QString dir = folder.isEmpty() ? runtimeFolder() : folder;
  path_ = QDir(dir).filePath(name + QStringLiteral(".lock"));
}

SingleInstanceLock::~SingleInstanceLock() {
  if (fd_ >= 0) ::close(fd_);  // closing the descriptor releases the lock
}

bool SingleInstanceLock::tryAcquire() {
  if (fd_ >= 0) return true;
  QDir().mkpath(QFileInfo(path_).absolutePath());
  const int fd = ::open(QFile::encodeName(path_).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  // Sticky, so the cleaning of the runtime folder leaves the lock of a running copy.
  ::fchmod(fd, 0600 | S_ISVTX);
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  fd_ = fd;
  return true;
}

QString SingleInstanceLock::runtimeFolder() {
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
  return folder.isEmpty() ? QDir::tempPath() : folder;
}

}  // namespace platform
