#include "share_hub.h"

#include <atomic>
#include <regex>
#include <thread>

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include "http_test_client.h"

using namespace std::chrono_literals;
using testhttp::Conn;

namespace {

// A hub on a clock the test moves by hand, without the background cleanup task.
struct HubFixture : ::testing::Test {
  std::shared_ptr<std::atomic<std::chrono::system_clock::time_point>> clock =
      std::make_shared<std::atomic<std::chrono::system_clock::time_point>>(
          std::chrono::system_clock::time_point(std::chrono::seconds(1'800'000'000)));
  // Port 0: tests must not depend on a fixed port being free.
  shareHub hub{0, [c = clock] { return c->load(); }};

  void advance(std::chrono::milliseconds d) { clock->store(clock->load() + d); }

  ShareAdded share(std::string html = "<p>Größen</p>", std::string name = "groessen.html") {
    auto r = hub.add(std::move(html), std::move(name));
    if (!r) throw std::runtime_error(r.error().message);
    return r.value();
  }

  http::Response get(const std::string& target, const std::string& method = "GET") {
    http::Request req;
    req.method = method;
    req.target = target;
    return hub.serve(req);
  }
};

const std::string kPage = "<html><body><p>Größen</p><!--savebar--><a download>Speichern</a><!--/savebar--></body>";

void expectShareHeaders(const http::Response& r) {
  EXPECT_EQ(r.header("Cache-Control"), "no-store");
  EXPECT_EQ(r.header("X-Content-Type-Options"), "nosniff");
  EXPECT_EQ(r.header("Referrer-Policy"), "no-referrer");
  EXPECT_EQ(r.header("Content-Type"), "text/html; charset=utf-8");
}

}  // namespace

TEST(RandomToken, Is32LowercaseHexDigitsAndFreshEachTime) {
  auto a = randomToken(), b = randomToken();
  ASSERT_TRUE(a);
  ASSERT_TRUE(b);
  EXPECT_TRUE(std::regex_match(a.value(), std::regex("[0-9a-f]{32}"))) << a.value();
  EXPECT_NE(a.value(), b.value());
}

TEST(StripSaveBar, RemovesTheMarkedStretchOnlyWhenBothMarkersStandInOrder) {
  struct Case {
    const char* name;
    std::string page, want;
  } cases[] = {
      {"both markers", "a<!--savebar-->bar<!--/savebar-->b", "ab"},
      {"no markers", "<p>x</p>", "<p>x</p>"},
      {"only the opening marker", "a<!--savebar-->b", "a<!--savebar-->b"},
      {"only the closing marker", "a<!--/savebar-->b", "a<!--/savebar-->b"},
      {"closing before opening", "a<!--/savebar-->x<!--savebar-->b", "a<!--/savebar-->x<!--savebar-->b"},
      // The first occurrence of each marker counts; a later pair stays.
      {"two pairs", "<!--savebar-->1<!--/savebar-->m<!--savebar-->2<!--/savebar-->", "m<!--savebar-->2<!--/savebar-->"},
      {"empty bar", "x<!--savebar--><!--/savebar-->y", "xy"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    EXPECT_EQ(stripSaveBar(tc.page), tc.want);
  }
}

TEST(ExpiredPage, CarriesTheTextsWithTheEnDash) {
  std::string p(kExpiredPage);
  EXPECT_EQ(p.rfind("<!doctype html>", 0), 0u);
  for (const char* part : {"<meta charset=\"utf-8\">", "content=\"width=device-width,initial-scale=1\"",
                           "<title>Fadenschachtel</title>",
                           "<body style=\"font:16px system-ui;padding:24px;text-align:center\">",
                           "<h2>Link abgelaufen</h2>", "<p>Bitte in der Fadenschachtel am PC einen neuen QR-Code erzeugen.</p>",
                           "<p style=\"color:#888\">Link expired \u2013 please create a new QR code on the PC.</p>"})
    EXPECT_NE(p.find(part), std::string::npos) << part;
  EXPECT_EQ(p.find("</body>"), std::string::npos);
}

TEST_F(HubFixture, AddAnswersTokenPortAndExpiryFifteenMinutesAhead) {
  auto before = clock->load();
  auto a = share();
  EXPECT_TRUE(std::regex_match(a.token, std::regex("[0-9a-f]{32}")));
  EXPECT_EQ(a.expires, before + 15min);
  EXPECT_NE(a.port, 0);
  EXPECT_EQ(hub.listeningPort(), a.port);
}

TEST_F(HubFixture, ServeFollowsTheProtocolTable) {
  auto a = share(kPage, "groessen-2026-05-01.html");
  const std::string never(32, 'a');
  struct Case {
    const char* name;
    std::string method, target;
    int status;
    std::string body;  // exact body, or empty to skip
  } cases[] = {
      {"shared page", "GET", "/h/" + a.token, 200, kPage},
      {"HEAD", "HEAD", "/h/" + a.token, 200, kPage},
      {"dl other than 1 is inline", "GET", "/h/" + a.token + "?dl=true", 200, kPage},
      {"query does not count toward the token", "GET", "/h/" + a.token + "?x=1", 200, kPage},
      {"never shared, 32 characters", "GET", "/h/" + never, 410, std::string(kExpiredPage)},
      {"31 characters", "GET", "/h/" + never.substr(1), 404, "404 page not found\n"},
      {"33 characters", "GET", "/h/" + never + "a", 404, "404 page not found\n"},
      {"other path", "GET", "/" + a.token, 404, "404 page not found\n"},
      {"bare prefix", "GET", "/h/", 404, "404 page not found\n"},
      {"POST", "POST", "/h/" + a.token, 405, "nicht erlaubt\n"},
      {"lower-case get is another method", "get", "/h/" + a.token, 405, "nicht erlaubt\n"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    auto r = get(tc.target, tc.method);
    EXPECT_EQ(r.status, tc.status);
    if (!tc.body.empty()) { EXPECT_EQ(r.bodyView(), tc.body); }
    if (tc.status == 200 || tc.status == 410) expectShareHeaders(r);
    if (tc.status == 404 || tc.status == 405) { EXPECT_EQ(r.header("Content-Type"), "text/plain; charset=utf-8"); }
    EXPECT_TRUE(r.header("Content-Disposition").empty());
  }
}

TEST_F(HubFixture, TokenIsTakenAfterUrlDecoding) {
  auto a = share();
  std::string encoded = "/h/";
  for (char c : a.token) encoded += "%" + std::string(1, "0123456789ABCDEF"[c >> 4]) + "0123456789ABCDEF"[c & 15];
  EXPECT_EQ(get(encoded).status, 200);
}

TEST_F(HubFixture, DownloadIsAnAttachmentWithoutTheSaveBar) {
  auto a = share(kPage, "groessen-2026-05-01.html");
  auto r = get("/h/" + a.token + "?dl=1");
  EXPECT_EQ(r.status, 200);
  EXPECT_EQ(r.header("Content-Disposition"), "attachment; filename=\"groessen-2026-05-01.html\"");
  EXPECT_EQ(r.bodyView(), "<html><body><p>Größen</p></body>");
  expectShareHeaders(r);
}

TEST_F(HubFixture, PageExpiresAfterFifteenMinutesAndCleanupStopsTheListener) {
  auto a = share();
  const auto port = a.port;
  advance(15min);
  EXPECT_EQ(get("/h/" + a.token).status, 200) << "still valid at its expiry instant";
  advance(1ms);
  EXPECT_EQ(get("/h/" + a.token).status, 410);
  // A served-but-expired lookup does not stop the listener; the cleanup pass does.
  EXPECT_TRUE(testhttp::canConnect(port));
  hub.cleanup();
  EXPECT_EQ(hub.listeningPort(), 0);
  EXPECT_FALSE(testhttp::canConnect(port));
}

TEST_F(HubFixture, CleanupKeepsTheListenerWhileAPageIsValid) {
  auto old = share();
  advance(10min);
  auto fresh = share();
  advance(6min);
  hub.cleanup();
  EXPECT_EQ(get("/h/" + old.token).status, 410);
  EXPECT_EQ(get("/h/" + fresh.token).status, 200);
  EXPECT_TRUE(testhttp::canConnect(fresh.port));
}

TEST_F(HubFixture, RevokingTheLastPageStopsTheListenerAtOnce) {
  auto a = share(), b = share();
  EXPECT_NE(a.token, b.token);
  EXPECT_EQ(a.port, b.port);
  hub.revoke("0123456789abcdef0123456789abcdef");  // unknown: nothing changes
  hub.revoke("");
  EXPECT_EQ(get("/h/" + a.token).status, 200);
  hub.revoke(a.token);
  EXPECT_EQ(get("/h/" + a.token).status, 410);
  EXPECT_EQ(get("/h/" + b.token).status, 200);
  EXPECT_TRUE(testhttp::canConnect(a.port));
  hub.revoke(b.token);
  EXPECT_FALSE(testhttp::canConnect(a.port));
  // The next share starts a listener again.
  auto c = share();
  EXPECT_TRUE(testhttp::canConnect(c.port));
}

TEST_F(HubFixture, CloseDropsEveryPageAndTheListener) {
  auto a = share();
  share();
  hub.close();
  EXPECT_FALSE(testhttp::canConnect(a.port));
  EXPECT_EQ(get("/h/" + a.token).status, 410);
}

TEST_F(HubFixture, PhoneFetchesThePageOverTheNetwork) {
  auto a = share(kPage, "g.html");
  Conn c(a.port);
  auto r = c.request(testhttp::get("/h/" + a.token));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, kPage);
  EXPECT_EQ(r->header("Referrer-Policy"), "no-referrer");
  auto head = c.request("HEAD /h/" + a.token + "?dl=1 HTTP/1.1\r\nHost: x\r\n\r\n", true);
  ASSERT_TRUE(head);
  EXPECT_EQ(head->header("Content-Length"), std::to_string(stripSaveBar(kPage).size()));
  EXPECT_EQ(head->header("Content-Disposition"), "attachment; filename=\"g.html\"");
  auto post = c.request("POST /h/" + a.token + " HTTP/1.1\r\nHost: x\r\nContent-Length: 3\r\n\r\nabc");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 405);
}

TEST_F(HubFixture, RevokeCutsAnOpenPhoneConnection) {
  auto a = share();
  Conn c(a.port);
  ASSERT_TRUE(c.request(testhttp::get("/h/" + a.token)));
  hub.revoke(a.token);
  EXPECT_TRUE(c.closedByPeer(2s));
}

TEST_F(HubFixture, TricklingHeaderIsCutOffAtTheDeadline) {
  hub.setHeaderDeadline(300ms);
  auto a = share();
  Conn c(a.port);
  bool cut = false;
  for (int i = 0; i < 100 && !cut; ++i) {
    cut = !c.send("X") || (std::this_thread::sleep_for(50ms), c.closedByPeer(1ms));
  }
  EXPECT_TRUE(cut);
}

TEST(ShareHubPort, WantedPortFirstThenOneTheSystemPicks) {
  // Find a free port by binding and releasing it.
  boost::asio::io_context ioc;
  boost::asio::ip::tcp::acceptor probe(ioc, {boost::asio::ip::tcp::v4(), 0});
  const int free = probe.local_endpoint().port();
  probe.close();

  auto now = [] { return std::chrono::system_clock::now(); };
  shareHub first(free, now);
  auto a = first.add("x", "x.html");
  ASSERT_TRUE(a) << a.error().message;
  EXPECT_EQ(a->port, free);

  // The wanted port is now taken: the second hub falls back.
  shareHub second(free, now);
  auto b = second.add("y", "y.html");
  ASSERT_TRUE(b) << b.error().message;
  EXPECT_NE(b->port, free);
  EXPECT_NE(b->port, 0);

  shareHub outOfRange(70000, now);
  auto c = outOfRange.add("z", "z.html");
  ASSERT_TRUE(c) << c.error().message;
  EXPECT_NE(c->port, 0);
}

TEST(ShareHubLifetime, DestroyingTheHubStopsItsListener) {
  auto hub = std::make_unique<shareHub>(0, [] { return std::chrono::system_clock::now(); });
  auto a = hub->add("x", "x.html");
  ASSERT_TRUE(a);
  hub.reset();
  EXPECT_FALSE(testhttp::canConnect(a->port));
}
