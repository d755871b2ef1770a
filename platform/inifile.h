#pragma once

#include <QString>

#include <stdexcept>

namespace platform {

// A settings file that is there but cannot be read.
class IniFileUnreadable : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// An ini file read and written by the Windows rules the settings files were made
// under: section and key names match without regard to case and the first match
// wins; values are trimmed (and lose one pair of enclosing quotes); text is GBK;
// CRLF and LF lines are both read. A write keeps every other line as it was and
// creates a missing file or section. A missing file or key reads as the default,
// and so does a file that cannot be read; a write refuses such a file. A write
// changes only the line of its key: other lines keep their bytes, and the file
// keeps its owner and mode.
class IniFile {
 public:
  explicit IniFile(QString path);

  const QString &path() const { return path_; }

  QString readString(const QString &section, const QString &key, const QString &defaultValue) const;
  // TIniFile.ReadInteger: the value as a whole number, the default when it is none.
  int readInteger(const QString &section, const QString &key, int defaultValue) const;

  // Throws IniFileUnreadable when the file is there but cannot be read.
  void requireReadable() const;

  // Throws IniFileUnreadable, or std::runtime_error when the file cannot be written.
  void writeString(const QString &section, const QString &key, const QString &value);
  void writeInteger(const QString &section, const QString &key, int value);

 private:
  QString path_;
};

}  // namespace platform
