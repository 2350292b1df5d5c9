#pragma once
// A URL parser for absolute addresses (scheme "://" authority path "?" query "#" fragment).
#include <optional>
#include <string>
#include <string_view>

namespace http {

struct Url {
  std::string scheme;    // in lower case
  std::string userinfo;  // without the "@"
  std::string host;      // as written; IPv6 literals keep their brackets
  std::string port;      // digits, without the ":"; may be empty
  std::string path;      // percent-encoded
  std::optional<std::string> query, fragment;

  // The address written back: characters that may not stand in a URL percent-encoded, the scheme in lower case.
  std::string str() const;
};

// Nothing for text that is not an absolute URL with an authority ("mailto:x", "/etc/passwd",
// control characters, a bad escape, a bad host or port).
std::optional<Url> parseUrl(std::string_view text);

}  // namespace http
