// SPDX-License-Identifier: MIT
// A rectangle by its corner and size, comparable in assertions.
#pragma once

#include <ostream>

namespace window_contract {

struct Box {
  int left;
  int top;
  int width;
  int height;
  bool operator==(const Box&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const Box& box) {
  return out << "(" << box.left << ", " << box.top << ") " << box.width << "x"
             << box.height;
}

}  // namespace window_contract
