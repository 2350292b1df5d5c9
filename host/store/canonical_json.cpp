#include "store/canonical_json.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

class Writer {
 public:
  Writer(const JsonTree& tree, std::string& out) : tree_(tree), out_(out) {}

  void value(const JsonTree::Node& n, int depth) {
    switch (n.kind) {
      case JsonTree::Kind::Null:
        out_ += "null";
        break;
      case JsonTree::Kind::False:
        out_ += "false";
        break;
      case JsonTree::Kind::True:
        out_ += "true";
        break;
      case JsonTree::Kind::Number:
        appendJsNumber(out_, JsonTree::number(n));
        break;
      case JsonTree::Kind::String:
        appendJsonString(out_, tree_.string(n));
        break;
      case JsonTree::Kind::Array: {
        if (n.count == 0) {
          out_ += "[]";
          break;
        }
        out_ += '[';
        const std::uint32_t* items = tree_.items(n);
        for (std::uint32_t i = 0; i < n.count; ++i) {
          if (i) out_ += ',';
          newline(depth + 1);
          value(tree_.node(items[i]), depth + 1);
        }
        newline(depth);
        out_ += ']';
        break;
      }
      case JsonTree::Kind::Object: {
        if (n.count == 0) {
          out_ += "{}";
          break;
        }
        out_ += '{';
        const JsonTree::Member* members = tree_.members(n);
        for (std::uint32_t i = 0; i < n.count; ++i) {
          if (i) out_ += ',';
          newline(depth + 1);
          appendJsonString(out_, tree_.key(members[i]));
          out_ += ": ";
          value(tree_.node(members[i].value), depth + 1);
        }
        newline(depth);
        out_ += '}';
        break;
      }
    }
  }

 private:
  void newline(int depth) {
    // A line break and the indentation in one copy from a prepared run of blanks.
    static const std::string kIndent = "\n" + std::string(4096, ' ');
    std::size_t width = static_cast<std::size_t>(depth) * 2;
    if (width < kIndent.size()) {
      out_.append(kIndent.data(), width + 1);
    } else {
      out_ += '\n';
      out_.append(width, ' ');
    }
  }

  const JsonTree& tree_;
  std::string& out_;
};

}  // namespace

void appendJsNumber(std::string& out, double d) {
  if (d == 0) {  // also -0, which the page writes as 0
    out += '0';
    return;
  }
  // The shortest round-trip digits come from the scientific form; the fixed form would
  // print the exact binary value's digits (123456789012345683968 for 1.2345678901234568e20).
  char buf[40];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::scientific);
  const char* p = buf;
  if (*p == '-') {
    out += '-';
    ++p;
  }
  char digits[20];
  int k = 0;
  for (; *p != 'e'; ++p) {
    if (*p != '.') digits[k++] = *p;
  }
  ++p;  // 'e'
  int exponent = 0;
  std::from_chars(*p == '+' ? p + 1 : p, r.ptr, exponent);
  int n = exponent + 1;  // d = 0.digits × 10^n
  if (k <= n && n <= 21) {
    out.append(digits, k);
    out.append(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out.append(digits, n);
    out += '.';
    out.append(digits + n, k - n);
  } else if (-6 < n && n <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-n), '0');
    out.append(digits, k);
  } else {
    out += digits[0];
    if (k > 1) {
      out += '.';
      out.append(digits + 1, k - 1);
    }
    out += 'e';
    out += n - 1 < 0 ? '-' : '+';
    out += std::to_string(n - 1 < 0 ? 1 - n : n - 1);
  }
}

std::string writeCanonical(const JsonTree& tree, std::size_t sizeHint) {
  std::string out;
  // Indentation makes the output larger than its source; a generous first guess avoids
  // regrowth, and the unwritten rest of a large block is never backed by memory.
  out.reserve(sizeHint * 3 + 64);
  Writer(tree, out).value(tree.root(), 0);
  return out;
}

Result<std::string> canonicalJson(std::string_view text) {
  auto tree = JsonTree::parse(text);
  if (!tree) return tree.error();
  if (!tree->numberError().empty()) return Error{tree->numberError()};
  return writeCanonical(*tree, text.size());
}
