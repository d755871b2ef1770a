// Port mapping against a fake gateway on 127.0.0.1: the exact bytes of each
// request, and gateways that answer garbage, slowly or not at all.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include "fake_router.h"
#include "platform/prompter.h"
#include "stationhub/portmapping/autonat.h"
#include "stationhub/portmapping/upnptexts.h"

using namespace stationhub;
using namespace stationhub::upnp;

namespace {

const QByteArray kSearchAnswer =
    "HTTP/1.1 200 OK\r\nCACHE-CONTROL: max-age=120\r\nLocation: http://127.0.0.1:%PORT%/igd/desc.xml\r\n"
    "SERVER: Linux/3.0 UPnP/1.0 FakeGW/1.0\r\nST: upnp:rootdevice\r\nUSN: uuid:fake-gw::upnp:rootdevice\r\n\r\n";

class PortMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    nat_.setSearchTarget({QHostAddress::LocalHost, router_.ssdpPort()});
    nat_.setTimeout(1000);
    QObject::connect(&nat_, &TAutoNAT::taskSucceeded, [this] { outcomes_ << QStringLiteral("ok %1").arg(nat_.TaskType()); });
    QObject::connect(&nat_, &TAutoNAT::taskFailed, [this] { outcomes_ << QStringLiteral("fail %1").arg(nat_.TaskType()); });
  }

  QString run(const std::function<bool()> &start) {
    const int before = outcomes_.size();
    EXPECT_TRUE(start());
    EXPECT_TRUE(waitUntil([&] { return outcomes_.size() > before; }, 5000));
    return outcomes_.value(before);
  }

  QString search() { return run([this] { return nat_.SearchGateway(); }); }
  QString describe() { return run([this] { return nat_.FetchDescription(); }); }
  QString map(int port) {
    return run([this, port] { return nat_.AddPortMapping(QStringLiteral("WQXWeb"), port, "TCP", port, "192.168.1.50"); });
  }

  platform::ScriptedPrompter prompter_;
  platform::PrompterOverride use_{prompter_};
  FakeRouter router_;
  TAutoNAT nat_;
  QStringList outcomes_;
};

