#include "http/server.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <limits>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include "log.h"
#include "text.h"

namespace http {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;
using asio::awaitable;
using asio::redirect_error;
using asio::use_awaitable;

constexpr std::size_t kReadChunk = 64 * 1024;
// After refusing a body that was not read to its end, the rest is read and dropped for this long,
// so that the client sees the reply instead of a connection reset.
constexpr auto kLinger = std::chrono::seconds(2);
// How long close() lets requests under way finish before it cuts their connections.
constexpr auto kHandlerGrace = std::chrono::seconds(5);

bool transientAcceptError(const beast::error_code& ec) {
  return ec == asio::error::connection_aborted || ec == asio::error::no_descriptors ||
         ec == asio::error::no_buffer_space || ec == asio::error::no_memory ||
         ec == asio::error::try_again || ec == asio::error::interrupted ||
         ec.value() == ENFILE || ec.value() == EPERM || ec.value() == EPROTO;
}

// The server whose handler runs on this thread, so close() called from inside it does not wait for itself.
thread_local const void* currentServer = nullptr;

bool bodyless(int status) { return (status >= 100 && status < 200) || status == 204 || status == 304; }

}  // namespace

std::string describeRequest(const Request& req) {
  const std::string path = req.target.substr(0, req.target.find('?'));
  std::string out = req.method + " ";
  for (std::size_t i = 0; i < path.size();) {
    std::size_t run = i;
    while (run < path.size() && std::isxdigit(static_cast<unsigned char>(path[run]))) ++run;
    if (run - i >= 16) {
      out += "…";
    } else {
      out.append(path, i, run - i);
      if (run < path.size()) out += path[run];
      ++run;
    }
    i = run;
  }
  return out;
}

struct Server::Impl : std::enable_shared_from_this<Server::Impl> {
  explicit Impl(ServerOptions o)
      : opt(std::move(o)),
        ioc(std::max(1, opt.ioThreads)),
        acceptStrand(asio::make_strand(ioc)),
        acceptor(acceptStrand),
        pool(static_cast<std::size_t>(std::max(1, opt.poolThreads))),
        freeSlots(std::max(1, opt.poolThreads)) {}

  ServerOptions opt;
  asio::io_context ioc;
  asio::strand<asio::io_context::executor_type> acceptStrand;
  tcp::acceptor acceptor;
  uint16_t port = 0;
  std::vector<std::thread> threads;

  // Runs the handlers that may wait for the disk; as many threads as there are slots, so a
  // request that holds a slot never waits for a thread.
  asio::thread_pool pool;

  std::mutex mu;  // guards the fields below
  bool closed = false;
  bool stopping = false;  // closed, and the grace for requests under way is over
  std::uint64_t nextId = 0;
  struct Conn {
    beast::tcp_stream* stream;
    asio::any_io_executor exec;
    bool busy = false;     // between a request's head and the end of its reply
    bool evicted = false;  // cut to make room for a newer connection
  };
  std::unordered_map<std::uint64_t, Conn> conns;
  std::condition_variable connsGone;
  int freeSlots;  // pool requests that may still be read and handled now
  std::deque<std::function<void(bool)>> slotWaiters;  // resumed with false when the server closes

  void setBusy(std::uint64_t id, bool busy) {
    std::lock_guard lock(mu);
    if (auto it = conns.find(id); it != conns.end()) it->second.busy = busy;
  }

  // Waits for one of the pool's slots; false when the server closed meanwhile.
  awaitable<bool> acquireSlot() {
    auto self = shared_from_this();
    return asio::async_initiate<decltype(use_awaitable), void(bool)>(
        [self](auto handler) {
          using Handler = decltype(handler);
          auto h = std::make_shared<Handler>(std::move(handler));
          auto resume = [self, h](bool ok) {
            auto ex = asio::get_associated_executor(*h, self->ioc.get_executor());
            asio::post(ex, [h, ok]() mutable { std::move(*h)(ok); });
          };
          std::unique_lock lock(self->mu);
          if (self->stopping || self->freeSlots > 0) {
            const bool ok = !self->stopping;
            if (ok) --self->freeSlots;
            lock.unlock();
            resume(ok);
            return;
          }
          self->slotWaiters.push_back(std::move(resume));
        },
        use_awaitable);
  }

