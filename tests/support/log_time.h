// SPDX-License-Identifier: MIT
// A request log line without the time at its end, which no test compares.
// Hand-written rather than std::regex, whose code GCC 12 warns about under
// the sanitizers.
#pragma once

#include <cctype>
#include <string>

// The line without its ", <digits>.<three digits> ms" ending; the whole
// line, unchanged, when it does not end so (and the comparison then shows
// it).
inline std::string WithoutTime(const std::string& line) {
  const std::string::size_type comma = line.rfind(", ");
  if (comma == std::string::npos) return line;
  const std::string time = line.substr(comma + 2);
  const std::string::size_type point = time.find('.');
  const auto digits = [&](std::string::size_type from,
                          std::string::size_type count) {
    for (std::string::size_type i = from; i < from + count; ++i) {
      if (!std::isdigit(static_cast<unsigned char>(time[i]))) return false;
    }
    return true;
  };
  const bool is_time = point != std::string::npos && point > 0 &&
                       time.size() == point + 1 + 3 + 3 && digits(0, point) &&
                       digits(point + 1, 3) &&
                       time.compare(point + 4, 3, " ms") == 0;
  return is_time ? line.substr(0, comma) : line;
}
