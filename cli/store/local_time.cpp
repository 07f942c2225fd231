// SPDX-License-Identifier: MIT
#include "local_time.h"

#include <ctime>

namespace cli {
namespace {

std::string Formatted(const std::tm* time, const char* format) {
  char text[64];
  if (!time || std::strftime(text, sizeof text, format, time) == 0) return {};
  return text;
}

}  // namespace

// std::localtime's and std::gmtime's one shared result is safe here: the
// companion asks for the time on one thread only.
std::string LocalTimeNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  return Formatted(std::localtime(&now), format);
}

std::string UtcTimeNow() {
  const std::time_t now = std::time(nullptr);
  return Formatted(std::gmtime(&now), "%Y-%m-%dT%H:%M:%SZ");
}

}  // namespace cli
