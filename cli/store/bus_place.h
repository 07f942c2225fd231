// SPDX-License-Identifier: MIT
// Where a converter sits, as its device path tells it: the part between the
// path's second and third '#' ("1-1.4" in
// "\\?\usb#vid_0403&pid_6001#1-1.4#{...}"). On Linux that is its port on the
// bus; on Windows the platform's instance ID, which for a chip with a serial
// number is that number.
#pragma once

#include <string>

namespace cli {

// Empty when the path has no such part.
std::string BusPlace(const std::string& device_path);

}  // namespace cli