TEST_F(PortMapping, SearchDescriptionAndMappingSendExactlyTheseBytes) {
  router_.searchAnswers = {kSearchAnswer};
  router_.answers[QStringLiteral("/igd/desc.xml")] =
      httpAnswer("HTTP/1.1 200 OK", gatewayDescription(kWanIpService, QStringLiteral("/ctl/IPConn")));
  router_.answers[QStringLiteral("/igd/ctl/IPConn")] = httpAnswer("HTTP/1.1 200 OK", "<s:Envelope/>");

  EXPECT_EQ(search(), "ok 1");
  EXPECT_EQ(router_.searches.value(0),
            "M-SEARCH * HTTP/1.1\r\nHOST: 239.255.255.250:1900\r\nMAN: \"ssdp:discover\"\r\nMX: 3\r\nST: upnp:rootdevice\r\n\r\n");
  const QString port = QString::number(router_.httpPort());
  EXPECT_EQ(nat_.RouterIp(), "127.0.0.1");
  EXPECT_EQ(nat_.RouterPort(), router_.httpPort());
  EXPECT_EQ(nat_.RouterURL(), "/igd/desc.xml");
  EXPECT_EQ(nat_.RouterName(), "Linux/3.0 UPnP/1.0 FakeGW/1.0");
  EXPECT_EQ(nat_.RouterUSN(), "uuid:fake-gw::upnp:rootdevice");
  EXPECT_EQ(nat_.URLBase(), "http://127.0.0.1:" + port + "/igd");

  EXPECT_EQ(describe(), "ok 2");
  EXPECT_EQ(router_.requests.value(0), ("GET /igd/desc.xml HTTP/1.1\r\nHost: 127.0.0.1:" + port + "\r\n\r\n").toUtf8());
  EXPECT_EQ(nat_.ServiceType(), kWanIpService);
  EXPECT_EQ(nat_.ControlURL(), "http://127.0.0.1:" + port + "/igd/ctl/IPConn");

  EXPECT_EQ(map(8071), "ok 3") << nat_.lastError().toStdString();
  const QByteArray body =
      "<?xml version=\"1.0\"?>\r\n"
      "<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\"\r\n"
      "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\">\r\n"
      "<s:Body>\r\n"
      "<u:AddPortMapping xmlns:u=\"urn:schemas-upnp-org:service:WANIPConnection:1\">\r\n"
      "<NewRemoteHost></NewRemoteHost>\r\n"
      "<NewExternalPort>8071</NewExternalPort>\r\n"
      "<NewProtocol>TCP</NewProtocol>\r\n"
      "<NewInternalPort>8071</NewInternalPort>\r\n"
      "<NewInternalClient>192.168.1.50</NewInternalClient>\r\n"
      "<NewEnabled>1</NewEnabled>\r\n"
      "<NewPortMappingDescription> </NewPortMappingDescription>\r\n"
      "<NewLeaseDuration>0</NewLeaseDuration>\r\n"
      "</u:AddPortMapping>\r\n"
      "</s:Body>\r\n"
      "</s:Envelope>\r\n";
  const QByteArray head = ("POST /igd/ctl/IPConn HTTP/1.1\r\nHost: 127.0.0.1:" + port +
                           "\r\nSoapAction: \"urn:schemas-upnp-org:service:WANIPConnection:1#AddPortMapping\"\r\n"
                           "Content-Type: text/xml; charset=\"utf-8\"\r\nContent-Length: " +
                           QString::number(body.size()) + "\r\n\r\n")
                              .toUtf8();
  EXPECT_EQ(router_.requests.value(1), head + body);
}

TEST_F(PortMapping, APppOnlyGatewayIsAskedThroughThatService) {
  router_.searchAnswers = {kSearchAnswer};
  router_.answers[QStringLiteral("/igd/desc.xml")] =
      httpAnswer("HTTP/1.1 200 OK", gatewayDescription(kWanPppService, QStringLiteral("ppp"), QStringLiteral("http://127.0.0.1:1/")));
  router_.answers[QStringLiteral("/ppp")] = httpAnswer("HTTP/1.1 200 OK", "");
  EXPECT_EQ(search(), "ok 1");
  EXPECT_EQ(describe(), "ok 2");
  EXPECT_EQ(nat_.ControlURL(), "http://127.0.0.1:1/ppp") << "the description's own base";
  EXPECT_EQ(map(1433), "ok 3") << "the connection still goes to the gateway that answered";
  EXPECT_TRUE(router_.requests.value(1).contains(
      "SoapAction: \"urn:schemas-upnp-org:service:WANPPPConnection:1#AddPortMapping\"\r\n"));
  EXPECT_TRUE(router_.requests.value(1).contains("<u:AddPortMapping xmlns:u=\"urn:schemas-upnp-org:service:WANPPPConnection:1\">"));
}

