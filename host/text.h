#pragma once
// Letter case for the protocol words the host compares: header names and values, URL schemes,
// file extensions, paths. ASCII only, on purpose: std::tolower follows the locale GTK sets from
// the environment, and could change the bytes of a UTF-8 name.
#include <string>
#include <string_view>

std::string asciiLower(std::string_view s);
bool equalsIgnoreAsciiCase(std::string_view a, std::string_view b);
