#include "json_string.h"

namespace {

// Bytes the string writer must look at; everything else is copied in runs.
struct EscapeTable {
  bool special[256] = {};
  constexpr EscapeTable() {
    for (int c = 0; c < 0x20; ++c) special[c] = true;
    special[static_cast<unsigned char>('"')] = true;
    special[static_cast<unsigned char>('\\')] = true;
    special[static_cast<unsigned char>('<')] = true;
    special[static_cast<unsigned char>('>')] = true;
    special[static_cast<unsigned char>('&')] = true;
    special[0xE2] = true;  // may start U+2028 or U+2029
    special[0xED] = true;  // may start a lone surrogate kept from a \u escape
  }
};
constexpr EscapeTable kEscape;

const char kHex[] = "0123456789abcdef";

void appendU(std::string& out, unsigned v) {
  char b[6] = {'\\', 'u', kHex[(v >> 12) & 15], kHex[(v >> 8) & 15], kHex[(v >> 4) & 15], kHex[v & 15]};
  out.append(b, 6);
}

}  // namespace

void appendJsonString(std::string& out, std::string_view s) {
  out += '"';
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  std::size_t size = s.size(), i = 0;
  while (i < size) {
    std::size_t run = i;
    while (run < size && !kEscape.special[p[run]]) ++run;
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= size) break;
    unsigned char c = p[i];
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\b':
        out += "\\b";
        break;
      case '\f':
        out += "\\f";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case 0xE2:
        if (i + 2 < size && p[i + 1] == 0x80 && (p[i + 2] == 0xA8 || p[i + 2] == 0xA9)) {
          appendU(out, p[i + 2] == 0xA8 ? 0x2028 : 0x2029);
          i += 3;
        } else {
          out += static_cast<char>(c);
          ++i;
        }
        continue;
      case 0xED:
        // ED A0..BF xx only comes from a lone surrogate escape (the reader replaces such
        // raw bytes); the page's writer writes those as \u escapes.
        if (i + 2 < size && p[i + 1] >= 0xA0) {
          appendU(out, 0xD000u | ((p[i + 1] & 0x3Fu) << 6) | (p[i + 2] & 0x3Fu));
          i += 3;
        } else {
          out += static_cast<char>(c);
          ++i;
        }
        continue;
      default:
        appendU(out, c);
        break;  // other control characters, "<", ">" and "&"
    }
    ++i;
  }
  out += '"';
}
