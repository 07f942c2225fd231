// SPDX-License-Identifier: MIT
// The one narrow interface between the platform stand-in and a USB host:
// which devices are present, opening one exclusively, and control transfers
// on endpoint 0. The virtual converter's bus and (on Linux) a real host
// implement it; the kernel stand-in is its only caller. Every host passes
// the conformance suite in tests/usbhost/, which checks what is said here.
//
// Device paths. A host names each present device by the path of its one
// interface of GUID_DEVINTERFACE_USB_DEVICE, as the platform spells it:
//   \\?\usb#vid_XXXX&pid_XXXX#INSTANCE#{a5dcbf10-6530-11d2-901f-00c04fb951ed}
// with the vendor and product IDs in four lower-case hex digits, and an
// INSTANCE without '#' that tells apart devices present at once and stays
// the same while the device stays plugged in. The core reads the two IDs
// from the path (as numbers, in any case) to find a converter of the default
// identity, and takes no path of more than 255 characters. A host also gives
// each device's IDs as numbers, so the stand-in reads no path.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace usbhost {

// Outcome of a host operation. The platform stand-in translates these into
// the platform's error codes in one place.
enum class Status {
  Ok,
  NotFound,      // no present device has that path
  Busy,          // another opener holds the device
  AccessDenied,  // the user may not open the device
  Stall,         // the device refused the request
  Disconnected,  // the device went away
  Timeout,       // the device did not answer in time
  IoError,       // any other failure of the host
};

// The eight-byte setup stage of a control transfer.
struct SetupPacket {
  std::uint8_t bmRequestType;
  std::uint8_t bRequest;
  std::uint16_t wValue;
  std::uint16_t wIndex;
  std::uint16_t wLength;
};

// Direction bit of bmRequestType: set for device-to-host transfers.
constexpr std::uint8_t kDirectionIn = 0x80;

struct TransferResult {
  Status status;
  std::uint16_t transferred;  // bytes moved in the data stage
};

// An exclusively opened device. Destroying it releases the device: the next
// Open of its path, from this program or another, may succeed at once.
class UsbConnection {
 public:
  virtual ~UsbConnection() = default;

  // Sends one control transfer and blocks until it has finished. `data`
  // holds setup.wLength bytes: filled by an IN transfer, sent by an OUT one.
  // A converter's chip answers its three EEPROM vendor requests
  // (ft_vendor_requests.h) and stalls requests it does not know.
  //
  // Returns:
  // - Ok, with `transferred` the bytes of the data stage (those an IN
  //   transfer filled), when the device answered
  // - Stall when the device refused the request; the connection stays usable
  // - Disconnected when the device has gone away since it was opened
  // - Timeout when the device did not answer in time
  // - another status (IoError) on any other failure; transferred is then 0
  //
  // Timeout and Disconnected end the connection (EndsConnection): every
  // later transfer on it fails at once with the same status, transferred 0
  // and `data` untouched, and nothing more is sent to the device. A caller
  // that keeps sending after one (the core sends every word of a write
  // even when one fails) thus waits for one timeout, not one a request.
  virtual TransferResult ControlTransfer(const SetupPacket& setup,
                                         std::uint8_t* data) = 0;
};

// Whether a transfer's status ends its connection, as ControlTransfer says.
constexpr bool EndsConnection(Status status) {
  return status == Status::Timeout || status == Status::Disconnected;
}

// A device's vendor and product IDs: idVendor and idProduct of its device
// descriptor.
struct DeviceIds {
  std::uint16_t vendor;
  std::uint16_t product;
};

// The devices present at one moment, in the host's order.
struct DeviceList {
  Status status = Status::Ok;
  std::vector<std::string> paths;
  // The release number of each device in paths, at the same index: bcdDevice
  // of its device descriptor (0x0600 for release 6.00), which tells apart
  // the kinds of a converter's chip.
  std::vector<std::uint16_t> releases;
  // The IDs of each device in paths, at the same index: those its path
  // names.
  std::vector<DeviceIds> ids;
};

struct OpenResult {
  Status status;
  std::unique_ptr<UsbConnection> connection;  // set when status is Ok
};

class UsbHost {
 public:
  virtual ~UsbHost() = default;

  // The paths of the devices present now, one each, in the host's order:
  // the same order on every call while the same devices stay plugged in, so
  // that an index taken from one list names the same device in the next;
  // and their releases and IDs, one of each for each path.
  //
  // Returns status:
  // - Ok, with every present device (none is no failure)
  // - IoError when no list can be made at all; paths, releases and ids are
  //   then empty
  virtual DeviceList PresentDevices() = 0;

  // Opens the device with that path for this caller alone.
  //
  // Returns status:
  // - Ok, with the connection
  // - NotFound when no device present now has that path (unplugged since it
  //   was listed, or never there)
  // - Busy while another opener holds the device: a connection of this
  //   host not yet destroyed, or another program
  // - AccessDenied when the user may not open the device
  // - another status (such as Disconnected or IoError) when the device or
  //   the host failed while it was being opened
  virtual OpenResult Open(const std::string& path) = 0;
};

// The host that the platform stand-in talks to. With none installed, no
// device is present.
UsbHost& InstalledHost();

// Installs `host` (nullptr: none) and returns the one it replaces. The host
// must outlive every connection opened through it.
UsbHost* InstallHost(UsbHost* host);

// Installs a host for the lifetime of this object, then restores the
// previous one.
class ScopedHost {
 public:
  explicit ScopedHost(UsbHost& host) : previous_(InstallHost(&host)) {}
  ~ScopedHost() { InstallHost(previous_); }
  ScopedHost(const ScopedHost&) = delete;
  ScopedHost& operator=(const ScopedHost&) = delete;

 private:
  UsbHost* previous_;
};

}  // namespace usbhost
