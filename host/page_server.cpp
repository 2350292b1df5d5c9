#include "page_server.h"

#include <cctype>

#include "embedded_files.h"
#include "http/server.h"
#include "page_api.h"
#include "platform/random.h"
#include "text.h"

namespace {

constexpr std::string_view kLaunchPrefix = "/start/";
// No script or style rules: the page's own classic scripts and inline styles must run.
constexpr std::string_view kCsp = "frame-ancestors 'none'";

// Takes the same time for every text of the same length, so the secret cannot be guessed byte by byte.
bool sameSecret(std::string_view a, std::string_view b) {
  if (a.size() != b.size() || a.empty()) return false;
  unsigned char diff = 0;
  for (std::size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

const EmbeddedFile* findWebFile(std::string_view path) {
  if (path.empty() || path.front() != '/') return nullptr;
  std::string_view name = path == "/" ? std::string_view("index.html") : path.substr(1);
  for (const auto& f : webFiles())
    if (f.name == name) return &f;
  return nullptr;
}

}  // namespace

Result<std::unique_ptr<pageServer>> pageServer::start(server& api) {
  auto secret = randomHex(32);
  if (!secret) return secret.error();
  std::unique_ptr<pageServer> ps(new pageServer(api, std::move(secret.value())));
  http::ServerOptions o;
  o.address = "127.0.0.1";
  o.port = 0;
  auto* self = ps.get();
  o.handler = [self](http::Request& req) { return self->handle(req); };
  // A request that will be refused gets no body read.
  o.bodyLimit = [self](const http::Request& head) -> std::size_t {
    if (!self->refusal(head).empty() || !self->hasSessionCookie(head)) return 0;
    return self->api_.bodyLimit(head);
  };
  // The page API waits for the disk, the save dialog for the user; the page files never block.
  o.mayBlock = [](const http::Request& head) { return head.path().rfind("/api/", 0) == 0; };
  o.waitsForUser = [](const http::Request& head) { return server::waitsForUser(head); };
  auto srv = http::Server::listen(std::move(o));
  if (!srv) return srv.error();
  ps->http_ = std::move(srv.value());
  ps->port_ = ps->http_->port();
  return ps;
}

pageServer::pageServer(server& api, std::string secret) : api_(api), secret_(std::move(secret)) {}

pageServer::~pageServer() { close(); }

uint16_t pageServer::port() const { return port_; }
std::string pageServer::origin() const { return "http://127.0.0.1:" + std::to_string(port_); }
std::string pageServer::cookieName() const { return "fs_session_" + std::to_string(port_); }
const std::string& pageServer::secret() const { return secret_; }

void pageServer::close() {
  if (http_) http_->close();
}

std::string pageServer::launchUrl() {
  auto token = randomHex(32);
  if (!token) return {};
  std::lock_guard lock(mu_);
  launchToken_ = token.value();
  return origin() + std::string(kLaunchPrefix) + launchToken_;
}

http::Response pageServer::handle(http::Request& req) {
  http::Response r = route(req);
  r.set("X-Content-Type-Options", "nosniff");
  r.set("Content-Security-Policy", std::string(kCsp));
  return r;
}

std::string pageServer::refusal(const http::Request& req) const {
  const std::string port = std::to_string(port_);
  const std::string host = asciiLower(req.header("host"));
  if (port_ == 0 || (host != "127.0.0.1:" + port && host != "localhost:" + port))
    return "Zugriff verweigert: unbekannter Host";
  // No cross-origin access is ever granted, so a preflight has nothing to ask.
  if (req.method == "OPTIONS") return "Zugriff verweigert: Methode nicht erlaubt";
  if (req.hasHeader("sec-fetch-site")) {
    const std::string site = asciiLower(req.header("sec-fetch-site"));
    if (site != "same-origin" && site != "none") return "Zugriff verweigert: fremde Seite";
  }
  if (req.method != "GET" && req.method != "HEAD" && req.hasHeader("origin")) {
    const std::string origin = asciiLower(req.header("origin"));  // "null" is foreign too
    if (origin != "http://127.0.0.1:" + port && origin != "http://localhost:" + port)
      return "Zugriff verweigert: fremde Seite";
  }
  return {};
}

bool pageServer::hasSessionCookie(const http::Request& req) const {
  const std::string name = cookieName();
  for (const auto& [k, v] : req.headers) {
    if (k != "cookie") continue;
    std::string_view rest = v;
    while (!rest.empty()) {
      const auto semi = rest.find(';');
      std::string_view pair = trim(rest.substr(0, semi));
      rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
      const auto eq = pair.find('=');
      if (eq == std::string_view::npos || trim(pair.substr(0, eq)) != name) continue;
      std::string_view value = trim(pair.substr(eq + 1));
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      if (sameSecret(value, secret_)) return true;
    }
  }
  return false;
}

http::Response pageServer::launch(const http::Request& req, std::string_view token) {
  bool ok = false;
  {
    std::lock_guard lock(mu_);
    if (req.method == "GET" && sameSecret(token, launchToken_)) {
      ok = true;
      launchToken_.clear();  // one use only
    }
  }
  if (!ok) return http::textError(403, "Zugriff verweigert: Startadresse ungültig oder schon benutzt");
  http::Response r;
  r.status = 303;
  r.set("Location", "/");
  r.set("Set-Cookie", cookieName() + "=" + secret_ + "; Path=/; HttpOnly; SameSite=Strict");
  r.set("Cache-Control", "no-store");
  return r;
}

http::Response pageServer::route(http::Request& req) {
  if (auto why = refusal(req); !why.empty()) return http::textError(403, why);
  const std::string path = req.path();
  if (path.rfind(kLaunchPrefix, 0) == 0) return launch(req, std::string_view(path).substr(kLaunchPrefix.size()));
  if (!hasSessionCookie(req)) return http::textError(403, "Zugriff verweigert: keine gültige Sitzung");
  if (req.method == "GET" || req.method == "HEAD") {
    if (const auto* f = findWebFile(path)) {
      http::Response r;
      r.set("Content-Type", std::string(f->contentType));
      r.body = std::string(f->data);
      return r;
    }
  }
  return api_.api(req);
}
