// SPDX-License-Identifier: MIT
#include "hardware_id.h"

#include <cctype>
#include <cstdio>
#include <string_view>

namespace winapi_standin {
namespace {

constexpr std::string_view kVendorTag = "vid_";
constexpr std::string_view kProductTag = "&pid_";
constexpr std::size_t kDigits = 4;

// The four hex digits at `at` in upper case, or nothing.
std::optional<std::string> HexAt(const std::string& path, std::size_t at) {
  if (at + kDigits > path.size()) return std::nullopt;
  std::string digits = path.substr(at, kDigits);
  for (char& digit : digits) {
    if (!std::isxdigit(static_cast<unsigned char>(digit))) return std::nullopt;
    digit = static_cast<char>(std::toupper(static_cast<unsigned char>(digit)));
  }
  return digits;
}

}  // namespace

std::optional<std::string> HardwareIds(const std::string& path,
                                       std::uint16_t release) {
  const std::size_t vendor_at = path.find(kVendorTag);
  if (vendor_at == std::string::npos) return std::nullopt;
  const auto vendor = HexAt(path, vendor_at + kVendorTag.size());
  if (!vendor) return std::nullopt;
  const std::size_t after_vendor = vendor_at + kVendorTag.size() + kDigits;
  if (path.compare(after_vendor, kProductTag.size(), kProductTag) != 0) {
    return std::nullopt;
  }
  const auto product = HexAt(path, after_vendor + kProductTag.size());
  if (!product) return std::nullopt;
  char revision[16];
  std::snprintf(revision, sizeof revision, "&REV_%04X", release);
  const std::string device = "USB\\VID_" + *vendor + "&PID_" + *product;
  std::string ids = device + revision;
  ids += '\0';
  ids += device;
  ids += '\0';
  ids += '\0';
  return ids;
}

}  // namespace winapi_standin
