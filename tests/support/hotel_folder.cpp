#include "hotel_folder.h"

#include <QDir>
#include <QFile>

#include <stdexcept>

#include "db/backends/logins.h"
#include "db/backends/database_file.h"
#include "platform/inifile.h"
#include "program_run.h"

namespace testsupport {
namespace {

QString generatedHotel(const QString &hotelgenProgram) {
  static QTemporaryDir kept;
  const QString file = kept.filePath(QStringLiteral("hotel.db"));
  if (QFile::exists(file)) return file;
  const ProgramRun run = runProgram({hotelgenProgram,
                                     {"--folder", kept.path(), "--database", "hotel", "--rooms", "4", "--days", "2",
                                      "--start", "2024-05-01"}});
  if (run.exitCode != 0) throw std::runtime_error("hotelgen failed: " + run.err.toStdString());
  return file;
}

}  // namespace

const QString HotelFolder::kPassword = QStringLiteral("s3cret");

HotelFolder::HotelFolder(const QString &hotelgenProgram) {
  QDir().mkpath(path(QStringLiteral("data")));
  db::embedded::copyDatabase(generatedHotel(hotelgenProgram), path(QStringLiteral("data/hotel.db")));
  platform::IniFile(path(QStringLiteral("data/logins.ini")))
      .writeString(QStringLiteral("Logins"), QStringLiteral("sa"), db::loginEntryFor(kPassword, 1));
  setting(QStringLiteral("FrmMain"), QStringLiteral("StrDbServer"), QStringLiteral("sqlite:data"));
  setting(QStringLiteral("FrmMain"), QStringLiteral("StrDbName"), QStringLiteral("hotel"));
  setting(QStringLiteral("FrmMain"), QStringLiteral("StrDbUser"), QStringLiteral("sa"));
  setting(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), kPassword);
}

QString HotelFolder::path(const QString &name) const { return name.isEmpty() ? dir_.path() : dir_.filePath(name); }

void HotelFolder::setting(const QString &section, const QString &key, const QString &value) const {
  platform::IniFile(path(QStringLiteral("Setting.ini"))).writeString(section, key, value);
}

QStringList HotelFolder::environment() const {
  const QString run = path(QStringLiteral("run"));
  QDir().mkpath(run);
  QFile::setPermissions(run, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return {QStringLiteral("HOTEL_PROGRAM_FOLDER=") + path(), QStringLiteral("QT_QPA_PLATFORM=offscreen"),
          QStringLiteral("XDG_RUNTIME_DIR=") + run, QStringLiteral("XDG_CONFIG_HOME=") + run,
          QStringLiteral("HOTEL_CIPHER_KEYS=" TEST_FIXTURES_DIR "/default-keys.ini"), QStringLiteral("QT_LOGGING_RULES")};
}

}  // namespace testsupport
