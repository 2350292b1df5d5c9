#pragma once
// The loopback page server: serves the embedded page and the page API to the window's page
// only. Other local users and programs, and pages in other browsers, can reach a port on
// 127.0.0.1 too, so every page API request must carry the session secret in its own header
// (never a cookie: a browser sends a 127.0.0.1 cookie to every port), and every request must
// name this server as its Host and (for changing requests) come from this server's own origin.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "http/message.h"
#include "result.h"

namespace http {
class Server;
}
class server;

class pageServer {
 public:
  // The request header that carries the secret, set by the page on each page API call. A
  // custom header also makes a cross-origin browser request ask first (OPTIONS, refused).
  static constexpr std::string_view kSessionHeader = "X-Fadenschachtel-Session";
  // The session storage key under which a browser tab keeps the secret for its reloads.
  static constexpr std::string_view kSessionKey = "fadenschachtel-session";
  // Connections open at once; the window's page needs a handful.
  static constexpr std::size_t kMaxConnections = 64;

  // Binds 127.0.0.1 on a port the system picks; serves webFiles() itself (GET/HEAD of "/x" → file "x", "/" → index.html)
  // and hands every other request to `api`. Checks Host, Origin, Sec-Fetch-Site, and for everything but the page
  // files the session header (403 otherwise).
  static Result<std::unique_ptr<pageServer>> start(server& api);
  ~pageServer();
  pageServer(const pageServer&) = delete;
  pageServer& operator=(const pageServer&) = delete;

  uint16_t port() const;
  std::string origin() const;         // "http://127.0.0.1:<port>"
  const std::string& secret() const;  // 64 hex digits; never logged
  // One-time address for a browser: its page puts the secret into the tab's session storage
  // (under kSessionKey) and goes on to "/"; then the address stops working.
  std::string launchUrl();
  // The script that puts the secret into the page's session storage, where the page reads it.
  // The window runs it before the page's own scripts.
  std::string sessionScript() const;
  void close();

  // The checks and the routing of one request, without sockets.
  http::Response handle(http::Request& req);

 private:
  pageServer(server& api, std::string secret);
  http::Response route(http::Request& req);
  // Why the request must be refused, or empty when it may go on; the session is checked separately.
  std::string refusal(const http::Request& req) const;
  // Exactly one session header, holding the secret.
  bool hasSession(const http::Request& req) const;
  // Passes every check of its head: it may take a pool thread and have its body read.
  bool admitted(const http::Request& req) const;
  // Why a request that names Host, Origin or Sec-Fetch-Site more than once is refused (400);
  // empty when each comes at most once.
  static std::string duplicatedGuard(const http::Request& req);
  http::Response launch(const http::Request& req, std::string_view token);

  server& api_;
  const std::string secret_;
  uint16_t port_ = 0;
  std::unique_ptr<http::Server> http_;
  std::mutex mu_;
  std::string launchToken_;  // guarded by mu_; empty when no launch address is outstanding
};
