// SPDX-License-Identifier: MIT
// What exec and posix_spawn take for a list of strings: their own
// characters, then a null; valid while the strings are.
#pragma once

#include <string>
#include <vector>

inline std::vector<char*> ExecArguments(
    const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& text : strings) {
    pointers.push_back(const_cast<char*>(text.c_str()));
  }
  pointers.push_back(nullptr);
  return pointers;
}
