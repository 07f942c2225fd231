// SPDX-License-Identifier: MIT
// The USB/IP protocol's messages as bytes on the wire: every field
// big-endian, but the setup packet, which travels as the USB bus carries it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "usb_host.h"

namespace usbip_converter {

using Bytes = std::vector<std::uint8_t>;

// The version the kernel's usbip tools speak and insist on.
constexpr std::uint16_t kProtocolVersion = 0x0111;

// Before an import: one request and its reply on a connection.
constexpr std::uint16_t kRequestDeviceList = 0x8005;
constexpr std::uint16_t kReplyDeviceList = 0x0005;
constexpr std::uint16_t kRequestImport = 0x8003;
constexpr std::uint16_t kReplyImport = 0x0003;
constexpr std::size_t kOperationHeaderSize = 8;
constexpr std::size_t kPathSize = 256;
constexpr std::size_t kBusIdSize = 32;

// An operation's status, as the usbip tools number them.
constexpr std::uint32_t kOperationOk = 0;
constexpr std::uint32_t kDeviceBusy = 2;
constexpr std::uint32_t kNoSuchDevice = 4;

// After an import: URBs, each with a header of one size.
constexpr std::uint32_t kCommandSubmit = 1;
constexpr std::uint32_t kCommandUnlink = 2;
constexpr std::uint32_t kReturnSubmit = 3;
constexpr std::uint32_t kReturnUnlink = 4;
constexpr std::size_t kUrbHeaderSize = 48;
constexpr std::uint32_t kDirectionOut = 0;
constexpr std::uint32_t kDirectionIn = 1;

// The URB statuses a device answers with, as the kernel's negative errnos.
constexpr std::int32_t kUrbOk = 0;
constexpr std::int32_t kUrbStalled = -32;    // -EPIPE
constexpr std::int32_t kUrbUnlinked = -104;  // -ECONNRESET

// The speed a device is imported at: full, as an FT232's.
constexpr std::uint32_t kFullSpeed = 2;

struct OperationHeader {
  std::uint16_t version;
  std::uint16_t code;
  std::uint32_t status;
};

OperationHeader ParseOperationHeader(const std::uint8_t* bytes);
void AppendOperationHeader(Bytes& out, std::uint16_t code,
                           std::uint32_t status);

// The device list's reply up to its devices: the header and their count.
void AppendDeviceListHeader(Bytes& out, std::uint32_t count);

// The bus id of an import request: its text up to the first NUL, or none
// when the field has no NUL at all.
std::optional<std::string> ParseBusId(const std::uint8_t* field);

// What the device list and an import's reply tell of a device.
struct DeviceSummary {
  std::string path;
  std::string busid;
  std::uint32_t busnum;
  std::uint32_t devnum;
  std::uint16_t vendor;
  std::uint16_t product;
  std::uint16_t release;
  std::uint8_t configuration;
  std::uint8_t interface_class;
};

// The device's record; the list adds its one interface after it, an import's
// reply does not.
void AppendDeviceSummary(Bytes& out, const DeviceSummary& device,
                         bool with_interface);

// One URB command's header; which fields count depends on the command.
struct UrbHeader {
  std::uint32_t command;
  std::uint32_t seqnum;
  std::uint32_t devid;
  std::uint32_t direction;
  std::uint32_t endpoint;
  std::uint32_t transfer_length;  // a submit's
  std::uint32_t packet_count;     // a submit's isochronous packets
  usbhost::SetupPacket setup;     // a submit's, for endpoint 0
  std::uint32_t unlink_seqnum;    // an unlink's
};

UrbHeader ParseUrbHeader(const std::uint8_t* bytes);

// RET_SUBMIT with the data an IN transfer returns (empty for OUT), whose
// length `actual_length` is unless the transfer went out.
void AppendSubmitReply(Bytes& out, std::uint32_t seqnum, std::int32_t status,
                       std::uint32_t actual_length, const Bytes& in_data);
void AppendUnlinkReply(Bytes& out, std::uint32_t seqnum, std::int32_t status);

}  // namespace usbip_converter
