// SPDX-License-Identifier: MIT
#include "bus_place.h"

namespace cli {

std::string BusPlace(const std::string& device_path) {
  const std::size_t first = device_path.find('#');
  if (first == std::string::npos) return {};
  const std::size_t second = device_path.find('#', first + 1);
  if (second == std::string::npos) return {};
  const std::size_t third = device_path.find('#', second + 1);
  if (third == std::string::npos) return {};
  // The third '#' may directly follow the second: "a#b##c" has an empty part and gives an empty
  // string, just as a missing '#' does.
  return device_path.substr(second + 1, third - second - 1);
}

}  // namespace cli
