#include "http/server.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "http_test_client.h"

using namespace std::chrono_literals;
using testhttp::Conn;

namespace {

// A server whose handler echoes what it saw, so the tests can check what reached it.
struct EchoServer {
  std::atomic<int> calls{0};
  std::unique_ptr<http::Server> srv;

  explicit EchoServer(http::ServerOptions o = {}) {
    if (!o.handler)
      o.handler = [this](http::Request& req) {
        ++calls;
        http::Response r;
        if (req.path() == "/throw") throw std::runtime_error("kaputt");
        if (req.path() == "/empty") {
          r.status = 204;
          return r;
        }
        r.set("Content-Type", "text/plain");
        r.set("X-Method", req.method);
        r.set("X-Too-Large", req.bodyTooLarge ? "1" : "0");
        r.set("X-Agent", req.header("user-agent"));
        r.body = req.body.empty() ? req.target : req.body;
        return r;
      };
    auto s = http::Server::listen(std::move(o));
    if (!s) throw std::runtime_error(s.error().message);
    srv = std::move(s.value());
  }
  uint16_t port() const { return srv->port(); }
};

std::string post(const std::string& target, const std::string& body) {
  return "POST " + target + " HTTP/1.1\r\nHost: x\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// Waits until the handlers have counted `want`; false after 10 s, so that a request lost on the
// way fails its test instead of hanging it.
bool reaches(const std::atomic<int>& n, int want) {
  for (int i = 0; i < 2000 && n < want; ++i) std::this_thread::sleep_for(5ms);
  return n >= want;
}

}  // namespace

TEST(HttpServer, AnswersSeveralRequestsOnOneKeepAliveConnection) {
  EchoServer s;
  Conn c(s.port());
  for (std::string target : {"/a?x=1", "/b"}) {
    auto r = c.request(testhttp::get(target, "User-Agent: probe\r\n"));
    ASSERT_TRUE(r) << target;
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->body, target);
    EXPECT_EQ(r->header("X-Method"), "GET");
    EXPECT_EQ(r->header("X-Agent"), "probe");  // header names reach the handler in lower case
    EXPECT_TRUE(r->keepAlive);
  }
  EXPECT_EQ(s.calls, 2);
}

TEST(HttpServer, HeadGetsTheHeadersWithoutTheBody) {
  EchoServer s;
  Conn c(s.port());
  auto r = c.request("HEAD /abcdef HTTP/1.1\r\nHost: x\r\n\r\n", /*head=*/true);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->header("Content-Length"), "7");
  EXPECT_EQ(r->header("X-Method"), "HEAD");
  // The next reply on the same connection must start right away: no stray body bytes in between.
  auto next = c.request(testhttp::get("/next"));
  ASSERT_TRUE(next);
  EXPECT_EQ(next->body, "/next");
}

TEST(HttpServer, NoContentReplyCarriesNoLength) {
  EchoServer s;
  Conn c(s.port());
  auto r = c.request(testhttp::get("/empty"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 204);
  EXPECT_FALSE(r->has("Content-Length"));
  EXPECT_TRUE(c.request(testhttp::get("/again")));
}

TEST(HttpServer, BodyLimitFromTheHeadAtLimitAndOneOver) {
  http::ServerOptions o;
  o.bodyLimit = [](const http::Request& head) -> std::size_t { return head.path() == "/small" ? 10 : 1000; };
  EchoServer s(o);
  struct Case {
    const char* name;
    std::string raw;
    std::string wantBody;
    bool tooLarge;
    bool closes;  // the rest of the body was not read, so the connection cannot carry another request
  } cases[] = {
      {"exactly the limit", post("/small", "0123456789"), "0123456789", false, false},
      // The one extra byte is read to tell it apart, so the connection stays usable.
      {"one byte over", post("/small", "0123456789X"), "0123456789", true, false},
      {"far over", post("/small", std::string(100000, 'z')), "zzzzzzzzzz", true, true},
      {"other route, larger limit", post("/big", "0123456789X"), "0123456789X", false, false},
      {"chunked at the limit",
       "POST /small HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n5\r\n01234\r\n5\r\n56789\r\n0\r\n\r\n",
       "0123456789", false, false},
      {"chunked over the limit",
       "POST /small HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n6\r\n012345\r\n6\r\n6789AB\r\n0\r\n\r\n",
       "0123456789", true, true},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Conn c(s.port());
    auto r = c.request(tc.raw);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->body, tc.wantBody);
    EXPECT_EQ(r->header("X-Too-Large"), tc.tooLarge ? "1" : "0");
    EXPECT_EQ(r->keepAlive, !tc.closes);
    if (tc.closes)
      EXPECT_TRUE(c.closedByPeer(5s));
    else
      EXPECT_TRUE(c.request(testhttp::get("/next")));
  }
}

