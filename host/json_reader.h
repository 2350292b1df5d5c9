#pragma once
// A small JSON reader of our own for the data file. Unlike general-purpose libraries it
// accepts bytes that are not valid UTF-8 inside strings (they become U+FFFD), reads every
// number as a double the way the page does, and keeps the tree compact so that large
// documents re-encode quickly.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

class JsonTree {
 public:
  enum class Kind : std::uint8_t { Null, False, True, Number, String, Array, Object };

  struct Node {
    Kind kind = Kind::Null;
    std::uint32_t first = 0;  // String: offset into strings(); Array: into items(); Object: into members()
    std::uint32_t count = 0;  // String: byte length; Array, Object: number of entries
    double number = 0;
  };
  struct Member {
    std::uint32_t keyOffset = 0;  // into strings(); keys are stored in reading order
    std::uint32_t keyLength = 0;
    std::uint32_t value = 0;  // node index
  };

  // Reads text as one JSON value with nothing but white space around it. The members of
  // every object are sorted by the bytes of their names, the last of equal names kept.
  // A number beyond the range of a double fails the read, but only after the whole text
  // has been checked, so that a syntax error is reported first: see numberError().
  static Result<JsonTree> parse(std::string_view text);

  const Node& root() const { return nodes_.front(); }
  const Node& node(std::uint32_t i) const { return nodes_[i]; }
  std::string_view string(const Node& n) const { return {strings_.data() + n.first, n.count}; }
  std::string_view key(const Member& m) const { return {strings_.data() + m.keyOffset, m.keyLength}; }
  const std::uint32_t* items(const Node& n) const { return items_.data() + n.first; }
  const Member* members(const Node& n) const { return members_.data() + n.first; }
  // Set when a number did not fit a double; the tree is then not fit for writing.
  const std::string& numberError() const { return numberError_; }

  std::size_t stringBytes() const { return strings_.size(); }

 private:
  friend class JsonParser;
  std::vector<Node> nodes_;
  std::vector<std::uint32_t> items_;
  std::vector<Member> members_;
  std::string strings_;
  std::string numberError_;
};

// Whether text is one syntactically valid JSON value with nothing but white space around
// it. Like the data file's reader it accepts invalid UTF-8 inside strings and numbers of
// any size.
bool isJsonValue(std::string_view text);

// Words for a value's kind in messages ("eine Liste", "ein Objekt", ...).
const char* describeKind(JsonTree::Kind kind);
