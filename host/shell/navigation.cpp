/*
 * Sorts a navigation by the address's scheme and whether it has the page's origin: in the same
 * window, own-origin, about:blank, about:srcdoc and own blob: addresses stay; other-origin http,
 * https and mailto leave; the rest is refused.
 */
#include "shell/navigation.h"

#include <cctype>

#include "text.h"

namespace {

bool sameOrigin(const std::string& uri, const std::string& origin) {
  if (uri.compare(0, origin.size(), origin) != 0) return false;
  // "http://127.0.0.1:80" must not match "http://127.0.0.1:8080/" or "http://127.0.0.1:80@evil/".
  return uri.size() == origin.size() || uri[origin.size()] == '/' || uri[origin.size()] == '?' ||
         uri[origin.size()] == '#';
}

// Answers "" when the address has no valid scheme (no colon, empty, first sign not a letter);
// otherwise lowercased, so "MailTo:x" gives "mailto".
std::string schemeOf(const std::string& uri) {
  auto colon = uri.find(':');
  if (colon == std::string::npos || colon == 0) return "";
  std::string s = uri.substr(0, colon);
  if (!std::isalpha(static_cast<unsigned char>(s[0]))) return "";
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.') return "";
  return asciiLower(s);
}

}  // namespace

navigation decideNavigation(const std::string& uri, const std::string& origin, bool newWindow) {
  const bool own = sameOrigin(uri, origin);
  if (!newWindow && (own || uri == "about:blank" || uri == "about:srcdoc" || uri.rfind("blob:" + origin + "/", 0) == 0))
    return navigation::stay;
  const std::string scheme = schemeOf(uri);
  // An own-origin address asked for as a new window skips both branches and is refused.
  if (!own && (scheme == "http" || scheme == "https" || scheme == "mailto")) return navigation::systemBrowser;
  return navigation::refuse;
}