// The limit counts the whole header: the request line and the fields with their line ends, the
// blank line that ends the header included.
TEST(HttpServer, HeaderLimitAtLimitAndOneOver) {
  http::ServerOptions o;
  o.headerLimit = 1024;
  EchoServer s(o);
  // A request of exactly `total` header bytes, padded in a field or in the target.
  const auto padField = [](std::size_t total) {
    const std::string head = "GET /h HTTP/1.1\r\nHost: x\r\nX-Pad: ";
    return head + std::string(total - head.size() - 4, 'p') + "\r\n\r\n";
  };
  const auto padTarget = [](std::size_t total) {
    const std::string tail = " HTTP/1.1\r\nHost: x\r\n" + std::string(600, 'f') + ": v\r\n\r\n";
    return "GET /h?" + std::string(total - 7 - tail.size(), 't') + tail;
  };
  const struct Case {
    const char* name;
    std::string raw;
    int status;
  } cases[] = {
      {"field, exactly the limit", padField(1024), 200},
      {"field, one byte over", padField(1025), 431},
      {"target, exactly the limit", padTarget(1024), 200},
      // Request line and fields each under the limit, together one byte over.
      {"target, one byte over", padTarget(1025), 431},
      {"far over", padField(100000), 431},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    Conn c(s.port());
    const int before = s.calls;
    auto r = c.request(tc.raw);
    ASSERT_TRUE(r) << "the connection was dropped without a reply";
    EXPECT_EQ(r->status, tc.status);
    if (tc.status == 200) {
      EXPECT_EQ(s.calls, before + 1);
      EXPECT_TRUE(c.request(testhttp::get("/next")));
      continue;
    }
    EXPECT_EQ(r->header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(r->body, "Anfragekopf zu groß (höchstens 1024 Bytes)\n");
    EXPECT_FALSE(r->keepAlive);
    EXPECT_TRUE(c.closedByPeer(5s));
    EXPECT_EQ(s.calls, before) << "an over-long request reached the handler";
  }
}

TEST(HttpServer, WithoutABodyLimitAnyBodyIsRefusedUnread) {
  EchoServer s;
  Conn c(s.port());
  auto r = c.request(post("/x", "abc"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->header("X-Too-Large"), "1");
  EXPECT_FALSE(r->keepAlive);
}

TEST(HttpServer, HeaderDeadlineCoversTheWholeHeaderEvenWhenBytesTrickle) {
  http::ServerOptions o;
  o.headerDeadline = 300ms;
  EchoServer s(o);
  Conn c(s.port());
  // One byte every 50 ms for up to 5 s: each byte arrives long before the deadline, the header never does.
  const std::string header = "GET /slow HTTP/1.1\r\nX-Pad: " + std::string(200, 'a');
  bool cut = false;
  for (char ch : header) {
    if (!c.send(std::string(1, ch))) {
      cut = true;
      break;
    }
    std::this_thread::sleep_for(50ms);
    if (c.closedByPeer(1ms)) {
      cut = true;
      break;
    }
  }
  EXPECT_TRUE(cut) << "the server kept a trickling client beyond its header deadline";
  EXPECT_EQ(s.calls, 0);
}

TEST(HttpServer, KeptAliveConnectionRestsUntilTheIdleDeadlineThenTheHeaderClockRuns) {
  http::ServerOptions o;
  o.headerDeadline = 300ms;
  o.idleDeadline = 5s;
  EchoServer s(o);
  Conn c(s.port());
  ASSERT_TRUE(c.request(testhttp::get("/one")));
  // Resting longer than the header deadline does not cost the connection.
  std::this_thread::sleep_for(600ms);
  auto second = c.request(testhttp::get("/two"));
  ASSERT_TRUE(second);
  EXPECT_EQ(second->body, "/two");
  // A trickled header on the kept-alive connection is still cut at the header deadline.
  bool cut = false;
  for (char ch : std::string("GET /slow HTTP/1.1\r\nX-Pad: ") + std::string(200, 'a')) {
    if (!c.send(std::string(1, ch)) || (std::this_thread::sleep_for(50ms), c.closedByPeer(1ms))) {
      cut = true;
      break;
    }
  }
  EXPECT_TRUE(cut);
}

TEST(HttpServer, IdleKeptAliveConnectionIsClosedAfterTheIdleDeadline) {
  http::ServerOptions o;
  o.idleDeadline = 200ms;
  EchoServer s(o);
  Conn c(s.port());
  ASSERT_TRUE(c.request(testhttp::get("/one")));
  EXPECT_TRUE(c.closedByPeer(5s));
}

TEST(HttpServer, ABlockingHandlerDoesNotStallOtherConnections) {
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  http::ServerOptions o;
  o.ioThreads = 1;
  o.mayBlock = [](const http::Request& r) { return r.path() == "/block"; };
  o.handler = [&](http::Request& req) {
    if (req.path() == "/block") {
      std::unique_lock lock(mu);
      cv.wait(lock, [&] { return release; });
    }
    http::Response r;
    r.body = req.path();
    return r;
  };
  EchoServer s(o);
  auto blocked = std::async(std::launch::async, [&] {
    Conn c(s.port());
    return c.request(testhttp::get("/block"));
  });
  std::this_thread::sleep_for(100ms);
  Conn other(s.port());
  auto fast = other.request(testhttp::get("/fast"));
  ASSERT_TRUE(fast);
  EXPECT_EQ(fast->body, "/fast");
  {
    std::lock_guard lock(mu);
    release = true;
  }
  cv.notify_all();
  auto slow = blocked.get();
  ASSERT_TRUE(slow);
  EXPECT_EQ(slow->body, "/block");
}

// Collects the server's log lines; the handlers run on several threads.
struct LogLines {
  std::mutex mu;
  std::vector<std::string> lines;
  std::function<void(const std::string&)> sink() {
    return [this](const std::string& line) {
      std::lock_guard l(mu);
      lines.push_back(line);
    };
  }
  std::vector<std::string> taken() {
    std::lock_guard l(mu);
    return lines;
  }
};

TEST(HttpServer, AThrowingHandlerAnswers500IsLoggedOnceAndTheServerGoesOn) {
  LogLines log;
  http::ServerOptions o;
  o.log = log.sink();
  // Also on a pool thread, where the page API's handlers run.
  o.mayBlock = [](const http::Request& head) { return head.query("pool").has_value(); };
  EchoServer s(std::move(o));
  Conn c(s.port());
  for (std::string target : {"/throw?geheim=1", "/throw?pool=1"}) {
    SCOPED_TRACE(target);
    auto r = c.request(testhttp::get(target));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 500);
    EXPECT_EQ(r->header("Content-Type"), "text/plain; charset=utf-8");
    EXPECT_EQ(r->body, "interner Fehler: kaputt\n");
  }
  auto again = c.request(testhttp::get("/ok"));
  ASSERT_TRUE(again) << "the same connection still answers";
  EXPECT_EQ(again->status, 200);
  Conn other(s.port());
  auto fine = other.request(testhttp::get("/fine"));
  ASSERT_TRUE(fine);
  EXPECT_EQ(fine->status, 200);
  EXPECT_EQ(log.taken(), (std::vector<std::string>{"GET /throw: interner Fehler: kaputt",
                                                    "GET /throw: interner Fehler: kaputt"}));
}

TEST(HttpServer, AnExceptionThatEndsAConnectionIsLoggedWithItsRequestAndOthersAreServed) {
  LogLines log;
  http::ServerOptions o;
  o.log = log.sink();
  // Thrown outside the handler, while the server reads the request: it ends the connection.
  o.bodyLimit = [](const http::Request& head) -> std::size_t {
    if (head.path().starts_with("/h/")) throw std::runtime_error("Grenze unbekannt");
    return 1024;
  };
  EchoServer s(std::move(o));
  Conn bad(s.port());
  bad.send(post("/h/0123456789abcdef0123456789abcdef?dl=1", "x"));
  EXPECT_TRUE(bad.closedByPeer(5s));
  Conn good(s.port());
  auto r = good.request(post("/echo", "hallo"));
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->body, "hallo");
  // The token of the path stays out of the log.
  EXPECT_EQ(log.taken(), (std::vector<std::string>{"Verbindung abgebrochen bei POST /h/…: Grenze unbekannt"}));
}

