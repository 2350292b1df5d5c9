#include "json_reply.h"

std::string jsonReplyText(const nlohmann::json& value) {
  // nlohmann keeps object members in a std::map, which orders names by byte value.
  // Invalid UTF-8 in a text becomes U+FFFD rather than failing the whole reply.
  const std::string raw = value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  std::string out;
  out.reserve(raw.size() + 1);
  // Outside strings the compact form has no "<", ">" or "&", so every one found is inside a string.
  for (char c : raw) {
    switch (c) {
      case '<': out += "\\u003c"; break;
      case '>': out += "\\u003e"; break;
      case '&': out += "\\u0026"; break;
      default: out += c;
    }
  }
  out += '\n';
  return out;
}

http::Response jsonReply(const nlohmann::json& value) {
  http::Response r;
  r.set("Content-Type", "application/json");
  r.body = jsonReplyText(value);
  return r;
}
