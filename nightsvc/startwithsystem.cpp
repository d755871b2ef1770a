#include "startwithsystem.h"

#include <stdexcept>

#include "platform/autostart.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"

namespace nightsvc {
namespace {

platform::IniFile telSet() { return platform::IniFile(platform::programFile(QStringLiteral("TelSet.ini"))); }

}  // namespace

int ReadTelSetInt(const QString &section, const QString &key, int defaultValue) {
  return telSet().readInteger(section, key, defaultValue);
}

void WriteTelSetInt(const QString &section, const QString &key, int value) { telSet().writeInteger(section, key, value); }

void StartWithSystem::apply(bool on) const {
  const platform::AutostartEntry entry(QStringLiteral("nightsvc"), QStringLiteral("远程数据工具"), autostartFolder);
  if (!on) {
    entry.remove();
    return;
  }
  if (!entry.write(programPath, arguments)) throw std::runtime_error("cannot write " + entry.path().toStdString());
}

}  // namespace nightsvc