  // Hands the slot to the longest waiting request, or frees it.
  void releaseSlot() {
    std::function<void(bool)> next;
    {
      std::lock_guard lock(mu);
      if (slotWaiters.empty()) {
        ++freeSlots;
        return;
      }
      next = std::move(slotWaiters.front());
      slotWaiters.pop_front();
    }
    next(true);
  }

  // Holds a slot until released or the connection's coroutine ends. Weak: a coroutine that a
  // stopped server abandoned is destroyed with the server, when there is no slot left to free.
  struct SlotHold {
    std::weak_ptr<Impl> impl;
    SlotHold() = default;
    SlotHold(const SlotHold&) = delete;
    SlotHold& operator=(const SlotHold&) = delete;
    ~SlotHold() { release(); }
    void release() {
      if (auto p = impl.lock()) p->releaseSlot();
      impl.reset();
    }
  };

  void report(const std::string& line) {
    if (opt.log)
      opt.log(line);
    else
      logLine(line);
  }

  Response call(Request& req) {
    // A faulty handler answers this one request with 500; the server and the program go on.
    try {
      return opt.handler(req);
    } catch (const std::exception& e) {
      report(describeRequest(req) + ": interner Fehler: " + e.what());
      return textError(500, std::string("interner Fehler: ") + e.what());
    } catch (...) {
      report(describeRequest(req) + ": interner Fehler");
      return textError(500, "interner Fehler");
    }
  }

  // Runs the handler on a pool thread, or apart on a thread of its own, and resumes the
  // connection on its own strand with the reply.
  awaitable<Response> callOffIo(Request& req, bool apart) {
    auto self = shared_from_this();
    return asio::async_initiate<decltype(use_awaitable), void(Response)>(
        [self, &req, apart](auto handler) {
          auto work = [self, req = std::move(req), handler = std::move(handler)]() mutable {
            currentServer = self.get();
            Response res = self->call(req);
            currentServer = nullptr;
            auto ex = asio::get_associated_executor(handler, self->ioc.get_executor());
            asio::post(ex, [handler = std::move(handler), res = std::move(res)]() mutable {
              handler(std::move(res));
            });
          };
          if (apart)
            std::thread(std::move(work)).detach();
          else
            asio::post(self->pool, std::move(work));
        },
        use_awaitable);
  }

  awaitable<void> writeReply(beast::tcp_stream& stream, Response& res, unsigned version, bool head,
                             bool keepAlive, beast::error_code& ec) {
    const std::size_t size = res.bodyView().size();
    auto fill = [&](auto& r) {
      r.version(version);
      r.result(static_cast<unsigned>(res.status));
      for (auto& [k, v] : res.headers) r.insert(k, v);
      if (!bodyless(res.status)) r.content_length(size);
      r.keep_alive(keepAlive);
    };
    if (head || bodyless(res.status)) {
      bhttp::response<bhttp::empty_body> r;
      fill(r);
      co_await bhttp::async_write(stream, r, redirect_error(use_awaitable, ec));
    } else if (res.sharedBody) {
      // Written straight from the shared bytes; `res` keeps them alive until the write ends.
      bhttp::response<bhttp::buffer_body> r;
      fill(r);
      r.body().data = const_cast<char*>(res.sharedBody->data());
      r.body().size = size;
      r.body().more = false;
      co_await bhttp::async_write(stream, r, redirect_error(use_awaitable, ec));
    } else {
      bhttp::response<bhttp::string_body> r;
      fill(r);
      r.body() = std::move(res.body);
      co_await bhttp::async_write(stream, r, redirect_error(use_awaitable, ec));
    }
  }

  // Reads the request header into the parser. Beast's own limit counts the request line and the
  // fields each on their own; this one counts the whole header, up to its closing blank line.
  awaitable<void> readHeader(beast::tcp_stream& stream, beast::flat_buffer& buffer,
                             bhttp::request_parser<bhttp::buffer_body>& parser, beast::error_code& ec) {
    for (;;) {
      if (buffer.size() > 0) {
        // Consumes nothing until the header is complete, and then exactly the header.
        const std::size_t used = parser.put(buffer.data(), ec);
        buffer.consume(used);
        if (!ec) {
          if (used > opt.headerLimit) ec = bhttp::error::header_limit;
          co_return;
        }
        if (ec != bhttp::error::need_more) co_return;
        ec = {};
        if (buffer.size() > opt.headerLimit) {  // all of it is header, and it has not ended yet
          ec = bhttp::error::header_limit;
          co_return;
        }
      }
      const std::size_t n = co_await stream.async_read_some(buffer.prepare(kReadChunk), redirect_error(use_awaitable, ec));
      if (ec) co_return;
      buffer.commit(n);
    }
  }

