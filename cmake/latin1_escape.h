#pragma once
// Rewrites a page script or style sheet so that every character beyond Latin-1 is an escape
// ("–" becomes \u2013 in a script, \2013 in a style sheet). WebKit keeps a source made of Latin-1
// characters with one byte per character; a single "…" anywhere makes it keep the whole file
// with two, and parse it along a second code path.
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace latin1 {

enum class Syntax { script, styleSheet };

struct Failure {
  std::size_t offset;  // byte offset in the input
  std::string what;
};

// The escaped text, or where and why the input cannot be escaped: bytes that are not UTF-8, or
// a backslash right before a character to escape (it would turn the escape into plain text).
inline std::optional<std::string> escape(std::string_view in, Syntax syntax, Failure* failure) {
  auto fail = [&](std::size_t at, std::string what) {
    if (failure) *failure = {at, std::move(what)};
    return std::nullopt;
  };
  static constexpr char hex[] = "0123456789abcdef";
  auto hex4 = [](std::string& out, std::uint32_t v) {
    for (int shift = 12; shift >= 0; shift -= 4) out += hex[(v >> shift) & 15];
  };
  std::string out;
  out.reserve(in.size());
  std::size_t backslashes = 0;  // backslashes in a row right before this character
  for (std::size_t i = 0; i < in.size();) {
    const auto b = static_cast<unsigned char>(in[i]);
    std::size_t len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > in.size()) return fail(i, "not UTF-8");
    std::uint32_t cp = len == 1 ? b : b & (0x7f >> len);
    for (std::size_t k = 1; k < len; ++k) {
      const auto c = static_cast<unsigned char>(in[i + k]);
      if ((c >> 6) != 2) return fail(i, "not UTF-8");
      cp = (cp << 6) | (c & 0x3f);
    }
    static constexpr std::uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (cp < least[len] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return fail(i, "not UTF-8");
    if (cp <= 0xff) {
      out.append(in.substr(i, len));
    } else if (backslashes % 2 == 1) {
      return fail(i, "a backslash right before a character beyond Latin-1");
    } else if (syntax == Syntax::styleSheet) {
      // The space ends the escape; CSS drops it.
      char buf[12];
      std::snprintf(buf, sizeof buf, "\\%x ", static_cast<unsigned>(cp));
      out += buf;
    } else if (cp <= 0xffff) {
      out += "\\u";
      hex4(out, cp);
    } else {
      const std::uint32_t v = cp - 0x10000;
      out += "\\u";
      hex4(out, 0xd800 + (v >> 10));
      out += "\\u";
      hex4(out, 0xdc00 + (v & 0x3ff));
    }
    backslashes = cp == '\\' ? backslashes + 1 : 0;
    i += len;
  }
  return out;
}

}  // namespace latin1
