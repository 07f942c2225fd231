// SPDX-License-Identifier: MIT
#include "usb_identity.h"

namespace {

constexpr std::size_t kDigits = 4;

// ASCII only: the platform's IDs are, and a locale's own case rules (a
// Turkish dotless i) must not change which device is a converter.
char AsciiLower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Whether `text` starts with `tag` (lower case), letters in any case.
bool StartsWithTag(std::string_view text, std::string_view tag) {
  if (text.size() < tag.size()) return false;
  for (std::size_t i = 0; i < tag.size(); ++i) {
    if (AsciiLower(text[i]) != tag[i]) return false;
  }
  return true;
}

std::optional<unsigned> HexValue(char c) {
  const char lower = AsciiLower(c);
  if (lower >= '0' && lower <= '9') return static_cast<unsigned>(lower - '0');
  if (lower >= 'a' && lower <= 'f') {
    return static_cast<unsigned>(lower - 'a' + 10);
  }
  return std::nullopt;
}

// Takes `tag` and the four hex digits after it off the front of `text`.
std::optional<std::uint16_t> TakeField(std::string_view& text,
                                       std::string_view tag) {
  if (!StartsWithTag(text, tag) || text.size() < tag.size() + kDigits) {
    return std::nullopt;
  }
  unsigned value = 0;
  for (std::size_t i = 0; i < kDigits; ++i) {
    const auto digit = HexValue(text[tag.size() + i]);
    if (!digit) return std::nullopt;
    value = value * 16 + *digit;
  }
  text.remove_prefix(tag.size() + kDigits);
  return static_cast<std::uint16_t>(value);
}

// The text between the first '#' and the next, or nothing without a '#'.
std::optional<std::string_view> DeviceIdPart(std::string_view path) {
  const std::size_t start = path.find('#');
  if (start == std::string_view::npos) return std::nullopt;
  const std::string_view rest = path.substr(start + 1);
  return rest.substr(0, rest.find('#'));
}

}  // namespace

std::optional<UsbIdentity> ParseUsbIdentity(std::string_view path) {
  auto part = DeviceIdPart(path);
  if (!part) return std::nullopt;
  const auto vendor = TakeField(*part, "vid_");
  if (!vendor) return std::nullopt;
  const auto product = TakeField(*part, "&pid_");
  if (!product) return std::nullopt;
  UsbIdentity identity{*vendor, *product, std::nullopt};
  if (!part->empty()) {
    identity.release = TakeField(*part, "&rev_");
    if (!identity.release || !part->empty()) return std::nullopt;
  }
  return identity;
}

bool NamesIds(std::string_view path, std::uint16_t vendor,
              std::uint16_t product) {
  const auto identity = ParseUsbIdentity(path);
  return identity && identity->vendor == vendor && identity->product == product;
}

bool NamesChipVendor(std::string_view path) {
  const auto identity = ParseUsbIdentity(path);
  return identity && identity->vendor == kChipVendorId;
}
