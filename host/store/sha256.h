#pragma once
// SHA-256 (FIPS 180-4) of a byte string: how the store tells one state of the data file from
// another by its content, whatever its modification time says.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

std::array<std::uint8_t, 32> sha256(std::string_view bytes);
// The digest as 64 lowercase hexadecimal digits.
std::string sha256Hex(std::string_view bytes);
