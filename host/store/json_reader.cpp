#include "store/json_reader.h"

#include "text.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <limits>
#include <system_error>

namespace {

// Deeper documents are refused so that the recursive reader and writer stay far from the
// end of any thread's stack; real documents nest fewer than ten levels.
constexpr int kMaxDepth = 1000;

inline bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
inline bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void appendUtf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    // Lone surrogates from \u escapes land here too (as ED A0..BF xx); the writer turns
    // them back into \u escapes, as the page's own writer does.
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Length of the valid UTF-8 sequence at p (at most n bytes available), or, when the bytes
// there are not valid, minus the length of the maximal ill-formed prefix, which becomes one
// U+FFFD (the substitution the Unicode standard and every browser's decoder use).
int utf8Sequence(const unsigned char* p, std::size_t n) {
  unsigned char c = p[0];
  int need;
  unsigned char lo = 0x80, hi = 0xBF;
  if (c >= 0xC2 && c <= 0xDF) {
    need = 1;
  } else if (c >= 0xE0 && c <= 0xEF) {
    need = 2;
    if (c == 0xE0) lo = 0xA0;
    if (c == 0xED) hi = 0x9F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    need = 3;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;
  } else {
    return -1;
  }
  for (int i = 1; i <= need; ++i) {
    if (static_cast<std::size_t>(i) >= n || p[i] < lo || p[i] > hi) return -i;
    lo = 0x80;
    hi = 0xBF;
  }
  return need + 1;
}

const char kReplacement[] = "\xEF\xBF\xBD";

}  // namespace

void lineAndColumn(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column) {
  line = 1;
  column = 1;
  for (std::size_t i = 0; i < offset && i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c == '\n') {
      ++line;
      column = 1;
    } else if ((c & 0xC0) != 0x80) {  // continuation bytes belong to the character before
      ++column;
    }
  }
}

const char* describeKind(JsonTree::Kind kind) {
  switch (kind) {
    case JsonTree::Kind::Null:
      return "null";
    case JsonTree::Kind::False:
    case JsonTree::Kind::True:
      return "ein Wahrheitswert";
    case JsonTree::Kind::Number:
      return "eine Zahl";
    case JsonTree::Kind::String:
      return "ein Text";
    case JsonTree::Kind::Array:
      return "eine Liste";
    case JsonTree::Kind::Object:
      return "ein Objekt";
  }
  return "?";
}

class JsonParser {
 public:
  JsonParser(std::string_view text, JsonTree* tree) : text_(text), tree_(tree) {}

  // Reads the whole text; on failure error_ holds the message.
  template <bool Build>
  bool run() {
    if (text_.size() >= std::numeric_limits<std::uint32_t>::max() / 2) {
      error_ = "der Text ist zu groß";
      return false;
    }
    if constexpr (Build) {
      // Generous guesses that spare the copies of regrowth; large blocks are only backed by
      // memory where they are written, so the unused rest costs nothing.
      tree_->nodes_.reserve(text_.size() / 4 + 4);
      tree_->strings_.reserve(text_.size() / 4 + 16);
      tree_->items_.reserve(text_.size() / 8 + 4);
      tree_->members_.reserve(text_.size() / 8 + 4);
    }
    if (text_.starts_with("\xEF\xBB\xBF"))
      return fail("der Text beginnt mit einer Byte-Order-Markierung (BOM), die in JSON nicht stehen darf");
    skipSpace();
    if (pos_ == text_.size()) return fail("leerer Text ohne JSON-Wert");
    if (!value<Build>(0)) return false;
    skipSpace();
    if (pos_ != text_.size()) return fail("weiterer Text nach dem JSON-Wert");
    return true;
  }

  const std::string& error() const { return error_; }

 private:
  void skipSpace() {
    while (pos_ < text_.size() && isSpace(text_[pos_])) ++pos_;
  }

  bool fail(const std::string& what) { return failAt(what, pos_); }

  bool failAt(const std::string& what, std::size_t at) {
    std::size_t line, col;
    lineAndColumn(text_, at, line, col);
    error_ = what + " (Zeile " + std::to_string(line) + ", Spalte " + std::to_string(col) + ")";
    return false;
  }

