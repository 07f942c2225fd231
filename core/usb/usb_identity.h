// SPDX-License-Identifier: MIT
// A USB device's identity as its interface path names it, read as numbers:
// the one reading every decision about which device is a converter uses.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// The IDs this tool knows devices by, each named here alone.
// The chip vendor's ID: the only vendor whose devices get a request.
constexpr std::uint16_t kChipVendorId = 0x0403;
// The product ID of the chip vendor's default identity, which an FT232 has
// as it comes from the factory and which an empty or damaged EEPROM gives it.
constexpr std::uint16_t kDefaultProductId = 0x6001;
// The product ID a run gives a converter: the LUMOVAR710 identity.
constexpr std::uint16_t kLumovarProductId = 0xEC70;

struct UsbIdentity {
  std::uint16_t vendor;
  std::uint16_t product;
  std::optional<std::uint16_t> release;  // only where the path carries one
};

// The IDs in the path's device-ID part, the text between its first '#' and
// the next (or its end): "vid_XXXX&pid_XXXX", then optionally "&rev_XXXX",
// each with four hex digits, letters in any case
// ("\\?\USB#VID_0403&PID_6001#...", "\\?\usb#vid_0403&pid_6001#1-1.4#{...}").
// Nothing when that part has any other form; the instance ID and the class
// GUID after it are never read, so no text there can make a device look
// like another.
std::optional<UsbIdentity> ParseUsbIdentity(std::string_view path);

// Whether the path names a device with exactly these vendor and product IDs.
bool NamesIds(std::string_view path, std::uint16_t vendor,
              std::uint16_t product);

// Whether the path names a device of the chip vendor's, whatever its
// product: a converter, whose chip kind is worth telling and which alone may
// get a request.
bool NamesChipVendor(std::string_view path);
