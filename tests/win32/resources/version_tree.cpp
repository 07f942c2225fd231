// SPDX-License-Identifier: MIT
#include "version_tree.h"

namespace {

constexpr std::uint16_t kTextValue =
    1;  // wType: the value counts WCHARs, not bytes

std::size_t Align4(std::size_t at) { return (at + 3) & ~std::size_t(3); }

unsigned U16(const std::uint8_t* data, std::size_t at) {
  return data[at] | data[at + 1] << 8;
}

// Each node: wLength, wValueLength, wType, the key, then (32-bit aligned)
// the value and the children; the next node starts aligned after wLength.
bool ParseNode(const std::uint8_t* data, std::size_t begin, std::size_t limit,
               VersionNode& node, std::size_t& next) {
  if (limit - begin < 6) return false;
  const std::size_t end = begin + U16(data, begin);
  if (end > limit || end < begin + 6) return false;
  const std::size_t value_units = U16(data, begin + 2);
  const std::size_t value_bytes =
      U16(data, begin + 4) == kTextValue ? 2 * value_units : value_units;

  std::size_t at = begin + 6;
  for (;; at += 2) {
    if (at + 2 > end) return false;
    const unsigned unit = U16(data, at);
    if (unit == 0) break;
    node.key += static_cast<wchar_t>(unit);
  }
  at = Align4(at + 2);
  if (at + value_bytes > end) return false;
  for (at = Align4(at + value_bytes); at < end;) {
    VersionNode child;
    if (!ParseNode(data, at, end, child, at)) return false;
    node.children.push_back(std::move(child));
  }
  next = Align4(end);
  return true;
}

}  // namespace

std::optional<VersionNode> ParseVersionTree(const std::uint8_t* data,
                                            std::size_t size) {
  VersionNode root;
  std::size_t next = 0;
  if (!ParseNode(data, 0, size, root, next)) return std::nullopt;
  return root;
}