  // Only while building a tree: a check alone has nowhere to keep them.
  void warn(JsonWarning::Kind kind, std::size_t at, std::string detail = {}) {
    if (!tree_) return;
    if (tree_->warningCount_++ < JsonTree::kMaxWarnings) {
      JsonWarning w;
      w.kind = kind;
      w.offset = at;
      w.detail = std::move(detail);
      tree_->warnings_.push_back(std::move(w));
    }
  }

  bool unexpected(const char* expected) {
    if (pos_ >= text_.size()) return fail(std::string("unerwartetes Ende des Textes, erwartet ") + expected);
    unsigned char c = static_cast<unsigned char>(text_[pos_]);
    char shown[16];
    if (c >= 0x21 && c < 0x7F) {
      std::snprintf(shown, sizeof shown, "'%c'", c);
    } else {
      std::snprintf(shown, sizeof shown, "0x%02X", c);
    }
    return fail(std::string("unerwartetes Zeichen ") + shown + ", erwartet " + expected);
  }

  std::uint32_t newNode(JsonTree::Kind kind) {
    tree_->nodes_.push_back(JsonTree::Node{kind, 0, 0});
    return static_cast<std::uint32_t>(tree_->nodes_.size() - 1);
  }

  template <bool Build>
  bool value(int depth) {
    if (pos_ >= text_.size()) return unexpected("ein Wert");
    switch (text_[pos_]) {
      case '{':
        return object<Build>(depth + 1);
      case '[':
        return array<Build>(depth + 1);
      case '"': {
        std::uint32_t n = 0;
        if constexpr (Build) n = newNode(JsonTree::Kind::String);
        std::uint32_t offset = 0, length = 0;
        bool inSource = false;
        if (!string<Build>(offset, length, inSource)) return false;
        if constexpr (Build) {
          tree_->nodes_[n].first = offset;
          tree_->nodes_[n].count = length;
          tree_->nodes_[n].inSource = inSource;
        }
        return true;
      }
      case 't':
        return literal<Build>("true", JsonTree::Kind::True);
      case 'f':
        return literal<Build>("false", JsonTree::Kind::False);
      case 'n':
        return literal<Build>("null", JsonTree::Kind::Null);
      default:
        if (text_[pos_] == '-' || isDigit(text_[pos_])) return number<Build>();
        return unexpected("ein Wert");
    }
  }

  template <bool Build>
  bool literal(std::string_view word, JsonTree::Kind kind) {
    if (text_.substr(pos_, word.size()) != word) return fail("ungültiges Wort, erwartet " + std::string(word));
    pos_ += word.size();
    if constexpr (Build) newNode(kind);
    return true;
  }