TEST_F(PortMapping, GatewaysThatAnswerGarbageSlowlyOrNotAtAll) {
  QElapsedTimer clock;
  clock.start();
  EXPECT_EQ(search(), "fail 1") << "nobody answers";
  EXPECT_EQ(nat_.TaskType(), TAutoNAT::TimedOut);
  EXPECT_GE(clock.elapsed(), 900);
  EXPECT_FALSE(nat_.lastError().isEmpty());

  router_.searchAnswers = {"NOTIFY * HTTP/1.1\r\n\r\n"};
  EXPECT_EQ(search(), "fail 1") << "no HTTP answer";
  router_.searchAnswers = {"HTTP/1.1 200 OK\r\nLOCATION: http://127.0.0.1/desc.xml\r\n\r\n"};
  EXPECT_EQ(search(), "fail 1") << "no port before the path";
  router_.searchAnswers = {"HTTP/1.1 200 OK\r\nLOCATION: http://127.0.0.2:%PORT%/desc.xml\r\n\r\n"};
  EXPECT_EQ(search(), "fail 1") << "a description on another host is not followed";
  EXPECT_EQ(nat_.TaskType(), TAutoNAT::TimedOut);
  EXPECT_TRUE(nat_.RouterIp().isEmpty());

  router_.searchAnswers = {kSearchAnswer};
  EXPECT_EQ(search(), "ok 1");
  EXPECT_EQ(describe(), "fail 2") << "connected, but the description never comes";
  EXPECT_EQ(nat_.TaskType(), TAutoNAT::TimedOut);
  router_.answers[QStringLiteral("/igd/desc.xml")] = httpAnswer("HTTP/1.1 200 OK", "<root>no gateway here</root>");
  EXPECT_EQ(describe(), "fail 2");
  router_.answers[QStringLiteral("/igd/desc.xml")] = "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(300 * 1024, 'x');
  EXPECT_EQ(describe(), "fail 2") << "an endless answer is cut off";
  router_.answers[QStringLiteral("/igd/desc.xml")] =
      httpAnswer("HTTP/1.1 200 OK", gatewayDescription(kWanIpService, QStringLiteral("/ctl")));
  EXPECT_EQ(describe(), "ok 2");
  router_.answers[QStringLiteral("/igd/ctl")] = httpAnswer("HTTP/1.1 500 Internal Server Error", "<UPnPError/>");
  EXPECT_EQ(map(1433), "fail 3");
  EXPECT_TRUE(nat_.lastError().contains(QStringLiteral("500"))) << nat_.lastError().toStdString();
}

TEST_F(PortMapping, ARefusedConnectionFailsTheTaskAndATaskRunningRefusesAnother) {
  router_.searchAnswers = {"HTTP/1.1 200 OK\r\nLOCATION: http://127.0.0.1:1/desc.xml\r\n\r\n"};
  EXPECT_EQ(search(), "ok 1");
  EXPECT_TRUE(nat_.FetchDescription());
  EXPECT_FALSE(nat_.SearchGateway());
  EXPECT_FALSE(nat_.AddPortMapping(QString(), 1, "TCP", 1, "192.168.1.2"));
  EXPECT_TRUE(waitUntil([&] { return outcomes_.size() == 2; }));
  EXPECT_EQ(outcomes_.value(1), "fail 2");
}

TEST_F(PortMapping, AnAnswerAfterTheSearchStillUpdatesTheGatewayReadouts) {
  router_.searchAnswers = {kSearchAnswer, "HTTP/1.1 200 OK\r\nLOCATION: http://127.0.0.1:5555/other/d.xml\r\n\r\n"};
  EXPECT_EQ(search(), "ok 1");
  EXPECT_TRUE(waitUntil([&] { return nat_.RouterPort() == 5555; }));
  EXPECT_EQ(nat_.RouterURL(), "/other/d.xml");
  EXPECT_EQ(nat_.URLBase(), "http://127.0.0.1:5555/other");
  EXPECT_EQ(outcomes_.size(), 1) << "the later answer ends no task";
}

TEST_F(PortMapping, TheTimeoutAcceptsOneToThirtySeconds) {
  for (int refused : {999, 30001}) nat_.setTimeout(refused);
  EXPECT_EQ(nat_.Timeout(), 1000);
  EXPECT_EQ(prompter_.texts(), QStringList(2, QStringLiteral("对不起，超时值范围1000-30000，重新输入！")));
  EXPECT_EQ(prompter_.shown().front().caption, "提示");
  nat_.setTimeout(30000);
  EXPECT_EQ(nat_.Timeout(), 30000);
}