TEST(HttpServer, DescribeRequestLeavesOutQueriesAndTokens) {
  struct Case {
    const char* method;
    const char* target;
    const char* shown;
  } cases[] = {
      {"GET", "/api/data", "GET /api/data"},
      {"PUT", "/api/data?x=geheim", "PUT /api/data"},
      {"GET", "/h/0123456789abcdef0123456789abcdef", "GET /h/…"},
      {"GET", "/start/" "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef", "GET /start/…"},
      {"GET", "/a/0123456789abcde/b", "GET /a/0123456789abcde/b"},  // 15 digits: not a token
      {"GET", "/a/0123456789abcdef/b", "GET /a/…/b"},               // 16: one
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    http::Request req;
    req.method = c.method;
    req.target = c.target;
    EXPECT_EQ(http::describeRequest(req), c.shown);
  }
}

TEST(HttpServer, GarbageRequestEndsOnlyItsOwnConnection) {
  EchoServer s;
  Conn bad(s.port());
  bad.send("\x01\x02 not http at all\r\n\r\n");
  EXPECT_TRUE(bad.closedByPeer(5s));
  Conn good(s.port());
  EXPECT_TRUE(good.request(testhttp::get("/fine")));
}

TEST(HttpServer, CloseStopsTheListenerAndOpenConnectionsAtOnce) {
  EchoServer s;
  const auto port = s.port();
  Conn idle(port);
  ASSERT_TRUE(idle.request(testhttp::get("/x")));
  Conn fresh(port);  // connected but has sent nothing yet
  s.srv->close();
  EXPECT_TRUE(idle.closedByPeer(2s));
  EXPECT_TRUE(fresh.closedByPeer(2s));
  EXPECT_FALSE(testhttp::canConnect(port));
  s.srv->close();  // a second close is harmless
}

