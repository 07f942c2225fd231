// SPDX-License-Identifier: MIT
// An executable opened for its resources only: mapped, never run, so a
// 32-bit program can be read from a 64-bit one.
#pragma once

#include <windows.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<std::uint8_t>;

class ResourceModule {
 public:
  explicit ResourceModule(const std::string& path);
  ~ResourceModule();
  ResourceModule(const ResourceModule&) = delete;
  ResourceModule& operator=(const ResourceModule&) = delete;

  bool loaded() const { return module_ != nullptr; }
  // The resource's bytes; none if the module has no such resource.
  std::optional<Bytes> Find(LPCSTR type, LPCSTR name) const;
  // The names of its resources of a type, "#1" for a number.
  std::vector<std::string> Names(LPCSTR type) const;

 private:
  HMODULE module_;
};
