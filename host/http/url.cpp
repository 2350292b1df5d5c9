#include "http/url.h"

#include <algorithm>
#include <cctype>

namespace http {
namespace {

bool alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool digit(char c) { return c >= '0' && c <= '9'; }
bool hex(char c) { return digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
bool unreserved(char c) { return alpha(c) || digit(c) || c == '-' || c == '.' || c == '_' || c == '~'; }
bool subDelim(char c) { return std::string_view("!$&'()*+,;=").find(c) != std::string_view::npos; }

// Percent-encodes every byte that `keep` refuses; a "%" must start a valid escape.
std::optional<std::string> encode(std::string_view s, bool (*keep)(char)) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == '%') {
      if (i + 2 >= s.size() || !hex(s[i + 1]) || !hex(s[i + 2])) return std::nullopt;
      out.append(s.substr(i, 3));
      i += 2;
    } else if (keep(c)) {
      out += c;
    } else {
      const auto b = static_cast<unsigned char>(c);
      out += '%';
      out += digits[b >> 4];
      out += digits[b & 15];
    }
  }
  return out;
}

bool pathChar(char c) { return unreserved(c) || subDelim(c) || c == ':' || c == '@' || c == '/'; }
bool queryChar(char c) { return pathChar(c) || c == '?'; }
bool userChar(char c) { return unreserved(c) || subDelim(c) || c == ':'; }

bool validRegName(std::string_view h) {
  for (std::size_t i = 0; i < h.size(); ++i) {
    const char c = h[i];
    if (c == '%') {
      if (i + 2 >= h.size() || !hex(h[i + 1]) || !hex(h[i + 2])) return false;
      i += 2;
    } else if (!(unreserved(c) || subDelim(c) || static_cast<unsigned char>(c) >= 0x80)) {
      return false;  // international names are passed on as written
    }
  }
  return true;
}

bool validIpLiteral(std::string_view h) {  // with brackets
  if (h.size() < 3 || h.front() != '[' || h.back() != ']') return false;
  return std::all_of(h.begin() + 1, h.end() - 1, [](char c) { return hex(c) || c == ':' || c == '.' || c == '%'; });
}

}  // namespace

std::optional<Url> parseUrl(std::string_view s) {
  if (std::any_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }))
    return std::nullopt;
  Url u;
  const auto colon = s.find(':');
  if (colon == std::string_view::npos || colon == 0 || !alpha(s[0])) return std::nullopt;
  for (char c : s.substr(0, colon)) {
    if (!(alpha(c) || digit(c) || c == '+' || c == '-' || c == '.')) return std::nullopt;
    u.scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  }
  s.remove_prefix(colon + 1);
  if (s.substr(0, 2) != "//") return std::nullopt;
  s.remove_prefix(2);

  if (auto hash = s.find('#'); hash != std::string_view::npos) {
    auto f = encode(s.substr(hash + 1), queryChar);
    if (!f) return std::nullopt;
    u.fragment = std::move(*f);
    s = s.substr(0, hash);
  }
  if (auto q = s.find('?'); q != std::string_view::npos) {
    auto e = encode(s.substr(q + 1), queryChar);
    if (!e) return std::nullopt;
    u.query = std::move(*e);
    s = s.substr(0, q);
  }
  const auto slash = s.find('/');
  std::string_view authority = s.substr(0, slash);
  if (slash != std::string_view::npos) {
    auto p = encode(s.substr(slash), pathChar);
    if (!p) return std::nullopt;
    u.path = std::move(*p);
  }

  if (auto at = authority.rfind('@'); at != std::string_view::npos) {
    auto ui = encode(authority.substr(0, at), userChar);
    if (!ui) return std::nullopt;
    u.userinfo = std::move(*ui);
    authority.remove_prefix(at + 1);
  }
  std::string_view host = authority, port;
  if (!authority.empty() && authority.front() == '[') {
    const auto close = authority.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    host = authority.substr(0, close + 1);
    auto rest = authority.substr(close + 1);
    if (!rest.empty()) {
      if (rest.front() != ':') return std::nullopt;
      port = rest.substr(1);
    }
    if (!validIpLiteral(host)) return std::nullopt;
  } else {
    if (auto c = authority.rfind(':'); c != std::string_view::npos) {
      host = authority.substr(0, c);
      port = authority.substr(c + 1);
    }
    if (!validRegName(host)) return std::nullopt;
  }
  if (!std::all_of(port.begin(), port.end(), digit)) return std::nullopt;
  u.host = std::string(host);
  u.port = std::string(port);
  return u;
}

std::string Url::str() const {
  std::string out = scheme + "://";
  if (!userinfo.empty()) out += userinfo + "@";
  out += host;
  if (!port.empty()) out += ":" + port;
  out += path;
  if (query) out += "?" + *query;
  if (fragment) out += "#" + *fragment;
  return out;
}

}  // namespace http
