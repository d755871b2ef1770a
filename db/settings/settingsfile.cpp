#include "settingsfile.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "cipher/deshex.h"
#include "cipher/keytexts.h"
#include "cipher/softkey.h"
#include "platform/inifile.h"
#include "platform/logging.h"

namespace db {
namespace {

// A text the cipher could have written: an even count of at least 16 hex digits.
bool mayBeEnciphered(const QString &stored) {
  static const QRegularExpression hex(QRegularExpression::anchoredPattern(QStringLiteral("([0-9A-Fa-f]{2}){8,}")));
  return hex.match(stored).hasMatch();
}

}  // namespace

ConnectionSettings readSettingsFile(const QString &iniFile) {
  const QFileInfo file(iniFile);
  ConnectionSettings settings;
  // An installation whose own key file cannot be read stops here, whether or
  // not this file's password needs the keys: every program keeps one rule.
  try {
    cipher::keyTexts();
  } catch (const cipher::CipherError &e) {
    settings.unusable = QString::fromUtf8(e.what());
    return settings;
  }
  if (!file.isFile()) {
    settings.unusable = QStringLiteral("no settings file: \"%1\" was looked for in the folder %2")
                            .arg(file.fileName(), file.absolutePath());
    return settings;
  }
  const platform::IniFile ini(iniFile);
  const QString section = QStringLiteral("FrmMain");
  settings.server = ini.readString(section, QStringLiteral("StrDbServer"), QString());
  settings.database = ini.readString(section, QStringLiteral("StrDbName"), QString());
  settings.user = ini.readString(section, QStringLiteral("StrDbUser"), QString());
  settings.password = ini.readString(section, QStringLiteral("StrDbPsw"), QString());
  settings.dialect = Dialect::TSql;
  settings.serverOrigin = QStringLiteral("StrDbServer of %1").arg(file.absoluteFilePath());
  // Files written before the flag existed hold the enciphered form without it;
  // such a text is recognised, so that both kinds of file keep working.
  const bool flagged = ini.readInteger(QStringLiteral("Main"), QStringLiteral("DbPswEncry"), 0) == 1;
  const bool guessedEnciphered = !flagged && cipher::IsEncipheredPassword(settings.password);
  if (!flagged && mayBeEnciphered(settings.password)) {
    qCInfo(lcDatabase).noquote() << QStringLiteral("StrDbPsw of %1 has no DbPswEncry=1 and is hex digits: %2")
                                        .arg(file.absoluteFilePath(), guessedEnciphered
                                                                          ? QStringLiteral("read as an enciphered password")
                                                                          : QStringLiteral("taken as written, as it is no enciphered password"));
  }
  if (flagged || guessedEnciphered) {
    settings.password = cipher::DecryptStoredPassword(settings.password);
    settings.refusedLoginHint =
        QStringLiteral("StrDbPsw of %1 was deciphered, as %2; if it holds the password as written, set "
                       "DbPswEncry=0, then \"setuptool encrydbpsw\" enciphers it")
            .arg(file.absoluteFilePath(), flagged ? QStringLiteral("DbPswEncry=1 in section Main says it is enciphered")
                                                  : QStringLiteral("it reads as an enciphered text"));
  } else {
    settings.refusedLoginHint =
        QStringLiteral("StrDbPsw of %1 was taken as written, as DbPswEncry in section Main is not 1; "
                       "if it is enciphered, set DbPswEncry=1")
            .arg(file.absoluteFilePath());
  }
  return settings;
}

}  // namespace db
