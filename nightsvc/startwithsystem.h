#pragma once

#include <QString>
#include <QStringList>

namespace nightsvc {

// "TelSet.ini" of the program folder: section Set, key Auto, 1 when the
// service starts with the desktop session.
int ReadTelSetInt(const QString &section, const QString &key, int defaultValue);
// Throws std::runtime_error when the file cannot be written.
void WriteTelSetInt(const QString &section, const QString &key, int value);

struct StartWithSystem {
  QString autostartFolder;  // empty: the user's autostart folder
  QString programPath;
  QStringList arguments;

  // Writes or removes the autostart entry; throws std::runtime_error when
  // that fails (a missing entry is no error).
  void apply(bool on) const;
};

}  // namespace nightsvc
