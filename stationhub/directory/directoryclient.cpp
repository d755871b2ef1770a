#include "directoryclient.h"

#include <QCryptographicHash>

#include "cipher/deshex.h"
#include "platform/delphi.h"
#include "platform/gbk.h"
#include "stationhub/directory/boundedget.h"
#include "stationhub/publicsys.h"

namespace stationhub {
namespace {

// The services answer with a short page; anything longer is not theirs.
constexpr qint64 kMaxAnswer = 64 * 1024;

QByteArray encoded(const QString &value) { return platform::toGbk(value).toPercentEncoding(); }

}  // namespace

DirectoryEndpoints defaultDirectoryEndpoints() {
  const QString base = cipher::GetCodedText(cipher::kDirectoryBaseAddressEntry);
  return {base, base};
}

QString loginCrc(const QString &user, const QString &password) {
  const QByteArray bytes = platform::toGbk(user.left(6) + password.mid(1, 4));
  return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QUrl loginUrl(const QString &base, const QString &user, const QString &password, const QString &url) {
  const QByteArray query = "username=" + encoded(user) + "&userpsw=" + encoded(password) + "&url=" + encoded(url) +
                           "&crc=" + loginCrc(user, password).toLatin1();
  return QUrl::fromEncoded(base.toUtf8() + "/softmanager/WebLogin.aspx?" + query);
}

QUrl publicAddressUrl(const QString &base, const QDateTime &now) {
  return QUrl(base + QStringLiteral("/weburl/online.asp?id=") +
              platform::FormatDateTime(QStringLiteral("yyyymmddhhnnsszzz"), now));
}

int DirectoryClient::NetLogin(const QString &user, const QString &password, const QString &url, QString &publicIp) {
  publicIp.clear();
  const BoundedReply reply = boundedGet(loginUrl(endpoints_.loginBase, user, password, url), endpoints_.timeoutMs, kMaxAnswer);
  lastError_ = reply.error;
  if (!reply.ok() || reply.body.isEmpty()) {
    if (lastError_.isEmpty()) lastError_ = QStringLiteral("the login service answered nothing");
    return -1;
  }
  const QString text = platform::fromGbk(reply.body);
  const QString result = MatchFirstGroup(text, QStringLiteral(R"(<!--result>(\S+)</result -->)"));
  if (result != QLatin1String("VKOK")) {
    lastError_ = QStringLiteral("the login service refused the login");
    return -1;
  }
  const QString code = MatchFirstGroup(text, QStringLiteral(R"(<!--tag(\S+)reg -->)"));
  publicIp = MatchFirstGroup(text, QStringLiteral(R"(<!--myip>(\S+)</myip -->)"));
  int value = -1;
  if (!platform::TryStrToInt(code, value)) {
    lastError_ = QStringLiteral("the login service's code is no number");
    return -1;
  }
  return value;
}

QString DirectoryClient::fetchPublicAddress(const QDateTime &now) {
  const BoundedReply reply = boundedGet(publicAddressUrl(endpoints_.publicAddressBase, now), endpoints_.timeoutMs, kMaxAnswer);
  lastError_ = reply.error;
  return platform::fromGbk(reply.body);
}

}  // namespace stationhub
