#include "platform/random.h"

#include <sys/random.h>

#include <cerrno>
#include <vector>

#include "platform/sys_error.h"

Result<void> secureRandom(void* buf, std::size_t len) {
  auto* p = static_cast<unsigned char*>(buf);
  while (len > 0) {
    ssize_t n = getrandom(p, len, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return sysError("Zufallsquelle", errno);
    }
    p += n;
    len -= static_cast<std::size_t>(n);
  }
  return {};
}

Result<std::string> randomHex(std::size_t n) {
  std::vector<unsigned char> bytes(n);
  if (auto r = secureRandom(bytes.data(), n); !r) return r.error();
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(2 * n);
  for (unsigned char b : bytes) {
    out.push_back(digits[b >> 4]);
    out.push_back(digits[b & 15]);
  }
  return out;
}
