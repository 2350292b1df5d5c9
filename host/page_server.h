#pragma once
// The loopback page server: serves the embedded page and the page API to the window's page
// only. Other local users and programs, and pages in other browsers, can reach a port on
// 127.0.0.1 too, so every request must carry the session cookie, name this server as its
// Host, and (for changing requests) come from this server's own origin.
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "http/message.h"
#include "result.h"

namespace http {
class Server;
}
class server;

class pageServer {
 public:
  // Binds 127.0.0.1 on a port the system picks; serves webFiles() itself (GET/HEAD of "/x" → file "x", "/" → index.html)
  // and hands every other request to `api`. Checks session cookie, Host, Origin, Sec-Fetch-Site (403 otherwise).
  static Result<std::unique_ptr<pageServer>> start(server& api);
  ~pageServer();
  pageServer(const pageServer&) = delete;
  pageServer& operator=(const pageServer&) = delete;

  uint16_t port() const;
  std::string origin() const;         // "http://127.0.0.1:<port>"
  std::string cookieName() const;     // carries the port: cookies are shared by all ports of a host
  const std::string& secret() const;  // 64 hex digits; never logged
  std::string launchUrl();            // one-time address: sets the cookie, redirects to "/", then stops working
  void close();

  // The checks and the routing of one request, without sockets.
  http::Response handle(http::Request& req);

 private:
  pageServer(server& api, std::string secret);
  http::Response route(http::Request& req);
  // Why the request must be refused, or empty when it may go on; the cookie is checked separately.
  std::string refusal(const http::Request& req) const;
  bool hasSessionCookie(const http::Request& req) const;
  http::Response launch(const http::Request& req, std::string_view token);

  server& api_;
  const std::string secret_;
  uint16_t port_ = 0;
  std::unique_ptr<http::Server> http_;
  std::mutex mu_;
  std::string launchToken_;  // guarded by mu_; empty when no launch address is outstanding
};
