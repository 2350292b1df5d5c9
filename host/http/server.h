#pragma once
// One small HTTP/1.1 server on Boost.Beast, used by the page server and the share server.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "http/message.h"
#include "result.h"

namespace http {

struct ServerOptions {
  std::string address = "127.0.0.1";  // "0.0.0.0" for all IPv4 addresses
  uint16_t port = 0;                   // 0: the system picks one
  // The whole request header (request line and fields) must arrive within this time, counted
  // from the connection's start, and on a kept-alive connection from the next request's first bytes.
  std::chrono::milliseconds headerDeadline = std::chrono::seconds(10);
  // The request line and header fields together may take this many bytes; a longer header gets
  // 431 "Anfragekopf zu groß" and the connection is closed.
  std::size_t headerLimit = 16 * 1024;
  // A kept-alive connection without a request is closed after this time.
  std::chrono::milliseconds idleDeadline = std::chrono::seconds(60);
  // Writing the reply gets this much time.
  std::chrono::milliseconds ioDeadline = std::chrono::seconds(120);
  // The body must arrive within bodyDeadline plus one second for each bodyRate bytes it
  // announces (or of its limit, when it announces none): a body that never comes holds its
  // connection for seconds, not minutes, while a large one on a slow machine still fits.
  std::chrono::milliseconds bodyDeadline = std::chrono::seconds(10);
  std::size_t bodyRate = 256 * 1024;
  // At most this many connections are open at once. A new one beyond it closes the oldest that
  // has no request under way, or, when all are busy, is closed itself; so a flood of connections
  // never takes the descriptors that the data file's saves need.
  std::size_t maxConnections = 256;
  // How many bytes of the body to read, decided from the request head (body still empty).
  // A longer body is cut at the limit, marked bodyTooLarge, and the connection closed after the reply.
  // 0: no byte of the body is awaited (a request that will be refused).
  std::function<std::size_t(const Request&)> bodyLimit;
  // Where a request's handler runs, decided from its head. By default on the I/O threads, for
  // quick work that never waits (page files, phone pages).
  // mayBlock: the handler may wait for the disk; it runs on one of `poolThreads` threads. At most
  // that many such requests are read and handled at once; the others wait with their bodies
  // still unread in the socket, so neither threads nor memory grow with the number of clients.
  std::function<bool(const Request&)> mayBlock;
  int poolThreads = 4;
  // waitsForUser: the handler waits for the user (a dialog) for as long as the user takes; it
  // runs on a thread of its own, so that it never holds a pool thread.
  std::function<bool(const Request&)> waitsForUser;
  std::function<Response(Request&)> handler;
  // Called once when accepting fails for good (not after close()).
  std::function<void(const std::string&)> onServeError;
  // Where an exception while serving is reported, one line each, naming the request under way
  // (method and path, long hexadecimal runs such as tokens left out): a handler's (its client
  // gets a 500), or one that ended a connection. Default: the program's log (log.h).
  std::function<void(const std::string&)> log;
  int ioThreads = 2;
};

// How a log line names a request: method and path, without the query, every run of 16 or more
// hexadecimal digits (a share token, the launch address) replaced by "…".
std::string describeRequest(const Request& req);

class Server {
 public:
  // Binds and starts serving at once.
  static Result<std::unique_ptr<Server>> listen(ServerOptions options);
  ~Server();  // close()s
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  uint16_t port() const;
  // Stops the listener and closes the idle connections at once; a request under way, also one
  // still waiting for a pool thread, is finished and answered first, for at most a few seconds.
  // Safe to call twice and from any thread.
  void close();

  struct Impl;

 private:
  explicit Server(std::shared_ptr<Impl> impl);
  std::shared_ptr<Impl> impl_;
};

}  // namespace http
