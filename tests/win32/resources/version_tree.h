// SPDX-License-Identifier: MIT
// The tree of keys in a raw version record (VS_VERSIONINFO and the blocks
// below it), so the probe can list what VerQueryValue only looks up.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct VersionNode {
  std::wstring key;
  std::vector<VersionNode> children;
};

// None if the bytes are not a well-formed record.
std::optional<VersionNode> ParseVersionTree(const std::uint8_t* data,
                                            std::size_t size);