  template <bool Build>
  bool number() {
    std::size_t start = pos_;
    if (text_[pos_] == '-') ++pos_;
    if (pos_ >= text_.size() || !isDigit(text_[pos_])) return unexpected("eine Ziffer");
    if (text_[pos_] == '0') {
      ++pos_;
    } else {
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && text_[pos_] == '.') {
      ++pos_;
      if (pos_ >= text_.size() || !isDigit(text_[pos_])) return unexpected("eine Ziffer nach dem Dezimalpunkt");
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    }
    if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < text_.size() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
      if (pos_ >= text_.size() || !isDigit(text_[pos_])) return unexpected("eine Ziffer im Exponenten");
      while (pos_ < text_.size() && isDigit(text_[pos_])) ++pos_;
    }
    if (!Build) return true;
    std::uint32_t n = newNode(JsonTree::Kind::Number);
    double d = 0;
    auto r = std::from_chars(text_.data() + start, text_.data() + pos_, d);
    if (r.ec == std::errc::result_out_of_range) {
      if (overflows(text_.substr(start, pos_ - start))) {
        std::string shown(text_.substr(start, std::min<std::size_t>(pos_ - start, 40)));
        if (pos_ - start > 40) shown += "…";
        if (tree_->numberError_.empty())
          tree_->numberError_ = "die Zahl " + shown + " liegt außerhalb des Bereichs, den eine Gleitkommazahl fassen kann";
        warn(JsonWarning::Kind::NumberOutOfRange, start, std::move(shown));
      }
      // Too small for a double: it reads as zero, as in the page.
      d = text_[start] == '-' ? -0.0 : 0.0;
    }
    std::uint64_t bits;
    std::memcpy(&bits, &d, sizeof bits);
    tree_->nodes_[n].first = static_cast<std::uint32_t>(bits >> 32);
    tree_->nodes_[n].count = static_cast<std::uint32_t>(bits);
    return true;
  }

  // Whether a number the converter called out of range is too large (not too small): the
  // position of its first significant digit plus its exponent tells.
  static bool overflows(std::string_view num) {
    std::size_t i = 0;
    if (num[i] == '-') ++i;
    long long magnitude = 0;
    bool seen = false;
    long long intDigits = 0, leadingFractionZeros = 0;
    for (; i < num.size() && isDigit(num[i]); ++i) {
      if (num[i] != '0') seen = true;
      if (seen) ++intDigits;
    }
    if (i < num.size() && num[i] == '.') {
      for (++i; i < num.size() && isDigit(num[i]); ++i) {
        if (!seen && num[i] == '0')
          ++leadingFractionZeros;
        else
          seen = true;
      }
    }
    long long exponent = 0;
    if (i < num.size() && (num[i] == 'e' || num[i] == 'E')) {
      ++i;
      bool negative = false;
      if (num[i] == '+' || num[i] == '-') negative = num[i++] == '-';
      for (; i < num.size(); ++i) {
        if (exponent < 1000000000) exponent = exponent * 10 + (num[i] - '0');
      }
      if (negative) exponent = -exponent;
    }
    magnitude = intDigits > 0 ? exponent + intDigits - 1 : exponent - leadingFractionZeros - 1;
    return magnitude > 0;
  }

  // Reads a string at pos_ (on its opening quote). A string without escapes whose bytes
  // are valid UTF-8 stays where it is in the text (inSource); any other is decoded into the
  // tree's string store (with Build).
  template <bool Build>
  bool string(std::uint32_t& offset, std::uint32_t& length, bool& inSource) {
    std::size_t open = pos_;
    ++pos_;
    const char* data = text_.data();
    std::size_t size = text_.size();
    std::size_t start = pos_;
    for (;;) {
      while (pos_ < size) {
        unsigned char c = static_cast<unsigned char>(data[pos_]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++pos_;
      }
      if (pos_ >= size) return failAt("Text ohne schließendes Anführungszeichen", open);
      unsigned char c = static_cast<unsigned char>(data[pos_]);
      if (c == '"') {
        offset = static_cast<std::uint32_t>(start);
        length = static_cast<std::uint32_t>(pos_ - start);
        inSource = true;
        ++pos_;
        return true;
      }
      if (c < 0x80) break;  // an escape or a control character: the slow path decides
      int len = utf8Sequence(reinterpret_cast<const unsigned char*>(data + pos_), size - pos_);
      if (len < 0) break;
      pos_ += static_cast<std::size_t>(len);
    }
    std::string& out = tree_ ? tree_->strings_ : scratch_;
    std::size_t begin = out.size();
    if constexpr (Build) out.append(data + start, pos_ - start);
    for (;;) {
      // Copy the longest run of plain printable ASCII at once.
      std::size_t run = pos_;
      while (run < size) {
        unsigned char c = static_cast<unsigned char>(data[run]);
        if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) break;
        ++run;
      }
      if constexpr (Build) out.append(data + pos_, run - pos_);
      pos_ = run;
      if (pos_ >= size) return failAt("Text ohne schließendes Anführungszeichen", open);
      unsigned char c = static_cast<unsigned char>(data[pos_]);
      if (c == '"') {
        ++pos_;
        break;
      }
      if (c < 0x20) return fail("Steuerzeichen in einem Text muss als Escape-Folge geschrieben werden");
      if (c >= 0x80) {
        int len = utf8Sequence(reinterpret_cast<const unsigned char*>(data + pos_), size - pos_);
        if (len > 0) {
          if constexpr (Build) out.append(data + pos_, len);
          pos_ += len;
        } else {
          if constexpr (Build) {
            out.append(kReplacement, 3);
            warn(JsonWarning::Kind::InvalidUtf8, pos_);
          }
          pos_ += -len;
        }
        continue;
      }
      // A backslash.
      if (pos_ + 1 >= size) return failAt("Text ohne schließendes Anführungszeichen", open);
      char e = data[pos_ + 1];
      char plain = 0;
      switch (e) {
        case '"':
          plain = '"';
          break;
        case '\\':
          plain = '\\';
          break;
        case '/':
          plain = '/';
          break;
        case 'b':
          plain = '\b';
          break;
        case 'f':
          plain = '\f';
          break;
        case 'n':
          plain = '\n';
          break;
        case 'r':
          plain = '\r';
          break;
        case 't':
          plain = '\t';
          break;
        case 'u':
          break;
        default:
          return fail("ungültige Escape-Folge in einem Text");
      }
      if (plain) {
        if constexpr (Build) out += plain;
        pos_ += 2;
        continue;
      }
      std::uint32_t cp;
      if (!hex4(pos_ + 2, cp)) return fail("ungültige \\u-Escape-Folge in einem Text");
      pos_ += 6;
      if (cp >= 0xD800 && cp <= 0xDBFF && pos_ + 1 < size && data[pos_] == '\\' && data[pos_ + 1] == 'u') {
        std::uint32_t low;
        if (!hex4(pos_ + 2, low)) return fail("ungültige \\u-Escape-Folge in einem Text");
        if (low >= 0xDC00 && low <= 0xDFFF) {
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          pos_ += 6;
        }
      }
      if constexpr (Build) appendUtf8(out, cp);
    }
    if constexpr (Build) {
      offset = static_cast<std::uint32_t>(begin);
      length = static_cast<std::uint32_t>(out.size() - begin);
    }
    inSource = false;
    return true;
  }

  bool hex4(std::size_t at, std::uint32_t& cp) {
    if (at + 4 > text_.size()) return false;
    cp = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
      int h = hexValue(text_[i]);
      if (h < 0) return false;
      cp = cp << 4 | static_cast<std::uint32_t>(h);
    }
    return true;
  }

  template <bool Build>
  bool array(int depth) {
    if (depth > kMaxDepth) return fail("zu tief verschachtelt (mehr als " + std::to_string(kMaxDepth) + " Ebenen)");
    ++pos_;
    std::uint32_t n = 0;
    if constexpr (Build) n = newNode(JsonTree::Kind::Array);
    std::size_t mark = itemStack_.size();
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == ']') {
      ++pos_;
    } else {
      for (;;) {
        skipSpace();
        if constexpr (Build) itemStack_.push_back(static_cast<std::uint32_t>(tree_->nodes_.size()));
        if (!value<Build>(depth)) return false;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (pos_ < text_.size() && text_[pos_] == ']') {
          ++pos_;
          break;
        }
        return unexpected("',' oder ']'");
      }
    }
    if constexpr (Build) {
      auto& items = tree_->items_;
      tree_->nodes_[n].first = static_cast<std::uint32_t>(items.size());
      tree_->nodes_[n].count = static_cast<std::uint32_t>(itemStack_.size() - mark);
      items.insert(items.end(), itemStack_.begin() + static_cast<std::ptrdiff_t>(mark), itemStack_.end());
      itemStack_.resize(mark);
    }
    return true;
  }

  template <bool Build>
  bool object(int depth) {
    if (depth > kMaxDepth) return fail("zu tief verschachtelt (mehr als " + std::to_string(kMaxDepth) + " Ebenen)");
    ++pos_;
    std::uint32_t n = 0;
    if constexpr (Build) n = newNode(JsonTree::Kind::Object);
    std::size_t mark = memberStack_.size();
    skipSpace();
    if (pos_ < text_.size() && text_[pos_] == '}') {
      ++pos_;
    } else {
      for (;;) {
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != '"') return unexpected("ein Name in Anführungszeichen");
        JsonTree::Member m;
        const std::size_t keyAt = pos_;
        bool inSource = false;
        if (!string<Build>(m.keyOffset, m.keyLength, inSource)) return false;
        if (!inSource) m.keyLength |= JsonTree::Member::kDecoded;
        skipSpace();
        if (pos_ >= text_.size() || text_[pos_] != ':') return unexpected("':'");
        ++pos_;
        skipSpace();
        if constexpr (Build) {
          m.value = static_cast<std::uint32_t>(tree_->nodes_.size());
          memberStack_.push_back(Pending{m, keyAt});
        }
        if (!value<Build>(depth)) return false;
        skipSpace();
        if (pos_ < text_.size() && text_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (pos_ < text_.size() && text_[pos_] == '}') {
          ++pos_;
          break;
        }
        return unexpected("',' oder '}'");
      }
    }
    if constexpr (Build) finishObject(n, mark);
    return true;
  }

  // Sorts the object's members by name and keeps the last of equal names.
  void finishObject(std::uint32_t n, std::size_t mark) {
    const JsonTree& tree = *tree_;
    auto begin = memberStack_.begin() + static_cast<std::ptrdiff_t>(mark);
    auto end = memberStack_.end();
    auto keyOf = [&tree](const Pending& p) { return tree.key(p.member); };
    auto less = [&keyOf](const Pending& a, const Pending& b) { return keyOf(a) < keyOf(b); };
    if (end - begin <= 32) {
      // Insertion sort: stable, and without stable_sort's buffer for the many small objects.
      for (auto it = begin + (begin != end); it < end; ++it) {
        Pending m = *it;
        auto hole = it;
        while (hole != begin && less(m, *(hole - 1))) {
          *hole = *(hole - 1);
          --hole;
        }
        *hole = m;
      }
    } else if (!std::is_sorted(begin, end, less)) {
      std::stable_sort(begin, end, less);
    }
    auto& members = tree_->members_;
    tree_->nodes_[n].first = static_cast<std::uint32_t>(members.size());
    for (auto it = begin; it != end; ++it) {
      auto next = it + 1;
      if (next != end && keyOf(*next) == keyOf(*it)) {  // a later one of the same name wins
        warn(JsonWarning::Kind::DuplicateName, it->keyAt, std::string(keyOf(*it)));
        continue;
      }
      members.push_back(it->member);
    }
    tree_->nodes_[n].count = static_cast<std::uint32_t>(members.size() - tree_->nodes_[n].first);
    memberStack_.resize(mark);
  }

  std::string_view text_;
  JsonTree* tree_;
  std::size_t pos_ = 0;
  std::string error_;
  std::string scratch_;
  std::vector<std::uint32_t> itemStack_;
  // A member read but not yet placed, with where its name starts for a warning.
  struct Pending {
    JsonTree::Member member;
    std::size_t keyAt;
  };
  std::vector<Pending> memberStack_;
};

