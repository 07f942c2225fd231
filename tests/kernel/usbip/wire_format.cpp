// SPDX-License-Identifier: MIT
#include "wire_format.h"

#include <algorithm>
#include <cstring>

namespace usbip_converter {
namespace {

std::uint16_t Get16(const std::uint8_t* bytes) {
  return static_cast<std::uint16_t>(bytes[0] << 8 | bytes[1]);
}

std::uint32_t Get32(const std::uint8_t* bytes) {
  return static_cast<std::uint32_t>(bytes[0]) << 24 |
         static_cast<std::uint32_t>(bytes[1]) << 16 |
         static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
}

void Put16(Bytes& out, std::uint16_t value) {
  out.push_back(static_cast<std::uint8_t>(value >> 8));
  out.push_back(static_cast<std::uint8_t>(value));
}

void Put32(Bytes& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) {
    out.push_back(static_cast<std::uint8_t>(value >> shift));
  }
}

// A fixed-size text field, NUL-padded; a longer text is cut short of the
// last byte so that the field always ends in a NUL.
void PutText(Bytes& out, const std::string& text, std::size_t size) {
  const std::size_t kept = std::min(text.size(), size - 1);
  out.insert(out.end(), text.begin(), text.begin() + kept);
  out.insert(out.end(), size - kept, 0);
}

void PutUrbBasics(Bytes& out, std::uint32_t command, std::uint32_t seqnum) {
  Put32(out, command);
  Put32(out, seqnum);
  // A reply's devid, direction and endpoint are left zero, as the kernel's
  // own server leaves them; the client finds the URB by its seqnum.
  out.insert(out.end(), 12, 0);
}

}  // namespace

OperationHeader ParseOperationHeader(const std::uint8_t* bytes) {
  return {Get16(bytes), Get16(bytes + 2), Get32(bytes + 4)};
}

void AppendOperationHeader(Bytes& out, std::uint16_t code,
                           std::uint32_t status) {
  Put16(out, kProtocolVersion);
  Put16(out, code);
  Put32(out, status);
}

void AppendDeviceListHeader(Bytes& out, std::uint32_t count) {
  AppendOperationHeader(out, kReplyDeviceList, kOperationOk);
  Put32(out, count);
}

std::optional<std::string> ParseBusId(const std::uint8_t* field) {
  const auto* end =
      static_cast<const std::uint8_t*>(std::memchr(field, 0, kBusIdSize));
  if (!end) return std::nullopt;
  return std::string(field, end);
}

void AppendDeviceSummary(Bytes& out, const DeviceSummary& device,
                         bool with_interface) {
  PutText(out, device.path, kPathSize);
  PutText(out, device.busid, kBusIdSize);
  Put32(out, device.busnum);
  Put32(out, device.devnum);
  Put32(out, kFullSpeed);
  Put16(out, device.vendor);
  Put16(out, device.product);
  Put16(out, device.release);
  // Class, subclass and protocol: per interface.
  out.insert(out.end(), {0, 0, 0});
  out.push_back(device.configuration);
  out.push_back(1);  // bNumConfigurations
  out.push_back(1);  // bNumInterfaces
  if (with_interface) {
    out.insert(out.end(), {device.interface_class, device.interface_class,
                           device.interface_class, 0});
  }
}

UrbHeader ParseUrbHeader(const std::uint8_t* bytes) {
  UrbHeader header{};
  header.command = Get32(bytes);
  header.seqnum = Get32(bytes + 4);
  header.devid = Get32(bytes + 8);
  header.direction = Get32(bytes + 12);
  header.endpoint = Get32(bytes + 16);
  // A submit: flags, length, start frame, packets, interval, setup.
  header.transfer_length = Get32(bytes + 24);
  header.packet_count = Get32(bytes + 32);
  const std::uint8_t* setup = bytes + 40;
  header.setup = {setup[0], setup[1],
                  static_cast<std::uint16_t>(setup[2] | setup[3] << 8),
                  static_cast<std::uint16_t>(setup[4] | setup[5] << 8),
                  static_cast<std::uint16_t>(setup[6] | setup[7] << 8)};
  // An unlink: the seqnum of the URB to take back.
  header.unlink_seqnum = Get32(bytes + 20);
  return header;
}

void AppendSubmitReply(Bytes& out, std::uint32_t seqnum, std::int32_t status,
                       std::uint32_t actual_length, const Bytes& in_data) {
  PutUrbBasics(out, kReturnSubmit, seqnum);
  Put32(out, static_cast<std::uint32_t>(status));
  Put32(out, actual_length);
  // Start frame, packets and error count: no isochronous transfer here;
  // then the setup field's 8 bytes, unused in a reply.
  out.insert(out.end(), 12 + 8, 0);
  out.insert(out.end(), in_data.begin(), in_data.end());
}

void AppendUnlinkReply(Bytes& out, std::uint32_t seqnum, std::int32_t status) {
  PutUrbBasics(out, kReturnUnlink, seqnum);
  Put32(out, static_cast<std::uint32_t>(status));
  out.insert(out.end(), 24, 0);
}

}  // namespace usbip_converter
