#include "setuptool.h"

#include <exception>
#include <memory>

#include "cipher/softkey.h"
#include "db/core/connection.h"
#include "platform/commandline.h"
#include "platform/inifile.h"
#include "platform/programfolder.h"
#include "platform/prompter.h"

namespace setuptool {
namespace {

const QString kSettingsFile = QStringLiteral("Setting.ini");

// Positional argument i (1 = the command word); empty beyond the last one.
QString argument(const QStringList &arguments, int i) { return arguments.value(i - 1); }

void tellDone(const char16_t *text) {
  platform::prompter().inform(QString::fromUtf16(text), QString::fromUtf16(kCaption), platform::MessageIcon::Information);
}

// A failure keeps the wizard's text and shows the driver's reason beneath it.
void tellFailed(const char16_t *text, const QString &reason) {
  platform::prompter().inform(QString::fromUtf16(text) + QLatin1Char('\n') + reason, QString::fromUtf16(kCaption),
                              platform::MessageIcon::Error);
}

QString reasonOf(const std::exception &e) { return QString::fromUtf8(e.what()); }

// Every login of the tool goes to the server's "master" database. The SQL Server
// client's default login time-out is kept.
std::unique_ptr<db::Connection> openMaster(const QString &server, const QString &user, const QString &password) {
  db::ConnectionSettings settings;
  settings.server = server;
  settings.database = QStringLiteral("master");
  settings.user = user;
  settings.password = password;
  settings.dialect = db::Dialect::TSql;
  auto connection = db::Connection::create(settings);
  connection->open();
  return connection;
}

// A Unicode SQL text literal: N'...' with single quotes doubled.
QString unicodeText(const QString &value) {
  QString quoted = value;
  quoted.replace(QLatin1Char('\''), QStringLiteral("''"));
  return QStringLiteral("N'") + quoted + QLatin1Char('\'');
}

}  // namespace

bool testServerConnection(const QString &server, const QString &user, const QString &password) {
  try {
    openMaster(server, user, password);
  } catch (const std::exception &e) {
    tellFailed(kConnectFailed, reasonOf(e));
    return false;
  }
  tellDone(kConnectDone);
  return true;
}

QString attachStatement(const QString &database, const QString &dataFile, const QString &logFile) {
  return QStringLiteral("EXEC sp_attach_db @dbname = ") + unicodeText(database) + QStringLiteral(",@filename1 = ") +
         unicodeText(dataFile) + QStringLiteral(",@filename2 = ") + unicodeText(logFile);
}

bool attachDatabase(const QString &dataFile, const QString &logFile, const QString &server, const QString &database,
                    const QString &user, const QString &password) {
  try {
    auto connection = openMaster(server, user, password);
    connection->execute(attachStatement(database, dataFile, logFile));
  } catch (const std::exception &e) {
    tellFailed(kAttachFailed, reasonOf(e));
    return false;
  }
  tellDone(kAttachDone);
  return true;
}

bool encryptStoredPassword(const QString &iniPath) {
  platform::IniFile ini(iniPath);
  ini.requireReadable();
  QString password = ini.readString(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), QString());
  if (password.isEmpty()) password = QString::fromLatin1(cipher::kEmptyPasswordMark);
  // Any value but 0 means the password was enciphered before: never twice.
  if (ini.readInteger(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), 0) != 0) return false;
  ini.writeString(QStringLiteral("FrmMain"), QStringLiteral("StrDbPsw"), cipher::EncryptStoredPassword(password));
  ini.writeInteger(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), 1);
  return true;
}

namespace {

int usageError(const QString &problem) {
  platform::cli::usageError("setuptool", problem.toStdString(), kUsage);
  return kExitUsage;
}

}  // namespace

int runCommandLine(const QStringList &arguments) {
  const QString word = argument(arguments, 1);
  const qsizetype count = arguments.size();

  if (word == QLatin1String("testcon") && count >= 4) {
    // Argument 3 is not read: the wizard passes the database name there.
    const bool opened = testServerConnection(argument(arguments, 2), argument(arguments, 4), argument(arguments, 5));
    return opened ? kExitDone : kExitFailed;
  }
  if (word == QLatin1String("createdb") && count >= 4) {
    const bool attached = attachDatabase(argument(arguments, 2), argument(arguments, 3), argument(arguments, 4),
                                         argument(arguments, 5), argument(arguments, 6), argument(arguments, 7));
    return attached ? kExitDone : kExitFailed;
  }
  if (word == QLatin1String("encrydbpsw") && count >= 1) {
    try {
      encryptStoredPassword(platform::programFile(kSettingsFile));
    } catch (const platform::IniFileUnreadable &error) {
      // Going on would write a file made of the one key over the settings.
      platform::prompter().inform(QString::fromLocal8Bit(error.what()), QStringLiteral("setuptool"),
                                  platform::MessageIcon::Error);
      return kExitSettingsUnreadable;
    } catch (const std::exception &error) {
      // The step works silently; only a settings file it cannot read or write is reported.
      platform::prompter().inform(QString::fromLocal8Bit(error.what()), QStringLiteral("setuptool"),
                                  platform::MessageIcon::Error);
      return kExitSettingsUnwritable;
    }
    return kExitDone;
  }
  if (word.isEmpty()) return usageError(QStringLiteral("no command word given"));
  if (word == QLatin1String("testcon") || word == QLatin1String("createdb")) {
    return usageError(QStringLiteral("%1 needs at least three arguments after the word, %2 given").arg(word).arg(count - 1));
  }
  return usageError(QStringLiteral("unknown command word '%1'").arg(word));
}

}  // namespace setuptool
