#pragma once
// The kernel's cryptographically secure random source.
#include <cstddef>
#include <string>

#include "result.h"

// Fills buf with len random bytes from getrandom(2).
Result<void> secureRandom(void* buf, std::size_t len);
// n random bytes as 2n lowercase hexadecimal digits, high half first.
Result<std::string> randomHex(std::size_t n);