  // After a reply to a request that was not read to its end: stop sending and drop what still
  // arrives for a while, so that the client reads the reply instead of a connection reset.
  awaitable<void> lingerClose(beast::tcp_stream& stream) {
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_send, ec);
    stream.expires_after(kLinger);
    char junk[16 * 1024];
    for (;;) {
      co_await stream.async_read_some(asio::buffer(junk), redirect_error(use_awaitable, ec));
      if (ec) co_return;
    }
  }

  // serving: the request under way, for the report of an exception that ends the connection.
  awaitable<void> serveConnection(beast::tcp_stream& stream, std::uint64_t id, std::string& serving) {
    beast::flat_buffer buffer;
    // Beast reads only as much as the buffer holds; a small one turns a large body into
    // tens of thousands of tiny reads.
    buffer.reserve(kReadChunk);
    for (bool first = true;; first = false) {
      beast::error_code ec;
      if (!first && buffer.size() == 0) {
        // Between requests a keep-alive connection may rest; the header clock starts with the
        // next request's first bytes, so a request sent just as the connection turns idle is not cut.
        stream.expires_after(opt.idleDeadline);
        const std::size_t n = co_await stream.async_read_some(buffer.prepare(kReadChunk), redirect_error(use_awaitable, ec));
        if (ec) co_return;
        buffer.commit(n);
      }
      bhttp::request_parser<bhttp::buffer_body> parser;
      parser.header_limit(static_cast<std::uint32_t>(std::min<std::size_t>(opt.headerLimit, UINT32_MAX)));
      // The per-route limit is applied below while reading. (A "none" limit here trips a bug in this
      // Beast version that refuses every body with a length, so the largest value stands for none.)
      parser.body_limit(std::numeric_limits<std::uint64_t>::max());
      stream.expires_after(opt.headerDeadline);
      co_await readHeader(stream, buffer, parser, ec);
      if (ec == bhttp::error::header_limit) {
        // Said in words, so the client learns why instead of seeing the connection drop.
        Response res = textError(431, "Anfragekopf zu groß (höchstens " + std::to_string(opt.headerLimit) + " Bytes)");
        stream.expires_after(opt.ioDeadline);
        co_await writeReply(stream, res, 11, false, false, ec);
        if (!ec) co_await lingerClose(stream);
        co_return;
      }
      if (ec) co_return;  // closed, timed out or malformed: nothing sensible to answer

      auto& msg = parser.get();
      Request req;
      req.method = std::string(msg.method_string());
      req.target = std::string(msg.target());
      for (const auto& f : msg) req.headers.emplace_back(asciiLower(f.name_string()), std::string(f.value()));
      const unsigned version = msg.version();
      const bool wantsKeepAlive = msg.keep_alive();
      serving = describeRequest(req);
      setBusy(id, true);
      const bool apart = opt.waitsForUser && opt.waitsForUser(req);
      const bool pooled = !apart && opt.mayBlock && opt.mayBlock(req);
      SlotHold slot;
      if (pooled) {
        // Waiting here leaves the body in the socket: memory stays bounded however many come.
        if (!co_await acquireSlot()) co_return;
        slot.impl = weak_from_this();
      }

      const std::size_t limit = opt.bodyLimit ? opt.bodyLimit(req) : 0;
      // A request refused by its head waits for none of its body: it is answered at once and
      // the connection closed.
      if (!parser.is_done() && limit > 0) {
        const std::uint64_t expected = std::min<std::uint64_t>(parser.content_length().value_or(limit), limit + 1);
        stream.expires_after(opt.bodyDeadline + std::chrono::seconds(expected / std::max<std::size_t>(1, opt.bodyRate)));
        // Invite the body only when some of it will be read.
        if (limit > 0 && asciiLower(req.header("expect")) == "100-continue") {
          static constexpr std::string_view cont = "HTTP/1.1 100 Continue\r\n\r\n";
          co_await asio::async_write(stream, asio::buffer(cont.data(), cont.size()), redirect_error(use_awaitable, ec));
          if (ec) co_return;
        }
        // One byte past the limit tells a body that is too long from one that fits exactly.
        std::string body;
        if (auto announced = parser.content_length())  // one allocation instead of repeated growth
          body.reserve(static_cast<std::size_t>(std::min<std::uint64_t>(*announced, limit + 1)));
        while (!parser.is_done() && body.size() <= limit) {
          const std::size_t want = std::min(limit + 1 - body.size(), kReadChunk);
          const std::size_t old = body.size();
          body.resize(old + want);
          msg.body().data = body.data() + old;
          msg.body().size = want;
          co_await bhttp::async_read(stream, buffer, parser, redirect_error(use_awaitable, ec));
          body.resize(old + want - msg.body().size);
          if (ec == bhttp::error::need_buffer) ec = {};
          if (ec) co_return;  // timed out, reset or a malformed chunk
        }
        if (body.size() > limit) {
          body.resize(limit);
          req.bodyTooLarge = true;
        }
        req.body = std::move(body);
      } else if (!parser.is_done()) {
        req.bodyTooLarge = true;
      }
      const bool fullyRead = parser.is_done();

      const bool head = req.method == "HEAD";
      stream.expires_never();  // handlers may wait for the user
      // Not as one conditional expression: g++ 12 mishandles co_await inside one.
      Response res;
      if (apart || pooled)
        res = co_await callOffIo(req, apart);
      else
        res = call(req);

      bool keepAlive = wantsKeepAlive && fullyRead;
      {
        std::lock_guard lock(mu);
        if (closed) keepAlive = false;
      }
      stream.expires_after(opt.ioDeadline);
      co_await writeReply(stream, res, version, head || res.headOnly, keepAlive, ec);
      if (res.afterWrite) res.afterWrite();
      slot.release();
      setBusy(id, false);
      serving.clear();
      if (ec) co_return;
      if (!fullyRead) {
        co_await lingerClose(stream);
        co_return;
      }
      if (!keepAlive) co_return;
    }
  }

  // Makes room for a new connection by cutting the oldest one without a request under way (ids
  // grow with time); false when every connection is busy. Called with mu held.
  bool evictIdleLocked() {
    std::uint64_t oldest = 0;
    for (const auto& [id, c] : conns)
      if (!c.busy && !c.evicted && (oldest == 0 || id < oldest)) oldest = id;
    if (oldest == 0) return false;
    auto& victim = conns.at(oldest);
    victim.evicted = true;
    asio::post(victim.exec, [self = shared_from_this(), oldest] {
      std::lock_guard lock(self->mu);
      auto it = self->conns.find(oldest);
      if (it == self->conns.end()) return;
      beast::error_code ec;
      it->second.stream->socket().shutdown(tcp::socket::shutdown_both, ec);
      it->second.stream->socket().close(ec);
    });
    return true;
  }

  awaitable<void> session(tcp::socket sock) {
    beast::tcp_stream stream(std::move(sock));
    std::uint64_t id;
    {
      std::lock_guard lock(mu);
      if (closed) co_return;
      // The socket closes with the stream when this returns.
      if (conns.size() >= std::max<std::size_t>(1, opt.maxConnections) && !evictIdleLocked()) co_return;
      id = ++nextId;
      conns.emplace(id, Conn{&stream, stream.get_executor()});
    }
    // One client's trouble ends its own connection only; it is reported, the others go on.
    std::string serving;
    try {
      co_await serveConnection(stream, id, serving);
    } catch (const std::exception& e) {
      report("Verbindung abgebrochen" + (serving.empty() ? std::string() : " bei " + serving) + ": " + e.what());
    } catch (...) {
      report("Verbindung abgebrochen" + (serving.empty() ? std::string() : " bei " + serving) + ": unbekannte Ausnahme");
    }
    {
      std::lock_guard lock(mu);
      conns.erase(id);
    }
    connsGone.notify_all();
    beast::error_code ec;
    stream.socket().shutdown(tcp::socket::shutdown_both, ec);
    stream.socket().close(ec);
  }

  awaitable<void> acceptLoop() {
    for (;;) {
      beast::error_code ec;
      auto strand = asio::make_strand(ioc);
      tcp::socket sock(strand);
      co_await acceptor.async_accept(sock, redirect_error(use_awaitable, ec));
      if (ec) {
        {
          std::lock_guard lock(mu);
          if (closed) co_return;
        }
        if (ec == asio::error::operation_aborted) co_return;
        if (transientAcceptError(ec)) {
          // Out of descriptors or memory: wait a little instead of spinning.
          asio::steady_timer t(acceptStrand, std::chrono::milliseconds(100));
          co_await t.async_wait(redirect_error(use_awaitable, ec));
          continue;
        }
        if (opt.onServeError) opt.onServeError(ec.message());
        co_return;
      }
      sock.set_option(tcp::no_delay(true), ec);
      asio::co_spawn(strand, session(std::move(sock)), asio::detached);
    }
  }

  void run() {
    for (;;) {
      try {
        ioc.run();
        return;
      } catch (const std::exception& e) {
        report(std::string("HTTP-Server: Ausnahme außerhalb einer Verbindung: ") + e.what());
      } catch (...) {
        report("HTTP-Server: unbekannte Ausnahme außerhalb einer Verbindung");
      }
      // Keep serving the other connections.
    }
  }
};

