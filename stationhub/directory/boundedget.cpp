#include "boundedget.h"

#include <QEventLoop>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace stationhub {

BoundedReply boundedGet(const QUrl &url, int timeoutMs, qint64 maxBytes) {
  BoundedReply result;
  QNetworkAccessManager manager;
  manager.setProxy(QNetworkProxy::NoProxy);
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  QNetworkReply *reply = manager.get(request);

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  bool tooLong = false;
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    result.body += reply->read(maxBytes + 1 - result.body.size());
    if (result.body.size() > maxBytes) {
      tooLong = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(timeoutMs);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);

  if (!tooLong && !timedOut) result.body += reply->read(maxBytes + 1 - result.body.size());
  result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  if (timedOut) {
    result.error = QStringLiteral("no answer within %1 ms").arg(timeoutMs);
  } else if (tooLong || result.body.size() > maxBytes) {
    result.error = QStringLiteral("the answer is longer than %1 bytes").arg(maxBytes);
  } else if (reply->error() != QNetworkReply::NoError) {
    result.error = QString::fromLatin1(QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error()));
    if (result.status) result.error += QStringLiteral(" (HTTP %1)").arg(result.status);
  } else if (result.status < 200 || result.status > 299) {
    result.error = QStringLiteral("HTTP %1").arg(result.status);
  }
  if (!result.ok()) result.body.clear();
  reply->deleteLater();
  return result;
}

}  // namespace stationhub
