// SPDX-License-Identifier: MIT
// Request codes of the FTDI VCP driver's three private EEPROM requests, built
// by the platform's device-control code rule:
// device type << 16 | access << 14 | function << 2 | method.
#pragma once

#include <cstdint>

namespace ftioctl {

constexpr std::uint32_t ControlCode(std::uint32_t device_type,
                                    std::uint32_t function,
                                    std::uint32_t method,
                                    std::uint32_t access) {
  return (device_type << 16) | (access << 14) | (function << 2) | method;
}

constexpr std::uint32_t kFileDeviceUnknown = 0x22;
constexpr std::uint32_t kMethodBuffered = 0;
constexpr std::uint32_t kFileAnyAccess = 0;

}  // namespace ftioctl

// Read one word. In: the word index, 4 bytes little endian. Out: the word,
// 2 bytes, low byte first.
constexpr std::uint32_t IOCTL_FT_READ_EE =
    ftioctl::ControlCode(ftioctl::kFileDeviceUnknown, 0x820,
                         ftioctl::kMethodBuffered, ftioctl::kFileAnyAccess);

// Write one word. In and out: the same 4 bytes, index (16 bits) then the
// word, both little endian; nothing comes back.
constexpr std::uint32_t IOCTL_FT_WRITE_EE =
    ftioctl::ControlCode(ftioctl::kFileDeviceUnknown, 0x821,
                         ftioctl::kMethodBuffered, ftioctl::kFileAnyAccess);

// Erase the whole EEPROM. No buffers.
constexpr std::uint32_t IOCTL_FT_ERASE_EE =
    ftioctl::ControlCode(ftioctl::kFileDeviceUnknown, 0x822,
                         ftioctl::kMethodBuffered, ftioctl::kFileAnyAccess);

static_assert(IOCTL_FT_READ_EE == 0x222080);
static_assert(IOCTL_FT_WRITE_EE == 0x222084);
static_assert(IOCTL_FT_ERASE_EE == 0x222088);

// Sizes of the request buffers, in bytes.
constexpr std::uint32_t kFtReadEeInSize = 4;
constexpr std::uint32_t kFtReadEeOutSize = 2;
constexpr std::uint32_t kFtWriteEeSize = 4;
