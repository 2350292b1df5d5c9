#pragma once
// The phone-share server: keeps shared phone pages under random tokens for 15 minutes and
// serves them on all addresses while at least one page is shared.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "clock.h"
#include "http/message.h"
#include "result.h"

namespace http {
class Server;
}

struct ShareAdded {
  std::string token;
  uint16_t port = 0;
  std::chrono::system_clock::time_point expires;
};

class shareHub {
 public:
  static constexpr auto kValidity = std::chrono::minutes(15);
  static constexpr auto kCleanupEvery = std::chrono::seconds(20);
  // Connections the listener keeps open at once; a phone needs a handful.
  static constexpr std::size_t kMaxConnections = 16;

  // The cleanup task is the owner's: it calls cleanup() every kCleanupEvery on its timers.
  shareHub(int wantPort, Clock now);
  ~shareHub();  // stops the listener
  shareHub(const shareHub&) = delete;
  shareHub& operator=(const shareHub&) = delete;

  // Stores the page under a new token, starting the listener when none runs.
  Result<ShareAdded> add(std::string html, std::string name);
  // Drops the token's page (an unknown token changes nothing); the last one stops the listener.
  void revoke(const std::string& token);
  // Drops every page and stops the listener.
  void close();
  // The listener's handler.
  http::Response serve(const http::Request& req);
  // One pass of the cleanup task: drops expired pages, stops the listener when none is left.
  // Any thread.
  void cleanup();

  // The port of the running listener, or 0 when none runs.
  uint16_t listeningPort();
  // For tests: the header deadline of listeners started from now on.
  void setHeaderDeadline(std::chrono::milliseconds d);

 private:
  struct ShareItem {
    std::shared_ptr<const std::string> html;  // shared with the replies being written
    std::string name;
    std::chrono::system_clock::time_point expires;
  };

  Result<void> startLocked();
  // Takes the server out when no page is left; the caller closes it after releasing the lock,
  // because closing waits for the connections, and a connection may be waiting for the lock.
  std::unique_ptr<http::Server> stopIfIdleLocked();

  const int wantPort_;
  const Clock now_;

  std::mutex mu_;  // guards the fields below
  std::map<std::string, std::shared_ptr<const ShareItem>> items_;
  std::unique_ptr<http::Server> srv_;
  uint16_t port_ = 0;
  std::chrono::milliseconds headerDeadline_ = std::chrono::seconds(10);
};

// The state with the system clock.
std::unique_ptr<shareHub> newShareHub(int wantPort);
// The page without the stretch from "<!--savebar-->" to "<!--/savebar-->", markers included.
std::string stripSaveBar(std::string_view page);
// 16 bytes from the secure random source as 32 lowercase hexadecimal digits.
Result<std::string> randomToken();
// The page a phone gets for an unknown, revoked or expired token.
extern const std::string_view kExpiredPage;
