// SPDX-License-Identifier: MIT
// Writing a picture as a .bmp file.
#pragma once

#include <string>

#include "picture.h"

namespace window_probe {

// Whether the whole file was written.
bool WriteBmp(const Picture& picture, const std::string& path);

}  // namespace window_probe