Result<std::unique_ptr<Server>> Server::listen(ServerOptions options) {
  auto impl = std::make_shared<Impl>(std::move(options));
  beast::error_code ec;
  auto addr = asio::ip::make_address(impl->opt.address, ec);
  const std::string where = "listen tcp " + impl->opt.address + ":" + std::to_string(impl->opt.port);
  if (ec) return Error{where + ": " + ec.message()};
  tcp::endpoint ep(addr, impl->opt.port);
  auto& acc = impl->acceptor;
  acc.open(ep.protocol(), ec);
  if (!ec) acc.set_option(asio::socket_base::reuse_address(true), ec);
  if (!ec) acc.bind(ep, ec);
  if (!ec) acc.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) return Error{where + ": " + ec.message()};
  impl->port = acc.local_endpoint(ec).port();
  if (ec) return Error{where + ": " + ec.message()};

  asio::co_spawn(impl->acceptStrand, impl->acceptLoop(), asio::detached);
  for (int i = 0; i < std::max(1, impl->opt.ioThreads); ++i)
    impl->threads.emplace_back([impl] { impl->run(); });
  return std::unique_ptr<Server>(new Server(std::move(impl)));
}

Server::Server(std::shared_ptr<Impl> impl) : impl_(std::move(impl)) {}

