/*
 * Splits a raw request target and looks up header lists for plain request and reply values. The
 * path and the query both cut the target at its first '?' and percent-decode through urlDecode;
 * only the query turns '+' into a blank. Header lookups are linear, case-insensitive scans that
 * return the first match.
 */
#include "http/message.h"

#include <algorithm>
#include <cctype>

#include "text.h"

namespace http {
namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string urlDecode(std::string_view s, bool plusAsSpace) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    // An escape needs two more characters and two hex digits: "a%20b" gives 2*16+0 = 32, a blank,
    // while "%zz" or a trailing "%4" is copied as it is.
    if (c == '%' && i + 2 < s.size()) {
      int hi = hexValue(s[i + 1]), lo = hexValue(s[i + 2]);
      if (hi >= 0 && lo >= 0) {
        out.push_back(static_cast<char>(hi * 16 + lo));
        i += 2;
        continue;
      }
    }
    out.push_back(plusAsSpace && c == '+' ? ' ' : c);
  }
  return out;
}

std::string Request::path() const {
  std::string_view t = target;
  // Without a '?', find gives npos and substr keeps the whole target.
  t = t.substr(0, t.find('?'));
  return urlDecode(t, false);
}

std::optional<std::string> Request::query(std::string_view name) const {
  auto q = std::string_view(target);
  auto pos = q.find('?');
  if (pos == std::string_view::npos) return std::nullopt;
  q.remove_prefix(pos + 1);
  while (!q.empty()) {
    auto amp = q.find('&');
    auto pair = q.substr(0, amp);
    auto eq = pair.find('=');
    auto key = urlDecode(pair.substr(0, eq), true);
    // Keys are decoded before they are compared, and the first matching pair wins; "?flag" with no
    // '=' gives an empty string rather than nullopt.
    if (key == name) return eq == std::string_view::npos ? std::string() : urlDecode(pair.substr(eq + 1), true);
    if (amp == std::string_view::npos) break;
    q.remove_prefix(amp + 1);
  }
  return std::nullopt;
}

std::string Request::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsIgnoreAsciiCase(k, name)) return v;
  return {};
}

bool Request::hasHeader(std::string_view name) const {
  return std::any_of(headers.begin(), headers.end(), [&](const auto& h) { return equalsIgnoreAsciiCase(h.first, name); });
}

void Response::set(std::string_view name, std::string value) {
  for (auto& [k, v] : headers)
    if (equalsIgnoreAsciiCase(k, name)) {
      v = std::move(value);
      return;
    }
  // A new name goes at the end, so the order in which headers are sent stays as they were set.
  headers.emplace_back(std::string(name), std::move(value));
}

std::string Response::header(std::string_view name) const {
  for (const auto& [k, v] : headers)
    if (equalsIgnoreAsciiCase(k, name)) return v;
  return {};
}

Response textError(int status, std::string_view message) {
  Response r;
  r.status = status;
  r.set("Content-Type", "text/plain; charset=utf-8");
  r.body = std::string(message) + "\n";
  return r;
}

}  // namespace http
