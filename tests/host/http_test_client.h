#pragma once
// A small blocking HTTP client for tests that talk to a real loopback socket.
#include <chrono>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace testhttp {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace bhttp = boost::beast::http;
using tcp = asio::ip::tcp;

struct Reply {
  int status = 0;
  bhttp::fields headers;
  std::string body;
  bool keepAlive = false;
  std::string header(const std::string& name) const {
    auto it = headers.find(name);
    return it == headers.end() ? std::string() : std::string(it->value());
  }
  bool has(const std::string& name) const { return headers.find(name) != headers.end(); }
};

class Conn {
 public:
  explicit Conn(uint16_t port, const char* host = "127.0.0.1") : sock_(ioc_) {
    sock_.connect(tcp::endpoint(asio::ip::make_address(host), port));
  }
  // Sends raw bytes; false when the peer has closed.
  bool send(const std::string& bytes) {
    beast::error_code ec;
    asio::write(sock_, asio::buffer(bytes), ec);
    return !ec;
  }
  // Reads one reply; nullopt when the connection ends first. head: the request was HEAD.
  std::optional<Reply> read(bool head = false) {
    bhttp::response_parser<bhttp::string_body> p;
    p.body_limit(std::numeric_limits<std::uint64_t>::max());
    p.skip(head);
    beast::error_code ec;
    bhttp::read(sock_, buf_, p, ec);
    if (ec) return std::nullopt;
    Reply r;
    r.status = static_cast<int>(p.get().result_int());
    r.headers = p.get().base();
    r.body = p.get().body();
    r.keepAlive = p.get().keep_alive();
    return r;
  }
  std::optional<Reply> request(const std::string& raw, bool head = false) {
    if (!send(raw)) return std::nullopt;
    return read(head);
  }
  // True when the server has closed the connection (reads EOF or reset) within the wait.
  bool closedByPeer(std::chrono::milliseconds wait) {
    sock_.non_blocking(false);
    struct timeval tv {
      static_cast<long>(wait.count() / 1000), static_cast<long>((wait.count() % 1000) * 1000)
    };
    setsockopt(sock_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    char c;
    for (;;) {
      ssize_t n = ::recv(sock_.native_handle(), &c, 1, 0);
      if (n == 0) return true;
      if (n < 0) return errno == ECONNRESET;
    }
  }
  // Later reads give up after this long (the read then answers nullopt), so that a server that
  // stalls fails a test instead of holding it for minutes.
  void setReadTimeout(std::chrono::milliseconds wait) {
    struct timeval tv {
      static_cast<long>(wait.count() / 1000), static_cast<long>((wait.count() % 1000) * 1000)
    };
    setsockopt(sock_.native_handle(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  }
  tcp::socket& socket() { return sock_; }

 private:
  asio::io_context ioc_;
  tcp::socket sock_;
  beast::flat_buffer buf_;
};

inline std::string get(const std::string& target, const std::string& extra = "") {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n";
}

// True when a TCP connection to the port is accepted.
inline bool canConnect(uint16_t port) {
  asio::io_context ioc;
  tcp::socket s(ioc);
  beast::error_code ec;
  s.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), port), ec);
  return !ec;
}

}  // namespace testhttp