Server::~Server() {
  close();
  // close() cannot wait for its own thread; such threads finish on their own.
  for (auto& t : impl_->threads)
    if (t.joinable()) t.detach();
}

uint16_t Server::port() const { return impl_->port; }

void Server::close() {
  auto& s = *impl_;
  std::vector<std::pair<std::uint64_t, asio::any_io_executor>> open;
  std::deque<std::function<void(bool)>> waiters;
  {
    std::lock_guard lock(s.mu);
    if (s.closed) return;
    s.closed = true;
    for (auto& [id, c] : s.conns) open.emplace_back(id, c.exec);
  }
  auto self = impl_;
  asio::post(s.acceptStrand, [self] {
    beast::error_code ec;
    self->acceptor.close(ec);
  });
  // Each stream is touched only on its own strand, and only while it is still registered.
  const auto cut = [&](bool idleOnly) {
    for (auto& [id, exec] : open)
      asio::post(exec, [self, id = id, idleOnly] {
        std::lock_guard lock(self->mu);
        auto it = self->conns.find(id);
        if (it == self->conns.end() || (idleOnly && it->second.busy)) return;
        beast::error_code ec;
        it->second.stream->socket().shutdown(tcp::socket::shutdown_both, ec);
        it->second.stream->socket().close(ec);
      });
  };
  // Idle connections go at once; a request under way (a save, say) is finished and answered,
  // and its connection then ends because the server is closed.
  cut(true);
  if (s.ioc.get_executor().running_in_this_thread()) return;
  if (currentServer != &s) {
    std::unique_lock lock(s.mu);
    s.connsGone.wait_for(lock, kHandlerGrace, [&] { return s.conns.empty(); });
  }
  // What is still open waits for something that does not come (a dialog left open): it does
  // not hold up the end. Requests still waiting for a pool thread get none now.
  {
    std::lock_guard lock(s.mu);
    s.stopping = true;
    waiters.swap(s.slotWaiters);
  }
  for (auto& w : waiters) w(false);
  cut(false);
  {
    std::unique_lock lock(s.mu);
    if (!s.connsGone.wait_for(lock, std::chrono::seconds(1), [&] { return s.conns.empty(); })) s.ioc.stop();
  }
  for (auto& t : s.threads)
    if (t.joinable()) t.join();
}

}  // namespace http
