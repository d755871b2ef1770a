#include "inifile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>

#include "delphi.h"
#include "gbk.h"

namespace platform {
namespace {

// The file as its lines: the bytes of each (without the line feed) and the
// text they read as. A write changes only the lines it must, so every other
// line keeps its bytes even where they are no valid GBK.
struct Lines {
  QList<QByteArray> raw;
  QStringList lines;
  bool crlf = true;
  bool finalNewline = true;
  QString readError;  // set when the file is there but could not be read

  void set(qsizetype at, const QString &text) {
    raw[at] = toGbk(text) + (raw[at].endsWith('\r') ? "\r" : "");
    lines[at] = text;
  }
  void insert(qsizetype at, const QString &text) {
    // A last line that had no line end gets the file's own before the new one.
    if (at == raw.size() && at > 0 && crlf && !raw[at - 1].endsWith('\r')) raw[at - 1] += '\r';
    raw.insert(at, toGbk(text) + (crlf ? "\r" : ""));
    lines.insert(at, text);
  }
  QByteArray bytes() const {
    QByteArray out = raw.join('\n');
    if (finalNewline && !raw.isEmpty()) out += '\n';
    return out;
  }
};

bool present(const QString &path) {
  const QFileInfo info(path);
  return info.exists() || info.isSymLink();
}

Lines load(const QString &path) {
  Lines result;
  if (!present(path)) return result;
  QFile file(path);
  QByteArray bytes;
  if (!file.open(QIODevice::ReadOnly)) {
    result.readError = file.errorString();
    return result;
  }
  bytes = file.readAll();
  if (file.error() != QFileDevice::NoError) {
    result.readError = file.errorString();
    return result;
  }
  if (!bytes.isEmpty() && !bytes.contains("\r\n") && bytes.contains('\n')) result.crlf = false;
  if (bytes.isEmpty()) return result;
  result.finalNewline = bytes.endsWith('\n');
  if (result.finalNewline) bytes.chop(1);
  result.raw = bytes.split('\n');
  for (const QByteArray &line : result.raw) {
    result.lines << fromGbk(line.endsWith('\r') ? line.chopped(1) : line);
  }
  return result;
}

// The name of a section header line, or nothing when the line is not one.
std::optional<QString> sectionName(const QString &line) {
  QString t = line.trimmed();
  if (!t.startsWith(QLatin1Char('['))) return std::nullopt;
  qsizetype close = t.indexOf(QLatin1Char(']'));
  if (close < 0) return std::nullopt;
  return t.mid(1, close - 1).trimmed();
}

bool sameName(const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Index of the key's line within [begin, end), or -1.
qsizetype findKey(const QStringList &lines, qsizetype begin, qsizetype end, const QString &key) {
  for (qsizetype i = begin; i < end; ++i) {
    qsizetype eq = lines[i].indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    if (sameName(lines[i].left(eq).trimmed(), key)) return i;
  }
  return -1;
}

struct SectionSpan {
  qsizetype header = -1;  // line of "[name]"
  qsizetype end = -1;     // first line after the section
};

SectionSpan findSection(const QStringList &lines, const QString &section) {
  SectionSpan span;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    auto name = sectionName(lines[i]);
    if (!name) continue;
    if (span.header >= 0) {
      span.end = i;
      return span;
    }
    if (sameName(*name, section)) span.header = i;
  }
  if (span.header >= 0) span.end = lines.size();
  return span;
}

QString unquote(QString value) {
  if (value.size() >= 2) {
    QChar first = value.front();
    if ((first == QLatin1Char('"') || first == QLatin1Char('\'')) && value.back() == first) {
      return value.mid(1, value.size() - 2);
    }
  }
  return value;
}

// Replaces the file as one step (a crash leaves the old or the new file,
// never half of one) under its old owner and mode. Where the owner cannot be
// given to a new file (a program that may write the file but does not own
// it), the file is rewritten in place instead, which keeps both.
void writeKeepingOwner(const QString &path, const QByteArray &bytes) {
  const auto fail = [&](const QString &reason) {
    throw std::runtime_error("cannot write " + path.toStdString() + ": " + reason.toStdString());
  };
  struct stat before {};
  const bool existed = ::stat(QFile::encodeName(path).constData(), &before) == 0 && S_ISREG(before.st_mode);
  QSaveFile out(path);
  if (!out.open(QIODevice::WriteOnly)) fail(out.errorString());
  bool inPlace = false;
  if (existed) {
    const int fd = static_cast<int>(out.handle());
    if (::fchown(fd, before.st_uid, before.st_gid) != 0) inPlace = true;
    else if (::fchmod(fd, before.st_mode & 07777) != 0) fail(QString::fromLocal8Bit(std::strerror(errno)));
  }
  if (inPlace) {
    out.cancelWriting();
    out.commit();
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size() || !file.flush()) {
      fail(file.errorString());
    }
    return;
  }
  if (out.write(bytes) != bytes.size() || !out.commit()) fail(out.errorString());
}

}  // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString &section, const QString &key, const QString &defaultValue) const {
  Lines file = load(path_);
  SectionSpan span = findSection(file.lines, section);
  if (span.header < 0) return defaultValue;
  qsizetype at = findKey(file.lines, span.header + 1, span.end, key);
  if (at < 0) return defaultValue;
  const QString &line = file.lines[at];
  return unquote(line.mid(line.indexOf(QLatin1Char('=')) + 1).trimmed());
}

int IniFile::readInteger(const QString &section, const QString &key, int defaultValue) const {
  QString text = readString(section, key, QString());
  if (text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) text = QLatin1Char('$') + text.mid(2);
  return StrToIntDef(text, defaultValue);
}

namespace {

Lines loadReadable(const QString &path) {
  Lines file = load(path);
  if (!file.readError.isEmpty()) {
    throw IniFileUnreadable("cannot read " + path.toStdString() + ": " + file.readError.toStdString());
  }
  return file;
}

}  // namespace

void IniFile::requireReadable() const { loadReadable(path_); }

void IniFile::writeString(const QString &section, const QString &key, const QString &value) {
  // Writing what could not be read would put one key in the place of the whole file.
  Lines file = loadReadable(path_);
  const QStringList &lines = file.lines;
  const QString entry = key + QLatin1Char('=') + value;
  SectionSpan span = findSection(lines, section);
  if (span.header < 0) {
    if (!lines.isEmpty() && !lines.last().trimmed().isEmpty()) file.insert(lines.size(), QString());
    file.insert(lines.size(), QLatin1Char('[') + section + QLatin1Char(']'));
    file.insert(lines.size(), entry);
    file.finalNewline = true;
  } else if (qsizetype at = findKey(lines, span.header + 1, span.end, key); at >= 0) {
    file.set(at, entry);
  } else {
    // After the last non-blank line of the section, so a blank separator stays below.
    qsizetype insertAt = span.end;
    while (insertAt > span.header + 1 && lines[insertAt - 1].trimmed().isEmpty()) --insertAt;
    if (insertAt == lines.size()) file.finalNewline = true;
    file.insert(insertAt, entry);
  }
  writeKeepingOwner(path_, file.bytes());
}

void IniFile::writeInteger(const QString &section, const QString &key, int value) {
  writeString(section, key, QString::number(value));
}

}  // namespace platform
