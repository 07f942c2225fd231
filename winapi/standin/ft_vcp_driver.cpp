// SPDX-License-Identifier: MIT
#include "ft_vcp_driver.h"

#include <cstring>

#include "driver_log.h"
#include "ft_vcp_ioctl.h"
#include "ft_vendor_requests.h"
#include "host_errors.h"
#include "request_log.h"

namespace winapi_standin {
namespace {

using usbhost::SetupPacket;

// Reads EEPROM word `index`: an IN vendor request that returns the word, low
// byte first.
DWORD ReadEepromWord(usbhost::UsbConnection& device, std::uint16_t index,
                     std::uint8_t word[2]) {
  const SetupPacket setup = {
      usbhost::kVendorRequestIn,  /* bmRequestType */
      usbhost::kFtReadEepromWord, /* bRequest */
      0,                          /* wValue */
      index,                      /* wIndex */
      2,                          /* wLength */
  };
  const usbhost::TransferResult result = device.ControlTransfer(setup, word);
  if (result.status == usbhost::Status::Ok && result.transferred != 2) {
    return ERROR_GEN_FAILURE;  // a short answer carries no word
  }
  // A failed transfer keeps its own error, since the length check above applies to an Ok status
  // alone.
  return ToWin32Error(result.status);
}

// Writes `word` at EEPROM word `index`: an OUT vendor request with no data
// stage, the word riding in wValue.
DWORD WriteEepromWord(usbhost::UsbConnection& device, std::uint16_t index,
                      std::uint16_t word) {
  const SetupPacket setup = {
      usbhost::kVendorRequestOut,  /* bmRequestType */
      usbhost::kFtWriteEepromWord, /* bRequest */
      word,                        /* wValue */
      index,                       /* wIndex */
      0,                           /* wLength */
  };
  // With wLength 0 there is no byte count to check, so the status alone decides the error.
  return ToWin32Error(device.ControlTransfer(setup, nullptr).status);
}

// Erases the whole EEPROM: an OUT vendor request without arguments.
DWORD EraseEeprom(usbhost::UsbConnection& device) {
  const SetupPacket setup = {
      usbhost::kVendorRequestOut, /* bmRequestType */
      usbhost::kFtEraseEeprom,    /* bRequest */
      0,                          /* wValue */
      0,                          /* wIndex */
      0,                          /* wLength */
  };
  return ToWin32Error(device.ControlTransfer(setup, nullptr).status);
}

std::uint32_t LittleEndian32(const std::uint8_t* bytes) {
  // The top byte is widened to unsigned before the shift, because as an int a value of 0x80 or
  // more would run into the sign bit. The bytes 05 00 00 00 give 5.
  return bytes[0] | bytes[1] << 8 | bytes[2] << 16 |
         static_cast<std::uint32_t>(bytes[3]) << 24;
}

std::uint16_t LittleEndian16(const std::uint8_t* bytes) {
  // Built from single bytes, so the host's byte order and the buffer's alignment do not matter: 34
  // 12 gives 0x1234.
  return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
}

DWORD ReadRequest(usbhost::UsbConnection& device, const void* in, DWORD in_size,
                  void* out, DWORD out_size, DWORD* bytes_returned) {
  // The sizes must match exactly: a larger buffer is refused too, before anything is sent.
  if (!in || in_size != kFtReadEeInSize || !out ||
      out_size != kFtReadEeOutSize) {
    return ERROR_INVALID_PARAMETER;
  }
  const std::uint32_t index =
      LittleEndian32(static_cast<const std::uint8_t*>(in));
  // The index arrives as 32 bits but travels in the 16-bit wIndex. Without this check 0x10005
  // would be cut to 5 and another word read.
  if (index > 0xFFFF) return ERROR_INVALID_PARAMETER;
  // Read into a buffer of our own so a failed transfer leaves `out` as the
  // caller had it.
  std::uint8_t word[2] = {0, 0};
  const DWORD error =
      ReadEepromWord(device, static_cast<std::uint16_t>(index), word);
  if (error != ERROR_SUCCESS) return error;
  // The word is copied as it came, low byte first, which is the order the request promises. The
  // byte count is set here alone, so a failure leaves it at 0.
  std::memcpy(out, word, sizeof word);
  *bytes_returned = sizeof word;
  return ERROR_SUCCESS;
}

DWORD WriteRequest(usbhost::UsbConnection& device, WriteUnlock& unlock,
                   const void* in, DWORD in_size, const void* out,
                   DWORD out_size) {
  // The output buffer must be present with its full size, though nothing is written to it.
  if (!in || in_size != kFtWriteEeSize || !out || out_size != kFtWriteEeSize) {
    return ERROR_INVALID_PARAMETER;
  }
  // Comes after the buffer check, so a refused request sends nothing, and before the write, so
  // that the write's own packet is the last one the log's watcher sees.
  unlock.BeforeWrite(device);
  const auto* bytes = static_cast<const std::uint8_t*>(in);
  // The index comes first, then the word: 05 00 34 12 writes 0x1234 at word 5.
  return WriteEepromWord(device, LittleEndian16(bytes),
                         LittleEndian16(bytes + 2));
}

DWORD EraseRequest(usbhost::UsbConnection& device, const void* in,
                   DWORD in_size, const void* out, DWORD out_size) {
  // An erase takes no arguments, so a stray buffer or size is refused before the EEPROM is
  // touched.
  if (in || in_size != 0 || out || out_size != 0) {
    return ERROR_INVALID_PARAMETER;
  }
  return EraseEeprom(device);
}

// Clears the byte count before choosing a request, so every outcome but a successful read reports
// 0; the log line relies on this.
DWORD Dispatch(usbhost::UsbConnection& device, WriteUnlock& unlock, DWORD code,
               const void* in, DWORD in_size, void* out, DWORD out_size,
               DWORD* bytes_returned) {
  *bytes_returned = 0;
  switch (code) {
    case IOCTL_FT_READ_EE:
      return ReadRequest(device, in, in_size, out, out_size, bytes_returned);
    case IOCTL_FT_WRITE_EE:
      return WriteRequest(device, unlock, in, in_size, out, out_size);
    case IOCTL_FT_ERASE_EE:
      return EraseRequest(device, in, in_size, out, out_size);
    default:
      return ERROR_INVALID_FUNCTION;
  }
}

}  // namespace

DWORD FtVcpDeviceControl(VcpDevice& device, DWORD code, const void* in,
                         DWORD in_size, void* out, DWORD out_size,
                         DWORD* bytes_returned) {
  if (!usbhost::RequestLogOn()) {
    return Dispatch(*device.connection, device.unlock, code, in, in_size, out,
                    out_size, bytes_returned);
  }
  // The lambda must use `watched`, not the device's connection, or the log would miss the packets.
  // Its captures by reference hold because it is called before LoggedDeviceControl returns.
  return LoggedDeviceControl(
      [&](usbhost::UsbConnection& watched) {
        return Dispatch(watched, device.unlock, code, in, in_size, out,
                        out_size, bytes_returned);
      },
      *device.connection, code, in, in_size, out, out_size, bytes_returned);
}

// Undo gets the connection that the writes used, so call this while that connection still exists.
void FtVcpClose(VcpDevice& device) { device.unlock.Undo(*device.connection); }

}  // namespace winapi_standin
