#pragma once
// JSON string literals as the data file writes them, "<", ">", "&", U+2028 and U+2029 escaped
// too: safe to put into a script or an HTML page as they are. Apart from the data file's
// encoder, so that what only puts a text into the page's JavaScript needs no more than this.
#include <string>
#include <string_view>

// Appends s as a JSON string literal with the data file's escapes.
void appendJsonString(std::string& out, std::string_view s);
