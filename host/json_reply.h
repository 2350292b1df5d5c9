#pragma once
// JSON replies of the page API: one line, members sorted by byte order, "<", ">" and "&"
// written as \u003c, \u003e and \u0026, then a line break.
#include <string>

#include <nlohmann/json.hpp>

#include "http/message.h"

std::string jsonReplyText(const nlohmann::json& value);
// The reply with "Content-Type" "application/json".
http::Response jsonReply(const nlohmann::json& value);