TEST(UpnpTexts, SearchAnswers) {
  const struct {
    const char *datagram;
    SearchVerdict verdict;
    const char *ip;
    int port;
    const char *url;
    const char *base;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nlocation:  HTTP://192.168.1.1:5000/igd/desc.xml \r\n\r\n", SearchVerdict::Usable,
       "192.168.1.1", 5000, "/igd/desc.xml", "http://192.168.1.1:5000/igd"},
      {"http/1.1 200 OK\r\nLOCATION: 10.0.0.1:80/d.xml\r\n\r\n", SearchVerdict::Usable, "10.0.0.1", 80, "/d.xml",
       "http://10.0.0.1:80"},
      {"HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.1:x/d.xml\r\n\r\n", SearchVerdict::NoGateway, "10.0.0.1", -1, "/d.xml", ""},
      {"HTTP/1.1 200 OK\r\nLOCATION: http://10.0.0.1:80\r\n\r\n", SearchVerdict::NoGateway, "10.0.0.1", 0, "", ""},
      {"HTTP/1.1 200 OK\r\nSERVER: x\r\n\r\n", SearchVerdict::NoGateway, "", 0, "", ""},
      {"M-SEARCH * HTTP/1.1\r\n\r\n", SearchVerdict::NotHttp, "", 0, "", ""},
  };
  for (const auto &c : cases) {
    SearchReply reply;
    EXPECT_EQ(readSearchReply(c.datagram, reply), c.verdict) << c.datagram;
    EXPECT_EQ(reply.ip, c.ip) << c.datagram;
    EXPECT_EQ(reply.port, c.port) << c.datagram;
    EXPECT_EQ(reply.url, c.url) << c.datagram;
    if (c.verdict == SearchVerdict::Usable) {
      EXPECT_EQ(reply.urlBase, c.base) << c.datagram;
    }
  }
}

TEST(UpnpTexts, ARepliesEndIsKnownFromItsLength) {
  const struct {
    const char *text;
    bool complete;
  } cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 4\r\n", false},
      {"HTTP/1.1 200 OK\r\n\r\n", true},
      {"HTTP/1.1 200 OK\r\ncontent-length: 4\r\n\r\nabc", false},
      {"HTTP/1.1 200 OK\r\nServer: x\r\nCONTENT-LENGTH: 4\r\n\r\nabcd", true},
      {"HTTP/1.1 200 OK\r\nContent-Length: many\r\n\r\nabcd", false},
  };
  for (const auto &c : cases) EXPECT_EQ(isReplyComplete(c.text), c.complete) << c.text;
}

TEST(UpnpTexts, DescriptionsAndTheirControlUrls) {
  const QString ip(kWanIpService);
  const struct {
    QByteArray description;
    bool usable;
    const char *controlUrl;
  } cases[] = {
      {gatewayDescription(ip, "/ctl"), true, "http://192.168.1.1:5000/igd/ctl"},
      {gatewayDescription(ip, "ctl"), true, "http://192.168.1.1:5000/igd/ctl"},
      {gatewayDescription(ip, "/ctl", ""), true, "http://192.168.1.1:5000/igd/ctl"},
      {gatewayDescription(ip, "/ctl", "http://192.168.1.1:80/"), true, "http://192.168.1.1:80/ctl"},
      {gatewayDescription(ip, "/c\r\nX-Evil: 1"), false, ""},
      {gatewayDescription(QStringLiteral("urn:schemas-upnp-org:service:Other:1"), "/ctl"), false, ""},
      {QByteArray("<deviceType>urn:schemas-upnp-org:device:InternetGatewayDevice:1</deviceType>"), false, ""},
      {gatewayDescription(ip, "/ctl").replace("</controlURL>", ""), false, ""},
  };
  for (const auto &c : cases) {
    ControlPoint point{QStringLiteral("http://192.168.1.1:5000/igd"), {}, {}};
    EXPECT_EQ(readDescription(c.description, point), c.usable) << c.description.constData();
    if (c.usable) {
      EXPECT_EQ(point.controlUrl, c.controlUrl) << c.description.constData();
    }
  }
}

}  // namespace
