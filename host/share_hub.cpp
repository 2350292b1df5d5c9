/*
 * Serves shared pages to phones over HTTP. add stores the HTML under a fresh random token with an
 * expiry and starts the listener when none runs. serve answers /h/<token> with the page or the
 * expired page. revoke, close and cleanup drop entries; once none remain they take the server out
 * under mu_ and close it only after releasing it. mu_ guards the items, the server and its port.
 * The page bytes are shared and never change, so replies are built outside the lock.
 */
#include "share_hub.h"

#include <cstdio>

#include "http/server.h"
#include "log.h"
#include "platform/random.h"

const std::string_view kExpiredPage =
    "<!doctype html><meta charset=\"utf-8\">"
    "<meta name=\"viewport\" content=\"width=device-width,initial-scale=1\">"
    "<title>Fadenschachtel</title>"
    "<body style=\"font:16px system-ui;padding:24px;text-align:center\">"
    "<h2>Link abgelaufen</h2>"
    "<p>Bitte in der Fadenschachtel am PC einen neuen QR-Code erzeugen.</p>"
    "<p style=\"color:#888\">Link expired \xE2\x80\x93 please create a new QR code on the PC.</p>";

// serve accepts only a token part of exactly 32 characters, matching these 32 hex digits.
Result<std::string> randomToken() { return randomHex(16); }

std::string stripSaveBar(std::string_view page) {
  static constexpr std::string_view open = "<!--savebar-->", close = "<!--/savebar-->";
  const auto a = page.find(open);
  const auto b = page.find(close);
  // A missing marker, or a closing marker before the opening one, leaves the page unchanged.
  // Example: "ab<!--savebar-->X<!--/savebar-->cd" gives "abcd".
  if (a == std::string_view::npos || b == std::string_view::npos || b < a) return std::string(page);
  std::string out(page.substr(0, a));
  out.append(page.substr(b + close.size()));
  return out;
}

shareHub::shareHub(int wantPort, Clock now) : wantPort_(wantPort), now_(std::move(now)) {}

shareHub::~shareHub() { close(); }

std::unique_ptr<shareHub> newShareHub(int wantPort) {
  return std::make_unique<shareHub>(wantPort, [] { return std::chrono::system_clock::now(); });
}

Result<void> shareHub::startLocked() {
  http::ServerOptions o;
  o.address = "0.0.0.0";
  o.headerDeadline = headerDeadline_;
  o.handler = [this](http::Request& req) { return serve(req); };
  o.bodyLimit = [](const http::Request&) -> std::size_t { return 0; };  // phones send no bodies
  // A phone opens a handful; anyone else on the home network gets no more than these.
  o.maxConnections = kMaxConnections;
  o.onServeError = [](const std::string& msg) {
    std::printf("Freigabe-Server: %s\n", msg.c_str());
    std::fflush(stdout);
  };
  o.log = [](const std::string& line) { logLine("Freigabe-Server: " + line); };
  // Starting as an error lets a port outside 0..65535 take the same fallback as a failed listen:
  // port 0, so the system picks a free port. Only the fallback's failure is reported.
  Result<std::unique_ptr<http::Server>> srv = Error{"Port außerhalb des gültigen Bereichs"};
  if (wantPort_ >= 0 && wantPort_ <= 65535) {
    o.port = static_cast<uint16_t>(wantPort_);
    srv = http::Server::listen(o);
  }
  if (!srv) {
    o.port = 0;
    srv = http::Server::listen(o);
    if (!srv) return srv.error();
  }
  srv_ = std::move(srv.value());
  // Read back from the server, since with port 0 only the server knows the port it bound.
  port_ = srv_->port();
  return {};
}

std::unique_ptr<http::Server> shareHub::stopIfIdleLocked() {
  if (!items_.empty()) return nullptr;
  return std::move(srv_);
}

Result<ShareAdded> shareHub::add(std::string html, std::string name) {
  // The token is drawn and the item built before mu_ is taken, so the lock is not held while
  // reading the random source.
  auto token = randomToken();
  if (!token) return token.error();
  auto item = std::make_shared<ShareItem>(
      ShareItem{std::make_shared<const std::string>(std::move(html)), std::move(name), now_() + kValidity});
  std::lock_guard lock(mu_);
  if (!srv_)
    if (auto r = startLocked(); !r) return r.error();
  items_[token.value()] = item;
  return ShareAdded{std::move(token.value()), port_, item->expires};
}

void shareHub::revoke(const std::string& token) {
  std::unique_ptr<http::Server> stopped;
  {
    std::lock_guard lock(mu_);
    items_.erase(token);
    stopped = stopIfIdleLocked();
  }
  if (stopped) stopped->close();
}

void shareHub::close() {
  std::unique_ptr<http::Server> stopped;
  {
    std::lock_guard lock(mu_);
    items_.clear();
    stopped = stopIfIdleLocked();
  }
  if (stopped) stopped->close();
}

void shareHub::cleanup() {
  std::unique_ptr<http::Server> stopped;
  {
    std::lock_guard lock(mu_);
    const auto now = now_();
    // Strictly earlier: an item at exactly its expiry time stays for this pass.
    std::erase_if(items_, [&](const auto& kv) { return kv.second->expires < now; });
    stopped = stopIfIdleLocked();
  }
  if (stopped) stopped->close();
}

uint16_t shareHub::listeningPort() {
  std::lock_guard lock(mu_);
  // port_ keeps its old value after the listener stops, so the check on srv_ is what makes this 0.
  return srv_ ? port_ : 0;
}

void shareHub::setHeaderDeadline(std::chrono::milliseconds d) {
  std::lock_guard lock(mu_);
  headerDeadline_ = d;
}

http::Response shareHub::serve(const http::Request& req) {
  if (req.method != "GET" && req.method != "HEAD") return http::textError(405, "nicht erlaubt");
  const std::string path = req.path();
  static constexpr std::string_view prefix = "/h/";
  // The compare succeeds only when the path holds the 3 prefix characters, so the subtraction
  // cannot wrap. "/h/" plus a 32-digit token is 35 characters.
  if (path.compare(0, prefix.size(), prefix) != 0 || path.size() - prefix.size() != 32)
    return http::textError(404, "404 page not found");
  const std::string token = path.substr(prefix.size());

  std::shared_ptr<const ShareItem> item;
  {
    std::lock_guard lock(mu_);
    if (auto it = items_.find(token); it != items_.end()) {
      if (it->second->expires < now_())
        items_.erase(it);  // the listener stays until the next cleanup
      else
        item = it->second;
    }
  }

  // The item's bytes never change after add, so they are written outside the lock.
  http::Response res;
  res.set("Cache-Control", "no-store");
  res.set("X-Content-Type-Options", "nosniff");
  res.set("Referrer-Policy", "no-referrer");
  res.set("Content-Type", "text/html; charset=utf-8");
  // An unknown, revoked or expired token all end here with 410 and the same page.
  if (!item) {
    res.status = 410;
    res.body = kExpiredPage;
    return res;
  }
  // With dl=1 the phone gets a copy without the save bar, as an attachment under the item's name.
  // Otherwise the reply shares the stored string instead of copying it.
  if (req.query("dl") == "1") {
    res.set("Content-Disposition", "attachment; filename=\"" + item->name + "\"");
    res.body = stripSaveBar(*item->html);
  } else {
    res.sharedBody = item->html;
  }
  return res;
}