TEST(HttpServer, ListenFailsOnAPortInUse) {
  EchoServer s;
  http::ServerOptions o;
  o.port = s.port();
  o.handler = [](http::Request&) { return http::Response{}; };
  auto second = http::Server::listen(o);
  ASSERT_FALSE(second);
  EXPECT_NE(second.error().message.find(std::to_string(s.port())), std::string::npos) << second.error().message;
}

TEST(HttpServer, CloseLetsARunningBlockingHandlerFinish) {
  std::promise<void> started;
  std::atomic<bool> finished{false};
  http::ServerOptions o;
  o.mayBlock = [](const http::Request&) { return true; };
  o.handler = [&](http::Request&) {
    started.set_value();
    std::this_thread::sleep_for(300ms);  // a save to disk under way
    finished = true;
    return http::Response{};
  };
  EchoServer s(o);
  Conn c(s.port());
  Conn idle(s.port());
  ASSERT_TRUE(c.send(testhttp::get("/save")));
  started.get_future().wait();
  s.srv->close();
  EXPECT_TRUE(finished) << "close() returned while the handler still ran";
  // The request under way is answered; the connection then ends, as does the idle one.
  auto r = c.read();
  ASSERT_TRUE(r) << "the reply of the finished request was cut off";
  EXPECT_EQ(r->status, 200);
  EXPECT_FALSE(r->keepAlive);
  EXPECT_TRUE(c.closedByPeer(2s));
  EXPECT_TRUE(idle.closedByPeer(2s));
}

// However many requests that may block arrive at once, no more than poolThreads handlers run,
// always on the same few threads, and every request is answered in the end.
TEST(HttpServer, BlockingHandlersRunOnAFixedPool) {
  std::mutex mu;
  int running = 0, most = 0;
  std::set<std::thread::id> threads;
  http::ServerOptions o;
  o.poolThreads = 3;
  o.bodyLimit = [](const http::Request&) -> std::size_t { return 4096; };
  o.mayBlock = [](const http::Request&) { return true; };
  o.handler = [&](http::Request& req) {
    {
      std::lock_guard lock(mu);
      most = std::max(most, ++running);
      threads.insert(std::this_thread::get_id());
    }
    std::this_thread::sleep_for(30ms);  // a save to disk
    {
      std::lock_guard lock(mu);
      --running;
    }
    http::Response r;
    r.body = req.body;
    return r;
  };
  EchoServer s(o);
  std::vector<std::future<std::optional<testhttp::Reply>>> replies;
  for (int i = 0; i < 40; ++i)
    replies.push_back(std::async(std::launch::async, [&, i] {
      Conn c(s.port());
      return c.request(post("/api/data", std::to_string(i) + std::string(1000, 'x')));
    }));
  for (int i = 0; i < 40; ++i) {
    auto r = replies[i].get();
    ASSERT_TRUE(r) << i;
    EXPECT_TRUE(r->body == std::to_string(i) + std::string(1000, 'x')) << i << " got another body";
  }
  EXPECT_EQ(most, 3);  // the bound, and reached: the requests did run side by side
  EXPECT_LE(threads.size(), 3u);
}

