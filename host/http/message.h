#pragma once
// A request and its reply as plain values, so handlers are tested without sockets.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace http {

struct Request {
  std::string method;  // exactly as sent, compared case-sensitively
  std::string target;  // raw request-target, e.g. "/api/share?name=a%20b"
  std::vector<std::pair<std::string, std::string>> headers;  // names in lower case
  std::string body;
  // The body was longer than the limit the server applied to this request; `body` then holds
  // only the first `limit` bytes.
  bool bodyTooLarge = false;

  // The URL-decoded path of the target, without the query.
  std::string path() const;
  // A query parameter, URL-decoded ("+" as blank); nullopt when absent.
  std::optional<std::string> query(std::string_view name) const;
  // First header with this name (case-insensitive); empty when absent.
  std::string header(std::string_view name) const;
  bool hasHeader(std::string_view name) const;
};

struct Response {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;  // sent in this order
  std::string body;
  // When set, the body's bytes instead of `body`: shared, not copied (a page served many times).
  std::shared_ptr<const std::string> sharedBody;
  bool headOnly = false;  // HEAD: send status and headers, no body (Content-Length of the body)
  // Run by the server once the reply has been written (or writing it failed), e.g. a delayed quit.
  std::function<void()> afterWrite;

  // Replaces a header of the same name (case-insensitive) or adds it.
  void set(std::string_view name, std::string value);
  std::string header(std::string_view name) const;
  std::string_view bodyView() const { return sharedBody ? std::string_view(*sharedBody) : std::string_view(body); }
};

// The plain-text error reply: status, "text/plain; charset=utf-8", the message and a line break.
Response textError(int status, std::string_view message);

// Percent-decoding; "+" becomes a blank only when plusAsSpace. Invalid escapes stay as they are.
std::string urlDecode(std::string_view s, bool plusAsSpace);

}  // namespace http
