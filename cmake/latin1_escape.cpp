// Build step: latin1_escape <in> <out> writes <in> (a .js or .css page file) with every character
// beyond Latin-1 escaped. Fails the build, naming the place, when that cannot be done.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>

#include "latin1_escape.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: latin1_escape <in.js|in.css> <out>\n";
    return 2;
  }
  const std::string in = argv[1], out = argv[2];
  std::ifstream f(in, std::ios::binary);
  if (!f) {
    std::cerr << "latin1_escape: cannot read " << in << "\n";
    return 1;
  }
  std::ostringstream text;
  text << f.rdbuf();
  const auto syntax = in.ends_with(".css") ? latin1::Syntax::styleSheet : latin1::Syntax::script;
  latin1::Failure failure;
  const auto escaped = latin1::escape(text.str(), syntax, &failure);
  if (!escaped) {
    std::cerr << in << ": byte " << failure.offset << ": " << failure.what << "\n";
    return 1;
  }
  const std::string part = out + ".part";
  {
    std::ofstream o(part, std::ios::binary | std::ios::trunc);
    o << *escaped;
    if (!o.flush()) {
      std::cerr << "latin1_escape: cannot write " << part << "\n";
      return 1;
    }
  }
  if (std::rename(part.c_str(), out.c_str()) != 0) {
    std::cerr << "latin1_escape: cannot write " << out << "\n";
    return 1;
  }
  return 0;
}
