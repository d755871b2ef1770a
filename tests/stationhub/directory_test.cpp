// The online directory client against a fake service on 127.0.0.1.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "fake_router.h"
#include "stationhub/directory/directoryclient.h"

using namespace stationhub;

namespace {

// Requests are matched by these paths alone; their query strings are ignored.
const QString kLoginPath = QStringLiteral("/softmanager/WebLogin.aspx");
const QString kOnlinePath = QStringLiteral("/weburl/online.asp");

// Wraps the given marker tags in an HTML page with a 200 status.
QByteArray page(const QByteArray &tags) { return httpAnswer("HTTP/1.1 200 OK", "<html><body>" + tags + "</body></html>"); }

class Directory : public ::testing::Test {
 protected:
  // Both service addresses point at the one fake, and the timeout is in milliseconds.
  DirectoryClient client(int timeoutMs = 3000) { return DirectoryClient({service_.base(), service_.base(), timeoutMs}); }
  // value() returns empty for a missing request, so a request that never arrived fails the
  // comparison instead of crashing.
  QByteArray requestLine(int i) const { return service_.requests.value(i).split('\r').value(0); }

  FakeHttpServer service_;
};

TEST(DirectoryTexts, TheLoginCheckValueTakesSixNameAndFourPasswordCharacters) {
  // The third case hashes the name's GBK bytes.
  EXPECT_EQ(loginCrc(QStringLiteral("hotel01"), QStringLiteral("p&w=1xyz")), "98b9ee166bc79adcdbcd9050a7393c81");
  EXPECT_EQ(loginCrc(QStringLiteral("abc"), QStringLiteral("12")), "63872b5565b2179bd72ea9c339192543");
  EXPECT_EQ(loginCrc(QStringLiteral("张三丰"), QStringLiteral("12345")), "3effd5a4ff15bc709fb55fa2bb2f2ff5") << "GBK bytes";
}

TEST_F(Directory, LoginSendsTheAccountEncodedAndReadsCodeAndAddress) {
  service_.answers[kLoginPath] = page("<!--result>VKOK</result --><!--tag0reg --><!--myip>203.0.113.7</myip -->");
  QString ip;
  EXPECT_EQ(client().NetLogin(QStringLiteral("hotel01"), QStringLiteral("p&w=1xyz"), QString(), ip), 0);
  EXPECT_EQ(ip, "203.0.113.7");
  // The password's "&" and "=" are percent-encoded, an empty url parameter is still sent, and crc
  // is the login check value of the same account.
  EXPECT_EQ(requestLine(0),
            "GET /softmanager/WebLogin.aspx?username=hotel01&userpsw=p%26w%3D1xyz&url=&crc=98b9ee166bc79adcdbcd9050a7393c81 "
            "HTTP/1.1");
}

// The number inside the tag marker becomes the code, even when negative. A missing or non-numeric
// tag gives -1 but still reads the address. A result other than VKOK, a non-200 status or a
// non-HTTP answer gives -1 with an empty address.
TEST_F(Directory, LoginAnswersAndTheirCodes) {
  const struct {
    QByteArray answer;
    int code;
    const char *ip;
  } cases[] = {
      {page("<!--result>VKOK</result --><!--tag-2reg -->"), -2, ""},
      {page("<!--result>VKOK</result --><!--tag99reg --><!--myip>1.2.3.4</myip -->"), 99, "1.2.3.4"},
      {page("<!--result>VKOK</result --><!--myip>1.2.3.4</myip -->"), -1, "1.2.3.4"},
      {page("<!--result>VKOK</result --><!--tagxreg --><!--myip>1.2.3.4</myip -->"), -1, "1.2.3.4"},
      {page("<!--result>FAIL</result --><!--tag0reg --><!--myip>1.2.3.4</myip -->"), -1, ""},
      {page(""), -1, ""},
      {httpAnswer("HTTP/1.1 404 Not Found", "<!--result>VKOK</result --><!--tag0reg -->"), -1, ""},
      {httpAnswer("HTTP/1.1 500 Internal Server Error", "<!--result>VKOK</result --><!--tag0reg -->"), -1, ""},
      {"garbage that is no HTTP at all\r\n\r\n", -1, ""},
  };
  for (const auto &c : cases) {
    service_.answers[kLoginPath] = c.answer;
    // The address starts as "stale", which shows that every login overwrites it.
    QString ip = QStringLiteral("stale");
    EXPECT_EQ(client().NetLogin(QStringLiteral("hotel"), QStringLiteral("secret"), QString(), ip), c.code) << c.answer.constData();
    EXPECT_EQ(ip, c.ip) << c.answer.constData();
  }
}

TEST_F(Directory, ARefusalOrASilentServiceFailsWithoutNamingThePassword) {
  // A refused connection fails at once, and lastError must not echo the password.
  DirectoryClient refused({QStringLiteral("http://127.0.0.1:%1").arg(closedPort()), QString(), 3000});
  QString ip;
  EXPECT_EQ(refused.NetLogin(QStringLiteral("hotel"), QStringLiteral("s3cret!"), QString(), ip), -1);
  EXPECT_FALSE(refused.lastError().isEmpty());
  EXPECT_FALSE(refused.lastError().contains(QStringLiteral("s3cret"))) << refused.lastError().toStdString();

  QElapsedTimer clock;
  clock.start();
  // No answer is set, so the fake never replies. The 300 ms timeout must end the call well under
  // two seconds and be named in lastError.
  DirectoryClient silent = client(300);  // the service takes the request and never answers
  EXPECT_EQ(silent.NetLogin(QStringLiteral("hotel"), QStringLiteral("s3cret!"), QString(), ip), -1);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_TRUE(silent.lastError().contains(QStringLiteral("300 ms"))) << silent.lastError().toStdString();
  EXPECT_TRUE(silent.fetchPublicAddress(QDateTime::currentDateTime()).isEmpty());
}

TEST_F(Directory, ThePublicAddressIsTheWholeAnswerAndItsRequestIsStampedToTheMillisecond) {
  // The whole body is returned, line ending included.
  service_.answers[kOnlinePath] = httpAnswer("HTTP/1.1 200 OK", "203.0.113.7\r\n");
  const QDateTime now(QDate(2024, 5, 1), QTime(9, 5, 7, 42));
  EXPECT_EQ(client().fetchPublicAddress(now), "203.0.113.7\r\n");
  // The id is date and time in digits down to three millisecond digits, each field zero-padded: 7
  // s 42 ms ends as "07042".
  EXPECT_EQ(requestLine(0), "GET /weburl/online.asp?id=20240501090507042 HTTP/1.1");

  // A 100 KiB body is too long to be an address, so nothing is returned.
  service_.answers[kOnlinePath] = "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(100 * 1024, '1');
  EXPECT_TRUE(client().fetchPublicAddress(now).isEmpty()) << "an answer beyond any address is dropped";
}

}  // namespace