// A handler that waits for the user (a dialog) runs apart: with every pool thread busy it still
// runs, and it holds no pool thread while it waits.
TEST(HttpServer, AHandlerThatWaitsForTheUserRunsApartFromThePool) {
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> blocked{0};
  http::ServerOptions o;
  o.poolThreads = 1;
  o.ioThreads = 1;
  o.mayBlock = [](const http::Request& r) { return r.path() == "/disk"; };
  o.waitsForUser = [](const http::Request& r) { return r.path() == "/dialog"; };
  o.handler = [&](http::Request& req) {
    if (req.path() == "/dialog" || req.query("hold")) {
      ++blocked;
      std::unique_lock lock(mu);
      cv.wait(lock, [&] { return release; });
    }
    http::Response r;
    r.body = req.path();
    return r;
  };
  EchoServer s(o);
  auto dialog = std::async(std::launch::async, [&] { return Conn(s.port()).request(testhttp::get("/dialog")); });
  ASSERT_TRUE(reaches(blocked, 1));
  // The pool's one thread is free although the dialog waits.
  auto disk = Conn(s.port()).request(testhttp::get("/disk"));
  ASSERT_TRUE(disk);
  EXPECT_EQ(disk->body, "/disk");
  // With the pool's thread held, a second dialog still runs.
  auto held = std::async(std::launch::async, [&] { return Conn(s.port()).request(testhttp::get("/disk?hold=1")); });
  ASSERT_TRUE(reaches(blocked, 2));
  auto second = std::async(std::launch::async, [&] { return Conn(s.port()).request(testhttp::get("/dialog")); });
  for (int i = 0; i < 400 && blocked < 3; ++i) std::this_thread::sleep_for(5ms);
  EXPECT_EQ(blocked, 3);
  {
    std::lock_guard lock(mu);
    release = true;
  }
  cv.notify_all();
  for (auto* f : {&dialog, &held, &second}) {
    auto r = f->get();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200);
  }
}

// A request whose head already decides its refusal (body limit 0) is answered at once: the
// server does not wait for a body that an attacker announces and never sends.
TEST(HttpServer, ARequestRefusedByItsHeadWaitsForNoneOfItsBody) {
  http::ServerOptions o;
  o.bodyLimit = [](const http::Request& r) -> std::size_t { return r.path() == "/open" ? 4096 : 0; };
  o.ioDeadline = 30s;
  EchoServer s(o);
  Conn c(s.port());
  c.setReadTimeout(5s);
  auto r = c.request("POST /refused HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n");
  ASSERT_TRUE(r) << "no reply while the announced body was missing";
  EXPECT_EQ(r->header("X-Too-Large"), "1");
  EXPECT_FALSE(r->keepAlive);
}

// A body that is announced and never sent holds its connection for the body deadline, which
// grows with the announced length, not for the reply's long write deadline.
TEST(HttpServer, AMissingBodyTimesOutAfterTheBodyDeadline) {
  http::ServerOptions o;
  o.bodyLimit = [](const http::Request&) -> std::size_t { return 1 << 20; };
  o.ioDeadline = 60s;
  o.bodyDeadline = 300ms;
  o.bodyRate = 1 << 20;  // 10 bytes add nothing; 2 MiB would add 1 s (the limit + 1 counts)
  EchoServer s(o);
  Conn small(s.port());
  ASSERT_TRUE(small.send("POST /x HTTP/1.1\r\nHost: x\r\nContent-Length: 10\r\n\r\n"));
  EXPECT_TRUE(small.closedByPeer(5s));
  EXPECT_EQ(s.calls, 0);
}

