#pragma once

#include <QDateTime>
#include <QString>
#include <QUrl>

// The client of the online directory: a login under the hotel's account that
// answers with the server's public address, and the service that tells the
// machine's current public address.
namespace stationhub {

struct DirectoryEndpoints {
  QString loginBase;          // base address of "/softmanager/WebLogin.aspx"
  QString publicAddressBase;  // base address of "/weburl/online.asp"
  int timeoutMs = 30000;
};

// Both services on the installation's directory host (coded text 6).
DirectoryEndpoints defaultDirectoryEndpoints();

// The check value of a login: MD5, in lower-case hex, of the GBK bytes of the
// first six characters of the user and characters 2 to 5 of the password.
QString loginCrc(const QString &user, const QString &password);
// The login request; every value is percent-encoded, so a "&" or "=" in the
// password stays inside the password.
QUrl loginUrl(const QString &base, const QString &user, const QString &password, const QString &url);
// The public-address request, told apart by the time to the millisecond.
QUrl publicAddressUrl(const QString &base, const QDateTime &now);

class DirectoryClient {
 public:
  explicit DirectoryClient(DirectoryEndpoints endpoints) : endpoints_(std::move(endpoints)) {}

  // The service's code (0 logged in), -1 for a failed request or an answer
  // without the success tag or a numeric code; publicIp as the answer names it.
  int NetLogin(const QString &user, const QString &password, const QString &url, QString &publicIp);
  // The answer's whole text; empty when the request failed.
  QString fetchPublicAddress(const QDateTime &now);
  // Why the last request came back without an answer.
  const QString &lastError() const { return lastError_; }

 private:
  DirectoryEndpoints endpoints_;
  QString lastError_;
};

}  // namespace stationhub
