#include "platform/error_report.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

namespace {
std::atomic<ErrorBox> box{nullptr};
}

void setErrorBox(ErrorBox b) { box.store(b); }

void showError(const std::string& message) {
  if (auto b = box.load()) b(message);
}

std::string formatMessage(std::string_view format, std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < format.size(); ++i) {
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'v') {
      out += value;
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

void fatal(std::string_view format, std::string_view value) {
  const std::string message = formatMessage(format, value);
  std::fprintf(stderr, "%s\n", message.c_str());
  std::fflush(stderr);
  showError(message);
  std::exit(1);
}