Result<JsonTree> JsonTree::parse(std::string_view text) {
  JsonTree tree;
  tree.source_ = text;
  JsonParser parser(text, &tree);
  if (!parser.run<true>()) return Error{parser.error()};
  // Duplicates are found per object when it closes; the text's order reads better.
  std::sort(tree.warnings_.begin(), tree.warnings_.end(),
            [](const JsonWarning& a, const JsonWarning& b) { return a.offset < b.offset; });
  // One pass over the text for all of them instead of one per warning.
  std::size_t line = 1, column = 1, at = 0;
  for (auto& w : tree.warnings_) {
    std::size_t l, c;
    lineAndColumn(text.substr(at), w.offset - at, l, c);
    column = l == 1 ? column + c - 1 : c;
    line += l - 1;
    at = w.offset;
    w.line = line;
    w.column = column;
  }
  return tree;
}

bool isJsonValue(std::string_view text) {
  JsonParser parser(text, nullptr);
  return parser.run<false>();
}

const JsonTree::Member* findPersons(const JsonTree& tree) {
  const JsonTree::Node& root = tree.root();
  if (root.kind != JsonTree::Kind::Object) return nullptr;
  // Nodes are numbered in reading order, so the largest value index is the last in the text.
  const JsonTree::Member* persons = nullptr;
  const JsonTree::Member* members = tree.members(root);
  for (std::uint32_t i = 0; i < root.count; ++i) {
    if (equalsIgnoreAsciiCase(tree.key(members[i]), "persons") && (!persons || members[i].value > persons->value))
      persons = &members[i];
  }
  return persons;
}

bool isValidUtf8(std::string_view s) {
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  for (std::size_t i = 0; i < s.size();) {
    if (p[i] < 0x80) {
      ++i;
      continue;
    }
    const int len = utf8Sequence(p + i, s.size() - i);
    if (len < 0) return false;
    i += static_cast<std::size_t>(len);
  }
  return true;
}