// Ending the program must not drop a request already received: one that waits for a pool
// thread while another runs is still handled and answered.
TEST(HttpServer, CloseAlsoFinishesARequestWaitingForAPoolThread) {
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> started{0};
  std::vector<std::string> handled;
  http::ServerOptions o;
  o.poolThreads = 1;
  o.bodyLimit = [](const http::Request&) -> std::size_t { return 4096; };
  o.mayBlock = [](const http::Request&) { return true; };
  o.handler = [&](http::Request& req) {
    ++started;
    std::unique_lock lock(mu);
    if (req.path() == "/first") cv.wait(lock, [&] { return release; });
    handled.push_back(req.body);
    return http::Response{};
  };
  EchoServer s(o);
  Conn first(s.port()), second(s.port());
  ASSERT_TRUE(first.send(post("/first", "a")));
  ASSERT_TRUE(reaches(started, 1));
  ASSERT_TRUE(second.send(post("/second", "the save")));
  std::this_thread::sleep_for(100ms);  // the second now waits for the pool's one thread
  auto closing = std::async(std::launch::async, [&] { s.srv->close(); });
  std::this_thread::sleep_for(100ms);
  {
    std::lock_guard lock(mu);
    release = true;
  }
  cv.notify_all();
  closing.get();
  auto r1 = first.read();
  auto r2 = second.read();
  ASSERT_TRUE(r1);
  ASSERT_TRUE(r2) << "the waiting request was dropped when the server closed";
  EXPECT_EQ(r2->status, 200);
  std::lock_guard lock(mu);
  EXPECT_EQ(handled, (std::vector<std::string>{"a", "the save"}));
}

// Beyond the cap a new connection takes the place of the oldest one without a request under
// way; with every connection busy the new one is closed. Descriptors stay bounded either way.
TEST(HttpServer, ConnectionsBeyondTheCapReplaceTheOldestIdleOne) {
  std::mutex mu;
  std::condition_variable cv;
  bool release = false;
  std::atomic<int> holding{0};
  http::ServerOptions o;
  o.maxConnections = 3;
  o.handler = [&](http::Request& req) {
    if (req.path() == "/hold") {
      ++holding;
      std::unique_lock lock(mu);
      cv.wait(lock, [&] { return release; });
    }
    http::Response r;
    r.body = req.path();
    return r;
  };
  o.mayBlock = [](const http::Request& r) { return r.path() == "/hold"; };
  o.poolThreads = 3;
  EchoServer s(o);
  // Each connection answered once before the next opens: sessions start on their own strands, so
  // only a served request shows that the server counts this one as older than the next.
  std::vector<std::unique_ptr<Conn>> idle;
  for (int i = 0; i < 3; ++i) {
    idle.push_back(std::make_unique<Conn>(s.port()));
    ASSERT_TRUE(idle.back()->request(testhttp::get("/idle"))) << "connection " << i << " was not served";
  }
  Conn fresh(s.port());
  fresh.setReadTimeout(5s);
  auto r = fresh.request(testhttp::get("/fresh"));
  ASSERT_TRUE(r) << "the new connection was not served";
  EXPECT_EQ(r->body, "/fresh");
  EXPECT_TRUE(idle[0]->closedByPeer(2s)) << "the oldest idle connection was kept beyond the cap";

  // Three busy connections: a fourth finds no idle one to replace and is closed. Each is busy
  // before the next opens; a connection whose request is not read yet is idle and may be replaced.
  std::vector<std::future<std::optional<testhttp::Reply>>> held;
  // Lets the held handlers go also when an assertion ends the test early: the futures wait for them.
  auto letGo = [&] {
    {
      std::lock_guard lock(mu);
      release = true;
    }
    cv.notify_all();
  };
  struct AtEnd {
    std::function<void()> f;
    ~AtEnd() { f(); }
  } atEnd{letGo};
  for (int i = 0; i < 3; ++i) {
    held.push_back(std::async(std::launch::async, [&] { return Conn(s.port()).request(testhttp::get("/hold")); }));
    ASSERT_TRUE(reaches(holding, i + 1)) << "busy connection " << i << " was not served";
  }
  Conn refused(s.port());
  EXPECT_TRUE(refused.closedByPeer(2s));
  letGo();
  for (auto& f : held) {
    auto h = f.get();
    ASSERT_TRUE(h) << "a busy connection was cut for a newer one";
    EXPECT_EQ(h->status, 200);
  }
}
