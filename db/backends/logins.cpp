#include "logins.h"

#include <crypt.h>

#include <QCryptographicHash>

#include <memory>

#include "db/core/error.h"

namespace db {
namespace {

// Compares in a time that does not tell where two texts first differ.
bool sameBytes(const QByteArray &a, const QByteArray &b) {
  if (a.size() != b.size()) return false;
  unsigned char difference = 0;
  for (qsizetype i = 0; i < a.size(); ++i) difference |= static_cast<unsigned char>(a[i] ^ b[i]);
  return difference == 0;
}

// The crypt hash of the password under the setting (a salt, or a whole stored
// entry), or nothing when the setting is no hash the library knows.
QByteArray cryptHash(const QString &password, const QByteArray &setting) {
  auto data = std::make_unique<crypt_data>();
  const char *hash = crypt_r(password.toUtf8().constData(), setting.constData(), data.get());
  if (!hash || hash[0] == '*') return QByteArray();
  return QByteArray(hash);
}

bool isOldDigest(const QString &entry) {
  if (entry.size() != 64) return false;
  for (const QChar c : entry) {
    if (!c.isDigit() && !(c.toLower() >= QLatin1Char('a') && c.toLower() <= QLatin1Char('f'))) return false;
  }
  return true;
}

}  // namespace

QString loginEntryFor(const QString &password, int cost) {
  char salt[CRYPT_GENSALT_OUTPUT_SIZE];
  if (!crypt_gensalt_rn("$y$", static_cast<unsigned long>(cost), nullptr, 0, salt, sizeof salt)) {
    throw Error(QStringLiteral("Cannot make a salt for a login entry"));
  }
  const QByteArray hash = cryptHash(password, QByteArray(salt));
  if (hash.isEmpty()) throw Error(QStringLiteral("Cannot hash the password of a login entry"));
  return QString::fromLatin1(hash);
}

LoginCheck checkLoginEntry(const QString &entry, const QString &password) {
  if (entry.startsWith(QLatin1Char('$'))) {
    const QByteArray stored = entry.toLatin1();
    const QByteArray hash = cryptHash(password, stored);
    return !hash.isEmpty() && sameBytes(hash, stored) ? LoginCheck::Accepted : LoginCheck::Refused;
  }
  if (isOldDigest(entry)) {
    const QByteArray given = QCryptographicHash::hash(password.toUtf8(), QCryptographicHash::Sha256).toHex();
    return sameBytes(given, entry.toLower().toLatin1()) ? LoginCheck::AcceptedOldForm : LoginCheck::Refused;
  }
  return LoginCheck::Refused;
}

}  // namespace db
