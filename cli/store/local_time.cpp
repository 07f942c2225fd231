// SPDX-License-Identifier: MIT
#include "local_time.h"

#include <ctime>

namespace cli {

std::string LocalTimeNow(const char* format) {
  const std::time_t now = std::time(nullptr);
  // std::localtime's one shared result is safe here: the companion asks
  // for the time on one thread only.
  const std::tm* local = std::localtime(&now);
  char text[64];
  if (!local || std::strftime(text, sizeof text, format, local) == 0) {
    return {};
  }
  return text;
}

}  // namespace cli
