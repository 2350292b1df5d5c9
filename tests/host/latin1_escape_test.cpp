#include "latin1_escape.h"

#include <gtest/gtest.h>

#include "embedded_files.h"

namespace {

using latin1::Syntax;

TEST(Latin1Escape, EscapesWhatLiesBeyondLatin1AndKeepsTheRest) {
  struct Case {
    const char* in;
    Syntax syntax;
    const char* out;
  } cases[] = {
      {"const a = 'x';", Syntax::script, "const a = 'x';"},
      // Latin-1 stays as it is, UTF-8 bytes included.
      {"'Maße für Größen ½ ×'", Syntax::script, "'Maße für Größen ½ ×'"},
      {"'Person suchen …'", Syntax::script, "'Person suchen \\u2026'"},
      {"/[–-]/.test(s) && `a—b`", Syntax::script, "/[\\u2013-]/.test(s) && `a\\u2014b`"},
      // Beyond the basic plane: a surrogate pair, which strings and regular expressions read alike.
      {"'🧵'", Syntax::script, "'\\ud83e\\uddf5'"},
      {"'\\\\…'", Syntax::script, "'\\\\\\u2026'"},  // an escaped backslash, then the character
      {".a::before { content: \"…\"; }", Syntax::styleSheet, ".a::before { content: \"\\2026 \"; }"},
      {".b::after { content: \"🧵x\"; }", Syntax::styleSheet, ".b::after { content: \"\\1f9f5 x\"; }"},
      {"", Syntax::script, ""},
  };
  for (const auto& c : cases) {
    latin1::Failure f;
    const auto out = latin1::escape(c.in, c.syntax, &f);
    ASSERT_TRUE(out) << c.in << ": " << f.what;
    EXPECT_EQ(*out, c.out) << c.in;
  }
}

TEST(Latin1Escape, RefusesWhatItCannotEscapeFaithfully) {
  struct Case {
    std::string in;
    std::size_t offset;
    const char* what;
  } cases[] = {
      {"ok \xff", 3, "not UTF-8"},
      {"'\xe2\x80'", 1, "not UTF-8"},                      // cut short
      {"'\xc0\xaf'", 1, "not UTF-8"},                      // an overlong "/"
      {"'\xed\xa0\x80'", 1, "not UTF-8"},                  // a lone surrogate
      {"'a\\\xe2\x80\xa6'", 3, "a backslash right before a character beyond Latin-1"},
  };
  for (const auto& c : cases) {
    latin1::Failure f;
    EXPECT_FALSE(latin1::escape(c.in, Syntax::script, &f)) << c.in;
    EXPECT_EQ(f.offset, c.offset) << c.in;
    EXPECT_EQ(f.what, c.what) << c.in;
  }
}

// What the program carries is what the build made of the sources: every script and style sheet
// decodes to Latin-1 characters only.
TEST(Latin1Escape, TheCarriedScriptsAndStyleSheetsHoldOnlyLatin1) {
  int checked = 0;
  for (const auto& file : webFiles()) {
    if (!file.name.ends_with(".js") && !file.name.ends_with(".css")) continue;
    ++checked;
    const std::string_view d = file.data;
    for (std::size_t i = 0; i < d.size(); ++i) {
      const auto b = static_cast<unsigned char>(d[i]);
      // A lead byte of 0xc4 or more starts a character from U+0100 on.
      ASSERT_LT(b, 0xc4) << file.name << " at byte " << i;
    }
  }
  EXPECT_GE(checked, 2);  // app.css and app.js at least
}

}  // namespace
