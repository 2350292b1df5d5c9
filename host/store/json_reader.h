#pragma once
// A small JSON reader of our own for the data file. Unlike general-purpose libraries it
// accepts bytes that are not valid UTF-8 inside strings (they become U+FFFD), reads every
// number as a double the way the page does, and keeps the tree compact so that large
// documents re-encode quickly.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

// Something the reader tolerated that a rewrite changes: bytes that are not UTF-8 (they become
// U+FFFD), a number beyond the range of a double (the page makes it null), a name that comes
// twice in one object (the last counts, the earlier value is dropped).
struct JsonWarning {
  enum class Kind : std::uint8_t { InvalidUtf8, NumberOutOfRange, DuplicateName };
  Kind kind = Kind::InvalidUtf8;
  std::size_t offset = 0;  // bytes from the start of the text
  std::size_t line = 0;    // from 1
  std::size_t column = 0;  // from 1, in characters
  std::string detail;      // the number as written, or the repeated name; empty for bytes
};

// The line and column (both from 1, the column in UTF-8 characters) of a byte offset.
void lineAndColumn(std::string_view text, std::size_t offset, std::size_t& line, std::size_t& column);

class JsonTree {
 public:
  enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };

  struct Node {
    Kind kind = Kind::Null;
    // String: offset (into the text read, or into strings()) and byte length; Array: index into items() and count;
    // Object: index into members() and count; Number: the double's bits (see number()).
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    bool inSource = false;  // String: the bytes stand unchanged in the text that was read
  };
  struct Member {
    std::uint32_t keyOffset = 0;  // into the text read, or into strings() with kDecoded
    std::uint32_t keyLength = 0;
    std::uint32_t value = 0;                                // node index; nodes are numbered in reading order
    static constexpr std::uint32_t kDecoded = 0x80000000u;  // flag in keyLength
  };

  // Reads text as one JSON value with nothing but white space around it. The members of
  // every object are sorted by the bytes of their names, the last of equal names kept.
  // A number beyond the range of a double fails the read, but only after the whole text
  // has been checked, so that a syntax error is reported first: see numberError().
  // The tree refers to text, which must outlive it.
  static Result<JsonTree> parse(std::string_view text);

  const Node& root() const { return nodes_.front(); }
  const Node& node(std::uint32_t i) const { return nodes_[i]; }
  std::string_view string(const Node& n) const {
    return {(n.inSource ? source_.data() : strings_.data()) + n.first, n.count};
  }
  std::string_view key(const Member& m) const {
    if (m.keyLength & Member::kDecoded) return {strings_.data() + m.keyOffset, m.keyLength & ~Member::kDecoded};
    return {source_.data() + m.keyOffset, m.keyLength};
  }
  const std::uint32_t* items(const Node& n) const { return items_.data() + n.first; }
  const Member* members(const Node& n) const { return members_.data() + n.first; }
  static double number(const Node& n) {
    std::uint64_t bits = static_cast<std::uint64_t>(n.first) << 32 | n.count;
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
  }
  // Set when a number did not fit a double; the tree is then not fit for writing.
  const std::string& numberError() const { return numberError_; }
  // What the reader tolerated, in the order of the text: the first kMaxWarnings of them, and
  // how many there were in all.
  static constexpr std::size_t kMaxWarnings = 100;
  const std::vector<JsonWarning>& warnings() const { return warnings_; }
  std::size_t warningCount() const { return warningCount_; }

 private:
  friend class JsonParser;
  std::string_view source_;
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> items_;
  std::vector<Member> members_;
  std::string strings_;
  std::string numberError_;
  std::vector<JsonWarning> warnings_;
  std::size_t warningCount_ = 0;
};

// Whether text is one syntactically valid JSON value with nothing but white space around
// it. Like the data file's reader it accepts invalid UTF-8 inside strings and numbers of
// any size.
bool isJsonValue(std::string_view text);

// Words for a value's kind in messages ("eine Liste", "ein Objekt", ...).
const char* describeKind(JsonTree::Kind kind);

// The member "persons" of the data file's root object, as the store's check reads it: any letter
// case, and of several the last in the text. Null when the root is no object or has none.
const JsonTree::Member* findPersons(const JsonTree& tree);

// Whether every byte of s belongs to a well-formed UTF-8 sequence.
bool isValidUtf8(std::string_view s);
