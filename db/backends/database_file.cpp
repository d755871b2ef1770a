#include "database_file.h"

#include <sqlite3.h>

#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <memory>

#include "db/core/error.h"

namespace db::embedded {
namespace {

const QString kNotADatabase = QStringLiteral("the file is not a database");

struct HandleCloser {
  void operator()(sqlite3 *handle) const { sqlite3_close(handle); }
};
using Handle = std::unique_ptr<sqlite3, HandleCloser>;

Handle openFile(const QString &path, int flags, QString *problem) {
  sqlite3 *raw = nullptr;
  const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &raw, flags, nullptr);
  Handle handle(raw);
  if (rc != SQLITE_OK) {
    *problem = QString::fromUtf8(raw ? sqlite3_errmsg(raw) : sqlite3_errstr(rc));
    return nullptr;
  }
  return handle;
}

QString whyNotWhole(const unsigned char *header, sqlite3_int64 size, bool logPending) {
  if (size < 100 || QByteArray::fromRawData(reinterpret_cast<const char *>(header), 16) !=
                        QByteArray("SQLite format 3\0", 16)) {
    return kNotADatabase;
  }
  const auto byte = [header](int i) { return static_cast<quint32>(header[i]); };
  const auto big32 = [&byte](int i) { return byte(i) << 24 | byte(i + 1) << 16 | byte(i + 2) << 8 | byte(i + 3); };
  const quint32 rawPageSize = byte(16) << 8 | byte(17);
  const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
  if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return kNotADatabase;
  // While a write-ahead log holds pages, a checkpoint may be writing the file
  // under our read: its header can then already count pages not yet written.
  if (logPending) return QString();
  // The page count in the header is kept only by writers that also keep the
  // "valid for" counter equal to the change counter.
  const qint64 pages = big32(24) == big32(92) ? big32(28) : 0;
  if (size < pages * pageSize || size % pageSize != 0) {
    return QStringLiteral("the database file is cut short (%1 bytes of %2)").arg(size).arg(pages * pageSize);
  }
  return QString();
}

bool logPending(const QString &path) {
  const QFileInfo log(path + QStringLiteral("-wal"));
  return log.exists() && log.size() > 0;
}

}  // namespace

QString notADatabase(sqlite3 *handle, const QString &path) {
  sqlite3_file *file = nullptr;
  if (sqlite3_file_control(handle, "main", SQLITE_FCNTL_FILE_POINTER, &file) != SQLITE_OK || !file || !file->pMethods) {
    return QStringLiteral("the file cannot be read");
  }
  sqlite3_int64 size = 0;
  if (file->pMethods->xFileSize(file, &size) != SQLITE_OK) return QStringLiteral("the file cannot be read");
  unsigned char header[100] = {};
  if (size >= 100 && file->pMethods->xRead(file, header, sizeof header, 0) != SQLITE_OK) {
    return QStringLiteral("the file cannot be read");
  }
  return whyNotWhole(header, size, logPending(path));
}

QString notADatabase(const QString &path) {
  QString problem;
  const Handle handle = openFile(path, SQLITE_OPEN_READONLY, &problem);
  if (!handle) return QStringLiteral("the file cannot be read: ") + problem;
  return notADatabase(handle.get(), path);
}

void removeDatabaseFiles(const QString &file) {
  for (const char *suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(file + QLatin1String(suffix));
}

void copyDatabase(sqlite3 *source, const QString &target) {
  // A file already at the target stays until the copy is whole; a new target
  // is written in place. Either way a failed copy leaves none of its files.
  const bool replacing = QFileInfo::exists(target);
  const QString working = replacing ? target + QStringLiteral(".part") : target;
  removeDatabaseFiles(working);  // a journal left there would be played into the copy
  QString problem;
  Handle destination = openFile(working, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, &problem);
  if (!destination) {
    removeDatabaseFiles(working);
    throw Error(QStringLiteral("cannot write %1: %2").arg(working, problem));
  }
  sqlite3_backup *copy = sqlite3_backup_init(destination.get(), "main", source, "main");
  const int rc = copy ? sqlite3_backup_step(copy, -1) : SQLITE_ERROR;
  if (copy) sqlite3_backup_finish(copy);
  problem = QString::fromUtf8(sqlite3_errmsg(destination.get()));
  destination.reset();
  if (rc != SQLITE_DONE) {
    removeDatabaseFiles(working);
    throw Error(QStringLiteral("the copy to %1 failed: %2").arg(target, problem));
  }
  if (!replacing) return;
  // A log or journal left beside the old file would be played into the new one.
  for (const char *suffix : {"-journal", "-wal", "-shm"}) QFile::remove(target + QLatin1String(suffix));
  if (std::rename(QFile::encodeName(working).constData(), QFile::encodeName(target).constData()) != 0) {
    removeDatabaseFiles(working);
    throw Error(QStringLiteral("the finished copy could not take the name %1").arg(target));
  }
}

void copyDatabase(const QString &source, const QString &target) {
  if (QFileInfo::exists(target) && QFileInfo(source).canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
    throw Error(QStringLiteral("cannot copy %1 onto itself").arg(source));
  }
  QString problem;
  const Handle handle = openFile(source, SQLITE_OPEN_READONLY, &problem);
  if (!handle) throw Error(QStringLiteral("cannot read %1: %2").arg(source, problem));
  if (const QString why = notADatabase(handle.get(), source); !why.isEmpty()) {
    throw Error(QStringLiteral("cannot copy %1: %2").arg(source, why));
  }
  copyDatabase(handle.get(), target);
}

}  // namespace db::embedded
